// The host seam.  One backend, chosen at start, presents the kit's display
// page (palette applied, the mouse driver's pointer as the host's cursor or
// composited on top) and delivers input into the keyboard buffer and the
// mouse driver:
//   - headless, when TANODRAW_SCRIPT names a script (see platform/headless);
//   - none (nothing shown, waits only sleep) when TANODRAW_BACKEND=none;
//   - SDL, a real window, otherwise.
//
// The program never calls a backend directly: its input polls (key
// available, mouse read, console input) call host_poll, which pumps host
// events, presents when the picture changed (at most once per display
// refresh: the changes of one interval come in one present), and sleeps
// when nothing has changed for a while, so that an idle program does not
// spin.
#pragma once
#include <cstdint>

struct HostBackend {
    const char* name;
    bool (*open)(int width, int height);  // graphics mode entered: show the display
    void (*close)();                      // text display restored: hide/close it
    void (*pump)(uint32_t wait_ms);       // take host events; may block up to wait_ms
    void (*present)();                    // show the display page now
    void (*suspend)();                    // a child program takes the terminal
    void (*resume)();                     // the child has ended
    void (*tone)(uint32_t hz);            // start a square wave; 0 stops it
    // The window's title or icon changed (host_window_title, host_window_icon);
    // null for backends without a window.
    void (*decorate)() = nullptr;
    // The mouse driver's pointer as the host's own cursor: shown with this
    // shape, or hidden; called when either changes.  True when the host
    // shows it (the presenter then leaves it out of the picture), false when
    // it cannot (the presenter composites it).  Null: always composited.
    bool (*cursor)(const struct HostPointer& pointer) = nullptr;
};

// The driver's pointer as the presenter hands it to a backend's cursor.
struct HostPointer {
    bool visible;
    int16_t hot_col, hot_row;
    uint16_t masks[32];  // 16 screen-mask words, then 16 pointer-mask words (bit 15 leftmost)
};

// Picks the backend from the environment (once; later calls are no-ops).
void host_select_backend();
const HostBackend& host_backend();
bool host_is_headless();
// Puts a backend in place of the chosen one (tests of the services use the
// null backend: nothing shown, nothing delivered, waits only sleep).
void host_set_backend(const HostBackend* backend);
const HostBackend& host_null_backend();

void host_poll();                  // called by every input poll of the program
bool host_in_input_poll();         // an input poll is running (not a delay of the program)
void host_present_if_changed();
void host_note_input();            // a backend delivered input (resets the idle count)
// One pump of the backend, waiting up to wait_ms (virtual time advances by
// wait_ms); inside a pump it only lets the time pass.  For delays.
void host_pump(uint32_t wait_ms);

// The window's close button (or the end of a script) asks the program to
// quit; the program takes the request once, as an Exit.
void host_request_quit();
bool host_take_quit_request();
bool host_quit_pending();

// The log (TANODRAW_LOG, under any backend): one line per event, e.g.
// "beep", "run <program> <arguments>", "shot FILE"; "exit" is written when
// the program ends through exit() or by returning from main.  No-op without
// a log.
void host_log(const char* line);

// The window's title and icon: host niceties that a DOS program never had.
// The program names its window (text in code page 437) and hands over its
// icon (0xAARRGGBB pixels, row 0 at the top, alpha 0 transparent); both are
// kept here, so that a window opened later shows them too, and the backend
// that has a window is told of each change.
void host_set_window_title(const char* cp437_text);
void host_set_window_icon(const uint32_t* argb, int width, int height);
// The title in UTF-8: "TANODRAW" until the program names the window.
const char* host_window_title();
// The icon; false while the program has given none.
bool host_window_icon(const uint32_t** argb, int* width, int* height);

// The displayed picture as 0xRRGGBB pixels, kit_width() x kit_height(), row 0
// at the top: the display page through the palette, the driver's pointer on
// top.  Used by headless shots.
void host_compose_rgb(uint32_t* out);
// For a backend's present: the same picture, without the driver's pointer
// while the backend shows it as its cursor, kept by the presenter and
// brought up to date by composing only the rows that changed: the rows of
// the display page drawn into, and those of a composited pointer that
// moved.  changed_rows gets kit_height() flags, 1 for each row that changed
// since the last call (every row after a mode, page or palette change).
// Null outside graphics.  Both stay valid until the next call.
const uint32_t* host_picture(const uint8_t** changed_rows);
// The host display's refresh interval: the picture is presented at most
// once per interval (16.7 ms, 60 Hz, until a backend tells otherwise; 0
// sets that again).
void host_set_refresh_interval_us(uint32_t us);
// Writes host_compose_rgb as a PNG file; false on failure.
bool host_write_png(const char* path);
