// The shapes of the figure types and the drawing of figures.
#pragma once
#include "model/objects.h"

// Draws (or, drawn again, erases) the figure as the screen shows it, in
// exclusive-or.  without_text leaves the text out.
void draw_figure(Figure* figure, bool without_text = false);
