// The redraw of the whole screen: the full redraw onto the hidden page, shown
// at once, and the outline redraw used while scrolling; the three screen
// colours.
#pragma once
#include <cstdint>

// Kit colour values: the colour diagram objects are drawn with (the
// foreground XOR the background), the background, and the colour of the
// command panel, popups and menus.
extern uint16_t drawing_colour;
extern uint16_t background_colour;
extern uint16_t menu_colour;

// The full redraw of the view.
void redraw_view();
// The outline redraw (automatic scrolling with outline scrolling on).
void redraw_outlines();
