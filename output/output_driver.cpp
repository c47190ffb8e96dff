// The output device layer: the walk of the diagram, the figure outlines,
// text placement, connector end points and label gaps in page coordinates,
// and the writing of the drivers' bytes.
#include "output/output_driver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/objects.h"
#include "output/print_setup.h"
#include "platform/dos.h"
#include "ui/input.h"

OutputDriver output_driver;

DosFile* output_stream = nullptr;
std::string* output_capture = nullptr;
int16_t printed_origin_y, printed_origin_x;
int16_t printed_height, printed_width;
float scale_x = 0.72f, scale_y = 0.96f;
int16_t last_line_width, last_line_style;
float current_point_x, current_point_y;
float pen_width = 3.0f;

void (*object_begin_hook)() = nullptr;
void (*object_end_hook)() = nullptr;
const Figure* output_object_figure = nullptr;
const Connector* output_object_connector = nullptr;
uint8_t output_in_colour = 0;
void (*output_discard_key)() = discard_waiting_key;

// MIF pages count y downwards from the top of the page; the other languages
// count upwards from the bottom of the printable area.
static bool y_grows_down = false;

void discard_waiting_key() {
    if (key_waiting()) read_key();
}

// ---------------------------------------------------------------- writing

void output_write(const char* bytes, size_t count) {
    if (output_capture) {
        output_capture->append(bytes, count);
    } else if (output_stream) {
        dos_fwrite(bytes, count, output_stream);
    }
}

// The drivers' formats use only %d, %s, %% and %W.Pf with up to three
// decimals.  Those are formatted here, exactly as the C library prints them
// (the number times 10^P is exact in long double, and rounding it to the
// nearest integer, ties to even, is what printf does with the exact binary
// value); any other format goes to vsnprintf.
namespace {

struct Conversion {
    int width, precision;
    char conversion;
};

// Reads the conversion after a '%'; false when it is not one of ours.
bool read_conversion(const char*& p, Conversion* conv) {
    conv->width = 0;
    conv->precision = -1;
    while (*p >= '0' && *p <= '9') conv->width = conv->width * 10 + (*p++ - '0');
    if (*p == '.') {
        p++;
        conv->precision = 0;
        while (*p >= '0' && *p <= '9') conv->precision = conv->precision * 10 + (*p++ - '0');
    }
    conv->conversion = *p;
    if (*p) p++;
    switch (conv->conversion) {
    case 'f': return conv->precision >= 0 && conv->precision <= 3 && conv->width < 64;
    case 'd': case 's': return conv->precision < 0 && conv->width < 64;
    case '%': return conv->width == 0 && conv->precision < 0;
    default: return false;
    }
}

bool fast_format(const char* format) {
    static_assert(LDBL_MANT_DIG >= 64, "the fixed-point formatting needs an extended long double");
    for (const char* p = format; *p;) {
        if (*p++ != '%') continue;
        Conversion conv;
        if (!read_conversion(p, &conv)) return false;
    }
    return true;
}

// Collects the bytes of one formatted write and hands them on in pieces.
struct Writer {
    char buffer[1024];
    size_t used = 0;
    void flush() {
        output_write(buffer, used);
        used = 0;
    }
    void put(char c) {
        if (used == sizeof buffer) flush();
        buffer[used++] = c;
    }
    void pad(int n) {
        while (n-- > 0) put(' ');
    }
    void put_digits(unsigned long long n, int at_least, int point) {
        char digits[32];
        int length = 0;
        do {
            digits[length++] = (char)('0' + n % 10);
            n /= 10;
        } while (n);
        while (length < at_least) digits[length++] = '0';
        for (int i = length - 1; i >= 0; i--) {
            put(digits[i]);
            if (i == point && point > 0) put('.');
        }
    }
    static int digit_count(unsigned long long n) {
        int count = 1;
        while (n >= 10) {
            n /= 10;
            count++;
        }
        return count;
    }
    // %W.Pf: false for a value the fast path does not take.
    bool fixed(double v, const Conversion& conv) {
        if (!std::isfinite(v) || std::fabs(v) >= 1e15) return false;
        static const long double powers[] = {1.0L, 10.0L, 100.0L, 1000.0L};
        long double rounded = std::rint((long double)v * powers[conv.precision]);
        unsigned long long n = (unsigned long long)std::fabs(rounded);
        const bool negative = std::signbit(v);
        int digits = std::max(digit_count(n), conv.precision + 1);
        pad(conv.width - (negative + digits + (conv.precision > 0)));
        if (negative) put('-');
        put_digits(n, conv.precision + 1, conv.precision);
        return true;
    }
    void integer(int v, const Conversion& conv) {
        unsigned long long n = v < 0 ? 0ULL - (unsigned long long)(long long)v : (unsigned long long)v;
        pad(conv.width - ((v < 0) + digit_count(n)));
        if (v < 0) put('-');
        put_digits(n, 1, 0);
    }
    void text(const char* s, const Conversion& conv) {
        if (!s) s = "(null)";
        pad(conv.width - (int)std::strlen(s));
        while (*s) put(*s++);
    }
};

void slow_printf(const char* format, va_list args) {
    char buffer[512];
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n >= 0 && (size_t)n < sizeof buffer) {
        output_write(buffer, (size_t)n);
    } else if (n >= 0) {
        char* big = static_cast<char*>(std::malloc((size_t)n + 1));
        if (big) {
            std::vsnprintf(big, (size_t)n + 1, format, again);
            output_write(big, (size_t)n);
            std::free(big);
        }
    }
    va_end(again);
}

}  // namespace

void output_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (!fast_format(format)) {
        slow_printf(format, args);
        va_end(args);
        return;
    }
    // The pieces go out as they are formatted; a value the fast path
    // cannot take is printed by snprintf alone, with its conversion.
    Writer w;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            w.put(*p++);
            continue;
        }
        const char* start = p++;
        Conversion conv;
        read_conversion(p, &conv);
        switch (conv.conversion) {
        case '%': w.put('%'); break;
        case 'd': w.integer(va_arg(args, int), conv); break;
        case 's': w.text(va_arg(args, const char*), conv); break;
        default: {
            double v = va_arg(args, double);
            if (!w.fixed(v, conv)) {
                char one[80], piece[400];
                std::snprintf(one, sizeof one, "%.*s", (int)(p - start), start);
                int n = std::snprintf(piece, sizeof piece, one, v);
                for (int i = 0; i < n && i < (int)sizeof piece - 1; i++) w.put(piece[i]);
            }
            break;
        }
        }
    }
    w.flush();
    va_end(args);
}

// ---------------------------------------------------------------- drivers

bool output_driver_exists(int printer_type) {
    switch (printer_type) {
    case PRINTER_POSTSCRIPT: case PRINTER_EPS: case PRINTER_MIF: case PRINTER_PCL5_HPGL2:
    case PRINTER_HPGL2: case PRINTER_HPGL_FIRST: case PRINTER_HPGL_SECOND:
    case PRINTER_SVG: case PRINTER_PDF:
        return true;
    default:
        return false;
    }
}

bool install_output_driver(int printer_type) {
    if (!output_driver_exists(printer_type)) return false;
    output_driver = OutputDriver{};
    object_begin_hook = nullptr;
    object_end_hook = nullptr;
    y_grows_down = false;
    switch (printer_type) {
    case PRINTER_POSTSCRIPT: case PRINTER_EPS:
        install_postscript_driver(printer_type);
        break;
    case PRINTER_MIF:
        install_mif_driver();
        y_grows_down = true;
        break;
    case PRINTER_SVG:
        install_svg_driver();
        break;
    case PRINTER_PDF:
        install_pdf_driver();
        break;
    default:
        install_hpgl_driver(printer_type);
        break;
    }
    return true;
}

// ---------------------------------------------------------------- coordinates

void position_to_point(int row, int col, float* x, float* y) {
    if (y_grows_down) {
        *y = (float)(row * 0.96 + (double)settings.margin_top * 72.0);
        *x = (float)(col * 0.72 + (double)settings.margin_left * 72.0);
    } else {
        *y = (float)((double)printable_height_pt / (double)settings.page_scale - row * 0.96);
        *x = (float)(col * 0.72);
    }
}

void size_to_points(int height, int width, float* w, float* h) {
    *h = (float)(height * 0.96);
    *w = (float)(width * 0.72);
}

// ---------------------------------------------------------------- operations

void move_to(int row, int col) { position_to_point(row, col, &current_point_x, &current_point_y); }

void line_to(int row, int col) {
    float x, y;
    position_to_point(row, col, &x, &y);
    output_driver.out_line(current_point_x, current_point_y, x, y);
    current_point_x = x;
    current_point_y = y;
}

void emit_line(int row1, int col1, int row2, int col2) {
    float x1, y1, x2, y2;
    position_to_point(row1, col1, &x1, &y1);
    position_to_point(row2, col2, &x2, &y2);
    output_driver.out_line(x1, y1, x2, y2);
}

// A circle on a device that draws circles round is moved right by half
// the difference of its width and height, so that it stays centred.
void emit_box(int kind, int top, int left, int height, int width) {
    float x, y, w, h;
    position_to_point(top, left, &x, &y);
    size_to_points(height, width, &w, &h);
    switch (kind) {
    case BOX_ELLIPSE:
        output_driver.out_ellipse(x, y, w, h);
        break;
    case BOX_CIRCLE:
        if (printer_capabilities(printer_setup.printer_type) & CAP_ROUND_CIRCLES)
            x = (float)((double)x + ((double)w - (double)h) / 2);
        output_driver.out_circle(x, y, w, h);
        break;
    case BOX_RECTANGLE:
        output_driver.out_rectangle(x, y, w, h);
        break;
    case BOX_ROUNDED_RECTANGLE:
        output_driver.out_rounded_rectangle(x, y, w, h);
        break;
    default:
        output_driver.out_shaded_rectangle(x, y, w, h);
        break;
    }
}

void use_line_width(int16_t width) {
    if (width == last_line_width) return;
    last_line_width = width;
    output_driver.out_line_width((float)width);
}

void use_line_style(int16_t style) {
    if (style == last_line_style) return;
    last_line_style = style;
    output_driver.out_line_style(style);
}

void object_begin() {
    if (object_begin_hook) object_begin_hook();
}

void object_end() {
    if (object_end_hook) object_end_hook();
}

// A path through n points given as (row, column) pairs.
static void emit_path(const int* points, int n) {
    move_to(points[0], points[1]);
    for (int i = 1; i < n; i++) line_to(points[2 * i], points[2 * i + 1]);
}

// ---------------------------------------------------------------- figures

// The outline of the figure by its type, then its text.  A figure wholly
// outside the printed page is left out, text and all.
void output_figure(Figure* figure) {
    const int H = figure->view_height, W = figure->view_width;
    if (figure->view_top > printed_origin_y + printed_height || figure->view_left > printed_origin_x + printed_width ||
        figure->view_top + H - 1 < printed_origin_y || figure->view_left + W - 1 < printed_origin_x)
        return;
    use_line_width(3);
    const int T = figure->view_top - printed_origin_y, L = figure->view_left - printed_origin_x;
    const int B = T + H - 1, R = L + W - 1, MY = T + H / 2, MX = L + W / 2;
    const int k3 = std::min(H / 3, W / 4), k5 = std::min(H / 5, W / 6);
    const int k7 = std::min(H / 7, W / 8), k8 = std::min(H / 8, W / 6);

    switch (figure->type) {
    case BOX:
        emit_box(BOX_RECTANGLE, T, L, H, W);
        break;
    case SOLID_BOX:
        emit_box(BOX_SHADED_RECTANGLE, T, L, H, W);
        break;
    case DOUBLE_LINED_BOX:
        emit_box(BOX_RECTANGLE, T + 3, L + 4, H - 6, W - 8);
        emit_box(BOX_RECTANGLE, T, L, H, W);
        break;
    case SOLID_DOUBLE_LINED_BOX:
        emit_box(BOX_SHADED_RECTANGLE, T + 3, L + 4, H - 6, W - 8);
        emit_box(BOX_RECTANGLE, T, L, H, W);
        break;
    case ELLIPSE:
        emit_box(BOX_ELLIPSE, T, L, H, W);
        break;
    case DOCUMENT: {
        const int p[] = {T, L + W - k8, T + k8, R - k8, T + k8, R, T, R - k8, T, L, B, L, B, R, T + k8, R};
        emit_path(p, 8);
        break;
    }
    case SHADOWED_BOX:
        emit_box(BOX_RECTANGLE, T, L, H - 3, W - 4);
        for (int r = B; r > B - 3; r--) emit_line(r, L + 4, r, R);
        for (int c = R; c > R - 4; c--) emit_line(T + 3, c, B, c);
        break;
    case DIAMOND: {
        const int p[] = {MY, L, T, MX, MY, R, B, MX, MY, L};
        emit_path(p, 5);
        break;
    }
    case ROUNDED_BOX:
        emit_box(BOX_ROUNDED_RECTANGLE, T, L, H, W);
        break;
    case PARALLELOGRAM: {
        const int k = std::min(W / 7, H / 7);
        const int p[] = {T, R + k, T, L + k, B, L - k, B, R - k, T, R + k};
        emit_path(p, 5);
        break;
    }
    case CIRCLE:
        emit_box(BOX_CIRCLE, T, L, H, W);
        break;
    case BOX_DOUBLE_SIDES:
        emit_box(BOX_RECTANGLE, T, L, H, W);
        emit_line(T, L + 4, B, L + 4);
        emit_line(T, R - 3, B, R - 3);
        break;
    case BARRED_ROUNDED_BOX: {
        const int k = std::min(H / 4, W / 4);
        emit_line(T + k, L, T + k, R);
        emit_box(BOX_ROUNDED_RECTANGLE, T, L, H, W);
        break;
    }
    case TWO_LINES:
        emit_line(T, L, T, R);
        emit_line(B, L, B, R);
        break;
    case PUNCHED_CARD: {
        const int p[] = {T + k5, L, T, L + k5, T, R, B, R, B, L, T + k5, L};
        emit_path(p, 6);
        break;
    }
    case HEXAGON: {
        const int p[] = {T, R - k3, T, L + k3, MY, L, B, L + k3, B, R - k3, MY, R, T, R - k3};
        emit_path(p, 7);
        break;
    }
    case QUADRILATERAL: {
        // Wider at the top, as the screen draws it: the top edge reaches k7
        // beyond the box on both sides.
        const int p[] = {T, L - k7, T, R + k7, B, R - k7, B, L + k7, T, L - k7};
        emit_path(p, 5);
        break;
    }
    case SLANT_TOPPED_BOX: {
        const int p[] = {T - k7, R, T + k7, L, B, L, B, R, T - k7, R};
        emit_path(p, 5);
        break;
    }
    case HOME_PLATE: {
        const int p[] = {T, R, T, L, MY, L, B, MX, MY, R, T, R};
        emit_path(p, 6);
        break;
    }
    case 21: case 22: {  // SLD0, SLD1: point on the right
        if (figure->type == 22) emit_line(T, L + 4, B, L + 4);
        const int p[] = {T, L, T, R - k3, MY, R, B, R - k3, B, L, T, L};
        emit_path(p, 6);
        break;
    }
    case 23: case 24: {  // SLD2, SLD3: notch on the right
        if (figure->type == 24) emit_line(T, L + 4, B, L + 4);
        const int p[] = {T, L, T, R, MY, R - k3, B, R, B, L, T, L};
        emit_path(p, 6);
        break;
    }
    case 25: case 26: {  // SLD4, SLD5: point on the left
        if (figure->type == 26) emit_line(T, R - 4, B, R - 4);
        const int p[] = {T, R, T, L + k3, MY, L, B, L + k3, B, R, T, R};
        emit_path(p, 6);
        break;
    }
    case 27: case 28: {  // SLD6, SLD7: notch on the left
        if (figure->type == 28) emit_line(T, R - 4, B, R - 4);
        const int p[] = {T, L, T, R, B, R, B, L, MY, L + k3, T, L};
        emit_path(p, 6);
        break;
    }
    default:  // INVISIBLE, a label, or an unknown type: no outline
        break;
    }
    if (figure->text && figure->text[0]) output_text(figure);
}

// The figure's text lines on their base lines: the lines are centred
// vertically in the box with the cell height and line gap of the font, and
// anchored at the middle or at an inset from either side.
void output_text(Figure* figure) {
    const int16_t saved_cell_height = settings.text_cell_height, saved_cell_width = settings.text_cell_width;
    const bool large = figure->font == 0;
    const int c = large ? 8 : 6, g = large ? 4 : 1;
    settings.text_cell_height = large ? 8 : 6;
    settings.text_cell_width = large ? 8 : 5;

    const int H = figure->view_height, W = figure->view_width;
    int row = figure->view_top + c + (H - ((c + g) * figure->text_lines - g)) / 2;
    int m;
    switch (figure->type) {
    case LABEL: m = 0; break;
    case ELLIPSE: case CIRCLE: m = (int)(W * 0.1153846 + 8); break;
    case ROUNDED_BOX: case BARRED_ROUNDED_BOX: m = (int)((double)W / 22 + 8); break;
    case DIAMOND: m = (int)((double)W / 7 + 8); break;
    default: m = 8; break;
    }
    int col;
    switch (figure->text_align) {
    case 0: col = figure->view_left + W / 2; break;
    case 1: col = figure->view_left + W - m; break;
    default: col = figure->view_left + m; break;
    }

    std::string line;
    const char* p = figure->text;
    for (int i = 0; i < figure->text_lines && p; i++) {
        const char* end = std::strchr(p, '\r');
        line.assign(p, end ? (size_t)(end - p) : std::strlen(p));
        float x, y;
        position_to_point(row - printed_origin_y, col - printed_origin_x, &x, &y);
        output_driver.out_text(x, y, line.c_str(), large ? 11 : 7, figure->text_align);
        row += c + g;
        p = end ? end + 1 : nullptr;
    }
    settings.text_cell_height = saved_cell_height;
    settings.text_cell_width = saved_cell_width;
}

// ---------------------------------------------------------------- connectors

// An INVISIBLE figure without text that is no group member with a role is
// a junction point: connectors end at its centre.
static bool is_point(const Figure* f) {
    return f->type == INVISIBLE && (f->group == 0 || f->group_role == 0) && !(f->text && f->text[0]);
}

enum Side { SIDE_TOP, SIDE_BOTTOM, SIDE_RIGHT, SIDE_LEFT };

// The end point of a connector on one side of a figure, in view
// coordinates; with an arrowhead the head is drawn with its tip there and
// the line starts 8 units further out.
static void end_point(const Figure* f, Side side, bool arrow, int* row, int* col) {
    int y, x;
    if (side == SIDE_TOP || side == SIDE_BOTTOM) {
        y = side == SIDE_TOP ? f->view_top - 1 : f->view_top + f->view_height;
        x = f->view_left + f->view_width / 2;
        if (is_point(f)) y = f->view_top + f->view_height / 2;
    } else {
        y = f->view_top + f->view_height / 2;
        x = side == SIDE_RIGHT ? f->view_left + f->view_width : f->view_left - 1;
        if (is_point(f)) x = f->view_left + f->view_width / 2;
        if (f->type == CIRCLE) {
            // A circle printed round is narrower than its box: the end moves
            // in to the printed outline.
            int a = (int)((double)f->view_width * (double)scale_x);
            int b = (int)((double)f->view_height * (double)scale_y);
            if (a > b) {
                double shift = (a - b) / 2 / (double)scale_x;
                x = side == SIDE_RIGHT ? (int)(x - shift) : (int)(x + shift);
            }
        }
    }
    if (arrow) {
        float px, py;
        position_to_point(y - printed_origin_y, x - printed_origin_x, &px, &py);
        switch (side) {
        case SIDE_TOP: output_driver.out_arrow_down(px, py); y -= 8; break;
        case SIDE_BOTTOM: output_driver.out_arrow_up(px, py); y += 8; break;
        case SIDE_RIGHT: output_driver.out_arrow_left(px, py); x += 8; break;
        case SIDE_LEFT: output_driver.out_arrow_right(px, py); x -= 8; break;
        }
    }
    *row = y;
    *col = x;
}

// The line between the facing sides of the two figures with its arrowheads,
// broken around the label when the label has text.
void output_connector(Connector* connector) {
    const Figure* from = connector->from;
    const Figure* to = connector->to;
    if (!from || !to) return;
    Side from_side, to_side;
    switch (connector->orientation) {
    case 1: from_side = SIDE_BOTTOM; to_side = SIDE_TOP; break;
    case 2: from_side = SIDE_TOP; to_side = SIDE_BOTTOM; break;
    case 3: from_side = SIDE_RIGHT; to_side = SIDE_LEFT; break;
    case 4: from_side = SIDE_LEFT; to_side = SIDE_RIGHT; break;
    default: return;  // never routed: no sides to join
    }
    use_line_width(from->group == to->group && from->group != 0 ? 3 : 2);
    const int arrows = connector->arrows;
    int y1, x1, y2, x2;
    end_point(from, from_side, arrows == 2 || arrows == 3, &y1, &x1);
    end_point(to, to_side, arrows == 1 || arrows == 3, &y2, &x2);

    const int top = printed_origin_y, left = printed_origin_x;
    const int bottom = printed_origin_y + printed_height, right = printed_origin_x + printed_width;
    if ((y1 < top && y2 < top) || (x1 < left && x2 < left) || (y1 > bottom && y2 > bottom) ||
        (x1 > right && x2 > right))
        return;
    if (connector->line_style != 0) use_line_style(connector->line_style);

    const Figure* label = connector->label;
    if (label && label->text && label->text[0]) {
        // Both halves stop at the label's box, where the line crosses it.
        // The products are taken in 64 bits: a wide label between far-apart
        // ends would overflow 32.
        const int my = (y1 + y2) / 2, mx = (x1 + x2) / 2;
        const long long lh = label->view_height, lw = label->view_width;
        const long long dy = std::abs(y2 - y1), dx = std::abs(x2 - x1);
        int e = (int)(lh / 2);
        if (dx != 0) e = (int)std::min<long long>(e, std::llabs(lw * dy / 2 / dx));
        int f = (int)(lw / 2);
        if (dy != 0) f = (int)std::min<long long>(f, std::llabs(lh * dx / 2 / dy));
        if (y1 < y2) e = -e;
        if (x1 < x2) f = -f;
        emit_line(y1 - top, x1 - left, my + e - top, mx + f - left);
        emit_line(y2 - top, x2 - left, my - e - top, mx - f - left);
    } else {
        emit_line(y1 - top, x1 - left, y2 - top, x2 - left);
    }
    use_line_style(0);
}

// ---------------------------------------------------------------- the walk

void output_diagram() {
    last_line_width = 0;
    last_line_style = 0;
    output_driver.out_begin_document();
    output_running = 1;
    list_first(diagram.figures);
    while (Figure* f = static_cast<Figure*>(list_next(diagram.figures))) {
        if (!output_running) break;
        if (output_discard_key) output_discard_key();
        output_object_figure = f;
        object_begin();
        output_figure(f);
        object_end();
        output_object_figure = nullptr;
    }
    if (output_running) {
        list_first(diagram.connectors);
        while (Connector* c = static_cast<Connector*>(list_next(diagram.connectors))) {
            if (!output_running) break;
            if (output_discard_key) output_discard_key();
            output_object_connector = c;
            object_begin();
            output_connector(c);
            object_end();
            output_object_connector = nullptr;
        }
    }
    diagram.figures.cursor = nullptr;
    diagram.connectors.cursor = nullptr;
    output_driver.out_end_document();
}
