// Input events and the small services every interactive loop shares: the
// one polling routine wait_event (key waiting, buttons changed, pointer
// moved) with automatic scrolling at the screen border, scrolling while the
// drag button is held, waiting for the buttons to be released, placing the
// pointer, the warning beep, the keyboard wrappers and the checks of typed
// file names.
#pragma once
#include <cstdint>

// What wait_event reports.
enum EventKind : uint8_t { KEY = 0, BUTTONS = 1, MOTION = 2 };

// Pointer state.  pointer_buttons is the button mask last reported by the
// mouse driver (bit 0 left, bit 1 right, bit 2 middle); pointer_y and
// pointer_x are the pointer position in view coordinates (screen pixel plus
// view origin).
extern uint16_t pointer_buttons;
extern uint16_t pointer_y;
extern uint16_t pointer_x;
// Set while an automatic scroll is under way with outline scrolling on.
extern uint16_t outline_scroll_active;
// Set by the main loop while it waits for an event: a quit request of the
// host (the window's close button) then ends the wait with MOTION, so that
// the loop can take it.  Nested loops keep waiting; the request waits for
// the main loop.
extern uint8_t main_loop_waiting;

// The mouse wheel.  While the main loop waits, wait_event turns each step
// itself into the feature of the arrow key (Scroll Up, Scroll Down), with
// Shift into Scroll Left and Right, with Ctrl into Zoom In and Zoom Out at
// the pointer, as the keys would run them but never announced.  A nested
// loop that uses the wheel (a list box scrolling its list) sets wheel_wanted
// while it runs: wait_event then adds the steps to wheel_steps (positive:
// turned towards the user, down) and reports MOTION, and the loop takes them
// and sets wheel_steps back to 0.  Other loops never see the wheel.
extern uint8_t wheel_wanted;
extern int16_t wheel_steps;

// Timer divisor of the warning beep (about 184 Hz).
enum { BEEP_DIVISOR = 6500 };
// File names: at most 80 characters in all.
enum { MAX_PATH_LENGTH = 80 };

// Keyboard.  A key code is scan code * 256 + character (0 for an extended
// key); a console character is one byte, 0 announcing an extended key whose
// scan code comes with the next read.
bool key_waiting();           // a key is in the BIOS buffer (not taken)
uint16_t read_key();          // takes the next key code; waits for one
uint8_t read_console_char();  // one console character without echo
uint8_t shift_state();        // the BIOS keyboard flags byte

// Waits until a key is waiting (KEY; the key stays in the buffer), the mouse
// buttons changed (BUTTONS) or the pointer moved (MOTION).  Unless
// no_autoscroll, a move against a screen border scrolls the view one step.
// Unless no_soft_pointer, the software pointer follows the pointer.  The
// wheel's steps, where a loop takes them (see above), report MOTION.  Each
// call first brings the window's title up to date.
EventKind wait_event(bool no_autoscroll, bool no_soft_pointer);

// With the pointer at a screen border, scrolls while the drag button is held
// and returns true; otherwise returns false at once and does nothing.
bool scroll_while_held();

// Waits until no button is down; a key pressed meanwhile ends the wait and
// is consumed: returns its character, or 0 for an extended key (and 0 when
// the buttons were released).
uint8_t wait_buttons_released(bool no_autoscroll, bool no_soft_pointer);

// Puts the pointer at view position (y, x).
void set_pointer_position(int y, int x);

// Refreshes pointer_buttons, pointer_y, pointer_x from the mouse driver.
void read_pointer();

// The warning tone.
void beep();

// Syntax of a DOS path (drive, components that are each an 8.3 name of
// file-name characters, "." and ".." steps) and a length of at most 80
// characters.  Folders may carry an extension ("C:\PROJ.V2\CHART.TNO").
bool is_valid_path(const char* name);
// ext without the dot ("TNO").  True when the name's last component carries
// that extension (any letter case); a last component without extension gets
// "." and ext appended when the result fits in 80 characters.  name must
// hold 81 characters.
bool force_extension(char* name, const char* ext);
