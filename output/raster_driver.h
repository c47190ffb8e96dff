// The raster renderer for the printer types 0 (8-pin dot-matrix, ESC/P bit
// image) and 5 (PCL laser, raster graphics): the diagram is drawn with the
// screen's own drawing code on the hidden video page, read back pixel by
// pixel and sent as printer graphics bytes, one fixed-size window of the
// diagram from the view origin, at zoom 1.0.
#pragma once

// Writes the whole raster document of the current printer type to the
// output stream.  Leaves the view origin where the last pass put it and the
// command panel hidden, for the caller to restore.
void raster_print();

// The picture that is read: the drawing area cleared, every figure (its
// arrowhead counts cleared first) and every connector drawn as the screen
// draws them, without grid, page boundaries or border, on the drawing page.
void raster_redraw();
