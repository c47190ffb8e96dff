// The command panel: the strip of 108 columns at the right of the screen with
// the figure and connector palettes, the zoom control and the buttons that
// run features; its foot shows the diagram's file name.
#pragma once
#include <cstdint>

enum { PANEL_WIDTH = 108 };

extern uint8_t panel_shown;           // 1 at start
extern uint8_t maker_banner_pending;  // 1 until the main loop's first event

// Draws the whole panel on both display pages when it is shown.
void panel_draw();
// Rewrites the foot of the panel (maker banner or file name).
void panel_draw_foot();
// The pointer lies in the panel's columns (and the panel is shown).
bool pointer_over_panel();
// The same, with a band of 12 columns to the left of the panel.
bool pointer_near_panel();
// Runs the feature of the zone under the pointer; 0 when there is none.
int panel_click();
