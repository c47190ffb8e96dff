// Writing and reading back a large diagram: 10,000 figures with text and
// 10,000 connectors, in memory, so that the figures measure the format's
// code rather than the disk.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "model/diagram_file.h"
#include "model/objects.h"
#include "platform/dos.h"
#include "platform/memory.h"

namespace {

constexpr int FIGURES = 10000;
constexpr int CONNECTORS = 10000;

void clear_diagram() {
    // Records are freed directly: no screen is set up to erase them from.
    while (void* c = list_first(diagram.connectors)) {
        list_remove(diagram.connectors, c);
        dos_free(c);
    }
    while (auto* f = static_cast<Figure*>(list_first(diagram.figures))) free_figure(f);
    reset_diagram_settings(settings);
}

// Figures on a grid, each with two lines of text; connector i joins figure i
// to its right-hand neighbour (the last one to the first).
void build_diagram() {
    clear_diagram();
    std::vector<Figure*> figures;
    figures.reserve(FIGURES);
    char text[64];
    for (int i = 0; i < FIGURES; ++i) {
        Figure* f = new_figure();
        f->top = f->view_top = static_cast<int16_t>(200 + (i / 100) * 60);
        f->left = f->view_left = static_cast<int16_t>(200 + (i % 100) * 140);
        f->height = f->view_height = 40;
        f->width = f->view_width = 120;
        std::snprintf(text, sizeof text, "Step %d\rof the process", i);
        store_figure_text(f, text);
        figures.push_back(f);
    }
    for (int i = 0; i < CONNECTORS; ++i) {
        Connector* c = blank_connector();
        c->from = figures[static_cast<size_t>(i)];
        c->to = figures[static_cast<size_t>((i + 1) % FIGURES)];
        count_end(c->from);
        count_end(c->to);
    }
}

void BM_WriteDiagram(benchmark::State& state) {
    build_diagram();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.clear();
        write_diagram_bytes(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["file_bytes"] = static_cast<double>(out.size());
    clear_diagram();
}

void BM_ReadDiagram(benchmark::State& state) {
    build_diagram();
    std::vector<uint8_t> file;
    write_diagram_bytes(file);
    for (auto _ : state) {
        state.PauseTiming();
        clear_diagram();
        state.ResumeTiming();
        int result = read_diagram_bytes(file.data(), file.size(), false, false);
        if (result != READ_OK) state.SkipWithError("the file did not load");
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.counters["figures"] = list_count(diagram.figures);
    state.counters["connectors"] = list_count(diagram.connectors);
    clear_diagram();
}

void BM_CheckDiagram(benchmark::State& state) {
    build_diagram();
    std::vector<uint8_t> file;
    write_diagram_bytes(file);
    clear_diagram();
    for (auto _ : state) benchmark::DoNotOptimize(read_diagram_bytes(file.data(), file.size(), false, true));
}

// The same through the DOS layer's streams, on a file of the host's /tmp.
const char BENCH_FILE[] = "C:\\TMP\\TANOBNCH.TNO";

void BM_SaveToFile(benchmark::State& state) {
    build_diagram();
    for (auto _ : state)
        if (!write_diagram(BENCH_FILE)) state.SkipWithError("the file could not be written");
    clear_diagram();
}

void BM_OpenFromFile(benchmark::State& state) {
    build_diagram();
    if (!write_diagram(BENCH_FILE)) state.SkipWithError("the file could not be written");
    for (auto _ : state) {
        state.PauseTiming();
        clear_diagram();
        state.ResumeTiming();
        DosFile* file = dos_fopen(BENCH_FILE, "rb");
        if (!file || read_diagram(file, false, true) != READ_OK) state.SkipWithError("the check failed");
        dos_fclose(file);
        file = dos_fopen(BENCH_FILE, "rb");
        if (!file || read_diagram(file, false, false) != READ_OK) state.SkipWithError("the load failed");
        dos_fclose(file);
    }
    clear_diagram();
    dos_delete(BENCH_FILE);
}

}  // namespace

BENCHMARK(BM_WriteDiagram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDiagram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckDiagram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFromFile)->Unit(benchmark::kMillisecond);
