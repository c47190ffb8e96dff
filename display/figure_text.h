// The text of a figure on the screen: its lines laid out in the figure's box
// in one of the two fonts and the three alignments, and the insertion mark of
// text entry.  Drawn in exclusive-or like everything else, so each mode drawn
// twice leaves the screen as it was.
#pragma once
#include <cstdint>

#include "model/objects.h"

// What draw_figure_text draws.
enum FigureTextMode : int {
    TEXT_ALL_LINES = 0,       // every line
    TEXT_ALL_AND_MARK = 1,    // every line and the insertion mark
    TEXT_MARK_ONLY = 2,       // the insertion mark only
    TEXT_MARK_LINE = 3,       // the line that holds the insertion point, and the mark
    TEXT_OTHER_LINES = 4,     // every line but the one that holds the insertion point
};

// The character index into the text being entered where the next character
// goes (0 to the text's length).  Text entry keeps it; the insertion mark is
// drawn there.
extern int16_t insertion_point;

// Draws the figure's text and/or the insertion mark as the mode says.  The
// insertion point lies in a line when it is between the line's first
// character and its end (the place of the carriage return that ends it).
// With an empty text the mark stands where the first character would go,
// and the mark-only mode also inverts the dot of a junction point, which so
// disappears while text is entered into it.
void draw_figure_text(const Figure* figure, int mode);

// Sets the text cell of the diagram settings from the figure's font: 11 rows
// by char_width columns for the large font (0), 6 by 5 for the small one.
void set_text_cell(const Figure* figure);

// The margin kept between the text and the side of the box for right and
// left alignment; wider for the shapes that narrow towards their sides, none
// for a label.
int text_margin(const Figure* figure);
