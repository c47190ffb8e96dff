// Aligning figures: the selected figures lined up on the top, centre or
// bottom row or the left, centre or right column of the model (the first
// figure of the list, which for the selection is the last one selected), or
// moved as one block to the centre of the printed page.  Figures move as a
// selection moves: position locks hold them and locked connectors pull
// their partners along.
#pragma once
#include "model/objects.h"

// Alignment modes.  Columns (horizontal position):
enum : int {
    ALIGN_NONE = 0,
    ALIGN_LR_CENTERS = 2,    // "L/R CENTERS": centre columns on the model's centre column
    ALIGN_RIGHT_EDGES = 5,   // "RIGHT EDGES": right sides on the model's right side
    ALIGN_LEFT_EDGES = 6,    // "LEFT EDGES": left sides on the model's left side
    ALIGN_PAGE_ACROSS = 7,   // "CENTER OF PAGE" across
};
// Rows (vertical position):
enum : int {
    ALIGN_TB_CENTERS = 1,    // "T/B CENTERS": centre rows on the model's centre row
    ALIGN_TOP_EDGES = 3,     // "TOP EDGES": tops on the model's top
    ALIGN_BOTTOM_EDGES = 4,  // "BOTTOM EDGES": bottoms on the model's bottom
    ALIGN_PAGE_DOWN = 8,     // "CENTER OF PAGE" down
};

// Aligns the figures of the list by a column mode and a row mode (0 for
// none); returns how many figures a lock kept from moving.  The model is the
// list's first figure; a model that belongs to a custom figure gives the
// whole group's box.  Members of custom figures other than the group's frame
// are not moved on their own (they move with their frame).  Page centring
// needs the page boundaries on and moves every listed figure by one offset.
int align(ObjectList& list, int horizontal_mode, int vertical_mode);

// Feature Align: the Align Figures dialog.
int align_feature();

// The ALIGN item is offered: at least one figure is selected.
int align_available();

// The box of a list of figures in diagram units, from the smallest top and
// left to the largest top + height - 1 and left + width - 1; a junction
// point with connections counts as its centre point.  False for a list
// without figures.
struct DiagramBox {
    int top, left, bottom, right;
};
bool figures_box(ObjectList& list, DiagramBox& box);

// Where the centre of a box of half extent `half` goes when it is wanted at
// `wanted` on one axis (diagram units): on the half grid while centre
// snapping is on, and no nearer the diagram's edges than the box allows
// (half + 100 to 14500 - half).
int place_centre(int wanted, int half);
