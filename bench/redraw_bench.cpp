// Speed of the full redraw: a diagram of 10,000 figures (every type, each
// with a short text) and 10,000 connectors (every arrow kind and line
// style), redrawn onto the hidden page and copied to the shown one, at the
// smallest zoom (the whole diagram on the screen) and at zoom 1.0 (one
// screenful of it on the screen).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "display/redraw.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "model/objects.h"
#include "platform/kit.h"

namespace {

constexpr int SIDE = 100;  // figures per row and rows: 10,000 figures
constexpr int PITCH_Y = 38, PITCH_X = 70;  // diagram units
constexpr int TOP = 200, LEFT = 200;

int16_t scaled(int v, float z) { return static_cast<int16_t>(static_cast<int>(v * static_cast<double>(z))); }

// The view geometry of every figure at zoom z.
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

void build_diagram() {
    reset_diagram_settings(settings);
    settings.page_origin_y = 0;
    static Figure* grid[SIDE][SIDE];
    char text[16];
    for (int r = 0; r < SIDE; ++r)
        for (int k = 0; k < SIDE; ++k) {
            Figure* f = new_figure();
            int type = (r * SIDE + k) % FIGURE_TYPE_COUNT;
            f->type = static_cast<uint8_t>(type == LABEL ? BOX : type);
            f->font = static_cast<uint8_t>(k & 1);
            f->text_align = static_cast<uint8_t>(r % 3);
            f->top = static_cast<int16_t>(TOP + r * PITCH_Y);
            f->left = static_cast<int16_t>(LEFT + k * PITCH_X);
            f->height = 22;
            f->width = 50;
            std::snprintf(text, sizeof text, "S%d", r * SIDE + k);
            store_figure_text(f, text);
            f->text_lines = 1;
            grid[r][k] = f;
        }
    rescale(1.0f);
    // Each figure to its right neighbour, the last of a row down to the
    // next row: 9,999 connectors, and one more back to the first.
    int n = 0;
    for (int r = 0; r < SIDE; ++r)
        for (int k = 0; k < SIDE; ++k, ++n) {
            Figure* from = grid[r][k];
            Figure* to = k + 1 < SIDE ? grid[r][k + 1] : r + 1 < SIDE ? grid[r + 1][0] : grid[0][0];
            new_connector(from, to, n % 4, n % 3);
        }
}

void free_diagram() {
    while (Connector* c = static_cast<Connector*>(list_first(diagram.connectors)))
        free_connector(c);
    while (Figure* f = static_cast<Figure*>(list_first(diagram.figures)))
        free_figure(f);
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

// The smallest zoom: 1.0 stepped out six times.
float smallest_zoom() {
    float z = 1.0f;
    const float step_out = static_cast<float>(1.0 / zoom_step);
    for (int i = 0; i < 6; ++i)
        z = static_cast<float>(z * step_out);
    return z;
}

void BM_FullRedraw(benchmark::State& state) {
    start();
    build_diagram();
    const float z = state.range(0) ? 1.0f : smallest_zoom();
    rescale(z);
    set_view_origin(static_cast<int16_t>(scaled(TOP, z) - 4), static_cast<int16_t>(scaled(LEFT, z) - 4));
    for (auto _ : state) {
        redraw_view();
        benchmark::DoNotOptimize(kit_page_pixels(display_page));
    }
    state.SetLabel(z == 1.0f ? "zoom 1.0" : "smallest zoom");
    state.SetItemsProcessed(state.iterations());
    free_diagram();
    kit_restore_text_display();
}
BENCHMARK(BM_FullRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
