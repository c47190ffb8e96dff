// The program's own pixel routines: they write video memory one pixel at a
// time on the page being drawn, clipped to the drawing area, instead of going
// through the graphics kit's drawing operations.  Colour display: the pixel
// takes the current colour by the stored function (exclusive-or or replace).
// Hercules display: the pixel's bit is inverted.  While the kit's drawing
// is left out (a diagram drawn for no one to see), they skip their work.
#include "display/small_font.h"
#include "display/view.h"
#include "platform/kit.h"

// One pixel at view position (y, x).
static void own_pixel(int y, int x) {
    int row = y - view_origin_y;
    int col = x - view_origin_x;
    if (row < 0 || row > screen_height || col < 0 || col > drawing_right)
        return;
    if (hercules_display())
        video_write_pixel(drawing_page, row, col, 1, KIT_XOR);
    else
        video_write_pixel(drawing_page, row, col, current_colour, current_mode);
}

namespace {

// Plots the generated points of one quarter of the ellipse in the four
// quadrants around the centre.  A point on an axis gives two pixels instead
// of four (one for the centre itself), and a point equal to one already
// plotted is skipped, so no pixel is inverted twice.  A run repeats only its
// own last point, but where the two runs meet near the diagonal a point of
// one run can equal either of the last two points of the other, so the last
// two points of each run are kept.
struct QuadrantPlotter {
    int cx, cy;
    int last_x[2][2] = {{-1, -1}, {-1, -1}};
    int last_y[2][2] = {{-1, -1}, {-1, -1}};

    void plot(int run, int px, int py) {
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 2; ++k)
                if (last_x[r][k] == px && last_y[r][k] == py)
                    return;
        last_x[run][1] = last_x[run][0];
        last_y[run][1] = last_y[run][0];
        last_x[run][0] = px;
        last_y[run][0] = py;
        own_pixel(cy - py, cx + px);
        if (px != 0)
            own_pixel(cy - py, cx - px);
        if (py != 0) {
            own_pixel(cy + py, cx + px);
            if (px != 0)
                own_pixel(cy + py, cx - px);
        }
    }
};

}  // namespace

// Exclusive-or ellipse: a circle of the larger radius R walked by the integer
// midpoint rule, its coordinate along the shorter axis scaled by S/R with two
// error accumulators (one for each running coordinate) that count how many
// units to take off.
void draw_ellipse(int cx, int cy, int rx, int ry) {
    if (kit_drawing_unseen()) return;
    if (rx < 0) rx = -rx;
    if (ry < 0) ry = -ry;
    int big = rx > ry ? rx : ry;
    int small = rx > ry ? ry : rx;
    bool wide = rx >= ry;  // the vertical coordinate is the scaled one
    int acc_i = big / 2, acc_j = big / 2;
    int cut_i = 0, cut_j = big - small;
    int i = 0, j = big;
    int d = 3 - 2 * big;
    QuadrantPlotter plotter{cx, cy};
    while (i <= j) {
        int si = i - cut_i;
        int sj = j - cut_j;
        if (wide) {
            plotter.plot(0, i, sj);
            plotter.plot(1, j, si);
        } else {
            plotter.plot(0, si, j);
            plotter.plot(1, sj, i);
        }
        if (d > 0) {
            d += 4 * (i - j) + 10;
            --j;
            acc_j += big - small;
            if (acc_j > big) {
                acc_j -= big;
                --cut_j;
            }
        } else {
            d += 4 * i + 6;
        }
        ++i;
        acc_i += big - small;
        if (acc_i > big) {
            acc_i -= big;
            ++cut_i;
        }
    }
}

// Text in the 5 x 7 font: the glyphs' bottom row on row y, 6 columns a
// character; codes outside the font print as a blank.
void small_text(int y, int x, const char* text) {
    if (!text || kit_drawing_unseen())
        return;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p, x += 6) {
        const uint8_t* glyph = small_font_glyph(*p);
        if (!glyph)
            continue;
        for (int r = 1; r <= 7; ++r) {
            uint8_t bits = glyph[r];
            for (int c = 0; c < 5; ++c)
                if (bits & (0x80 >> c))
                    own_pixel(y - 7 + r, x + c);
        }
    }
}
