// The SDL2 backend: the window, the presenter and the event pump.
//
// The display page is uploaded into one streaming texture of the display's
// own size and drawn into the largest 4:3 rectangle that fits the window
// (black borders around it), with nearest-pixel scaling, so that 640 x 350
// and 720 x 348 both look as they did on a 4:3 monitor.  Mouse positions are
// mapped back through the same rectangle into display pixels.
//
// The window is sized in real pixels (a scaled desktop's window points are
// not), so that on a high-density display it is as large as on any other:
// the largest whole multiple of the picture's 4:3 size that fits 90 % of the
// usable desktop.  Alt+Enter switches it to the desktop's full screen and
// back (TANODRAW_FULLSCREEN=1 starts so); that key is the host's, as in PC
// emulators, and the program never sees it.  The program's title and icon
// (host_window_title, host_window_icon) are the window's.
//
// Keys come with the characters of the host's keyboard layout: SDL reports
// the physical key (KEYDOWN) and then the character the layout and its
// dead keys made of it (TEXTINPUT).  A key of the main block that types
// characters waits for that character and is put into the BIOS buffer with
// its own make code and the character in code page 437; a dead key types
// nothing.  With Ctrl or the left Alt, and for keys that type no character,
// the keyboard table decides, with the letter keys taken as the US key of
// the letter they carry, so that Alt+S is the key labelled S on every
// layout.  The right Alt is Alt where the key gives its own character with
// it and the layout's AltGr where it gives another one (the '@' of a German
// keyboard).  A character that comes without a key (from an input method)
// is typed with the make code of its US key, or 0.
//
// Mouse button changes are handed to the mouse driver one at a time: a
// button event that arrives before the program has read the previous change
// (a button change, or a move of the pointer) waits in a small queue of our
// own (with the motions behind it), so that a quick click (press and release
// within one pump) is never lost, and a click right after a move is seen
// where the pointer went, as a program polling a real mouse sees it.  A program
// that does not read the mouse for a while gets the queue all at once, so
// that the pointer never stays frozen.  Keys go straight into the BIOS
// buffer, which keeps them in order by itself.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/codepage.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/kit.h"
#include "platform/mouse.h"
#include "platform/sdl/sdl_audio.h"

namespace {

constexpr int MIN_WINDOW_W = 320;
constexpr int MIN_WINDOW_H = 240;
constexpr int MAX_DISPLAY_SIDE = 4096;
constexpr int MAX_EVENTS_PER_PUMP = 1024;
constexpr size_t MAX_HELD_MOUSE_EVENTS = 64;
constexpr uint64_t HOLD_LIMIT_MS = 250;

// What the last key press still waits for: its character (a key of the
// main block), its character or else its Alt code (with the right Alt), or
// nothing but the character SDL sends after a key the table typed, which
// must not come a second time.
enum PendingKind : uint8_t { PENDING_NONE, PENDING_CHARACTER, PENDING_RIGHT_ALT, PENDING_SWALLOW };

struct PendingKey {
    PendingKind kind = PENDING_NONE;
    uint8_t scan = 0;       // the physical key
    uint8_t alt_scan = 0;   // the key it counts as with Alt
    uint8_t flags = 0;      // the shift flags at the press
    uint32_t own = 0;       // the character the layout puts on the key (SDL's key symbol)
};

// A mouse event waiting for the program to read the previous button change.
struct HeldMouse {
    bool is_button;
    int x, y;          // window position
    uint16_t buttons;  // driver mask after the event (button events)
};

struct SdlState {
    bool video_up = false;
    bool shutdown_registered = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;        // display pixels
    uint16_t buttons = 0;             // driver mask, kept from button events
    bool change_unread = false;       // a button change or a move not read yet
    uint32_t reads_at_change = 0;     // mouse_read_count() when it was handed over
    uint64_t ticks_at_change = 0;     // SDL ticks then
    std::vector<HeldMouse> held;
    bool warp_pending = false;        // the host pointer was moved for the program
    int warp_x = 0, warp_y = 0;
    PendingKey pending;
    bool upload_all = true;           // the texture must get every row (new or lost)
    // The driver's pointer as the window's cursor, scaled to the picture.
    bool have_pointer = false;
    HostPointer pointer{};
    SDL_Cursor* cursor = nullptr;
    int cursor_w = 0, cursor_h = 0;   // the window size the cursor was made for
};

SdlState sdl;

void shutdown_all();

// Hints that must be in place before any SDL subsystem starts: SDL leaves
// SIGINT to the program (it is the DOS Ctrl-Break), and scaling is by
// nearest pixel.
void set_hints() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!sdl.shutdown_registered) {
        std::atexit(shutdown_all);
        sdl.shutdown_registered = true;
    }
}

// Gives the new (hidden) window its first size for a display width pixels
// wide, in real pixels: the window's points are converted through the ratio
// of its pixels to its points, which a scaled desktop makes more than 1.
void size_new_window(int width) {
    int points_w = 0, points_h = 0, pixels_w = 0, pixels_h = 0;
    SDL_GetWindowSize(sdl.window, &points_w, &points_h);
    SDL_GetWindowSizeInPixels(sdl.window, &pixels_w, &pixels_h);
    double scale = points_w > 0 && pixels_w > 0 ? static_cast<double>(pixels_w) / points_w : 1.0;
    if (scale <= 0) scale = 1.0;
    SDL_Rect usable{0, 0, 0, 0};
    int display = SDL_GetWindowDisplayIndex(sdl.window);
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    int w = 0, h = 0;
    sdl_default_window_size(width, static_cast<int>(usable.w * scale), static_cast<int>(usable.h * scale), &w, &h);
    SDL_SetWindowSize(sdl.window, std::max(1, static_cast<int>(w / scale + 0.5)),
                      std::max(1, static_cast<int>(h / scale + 0.5)));
    SDL_SetWindowPosition(sdl.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display));
}

// The program's title and icon on the window.
void decorate() {
    if (!sdl.window) return;
    SDL_SetWindowTitle(sdl.window, host_window_title());
    const uint32_t* pixels = nullptr;
    int w = 0, h = 0;
    if (!host_window_icon(&pixels, &w, &h)) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), w, h, 32, w * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(sdl.window, icon);  // SDL keeps a copy
    SDL_FreeSurface(icon);
}

bool fullscreen() { return sdl.window && (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN) != 0; }

// The desktop's full screen and back; the picture keeps its 4:3 shape in
// the middle, black around it.
void set_fullscreen(bool on) {
    if (!sdl.window || on == fullscreen()) return;
    SDL_SetWindowFullscreen(sdl.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void destroy_texture() {
    if (sdl.texture) SDL_DestroyTexture(sdl.texture);
    sdl.texture = nullptr;
}

void destroy_window() {
    destroy_texture();
    if (sdl.cursor) SDL_FreeCursor(sdl.cursor);
    sdl.cursor = nullptr;
    if (sdl.renderer) SDL_DestroyRenderer(sdl.renderer);
    sdl.renderer = nullptr;
    if (sdl.window) SDL_DestroyWindow(sdl.window);
    sdl.window = nullptr;
}

// Draws the last uploaded frame into the window again (after an expose or a
// resize): black borders, the picture in its 4:3 rectangle.
void redraw() {
    if (!sdl.renderer || !sdl.texture) return;
    int out_w = 0, out_h = 0;
    if (SDL_GetRendererOutputSize(sdl.renderer, &out_w, &out_h) != 0) return;
    SdlViewport v = sdl_viewport(out_w, out_h);
    SDL_Rect dst{v.x, v.y, v.w, v.h};
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &dst);
    SDL_RenderPresent(sdl.renderer);
}

// Brings the texture up to date with the displayed picture, uploading only
// the runs of rows that changed, and shows it.  The picture has the kit's
// size, so nothing is uploaded while that differs from the texture's
// (between a mode change and the next open).
void present() {
    if (!sdl.texture || kit_width() != sdl.width || kit_height() != sdl.height) return;
    const uint8_t* changed = nullptr;
    const uint32_t* picture = host_picture(&changed);
    if (!picture) return;
    const int pitch = sdl.width * static_cast<int>(sizeof(uint32_t));
    for (int y = 0; y < sdl.height;) {
        if (!sdl.upload_all && !changed[y]) {
            ++y;
            continue;
        }
        int end = y + 1;
        while (end < sdl.height && (sdl.upload_all || changed[end])) ++end;
        SDL_Rect rows{0, y, sdl.width, end - y};
        SDL_UpdateTexture(sdl.texture, &rows, picture + static_cast<size_t>(y) * static_cast<size_t>(sdl.width), pitch);
        y = end;
    }
    sdl.upload_all = false;
    redraw();
}

// The driver's pointer as the window's cursor: its 16 x 16 pixels scaled
// as the picture is (each cursor pixel takes the pointer pixel under its
// middle), the hot spot in the middle of its pixel; outline and inside as
// the driver shows them on black and white.
// False when SDL makes no cursor, or the shape inverts the screen (a colour
// cursor cannot): the presenter composites it then.
bool make_cursor() {
    if (!sdl.window || !sdl.have_pointer) return false;
    const HostPointer& p = sdl.pointer;
    if (!p.visible) {
        SDL_ShowCursor(SDL_DISABLE);
        return true;
    }
    for (int r = 0; r < 16; ++r)
        if (p.masks[r] & p.masks[16 + r]) return false;
    int win_w = 0, win_h = 0;
    SDL_GetWindowSize(sdl.window, &win_w, &win_h);
    SdlViewport v = sdl_viewport(win_w, win_h);
    if (v.w <= 0 || v.h <= 0 || sdl.width <= 0 || sdl.height <= 0) return false;
    const double sx = static_cast<double>(v.w) / sdl.width, sy = static_cast<double>(v.h) / sdl.height;
    const int w = std::max(1, static_cast<int>(16 * sx + 0.5)), h = std::max(1, static_cast<int>(16 * sy + 0.5));
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!image) return false;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(image->pixels) + y * image->pitch);
        const int r = std::min(15, static_cast<int>((y + 0.5) / sy));
        for (int x = 0; x < w; ++x) {
            const int c = std::min(15, static_cast<int>((x + 0.5) / sx));
            const uint16_t bit = static_cast<uint16_t>(0x8000u >> c);
            const bool screen = p.masks[r] & bit, pointer = p.masks[16 + r] & bit;
            row[x] = screen ? 0x00000000u : pointer ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    const int hot_x = std::min(w - 1, static_cast<int>((p.hot_col + 0.5) * sx));
    const int hot_y = std::min(h - 1, static_cast<int>((p.hot_row + 0.5) * sy));
    SDL_Cursor* made = SDL_CreateColorCursor(image, std::max(0, hot_x), std::max(0, hot_y));
    SDL_FreeSurface(image);
    if (!made) return false;
    SDL_SetCursor(made);
    if (sdl.cursor) SDL_FreeCursor(sdl.cursor);
    sdl.cursor = made;
    sdl.cursor_w = win_w;
    sdl.cursor_h = win_h;
    SDL_ShowCursor(SDL_ENABLE);
    return true;
}

bool cursor(const HostPointer& pointer) {
    sdl.pointer = pointer;
    sdl.have_pointer = true;
    if (make_cursor()) return true;
    SDL_ShowCursor(SDL_DISABLE);
    return false;
}

// The window changed its size: the cursor is scaled anew.
void rescale_cursor() {
    if (!sdl.window || !sdl.cursor || !sdl.have_pointer || !sdl.pointer.visible) return;
    int win_w = 0, win_h = 0;
    SDL_GetWindowSize(sdl.window, &win_w, &win_h);
    if (win_w != sdl.cursor_w || win_h != sdl.cursor_h) make_cursor();
}

// Opens the window (or reuses it) for a display of width x height pixels.
bool open(int width, int height) {
    if (width <= 0 || height <= 0 || width > MAX_DISPLAY_SIDE || height > MAX_DISPLAY_SIDE) return false;
    if (!sdl.video_up) {
        set_hints();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
            return false;
        }
        sdl.video_up = true;
    }
    bool created = false;
    if (!sdl.window) {
        // Made hidden, sized in real pixels, then shown.
        sdl.window = SDL_CreateWindow(host_window_title(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      width * 3 / 4, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!sdl.window) {
            std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
            return false;
        }
        SDL_SetWindowMinimumSize(sdl.window, MIN_WINDOW_W, MIN_WINDOW_H);
        sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
        if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
        if (!sdl.renderer) {
            std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
            destroy_window();
            return false;
        }
        size_new_window(width);
        decorate();
        created = true;
    }
    SDL_ShowWindow(sdl.window);
    if (created) {
        const char* full = std::getenv("TANODRAW_FULLSCREEN");
        if (full && std::strcmp(full, "1") == 0) set_fullscreen(true);
    } else {
        SDL_RaiseWindow(sdl.window);
    }
    destroy_texture();
    sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    sdl.upload_all = true;
    if (!sdl.texture) {
        std::fprintf(stderr, "SDL texture: %s\n", SDL_GetError());
        destroy_window();
        return false;
    }
    sdl.width = width;
    sdl.height = height;
    sdl.buttons = 0;
    sdl.change_unread = false;
    sdl.held.clear();
    sdl.pending = PendingKey{};
    // Keys come with the characters of the host's layout (see above); the
    // host's cursor stays hidden until the presenter hands it the driver's
    // pointer.  The picture is shown at most once per refresh of the
    // window's display.
    SDL_StartTextInput();
    SDL_ShowCursor(SDL_DISABLE);
    sdl.have_pointer = false;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(sdl.window, &mode) == 0 && mode.refresh_rate > 0)
        host_set_refresh_interval_us(static_cast<uint32_t>(1000000 / mode.refresh_rate));
    else
        host_set_refresh_interval_us(0);
    present();
    return true;
}

// The text display is back: the window is hidden, and a later graphics
// mode shows it again with its size and place (a child program runs
// between the two).  It goes at exit.  SDL's video stays up for the rest
// of the run, and with it what SDL and the X libraries keep for their
// connection.
void close() {
    if (sdl.window) SDL_HideWindow(sdl.window);
    destroy_texture();
    sdl.held.clear();
}

// At exit: the window and the audio device go; the audio thread must not
// outlive the program's data.
void shutdown_all() {
    close();
    destroy_window();
    sdl_audio_shutdown();
}

// Reports a window position to the mouse driver as a display pixel.
void deliver_position(int x, int y) {
    if (!sdl.window) return;
    int win_w = 0, win_h = 0;
    SDL_GetWindowSize(sdl.window, &win_w, &win_h);
    int col = 0, row = 0;
    sdl_window_to_display(sdl_viewport(win_w, win_h), sdl.width, sdl.height, x, y, &col, &row);
    mouse_host_position(col, row);
}

void deliver_mouse(const HeldMouse& m) {
    int col = 0, row = 0, new_col = 0, new_row = 0;
    mouse_pointer_position(&col, &row);
    deliver_position(m.x, m.y);
    mouse_pointer_position(&new_col, &new_row);
    bool changed = new_col != col || new_row != row;
    if (m.is_button && m.buttons != sdl.buttons) {
        sdl.buttons = m.buttons;
        mouse_host_buttons(sdl.buttons);
        changed = true;
    }
    if (changed) {
        sdl.change_unread = true;
        sdl.reads_at_change = mouse_read_count();
        sdl.ticks_at_change = SDL_GetTicks64();
    }
}

// True while a change handed to the driver has not been read yet.
bool change_pending() {
    if (sdl.change_unread && mouse_read_count() != sdl.reads_at_change) sdl.change_unread = false;
    return sdl.change_unread;
}

// Hands over the held mouse events, oldest first, up to the next button
// event that must wait; all of them once the program has left a change
// unread for HOLD_LIMIT_MS.
void release_held() {
    if (sdl.held.empty()) return;
    bool stale = change_pending() && SDL_GetTicks64() - sdl.ticks_at_change >= HOLD_LIMIT_MS;
    size_t done = 0;
    while (done < sdl.held.size()) {
        const HeldMouse& m = sdl.held[done];
        if (m.is_button && !stale && change_pending()) break;
        deliver_mouse(m);
        ++done;
    }
    sdl.held.erase(sdl.held.begin(), sdl.held.begin() + static_cast<std::ptrdiff_t>(done));
}

// A mouse event from SDL: handed over now, or queued when it is a button
// event behind an unread change or anything behind a queued event
// (consecutive queued motions collapse into the last one).  When the queue
// is full, its oldest entry is handed over regardless.
void take_mouse(const HeldMouse& m) {
    release_held();
    if (sdl.held.empty() && !(m.is_button && change_pending())) {
        deliver_mouse(m);
        return;
    }
    if (!m.is_button && !sdl.held.empty() && !sdl.held.back().is_button) {
        sdl.held.back() = m;
        return;
    }
    if (sdl.held.size() >= MAX_HELD_MOUSE_EVENTS) {
        deliver_mouse(sdl.held.front());
        sdl.held.erase(sdl.held.begin());
    }
    sdl.held.push_back(m);
}

// The button mask after a button event.  Later held events build on the
// last held mask, so the queue replays the presses and releases in order.
uint16_t mask_after(const SDL_MouseButtonEvent& b) {
    uint16_t base = sdl.buttons;
    for (const HeldMouse& h : sdl.held)
        if (h.is_button) base = h.buttons;
    uint16_t bit = sdl_driver_button(b.button);
    return b.state == SDL_PRESSED ? static_cast<uint16_t>(base | bit) : static_cast<uint16_t>(base & ~bit);
}

// Modifier and lock keys change only the shift flags; the BIOS puts nothing
// into the buffer for them.
bool is_shift_key(uint8_t scan) {
    switch (scan) {
        case 0x1D: case 0x2A: case 0x36: case 0x38: case 0x3A: case 0x45: case 0x46: return true;
        default: return false;
    }
}

// Keys of the main block that type a character: the digits and letters,
// the punctuation, Space and the extra key of European keyboards.
bool types_character(uint8_t scan) {
    return (scan >= 0x02 && scan <= 0x0D) || (scan >= 0x10 && scan <= 0x1B) || (scan >= 0x1E && scan <= 0x29) ||
           (scan >= 0x2B && scan <= 0x35) || scan == SCAN_SPACE || scan == 0x56;
}

// The key a key counts as with Alt or Ctrl: the US key of the character
// the layout puts on it when the US keyboard has one (without Shift), else
// the key itself.
uint8_t labelled_key(uint8_t scan, SDL_Keycode own) {
    if (own >= 0x20 && own < 0x7F) {
        uint8_t us = us_key_of_char(static_cast<uint8_t>(own));
        if (us != 0) return us;
    }
    return scan;
}

// The characters of a text in code page 437, each as a key: with the make
// code given, or (scan 0) with the make code of its US key.
void type_text(uint8_t scan, const char* text) {
    uint32_t c = 0;
    while (utf8_next(&text, &c)) {
        uint8_t code = cp437_from_unicode(c);
        if (code == 0) continue;
        keyboard_type_char(scan != 0 ? scan : us_key_of_char(code), code);
    }
}

// The text is the key's own character, in either case: the right Alt was
// plain Alt.
bool own_character(const char* text, uint32_t own) {
    uint32_t c = 0;
    if (!utf8_next(&text, &c)) return false;
    if (c == own) return true;
    return own >= 'a' && own <= 'z' && c == own - 32;
}

// The code of the key pressed with the right Alt as plain Alt, with the
// shift flags of its press.
void type_alt_key(const PendingKey& key) {
    uint16_t code = bios_key_code(key.alt_scan, false, key.flags);
    if (code != 0) keyboard_push_code(code);
}

// A key press left without its character: a dead key types nothing; with
// the right Alt it was Alt and the key.
void finish_pending_key() {
    PendingKey key = sdl.pending;
    sdl.pending = PendingKey{};
    if (key.kind == PENDING_RIGHT_ALT) type_alt_key(key);
}

void take_key(const SDL_Keysym& sym) {
    SdlPcKey pc = sdl_pc_key(sym.scancode);
    if (pc.scan == 0 || is_shift_key(pc.scan)) return;
    if (!SDL_IsTextInputActive()) {
        keyboard_press(pc.scan, pc.keypad);
        return;
    }
    bool ctrl = (sym.mod & KMOD_CTRL) != 0, left_alt = (sym.mod & KMOD_LALT) != 0;
    bool right_alt = (sym.mod & KMOD_RALT) != 0;
    uint8_t scan = pc.scan;
    if (!pc.keypad && (ctrl || left_alt || right_alt)) scan = labelled_key(pc.scan, sym.sym);
    if (pc.keypad || !types_character(pc.scan) || ctrl || left_alt) {
        keyboard_press(scan, pc.keypad);
        sdl.pending.kind = PENDING_SWALLOW;
        return;
    }
    sdl.pending.kind = right_alt ? PENDING_RIGHT_ALT : PENDING_CHARACTER;
    sdl.pending.scan = pc.scan;
    sdl.pending.alt_scan = scan;
    sdl.pending.flags = bios_shift_flags();
    sdl.pending.own = static_cast<uint32_t>(sym.sym);
}

void handle_key(const SDL_KeyboardEvent& k) {
    keyboard_set_shift_flags(sdl_shift_flags(k.keysym.mod));
    host_note_input();
    if (k.type != SDL_KEYDOWN) return;
    finish_pending_key();
    if (k.keysym.scancode == SDL_SCANCODE_RETURN && (k.keysym.mod & KMOD_ALT) &&
        !(k.keysym.mod & (KMOD_CTRL | KMOD_SHIFT))) {
        if (!k.repeat) set_fullscreen(!fullscreen());
        return;
    }
    if (k.keysym.scancode == SDL_SCANCODE_PAUSE) {
        if (k.keysym.mod & KMOD_CTRL) keyboard_ctrl_break();
        return;
    }
    take_key(k.keysym);
}

// The character of the key just pressed, or one that came without a key.
void handle_text(const char* text) {
    host_note_input();
    PendingKey key = sdl.pending;
    sdl.pending = PendingKey{};
    switch (key.kind) {
        case PENDING_SWALLOW: return;
        case PENDING_RIGHT_ALT:
            if (own_character(text, key.own)) type_alt_key(key);
            else type_text(key.scan, text);
            return;
        case PENDING_CHARACTER: type_text(key.scan, text); return;
        case PENDING_NONE:
            if (!(SDL_GetModState() & (KMOD_CTRL | KMOD_LALT))) type_text(0, text);
            return;
    }
}

// The wheel's steps for the mouse driver: positive towards the user.
void handle_wheel(const SDL_MouseWheelEvent& w) {
    int steps = w.direction == SDL_MOUSEWHEEL_FLIPPED ? w.y : -w.y;
    if (steps != 0) mouse_host_wheel(steps);
}

// The window changed its size (or went to the full screen and back) under
// a host pointer that did not move: the display pixel under it is another
// one now.  Nothing is reported while a button change waits to be read.
void pointer_after_resize() {
    if (!sdl.window || SDL_GetMouseFocus() != sdl.window || !sdl.held.empty()) return;
    int x = 0, y = 0, win_x = 0, win_y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(sdl.window, &win_x, &win_y);
    deliver_mouse(HeldMouse{false, x - win_x, y - win_y, 0});
}

void handle_window(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            host_request_quit();
            host_note_input();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            rescale_cursor();
            redraw();
            pointer_after_resize();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            redraw();
            break;
        default:
            break;
    }
}

void handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handle_key(e.key);
            break;
        case SDL_TEXTINPUT:
            handle_text(e.text.text);
            break;
        case SDL_MOUSEWHEEL:
            handle_wheel(e.wheel);
            break;
        case SDL_MOUSEMOTION:
            // The motion our own warp causes carries no news for the driver.
            if (sdl.warp_pending) {
                sdl.warp_pending = false;
                if (e.motion.x == sdl.warp_x && e.motion.y == sdl.warp_y) break;
            }
            take_mouse(HeldMouse{false, e.motion.x, e.motion.y, 0});
            host_note_input();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (sdl_driver_button(e.button.button) == 0) break;
            take_mouse(HeldMouse{true, e.button.x, e.button.y, mask_after(e.button)});
            host_note_input();
            break;
        case SDL_WINDOWEVENT:
            handle_window(e.window);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            sdl.upload_all = true;
            present();
            break;
        default:
            break;
    }
}

// The program placed the pointer (mouse function 4): the host pointer
// follows while it is over the window, so that the next host motion moves
// on from there instead of jumping back.
void follow_program_move() {
    int col = 0, row = 0;
    if (!mouse_take_program_move(&col, &row)) return;
    if (!sdl.window || SDL_GetMouseFocus() != sdl.window) return;
    int win_w = 0, win_h = 0;
    SDL_GetWindowSize(sdl.window, &win_w, &win_h);
    sdl_display_to_window(sdl_viewport(win_w, win_h), sdl.width, sdl.height, col, row, &sdl.warp_x, &sdl.warp_y);
    sdl.warp_pending = true;
    SDL_WarpMouseInWindow(sdl.window, sdl.warp_x, sdl.warp_y);
}

// Takes the host's events.  With wait_ms, blocks in SDL's event wait until
// an event arrives or the time is up, so that an idle program sleeps.
void pump(uint32_t wait_ms) {
    if (!sdl.video_up) {
        if (wait_ms > 0) SDL_Delay(wait_ms);
        return;
    }
    if (!sdl.held.empty()) release_held();
    follow_program_move();
    SDL_Event e;
    int got = wait_ms > 0 ? SDL_WaitEventTimeout(&e, static_cast<int>(std::min<uint32_t>(wait_ms, 1000)))
                          : SDL_PollEvent(&e);
    for (int n = 0; got && n < MAX_EVENTS_PER_PUMP; ++n) {
        handle(e);
        got = SDL_PollEvent(&e);
    }
    if (got) handle(e);
    // SDL queues a key's character together with the key, so a key still
    // waiting now gets none.
    finish_pending_key();
    sdl_audio_idle();
}

// A child program takes the terminal: the window goes away and the tone
// stops.
bool shown_at_suspend = false;
void suspend() {
    sdl_audio_tone(0);
    shown_at_suspend = sdl.window && (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_SHOWN) && sdl.texture;
    if (sdl.window) SDL_HideWindow(sdl.window);
}

// The child has ended: the window comes back if it was shown (after the
// text display it comes back with the next graphics mode).  Buttons held
// when it started were released out of our sight.
void resume() {
    if (!sdl.window) return;
    if (shown_at_suspend) {
        SDL_ShowWindow(sdl.window);
        SDL_RaiseWindow(sdl.window);
    }
    sdl.held.clear();
    sdl.change_unread = false;
    if (sdl.buttons != 0) {
        sdl.buttons = 0;
        mouse_host_buttons(0);
    }
    present();
}

void tone(uint32_t hz) {
    sdl_audio_tone(hz);
}

const HostBackend BACKEND = {"sdl", open, close, pump, present, suspend, resume, tone, decorate, cursor};

}  // namespace

const HostBackend& sdl_backend() {
    return BACKEND;
}

SDL_Window* sdl_window() { return sdl.window; }

bool sdl_window_size(int* w, int* h) {
    if (!sdl.window) return false;
    SDL_GetWindowSize(sdl.window, w, h);
    return true;
}

void sdl_default_window_size(int src_w, int usable_w, int usable_h, int* w, int* h) {
    int base_w = std::max(src_w, 1), base_h = base_w * 3 / 4;
    int max_w = usable_w * 9 / 10, max_h = usable_h * 9 / 10;
    if (usable_w <= 0 || usable_h <= 0) {
        *w = base_w;
        *h = base_h;
        return;
    }
    int times = std::min(max_w / base_w, max_h / base_h);
    if (times >= 1) {
        *w = base_w * times;
        *h = base_h * times;
        return;
    }
    SdlViewport v = sdl_viewport(max_w, max_h);
    *w = std::max(v.w, MIN_WINDOW_W);
    *h = std::max(v.h, MIN_WINDOW_H);
}

SdlViewport sdl_viewport(int win_w, int win_h) {
    if (win_w <= 0 || win_h <= 0) return SdlViewport{0, 0, 0, 0};
    // The widest 4:3 rectangle: w = 4/3 h, limited by the window's width.
    int64_t w = win_w, h = win_h;
    if (w * 3 > h * 4) w = h * 4 / 3;
    else h = w * 3 / 4;
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    return SdlViewport{static_cast<int>((win_w - w) / 2), static_cast<int>((win_h - h) / 2), static_cast<int>(w),
                       static_cast<int>(h)};
}

void sdl_window_to_display(const SdlViewport& v, int src_w, int src_h, int win_x, int win_y, int* col, int* row) {
    int64_t c = 0, r = 0;
    if (v.w > 0 && v.h > 0) {
        // The display pixel whose scaled area holds the middle of the window
        // pixel, as nearest-pixel scaling samples it.  Positions left of or
        // above the picture give -1 and clamp to its first column or row.
        int64_t dx = static_cast<int64_t>(win_x) - v.x, dy = static_cast<int64_t>(win_y) - v.y;
        c = dx >= 0 ? (2 * dx + 1) * src_w / (2 * static_cast<int64_t>(v.w)) : -1;
        r = dy >= 0 ? (2 * dy + 1) * src_h / (2 * static_cast<int64_t>(v.h)) : -1;
    }
    *col = static_cast<int>(std::clamp<int64_t>(c, 0, std::max(src_w - 1, 0)));
    *row = static_cast<int>(std::clamp<int64_t>(r, 0, std::max(src_h - 1, 0)));
}

void sdl_display_to_window(const SdlViewport& v, int src_w, int src_h, int col, int row, int* win_x, int* win_y) {
    if (src_w <= 0 || src_h <= 0) {
        *win_x = v.x;
        *win_y = v.y;
        return;
    }
    *win_x = v.x + static_cast<int>((static_cast<int64_t>(col) * 2 + 1) * v.w / (2 * static_cast<int64_t>(src_w)));
    *win_y = v.y + static_cast<int>((static_cast<int64_t>(row) * 2 + 1) * v.h / (2 * static_cast<int64_t>(src_h)));
}
