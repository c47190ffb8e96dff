// The drivers' formatted writes give exactly what the C library's printf
// gives for the same format and values.
#include <cmath>
#include <cstdio>
#include <random>

#include "output/output_driver.h"
#include "tests/output/print_fixture.h"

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

TEST(OutputPrintf, NumbersAreFormattedAsPrintfFormatsThem) {
    const char* formats[] = {"%4.2f", "%2.2f", "%1.2f", "%.2f", "%.0f", "%3.1f", "%.1f", "x%4.2f,%%y"};
    std::vector<double> values = {0.0,    -0.0,    0.125,  0.375,   -0.125,  2.675,   1.005,  0.5,
                                  1.5,    2.5,     -2.5,   -0.001,  -0.004,  0.004999, 0.995,  99.995,
                                  612.0,  540.0,   0.72,   0.48,    710.4,   -38.4,   1e14,   -1e14,
                                  9.99e14, 1e15,   1e300,  INFINITY, -INFINITY, NAN,  0.05,   0.15};
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> small(-1000.0f, 1000.0f);
    std::uniform_int_distribution<int> cents(-200000, 200000);
    for (int i = 0; i < 20000; i++) values.push_back((double)small(random));
    // Values at and around the halfway points of the decimals.
    for (int i = 0; i < 20000; i++) {
        double v = cents(random) / 1000.0 + 0.0005;
        values.push_back(v);
        values.push_back((double)(float)v);
        values.push_back(std::nextafter(v, 1e9));
    }
    for (const char* f : formats)
        for (double v : values) ASSERT_EQ(formatted(f, v), reference(f, v)) << f << " " << v;
}

TEST(OutputPrintf, IntegersStringsAndLongLines) {
    std::string out;
    output_capture = &out;
    output_printf("<Group <ID %d>>\n(%s) %d text\n%3d|%s|", 7, "a line", -2, -5, "");
    std::string long_line(3000, 'x');
    output_printf("(%s)", long_line.c_str());
    output_printf("%5s|%ld", "ab", 123456789L);  // outside the fast path
    output_capture = nullptr;
    EXPECT_EQ(out, "<Group <ID 7>>\n(a line) -2 text\n -5||(" + long_line + ")   ab|123456789");
}

}  // namespace
