// The drivers' formatted writes: output_printf on the mix of formats and
// values that the PostScript, HP-GL/2 and MIF drivers write for a large
// diagram (coordinates of a letter page in points, line widths, texts and
// alignments), into memory; beside it, as baselines, the same mix through
//   BM_FormerPrintfDriversMix   the formatter output_printf had before it
//                               kept each format taken apart: the format
//                               read through at every call, its own digits
//                               for %d, %s, %% and %W.Pf (the value times
//                               10^P rounded in long double), kept here as
//                               it was;
//   BM_CLibraryDriversMix       the C library: vsnprintf into a buffer of
//                               512 bytes and output_write, as that
//                               formatter did with any other format.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "output/output_driver.h"

namespace {

// Page coordinates as the drivers hand them over: float32 points widened.
struct Values {
    std::vector<double> points;
    size_t next = 0;
    Values() {
        std::mt19937 random(27);
        std::uniform_real_distribution<float> page(0.0f, 792.0f);
        for (int i = 0; i < 4096; i++) points.push_back((double)page(random));
    }
    double operator()() {
        next = (next + 1) & 4095;
        return points[next];
    }
};

// One figure with two lines of text and one connector with an arrowhead,
// in each of the three languages, as their drivers write them, through
// the formatter PRINTF.
template <void (*PRINTF)(const char*, ...)>
void drivers_mix(Values& v) {
    // PostScript
    PRINTF("%4.2f setlinewidth\n", 0.72);
    PRINTF("newpath\n%4.2f %4.2f moveto\n", v(), v());
    PRINTF("%4.2f 0 rlineto\n0 %4.2f rlineto\n%4.2f 0 rlineto\nclosepath\n", v(), -v(), -v());
    PRINTF("stroke\n");
    PRINTF("%4.2f %4.2f moveto\n(%s) %d text\n", v(), v(), "Figure 1234", 0);
    PRINTF("%4.2f %4.2f moveto\n(%s) %d text\n", v(), v(), "line two", 0);
    PRINTF("newpath %4.2f %4.2f %4.2f %4.2f 0 360 ell\n", v(), v(), v(), v());
    PRINTF("newpath\n%4.2f %4.2f moveto\n", v(), v());
    PRINTF("%4.2f %4.2f lineto\n", v(), v());
    PRINTF("%4.2f %4.2f lineto\n", v(), v());
    PRINTF("closepath fill\n");
    PRINTF("newpath\n%4.2f %4.2f moveto\n", v(), v());
    PRINTF("%4.2f %4.2f lineto\n", v(), v());
    PRINTF("stroke\n");
    PRINTF("%s] 0 setdash\n", "[6");
    // HP-GL/2
    PRINTF("PW%.2f", 0.35);
    PRINTF("PU%.2f,%.2f", v(), v());
    PRINTF("ER%.2f,%.2f", v(), v());
    PRINTF("LO4");
    PRINTF("PU%.2f,%.2f", v(), v());
    PRINTF("SR%.2f,%.2f", 1.6, 2.2);
    PRINTF("LB%s\x03", "Figure 1234");
    PRINTF("PU%.2f,%.2f", v(), v());
    PRINTF("PM0PD%.2f,%.2f,%.2f,%.2f,%.2f,%.2fPM2FP", v(), v(), v(), v(), v(), v());
    PRINTF("PU%.2f,%.2f", v(), v());
    PRINTF("PD%.2f,%.2f", v(), v());
    PRINTF("CI%.0f", v());
    PRINTF("SC0,%.0f,0,%.0f", v(), v());
    // MIF
    PRINTF("<Group <ID %d>>\n", 1234);
    PRINTF("<%s\n", "Rectangle");
    PRINTF("<Pen 0> <Fill %s>\n<PenWidth %2.2f pt>\n", "15", 0.72);
    PRINTF("<BRect %4.2f pt %4.2f pt %4.2f pt %4.2f pt>\n", v(), v(), v(), v());
    PRINTF(">\n");
    PRINTF("<NumPoints 2>\n<Point %4.2f pt %4.2f pt>\n<Point %4.2f pt %4.2f pt>\n", v(), v(), v(), v());
    PRINTF("<TLOrigin %4.2f pt %4.2f pt>\n", v(), v());
    PRINTF("<Radius %2.2f pt>\n", v());
    PRINTF("<GroupID %d>\n", 1234);
}

// ---------------------------------------------------------------- baselines

// The former formatter, as output_printf had it.
namespace former {

// The drivers' formats use only %d, %s, %% and %W.Pf with up to three
// decimals.  Those are formatted here, exactly as the C library prints them
// (the number times 10^P is exact in long double, and rounding it to the
// nearest integer, ties to even, is what printf does with the exact binary
// value); any other format goes to vsnprintf.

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

void former_printf(const char* format, ...) {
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

}  // namespace former

// The C library's formatting of the whole format, as the former formatter
// did for a format that was not its own.
void c_library_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    former::slow_printf(format, args);
    va_end(args);
}

// The bytes of 100 rounds of the mix through PRINTF.
template <void (*PRINTF)(const char*, ...)>
std::string mix_bytes() {
    Values values;
    std::string out;
    output_capture = &out;
    for (int i = 0; i < 100; i++) drivers_mix<PRINTF>(values);
    output_capture = nullptr;
    return out;
}

// The same work for every formatter: their bytes are output_printf's.
template <void (*PRINTF)(const char*, ...)>
void drivers_mix_benchmark(benchmark::State& state) {
    if (mix_bytes<PRINTF>() != mix_bytes<output_printf>()) {
        state.SkipWithError("not the bytes output_printf writes");
        return;
    }
    Values values;
    std::string out;
    out.reserve(1 << 20);
    size_t bytes = 0;
    for (auto _ : state) {
        out.clear();
        output_capture = &out;
        for (int i = 0; i < 100; i++) drivers_mix<PRINTF>(values);
        output_capture = nullptr;
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)bytes);
    state.counters["calls"] = benchmark::Counter(100.0 * 37 * (double)state.iterations(), benchmark::Counter::kIsRate);
}

void BM_OutputPrintfDriversMix(benchmark::State& state) { drivers_mix_benchmark<output_printf>(state); }
void BM_FormerPrintfDriversMix(benchmark::State& state) { drivers_mix_benchmark<former::former_printf>(state); }
void BM_CLibraryDriversMix(benchmark::State& state) { drivers_mix_benchmark<c_library_printf>(state); }

}  // namespace

BENCHMARK(BM_OutputPrintfDriversMix)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormerPrintfDriversMix)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CLibraryDriversMix)->Unit(benchmark::kMicrosecond);
