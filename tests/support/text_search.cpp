/*
 * Turns a text into a list of pixel offsets, each marked lit or unlit, and slides that list over a
 * region of a picture until every offset agrees. Unlit pixels count as much as lit ones, so a
 * solid block of ink does not pass for a letter.
 */
#include "tests/support/text_search.h"

#include <vector>

#include "display/small_font.h"
#include "platform/kit.h"
#include "platform/kit_font.h"

namespace {

struct Cell {
    int dy, dx;  // from the base row and the left column
    bool lit;
};

// Every pixel of the text's character cells, lit or not.
std::vector<Cell> text_cells(const std::string& text, TextFont font, int advance) {
    std::vector<Cell> cells;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int x0 = static_cast<int>(i) * advance;
        if (font == TextFont::SMALL) {
            const uint8_t* glyph = small_font_glyph(c);
            // Glyph rows 1 to 7 become dy -6 to 0, and bit 0x80 is the left column. A character
            // without a glyph must appear as a blank cell.
            for (int r = 1; r <= 7; ++r)
                for (int col = 0; col < 5; ++col)
                    cells.push_back({r - 7, x0 + col, glyph && (glyph[r] & (0x80 >> col))});
        } else {
            const uint8_t* glyph = kit_font_glyph(c);
            // Eight columns are compared whatever the advance: at 9, the ninth column is left
            // unchecked.
            for (int r = 0; r < KIT_FONT_HEIGHT; ++r)
                for (int col = 0; col < 8; ++col)
                    cells.push_back({r - (KIT_FONT_HEIGHT - 1), x0 + col, (glyph[r] & (0x80 >> col)) != 0});
        }
    }
    return cells;
}

}  // namespace

TextPlace find_text(const PngImage& image, const std::string& text, TextFont font, int advance, uint32_t ink, int r1,
                    int c1, int r2, int c2) {
    // An empty text gives no cells and so matches at the first place tried.
    std::vector<Cell> cells = text_cells(text, font, advance);
    TextPlace place;
    for (int row = r1; row <= r2; ++row)
        for (int col = c1; col <= c2; ++col) {
            bool match = true;
            for (const Cell& cell : cells) {
                // Outside the picture at() returns 0xFF000000, so an RGB ink reads there as unlit.
                bool inked = image.at(row + cell.dy, col + cell.dx) == ink;
                if (inked != cell.lit) {
                    match = false;
                    break;
                }
            }
            if (match) {
                place.found = true;
                place.base_row = row;
                place.left_col = col;
                return place;
            }
        }
    return place;
}

bool screen_text_shown(const PngImage& image, const std::string& text, uint32_t ink) {
    return find_text(image, text, TextFont::SCREEN, 8, ink, 0, 0, image.height - 1, image.width - 1).found;
}
