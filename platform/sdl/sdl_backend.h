// The SDL2 backend: one resizable window that shows the display page at a
// 4:3 aspect with nearest-pixel scaling, the host keyboard and mouse turned
// into BIOS keys and mouse-driver state, and the speaker as a square wave.
#pragma once
#include <cstdint>

#include "platform/host.h"

// The backend's table for host_select_backend.
const HostBackend& sdl_backend();

// One entry of the key table: the PC make code (scan code set 1) of an SDL
// scancode and whether it is the numeric-keypad key of that code.  scan 0:
// the key has no PC equivalent and is ignored.
struct SdlPcKey {
    uint8_t scan;
    bool keypad;
};

// The window's first size in real pixels for a display src_w pixels wide
// (shown 4:3, so src_w x src_w * 3 / 4 at its smallest) on a desktop whose
// usable part is usable_w x usable_h real pixels: the largest whole multiple
// of that 4:3 size that fits 90 % of the desktop; when not even one fits,
// the largest 4:3 size that does (not below 320 x 240); one multiple when
// the desktop's size is unknown (0).
void sdl_default_window_size(int src_w, int usable_w, int usable_h, int* w, int* h);

// The window's size in window pixels; false while no window is open.
bool sdl_window_size(int* w, int* h);
// The window itself (null while none is open).
struct SDL_Window;
SDL_Window* sdl_window();

// The PC key of an SDL scancode (an SDL_Scancode value); {0, false} for keys
// without one and for values outside the table.
SdlPcKey sdl_pc_key(int sdl_scancode);

// The BIOS shift flags of an SDL key modifier state (an SDL_Keymod value):
// Shift, Ctrl, Alt and the three lock states.
uint8_t sdl_shift_flags(uint16_t sdl_mod);

// The mouse driver's button bit of an SDL button number (SDL_BUTTON_LEFT,
// MIDDLE, RIGHT): left bit 0, right bit 1, middle bit 2; 0 for other buttons.
uint16_t sdl_driver_button(uint8_t sdl_button);

// Where a picture of src_w x src_h pixels, shown at a 4:3 aspect, lies in a
// window of win_w x win_h: the largest 4:3 rectangle that fits, centred.
struct SdlViewport {
    int x, y, w, h;
};
SdlViewport sdl_viewport(int win_w, int win_h);

// A window position (pixels of the window) as a display pixel of a picture
// of src_w x src_h shown in viewport v, clamped into the picture (positions
// on the borders around the picture give its nearest edge pixel).
void sdl_window_to_display(const SdlViewport& v, int src_w, int src_h, int win_x, int win_y, int* col,
                           int* row);
// The window position at the middle of display pixel (col, row): where the
// host pointer goes when the program places the pointer.
void sdl_display_to_window(const SdlViewport& v, int src_w, int src_h, int col, int row, int* win_x, int* win_y);
