// The graphics kit in software (see kit.h).  Each page is one byte per
// pixel, row 0 at the top; kit coordinates count y upwards from the bottom,
// so kit (x, y) is byte (height - 1 - y) * width + x.  Every drawing
// operation ends in put_pixel or in a row loop doing the same thing, and
// every operation touches each pixel at most once, so that exclusive-or
// drawing done twice leaves the page as it was.
#include "platform/kit.h"

#include "platform/kit_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool (*kit_on_open)(int width, int height) = nullptr;
void (*kit_on_close)() = nullptr;

namespace {

constexpr int MAX_WIDTH = 720;
constexpr int MAX_HEIGHT = 350;
// Arcs beyond any 16-bit coordinate are not drawn: no caller can need them,
// and walking them would cost time for nothing.
constexpr int MAX_RADIUS = 65535;
constexpr double PI = 3.14159265358979323846;

// The adapter's start values of the 16 palette registers.
constexpr uint8_t START_PALETTE[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Patterns of line types 0 to 8; type 9 is the settable one.
constexpr uint16_t FIXED_PATTERNS[9] = {0xFFFF, 0xFFC0, 0x8888, 0xE4E4, 0xF0F0, 0xFF24, 0xCCCC, 0xAAAA, 0x8080};
constexpr uint16_t START_USER_PATTERN = 0x8000;

// A rectangle in kit coordinates, both corners included; empty when
// x1 > x2 or y1 > y2.  Kept in int so that clipping arithmetic never
// overflows the 16-bit values it starts from.
struct Rect {
    int x1, y1, x2, y2;
};

struct KitState {
    int type = KIT_NO_DISPLAY;
    int width = 0;
    int height = 0;
    int active = 0;
    int display = 0;
    uint16_t user_pattern = START_USER_PATTERN;
    uint8_t palette[16] = {};
    KitColours colours = {};
    uint32_t changes = 0;
    bool unseen = false;  // kit_draw_unseen: the drawing is left out
    uint8_t pages[2][MAX_WIDTH * MAX_HEIGHT] = {};
    // Per page, the screen rows (0 at the top) drawn into since the
    // presenter last took them.
    uint8_t changed_rows[2][MAX_HEIGHT] = {};
};

KitState kit;

bool in_graphics() { return kit.type != KIT_NO_DISPLAY; }
bool drawing_enabled() { return in_graphics() && !kit.unseen; }

// The value a pixel of the current mode can hold: 4 bits in the colour
// mode, 1 bit on the monochrome adapter.
uint8_t pixel_value(uint16_t colour) { return static_cast<uint8_t>(colour & (kit.type == KIT_HERCULES ? 0x01 : 0x0F)); }

// A drawing into a page counts as a change of the picture when that page is
// the one on the screen.
void note_drawn(int page) {
    if (page == kit.display) ++kit.changes;
}

// A drawing between kit rows y_low and y_high (either order; clipped to the
// screen) into a page: its screen rows are marked changed.
void note_drawn_rows(int page, int64_t y_low, int64_t y_high) {
    if (y_low > y_high) std::swap(y_low, y_high);
    y_low = std::max<int64_t>(y_low, 0);
    y_high = std::min<int64_t>(y_high, kit.height - 1);
    if (y_low > y_high) return;
    const int top = kit.height - 1 - static_cast<int>(y_high), bottom = kit.height - 1 - static_cast<int>(y_low);
    std::memset(&kit.changed_rows[page][top], 1, static_cast<size_t>(bottom - top + 1));
    note_drawn(page);
}

Rect screen_rect() { return Rect{0, 0, kit.width - 1, kit.height - 1}; }

Rect normalised(const KitBox& b) {
    return Rect{std::min<int>(b.x1, b.x2), std::min<int>(b.y1, b.y2), std::max<int>(b.x1, b.x2),
                std::max<int>(b.y1, b.y2)};
}

Rect intersect(const Rect& a, const Rect& b) {
    return Rect{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

bool is_empty(const Rect& r) { return r.x1 > r.x2 || r.y1 > r.y2; }

bool contains(const Rect& r, int x, int y) { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; }

// The one place where a value is combined with a pixel.  Modes 1 and 2 are
// the adapter's AND and OR functions; the program uses only replace and
// exclusive-or.
inline void combine(uint8_t& pixel, uint8_t value, uint16_t mode) {
    switch (mode) {
        case KIT_XOR: pixel ^= value; break;
        case 1: pixel &= value; break;
        case 2: pixel |= value; break;
        default: pixel = value; break;
    }
}

// Exclusive-or of count bytes with value, eight bytes at a time.
void xor_bytes(uint8_t* p, uint8_t value, size_t count) {
    const uint64_t wide = value * 0x0101010101010101ull;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        word ^= wide;
        std::memcpy(p + i, &word, 8);
    }
    for (; i < count; ++i) p[i] ^= value;
}

// Kit (x, y), already known to lie on the screen, of the active page.
inline void put_pixel(int x, int y, uint8_t value, uint16_t mode) {
    combine(kit.pages[kit.active][(kit.height - 1 - y) * kit.width + x], value, mode);
}

uint16_t line_pattern(int line_type) {
    if (line_type == 9) return kit.user_pattern;
    if (line_type >= 0 && line_type < 9) return FIXED_PATTERNS[line_type];
    return FIXED_PATTERNS[0];
}

int64_t floor_div(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return q;
}

int64_t ceil_div(int64_t a, int64_t b) {  // b > 0
    return -floor_div(-a, b);
}

// Draws the line from (x1, y1) to (x2, y2) through the pixels inside clip
// (a non-empty rectangle inside the screen).  Step i along the major axis
// (i = 0 at (x1, y1), n at (x2, y2)) puts its pixel at major offset i and
// minor offset m(i) = floor((2 i dm + n) / 2n), the rounded exact line, and
// is drawn when bit (15 - i mod 16) of the pattern is set.  The steps that
// fall inside the clip box are computed directly, so a line reaching far
// off the screen costs no more than its visible part, and its pattern and
// pixels inside the box are exactly those of the whole line.  *y_low and
// *y_high get the kit rows the steps inside the box span (untouched when
// none are inside).
void plot_line(uint8_t value, uint16_t mode, uint16_t pattern, int x1, int y1, int x2, int y2, const Rect& clip,
               int64_t* y_low, int64_t* y_high) {
    const int64_t dx = std::abs(static_cast<int64_t>(x2) - x1);
    const int64_t dy = std::abs(static_cast<int64_t>(y2) - y1);
    const int sx = x2 >= x1 ? 1 : -1;
    const int sy = y2 >= y1 ? 1 : -1;
    const bool x_major = dx >= dy;
    const int64_t n = x_major ? dx : dy;   // major length
    const int64_t dm = x_major ? dy : dx;  // minor length
    const int a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1;
    const int sa = x_major ? sx : sy, sb = x_major ? sy : sx;
    const int alo = x_major ? clip.x1 : clip.y1, ahi = x_major ? clip.x2 : clip.y2;
    const int blo = x_major ? clip.y1 : clip.x1, bhi = x_major ? clip.y2 : clip.x2;

    // Steps whose major coordinate lies in the box.
    int64_t ilo = sa > 0 ? static_cast<int64_t>(alo) - a1 : static_cast<int64_t>(a1) - ahi;
    int64_t ihi = sa > 0 ? static_cast<int64_t>(ahi) - a1 : static_cast<int64_t>(a1) - alo;
    ilo = std::max<int64_t>(ilo, 0);
    ihi = std::min<int64_t>(ihi, n);
    // Minor offsets (counted in the direction of travel) that lie in the box.
    const int64_t mlo = sb > 0 ? static_cast<int64_t>(blo) - b1 : static_cast<int64_t>(b1) - bhi;
    const int64_t mhi = sb > 0 ? static_cast<int64_t>(bhi) - b1 : static_cast<int64_t>(b1) - blo;
    if (dm == 0) {
        if (mlo > 0 || mhi < 0) return;
    } else {
        // m(i) >= mlo  <=>  i >= (2n mlo - n) / 2dm;  m(i) <= mhi  <=>  i < (2n (mhi + 1) - n) / 2dm.
        ilo = std::max(ilo, ceil_div(2 * n * mlo - n, 2 * dm));
        ihi = std::min(ihi, ceil_div(2 * n * (mhi + 1) - n, 2 * dm) - 1);
    }
    if (ilo > ihi) return;

    const int64_t two_n = 2 * std::max<int64_t>(n, 1);
    // The rows of the first and the last step in the box.
    const int64_t first_y = x_major ? b1 + sb * ((2 * ilo * dm + n) / two_n) : a1 + sa * ilo;
    const int64_t last_y = x_major ? b1 + sb * ((2 * ihi * dm + n) / two_n) : a1 + sa * ihi;
    *y_low = std::min(first_y, last_y);
    *y_high = std::max(first_y, last_y);
    int64_t num = 2 * ilo * dm + n;
    int64_t m = num / two_n;
    int64_t err = num % two_n;
    for (int64_t i = ilo; i <= ihi; ++i) {
        if ((pattern << (i & 15)) & 0x8000) {
            const int a = static_cast<int>(a1 + sa * i);
            const int b = static_cast<int>(b1 + sb * m);
            if (x_major)
                put_pixel(a, b, value, mode);
            else
                put_pixel(b, a, value, mode);
        }
        err += 2 * dm;
        if (err >= two_n) {
            err -= two_n;
            ++m;
        }
    }
}

void draw_line_in(uint16_t colour, uint16_t mode, uint16_t mask, int line_type, const KitBox& line, const Rect& clip) {
    if (!drawing_enabled() || is_empty(clip)) return;
    int64_t y_low = 1, y_high = 0;
    plot_line(pixel_value(colour & mask), mode, line_pattern(line_type), line.x1, line.y1, line.x2, line.y2, clip,
              &y_low, &y_high);
    if (y_low <= y_high) note_drawn_rows(kit.active, y_low, y_high);
}

// Puts the set bits of a bitmap (see kit_draw_matrix) into the active page,
// inside clip (already within the screen).
void plot_matrix(uint8_t value, uint16_t mode, int x, int y, const uint8_t* bitmap, int bits_wide, int rows,
                 int bytes_per_row, const Rect& clip) {
    const int64_t c_lo = std::max<int64_t>(0, static_cast<int64_t>(clip.x1) - x);
    const int64_t c_hi = std::min<int64_t>(bits_wide - 1, static_cast<int64_t>(clip.x2) - x);
    if (c_lo > c_hi) return;
    for (int r = 0; r < rows; ++r) {
        const int64_t py = static_cast<int64_t>(y) + rows - 1 - r;  // the first row is the top one
        if (py < clip.y1 || py > clip.y2) continue;
        const uint8_t* row = bitmap + static_cast<size_t>(r) * bytes_per_row;
        for (int64_t c = c_lo; c <= c_hi; ++c) {
            if (row[c >> 3] & (0x80 >> (c & 7))) put_pixel(static_cast<int>(x + c), static_cast<int>(py), value, mode);
        }
    }
}

// The pixels of a circle of radius r around the origin, each once: the
// midpoint rule walks the octant from the top (0, r) to the diagonal and
// the eight mirror images are added, leaving out the images that coincide
// (a zero coordinate, or both coordinates equal).
template <typename Visit>
void circle_points(int r, Visit visit) {
    if (r == 0) {
        visit(0, 0);
        return;
    }
    int i = 0, j = r;
    int d = 1 - r;
    while (i <= j) {
        const int pts[2][2] = {{i, j}, {j, i}};
        for (int k = 0; k < (i == j ? 1 : 2); ++k) {
            const int px = pts[k][0], py = pts[k][1];
            visit(px, py);
            if (px != 0) visit(-px, py);
            if (py != 0) visit(px, -py);
            if (px != 0 && py != 0) visit(-px, -py);
        }
        if (d < 0) {
            d += 2 * i + 3;
        } else {
            d += 2 * (i - j) + 5;
            --j;
        }
        ++i;
    }
}

}  // namespace

// ------------------------------------------------------------------ modes

// Selects a mode: clears both pages, resets the pages, line type 9 and the
// palette, then lets the host show the display.
static int enter_mode(int type, int width, int height) {
    kit.type = type;
    kit.width = width;
    kit.height = height;
    kit.active = 0;
    kit.display = 0;
    kit.user_pattern = START_USER_PATTERN;
    std::memcpy(kit.palette, START_PALETTE, sizeof kit.palette);
    std::memset(kit.pages, 0, sizeof kit.pages);
    std::memset(kit.changed_rows, 1, sizeof kit.changed_rows);
    for (int i = 0; i < 16; ++i)
        kit.colours.entry[i] = type == KIT_HERCULES ? static_cast<uint16_t>(i == 0 ? 0 : 1) : static_cast<uint16_t>(i);
    ++kit.changes;
    if (kit_on_open && !kit_on_open(width, height)) {
        kit.type = KIT_NO_DISPLAY;
        kit.width = 0;
        kit.height = 0;
        return KIT_NO_DISPLAY;
    }
    return type;
}

int kit_init_colour() { return enter_mode(KIT_COLOUR, 640, 350); }

int kit_init_hercules() { return enter_mode(KIT_HERCULES, 720, 348); }

void kit_restore_text_display() {
    if (kit.type == KIT_NO_DISPLAY) return;
    kit.type = KIT_NO_DISPLAY;
    kit.width = 0;
    kit.height = 0;
    ++kit.changes;
    if (kit_on_close) kit_on_close();
}

int kit_display_type() { return kit.type; }

void kit_draw_unseen(bool unseen) { kit.unseen = unseen; }

bool kit_drawing_unseen() { return kit.unseen; }

KitBox kit_display_box() {
    if (!in_graphics()) return KitBox{0, 0, 0, 0};
    return KitBox{0, 0, static_cast<int16_t>(kit.width - 1), static_cast<int16_t>(kit.height - 1)};
}

const KitColours& kit_colour_values() { return kit.colours; }

// ------------------------------------------------------------------ drawing

void kit_draw_line_clipped(uint16_t colour, uint16_t mode, uint16_t mask, int line_type, KitBox line, KitBox clip) {
    draw_line_in(colour, mode, mask, line_type, line, intersect(normalised(clip), screen_rect()));
}

void kit_draw_line(uint16_t colour, uint16_t mode, uint16_t mask, int line_type, KitBox line) {
    draw_line_in(colour, mode, mask, line_type, line, screen_rect());
}

void kit_draw_dot(uint16_t colour, uint16_t mode, uint16_t mask, int x, int y) {
    if (!drawing_enabled() || !contains(screen_rect(), x, y)) return;
    put_pixel(x, y, pixel_value(colour & mask), mode);
    note_drawn_rows(kit.active, y, y);
}

// Fills the box row by row; the parts off the screen are left out.
void kit_fill_box(uint16_t colour, uint16_t mode, uint16_t mask, KitBox box) {
    if (!drawing_enabled()) return;
    const Rect r = intersect(normalised(box), screen_rect());
    if (is_empty(r)) return;
    const uint8_t value = pixel_value(colour & mask);
    const size_t count = static_cast<size_t>(r.x2 - r.x1 + 1);
    for (int y = r.y1; y <= r.y2; ++y) {
        uint8_t* row = &kit.pages[kit.active][(kit.height - 1 - y) * kit.width + r.x1];
        if (mode == KIT_REPLACE) {
            std::memset(row, value, count);
        } else if (mode == KIT_XOR) {
            xor_bytes(row, value, count);
        } else {
            for (size_t i = 0; i < count; ++i) combine(row[i], value, mode);
        }
    }
    note_drawn_rows(kit.active, r.y1, r.y2);
}

// Draws the pixels of the circle whose angle from the centre, measured
// anticlockwise from the positive x axis, lies between start_angle and
// end_angle (tenths of a degree, both ends included).  The arc runs
// anticlockwise from start to end, through 0 when end is smaller; equal
// angles a multiple of 3600 apart (0 to 3600) give the whole circle.
void kit_draw_arc(uint16_t colour, uint16_t mode, uint16_t mask, int x, int y, int radius, int start_angle,
                  int end_angle, KitBox clip) {
    if (!drawing_enabled() || radius < 0 || radius > MAX_RADIUS) return;
    const Rect box = intersect(normalised(clip), screen_rect());
    if (is_empty(box)) return;
    // A circle wholly outside the box has nothing to draw.
    if (static_cast<int64_t>(x) + radius < box.x1 || static_cast<int64_t>(x) - radius > box.x2 ||
        static_cast<int64_t>(y) + radius < box.y1 || static_cast<int64_t>(y) - radius > box.y2)
        return;
    const int start = ((start_angle % 3600) + 3600) % 3600;
    int span = (((end_angle - start_angle) % 3600) + 3600) % 3600;
    if (span == 0 && end_angle != start_angle) span = 3600;
    const uint8_t value = pixel_value(colour & mask);
    circle_points(radius, [&](int dx, int dy) {
        const int64_t px = static_cast<int64_t>(x) + dx, py = static_cast<int64_t>(y) + dy;
        if (px < box.x1 || px > box.x2 || py < box.y1 || py > box.y2) return;
        if (span < 3600) {
            double angle;  // tenths of a degree; exact on the axes
            if (dy == 0)
                angle = dx >= 0 ? 0.0 : 1800.0;
            else if (dx == 0)
                angle = dy > 0 ? 900.0 : 2700.0;
            else
                angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * (1800.0 / PI);
            double from_start = std::fmod(angle - start + 7200.0, 3600.0);
            // Points on the axes have exact angles; keep rounding from
            // moving them off an arc that ends there.
            if (from_start > 3600.0 - 1e-9) from_start = 0.0;
            if (from_start > span + 1e-9) return;
        }
        put_pixel(static_cast<int>(px), static_cast<int>(py), value, mode);
    });
    note_drawn_rows(kit.active, std::max<int64_t>(static_cast<int64_t>(y) - radius, box.y1),
                    std::min<int64_t>(static_cast<int64_t>(y) + radius, box.y2));
}

void kit_draw_matrix(uint16_t colour, uint16_t mode, uint16_t mask, int rotation, int x, int y,
                     const uint8_t* bitmap, KitBox bitmap_box, KitBox clip) {
    if (!drawing_enabled() || rotation != 0 || !bitmap) return;
    const int bits_wide = bitmap_box.x2 - bitmap_box.x1 + 1;
    const int rows = bitmap_box.y2 - bitmap_box.y1 + 1;
    if (bits_wide <= 0 || rows <= 0) return;
    const Rect box = intersect(normalised(clip), screen_rect());
    if (is_empty(box)) return;
    plot_matrix(pixel_value(colour & mask), mode, x, y, bitmap, bits_wide, rows, (bits_wide + 7) / 8, box);
    note_drawn_rows(kit.active, std::max<int64_t>(y, box.y1), std::min<int64_t>(static_cast<int64_t>(y) + rows - 1, box.y2));
}

int kit_char_advance() { return kit.type == KIT_HERCULES ? 9 : 8; }

void kit_draw_char(uint16_t colour, uint16_t mode, uint16_t mask, int rotation, int x, int y, char c, KitBox clip) {
    kit_draw_matrix(colour, mode, mask, rotation, x, y, kit_font_glyph(static_cast<unsigned char>(c)),
                    KitBox{0, 0, 7, KIT_FONT_HEIGHT - 1}, clip);
}

void kit_draw_string(uint16_t colour, uint16_t mode, uint16_t mask, int rotation, int x, int y, const char* s,
                     KitBox clip) {
    if (!s) return;
    const int advance = kit_char_advance();
    for (int64_t cx = x; *s; ++s, cx += advance) {
        if (cx > MAX_WIDTH) break;  // the rest lies beyond every screen
        if (cx > -8) kit_draw_char(colour, mode, mask, rotation, static_cast<int>(cx), y, *s, clip);
    }
}

void kit_set_line_pattern(int line_type, uint16_t pattern) {
    if (line_type == 9) kit.user_pattern = pattern;
}

// ------------------------------------------------------------------ pages

void kit_set_active_page(int page) {
    if (page == 0 || page == 1) kit.active = page;
}

void kit_set_display_page(int page) {
    if ((page == 0 || page == 1) && page != kit.display) {
        kit.display = page;
        ++kit.changes;
    }
}

int kit_active_page() { return kit.active; }

int kit_display_page() { return kit.display; }

// Copies the part of the box that lies on the screen and whose destination
// lies on the screen; the destination of the box's lower-left corner is
// (x, y).  Rows are copied in the order that keeps an overlapping copy
// within one page correct.
void kit_copy_page(KitBox box, int x, int y, int dest_page, int src_page) {
    if (!drawing_enabled()) return;
    if ((dest_page != 0 && dest_page != 1) || (src_page != 0 && src_page != 1)) return;
    Rect src = intersect(normalised(box), screen_rect());
    if (is_empty(src)) return;
    const Rect whole = normalised(box);
    const int64_t shift_x = static_cast<int64_t>(x) - whole.x1;
    const int64_t shift_y = static_cast<int64_t>(y) - whole.y1;
    // Keep only the source pixels whose destination is on the screen.
    src.x1 = static_cast<int>(std::max<int64_t>(src.x1, -shift_x));
    src.x2 = static_cast<int>(std::min<int64_t>(src.x2, kit.width - 1 - shift_x));
    src.y1 = static_cast<int>(std::max<int64_t>(src.y1, -shift_y));
    src.y2 = static_cast<int>(std::min<int64_t>(src.y2, kit.height - 1 - shift_y));
    if (is_empty(src)) return;
    const int dx = static_cast<int>(shift_x), dy = static_cast<int>(shift_y);
    const size_t count = static_cast<size_t>(src.x2 - src.x1 + 1);
    const bool bottom_up = dest_page == src_page && dy > 0;  // moving up: copy the top rows first
    for (int k = 0; k <= src.y2 - src.y1; ++k) {
        const int sy = bottom_up ? src.y2 - k : src.y1 + k;
        const uint8_t* from = &kit.pages[src_page][(kit.height - 1 - sy) * kit.width + src.x1];
        uint8_t* to = &kit.pages[dest_page][(kit.height - 1 - (sy + dy)) * kit.width + src.x1 + dx];
        std::memmove(to, from, count);
    }
    note_drawn_rows(dest_page, static_cast<int64_t>(src.y1) + dy, static_cast<int64_t>(src.y2) + dy);
}

uint16_t kit_read_pixel(int x, int y) {
    if (!in_graphics() || !contains(screen_rect(), x, y)) return 0;
    return kit.pages[kit.active][(kit.height - 1 - y) * kit.width + x];
}

// ------------------------------------------------------------------ palette

void kit_read_palette(uint8_t* palette, int count) {
    if (!palette) return;
    for (int i = 0; i < count && i < 16; ++i) palette[i] = kit.palette[i];
}

void kit_set_palette(const uint8_t* palette, int count) {
    if (!palette) return;
    bool changed = false;
    for (int i = 0; i < count && i < 16; ++i) {
        const uint8_t value = palette[i] & 0x3F;
        changed |= kit.palette[i] != value;
        kit.palette[i] = value;
    }
    if (changed) ++kit.changes;
}

// ------------------------------------------------------------------ direct video memory

void video_write_pixel(int page, int row, int col, uint16_t colour, uint16_t mode) {
    if (!drawing_enabled() || (page != 0 && page != 1)) return;
    if (row < 0 || row >= kit.height || col < 0 || col >= kit.width) return;
    combine(kit.pages[page][row * kit.width + col], pixel_value(colour), mode == KIT_XOR ? KIT_XOR : KIT_REPLACE);
    kit.changed_rows[page][row] = 1;
    note_drawn(page);
}

uint16_t video_read_pixel(int page, int row, int col) {
    if (!in_graphics() || (page != 0 && page != 1)) return 0;
    if (row < 0 || row >= kit.height || col < 0 || col >= kit.width) return 0;
    return kit.pages[page][row * kit.width + col];
}

// ------------------------------------------------------------------ presenter

const uint8_t* kit_page_pixels(int page) { return kit.pages[page == 1 ? 1 : 0]; }

int kit_width() { return kit.width; }

int kit_height() { return kit.height; }

const uint8_t* kit_palette_registers() { return kit.palette; }

uint32_t kit_change_count() { return kit.changes; }

void kit_take_changed_rows(int page, uint8_t* rows) {
    uint8_t* mine = kit.changed_rows[page == 1 ? 1 : 0];
    if (rows)
        for (int r = 0; r < kit.height; ++r) rows[r] |= mine[r];
    std::memset(mine, 0, sizeof kit.changed_rows[0]);
}

uint32_t kit_ega_rgb(uint8_t ega6) {
    auto level = [ega6](int primary_bit, int secondary_bit) -> uint32_t {
        return ((ega6 >> primary_bit) & 1 ? 0xAAu : 0u) + ((ega6 >> secondary_bit) & 1 ? 0x55u : 0u);
    };
    return (level(2, 5) << 16) | (level(1, 4) << 8) | level(0, 3);
}
