// The output device layer: the walk of the diagram, the figure outlines,
// text placement, connector end points and label gaps in page coordinates,
// and the writing of the drivers' bytes.
#include "output/output_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <link.h>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif
#include <vector>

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

namespace {

// The bytes on their way to the stream wait here until they fill it, so
// that the stream (and its text-mode translation) takes them in a few large
// pieces rather than one call for every formatted write.
struct Pending {
    DosFile* stream = nullptr;  // the stream they are for
    size_t used = 0;
    char bytes[16384];
};
Pending pending;

void flush_pending() {
    if (pending.used > 0 && pending.stream) dos_fwrite(pending.bytes, pending.used, pending.stream);
    pending.used = 0;
}

inline void hand_on(const char* bytes, size_t count) {
    if (output_capture) {
        output_capture->append(bytes, count);
        return;
    }
    if (!output_stream) return;
    if (pending.stream != output_stream) {
        flush_pending();
        pending.stream = output_stream;
    }
    if (pending.used + count > sizeof pending.bytes) {
        flush_pending();
        if (count > sizeof pending.bytes) {
            dos_fwrite(bytes, count, output_stream);
            return;
        }
    }
    std::memcpy(pending.bytes + pending.used, bytes, count);
    pending.used += count;
}

}  // namespace

void output_write(const char* bytes, size_t count) { hand_on(bytes, count); }

void output_flush() {
    flush_pending();
    pending.stream = nullptr;
}

// The drivers' formats use only %d, %s, %% and %W.Pf with up to three
// decimals.  A format is taken apart once, the first time it is written,
// into its literal runs and conversions, and kept by its address when it is
// a string literal of the program (one in a buffer is taken apart at every
// call); every later call only copies the runs and formats the values,
// exactly as the C library prints them.  A format with any other
// conversion goes to vsnprintf whole, and a number too large or not finite
// for the fixed-point path to snprintf alone.
namespace {

// What a step converts: a real number with 0 to 3 decimals, an integer, a
// text, the percent sign, or nothing (the end of the format).
enum StepKind : uint8_t { REAL_0, REAL_1, REAL_2, REAL_3, INTEGER, TEXT, PERCENT, END };

// One step of a format: the literal bytes before a conversion, then the
// conversion.
struct Step {
    uint16_t literal;
    StepKind kind;
    uint8_t width;
    uint8_t directive;  // the length of the conversion's own text ("%4.2f": 5)
};

constexpr size_t MAX_STEPS = 24;
constexpr size_t MAX_LITERAL = 60000;

// The most bytes one conversion of a number gives (a field is narrower than
// 64, a number of the fast path has at most 16 digits, a sign, a point and
// 3 decimals).
constexpr size_t NUMBER_ROOM = 96;
// Bytes a literal run may be copied beyond its end (a short one is copied
// as 32 bytes, a longer one in pieces of 16).
constexpr size_t OVERRUN = 32;

struct Compiled {
    const char* format = nullptr;
    bool fast = false;  // every conversion is one of ours
    uint8_t steps = 0;
    Step step[MAX_STEPS];
    std::string text;   // the format's bytes, and OVERRUN more
    size_t bound = 0;   // the most bytes it gives, without those of its strings
};

Compiled compile(const char* format) {
    Compiled c;
    c.format = format;
    c.text = format;
    c.text.append(OVERRUN, 0);
    const char* p = format;
    for (;;) {
        const char* percent = std::strchr(p, '%');
        const char* end = percent ? percent : p + std::strlen(p);
        if (c.steps == MAX_STEPS || (size_t)(end - p) > MAX_LITERAL) return c;
        Step& s = c.step[c.steps++];
        s.literal = (uint16_t)(end - p);
        c.bound += s.literal;
        s.kind = END;
        s.width = 0;
        s.directive = 0;
        if (!percent) break;
        const char* q = percent + 1;
        int width = 0, precision = -1;
        while (*q >= '0' && *q <= '9' && width < 1000) width = width * 10 + (*q++ - '0');
        if (*q == '.') {
            q++;
            precision = 0;
            while (*q >= '0' && *q <= '9' && precision < 1000) precision = precision * 10 + (*q++ - '0');
        }
        const char conversion = *q;
        bool ours = (conversion == 'f' && precision >= 0 && precision <= 3 && width < 64) ||
                    ((conversion == 'd' || conversion == 's') && precision < 0 && width < 64) ||
                    (conversion == '%' && width == 0 && precision < 0);
        if (!ours) return c;
        s.kind = conversion == 'f' ? (StepKind)(REAL_0 + precision)
                 : conversion == 'd' ? INTEGER
                 : conversion == 's' ? TEXT
                                     : PERCENT;
        if (conversion != 's') c.bound += NUMBER_ROOM;
        s.width = (uint8_t)width;
        s.directive = (uint8_t)(q + 1 - percent);
        p = q + 1;
    }
    c.fast = true;
    return c;
}

// Whether a format lies in the program's read-only data, where string
// literals live: only those are kept by their address (a format in a
// buffer may change under the same address).
bool in_read_only_data(const char* format) {
    struct Range {
        uintptr_t begin, end;
    };
    static std::vector<Range> ranges = [] {
        std::vector<Range> found;
        dl_iterate_phdr(
            [](struct dl_phdr_info* info, size_t, void* data) {
                auto* list = static_cast<std::vector<Range>*>(data);
                for (int i = 0; i < info->dlpi_phnum; i++) {
                    const ElfW(Phdr)& h = info->dlpi_phdr[i];
                    if (h.p_type == PT_LOAD && !(h.p_flags & PF_W))
                        list->push_back({info->dlpi_addr + h.p_vaddr, info->dlpi_addr + h.p_vaddr + h.p_memsz});
                }
                return 0;
            },
            &found);
        return found;
    }();
    uintptr_t a = reinterpret_cast<uintptr_t>(format);
    for (const Range& r : ranges)
        if (a >= r.begin && a < r.end) return true;
    return false;
}

// The formats of the read-only data seen so far, by their address (a
// format is looked for in PROBES slots from the one its address gives;
// when all are taken by others, it takes the first of them).
constexpr size_t CACHE_SLOTS = 1024;
constexpr size_t PROBES = 8;
Compiled cache[CACHE_SLOTS];

const Compiled& compiled(const char* format) {
    uintptr_t a = reinterpret_cast<uintptr_t>(format);
    size_t first = (size_t)((a * 0x9E3779B97F4A7C15ull) >> 40) % CACHE_SLOTS;
    for (size_t i = 0; i < PROBES; i++) {
        Compiled& c = cache[(first + i) % CACHE_SLOTS];
        if (c.format == format) return c;
        if (c.format == nullptr) break;
    }
    static Compiled once;
    once = compile(format);
    if (!in_read_only_data(format)) {
        once.format = nullptr;
        return once;
    }
    for (size_t i = 0; i < PROBES; i++) {
        Compiled& c = cache[(first + i) % CACHE_SLOTS];
        if (c.format == nullptr) return c = once;
    }
    return cache[first] = once;
}

// The formatted bytes of one call.  For a stream they are written straight
// into the bytes that wait for it (the pieces handed on when they fill);
// for the capture, or with no output, into a buffer of the call's own that
// is handed on when it fills and at the end.
struct Writer {
    char* out;
    char* limit;
    bool into_pending;
    char own[4096];
    Writer() {
        into_pending = !output_capture && output_stream;
        if (into_pending) {
            if (pending.stream != output_stream) {
                flush_pending();
                pending.stream = output_stream;
            }
            out = pending.bytes + pending.used;
            limit = pending.bytes + sizeof pending.bytes;
        } else {
            out = own;
            limit = own + sizeof own;
        }
    }
    size_t capacity() const { return into_pending ? sizeof pending.bytes : sizeof own; }
    void flush() {
        if (into_pending) {
            pending.used = (size_t)(out - pending.bytes);
            flush_pending();
            out = pending.bytes;
        } else {
            hand_on(own, (size_t)(out - own));
            out = own;
        }
    }
    // At the end of the call: the bytes left for the stream wait with the
    // others; those of the own buffer are handed on.
    void finish() {
        if (into_pending) pending.used = (size_t)(out - pending.bytes);
        else hand_on(own, (size_t)(out - own));
    }
    void room(size_t n) {
        if ((size_t)(limit - out) < n) flush();
    }
    void bytes(const char* s, size_t n) {
        if ((size_t)(limit - out) < n) {
            flush();
            if (n > (size_t)(limit - out)) {
                hand_on(s, n);
                return;
            }
        }
        std::memcpy(out, s, n);
        out += n;
    }
};

const char two_digits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline int digit_count(uint64_t n) {
    int count = 1;
    while (n >= 10000) {
        n /= 10000;
        count += 4;
    }
    return count + (n >= 10) + (n >= 100) + (n >= 1000);
}

// The count decimal digits of n (which has no more) at out; returns their
// end.  Bytes up to 4 beyond them may be written.  Numbers below 10000
// (nearly all that the drivers write) are put together in a register and
// stored at once.
inline char* put_digits(char* out, uint64_t n, int count) {
    if (n < 10000) {
        uint16_t high, low;
        std::memcpy(&high, two_digits + 2 * (n / 100), 2);
        std::memcpy(&low, two_digits + 2 * (n % 100), 2);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        uint32_t four = (uint32_t)high | (uint32_t)low << 16;
        four >>= 8 * (4 - count);
        std::memcpy(out, &four, 4);
#else
        char four[4];
        std::memcpy(four, &high, 2);
        std::memcpy(four + 2, &low, 2);
        for (int i = 0; i < count; i++) out[i] = four[4 - count + i];
#endif
        return out + count;
    }
    char* end = out + count;
    char* at = end;
    while (n >= 100) {
        at -= 2;
        std::memcpy(at, two_digits + 2 * (n % 100), 2);
        n /= 100;
    }
    if (n >= 10) std::memcpy(at - 2, two_digits + 2 * n, 2);
    else at[-1] = (char)('0' + n);
    return end;
}

const char blanks[] = "                                                                ";  // 64

// The start of a field at out: blanks up to width for length characters,
// then the sign.  Returns where the digits go.
inline char* field_start(char* out, int width, int length, bool negative) {
    int pad = width - length;
    pad = pad > 0 ? pad : 0;
    std::memcpy(out, blanks, 16);
    if (width > 16) std::memcpy(out, blanks, 64);
    out += pad;
    *out = '-';
    return out + negative;
}

// |v| rounded to an integer in the floating-point unit's mode (to the
// nearest, ties to even), for |v| below 2^52.
inline uint64_t round_to_integer(double v) {
#if defined(__SSE2__) && defined(__x86_64__)
    return (uint64_t)_mm_cvtsd_si64(_mm_set_sd(v));
#else
    return (uint64_t)std::llrint(v);
#endif
}

// The four decimal digits of n (below 10000, with leading zeros) as the
// bytes of an integer, the first digit in the lowest byte.
inline uint64_t four_digits(uint64_t n) {
    uint16_t high, low;
    std::memcpy(&high, two_digits + 2 * (n / 100), 2);
    std::memcpy(&low, two_digits + 2 * (n % 100), 2);
    return (uint64_t)high | (uint64_t)low << 16;
}

// %W.Pf of v at out (with room for NUMBER_ROOM bytes); null when v is not
// finite or |v| × 10^P is 2^52 or more.  printf rounds the exact binary
// value of v to P decimals, a tie to the even neighbour: |v| × 10^P is
// rounded to the nearest integer, ties to even, and only when that product
// lands exactly halfway does its rounding error (which fma gives exactly)
// decide the side.  A number below 10000 (nearly all that the drivers
// write) is put together in a register, its text stored at once.
template <int P>
inline char* put_fixed(char* out, double v, int width) {
    constexpr uint64_t scale = P == 0 ? 1 : P == 1 ? 10 : P == 2 ? 100 : 1000;
    const double magnitude = std::fabs(v);
    const double product = magnitude * (double)scale;
    if (!(product < 4503599627370496.0)) return nullptr;  // 2^52; NaN and infinities too
    uint64_t n = round_to_integer(product);
    const double rest = product - (double)(int64_t)n;  // exact
    if (__builtin_expect(rest == 0.5 || rest == -0.5, 0)) {
        const double error = std::fma(magnitude, (double)scale, -product);  // |v| × scale − product, exactly
        if (rest == 0.5 && error > 0) n += 1;
        else if (rest == -0.5 && error < 0) n -= 1;
    }
    const bool negative = std::signbit(v);
    const uint64_t whole = n / scale;
    const unsigned fraction = (unsigned)(n % scale);
    constexpr int decimals = P == 0 ? 0 : P + 1;  // the point and the digits after it
    const int count = digit_count(whole);
    out = field_start(out, width, count + decimals + negative, negative);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (whole < 10000) {
        uint64_t text = four_digits(whole);
        if (P > 0) text |= (uint64_t)'.' << 32;
        if (P == 1) text |= (uint64_t)('0' + fraction) << 40;
        if (P == 2) {
            uint16_t pair;
            std::memcpy(&pair, two_digits + 2 * fraction, 2);
            text |= (uint64_t)pair << 40;
        }
        if (P == 3) {
            uint16_t pair;
            std::memcpy(&pair, two_digits + 2 * (fraction % 100), 2);
            text |= (uint64_t)('0' + fraction / 100) << 40 | (uint64_t)pair << 48;
        }
        text >>= 8 * (4 - count);
        std::memcpy(out, &text, 8);
        return out + count + decimals;
    }
#endif
    out = put_digits(out, whole, count);
    if (P > 0) *out++ = '.';
    if (P == 1) *out++ = (char)('0' + fraction);
    if (P == 2) {
        std::memcpy(out, two_digits + 2 * fraction, 2);
        out += 2;
    }
    if (P == 3) {
        *out++ = (char)('0' + fraction / 100);
        std::memcpy(out, two_digits + 2 * (fraction % 100), 2);
        out += 2;
    }
    return out;
}


inline char* put_int(char* out, int v, int width) {
    const uint64_t n = v < 0 ? 0 - (uint64_t)(int64_t)v : (uint64_t)v;
    const int count = digit_count(n);
    out = field_start(out, width, count + (v < 0), v < 0);
    return put_digits(out, n, count);
}

// %Ws at out; returns the end.  The text is copied byte by byte (most are
// a few characters), the writer flushed whenever it fills.
char* put_string(Writer& w, char* out, const char* s, int width) {
    if (!s) s = "(null)";
    if (width > 0) {
        size_t length = std::strlen(s);
        if ((size_t)width > length) {
            w.out = out;
            w.room(NUMBER_ROOM);
            out = w.out;
            for (size_t pad = (size_t)width - length; pad > 0; pad--) *out++ = ' ';
        }
    }
    char* limit = w.limit;
    while (char c = *s++) {
        if (out == limit) {
            w.out = out;
            w.flush();
            out = w.out;
        }
        *out++ = c;
    }
    return out;
}

// One conversion by snprintf: the text of its directive and its value.
void put_by_snprintf(Writer& w, const char* directive, size_t length, double value) {
    char one[80], piece[400];
    if (length >= sizeof one) return;
    std::memcpy(one, directive, length);
    one[length] = 0;
    int n = std::snprintf(piece, sizeof piece, one, value);
    if (n > 0) w.bytes(piece, std::min((size_t)n, sizeof piece - 1));
}

// A whole format by vsnprintf.
void put_by_vsnprintf(const char* format, va_list args) {
    char small[512];
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    if (n >= 0 && (size_t)n < sizeof small) {
        output_write(small, (size_t)n);
    } else if (n >= 0) {
        if (char* big = static_cast<char*>(std::malloc((size_t)n + 1))) {
            std::vsnprintf(big, (size_t)n + 1, format, again);
            output_write(big, (size_t)n);
            std::free(big);
        }
    }
    va_end(again);
}

}  // namespace

namespace {

// The steps of a fast format with its values.  Roomy: the writer has room
// for all but the strings, so the bytes go in without checks (at out, handed
// back to the writer around anything that may flush it), a string or a
// number the C library formats making room again after it; otherwise every
// piece asks for room first.
template <bool roomy>
void put_steps(Writer& w, const Compiled& c, va_list args) {
    const size_t needed = c.bound + OVERRUN;
    const char* text = c.text.data();
    char* out = w.out;
    for (const Step *s = c.step, *last = c.step + c.steps; s < last; ++s) {
        if (roomy) {
            std::memcpy(out, text, 32);
            for (size_t k = 32; k < s->literal; k += 16) std::memcpy(out + k, text + k, 16);
            out += s->literal;
        } else {
            w.out = out;
            w.bytes(text, s->literal);
            w.room(NUMBER_ROOM);
            out = w.out;
        }
        text += s->literal;
        char* end = nullptr;
        double v = 0;
        switch (s->kind) {
        case REAL_0: v = va_arg(args, double); end = put_fixed<0>(out, v, s->width); break;
        case REAL_1: v = va_arg(args, double); end = put_fixed<1>(out, v, s->width); break;
        case REAL_2: v = va_arg(args, double); end = put_fixed<2>(out, v, s->width); break;
        case REAL_3: v = va_arg(args, double); end = put_fixed<3>(out, v, s->width); break;
        case INTEGER: end = put_int(out, va_arg(args, int), s->width); break;
        case TEXT:
            end = put_string(w, out, va_arg(args, const char*), s->width);
            if (roomy && (size_t)(w.limit - end) < needed) {
                w.out = end;
                w.flush();
                end = w.out;
            }
            break;
        case PERCENT:
            *out = '%';
            end = out + 1;
            break;
        case END: end = out; break;
        }
        if (!end) {
            // A number too large or not finite for the fast path.
            w.out = out;
            put_by_snprintf(w, text, s->directive, v);
            if (roomy) w.room(needed);
            end = w.out;
        }
        out = end;
        text += s->directive;
    }
    w.out = out;
}

}  // namespace

void output_printf(const char* format, ...) {
    const Compiled& c = compiled(format);
    if (c.fast && c.steps == 1) {
        // Text without conversions goes out as it is.
        hand_on(c.text.data(), c.step[0].literal);
        return;
    }
    va_list args;
    va_start(args, format);
    if (!c.fast) {
        put_by_vsnprintf(format, args);
    } else {
        Writer w;
        const size_t needed = c.bound + OVERRUN;
        if (needed <= w.capacity()) {
            w.room(needed);
            put_steps<true>(w, c, args);
        } else {
            put_steps<false>(w, c, args);
        }
        w.finish();
    }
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
