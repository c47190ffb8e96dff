// The exporter's whole run on a large diagram (10,000 figures with text and
// 10,000 connectors, all on the printed page, as EPS) beside the same
// export made in memory:
//   BM_ExportEpsFile       tanoexport's real path: the diagram file read
//                          from the disk, the editor's Open, Print's print,
//                          the document streamed into a file replaced
//                          through the DOS layer;
//   BM_ExportEpsDocument   the same Open and print, the document in memory;
//   BM_PrintEpsInMemory    the print alone of the diagram already open (as
//                          output_bench's BM_ExportEps);
// and the exporter's steps before and after the print, to show where the
// whole path's time goes:
//   BM_OpenAsExporter      the editor's Open of the file as the exporter runs
//                          it (the colour screen without a window, the
//                          drawing left out): check, load, redraw;
//   BM_FreeAsExporter      the freeing of the opened diagram after the print.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/big_diagram.h"
#include "core/panel.h"
#include "core/startup.h"
#include "display/redraw.h"
#include "display/view.h"
#include "model/diagram_file.h"
#include "model/file_commands.h"
#include "model/objects.h"
#include "output/export_command.h"
#include "output/export_file.h"
#include "output/output_driver.h"
#include "output/print_setup.h"
#include "platform/dos_host.h"
#include "platform/host.h"
#include "platform/kit.h"

namespace {


// The diagram's file in a folder of its own; its host path.
const std::string& diagram_file() {
    static std::string path;
    if (!path.empty()) return path;
    // In TMPDIR (a tmpfs there shows the cost without the disk's flushes).
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tanoexport-bench-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back(0);
    if (!mkdtemp(folder.data())) return path;
    // The folder goes when the benchmark ends, with what the runs left in it.
    static std::string made;
    made = folder.data();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    host_set_backend(&host_null_backend());
    build_big_diagram(10000);
    std::vector<uint8_t> bytes;
    write_diagram_bytes(bytes);
    free_open_diagram();
    path = std::string(folder.data()) + "/big.tno";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

ExportOptions eps_options() {
    ExportOptions o;
    o.printer_type = PRINTER_EPS;
    o.input = diagram_file();
    o.output = o.input.substr(0, o.input.rfind('/')) + "/big.eps";
    return o;
}

void BM_ExportEpsFile(benchmark::State& state) {
    ExportOptions o = eps_options();
    std::string message;
    for (auto _ : state)
        if (export_file(o, &message) != 0) state.SkipWithError(message.c_str());
    FILE* f = std::fopen(o.output.c_str(), "rb");
    if (f) {
        std::fseek(f, 0, SEEK_END);
        state.counters["bytes"] = (double)std::ftell(f);
        std::fclose(f);
    }
}

void BM_ExportEpsDocument(benchmark::State& state) {
    ExportOptions o = eps_options();
    std::string dos_path, document, error;
    host_to_dos_path(o.input.c_str(), &dos_path);
    for (auto _ : state)
        if (!export_document(o, dos_path.c_str(), &document, &error)) state.SkipWithError(error.c_str());
    state.counters["bytes"] = (double)document.size();
}

void BM_PrintEpsInMemory(benchmark::State& state) {
    host_set_backend(&host_null_backend());
    build_big_diagram(10000);
    printer_setup.printer_type = PRINTER_EPS;
    page_geometry_update();
    output_discard_key = nullptr;
    std::string document;
    document.reserve(8 << 20);
    for (auto _ : state) {
        document.clear();
        output_capture = &document;
        print_document(nullptr);
        output_capture = nullptr;
    }
    state.counters["bytes"] = (double)document.size();
    free_open_diagram();
}

void show_nothing(const char*) {}


// The exporter's Open (timed) or its freeing (timed), the other untimed.
void open_and_free(benchmark::State& state, bool time_open) {
    std::string dos_path;
    host_to_dos_path(diagram_file().c_str(), &dos_path);
    printer_setup.printer_type = PRINTER_EPS;
    void (*saved_message)(const char*) = file_message;
    file_message = show_nothing;
    for (auto _ : state) {
        if (!time_open) state.PauseTiming();
        enter_print_screen();
        reset_diagram_settings(settings);
        kit_draw_unseen(true);
        if (!open_diagram(dos_path.c_str())) state.SkipWithError("not opened");
        if (time_open) state.PauseTiming();
        else state.ResumeTiming();
        free_open_diagram();
        kit_draw_unseen(false);
        if (time_open) state.ResumeTiming();
    }
    file_message = saved_message;
}

void BM_OpenAsExporter(benchmark::State& state) { open_and_free(state, true); }
void BM_FreeAsExporter(benchmark::State& state) { open_and_free(state, false); }

}  // namespace

BENCHMARK(BM_ExportEpsFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportEpsDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintEpsInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAsExporter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeAsExporter)->Unit(benchmark::kMillisecond);
