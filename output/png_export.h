// The PNG picture (printer type 12): the page area as the screen draws it.
// The figures and connectors are drawn by the screen's own drawing code on
// the hidden video page, one screen of the page area after another, read
// back and written as a palette PNG: black on white, or with the screen's
// colours while output_in_colour is set.  At zoom 1.0 every pixel is the
// one the editor shows at the same view position.
#pragma once

// The zoom the picture is drawn at (the exporter's --zoom): 1.0, or one of
// the zoom levels the editor accepts.
extern float png_zoom;

// Writes the whole PNG of the page area to the output.  The figures' view
// geometry must be that of the current zoom.  Leaves the view origin where
// the last screen of the page put it and the command panel hidden, for the
// caller to restore; the zoom and the drawing page are restored.
void png_print();
