// Input events, automatic scrolling and the shared input services.
#include "ui/input.h"

#include <cstring>

#include "core/config.h"
#include "core/features.h"
#include "core/startup.h"
#include "core/window_title.h"
#include "display/pointer.h"
#include "display/redraw.h"
#include "display/view.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/speaker.h"
#include "ui/properties.h"

uint16_t pointer_buttons = 0;
uint16_t pointer_y = 0;
uint16_t pointer_x = 0;
uint16_t outline_scroll_active = 0;
uint8_t main_loop_waiting = 0;
uint8_t wheel_wanted = 0;
int16_t wheel_steps = 0;

namespace {

// The diagram area, in diagram units: scrolling keeps the screen inside it.
const int DIAGRAM_LOW = 100;
const int DIAGRAM_HIGH = 14500;
// How long the warning tone sounds.
const uint32_t BEEP_MS = 120;
// With automatic scrolling off, a held button scrolls one step, then waits
// this long (hundredths of a second) before it scrolls continuously.
const uint32_t HOLD_DELAY_HUNDREDTHS = 60;

// The origin after one scroll step on one axis, held inside the diagram
// area: trunc(100 x zoom) at the low end, trunc(14500 x zoom - extent) at
// the high end.  Arithmetic in doubles.
int16_t scrolled_origin(int origin, int step, int extent) {
    int n = origin + step;
    double z = zoom;
    if (n / z < DIAGRAM_LOW) n = static_cast<int>(DIAGRAM_LOW * z);
    else if ((n + extent) / z > DIAGRAM_HIGH) n = static_cast<int>(DIAGRAM_HIGH * z - extent);
    return static_cast<int16_t>(n);
}

// Wheel steps read from the driver and not yet acted on.
int wheel_unread = 0;
const int MAX_WHEEL_STEPS = 32767;

int clamp_steps(int steps) {
    return steps < -MAX_WHEEL_STEPS ? -MAX_WHEEL_STEPS : (steps > MAX_WHEEL_STEPS ? MAX_WHEEL_STEPS : steps);
}

// Keeps the wheel's steps of a mouse report for the loop that takes them;
// while no loop takes the wheel they are dropped.
void note_wheel(const MouseState& m) {
    if (main_loop_waiting || wheel_wanted) wheel_unread = clamp_steps(wheel_unread + m.wheel);
}

// Stores a mouse report as the pointer state.
void store_pointer(const MouseState& m) {
    note_wheel(m);
    pointer_buttons = m.buttons;
    pointer_y = static_cast<uint16_t>(m.row + view_origin_y);
    pointer_x = static_cast<uint16_t>(m.col + view_origin_x);
}

// The main loop's wheel: each step runs its view feature with the pointer
// hidden, as the main loop runs a key's feature.
void run_wheel_features(int steps) {
    uint8_t shifts = shift_state();
    int code;
    if (shifts & SHIFT_CTRL) code = steps < 0 ? FEATURE_ZOOM_IN : FEATURE_ZOOM_OUT;
    else if (shifts & (SHIFT_LEFT | SHIFT_RIGHT)) code = steps < 0 ? FEATURE_SCROLL_LEFT : FEATURE_SCROLL_RIGHT;
    else code = steps < 0 ? FEATURE_SCROLL_UP : FEATURE_SCROLL_DOWN;
    soft_pointer_hide();
    pointer_hide();
    for (int n = steps < 0 ? -steps : steps; n > 0; --n) execute_feature_unannounced(code);
    pointer_show();
    soft_pointer_show();
}

// Acts on the wheel's unread steps; true when a loop took them.
bool take_wheel() {
    int steps = wheel_unread;
    wheel_unread = 0;
    if (steps == 0) return false;
    if (main_loop_waiting) {
        run_wheel_features(steps);
        return true;
    }
    if (!wheel_wanted) return false;
    wheel_steps = static_cast<int16_t>(clamp_steps(wheel_steps + steps));
    return true;
}

// The outline redraw with the driver's pointer hidden meanwhile.
void redraw_outlines_hidden() {
    pointer_hide();
    redraw_outlines();
    pointer_show();
}

// File-name characters: '!', '#' to ')', '-', '0' to '9', '@' to 'Z', '^' to
// '{', '}' and '~'.  The hyphen is one of them, as it is for DOS itself: a
// folder such as MY-CHART or a user name with a hyphen is a valid path.
bool is_name_char(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    return c == '!' || (c >= '#' && c <= ')') || c == '-' || (c >= '0' && c <= '9') || (c >= '@' && c <= 'Z') ||
           (c >= '^' && c <= '{') || c == '}' || c == '~';
}

}  // namespace

bool key_waiting() { return bios_key_available(); }

uint16_t read_key() { return bios_read_key(); }

uint8_t read_console_char() { return dos_read_char(); }

uint8_t shift_state() { return bios_shift_flags(); }

void read_pointer() { store_pointer(mouse_read()); }

// One report per call (see the header).  A scroll happens once per reported
// motion: holding the pointer still against a border does not repeat it.
// After an outline scroll the first report that is not a scroll redraws the
// whole view.
EventKind wait_event(bool no_autoscroll, bool no_soft_pointer) {
    window_title_update();
    for (;;) {
        if (key_waiting()) return KEY;
        // A quit request from the host wakes the main loop, which takes it.
        if (main_loop_waiting && host_quit_pending()) return MOTION;
        MouseState m = mouse_read();
        note_wheel(m);
        if (m.buttons != pointer_buttons) {
            pointer_buttons = m.buttons;
            if (outline_scroll_active) {
                outline_scroll_active = 0;
                if (outline_scroll) redraw_view();
            }
            return BUTTONS;
        }
        if (static_cast<uint16_t>(m.row) == static_cast<uint16_t>(pointer_y - view_origin_y) &&
            static_cast<uint16_t>(m.col) == static_cast<uint16_t>(pointer_x - view_origin_x)) {
            if (outline_scroll_active) {
                outline_scroll_active = 0;
                if (outline_scroll) redraw_view();
                return MOTION;
            }
            // The wheel is taken with the pointer at rest, so that a zoom
            // keeps the point under the pointer where it is now.
            if (take_wheel()) return MOTION;
            continue;
        }
        if (!outline_scroll_active && !no_soft_pointer) soft_pointer_hide();
        pointer_y = static_cast<uint16_t>(m.row + view_origin_y);
        pointer_x = static_cast<uint16_t>(m.col + view_origin_x);

        int step_y = 0, step_x = 0;
        if (!no_autoscroll) {
            uint16_t top = static_cast<uint16_t>(view_origin_y);
            uint16_t bottom = static_cast<uint16_t>(view_origin_y + screen_height - 1);
            uint16_t left = static_cast<uint16_t>(view_origin_x);
            uint16_t right = static_cast<uint16_t>(view_origin_x + screen_width - 1);
            if (pointer_y <= top) step_y = -scroll_step_y;
            else if (pointer_y >= bottom) step_y = scroll_step_y;
            if (pointer_x <= left) step_x = -scroll_step_x;
            else if (pointer_x >= right) step_x = scroll_step_x;
        }
        if (step_y == 0 && step_x == 0) {
            if (outline_scroll_active) {
                outline_scroll_active = 0;
                if (outline_scroll) redraw_view();
                return MOTION;
            }
            if (!no_soft_pointer) soft_pointer_show();
            return MOTION;
        }

        // Both axes are held inside the diagram area, the one that does not
        // scroll too: an origin left outside it (Goto Home installs one
        // unclamped) comes back inside with the first automatic scroll.
        if (outline_scroll) outline_scroll_active = 1;
        set_view_origin(scrolled_origin(view_origin_y, step_y, screen_height),
                        scrolled_origin(view_origin_x, step_x, screen_width));
        read_pointer();
        if (outline_scroll) redraw_outlines_hidden();
        else redraw_view();
        return MOTION;
    }
}

// Scrolls while the drag button is held with the pointer at a border (see
// the header).  With automatic scrolling off, the first step comes at once
// and the next ones after a pause, so that a short press scrolls one step.
// Steps come at most once per timer tick (18.2 a second): a fast machine
// would otherwise race to the edge of the diagram in a moment.  Between
// steps the mouse is only read.
bool scroll_while_held() {
    int step_y = 0, step_x = 0;
    if (pointer_y < static_cast<uint16_t>(view_origin_y + 3)) step_y = -scroll_step_y;
    else if (pointer_y > static_cast<uint16_t>(view_origin_y + screen_height - 5)) step_y = scroll_step_y;
    if (pointer_x < static_cast<uint16_t>(view_origin_x + 5)) step_x = -scroll_step_x;
    else if (pointer_x > static_cast<uint16_t>(view_origin_x + screen_width - 10)) step_x = scroll_step_x;
    if (step_y == 0 && step_x == 0) return false;

    soft_pointer_hide();
    pointer_hide();
    uint32_t start = clock_hundredths();
    uint32_t last_tick = 0;
    bool first = true;
    while (pointer_buttons & drag_buttons) {
        uint32_t tick = clock_ticks();
        bool due = first || (tick != last_tick &&
                             (auto_scroll || clock_hundredths() - start >= HOLD_DELAY_HUNDREDTHS));
        if (due) {
            first = false;
            last_tick = tick;
            int16_t origin_y = view_origin_y, origin_x = view_origin_x;
            if (step_y != 0) origin_y = scrolled_origin(view_origin_y, step_y, screen_height);
            if (step_x != 0) origin_x = scrolled_origin(view_origin_x, step_x, screen_width);
            set_view_origin(origin_y, origin_x);
            read_pointer();
            if (outline_scroll) redraw_outlines();
            else redraw_view();
        } else {
            read_pointer();
        }
    }
    pointer_show();
    soft_pointer_show();
    if (outline_scroll) redraw_view();
    return true;
}

uint8_t wait_buttons_released(bool no_autoscroll, bool no_soft_pointer) {
    while (pointer_buttons & 7) {
        if (wait_event(no_autoscroll, no_soft_pointer) == KEY) {
            uint8_t c = read_console_char();
            if (c == 0) {
                read_console_char();
                return 0;
            }
            return c;
        }
    }
    return 0;
}

void set_pointer_position(int y, int x) {
    pointer_y = static_cast<uint16_t>(y);
    pointer_x = static_cast<uint16_t>(x);
    mouse_set_position(static_cast<int16_t>(x - view_origin_x), static_cast<int16_t>(y - view_origin_y));
}

void beep() { speaker_tone(BEEP_DIVISOR, BEEP_MS); }

// Reads the name as an optional drive, then components separated by '\'.
// "." and ".." are directory steps only when a '\' follows.  Every other
// component is an 8.3 name: 1 to 8 name characters, then optionally '.'
// and at most 3 more; a folder (a component followed by '\') that has the
// '.' needs at least one extension character.  Only the first component may
// be empty (a path from the root); the last one may not.
bool is_valid_path(const char* name) {
    if (!name || std::strlen(name) > MAX_PATH_LENGTH) return false;
    const char* p = name;
    if (p[0] && p[1] == ':') {
        if (!((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) return false;
        p += 2;
    }
    bool first = true;
    for (;;) {
        if (*p == '.') {
            if (p[1] == '\\') {
                p += 2;
            } else if (p[1] == '.' && p[2] == '\\') {
                p += 3;
            } else {
                return false;
            }
            first = false;
            continue;
        }
        int n = 0;
        while (*p && *p != '.' && *p != '\\') {
            if (!is_name_char(*p) || ++n > 8) return false;
            p++;
        }
        if (*p == '\\' && n == 0) {
            if (!first) return false;
            p++;
            first = false;
            continue;
        }
        if (n == 0) return false;
        int e = -1;  // no extension
        if (*p == '.') {
            p++;
            e = 0;
            while (*p && *p != '\\') {
                if (!is_name_char(*p) || ++e > 3) return false;
                p++;
            }
        }
        if (*p == 0) return true;
        // A folder: a '\' follows, and something after it.
        if (e == 0) return false;
        p++;
        first = false;
        if (*p == 0) return false;
    }
}

// Looks at the last component only (after the last '\' or ':'), so that a
// folder with an extension does not count: its extension, after its first
// '.', is compared with ext ignoring letter case (both sides OR 0x20); a
// last component "." or ".." fails; without an extension "." and ext are
// appended when they fit.
bool force_extension(char* name, const char* ext) {
    char* last = name;
    for (char* p = name; *p; p++)
        if (*p == '\\' || *p == ':') last = p + 1;
    if (std::strcmp(last, "..") == 0) return false;
    if (char* dot = std::strchr(last, '.')) {
        const char* a = dot + 1;
        const char* b = ext;
        for (; *a && *b; a++, b++)
            if ((*a | 0x20) != (*b | 0x20)) return false;
        return *a == 0 && *b == 0;
    }
    size_t length = std::strlen(name);
    if (length + 1 + std::strlen(ext) <= MAX_PATH_LENGTH) {
        name[length] = '.';
        std::strcpy(name + length + 1, ext);
    }
    return true;
}
