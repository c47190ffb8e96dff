// The program's own 5 x 7 font for small_text: 8 bytes per character for the
// codes 32 to 122, and the tilde (126) of short file names.  Bytes 1 to 7 are the rows from top to bottom, bit 7 the
// leftmost of the five columns; byte 0 is not drawn.
#pragma once
#include <cstdint>

enum { SMALL_FONT_FIRST = 32, SMALL_FONT_LAST = 122 };

// The eight bytes of a character of the font, or null for a code outside it.
const uint8_t* small_font_glyph(int code);
