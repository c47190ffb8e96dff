// Drawing speed of the graphics kit: 10,000 random clipped lines and 10,000
// random filled boxes on a page of the colour mode, per iteration.
#include "platform/kit.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int COUNT = 10000;

std::vector<KitBox> random_boxes(int x_lo, int x_hi, int y_lo, int y_hi, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> xs(x_lo, x_hi), ys(y_lo, y_hi);
    std::vector<KitBox> boxes(COUNT);
    for (KitBox& b : boxes) {
        b.x1 = static_cast<int16_t>(xs(random));
        b.y1 = static_cast<int16_t>(ys(random));
        b.x2 = static_cast<int16_t>(xs(random));
        b.y2 = static_cast<int16_t>(ys(random));
    }
    return boxes;
}

// Lines with end points around and beyond the screen, clipped to the
// drawing area left of the command panel, in exclusive-or, all line types.
void BM_ClippedLines(benchmark::State& state) {
    kit_init_colour();
    const std::vector<KitBox> lines = random_boxes(-320, 960, -175, 525, 1);
    const KitBox clip{0, 0, 531, 349};
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) kit_draw_line_clipped(14, KIT_XOR, 0xFFFF, i % 10, lines[i], clip);
        benchmark::DoNotOptimize(kit_page_pixels(0));
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
    kit_restore_text_display();
}
BENCHMARK(BM_ClippedLines)->Unit(benchmark::kMillisecond);

// Boxes with corners anywhere on the screen, in replace and exclusive-or.
void BM_FilledBoxes(benchmark::State& state) {
    kit_init_colour();
    const std::vector<KitBox> boxes = random_boxes(0, 639, 0, 349, 2);
    const uint16_t mode = static_cast<uint16_t>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) kit_fill_box(static_cast<uint16_t>(i & 15), mode, 0xFFFF, boxes[i]);
        benchmark::DoNotOptimize(kit_page_pixels(0));
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
    kit_restore_text_display();
}
BENCHMARK(BM_FilledBoxes)->Arg(KIT_REPLACE)->Arg(KIT_XOR)->Unit(benchmark::kMillisecond);

}  // namespace
