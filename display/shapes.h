// The shapes of the figure types and the drawing of figures: the outline of
// each of the 29 type values, the marks of hypertext links and of junction
// points, the smallest box that holds a figure's text and the rule that keeps
// circles round.  All drawing is exclusive-or: a figure drawn twice is gone.
//
// Geometry is the figure's view geometry (view units; the primitives turn it
// into screen pixels).  In the shape descriptions T, L, H, W are the box,
// B = T + H - 1 its bottom row, R = L + W - 1 its right column,
// Mr = T + H / 2 and Mc = L + W / 2 its middle row and column.
#pragma once
#include <cstdint>

#include "model/objects.h"

// A position (row, column) and a box, in diagram or view units.
struct FigurePoint {
    int16_t y, x;
};
struct FigureBox {
    int16_t top, left, height, width;
};
struct FigureSize {
    int16_t height, width;
};

// Inner details of several shapes are drawn only when the figure is wider
// than this: trunc(8.0 x cols_per_row), 11 on the colour display and 13 on
// the Hercules display.
int detail_width();

// Draws (or, drawn again, erases) the figure as the screen shows it: its
// shape, or the dotted rectangle of a selected figure; its text and
// hypertext marks at zoom 1.0 and above; the dot of a junction point.
// without_text leaves the text out.  A deleted or hidden figure (the label of
// a selected connector) and a figure wholly off the screen draw nothing.
void draw_figure(Figure* figure, bool without_text = false);

// The outline of a figure type in a box (also the rubber band of creating
// and sizing).  Type 12 (a label) and types 29 and above draw nothing; an
// INVISIBLE box shows its corner marks only while the preference "SHOW
// INVISIBLE BOXES" is on.
void draw_shape(int type, int top, int left, int height, int width);

// The smallest view size in which the figure's text fits, enlarged for the
// shapes whose text area is smaller than their box, and rounded up to the
// grid while both centre and side snapping are on.
FigureSize text_box_size(const Figure* figure);

// (height / 2 + top, width / 2 + left) of the diagram geometry (diagram
// true) or of the view geometry.
FigurePoint figure_centre(const Figure* figure, bool diagram);
// The diagram or the view geometry.
FigureBox figure_bounds(const Figure* figure, bool diagram);

// A CIRCLE stays round on the non-square pixels of the display: given the
// requested height and width, the smaller extent grows to match the larger.
void keep_circle_round(int16_t* height, int16_t* width);

// An INVISIBLE figure without text that is not a member of a custom figure
// with a role: connectors attach to its centre and it shows as a dot while
// it has connections.
bool is_junction_point(const Figure* figure);

// True when the figure has a text of at least one character.
bool figure_has_text(const Figure* figure);
