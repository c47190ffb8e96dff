// The maker's logo and the icon drawn from it.
#include "core/logo.h"

#include <cstddef>

#include "core/startup.h"
#include "platform/kit.h"

// A box joined to a diamond, the flowchart's two commonest shapes.  Its
// right-hand columns stay empty, so that the name, which the Hercules display
// centres further left, never touches it.
const char* const LOGO[LOGO_HEIGHT] = {
    "........................",
    "#######........#........",
    "#.....#.......#.#.......",
    "#.....#......#...#......",
    "#.....#.....#.....#.....",
    "#.....######.......#....",
    "#.....#.....#.....#.....",
    "#.....#......#...#......",
    "#.....#.......#.#.......",
    "#######........#........",
    "........................",
};

bool logo_shape_pixel(int row, int col) {
    return row >= 0 && row < LOGO_HEIGHT && col >= 0 && col < LOGO_WIDTH && LOGO[row][col] == '#';
}

bool logo_shadow_pixel(int row, int col) {
    return !logo_shape_pixel(row, col) && logo_shape_pixel(row - 1, col - 1);
}

namespace {

// The colours of the panel on the colour display: its face is colour 7, the
// light edge 15, the dark edge and the logo's shadow 8, the logo 1, each
// shown through the program's palette.
uint32_t panel_rgb(int colour) {
    return kit_ega_rgb(program_palette[colour]);
}

// The logo's drawn part: columns 0 to 21 and rows 1 to 10, shadow included.
constexpr int DRAWN_LEFT = 0, DRAWN_WIDTH = 22, DRAWN_TOP = 1, DRAWN_HEIGHT = 10;

// Appends the pixels of one layer, a rectangle per run of pixels in a row.
void add_runs(std::vector<IconRect>* rects, bool (*pixel)(int, int), int x0, int y0, int unit, uint32_t rgb) {
    for (int row = 0; row < LOGO_HEIGHT; ++row) {
        for (int col = 0; col < LOGO_WIDTH;) {
            if (!pixel(row, col)) {
                ++col;
                continue;
            }
            int start = col;
            while (col < LOGO_WIDTH && pixel(row, col)) ++col;
            rects->push_back({x0 + start * unit, y0 + row * unit, (col - start) * unit, unit, rgb});
        }
    }
}

}  // namespace

std::vector<IconRect> logo_icon_rects(int size) {
    std::vector<IconRect> rects;
    if (size < LOGO_WIDTH) return rects;
    const int unit = size / LOGO_WIDTH;
    const int edge = size / 64 > 1 ? size / 64 : 1;
    rects.push_back({0, 0, size, size, panel_rgb(7)});
    rects.push_back({0, 0, size, edge, panel_rgb(15)});
    rects.push_back({0, 0, edge, size, panel_rgb(15)});
    rects.push_back({0, size - edge, size, edge, panel_rgb(8)});
    rects.push_back({size - edge, edge, edge, size - edge, panel_rgb(8)});
    const int x0 = (size - DRAWN_WIDTH * unit) / 2 - DRAWN_LEFT * unit;
    const int y0 = (size - DRAWN_HEIGHT * unit) / 2 - DRAWN_TOP * unit;
    add_runs(&rects, logo_shadow_pixel, x0, y0, unit, panel_rgb(8));
    add_runs(&rects, logo_shape_pixel, x0, y0, unit, panel_rgb(1));
    return rects;
}

std::vector<uint32_t> logo_icon_pixels(int size) {
    std::vector<uint32_t> pixels;
    std::vector<IconRect> rects = logo_icon_rects(size);
    if (rects.empty()) return pixels;
    pixels.assign(static_cast<size_t>(size) * size, 0);
    for (const IconRect& r : rects)
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) pixels[static_cast<size_t>(y) * size + x] = r.rgb;
    return pixels;
}
