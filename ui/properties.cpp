// The property dialogs and the editor preferences.
#include "ui/properties.h"

#include "edit/selection.h"
#include "platform/keyboard.h"
#include "ui/input.h"

uint8_t end_connect_mode = 1;
uint8_t auto_scroll = 0;
uint8_t auto_align = 0;
uint8_t create_centered = 0;
uint8_t auto_deselect = 1;
uint8_t outline_scroll = 0;
uint8_t end_text_on_move = 1;
uint8_t show_grid = 0;
uint8_t snap_centers = 0;
uint8_t snap_sides = 0;
int16_t grid_size = 32;
uint8_t auto_lock = 0;
uint8_t show_invisible = 0;

int foreground_colour_feature() { return 0; }

int background_colour_feature() { return 0; }

int menu_colour_feature() { return 0; }

int figure_properties() { return 0; }

int connector_properties() { return 0; }

int preferences() { return 0; }

void deselect_after_operation() {
    if (auto_deselect && !(shift_state() & (SHIFT_LEFT | SHIFT_RIGHT))) deselect_all();
}
