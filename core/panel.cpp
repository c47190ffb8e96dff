// The command panel.
#include "core/panel.h"

#include "display/view.h"
#include "ui/input.h"

uint8_t panel_shown = 1;
uint8_t maker_banner_pending = 1;

void panel_draw() {}

void panel_draw_foot() {}

// Unsigned comparisons, as the pointer's screen column can never be negative.
bool pointer_over_panel() {
    return panel_shown && static_cast<uint16_t>(pointer_x - view_origin_x + PANEL_WIDTH) >
                              static_cast<uint16_t>(screen_width);
}

bool pointer_near_panel() {
    return panel_shown && static_cast<uint16_t>(pointer_x - view_origin_x + PANEL_WIDTH + 12) >
                              static_cast<uint16_t>(screen_width);
}

int panel_click() { return 0; }
