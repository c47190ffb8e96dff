// Exporting a large diagram: 10,000 figures with text and 10,000
// connectors, all on the printed page, to EPS, HP-GL/2, MIF, SVG and PDF,
// and the PNG picture of the page at zoom 1.0 and at the smallest zoom.
// The document is made in memory, so the time is the output layer's and
// the driver's own (for the PNG, the screen's drawing of every screen of
// the page area and the PNG coding).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "display/redraw.h"
#include "display/view.h"
#include "model/objects.h"
#include "output/output_driver.h"
#include "output/png_export.h"
#include "output/print_setup.h"
#include "platform/kit.h"

namespace {

void build_diagram() {
    static bool built = false;
    if (built) return;
    built = true;
    reset_diagram_settings(settings);
    const int per_row = 100;
    Figure* previous = nullptr;
    for (int i = 0; i < 10000; i++) {
        Figure* f = new_figure();
        int type = 1 + i % 28;
        f->type = (uint8_t)(type == LABEL ? BOX : type);
        f->top = f->view_top = (int16_t)(settings.page_origin_y + (i / per_row) * 7);
        f->left = f->view_left = (int16_t)(settings.page_origin_x + (i % per_row) * 6);
        f->height = f->view_height = 40;
        f->width = f->view_width = 120;
        f->font = (uint8_t)(i % 2);
        char text[32];
        std::snprintf(text, sizeof text, "Figure %d\rline two", i);
        store_figure_text(f, text);
        if (previous) {
            Connector* c = new_connector(previous, f, 1 + i % 3, i % 3);
            c->orientation = (uint8_t)(1 + i % 4);
        }
        previous = f;
    }
    // The ten-thousandth connector closes the chain.
    Connector* c = new_connector(previous, static_cast<Figure*>(list_first(diagram.figures)), 3, 0);
    c->orientation = 3;
}

// The colour display without a window, which the PNG picture is drawn on.
void enter_screen() {
    kit_on_open = nullptr;
    kit_on_close = nullptr;
    kit_init_colour();
    set_display_mode_constants(KIT_COLOUR);
    const KitColours& c = kit_colour_values();
    background_colour = c.entry[1];
    drawing_colour = (uint16_t)(c.entry[15] ^ background_colour);
    set_view_origin(settings.page_origin_y, settings.page_origin_x);
}

void export_type(benchmark::State& state, int type, float zoom_level = 1.0f) {
    build_diagram();
    if (type == PRINTER_PNG) enter_screen();
    png_zoom = zoom_level;
    printer_setup.printer_type = (int16_t)type;
    page_geometry_update();
    output_discard_key = nullptr;
    std::string document;
    document.reserve(8 << 20);
    for (auto _ : state) {
        document.clear();
        output_capture = &document;
        print_document(nullptr);
        output_capture = nullptr;
        benchmark::DoNotOptimize(document.data());
    }
    state.counters["bytes"] = (double)document.size();
    state.counters["figures"] = list_count(diagram.figures);
    state.counters["connectors"] = list_count(diagram.connectors);
}

void BM_ExportEps(benchmark::State& state) { export_type(state, PRINTER_EPS); }
void BM_ExportHpgl2(benchmark::State& state) { export_type(state, PRINTER_HPGL2); }
void BM_ExportMif(benchmark::State& state) { export_type(state, PRINTER_MIF); }
void BM_ExportSvg(benchmark::State& state) { export_type(state, PRINTER_SVG); }
void BM_ExportPdf(benchmark::State& state) { export_type(state, PRINTER_PDF); }
void BM_ExportPngZoom1(benchmark::State& state) { export_type(state, PRINTER_PNG, 1.0f); }
// The smallest zoom of the editor, 1.5 to the power -6.
void BM_ExportPngZoomSmallest(benchmark::State& state) { export_type(state, PRINTER_PNG, 0.0878f); }

}  // namespace

BENCHMARK(BM_ExportEps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportHpgl2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportMif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPngZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPngZoomSmallest)->Unit(benchmark::kMillisecond);
