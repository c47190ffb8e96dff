// The redraw of the whole screen: the full redraw onto the hidden page, shown
// at once, and the outline redraw used while scrolling; the grid and the
// border of the diagram area; the frame of long operations that redraw many
// objects out of sight; the three screen colours.
//
// Single objects change by exclusive-or (erase by drawing again, change,
// draw), never by repainting a region; the whole view is rebuilt only when
// the view itself changes or an operation asks for it.
#pragma once
#include <cstdint>

// Kit colour values: the colour diagram objects are drawn with (the
// foreground XOR the background), the background, and the colour of the
// command panel, popups and menus.
extern uint16_t drawing_colour;
extern uint16_t background_colour;
extern uint16_t menu_colour;

// The video page the screen shows after the last full redraw (0 at start).
extern int16_t display_page;

// The full redraw of the view: on the hidden page, the cleared drawing area,
// the grid (when the preference is on), every figure, every connector, the
// page boundaries and the border of the diagram area; then shown at once.
// Colour display: copied onto the shown page, so both pages hold the same
// picture.  Hercules display: the pages are flipped.
void redraw_view();
// The outline redraw (automatic scrolling with outline scrolling on): figures
// as dotted rectangles, connectors in their selection pattern, no grid, no
// text; the pointer is left alone.
void redraw_outlines();
// The dotted grid, only at zoom 1.0: a dot every 8 pixels along lines 32
// apart, fixed to diagram coordinates, drawn in replace mode so that
// exclusive-or drawing of objects does not disturb it.
void draw_grid();
// The dash-dot square 2 view units inside the diagram limits.
void draw_diagram_border(uint16_t colour);

// The frame of a long operation that erases and redraws many objects: on the
// colour display the work goes to the hidden page behind the busy pointer
// and is shown in one copy at the end; on the Hercules display it is drawn on
// the shown page with the software pointer in its busy shape.  Frames may
// nest; only the outermost one switches pages.
void begin_hidden_update();
void end_hidden_update();
