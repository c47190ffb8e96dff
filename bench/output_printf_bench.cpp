// The drivers' formatted writes: output_printf on the mix of formats and
// values that the PostScript, HP-GL/2 and MIF drivers write for a large
// diagram (coordinates of a letter page in points, line widths, texts and
// alignments); beside it, as baselines, the same mix through
//   FormerPrintf   the formatter output_printf had before it kept each
//                  format taken apart: the format read through at every
//                  call, its own digits for %d, %s, %% and %W.Pf (the value
//                  times 10^P rounded in long double), kept here as it was;
//   CLibrary       the C library: vsnprintf into a buffer of 512 bytes and
//                  output_write, as that formatter did with any other
//                  format.
// Each of the three writes into each of three sinks, named last:
//   IntoCapture    output_capture, the string the tests read (one append
//                  for every formatted write);
//   IntoNul        the output layer's own pieces of 16 KiB, handed to a DOS
//                  stream opened on NUL in binary mode, as a print to a
//                  device goes;
//   IntoFile       the same pieces to a DOS stream on a scratch file in
//                  text mode (CR LF), as a PostScript or MIF print or
//                  tanoexport writes its file: the stream flushed to the
//                  host file at the end of every round, then put back to
//                  the file's start.  The file lies in TANO_BENCH_SCRATCH,
//                  else /dev/shm (a tmpfs, so no disk's flushes), else
//                  TMPDIR or /tmp.
// Every formatter is first checked to write output_printf's bytes, and every
// sink to receive them.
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
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "output/export_command.h"
#include "output/output_driver.h"
#include "platform/dos.h"
#include "platform/dos_host.h"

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

// Where the drivers' bytes go.
enum Sink { INTO_CAPTURE, INTO_NUL, INTO_FILE };

// The scratch file's host path (its folder made once, both removed at exit).
const std::string& scratch_file() {
    static std::string path;
    static std::string folder;
    if (!path.empty()) return path;
    std::string base;
    struct stat st;
    if (const char* own = std::getenv("TANO_BENCH_SCRATCH"); own && *own) base = own;
    else if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0) base = "/dev/shm";
    else if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) base = tmp;
    else base = "/tmp";
    std::string pattern = base + "/tanoprintf-bench-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (!mkdtemp(name.data())) return path;
    folder = name.data();
    path = folder + "/MIX.PS";
    std::atexit([] {
        unlink(path.c_str());
        rmdir(folder.c_str());
    });
    return path;
}

// A DOS stream for the sink, as a print opens its output; null for the
// capture, or when it cannot be opened (message says why).
DosFile* open_sink(Sink sink, std::string* message) {
    if (sink == INTO_CAPTURE) return nullptr;
    if (sink == INTO_NUL) {
        DosFile* f = dos_fopen("NUL", "wb");
        if (!f) *message = "cannot open NUL";
        return f;
    }
    const std::string& host = scratch_file();
    std::string dos_path;
    if (host.empty() || host_to_dos_path(host.c_str(), &dos_path) != 0) {
        *message = "no scratch file on a DOS drive";
        return nullptr;
    }
    DosFile* f = dos_fopen(dos_path.c_str(), "wt");
    if (!f) *message = "cannot open the scratch file " + dos_path;
    return f;
}

// One round: 100 mixes through PRINTF into the sink, every byte handed on
// to the stream and, for the file, to the host file; then back to the
// file's start for the next round.
template <void (*PRINTF)(const char*, ...)>
void round_into(Sink sink, DosFile* stream, std::string* capture, Values& values) {
    if (sink == INTO_CAPTURE) {
        capture->clear();
        output_capture = capture;
        for (int i = 0; i < 100; i++) drivers_mix<PRINTF>(values);
        output_capture = nullptr;
        return;
    }
    output_stream = stream;
    for (int i = 0; i < 100; i++) drivers_mix<PRINTF>(values);
    output_flush();
    output_stream = nullptr;
    if (sink == INTO_FILE) {
        dos_fflush(stream);
        dos_fseek(stream, 0, 0);
    }
}

// Whether one round through PRINTF puts output_printf's bytes into the
// sink (for the file, as the text mode writes them).
template <void (*PRINTF)(const char*, ...)>
bool sink_receives(Sink sink, const std::string& expected, std::string* message) {
    if (sink == INTO_CAPTURE) return true;  // mix_bytes compared it
    DosFile* stream = open_sink(sink, message);
    if (!stream) return false;
    Values values;
    std::string unused;
    round_into<PRINTF>(sink, stream, &unused, values);
    bool ok = dos_ferror(stream) == 0;
    if (dos_fclose(stream) != 0) ok = false;
    if (!ok) {
        *message = "the stream failed a write";
        return false;
    }
    if (sink == INTO_NUL) return true;
    std::string written;
    if (FILE* f = std::fopen(scratch_file().c_str(), "rb")) {
        char piece[65536];
        size_t n;
        while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) written.append(piece, n);
        std::fclose(f);
    }
    if (written != text_mode_bytes(expected)) {
        *message = "the scratch file does not hold output_printf's bytes";
        return false;
    }
    return true;
}

// The same work for every formatter: their bytes are output_printf's, and
// the sink receives them.
template <void (*PRINTF)(const char*, ...)>
void drivers_mix_benchmark(benchmark::State& state, Sink sink) {
    const std::string expected = mix_bytes<output_printf>();
    if (mix_bytes<PRINTF>() != expected) {
        state.SkipWithError("not the bytes output_printf writes");
        return;
    }
    std::string message;
    if (!sink_receives<PRINTF>(sink, expected, &message)) {
        state.SkipWithError(message.c_str());
        return;
    }
    DosFile* stream = open_sink(sink, &message);
    if (sink != INTO_CAPTURE && !stream) {
        state.SkipWithError(message.c_str());
        return;
    }
    Values values;
    std::string out;
    out.reserve(1 << 20);
    for (auto _ : state) {
        round_into<PRINTF>(sink, stream, &out, values);
        benchmark::DoNotOptimize(out.data());
    }
    if (stream) {
        if (dos_ferror(stream) != 0) state.SkipWithError("the stream failed a write");
        dos_fclose(stream);
    }
    state.SetBytesProcessed((int64_t)(expected.size() * (size_t)state.iterations()));
    state.counters["calls"] = benchmark::Counter(100.0 * 37 * (double)state.iterations(), benchmark::Counter::kIsRate);
}

void BM_OutputPrintfDriversMixIntoCapture(benchmark::State& state) { drivers_mix_benchmark<output_printf>(state, INTO_CAPTURE); }
void BM_FormerPrintfDriversMixIntoCapture(benchmark::State& state) { drivers_mix_benchmark<former::former_printf>(state, INTO_CAPTURE); }
void BM_CLibraryDriversMixIntoCapture(benchmark::State& state) { drivers_mix_benchmark<c_library_printf>(state, INTO_CAPTURE); }
void BM_OutputPrintfDriversMixIntoNul(benchmark::State& state) { drivers_mix_benchmark<output_printf>(state, INTO_NUL); }
void BM_FormerPrintfDriversMixIntoNul(benchmark::State& state) { drivers_mix_benchmark<former::former_printf>(state, INTO_NUL); }
void BM_CLibraryDriversMixIntoNul(benchmark::State& state) { drivers_mix_benchmark<c_library_printf>(state, INTO_NUL); }
void BM_OutputPrintfDriversMixIntoFile(benchmark::State& state) { drivers_mix_benchmark<output_printf>(state, INTO_FILE); }
void BM_FormerPrintfDriversMixIntoFile(benchmark::State& state) { drivers_mix_benchmark<former::former_printf>(state, INTO_FILE); }
void BM_CLibraryDriversMixIntoFile(benchmark::State& state) { drivers_mix_benchmark<c_library_printf>(state, INTO_FILE); }

}  // namespace

BENCHMARK(BM_OutputPrintfDriversMixIntoCapture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormerPrintfDriversMixIntoCapture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CLibraryDriversMixIntoCapture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutputPrintfDriversMixIntoNul)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormerPrintfDriversMixIntoNul)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CLibraryDriversMixIntoNul)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutputPrintfDriversMixIntoFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormerPrintfDriversMixIntoFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CLibraryDriversMixIntoFile)->Unit(benchmark::kMicrosecond);
