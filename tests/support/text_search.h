// Finding written text in a picture: the glyphs of a text in the program's
// small 5 x 7 font or in the kit's screen font are looked for at every place
// of a region, so that a test can tell what a person reads on the screen
// without knowing where exactly it was written.
#pragma once
#include <string>

#include "tests/support/png_read.h"

enum class TextFont { SMALL, SCREEN };

struct TextPlace {
    bool found = false;
    int base_row = 0;  // the bottom row of the glyphs (small font) or of the character cells (screen font)
    int left_col = 0;  // the first character's left column
};

// Looks for text whose lit pixels all have the colour ink and whose other
// pixels inside its character cells do not, with its base row and left
// column inside rows r1..r2 and columns c1..c2.  advance is the distance
// from one character to the next (6 for the small font; 8, or 9 on the
// Hercules display, for the screen font).  The first place found, row by row.
TextPlace find_text(const PngImage& image, const std::string& text, TextFont font, int advance, uint32_t ink, int r1,
                    int c1, int r2, int c2);

// Whether the text is anywhere in the picture in the screen font (8 pixels
// a character), lit in ink.
bool screen_text_shown(const PngImage& image, const std::string& text, uint32_t ink = 0xFFFFFF);
