// The drivers' formatted writes: output_printf on the mix of formats and
// values that the PostScript, HP-GL/2 and MIF drivers write for a large
// diagram (coordinates of a letter page in points, line widths, texts and
// alignments), into memory.
#include <benchmark/benchmark.h>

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
// in each of the three languages, as their drivers write them.
void drivers_mix(Values& v) {
    // PostScript
    output_printf("%4.2f setlinewidth\n", 0.72);
    output_printf("newpath\n%4.2f %4.2f moveto\n", v(), v());
    output_printf("%4.2f 0 rlineto\n0 %4.2f rlineto\n%4.2f 0 rlineto\nclosepath\n", v(), -v(), -v());
    output_printf("stroke\n");
    output_printf("%4.2f %4.2f moveto\n(%s) %d text\n", v(), v(), "Figure 1234", 0);
    output_printf("%4.2f %4.2f moveto\n(%s) %d text\n", v(), v(), "line two", 0);
    output_printf("newpath %4.2f %4.2f %4.2f %4.2f 0 360 ell\n", v(), v(), v(), v());
    output_printf("newpath\n%4.2f %4.2f moveto\n", v(), v());
    output_printf("%4.2f %4.2f lineto\n", v(), v());
    output_printf("%4.2f %4.2f lineto\n", v(), v());
    output_printf("closepath fill\n");
    output_printf("newpath\n%4.2f %4.2f moveto\n", v(), v());
    output_printf("%4.2f %4.2f lineto\n", v(), v());
    output_printf("stroke\n");
    output_printf("%s] 0 setdash\n", "[6");
    // HP-GL/2
    output_printf("PW%.2f", 0.35);
    output_printf("PU%.2f,%.2f", v(), v());
    output_printf("ER%.2f,%.2f", v(), v());
    output_printf("LO4");
    output_printf("PU%.2f,%.2f", v(), v());
    output_printf("SR%.2f,%.2f", 1.6, 2.2);
    output_printf("LB%s\x03", "Figure 1234");
    output_printf("PU%.2f,%.2f", v(), v());
    output_printf("PM0PD%.2f,%.2f,%.2f,%.2f,%.2f,%.2fPM2FP", v(), v(), v(), v(), v(), v());
    output_printf("PU%.2f,%.2f", v(), v());
    output_printf("PD%.2f,%.2f", v(), v());
    output_printf("CI%.0f", v());
    output_printf("SC0,%.0f,0,%.0f", v(), v());
    // MIF
    output_printf("<Group <ID %d>>\n", 1234);
    output_printf("<%s\n", "Rectangle");
    output_printf("<Pen 0> <Fill %s>\n<PenWidth %2.2f pt>\n", "15", 0.72);
    output_printf("<BRect %4.2f pt %4.2f pt %4.2f pt %4.2f pt>\n", v(), v(), v(), v());
    output_printf(">\n");
    output_printf("<NumPoints 2>\n<Point %4.2f pt %4.2f pt>\n<Point %4.2f pt %4.2f pt>\n", v(), v(), v(), v());
    output_printf("<TLOrigin %4.2f pt %4.2f pt>\n", v(), v());
    output_printf("<Radius %2.2f pt>\n", v());
    output_printf("<GroupID %d>\n", 1234);
}

void BM_OutputPrintfDriversMix(benchmark::State& state) {
    Values values;
    std::string out;
    out.reserve(1 << 20);
    size_t bytes = 0;
    for (auto _ : state) {
        out.clear();
        output_capture = &out;
        for (int i = 0; i < 100; i++) drivers_mix(values);
        output_capture = nullptr;
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)bytes);
    state.counters["calls"] = benchmark::Counter(100.0 * 37 * (double)state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_OutputPrintfDriversMix)->Unit(benchmark::kMicrosecond);
