// Test support for the drawing and control tests: a display initialised in
// either mode with the program's drawing state at its start values, page
// snapshots, and a scripted host backend that feeds pointer moves, button
// changes and keys to the program one at a time, each only after the program
// has seen the previous one.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/panel.h"
#include "display/redraw.h"
#include "display/view.h"
#include "model/objects.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/kit.h"
#include "platform/mouse.h"
#include "ui/input.h"

namespace screen_fixture {

// ---------------------------------------------------------------- scripted input

struct Step {
    enum Kind { MOVE, BUTTONS, KEY } kind;
    int a, b;  // MOVE: row, column; BUTTONS: mask; KEY: BIOS key code
};

inline std::deque<Step>& steps() {
    static std::deque<Step> queue;
    return queue;
}
inline uint32_t& last_mark() {
    static uint32_t mark = 0;
    return mark;
}
inline long& idle_pumps() {
    static long n = 0;
    return n;
}

// A step is given only when the program has taken the previous key and has
// read the mouse since the previous step.  A program still waiting when the
// script has long run out fails the test instead of hanging it.
inline void scripted_pump(uint32_t) {
    if (steps().empty()) {
        if (++idle_pumps() > 200000) {
            ADD_FAILURE() << "the program still waits for input after the end of the script";
            std::abort();
        }
        return;
    }
    if (keyboard_buffer_count() > 0 || mouse_read_count() == last_mark())
        return;
    Step s = steps().front();
    steps().pop_front();
    switch (s.kind) {
    case Step::MOVE: mouse_host_position(s.b, s.a); break;
    case Step::BUTTONS: mouse_host_buttons(static_cast<uint16_t>(s.a)); break;
    case Step::KEY: keyboard_push_code(static_cast<uint16_t>(s.a)); break;
    }
    last_mark() = mouse_read_count();
    idle_pumps() = 0;
}

inline bool scripted_open(int, int) { return true; }
inline void scripted_nothing() {}
inline void scripted_tone(uint32_t) {}
inline void scripted_present() {}

inline const HostBackend& scripted_backend() {
    static const HostBackend backend = {"scripted",       scripted_open,    scripted_nothing, scripted_pump,
                                        scripted_present, scripted_nothing, scripted_nothing, scripted_tone};
    return backend;
}

inline void script_move(int row, int col) { steps().push_back({Step::MOVE, row, col}); }
inline void script_buttons(int mask) { steps().push_back({Step::BUTTONS, mask, 0}); }
inline void script_key(int code) { steps().push_back({Step::KEY, code, 0}); }
inline bool script_done() { return steps().empty(); }

enum : int { KEY_ESC = 0x011B, KEY_ENTER = 0x1C0D, KEY_A = 0x1E61 };

// ---------------------------------------------------------------- the display

// Initialises the kit in the colour (or Hercules) mode with the program's
// start-up colours, the view at origin (0, 0) and zoom 1.0, the command panel
// hidden (the drawing area is the whole screen), drawing on page 0 in
// exclusive-or, the pointer at the top-left corner and no pending input.
inline void start_display(bool hercules = false) {
    host_set_backend(&scripted_backend());
    steps().clear();
    idle_pumps() = 0;
    int type = hercules ? kit_init_hercules() : kit_init_colour();
    ASSERT_EQ(type, hercules ? KIT_HERCULES : KIT_COLOUR);
    set_display_mode_constants(type);
    const KitColours& c = kit_colour_values();
    if (hercules) {
        background_colour = c.entry[7];
        menu_colour = c.entry[7];
        drawing_colour = static_cast<uint16_t>(c.entry[0] ^ background_colour);
    } else {
        background_colour = c.entry[1];
        menu_colour = 0;
        drawing_colour = static_cast<uint16_t>(c.entry[15] ^ background_colour);
    }
    reset_diagram_settings(settings);
    set_view_origin(0, 0);
    panel_shown = 0;
    drawing_right = screen_width;
    last_zoom = 0.0f;
    zoom_about_centre = 0;
    current_colour = drawing_colour;
    current_mode = KIT_XOR;
    set_drawing_page(0);
    kit_set_display_page(0);
    keyboard_clear();
    mouse_reset();
    mouse_set_col_range(0, screen_width);
    mouse_set_row_range(0, screen_height);
    mouse_host_buttons(0);
    mouse_host_position(0, 0);
    read_pointer();
    last_mark() = mouse_read_count();
}

using Page = std::vector<uint8_t>;

inline Page snapshot(int page) {
    const uint8_t* p = kit_page_pixels(page);
    return Page(p, p + kit_width() * kit_height());
}

inline void clear_page(int page, uint8_t value = 0) {
    for (int row = 0; row < kit_height(); ++row)
        for (int col = 0; col < kit_width(); ++col)
            video_write_pixel(page, row, col, value, KIT_REPLACE);
}

// Screen (row, column) of every non-zero pixel of a page.
using Pixel = std::pair<int, int>;
inline std::set<Pixel> lit(int page) {
    std::set<Pixel> out;
    const uint8_t* p = kit_page_pixels(page);
    for (int row = 0; row < kit_height(); ++row)
        for (int col = 0; col < kit_width(); ++col)
            if (p[row * kit_width() + col])
                out.insert({row, col});
    return out;
}

// Fills a page with a fixed pseudo-random picture.
inline void fill_noise(int page) {
    uint32_t seed = 4711;
    for (int row = 0; row < kit_height(); ++row)
        for (int col = 0; col < kit_width(); ++col) {
            seed = seed * 1103515245u + 12345u;
            video_write_pixel(page, row, col, static_cast<uint16_t>((seed >> 16) & 15), KIT_REPLACE);
        }
}

}  // namespace screen_fixture
