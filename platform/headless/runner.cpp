// The headless backend: runs the script's steps from the program's idle
// polls, on the virtual clock, and ends a run whose script is over.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/keyboard.h"
#include "platform/kit.h"
#include "platform/mouse.h"

namespace {

// What the step just run waits for before the next may run.
enum Awaiting : uint8_t { AWAIT_NOTHING, AWAIT_KEY_TAKEN, AWAIT_MOUSE_READ, AWAIT_TIME };

enum Phase : uint8_t { PHASE_IDLE, PHASE_RUNNING, PHASE_QUIT_REQUESTED };

constexpr uint64_t UNSEEN_LIMIT_MS = 60000;  // a step not seen by then is given up
constexpr uint64_t QUIT_LIMIT_MS = 10000;    // a quit request ignored this long ends the run

struct Runner {
    Phase phase = PHASE_IDLE;
    std::vector<ScriptStep> steps;
    size_t next = 0;
    Awaiting awaiting = AWAIT_NOTHING;
    int awaited_keys = 0;       // buffer count the key step waits to fall below
    uint32_t awaited_reads = 0; // mouse reads at the mouse step
    uint64_t awaited_time = 0;  // end of a wait step
    uint64_t step_time = 0;     // when the step ran
    int step_line = 0;
    uint8_t held = 0;           // shift keys held by hold lines
    uint8_t scroll_lock = 0;
    uint16_t buttons = 0;
    bool key_modifiers_down = false;
    uint64_t quit_time = 0;
};

Runner runner;

void apply_shift_flags(uint8_t extra) {
    uint8_t locks = static_cast<uint8_t>(bios_shift_flags() & (SHIFT_NUM_LOCK | SHIFT_CAPS_LOCK));
    keyboard_set_shift_flags(static_cast<uint8_t>(runner.held | extra | runner.scroll_lock | locks));
}

bool previous_step_seen() {
    switch (runner.awaiting) {
        case AWAIT_NOTHING: return true;
        case AWAIT_KEY_TAKEN: return keyboard_buffer_count() < runner.awaited_keys;
        case AWAIT_MOUSE_READ: return mouse_read_count() != runner.awaited_reads;
        case AWAIT_TIME: return clock_monotonic_ms() >= runner.awaited_time;
    }
    return true;
}

// Ends the process for the backend: the log says so, output is flushed,
// and no exit handler of the program runs (the program did not end).
[[noreturn]] void end_run() {
    host_log("script-end");
    std::fflush(nullptr);
    std::_Exit(0);
}

void shoot(const ScriptStep& s) {
    if (kit_display_type() == KIT_NO_DISPLAY) {
        std::fprintf(stderr, "TANODRAW_SCRIPT line %d: no graphics display to shoot\n", s.line);
        return;
    }
    if (!host_write_png(s.file.c_str())) {
        std::fprintf(stderr, "TANODRAW_SCRIPT line %d: cannot write %s\n", s.line, s.file.c_str());
        return;
    }
    host_log(("shot " + s.file).c_str());
}

// Runs one step and notes what it waits for.
void run_step(const ScriptStep& s) {
    runner.awaiting = AWAIT_NOTHING;
    runner.step_time = clock_monotonic_ms();
    runner.step_line = s.line;
    switch (s.kind) {
        case STEP_KEY:
            apply_shift_flags(s.modifiers);
            runner.key_modifiers_down = s.modifiers != 0;
            runner.awaited_keys = keyboard_buffer_count() + 1;
            if (keyboard_press(s.scan, s.keypad) && keyboard_buffer_count() == runner.awaited_keys)
                runner.awaiting = AWAIT_KEY_TAKEN;
            break;
        case STEP_MOVE:
            runner.awaited_reads = mouse_read_count();
            mouse_host_position(s.col, s.row);
            runner.awaiting = AWAIT_MOUSE_READ;
            break;
        case STEP_PRESS:
        case STEP_RELEASE:
            if (s.kind == STEP_PRESS) runner.buttons |= s.button;
            else runner.buttons &= static_cast<uint16_t>(~s.button);
            runner.awaited_reads = mouse_read_count();
            mouse_host_buttons(runner.buttons);
            runner.awaiting = AWAIT_MOUSE_READ;
            break;
        case STEP_WHEEL:
            runner.awaited_reads = mouse_read_count();
            mouse_host_wheel(s.steps);
            runner.awaiting = AWAIT_MOUSE_READ;
            break;
        case STEP_HOLD:
            if (s.on) runner.held |= s.modifiers;
            else runner.held &= static_cast<uint8_t>(~s.modifiers);
            apply_shift_flags(0);
            break;
        case STEP_SCROLL_LOCK:
            runner.scroll_lock = s.on ? SHIFT_SCROLL_LOCK : 0;
            apply_shift_flags(0);
            break;
        case STEP_BREAK: keyboard_ctrl_break(); break;
        case STEP_WAIT:
            runner.awaited_time = runner.step_time + s.ms;
            runner.awaiting = AWAIT_TIME;
            break;
        case STEP_SHOT: shoot(s); break;
    }
    host_note_input();
}

// The pump: only while the program is idle (it asks for a wait) does the
// script move on, one step per idle poll.
void headless_pump(uint32_t wait_ms) {
    if (wait_ms == 0) return;
    if (runner.phase == PHASE_QUIT_REQUESTED) {
        // The program took the request and waits for input again (a pause
        // on its way out is no wait for input), or it ignores the request.
        bool waits_again = !host_quit_pending() && host_in_input_poll();
        if (waits_again || clock_monotonic_ms() - runner.quit_time >= QUIT_LIMIT_MS) end_run();
        return;
    }
    if (runner.phase != PHASE_RUNNING) return;
    if (!previous_step_seen()) {
        if (runner.awaiting == AWAIT_TIME || clock_monotonic_ms() - runner.step_time < UNSEEN_LIMIT_MS) return;
        std::fprintf(stderr, "TANODRAW_SCRIPT line %d: the program did not take this input; going on\n",
                     runner.step_line);
    }
    if (runner.key_modifiers_down) {
        runner.key_modifiers_down = false;
        apply_shift_flags(0);
    }
    if (runner.next < runner.steps.size()) {
        run_step(runner.steps[runner.next++]);
        return;
    }
    runner.phase = PHASE_QUIT_REQUESTED;
    runner.quit_time = clock_monotonic_ms();
    host_request_quit();
    host_note_input();
}

bool headless_open(int, int) { return true; }
void headless_nothing() {}
void headless_tone(uint32_t) {}

const HostBackend HEADLESS = {"headless", headless_open, headless_nothing, headless_pump, headless_nothing,
                              headless_nothing, headless_nothing, headless_tone};

}  // namespace

const HostBackend& headless_backend() { return HEADLESS; }

void headless_start(const char* script_path) {
    std::ifstream in(script_path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "TANODRAW_SCRIPT: cannot read %s\n", script_path);
        std::fflush(nullptr);
        std::_Exit(2);
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!script_parse(text.str(), &runner.steps, &error)) {
        std::fprintf(stderr, "TANODRAW_SCRIPT %s %s\n", script_path, error.c_str());
        std::fflush(nullptr);
        std::_Exit(2);
    }
    clock_set_virtual(true);
    runner.phase = PHASE_RUNNING;
}
