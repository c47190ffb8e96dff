// The BIOS keyboard (interrupt 0x16) and DOS console input (interrupt 0x21
// functions 0x0B and 0x08), with the 16-key BIOS buffer and the shift flags
// byte, plus the host side through which the backends type keys.
//
// A key code is scan code * 256 + character, by the PC/AT BIOS rules for
// Shift, Ctrl and Alt (extended keys have character 0; grey keys of the
// enhanced keyboard report as their classic equivalents).  Shift flags: bit 0
// right Shift, bit 1 left Shift, bit 2 Ctrl, bit 3 Alt, bit 4 Scroll Lock,
// bit 5 Num Lock, bit 6 Caps Lock.
#pragma once
#include <cstdint>

enum : uint8_t {
    SHIFT_RIGHT = 1, SHIFT_LEFT = 2, SHIFT_CTRL = 4, SHIFT_ALT = 8,
    SHIFT_SCROLL_LOCK = 16, SHIFT_NUM_LOCK = 32, SHIFT_CAPS_LOCK = 64
};

uint16_t bios_read_key();      // function 0: waits for a key and takes it
bool bios_key_available();     // function 1: a key is in the buffer (not taken)
uint8_t bios_shift_flags();    // function 2
bool dos_char_waiting();       // 0x0B
// 0x08: waits and reads one character without echo; an extended key gives 0
// and then its scan code on the next call.  Character 3 (Ctrl+C) calls the
// installed Ctrl-Break handler, as DOS does, and is then returned.
uint8_t dos_read_char();

// PC keyboard make codes (scan code set 1) of the keys that need naming.
// Letters, digits and punctuation use their ordinary make codes.
enum : uint8_t {
    SCAN_ESC = 0x01, SCAN_BACKSPACE = 0x0E, SCAN_TAB = 0x0F, SCAN_ENTER = 0x1C, SCAN_SPACE = 0x39,
    SCAN_F1 = 0x3B, SCAN_F10 = 0x44, SCAN_F11 = 0x57, SCAN_F12 = 0x58,
    SCAN_HOME = 0x47, SCAN_UP = 0x48, SCAN_PGUP = 0x49, SCAN_KP_MINUS = 0x4A, SCAN_LEFT = 0x4B,
    SCAN_KP5 = 0x4C, SCAN_RIGHT = 0x4D, SCAN_KP_PLUS = 0x4E, SCAN_END = 0x4F, SCAN_DOWN = 0x50,
    SCAN_PGDN = 0x51, SCAN_INS = 0x52, SCAN_DEL = 0x53, SCAN_KP_STAR = 0x37
};

// The BIOS key code of a physical key under the given shift flags.  scan is
// the make code; keypad selects the numeric-keypad key of that code (the
// grey cursor keys pass keypad = false; the grey Enter and '/' pass true,
// and then Shift leaves the grey '/' a '/').  Returns 0 for a combination
// the BIOS does not deliver.
uint16_t bios_key_code(uint8_t scan, bool keypad, uint8_t shift_flags);

// For the backends.  keyboard_press puts the code of a key press into the
// buffer (false, and a beep, when the buffer is full; Ctrl+Break calls the
// Ctrl-Break handler and puts nothing).  The shift flags follow the held keys;
// keypad digits pressed with Alt held put nothing, and letting Alt go then
// puts the character code they typed, with scan code 0.
bool keyboard_press(uint8_t scan, bool keypad);
bool keyboard_push_code(uint16_t code);

// Keyboard layouts, as DOS keyboard drivers had them.  A backend whose host
// has a layout takes the character of a key from it: keyboard_type_char puts
// the code of a key press made of the make code of the physical key (0 for
// a character that came without one) and the code page 437 character the
// layout typed; the Shift, Ctrl and Alt flags stay the backend's to set.
bool keyboard_type_char(uint8_t scan, uint8_t character);
// The key of the US keyboard that types a character without Shift (a letter
// in either case): its make code, 0 when there is none.  Backends report the
// keys of a layout with Alt or Ctrl as the US key of the character they
// carry, so that Alt+S is the key labelled S on every layout.
uint8_t us_key_of_char(uint8_t character);
void keyboard_set_shift_flags(uint8_t flags);
void keyboard_ctrl_break();
int keyboard_buffer_count();
void keyboard_clear();
