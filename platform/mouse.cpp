// The mouse driver: show counter, ranges, pointer shape and the state the
// backends report.  The driver never draws: the presenter composites its
// pointer over the display page (host_compose_rgb), the way a hardware
// cursor sits on top of the picture.
#include "platform/mouse.h"

#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "platform/kit.h"

namespace {

// The driver's own arrow: '#' white (screen 0, pointer 1), 'X' black
// (screen 0, pointer 0), '.' the picture shows through (screen 1, pointer 0).
// Hot spot at the tip, top-left.
constexpr const char* DEFAULT_ARROW[16] = {
    "X...............",
    "XX..............",
    "X#X.............",
    "X##X............",
    "X###X...........",
    "X####X..........",
    "X#####X.........",
    "X######X........",
    "X#######X.......",
    "X####XXXXX......",
    "X##X##X.........",
    "X#X.X##X........",
    "XX..X##X........",
    "X....X##X.......",
    ".....X##X.......",
    "......XX........",
};

struct Driver {
    bool checked_presence = false;
    bool present = true;
    bool has_wheel = true;       // the wheel extension (TANODRAW_MOUSE=nowheel: none)
    bool wheel_counting = false; // switched on by function 0x11
    int wheel = 0;               // steps not yet reported
    int counter = -1;  // 0: shown
    int col = 0, row = 0;
    uint16_t buttons = 0;
    int min_col = 0, max_col = 639, min_row = 0, max_row = 349;
    int16_t hot_col = 0, hot_row = 0;
    uint16_t masks[32] = {};
    int16_t mickey_h = 8, mickey_v = 16;
    uint32_t reads = 0;
    bool moved_by_program = false;
};

Driver driver;
bool shape_initialised = false;

void set_default_shape() {
    driver.hot_col = 0;
    driver.hot_row = 0;
    for (int r = 0; r < 16; ++r) {
        uint16_t screen = 0, pointer = 0;
        for (int c = 0; c < 16; ++c) {
            uint16_t bit = static_cast<uint16_t>(0x8000u >> c);
            char p = DEFAULT_ARROW[r][c];
            if (p == '.') screen |= bit;
            if (p == '#') pointer |= bit;
        }
        driver.masks[r] = screen;
        driver.masks[16 + r] = pointer;
    }
    shape_initialised = true;
}

bool present() {
    if (!driver.checked_presence) {
        const char* setting = std::getenv("TANODRAW_MOUSE");
        driver.present = !(setting && std::strcmp(setting, "none") == 0);
        driver.has_wheel = !(setting && std::strcmp(setting, "nowheel") == 0);
        driver.checked_presence = true;
    }
    return driver.present;
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The largest count BH can carry; steps beyond it wait for the next read.
constexpr int MAX_WHEEL_REPORT = 127;
constexpr int MAX_WHEEL_COUNT = 32767;

void clamp_position() {
    driver.col = clamp(driver.col, driver.min_col, driver.max_col);
    driver.row = clamp(driver.row, driver.min_row, driver.max_row);
}

}  // namespace

bool mouse_vector_present() { return present(); }

// Reset: pointer hidden (counter -1), centred, the default arrow, the ranges
// of the whole screen of the current mode (640 x 350 before a mode is set).
int16_t mouse_reset() {
    driver.checked_presence = false;  // the setting is read again at every reset
    if (!present()) return 0;
    int width = 640, height = 350;
    if (kit_display_type() != KIT_NO_DISPLAY) {
        width = kit_width();
        height = kit_height();
    }
    driver.counter = -1;
    driver.min_col = 0;
    driver.max_col = width - 1;
    driver.min_row = 0;
    driver.max_row = height - 1;
    driver.col = width / 2;
    driver.row = height / 2;
    driver.mickey_h = 8;
    driver.mickey_v = 16;
    driver.wheel = 0;
    set_default_shape();
    return -1;
}

void mouse_show() {
    if (!present()) return;
    if (driver.counter < 0) ++driver.counter;
}

void mouse_hide() {
    if (!present()) return;
    if (driver.counter > -32768) --driver.counter;
}

// Function 3.  Takes host events first, so that the answer is current, and
// counts the read (the headless backend waits for it after each mouse step).
// The wheel's steps are handed over once and then count from 0 again.
MouseState mouse_read() {
    host_poll();
    ++driver.reads;
    if (!present()) return MouseState{0, 0, 0};
    MouseState m{driver.buttons, static_cast<int16_t>(driver.col), static_cast<int16_t>(driver.row)};
    if (driver.wheel_counting) {
        int steps = clamp(driver.wheel, -MAX_WHEEL_REPORT, MAX_WHEEL_REPORT);
        driver.wheel -= steps;
        m.wheel = static_cast<int8_t>(steps);
    }
    return m;
}

void mouse_set_position(int16_t col, int16_t row) {
    if (!present()) return;
    driver.col = col;
    driver.row = row;
    clamp_position();
    driver.moved_by_program = true;
}

// Ranges: the driver takes the two limits in either order and moves the
// pointer inside them at once.
void mouse_set_col_range(int16_t min_col, int16_t max_col) {
    if (!present()) return;
    driver.min_col = min_col < max_col ? min_col : max_col;
    driver.max_col = min_col < max_col ? max_col : min_col;
    clamp_position();
}

void mouse_set_row_range(int16_t min_row, int16_t max_row) {
    if (!present()) return;
    driver.min_row = min_row < max_row ? min_row : max_row;
    driver.max_row = min_row < max_row ? max_row : min_row;
    clamp_position();
}

void mouse_set_pointer_shape(int16_t hot_col, int16_t hot_row, const uint16_t masks[32]) {
    if (!present() || !masks) return;
    driver.hot_col = hot_col;
    driver.hot_row = hot_row;
    std::memcpy(driver.masks, masks, sizeof driver.masks);
    shape_initialised = true;
}

// Function 15.  The host reports absolute positions, so the ratio only
// needs keeping; values below 1 are refused as the driver does.
void mouse_set_mickey_ratio(int16_t horizontal, int16_t vertical) {
    if (!present() || horizontal < 1 || vertical < 1) return;
    driver.mickey_h = horizontal;
    driver.mickey_v = vertical;
}

// Function 0x11.  Steps turned before the check are not reported.
bool mouse_wheel_support() {
    if (!present() || !driver.has_wheel) return false;
    if (!driver.wheel_counting) driver.wheel = 0;
    driver.wheel_counting = true;
    return true;
}

bool mouse_pointer_visible() {
    int type = kit_display_type();
    return present() && driver.counter == 0 && type != KIT_NO_DISPLAY && type != KIT_HERCULES;
}

void mouse_pointer_shape(int16_t* hot_col, int16_t* hot_row, uint16_t masks[32]) {
    if (!shape_initialised) set_default_shape();
    if (hot_col) *hot_col = driver.hot_col;
    if (hot_row) *hot_row = driver.hot_row;
    if (masks) std::memcpy(masks, driver.masks, sizeof driver.masks);
}

void mouse_pointer_position(int* col, int* row) {
    if (col) *col = driver.col;
    if (row) *row = driver.row;
}

void mouse_host_position(int col, int row) {
    host_note_input();
    driver.col = col;
    driver.row = row;
    clamp_position();
}

void mouse_host_buttons(uint16_t mask) {
    host_note_input();
    driver.buttons = static_cast<uint16_t>(mask & 7);
}

void mouse_host_wheel(int steps) {
    host_note_input();
    if (!present() || !driver.has_wheel || !driver.wheel_counting) return;
    steps = clamp(steps, -MAX_WHEEL_COUNT, MAX_WHEEL_COUNT);
    driver.wheel = clamp(driver.wheel + steps, -MAX_WHEEL_COUNT, MAX_WHEEL_COUNT);
}

uint32_t mouse_read_count() { return driver.reads; }

bool mouse_take_program_move(int* col, int* row) {
    if (!driver.moved_by_program) return false;
    driver.moved_by_program = false;
    mouse_pointer_position(col, row);
    return true;
}
