// Figure shapes and their drawing.
#include "display/shapes.h"

void draw_figure(Figure*, bool) {}
