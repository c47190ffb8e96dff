// Cost of showing one frame in the SDL window: composing the displayed
// picture (palette and pointer) and uploading it, then the whole present
// (compose, upload, scale into the window).  Runs on SDL's dummy video
// driver unless SDL_VIDEODRIVER names another, so no display is needed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/host.h"
#include "platform/kit.h"
#include "platform/mouse.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// A colour-mode picture with something on every row, and the driver's
// pointer shown, so that composing does all of its work.
void prepare_picture() {
    kit_init_colour();
    KitBox all = kit_display_box();
    for (int i = 0; i < 16; ++i) {
        KitBox band{static_cast<int16_t>(i * 40), all.y1, static_cast<int16_t>(i * 40 + 39), all.y2};
        kit_fill_box(static_cast<uint16_t>(i), KIT_REPLACE, 0xFFFF, band);
    }
    for (int y = 0; y < kit_height(); y += 7)
        kit_draw_line(15, KIT_XOR, 0xFFFF, 0, KitBox{0, static_cast<int16_t>(y), 639, static_cast<int16_t>(349 - y)});
    mouse_reset();
    mouse_show();
    mouse_host_position(320, 175);
}

bool open_window() {
    static bool opened = false;
    if (opened) return true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    prepare_picture();
    opened = sdl_backend().open(kit_width(), kit_height());
    return opened;
}

void BM_compose(benchmark::State& state) {
    prepare_picture();
    std::vector<uint32_t> frame(static_cast<size_t>(kit_width()) * static_cast<size_t>(kit_height()));
    for (auto _ : state) {
        host_compose_rgb(frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_compose);

void BM_present(benchmark::State& state) {
    if (!open_window()) {
        state.SkipWithError("no SDL window (video driver unavailable)");
        return;
    }
    for (auto _ : state) sdl_backend().present();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_present);

}  // namespace
