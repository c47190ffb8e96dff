// The host seam: which backend shows the display and delivers input, the
// poll every input read of the program goes through, the picture as the
// user sees it (display page through the palette, the driver's pointer on
// top), PNG shots, the event log and quit requests.
#include "platform/host.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/headless/headless.h"
#include "platform/interrupts.h"
#include "platform/kit.h"
#include "platform/mouse.h"

#if __has_include("platform/sdl/sdl_backend.h")
#include "platform/sdl/sdl_backend.h"
#define TANO_HAVE_SDL_BACKEND 1
#endif

namespace {

// ------------------------------------------------------------ no backend
// Nothing to show and nothing to deliver; a wait only sleeps.  Used where no
// window backend is built in, and by tests of the services themselves.
bool null_open(int, int) { return true; }
void null_close() {}
void null_pump(uint32_t wait_ms) {
    if (wait_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
}
void null_present() {}
void null_suspend() {}
void null_resume() {}
void null_tone(uint32_t) {}
const HostBackend NULL_BACKEND = {"none", null_open, null_close, null_pump, null_present,
                                  null_suspend, null_resume, null_tone};

const HostBackend* backend = nullptr;
bool headless = false;

// ------------------------------------------------------------ polling state
// After this many polls in a row that found nothing new, the program is
// idle: each further poll waits IDLE_WAIT_MS in the backend's event wait,
// and once it has been idle for about half a second, DEEP_IDLE_WAIT_MS.
// Input ends a wait at once, so only the program's own timing (which it
// takes from the clock) sees the coarser steps.
constexpr int IDLE_POLLS = 6;
constexpr int DEEP_IDLE_POLLS = 56;
constexpr uint32_t IDLE_WAIT_MS = 10;
constexpr uint32_t DEEP_IDLE_WAIT_MS = 30;
// The picture is shown at most once per display refresh; a change within
// an interval waits for its end (the pump's wait is cut short for it).
uint32_t refresh_interval_us = 16667;

int idle_polls = 0;
bool in_pump = false;
bool in_poll = false;

// The driver's pointer as the presenter sees it.
struct PointerLook {
    bool visible;
    int col, row;
    int16_t hot_col, hot_row;
    uint16_t masks[32];
};

// What the presenter last showed, to know whether the picture changed.
bool shown_valid = false;
uint32_t shown_change_count = 0;
PointerLook shown_pointer{};
std::chrono::steady_clock::time_point last_present_time;
// What the last poll saw, to tell a busy program from an idle one.
uint32_t polled_change_count = 0;
PointerLook polled_pointer{};

// The pointer as the backend's cursor: the look it was last given, and
// whether it shows it (else the pointer is composited).
bool cursor_given = false;
PointerLook cursor_look{};
bool cursor_by_host = false;

// The picture host_picture keeps: composed rows, and what they were
// composed from.
struct Picture {
    bool valid = false;
    int width = 0, height = 0, type = 0, page = 0;
    uint8_t palette[16] = {};
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> changed;  // the rows composed by the last call: those the backend gets
    bool pointer_in = false;       // a composited pointer is in the pixels
    PointerLook pointer{};         // and where and how
};
Picture picture;

bool quit_requested = false;
std::FILE* log_file = nullptr;

// The window's title (UTF-8) and icon.
std::string window_title = "TANODRAW";
std::vector<uint32_t> window_icon;
int window_icon_width = 0, window_icon_height = 0;

PointerLook pointer_look() {
    PointerLook look{};
    look.visible = mouse_pointer_visible();
    if (look.visible) {
        mouse_pointer_position(&look.col, &look.row);
        mouse_pointer_shape(&look.hot_col, &look.hot_row, look.masks);
    }
    return look;
}

bool same_shape(const PointerLook& a, const PointerLook& b) {
    if (a.visible != b.visible) return false;
    if (!a.visible) return true;
    return a.hot_col == b.hot_col && a.hot_row == b.hot_row && std::memcmp(a.masks, b.masks, sizeof a.masks) == 0;
}

bool same_look(const PointerLook& a, const PointerLook& b) {
    if (!same_shape(a, b)) return false;
    return !a.visible || (a.col == b.col && a.row == b.row);
}

// Hands the pointer's look to the backend's cursor when it changed; the
// backend answers whether it shows it.
void sync_cursor() {
    const HostBackend& b = host_backend();
    if (!b.cursor || kit_display_type() == KIT_NO_DISPLAY) {
        cursor_by_host = false;
        return;
    }
    PointerLook look = pointer_look();
    if (cursor_given && same_shape(look, cursor_look)) return;
    HostPointer p{};
    p.visible = look.visible;
    p.hot_col = look.hot_col;
    p.hot_row = look.hot_row;
    std::memcpy(p.masks, look.masks, sizeof p.masks);
    cursor_by_host = b.cursor(p);
    cursor_given = true;
    cursor_look = look;
}

// The pointer as it is to be composited into the picture: none while the
// backend shows it as its cursor.
PointerLook composited_look() {
    if (cursor_by_host) return PointerLook{};
    return pointer_look();
}

bool picture_changed_since_shown() {
    if (kit_display_type() == KIT_NO_DISPLAY) return false;
    return !shown_valid || kit_change_count() != shown_change_count || !same_look(composited_look(), shown_pointer);
}

void present_now() {
    host_backend().present();
    shown_valid = true;
    shown_change_count = kit_change_count();
    shown_pointer = composited_look();
    last_present_time = std::chrono::steady_clock::now();
}

// Microseconds until the next present may come (0: now).
int64_t until_present_due() {
    auto since = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                       last_present_time).count();
    return since >= refresh_interval_us ? 0 : refresh_interval_us - since;
}

// ------------------------------------------------------------ kit hooks
// Entering a graphics mode shows the display; the colour mode is BIOS video
// mode 0x10.  Leaving graphics hides it and the BIOS is back in text mode.
bool on_kit_open(int width, int height) {
    host_select_backend();
    shown_valid = false;
    picture.valid = false;
    cursor_given = false;
    if (!host_backend().open(width, height)) return false;
    if (width == 640) bios_set_data_byte(0x49, 0x10);
    return true;
}

void on_kit_close() {
    host_select_backend();
    host_backend().close();
    bios_set_data_byte(0x49, video_bios_ega_information().bh == 0xFF ? 7 : 3);
    shown_valid = false;
    picture.valid = false;
    cursor_given = false;
}

// Set before main runs, so that a program that enters graphics before any
// input poll still gets its display.
const bool hooks_installed = [] {
    kit_on_open = on_kit_open;
    kit_on_close = on_kit_close;
    return true;
}();

void log_exit() { host_log("exit"); }

// The log is opened (emptied) once, when the backend is chosen; its "exit"
// line comes from an exit handler, which a run ended by the headless
// backend skips.
void open_log() {
    static bool opened = false;
    if (opened) return;
    opened = true;
    const char* path = std::getenv("TANODRAW_LOG");
    if (!path || !*path) return;
    log_file = std::fopen(path, "w");
    if (!log_file) {
        std::fprintf(stderr, "TANODRAW_LOG: cannot write %s\n", path);
        return;
    }
    std::atexit(log_exit);
}

}  // namespace

// ------------------------------------------------------------ selection
// TANODRAW_SCRIPT chooses the headless backend (and reads the script now,
// so that a bad script stops the program before it starts); otherwise the
// window backend.
void host_select_backend() {
    if (backend) return;
    (void)hooks_installed;
    kit_on_open = on_kit_open;
    kit_on_close = on_kit_close;
    open_log();
    const char* script = std::getenv("TANODRAW_SCRIPT");
    if (script && *script) {
        headless = true;
        backend = &headless_backend();
        headless_start(script);
        return;
    }
    const char* chosen = std::getenv("TANODRAW_BACKEND");
    if (chosen && std::strcmp(chosen, "none") == 0) {
        backend = &NULL_BACKEND;
        return;
    }
#ifdef TANO_HAVE_SDL_BACKEND
    backend = &sdl_backend();
#else
    backend = &NULL_BACKEND;
#endif
}

const HostBackend& host_backend() {
    host_select_backend();
    return *backend;
}

bool host_is_headless() {
    host_select_backend();
    return headless;
}

void host_set_backend(const HostBackend* chosen) {
    open_log();
    kit_on_open = on_kit_open;
    kit_on_close = on_kit_close;
    backend = chosen ? chosen : &NULL_BACKEND;
    headless = chosen == &headless_backend();
}

const HostBackend& host_null_backend() { return NULL_BACKEND; }

// ------------------------------------------------------------ polling
// One backend pump.  A pump never runs inside another (a tone sounded while
// a backend delivers a key would otherwise re-enter it): the inner wait then
// only lets the time pass.  Virtual time advances by every wait.
void host_pump(uint32_t wait_ms) {
    const HostBackend& b = host_backend();
    if (in_pump) {
        if (!clock_is_virtual()) null_pump(wait_ms);
    } else {
        in_pump = true;
        b.pump(wait_ms);
        in_pump = false;
    }
    if (clock_is_virtual()) clock_advance_ms(wait_ms);
}

// Every input read of the program comes here: it takes host events (waiting
// once the program has been idle for a few polls, so that a waiting program
// sleeps instead of spinning) and shows the picture when it changed, at
// most once per display refresh: a change within the interval is shown at
// its end, the wait cut short for it.
void host_poll() {
    if (in_poll) return;
    in_poll = true;
    host_select_backend();
    sync_cursor();
    uint32_t change_count = kit_change_count();
    PointerLook look = pointer_look();
    bool busy = change_count != polled_change_count || !same_look(look, polled_pointer);
    polled_change_count = change_count;
    polled_pointer = look;
    if (busy) {
        idle_polls = 0;
    } else if (idle_polls < DEEP_IDLE_POLLS) {
        ++idle_polls;
    }
    int64_t due_us = -1;  // a present waits this long
    if (picture_changed_since_shown()) {
        due_us = shown_valid ? until_present_due() : 0;
        if (due_us == 0) {
            present_now();
            due_us = -1;
        }
    }
    uint32_t wait = 0;
    if (idle_polls >= DEEP_IDLE_POLLS) wait = DEEP_IDLE_WAIT_MS;
    else if (idle_polls >= IDLE_POLLS) wait = IDLE_WAIT_MS;
    if (due_us >= 0) wait = std::min<uint32_t>(wait, static_cast<uint32_t>((due_us + 999) / 1000));
    host_pump(wait);
    in_poll = false;
    deliver_pending_ctrl_break();
}

bool host_in_input_poll() { return in_poll; }

void host_present_if_changed() {
    sync_cursor();
    if (picture_changed_since_shown() && (!shown_valid || until_present_due() == 0)) present_now();
}

void host_set_refresh_interval_us(uint32_t us) {
    refresh_interval_us = us >= 1000 && us <= 1000000 ? us : 16667;
}

void host_note_input() { idle_polls = 0; }

// ------------------------------------------------------------ quit
void host_request_quit() { quit_requested = true; }

bool host_take_quit_request() {
    bool was = quit_requested;
    quit_requested = false;
    return was;
}

bool host_quit_pending() { return quit_requested; }

// ------------------------------------------------------------ window
void host_set_window_title(const char* cp437_text) {
    std::string title = utf8_from_cp437(cp437_text);
    if (title == window_title) return;
    window_title = title;
    if (host_backend().decorate) host_backend().decorate();
}

// Icons larger than this are refused: a window icon is a small picture.
constexpr int MAX_ICON_SIDE = 512;

void host_set_window_icon(const uint32_t* argb, int width, int height) {
    if (!argb || width <= 0 || height <= 0 || width > MAX_ICON_SIDE || height > MAX_ICON_SIDE) return;
    window_icon.assign(argb, argb + static_cast<size_t>(width) * static_cast<size_t>(height));
    window_icon_width = width;
    window_icon_height = height;
    if (host_backend().decorate) host_backend().decorate();
}

const char* host_window_title() { return window_title.c_str(); }

bool host_window_icon(const uint32_t** argb, int* width, int* height) {
    if (window_icon.empty()) return false;
    *argb = window_icon.data();
    *width = window_icon_width;
    *height = window_icon_height;
    return true;
}

// ------------------------------------------------------------ log
void host_log(const char* line) {
    open_log();
    if (!log_file || !line) return;
    std::fputs(line, log_file);
    std::fputc('\n', log_file);
    std::fflush(log_file);
}

// ------------------------------------------------------------ picture

namespace {

// The 16 colours of the picture: the palette registers (Hercules: lit
// pixels white on black).
void picture_colours(uint32_t colour[16]) {
    if (kit_display_type() == KIT_HERCULES) {
        colour[0] = 0x000000;
        for (int i = 1; i < 16; ++i) colour[i] = 0xFFFFFF;
    } else {
        const uint8_t* registers = kit_palette_registers();
        for (int i = 0; i < 16; ++i) colour[i] = kit_ega_rgb(registers[i]);
    }
}

// The driver's pointer over rows [first, last] of a picture: each of its
// 16 x 16 pixels keeps the colour index where the screen mask bit is set
// (AND), and the pointer mask bit inverts all four colour bits (XOR), as
// the EGA driver draws it.
void put_pointer(uint32_t* out, const uint8_t* page, const uint32_t colour[16], const PointerLook& look, int first,
                 int last) {
    const int w = kit_width(), h = kit_height();
    for (int r = 0; r < 16; ++r) {
        int y = look.row - look.hot_row + r;
        if (y < 0 || y >= h || y < first || y > last) continue;
        for (int c = 0; c < 16; ++c) {
            int x = look.col - look.hot_col + c;
            if (x < 0 || x >= w) continue;
            uint16_t bit = static_cast<uint16_t>(0x8000u >> c);
            uint8_t index = page[y * w + x] & 15;
            if (!(look.masks[r] & bit)) index = 0;
            if (look.masks[16 + r] & bit) index ^= 15;
            out[y * w + x] = colour[index];
        }
    }
}

// The rows a pointer covers, marked in rows.
void mark_pointer_rows(const PointerLook& look, std::vector<uint8_t>& rows) {
    if (!look.visible) return;
    for (int r = 0; r < 16; ++r) {
        int y = look.row - look.hot_row + r;
        if (y >= 0 && y < static_cast<int>(rows.size())) rows[static_cast<size_t>(y)] = 1;
    }
}

}  // namespace

void host_compose_rgb(uint32_t* out) {
    int w = kit_width(), h = kit_height();
    if (!out || w <= 0 || h <= 0 || kit_display_type() == KIT_NO_DISPLAY) return;
    const uint8_t* page = kit_page_pixels(kit_display_page());
    uint32_t colour[16];
    picture_colours(colour);
    for (int i = 0; i < w * h; ++i) out[i] = colour[page[i] & 15];
    PointerLook look = pointer_look();
    if (look.visible) put_pointer(out, page, colour, look, 0, h - 1);
}

const uint32_t* host_picture(const uint8_t** changed_rows) {
    const int w = kit_width(), h = kit_height();
    if (w <= 0 || h <= 0 || kit_display_type() == KIT_NO_DISPLAY) return nullptr;
    Picture& p = picture;
    const int page_number = kit_display_page();
    const size_t rows = static_cast<size_t>(h);
    const bool whole = !p.valid || p.width != w || p.height != h || p.type != kit_display_type() ||
                       p.page != page_number || std::memcmp(p.palette, kit_palette_registers(), 16) != 0;
    // The rows drawn on the shown page; those of the hidden page are taken
    // too and dropped (it is composed whole when it comes to be shown).
    p.changed.assign(rows, 0);
    kit_take_changed_rows(page_number, p.changed.data());
    kit_take_changed_rows(page_number == 1 ? 0 : 1, nullptr);
    if (whole) {
        p.valid = true;
        p.width = w;
        p.height = h;
        p.type = kit_display_type();
        p.page = page_number;
        std::memcpy(p.palette, kit_palette_registers(), 16);
        p.pixels.assign(rows * static_cast<size_t>(w), 0);
        p.changed.assign(rows, 1);
        p.pointer_in = false;
    }
    // A composited pointer that moved or changed: its old and new rows.
    PointerLook look = composited_look();
    if (p.pointer_in && !same_look(look, p.pointer)) mark_pointer_rows(p.pointer, p.changed);
    if (look.visible && (!p.pointer_in || !same_look(look, p.pointer))) mark_pointer_rows(look, p.changed);
    const uint8_t* page = kit_page_pixels(page_number);
    uint32_t colour[16];
    picture_colours(colour);
    for (size_t y = 0; y < rows; ++y) {
        if (!p.changed[y]) continue;
        const uint8_t* from = page + y * static_cast<size_t>(w);
        uint32_t* to = p.pixels.data() + y * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) to[x] = colour[from[x] & 15];
    }
    // The pointer over the rows just composed (those under it that did not
    // change still show it).
    if (look.visible) {
        int first = 0, last = -1;
        for (int r = 0; r < 16; ++r) {
            int y = look.row - look.hot_row + r;
            if (y < 0 || y >= h || !p.changed[static_cast<size_t>(y)]) continue;
            if (last < first) first = y;
            last = y;
        }
        if (last >= first) put_pointer(p.pixels.data(), page, colour, look, first, last);
    }
    p.pointer_in = look.visible;
    p.pointer = look;
    *changed_rows = p.changed.data();
    return p.pixels.data();
}

// The composed picture as an 8-bit RGB PNG.
bool host_write_png(const char* path) {
    int w = kit_width(), h = kit_height();
    if (!path || w <= 0 || h <= 0 || kit_display_type() == KIT_NO_DISPLAY) return false;
    std::vector<uint32_t> rgb(static_cast<size_t>(w) * h);
    host_compose_rgb(rgb.data());
    std::vector<uint8_t> bytes(rgb.size() * 3);
    for (size_t i = 0; i < rgb.size(); ++i) {
        bytes[3 * i] = static_cast<uint8_t>(rgb[i] >> 16);
        bytes[3 * i + 1] = static_cast<uint8_t>(rgb[i] >> 8);
        bytes[3 * i + 2] = static_cast<uint8_t>(rgb[i]);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    bool ok = png_image_write_to_file(&image, path, 0, bytes.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}
