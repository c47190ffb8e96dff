// The maker's logo: the picture at the foot of the command panel and, made
// from the same rows, the program's icon for the desktop and the window.
#pragma once
#include <cstdint>
#include <vector>

enum { LOGO_WIDTH = 24, LOGO_HEIGHT = 11 };

// One string a row, '#' a pixel of the shape.
extern const char* const LOGO[LOGO_HEIGHT];
bool logo_shape_pixel(int row, int col);
// The shadow: one pixel down and right of the shape, where the shape is not.
bool logo_shadow_pixel(int row, int col);

// The icon, size x size pixels (size at least 24): a square tile in the
// panel's colours with its raised edge, and the logo in the middle, each of
// its pixels a square of size / 24 pixels, in the panel's colours of the
// colour display.  Given as filled rectangles to paint in order, so that the
// raster icons and the scalable one are the same drawing.
struct IconRect {
    int x, y, width, height;  // from the top left
    uint32_t rgb;             // 0xRRGGBB
};
std::vector<IconRect> logo_icon_rects(int size);
// The same icon as 0xRRGGBB pixels, row 0 at the top.
std::vector<uint32_t> logo_icon_pixels(int size);
