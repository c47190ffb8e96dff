// The drivers' formatted writes give exactly what the C library's printf
// gives for the same format and values: every conversion the drivers use,
// at every width they use, for a large set of values chosen where
// formatting goes wrong (halfway points at every decimal position, negative
// zero, values whose text just fits or overflows the width, the ends of
// the fast path's range, values that are not finite).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "output/output_driver.h"
#include "platform/dos.h"
#include "platform/dos_host.h"
#include "tests/output/print_fixture.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"

namespace {

std::string formatted(const char* format, double v) {
    std::string out;
    output_capture = &out;
    output_printf(format, v);
    output_capture = nullptr;
    return out;
}

std::string reference(const char* format, double v) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

// Every directive of a real number in the drivers' formats, alone and in a
// format with text around it and the percent sign.
const char* const real_formats[] = {"%.0f", "%.1f", "%.2f", "%1.2f", "%2.2f", "%3.1f", "%4.2f",
                                    "PU%.2f,", "<Radius %2.2f pt>\n", "x%4.2f,%%y", "%.3f", "%6.3f", "%9.3f", "%12.1f", "%30.0f"};

std::vector<double> hard_values() {
    std::vector<double> values = {0.0,    -0.0,   0.125,   0.375,  -0.125,   2.675,   1.005,    0.5,
                                  1.5,    2.5,    -2.5,    -0.001, -0.004,   0.004999, 0.995,  99.995,
                                  612.0,  540.0,  0.72,    0.48,   710.4,    -38.4,   1e14,     -1e14,
                                  9.99e14, 1e15,  1e300,   -1e300, 5e-324,   -5e-324, 2.2250738585072014e-308,
                                  INFINITY, -INFINITY, NAN, -NAN, 0.05, 0.15,  4503599627370495.5,
                                  4503599627370496.0, 450359962737049.6, 45035996273704.96, 4503599627370.496};
    // Halfway points at every decimal position up to the widest number the
    // fast path takes, and their neighbours: k + 0.5 at 10^-3 .. 10^15,
    // exactly representable or not.
    for (int decimals = 0; decimals <= 3; decimals++) {
        for (int digits = 1; digits <= 16; digits++) {
            double unit = std::pow(10.0, -decimals);
            double whole = std::pow(10.0, digits - 1);
            for (double k : {whole, whole + 1, whole * 5 - 1, whole * 9 + 7}) {
                double half = (k + 0.5) * unit;
                for (double v : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)}) {
                    values.push_back(v);
                    values.push_back(-v);
                }
            }
        }
    }
    // Values whose text is just as wide as the fields, or one wider: 9.995
    // becomes 10.00 in %4.2f, 99.95 becomes 100.0 in %3.1f.
    for (double edge : {9.995, 99.995, 0.995, 9.95, 99.95, 999.5, 9.9995, 0.0005, 0.005, 0.05}) {
        for (double v : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e9)}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    return values;
}

std::vector<double> random_values() {
    std::vector<double> values;
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> page(-1000.0f, 1000.0f);
    std::uniform_int_distribution<int> cents(-2000000, 2000000);
    std::uniform_int_distribution<int> decimal_place(0, 3);
    std::uniform_real_distribution<double> exponent(-6.0, 15.5);
    // Page coordinates as the drivers hand them over (float32 widened).
    for (int i = 0; i < 40000; i++) values.push_back((double)page(random));
    // Halves of the last decimal of every precision, exact in double or
    // near it, and those values as float32.
    for (int i = 0; i < 40000; i++) {
        double unit = std::pow(10.0, -decimal_place(random));
        double v = (cents(random) + 0.5) * unit;
        values.push_back(v);
        values.push_back((double)(float)v);
        values.push_back(std::nextafter(v, 1e9));
        values.push_back(std::nextafter(v, -1e9));
    }
    // Magnitudes over the whole range of the fast path and beyond.
    for (int i = 0; i < 40000; i++) {
        double v = std::pow(10.0, exponent(random));
        values.push_back(i % 2 ? -v : v);
    }
    return values;
}

TEST(OutputPrintf, NumbersAreFormattedAsPrintfFormatsThem) {
    std::vector<double> values = hard_values();
    std::vector<double> more = random_values();
    values.insert(values.end(), more.begin(), more.end());
    for (const char* f : real_formats) {
        int wrong = 0;
        for (double v : values) {
            std::string got = formatted(f, v), want = reference(f, v);
            if (got != want && wrong++ < 10) ADD_FAILURE() << f << " of " << v << " (" << std::hexfloat << v
                                                           << "): " << got << " instead of " << want;
        }
        EXPECT_EQ(wrong, 0) << f;
    }
}

// Integers at their widths and beyond, with the sign; texts and the
// percent sign; many conversions in one format; text longer than any
// buffer; formats the fast path does not take.
TEST(OutputPrintf, IntegersStringsAndLongLines) {
    for (int v : {0, 1, -1, 7, -5, 99, 100, -99, -100, 999, 1000, 12345, -12345, 2147483647, -2147483647 - 1}) {
        for (const char* f : {"%d", "%3d", "<ID %d>>\n", "/fsize %d def\n"}) {
            std::string out;
            output_capture = &out;
            output_printf(f, v);
            output_capture = nullptr;
            char want[64];
            std::snprintf(want, sizeof want, f, v);
            EXPECT_EQ(out, want) << f << " " << v;
        }
    }
    std::string out;
    output_capture = &out;
    output_printf("<Group <ID %d>>\n(%s) %d text\n%3d|%s|", 7, "a line", -2, -5, "");
    std::string long_line(3000, 'x');
    output_printf("(%s)", long_line.c_str());
    const std::string long_format = "%%!" + std::string(5000, 'p') + " %4.2f\n";
    output_printf(long_format.c_str(), 1.005);
    output_printf("%5s|%ld|%-4d|%x|%5.1e|%c|%+d", "ab", 123456789L, 3, 255u, 12345.678, 'q', 4);  // outside the fast path
    output_printf("%4.2f %4.2f %4.2f %4.2f %4.2f arcto\n4 {pop} repeat\n", 1.0, 2.0, 3.0, 4.0, 5.0);
    output_capture = nullptr;
    EXPECT_EQ(out, "<Group <ID 7>>\n(a line) -2 text\n -5||(" + long_line + ")%!" + std::string(5000, 'p') +
                       " 1.00\n   ab|123456789|3   |ff|1.2e+04|q|+4" +
                       "1.00 2.00 3.00 4.00 5.00 arcto\n4 {pop} repeat\n");
}

// A format in a buffer whose text changes under the same address is
// written as it reads at every call.
TEST(OutputPrintf, AFormatInABufferIsReadAtEveryCall) {
    char format[32];
    std::string out;
    output_capture = &out;
    std::strcpy(format, "A%4.2f|");
    output_printf(format, 1.5);
    std::strcpy(format, "B%d|%s");
    output_printf(format, 12, "c");
    output_capture = nullptr;
    EXPECT_EQ(out, "A1.50|B12|c");
}

// Written for a stream, the bytes go straight into the pieces that wait for
// it: a DOS file gets exactly the capture's bytes however the calls fall
// across the pieces (strings and literals longer than a piece, numbers the
// C library formats, formats outside the fast path, a piece full in the
// middle of a call).
TEST(OutputPrintf, AStreamGetsTheCapturesBytesWhereverItsPiecesEnd) {
    const std::string long_text(20000, 's');
    const std::string long_format = std::string(17000, 'f') + "%4.2f%s%d\n";
    auto write_all = [&] {
        for (int round = 0; round < 300; round++) {
            output_printf("%4.2f %4.2f moveto\n(%s) %d text\n", round * 1.005, -round * 0.125, "Figure 1234", round);
            output_printf("stroke\n");
            output_printf("PD%.2f,%.2f,%.2f,%.2f,%.2f,%.2fPM2FP", 1.0, 2.5, -3.25, 1e300, INFINITY, 99.995);
            output_printf("(%s)", long_text.c_str() + round * 60);
            output_printf("%5s|%x|%5.1e", "ab", 255u, 12345.678);
            if (round % 50 == 7) output_printf(long_format.c_str(), 0.72, "x", round);
        }
    };
    std::string captured;
    output_capture = &captured;
    write_all();
    output_capture = nullptr;

    const std::string host = scratch_dir("AStreamGetsTheCapturesBytes") + "/OUT.BIN";
    std::string dos_path;
    ASSERT_EQ(host_to_dos_path(host.c_str(), &dos_path), 0);
    DosFile* f = dos_fopen(dos_path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    output_stream = f;
    write_all();
    output_flush();
    output_stream = nullptr;
    EXPECT_EQ(dos_fclose(f), 0);
    const std::string written = read_file(host);
    EXPECT_EQ(written.size(), captured.size());
    EXPECT_TRUE(written == captured);
}

}  // namespace
