// The property dialogs (Figure Properties, Connector Properties,
// Preferences), the colour features and the editor preferences.
#pragma once
#include <cstdint>

// The preferences: flags 0 or 1, and the grid size (16 with the finer grid,
// else 32).  Kept in TANO.PRF.
extern uint8_t end_connect_mode;
extern uint8_t auto_scroll;
extern uint8_t auto_align;
extern uint8_t create_centered;
extern uint8_t auto_deselect;
extern uint8_t outline_scroll;
extern uint8_t end_text_on_move;
extern uint8_t show_grid;
extern uint8_t snap_centers;
extern uint8_t snap_sides;
extern int16_t grid_size;
extern uint8_t auto_lock;
extern uint8_t show_invisible;

// Features Foreground Color, Background Color and Menu Color.
int foreground_colour_feature();
int background_colour_feature();
int menu_colour_feature();
// Features Figure Properties, Connector Properties and Preferences.
int figure_properties();
int connector_properties();
int preferences();
// The end of most editing features: with automatic deselect on and Shift
// not held, everything is deselected.
void deselect_after_operation();
