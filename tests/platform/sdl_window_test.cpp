// The SDL window backend: the pure mappings (4:3 placement, window to
// display pixels, the key table into BIOS codes), then the real thing: a
// probe program in an SDL window on a private Xvfb server, driven by
// xdotool, reporting what it observed, and a screenshot of the X screen.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/kit.h"
#include "platform/mouse.h"
#include "tests/support/paths.h"
#include "tests/support/x_session.h"

namespace {

// ------------------------------------------------------------ pure mappings

TEST(SdlViewport, LargestCentred4By3Rectangle) {
    struct Case {
        int win_w, win_h;
        SdlViewport want;
    };
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},    // exactly 4:3
        {1200, 720, {120, 0, 960, 720}},  // too wide: borders left and right
        {960, 900, {0, 90, 960, 720}},   // too tall: borders above and below
        {641, 481, {0, 0, 641, 480}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SdlViewport v = sdl_viewport(c.win_w, c.win_h);
        EXPECT_EQ(v.x, c.want.x) << c.win_w << "x" << c.win_h;
        EXPECT_EQ(v.y, c.want.y) << c.win_w << "x" << c.win_h;
        EXPECT_EQ(v.w, c.want.w) << c.win_w << "x" << c.win_h;
        EXPECT_EQ(v.h, c.want.h) << c.win_w << "x" << c.win_h;
    }
}

TEST(SdlViewport, WindowPositionsMapToDisplayPixelsAndBordersClamp) {
    SdlViewport v = sdl_viewport(1200, 720);  // picture at x 120..1079
    struct Case {
        int x, y, col, row;
    };
    const Case cases[] = {
        {120, 0, 0, 0},           {1079, 719, 639, 349},  // the picture's corners
        {600, 360, 320, 175},     {121, 1, 1, 0},         // pixel middles decide
        {0, 300, 0, 146},         {1199, 300, 639, 146},  // on the side borders
        {-40, -7, 0, 0},          {5000, 9000, 639, 349},  // outside the window (captured drag)
    };
    for (const Case& c : cases) {
        int col = -1, row = -1;
        sdl_window_to_display(v, 640, 350, c.x, c.y, &col, &row);
        EXPECT_EQ(col, c.col) << "window " << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << "window " << c.x << "," << c.y;
    }
}

// Placing the host pointer at a display pixel and reading it back gives the
// same pixel, in both modes and for windows larger than the display.
TEST(SdlViewport, DisplayToWindowRoundTrips) {
    struct Case {
        int win_w, win_h, src_w, src_h;
    };
    const Case cases[] = {{960, 720, 640, 350}, {1200, 720, 640, 350}, {1280, 1024, 720, 348}, {643, 700, 640, 350}};
    for (const Case& c : cases) {
        SdlViewport v = sdl_viewport(c.win_w, c.win_h);
        for (int i = 0; i < std::max(c.src_w, c.src_h); ++i) {
            int col_in = std::min(i, c.src_w - 1), row_in = std::min(i, c.src_h - 1);
            int x = 0, y = 0, col = -1, row = -1;
            sdl_display_to_window(v, c.src_w, c.src_h, col_in, row_in, &x, &y);
            sdl_window_to_display(v, c.src_w, c.src_h, x, y, &col, &row);
            ASSERT_EQ(col, col_in) << c.win_w << "x" << c.win_h;
            ASSERT_EQ(row, row_in) << c.win_w << "x" << c.win_h;
        }
    }
}

// A physical key and modifiers, as SDL reports them, all the way to the BIOS
// key code the program reads: every default binding of the editor and a few
// ordinary keys.
TEST(SdlKeys, PhysicalKeysGiveTheBiosCodes) {
    struct Case {
        SDL_Scancode key;
        uint16_t mod;
        uint16_t code;
    };
    const uint16_t alt = KMOD_LALT, ctrl = KMOD_LCTRL;
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, ctrl, 0x011B}, {SDL_SCANCODE_SPACE, alt, 0x3920},
        {SDL_SCANCODE_DOWN, 0, 0x5000},      {SDL_SCANCODE_UP, 0, 0x4800},
        {SDL_SCANCODE_LEFT, 0, 0x4B00},      {SDL_SCANCODE_RIGHT, 0, 0x4D00},
        {SDL_SCANCODE_F2, 0, 0x3C00},        {SDL_SCANCODE_F, alt, 0x2100},
        {SDL_SCANCODE_B, alt, 0x3000},       {SDL_SCANCODE_M, alt, 0x3200},
        {SDL_SCANCODE_D, alt, 0x2000},       {SDL_SCANCODE_PAGEUP, 0, 0x4900},
        {SDL_SCANCODE_PAGEDOWN, 0, 0x5100},  {SDL_SCANCODE_END, 0, 0x4F00},
        {SDL_SCANCODE_DELETE, 0, 0x5300},    {SDL_SCANCODE_INSERT, 0, 0x5200},
        {SDL_SCANCODE_F3, 0, 0x3D00},        {SDL_SCANCODE_U, alt, 0x1600},
        {SDL_SCANCODE_C, alt, 0x2E00},       {SDL_SCANCODE_A, alt, 0x1E00},
        {SDL_SCANCODE_L, alt, 0x2600},       {SDL_SCANCODE_KP_MULTIPLY, 0, 0x372A},
        {SDL_SCANCODE_F9, 0, 0x4300},        {SDL_SCANCODE_F10, 0, 0x4400},
        {SDL_SCANCODE_X, alt, 0x2D00},       {SDL_SCANCODE_S, alt, 0x1F00},
        {SDL_SCANCODE_W, alt, 0x1100},       {SDL_SCANCODE_O, alt, 0x1800},
        {SDL_SCANCODE_P, alt, 0x1900},       {SDL_SCANCODE_I, alt, 0x1700},
        {SDL_SCANCODE_F1, 0, 0x3B00},        {SDL_SCANCODE_F8, 0, 0x4200},
        {SDL_SCANCODE_F7, 0, 0x4100},        {SDL_SCANCODE_F5, 0, 0x3F00},
        {SDL_SCANCODE_F6, 0, 0x4000},        {SDL_SCANCODE_R, alt, 0x1300},
        {SDL_SCANCODE_KP_PLUS, 0, 0x4E2B},   {SDL_SCANCODE_K, alt, 0x2500},
        {SDL_SCANCODE_HOME, 0, 0x4700},      {SDL_SCANCODE_KP_MINUS, 0, 0x4A2D},
        {SDL_SCANCODE_J, alt, 0x2400},
        // Right-hand modifiers, the grey Enter and ordinary characters.
        {SDL_SCANCODE_S, KMOD_RALT, 0x1F00}, {SDL_SCANCODE_ESCAPE, KMOD_RCTRL, 0x011B},
        {SDL_SCANCODE_KP_ENTER, 0, 0x1C0D},  {SDL_SCANCODE_RETURN, 0, 0x1C0D},
        {SDL_SCANCODE_A, 0, 0x1E61},         {SDL_SCANCODE_A, KMOD_LSHIFT, 0x1E41},
        {SDL_SCANCODE_A, KMOD_CAPS, 0x1E41}, {SDL_SCANCODE_1, 0, 0x0231},
        {SDL_SCANCODE_SLASH, 0, 0x352F},     {SDL_SCANCODE_GRAVE, KMOD_RSHIFT, 0x297E},
        // The grey '/' types '/' with Shift too; the main '/' gives '?'.
        {SDL_SCANCODE_KP_DIVIDE, 0, 0x352F}, {SDL_SCANCODE_KP_DIVIDE, KMOD_LSHIFT, 0x352F},
        {SDL_SCANCODE_SLASH, KMOD_LSHIFT, 0x353F},
    };
    for (const Case& c : cases) {
        SdlPcKey pc = sdl_pc_key(c.key);
        ASSERT_NE(pc.scan, 0) << SDL_GetScancodeName(c.key);
        EXPECT_EQ(bios_key_code(pc.scan, pc.keypad, sdl_shift_flags(c.mod)), c.code)
            << SDL_GetScancodeName(c.key) << " mod " << std::hex << c.mod;
    }
    EXPECT_EQ(sdl_pc_key(SDL_SCANCODE_LGUI).scan, 0);
    EXPECT_EQ(sdl_pc_key(-1).scan, 0);
    EXPECT_EQ(sdl_pc_key(SDL_NUM_SCANCODES).scan, 0);
}

// The window's first size: whole multiples of the 4:3 picture within 90 %
// of the usable desktop, counted in real pixels.
TEST(SdlWindow, DefaultSizeIsTheLargestWholeMultipleThatFits) {
    struct Case {
        int src_w, usable_w, usable_h, w, h;
    };
    const Case cases[] = {
        {640, 1280, 1024, 640, 480},    // the test server's screen
        {640, 1920, 1050, 640, 480},    // 960 rows would be more than 90 %
        {640, 2560, 1400, 1280, 960},
        {640, 3840, 2100, 1920, 1440},  // a desktop scaled by 2, in real pixels
        {720, 2560, 1400, 1440, 1080},  // Hercules: 720 x 540 is its 4:3 picture
        {640, 600, 400, 480, 360},      // not even once: the largest 4:3 that fits
        {640, 300, 200, 320, 240},      // never below 320 x 240
        {640, 0, 0, 640, 480},          // the desktop's size unknown
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        sdl_default_window_size(c.src_w, c.usable_w, c.usable_h, &w, &h);
        EXPECT_EQ(w, c.w) << c.usable_w << "x" << c.usable_h;
        EXPECT_EQ(h, c.h) << c.usable_w << "x" << c.usable_h;
    }
}

TEST(SdlKeys, ModifiersGiveShiftFlagsAndButtonsTheDriverBits) {
    EXPECT_EQ(sdl_shift_flags(KMOD_RSHIFT), SHIFT_RIGHT);
    EXPECT_EQ(sdl_shift_flags(KMOD_LSHIFT), SHIFT_LEFT);
    EXPECT_EQ(sdl_shift_flags(KMOD_RCTRL | KMOD_LALT), SHIFT_CTRL | SHIFT_ALT);
    EXPECT_EQ(sdl_shift_flags(KMOD_SCROLL | KMOD_NUM | KMOD_CAPS),
              SHIFT_SCROLL_LOCK | SHIFT_NUM_LOCK | SHIFT_CAPS_LOCK);
    EXPECT_EQ(sdl_shift_flags(KMOD_LGUI | KMOD_MODE), 0);
    EXPECT_EQ(sdl_driver_button(SDL_BUTTON_LEFT), 1);
    EXPECT_EQ(sdl_driver_button(SDL_BUTTON_RIGHT), 2);
    EXPECT_EQ(sdl_driver_button(SDL_BUTTON_MIDDLE), 4);
    EXPECT_EQ(sdl_driver_button(SDL_BUTTON_X1), 0);
}

// ------------------------------------------------------------ the event pump
// The backend in this process on SDL's dummy video driver, fed with events
// pushed into SDL's queue as the X11 driver would deliver them.

class SdlPump : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("TANODRAW_SCRIPT");
        unsetenv("TANODRAW_MOUSE");
    }

    void SetUp() override {
        ASSERT_STREQ(host_backend().name, "sdl");
        ASSERT_EQ(kit_init_colour(), KIT_COLOUR);
        ASSERT_TRUE(sdl_window_size(&win_w_, &win_h_));
        ASSERT_EQ(mouse_reset(), -1);
        mouse_set_col_range(0, 639);
        mouse_set_row_range(0, 349);
        keyboard_clear();
        keyboard_set_shift_flags(0);
        host_take_quit_request();
    }

    void TearDown() override { kit_restore_text_display(); }

    static void push_key(Uint32 type, SDL_Scancode key, uint16_t mod) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        e.key.keysym.sym = SDL_GetKeyFromScancode(key);
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // A key as a host layout reports it: the physical key and the symbol the
    // layout puts on it.
    static void push_layout_key(SDL_Scancode key, SDL_Keycode sym, uint16_t mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = key;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    static void push_text(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    static void push_button(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.type = type;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    int win_w_ = 0, win_h_ = 0;
};

int ctrl_breaks = 0;
void count_ctrl_break() { ++ctrl_breaks; }

// A press and its release taken in one pump still show as two states: the
// program reads the press first, then the release, each where it happened.
TEST_F(SdlPump, QuickClicksReachTheProgramOneStateAtATime) {
    SdlViewport v = sdl_viewport(win_w_, win_h_);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    sdl_display_to_window(v, 640, 350, 100, 50, &x1, &y1);
    sdl_display_to_window(v, 640, 350, 300, 200, &x2, &y2);
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x1, y1);
    push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x1, y1);
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, x2, y2);
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, x2, y2);
    push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, x2, y2);
    push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, x2, y2);
    struct Seen {
        uint16_t buttons;
        int16_t col, row;
    };
    const Seen want[] = {{1, 100, 50}, {0, 100, 50}, {4, 300, 200}, {6, 300, 200}, {2, 300, 200}, {0, 300, 200}};
    for (const Seen& w : want) {
        MouseState m = mouse_read();
        EXPECT_EQ(m.buttons, w.buttons);
        EXPECT_EQ(m.col, w.col);
        EXPECT_EQ(m.row, w.row);
    }
    // With only a press waiting to be read, the pointer still follows the
    // host pointer (a program reading keys meanwhile sees it move).
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x2, y2);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = x1;
    motion.motion.y = y1;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    host_poll();
    int col = -1, row = -1;
    mouse_pointer_position(&col, &row);
    EXPECT_EQ(col, 100);
    EXPECT_EQ(row, 50);
    EXPECT_EQ(mouse_read().buttons, 1);
}

// A press right behind a move, both taken in one pump: the program reads
// the pointer where it went first, then the press there, as it would from a
// real mouse it polls.
TEST_F(SdlPump, PressRightAfterAMoveComesAfterIt) {
    SdlViewport v = sdl_viewport(win_w_, win_h_);
    int x = 0, y = 0;
    sdl_display_to_window(v, 640, 350, 300, 200, &x, &y);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = x;
    motion.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
    MouseState m = mouse_read();
    EXPECT_EQ(m.buttons, 0);
    EXPECT_EQ(m.col, 300);
    EXPECT_EQ(m.row, 200);
    m = mouse_read();
    EXPECT_EQ(m.buttons, 1);
    EXPECT_EQ(m.col, 300);
}

// Keys: the shift flags come from each event, modifier keys type nothing,
// Ctrl+Pause is Ctrl-Break, and the close button asks the program to quit.
TEST_F(SdlPump, KeysShiftFlagsBreakAndClose) {
    push_key(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_S, KMOD_LALT);
    push_key(SDL_KEYUP, SDL_SCANCODE_S, KMOD_LALT);
    host_poll();
    EXPECT_EQ(bios_shift_flags() & 0x0F, SHIFT_ALT);
    push_key(SDL_KEYUP, SDL_SCANCODE_LALT, 0);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_KP_MULTIPLY, KMOD_NUM);
    host_poll();
    EXPECT_EQ(bios_shift_flags(), SHIFT_NUM_LOCK);
    ASSERT_EQ(keyboard_buffer_count(), 2);
    EXPECT_EQ(bios_read_key(), 0x1F00);
    EXPECT_EQ(bios_read_key(), 0x372A);

    ctrl_breaks = 0;
    CtrlBreakHandler old = set_ctrl_break_handler(count_ctrl_break);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_PAUSE, KMOD_RCTRL);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_PAUSE, 0);  // Pause alone is no break
    host_poll();
    EXPECT_EQ(ctrl_breaks, 1);
    EXPECT_EQ(keyboard_buffer_count(), 0);
    set_ctrl_break_handler(old);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    EXPECT_FALSE(host_quit_pending());
    host_poll();
    EXPECT_TRUE(host_take_quit_request());
}


// Keys with the characters of host layouts, as SDL reports them: the key,
// then the character its layout made of it (none for a dead key).  Each case
// is one pump.
TEST_F(SdlPump, KeysTypeTheCharactersOfTheHostLayout) {
    struct Event {
        SDL_Scancode key;  // SDL_SCANCODE_UNKNOWN: a character alone
        SDL_Keycode sym;
        uint16_t mod;
        const char* text;  // the character SDL sends after the key, or null
    };
    struct Case {
        const char* what;
        std::vector<Event> events;
        std::vector<uint16_t> codes;
    };
    const SDL_Scancode NONE = SDL_SCANCODE_UNKNOWN;
    const uint16_t lalt = KMOD_LALT, ralt = KMOD_RALT, ctrl = KMOD_LCTRL;
    const Case cases[] = {
        {"German z, a-umlaut, y", {{SDL_SCANCODE_Y, 'z', 0, "z"}, {SDL_SCANCODE_APOSTROPHE, 0xE4, 0, "\xC3\xA4"},
                                   {SDL_SCANCODE_Z, 'y', 0, "y"}},
         {0x157A, 0x2884, 0x2C79}},
        {"shifted", {{SDL_SCANCODE_Y, 'z', KMOD_LSHIFT, "Z"}, {SDL_SCANCODE_2, '2', KMOD_LSHIFT, "\""}},
         {0x155A, 0x0322}},
        {"dead key, then a", {{SDL_SCANCODE_GRAVE, '^', 0, nullptr}, {SDL_SCANCODE_A, 'a', 0, "\xC3\xA2"}}, {0x1E83}},
        {"Alt and Ctrl by the letter's US key", {{SDL_SCANCODE_Y, 'z', lalt, "z"}, {SDL_SCANCODE_Y, 'z', ctrl, nullptr},
                                                 {SDL_SCANCODE_Q, 'a', lalt, "a"}, {SDL_SCANCODE_S, 's', lalt, "s"}},
         {0x2C00, 0x2C1A, 0x1E00, 0x1F00}},
        {"Alt with a key whose US key has no Alt code", {{SDL_SCANCODE_M, ',', lalt, ","}}, {}},
        {"AltGr character", {{SDL_SCANCODE_Q, 'q', ralt, "@"}, {SDL_SCANCODE_M, 'm', ralt, "\xC2\xB5"}},
         {0x1040, 0x32E6}},
        {"right Alt as Alt", {{SDL_SCANCODE_S, 's', ralt, "s"}, {SDL_SCANCODE_X, 'x', ralt, nullptr}},
         {0x1F00, 0x2D00}},
        {"a character code page 437 lacks", {{SDL_SCANCODE_E, 'e', ralt, "\xE2\x82\xAC"}}, {}},
        {"keypad digit, its character not twice", {{SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, "1"}}, {0x4F31}},
        {"characters without a key", {{NONE, 0, 0, "\xC3\xBC"}, {NONE, 0, 0, "a"}}, {0x0081, 0x1E61}},
        {"extra key of European keyboards", {{SDL_SCANCODE_NONUSBACKSLASH, '<', 0, "<"}}, {0x563C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keyboard_clear();
        for (const Event& e : c.events) {
            if (e.key != NONE) push_layout_key(e.key, e.sym, e.mod);
            if (e.text) push_text(e.text);
        }
        host_poll();
        std::vector<uint16_t> got;
        while (keyboard_buffer_count() > 0) got.push_back(bios_read_key());
        EXPECT_EQ(got, c.codes);
    }
}

// Alt+Enter is the host's key: it switches the desktop's full screen on and
// off and types nothing.
TEST_F(SdlPump, AltEnterSwitchesFullScreenAndTypesNothing) {
    SDL_Window* window = sdl_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    push_layout_key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    host_poll();
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    push_layout_key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT);
    host_poll();
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(keyboard_buffer_count(), 0);
    push_layout_key(SDL_SCANCODE_RETURN, SDLK_RETURN, 0);
    host_poll();
    ASSERT_EQ(keyboard_buffer_count(), 1);
    EXPECT_EQ(bios_read_key(), 0x1C0D);
}

// The wheel turned away from the user is a negative count for the driver;
// the program's title (code page 437) and icon go on the window.
TEST_F(SdlPump, WheelAndTheWindowsTitleAndIcon) {
    ASSERT_TRUE(mouse_wheel_support());
    for (int y : {1, 2, -1}) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    host_poll();
    EXPECT_EQ(mouse_read().wheel, -2);

    host_set_window_title("*\x84.TNO - TANODRAW");
    EXPECT_STREQ(SDL_GetWindowTitle(sdl_window()), "*\xC3\xA4.TNO - TANODRAW");
    std::vector<uint32_t> icon(16 * 16, 0xFF0000AAu);
    host_set_window_icon(icon.data(), 16, 16);
    const uint32_t* kept = nullptr;
    int w = 0, h = 0;
    ASSERT_TRUE(host_window_icon(&kept, &w, &h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(kept[255], 0xFF0000AAu);
}

// ------------------------------------------------------------ the probe in a window

constexpr int DISPLAY_W = 640, DISPLAY_H = 350;

// Drives the probe through xdotool and reads what it reports.
class WindowSession : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = find_program("Xvfb");
        xdotool_ = find_program("xdotool");
        if (xvfb_.empty() || xdotool_.empty()) GTEST_SKIP() << "Xvfb and xdotool are needed for the window test";
        import_ = find_program("import");
        dir_ = scratch_dir("sdl_window");
        ASSERT_TRUE(server_.start(xvfb_, dir_)) << "Xvfb did not start:\n" << server_.log_text();
        // xdotool reads the texts it types in the locale's encoding.
        x_env_ = environment_with({{"DISPLAY", server_.display}, {"LC_ALL", "C.UTF-8"}});
    }

    // Starts the probe in its window and waits for it to say it is ready.
    void start_probe() {
        std::string lsan = "suppressions=" + source_path("tests/platform/lsan.supp");
        if (const char* old = std::getenv("LSAN_OPTIONS")) lsan = std::string(old) + ":" + lsan;
        std::vector<std::string> env = environment_with({{"DISPLAY", server_.display},
                                                         {"SDL_VIDEODRIVER", "x11"},
                                                         {"SDL_AUDIODRIVER", "dummy"},
                                                         {"LSAN_OPTIONS", lsan},
                                                         {"TANODRAW_SCRIPT", ""},
                                                         {"TANODRAW_LOG", ""},
                                                         {"TANODRAW_DISPLAY", ""},
                                                         {"TANODRAW_MOUSE", ""}});
        ASSERT_TRUE(probe_.start({binary_path("tests/inputprobe")}, env, "", -1, "", false));
        expect_line("ready", 60);
        ASSERT_FALSE(HasFatalFailure());
        std::string out;
        ASSERT_EQ(xdo({"search", "--sync", "--onlyvisible", "--name", "^TANODRAW$"}, &out), 0);
        window_ = out.substr(0, out.find('\n'));
        ASSERT_FALSE(window_.empty());
        ASSERT_EQ(xdo({"windowfocus", "--sync", window_}), 0);
        read_geometry();
    }

    // Ends the probe with Esc and waits for it to leave cleanly.
    void end_probe() {
        ASSERT_EQ(xdo({"key", "Escape"}), 0);
        expect_line("key 011B flags 00");
        expect_line("bye");
        std::string rest;
        EXPECT_TRUE(probe_.read_all(&rest, Clock::now() + std::chrono::seconds(30)));
        EXPECT_EQ(probe_.wait_exit(), 0);
    }

    // Waits until the window manager has taken the window into a frame of
    // its own (and placed it), then reads where the window is.
    bool wait_until_managed() {
        std::string xwininfo = find_program("xwininfo");
        if (xwininfo.empty()) return false;
        Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        do {
            std::string out;
            size_t parent = std::string::npos;
            if (run({xwininfo, "-tree", "-id", window_}, x_env_, &out) == 0) parent = out.find("Parent window id:");
            if (parent != std::string::npos &&
                out.substr(parent, out.find('\n', parent) - parent).find("(the root window)") == std::string::npos) {
                read_geometry();
                return true;
            }
            usleep(20000);
        } while (ms_left(deadline) > 0);
        return false;
    }

    // Waits until the window has the size w x h (its place then read too).
    bool wait_for_size(int w, int h) {
        Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        do {
            read_geometry();
            if (win_w_ == w && win_h_ == h) return true;
            usleep(20000);
        } while (ms_left(deadline) > 0);
        return false;
    }

    // Clicks the left button at X screen position (x, y) and waits for the
    // probe to report the press and the release at the display pixel
    // (row, col).  The pointer comes from another pixel, so that its move
    // there is reported; right after the window changed its size the server
    // may not pass the first moves on, so the move away is made again (a
    // little further each time) until the probe reports it.
    void click_at_screen(int x, int y, int row, int col) {
        bool seen = false;
        for (int i = 0; i < 40 && !seen; ++i) {
            ASSERT_EQ(xdo({"mousemove", std::to_string(x + 40 + i), std::to_string(y + 40)}), 0);
            std::string line;
            seen = probe_.read_line(&line, Clock::now() + std::chrono::milliseconds(500));
            if (seen) {
                ASSERT_EQ(line.rfind("move ", 0), 0u) << line;
            }
        }
        ASSERT_TRUE(seen) << "the probe sees no pointer move";
        ASSERT_EQ(xdo({"mousemove", std::to_string(x), std::to_string(y)}), 0);
        expect_line("move " + std::to_string(row) + " " + std::to_string(col));
        ASSERT_EQ(xdo({"click", "1"}), 0);
        expect_line(buttons_text(1, row, col, 0));
        expect_line(buttons_text(0, row, col, 0));
    }

    static std::string buttons_text(int mask, int row, int col, int flags) {
        char text[64];
        std::snprintf(text, sizeof text, "buttons %d at %d %d flags %02X", mask, row, col, flags);
        return text;
    }

    // Runs xdotool with args on the private display.
    int xdo(std::vector<std::string> args, std::string* out = nullptr) {
        args.insert(args.begin(), xdotool_);
        return run(args, x_env_, out);
    }

    void read_geometry() {
        std::string out;
        ASSERT_EQ(xdo({"getwindowgeometry", window_}, &out), 0);
        size_t p = out.find("Position: "), g = out.find("Geometry: ");
        ASSERT_NE(p, std::string::npos) << out;
        ASSERT_NE(g, std::string::npos) << out;
        ASSERT_EQ(std::sscanf(out.c_str() + p, "Position: %d,%d", &win_x_, &win_y_), 2) << out;
        ASSERT_EQ(std::sscanf(out.c_str() + g, "Geometry: %dx%d", &win_w_, &win_h_), 2) << out;
    }

    // Waits for the probe's next report to be `want`; pointer motion reports
    // on the way are allowed (the pointer passes other pixels), anything else
    // is a fault.
    void expect_line(const std::string& want, int seconds = 60) {
        Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
        std::string line, passed;
        while (probe_.read_line(&line, deadline)) {
            if (line == want) return;
            if (line.rfind("move ", 0) == 0 && want.rfind("move ", 0) == 0) {
                passed += " \"" + line + "\"";
                continue;
            }
            FAIL() << "probe reported \"" << line << "\" while \"" << want << "\" was expected";
        }
        FAIL() << "probe did not report \"" << want << "\" in time; it reported" << (passed.empty() ? " nothing" : passed);
    }

    // The display pixel under window position (x, y), by the 4:3 placement.
    void display_pixel(int x, int y, int* row, int* col) const {
        sdl_window_to_display(sdl_viewport(win_w_, win_h_), DISPLAY_W, DISPLAY_H, x, y, col, row);
    }

    // Where display pixel (row, col) appears on the X screen.
    void screen_point(int row, int col, int* x, int* y) const {
        sdl_display_to_window(sdl_viewport(win_w_, win_h_), DISPLAY_W, DISPLAY_H, col, row, x, y);
        *x += win_x_;
        *y += win_y_;
    }

    // Moves the pointer to window position (x, y) and waits for the probe to
    // report the display pixel there.
    void move_to(int x, int y, int* row = nullptr, int* col = nullptr) {
        int r = 0, c = 0;
        display_pixel(x, y, &r, &c);
        SCOPED_TRACE("window position " + std::to_string(x) + "," + std::to_string(y) + " of " +
                     std::to_string(win_w_) + "x" + std::to_string(win_h_));
        ASSERT_EQ(xdo({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)}), 0);
        expect_line("move " + std::to_string(r) + " " + std::to_string(c));
        if (row) *row = r;
        if (col) *col = c;
    }

    bool screenshot(Screenshot* shot) {
        std::string data;
        return run({import_, "-display", server_.display, "-window", "root", "-depth", "8", "ppm:-"}, x_env_, &data) ==
                   0 &&
               parse_ppm(data, shot);
    }

    std::string xvfb_, xdotool_, import_, dir_;
    XServer server_;
    std::vector<std::string> x_env_;
    Child probe_;
    std::string window_;
    int win_x_ = 0, win_y_ = 0, win_w_ = 0, win_h_ = 0;
};

std::string buttons_line(int mask, int row, int col, int flags) {
    char text[64];
    std::snprintf(text, sizeof text, "buttons %d at %d %d flags %02X", mask, row, col, flags);
    return text;
}

TEST_F(WindowSession, ProbeSeesKeysButtonsAndPixelsAndTheScreenShowsItsFrame) {
    start_probe();
    ASSERT_FALSE(HasFatalFailure());
    // The window opens at a 4:3 size.
    EXPECT_EQ(win_w_ * 3, win_h_ * 4) << win_w_ << "x" << win_h_;

    // Clicks of each button where the pointer is; Ctrl held is in the flags.
    int row = 0, col = 0;
    move_to(win_w_ / 4, win_h_ / 3, &row, &col);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(xdo({"keydown", "Control_L"}), 0);
    ASSERT_EQ(xdo({"click", "1"}), 0);
    expect_line(buttons_line(1, row, col, 0x04));
    expect_line(buttons_line(0, row, col, 0x04));
    ASSERT_EQ(xdo({"keyup", "Control_L"}), 0);
    ASSERT_EQ(xdo({"click", "3"}), 0);
    expect_line(buttons_line(2, row, col, 0));
    expect_line(buttons_line(0, row, col, 0));
    ASSERT_EQ(xdo({"click", "2"}), 0);
    expect_line(buttons_line(4, row, col, 0));
    expect_line(buttons_line(0, row, col, 0));

    // A drag along a row with the left button: the probe joins its ends.
    ASSERT_EQ(xdo({"mousedown", "1"}), 0);
    expect_line(buttons_line(1, row, col, 0));
    int end_row = 0, end_col = 0;
    move_to(win_w_ * 3 / 4, win_h_ / 3, &end_row, &end_col);
    ASSERT_EQ(end_row, row);
    ASSERT_EQ(xdo({"mouseup", "1"}), 0);
    expect_line(buttons_line(0, end_row, end_col, 0));
    ASSERT_FALSE(HasFatalFailure());

    // Keys, with the modifier held until the probe has read the key.
    ASSERT_EQ(xdo({"keydown", "Alt_L"}), 0);
    ASSERT_EQ(xdo({"key", "s"}), 0);
    expect_line("key 1F00 flags 08");
    ASSERT_EQ(xdo({"keyup", "Alt_L"}), 0);
    // Scroll Lock is a lock: on for F2, off again afterwards.
    ASSERT_EQ(xdo({"key", "Scroll_Lock"}), 0);
    ASSERT_EQ(xdo({"key", "F2"}), 0);
    expect_line("key 3C00 flags 10");
    ASSERT_EQ(xdo({"key", "Scroll_Lock"}), 0);
    ASSERT_EQ(xdo({"key", "b"}), 0);  // the probe beeps: the tone plays on the dummy audio device
    expect_line("key 3062 flags 00");
    ASSERT_EQ(xdo({"key", "KP_Multiply"}), 0);
    expect_line("key 372A flags 00");
    ASSERT_FALSE(HasFatalFailure());

    // A wider window: the picture stays 4:3 in the middle, and the borders
    // beside it give the picture's edge columns.
    ASSERT_EQ(xdo({"windowsize", "--sync", window_, std::to_string(win_w_ + 240), std::to_string(win_h_)}), 0);
    read_geometry();
    ASSERT_FALSE(HasFatalFailure());
    int border_row = 0, border_col = 0;
    move_to(60, win_h_ / 2, &border_row, &border_col);
    EXPECT_EQ(border_col, 0);
    move_to(win_w_ - 1, win_h_ - 1, &border_row, &border_col);
    EXPECT_EQ(border_col, DISPLAY_W - 1);
    EXPECT_EQ(border_row, DISPLAY_H - 1);
    ASSERT_FALSE(HasFatalFailure());

    // The X screen shows the frame: the marks of the presses, the line of
    // the drag and the key text, at the places the 4:3 placement gives.
    ASSERT_FALSE(import_.empty()) << "ImageMagick's import is needed for the screenshot";
    const uint32_t yellow = kit_ega_rgb(62), green = kit_ega_rgb(58), white = kit_ega_rgb(63);
    int mark_x = 0, mark_y = 0, line_x = 0, line_y = 0;
    screen_point(row + 2, col, &mark_x, &mark_y);  // the mark's lower edge, beside the line
    screen_point(row, (col + end_col) / 2, &line_x, &line_y);
    Screenshot shot;
    bool shows_frame = false;
    int lit_text = 0;
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    // The picture reaches the screen asynchronously: look again until it is
    // there or the time is up.
    while (!shows_frame && Clock::now() < deadline) {
        ASSERT_TRUE(screenshot(&shot));
        lit_text = 0;
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 72; ++c) {
                int x = 0, y = 0;
                screen_point(r, c, &x, &y);
                if (shot.at(x, y) == white) ++lit_text;
            }
        shows_frame = shot.at(mark_x, mark_y) == yellow && shot.at(line_x, line_y) == green && lit_text > 20;
    }
    EXPECT_TRUE(shows_frame) << std::hex << "mark 0x" << shot.at(mark_x, mark_y) << " line 0x"
                             << shot.at(line_x, line_y) << std::dec << " text pixels " << lit_text;

    // Esc ends the probe, which leaves cleanly.
    ASSERT_EQ(xdo({"key", "Escape"}), 0);
    expect_line("key 011B flags 00");
    expect_line("bye");
    std::string rest;
    EXPECT_TRUE(probe_.read_all(&rest, Clock::now() + std::chrono::seconds(30)));
    EXPECT_EQ(probe_.wait_exit(), 0);
}

// The host's keyboard layout decides the characters, in code page 437; the
// scan code stays the physical key's, and with Alt a letter is the US key
// of that letter.  Dead keys compose as the host composes them.
TEST_F(WindowSession, ProbeGetsTheCharactersOfGermanAndFrenchLayouts) {
    // The probe reports the shift flags of the moment it reads a key, so a
    // step's modifier (an X key name) is held until the probe has reported
    // the step's keys: a chord let go at once could be over by then.
    struct Step {
        std::string held;
        std::vector<std::string> xdotool;
        std::vector<std::string> lines;
    };
    struct Layout {
        const char* name;
        std::vector<Step> steps;
    };
    const Layout layouts[] = {
        {"de",
         {{"", {"type", "z\xC3\xA4y"}, {"key 157A flags 00", "key 2884 flags 00", "key 2C79 flags 00"}},
          {"", {"key", "dead_circumflex", "a"}, {"key 1E83 flags 00"}},  // a-circumflex on the A key
          {"ISO_Level3_Shift", {"key", "q"}, {"key 1040 flags 08"}},    // AltGr and Q: @
          {"Alt_L", {"key", "z", "s"}, {"key 2C00 flags 08", "key 1F00 flags 08"}}}},
        // A French keyboard has no a-umlaut key: it is the dead diaeresis
        // and A (xdotool would lend a spare key the character for a moment,
        // which a program may read after it was taken back).
        {"fr",
         {{"", {"type", "z"}, {"key 117A flags 00"}},
          {"", {"key", "dead_diaeresis", "a"}, {"key 1084 flags 00"}},  // a-umlaut on the A key
          {"", {"type", "y"}, {"key 1579 flags 00"}},
          {"Alt_L", {"key", "a", "w", "s"}, {"key 1E00 flags 08", "key 1100 flags 08", "key 1F00 flags 08"}}}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        if (!set_keyboard_layout(server_.display, layout.name)) GTEST_SKIP() << "setxkbmap is needed";
        start_probe();
        ASSERT_FALSE(HasFatalFailure());
        for (const Step& step : layout.steps) {
            if (!step.held.empty()) {
                ASSERT_EQ(xdo({"keydown", step.held}), 0);
            }
            EXPECT_EQ(xdo(step.xdotool), 0);
            for (const std::string& line : step.lines) expect_line(line);
            if (!step.held.empty()) {
                EXPECT_EQ(xdo({"keyup", step.held}), 0);
            }
            ASSERT_FALSE(HasFatalFailure());
        }
        end_probe();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// Alt+Enter is the host's key: the probe never sees it, the window fills
// the screen (a window manager does that on a desktop) with the picture
// 4:3 in the middle, and a click lands on the display pixel shown under it,
// in the full screen and back in the window.
TEST_F(WindowSession, FullScreenAndBackKeepClicksOnTheirPixels) {
    WindowManager wm;
    if (!wm.start(server_.display)) GTEST_SKIP() << "evilwm and xprop are needed for the full screen";
    start_probe();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wait_until_managed());
    const int row = 100, col = 200;
    int window_w = win_w_, window_h = win_h_, x = 0, y = 0;
    screen_point(row, col, &x, &y);
    click_at_screen(x, y, row, col);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_EQ(xdo({"key", "alt+Return"}), 0);
    ASSERT_TRUE(wait_for_size(1280, 1024)) << win_w_ << "x" << win_h_;
    EXPECT_EQ(win_x_, 0);
    EXPECT_EQ(win_y_, 0);
    int full_x = 0, full_y = 0;
    screen_point(row, col, &full_x, &full_y);  // in the 1280 x 960 picture, 32 rows down
    click_at_screen(full_x, full_y, row, col);
    click_at_screen(5, 5, 0, 2);  // the black band above the picture gives its top row
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_EQ(xdo({"key", "alt+Return"}), 0);
    ASSERT_TRUE(wait_for_size(window_w, window_h)) << win_w_ << "x" << win_h_;
    click_at_screen(x, y, row, col);
    ASSERT_FALSE(HasFatalFailure());
    end_probe();
}

// The wheel, turned either way, reaches the probe through the driver.
TEST_F(WindowSession, ProbeGetsTheWheelsSteps) {
    start_probe();
    ASSERT_FALSE(HasFatalFailure());
    move_to(win_w_ / 3, win_h_ / 3);
    ASSERT_FALSE(HasFatalFailure());
    for (int want : {3, -2}) {
        ASSERT_EQ(xdo({"click", "--repeat", std::to_string(want < 0 ? -want : want), "--delay", "10",
                       want < 0 ? "4" : "5"}),
                  0);
        int got = 0;
        Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        std::string line;
        while (got != want && probe_.read_line(&line, deadline)) {
            int steps = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "wheel %d", &steps), 1) << line;
            got += steps;
        }
        EXPECT_EQ(got, want);
    }
    end_probe();
}

}  // namespace
