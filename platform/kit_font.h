// The kit's screen font: 8 pixels wide and KIT_FONT_HEIGHT rows for the
// printable ASCII range (32 to 126), the bullet (7) and the arrow (26).
// Capitals and digits stand on row 8 of the cell (counted from the top);
// rows 9 and 10 hold descenders, so the bottom row of the cell is the row
// below which nothing is drawn.  Column 7 is always blank, which keeps
// neighbouring characters apart.
#pragma once
#include <cstdint>

// The glyph of character code c: KIT_FONT_HEIGHT bytes, top row first, bit 7
// the leftmost column.  Codes without a glyph give a blank cell.
const uint8_t* kit_font_glyph(unsigned char c);
// True when code c has a glyph of its own.
bool kit_font_has_glyph(unsigned char c);
