// The drawing primitives: lines, paths, frames and filled areas in view
// coordinates, converted to the graphics kit's coordinates (origin at the
// bottom-left, y upwards) and clipped to the drawing area.
#include <cstdarg>

#include "display/redraw.h"
#include "display/view.h"

static const uint16_t ALL_PLANES = 0xFFFF;

// The drawing area as a kit clip box: screen rows 0..screen_height, columns
// 0..drawing_right.
static KitBox clip_box() { return KitBox{0, 0, drawing_right, screen_height}; }

static int kit_x(int x) { return x - view_origin_x; }
static int kit_y(int y) { return screen_height - (y - view_origin_y); }

// Kit coordinates are 16-bit.  A line whose converted ends do not fit is
// first cut down (in doubles, along its own direction) to a box far larger
// than any screen, which leaves the pixels inside the screen as they were.
static bool fits16(int v) { return v >= -32768 && v <= 32767; }

static bool kit_line(int y1, int x1, int y2, int x2, KitBox& line) {
    double ax = kit_x(x1), ay = kit_y(y1), bx = kit_x(x2), by = kit_y(y2);
    if (!(fits16(static_cast<int>(ax)) && fits16(static_cast<int>(ay)) && fits16(static_cast<int>(bx)) &&
          fits16(static_cast<int>(by)))) {
        // Liang-Barsky against the square -16384 .. 16383.
        const double lo = -16384.0, hi = 16383.0;
        double dx = bx - ax, dy = by - ay, t0 = 0.0, t1 = 1.0;
        double p[4] = {-dx, dx, -dy, dy};
        double q[4] = {ax - lo, hi - ax, ay - lo, hi - ay};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0.0) {
                if (q[i] < 0.0)
                    return false;
                continue;
            }
            double t = q[i] / p[i];
            if (p[i] < 0.0) {
                if (t > t1) return false;
                if (t > t0) t0 = t;
            } else {
                if (t < t0) return false;
                if (t < t1) t1 = t;
            }
        }
        double nax = ax + t0 * dx, nay = ay + t0 * dy;
        double nbx = ax + t1 * dx, nby = ay + t1 * dy;
        ax = nax; ay = nay; bx = nbx; by = nby;
    }
    line = KitBox{static_cast<int16_t>(ax), static_cast<int16_t>(ay), static_cast<int16_t>(bx),
                  static_cast<int16_t>(by)};
    return true;
}

// One line in a kit line type, colour and mode, clipped to the drawing area.
static void line_in(uint16_t colour, uint16_t mode, int line_type, int y1, int x1, int y2, int x2) {
    KitBox line;
    if (kit_line(y1, x1, y2, x2, line))
        kit_draw_line_clipped(colour, mode, ALL_PLANES, line_type, line, clip_box());
}

// True when view point (y, x) lies in the drawing area.
static bool in_drawing_area(int y, int x) {
    int row = y - view_origin_y, col = x - view_origin_x;
    return row >= 0 && row <= screen_height && col >= 0 && col <= drawing_right;
}

static void dot_in(uint16_t colour, int y, int x) {
    if (in_drawing_area(y, x))
        kit_draw_dot(colour, current_mode, ALL_PLANES, kit_x(x), kit_y(y));
}

void draw_line(int y1, int x1, int y2, int x2) { line_in(current_colour, current_mode, 0, y1, x1, y2, x2); }

void draw_styled_line(int y1, int x1, int y2, int x2, int style) {
    switch (style) {
    case 1: line_in(current_colour, current_mode, 4, y1, x1, y2, x2); break;
    case 2: line_in(current_colour, current_mode, 2, y1, x1, y2, x2); break;
    case 11: line_in(current_colour, current_mode, 7, y1, x1, y2, x2); break;
    case 4: line_in(drawing_colour, KIT_REPLACE, 9, y1, x1, y2, x2); break;
    default: line_in(current_colour, current_mode, 0, y1, x1, y2, x2); break;
    }
}

// Each segment is followed by a dot on its end point: under exclusive-or the
// dot takes that pixel off again and the next segment puts it back, so a
// closed path draws every vertex exactly once.
void draw_path_points(const int16_t* points, int n) {
    for (int i = 1; i < n; ++i) {
        int y1 = points[2 * i - 2], x1 = points[2 * i - 1];
        int y2 = points[2 * i], x2 = points[2 * i + 1];
        draw_line(y1, x1, y2, x2);
        dot_in(current_colour, y2, x2);
    }
}

void draw_path(int y0, int x0, ...) {
    if (y0 == 0)
        return;
    va_list args;
    va_start(args, x0);
    int py = y0, px = x0;
    for (;;) {
        int y = va_arg(args, int);
        if (y == 0)
            break;
        int x = va_arg(args, int);
        draw_line(py, px, y, x);
        dot_in(current_colour, y, x);
        py = y;
        px = x;
    }
    va_end(args);
}

// The four sides share no pixel: top from left to the last column, right
// from the second row to the last, bottom from the last-but-one column back
// to left, left from the last-but-one row back to the second.  A side whose
// length would be zero or negative is left out, so that no pixel is drawn
// twice whatever the size.
void draw_frame(int top, int left, int height, int width) {
    int bottom = top + height - 1;
    int right = left + width - 1;
    if (width > 2)
        draw_line(top, left, top, right);
    if (height < 2)
        return;
    draw_line(top + 1, right, bottom, right);
    if (width < 2)
        return;
    draw_line(bottom, right - 1, bottom, left);
    if (height > 2)
        draw_line(bottom - 1, left, top + 1, left);
}

void fill_area(int top, int left, int height, int width) {
    if (width < 2) {
        draw_line(top, left, top + height, left);
        return;
    }
    int r1 = top - view_origin_y, r2 = r1 + height - 1;
    int c1 = left - view_origin_x, c2 = c1 + width - 1;
    if (r1 < 0) r1 = 0;
    if (c1 < 0) c1 = 0;
    if (r2 > screen_height) r2 = screen_height;
    if (c2 > drawing_right) c2 = drawing_right;
    if (r1 > r2 || c1 > c2)
        return;
    kit_fill_box(current_colour, current_mode, ALL_PLANES,
                 KitBox{static_cast<int16_t>(c1), static_cast<int16_t>(screen_height - r2), static_cast<int16_t>(c2),
                        static_cast<int16_t>(screen_height - r1)});
}

// Corner pixels as dots, the sides between them as patterned lines; a single
// row or column is one patterned line.
void draw_patterned_frame(uint16_t colour, int top, int left, int height, int width, int line_type) {
    if (height < 1 || width < 1)
        return;
    int bottom = top + height - 1;
    int right = left + width - 1;
    int r1 = top - view_origin_y, r2 = bottom - view_origin_y;
    int c1 = left - view_origin_x, c2 = right - view_origin_x;
    if (r2 < 0 || r1 > screen_height || c2 < 0 || c1 > drawing_right)
        return;
    if (height == 1 || width == 1) {
        line_in(colour, current_mode, line_type, top, left, bottom, right);
        return;
    }
    dot_in(colour, top, left);
    dot_in(colour, top, right);
    dot_in(colour, bottom, left);
    dot_in(colour, bottom, right);
    if (width > 2) {
        line_in(colour, current_mode, line_type, top, left + 1, top, right - 1);
        line_in(colour, current_mode, line_type, bottom, left + 1, bottom, right - 1);
    }
    if (height > 2) {
        line_in(colour, current_mode, line_type, top + 1, left, bottom - 1, left);
        line_in(colour, current_mode, line_type, top + 1, right, bottom - 1, right);
    }
}

// The caret bitmap: three rows from the top, bit 7 the leftmost column.
static const uint8_t caret_bits[3] = {0x10, 0x38, 0xFE};

void draw_caret(int y, int x) {
    int bottom = y + 12;
    kit_draw_matrix(current_colour, current_mode, ALL_PLANES, 0, kit_x(x), kit_y(bottom), caret_bits,
                    KitBox{0, 0, 6, 2}, clip_box());
}

void draw_string(int y, int x, const char* text) {
    if (!text)
        return;
    kit_draw_string(current_colour, current_mode, ALL_PLANES, 0, kit_x(x), kit_y(y), text, clip_box());
}

void clear_drawing_area() { kit_fill_box(background_colour, KIT_REPLACE, ALL_PLANES, clip_box()); }

void clear_screen() { kit_fill_box(background_colour, KIT_REPLACE, ALL_PLANES, kit_display_box()); }
