// The redraw of the whole screen.
#include "display/redraw.h"

uint16_t drawing_colour = 0;
uint16_t background_colour = 0;
uint16_t menu_colour = 0;

void redraw_view() {}

void redraw_outlines() {}
