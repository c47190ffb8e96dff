// Speed of dragging a selection: 1,000 selected figures (every type, each
// with a short text) and 2,000 connectors between them, moved by 100 motion
// steps of the pointer, as the drag of the selection moves them on every
// motion report (the connectors erased, the figures moved as their dotted
// outlines, the connectors drawn again).  At the smallest zoom the whole
// selection is on the screen; at zoom 1.0 one screenful of it is.  The time
// reported is per motion step; a drag keeps up with the pointer when a step
// takes well under 2 ms.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "display/redraw.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "model/objects.h"
#include "platform/kit.h"

namespace {

constexpr int COLUMNS = 40, ROWS = 25;  // 1,000 figures
constexpr int COUNT = COLUMNS * ROWS;
constexpr int PITCH_Y = 60, PITCH_X = 110;  // diagram units
constexpr int TOP = 1000, LEFT = 1000;
constexpr int STEPS = 100;

int16_t scaled(int v, float z) { return static_cast<int16_t>(static_cast<int>(v * static_cast<double>(z))); }

void rescale(float z) {
    zoom = z;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        Figure* f = static_cast<Figure*>(n->data);
        f->view_top = scaled(f->top, z);
        f->view_left = scaled(f->left, z);
        f->view_height = scaled(f->height, z);
        f->view_width = scaled(f->width, z);
    }
}

// Each figure to its right neighbour and to the one below it (wrapping
// round at the ends): 2,000 connectors of every arrow kind and line style.
void build_diagram() {
    reset_diagram_settings(settings);
    settings.page_origin_y = 0;
    static Figure* figures[COUNT];
    char text[16];
    for (int i = 0; i < COUNT; ++i) {
        Figure* f = new_figure();
        int type = i % FIGURE_TYPE_COUNT;
        f->type = static_cast<uint8_t>(type == LABEL ? BOX : type);
        f->top = static_cast<int16_t>(TOP + (i / COLUMNS) * PITCH_Y);
        f->left = static_cast<int16_t>(LEFT + (i % COLUMNS) * PITCH_X);
        f->height = 30;
        f->width = 70;
        std::snprintf(text, sizeof text, "D%d", i);
        store_figure_text(f, text);
        f->text_lines = 1;
        figures[i] = f;
    }
    rescale(1.0f);
    for (int i = 0; i < COUNT; ++i) {
        new_connector(figures[i], figures[(i + 1) % COUNT], i % 4, i % 3);
        new_connector(figures[i], figures[(i + COLUMNS) % COUNT], (i + 1) % 4, (i + 2) % 3);
    }
}

void free_diagram() {
    list_clear(diagram.selected_figures);
    list_clear(diagram.selected_connectors);
    clear_move_sets();
    while (Connector* c = static_cast<Connector*>(list_first(diagram.connectors))) free_connector(c);
    while (Figure* f = static_cast<Figure*>(list_first(diagram.figures))) free_figure(f);
}

void start() {
    kit_init_colour();
    set_display_mode_constants(KIT_COLOUR);
    const KitColours& c = kit_colour_values();
    background_colour = c.entry[1];
    drawing_colour = static_cast<uint16_t>(c.entry[15] ^ background_colour);
    current_colour = drawing_colour;
    current_mode = KIT_XOR;
    display_page = 0;
    set_drawing_page(0);
}

float smallest_zoom() {
    float z = 1.0f;
    const float step_out = static_cast<float>(1.0 / zoom_step);
    for (int i = 0; i < 6; ++i) z = static_cast<float>(z * step_out);
    return z;
}

// 100 motion steps: 50 diagonal steps of 3 units away, 50 back, so that the
// selection ends where it began.
void BM_DragSelection(benchmark::State& state) {
    start();
    build_diagram();
    const float z = state.range(0) ? 1.0f : smallest_zoom();
    rescale(z);
    set_view_origin(static_cast<int16_t>(scaled(TOP, z) - 4), static_cast<int16_t>(scaled(LEFT, z) - 4));
    redraw_view();
    select_all();
    for (auto _ : state) {
        int y = 5000, x = 5000;
        for (int step = 0; step < STEPS; ++step) {
            const int d = step < STEPS / 2 ? 3 : -3;
            move_sets(y, x, y + d, x + d);
            y += d;
            x += d;
        }
        benchmark::DoNotOptimize(kit_page_pixels(display_page));
    }
    state.SetLabel(z == 1.0f ? "zoom 1.0, per motion step" : "smallest zoom, per motion step");
    state.SetItemsProcessed(state.iterations() * STEPS);
    // Seconds per motion step ("1.2m" is 1.2 ms).
    state.counters["per_step"] = benchmark::Counter(
        STEPS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    free_diagram();
    kit_restore_text_display();
}
BENCHMARK(BM_DragSelection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
