// The BIOS keyboard: the code of a key under the shift flags, the 16-key
// buffer the backends type into, and DOS console input on top of it.
#include "platform/keyboard.h"

#include <cerrno>
#include <unistd.h>

#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/kit.h"
#include "platform/speaker.h"

namespace {

// The four codes of one key of the main block: plain, with Shift, with Ctrl
// and with Alt.  0 where the BIOS delivers nothing for that combination.
struct KeyCodes {
    uint16_t normal, shift, ctrl, alt;
};

// Codes of the main block and the function keys, indexed by make code.  The
// numeric keypad (0x47..0x53 with keypad set, and 0x37, 0x4A, 0x4E) is
// handled apart, because Num Lock and Shift change it.
constexpr int TABLE_SIZE = 0x59;
constexpr KeyCodes MAIN_KEYS[TABLE_SIZE] = {
    /* 00 */ {0, 0, 0, 0},
    /* 01 Esc */ {0x011B, 0x011B, 0x011B, 0},
    /* 02 1 ! */ {0x0231, 0x0221, 0, 0x7800},
    /* 03 2 @ */ {0x0332, 0x0340, 0x0300, 0x7900},
    /* 04 3 # */ {0x0433, 0x0423, 0, 0x7A00},
    /* 05 4 $ */ {0x0534, 0x0524, 0, 0x7B00},
    /* 06 5 % */ {0x0635, 0x0625, 0, 0x7C00},
    /* 07 6 ^ */ {0x0736, 0x075E, 0x071E, 0x7D00},
    /* 08 7 & */ {0x0837, 0x0826, 0, 0x7E00},
    /* 09 8 * */ {0x0938, 0x092A, 0, 0x7F00},
    /* 0A 9 ( */ {0x0A39, 0x0A28, 0, 0x8000},
    /* 0B 0 ) */ {0x0B30, 0x0B29, 0, 0x8100},
    /* 0C - _ */ {0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    /* 0D = + */ {0x0D3D, 0x0D2B, 0, 0x8300},
    /* 0E Backspace */ {0x0E08, 0x0E08, 0x0E7F, 0},
    /* 0F Tab */ {0x0F09, 0x0F00, 0, 0},
    /* 10 q */ {0x1071, 0x1051, 0x1011, 0x1000},
    /* 11 w */ {0x1177, 0x1157, 0x1117, 0x1100},
    /* 12 e */ {0x1265, 0x1245, 0x1205, 0x1200},
    /* 13 r */ {0x1372, 0x1352, 0x1312, 0x1300},
    /* 14 t */ {0x1474, 0x1454, 0x1414, 0x1400},
    /* 15 y */ {0x1579, 0x1559, 0x1519, 0x1500},
    /* 16 u */ {0x1675, 0x1655, 0x1615, 0x1600},
    /* 17 i */ {0x1769, 0x1749, 0x1709, 0x1700},
    /* 18 o */ {0x186F, 0x184F, 0x180F, 0x1800},
    /* 19 p */ {0x1970, 0x1950, 0x1910, 0x1900},
    /* 1A [ { */ {0x1A5B, 0x1A7B, 0x1A1B, 0},
    /* 1B ] } */ {0x1B5D, 0x1B7D, 0x1B1D, 0},
    /* 1C Enter */ {0x1C0D, 0x1C0D, 0x1C0A, 0},
    /* 1D Ctrl */ {0, 0, 0, 0},
    /* 1E a */ {0x1E61, 0x1E41, 0x1E01, 0x1E00},
    /* 1F s */ {0x1F73, 0x1F53, 0x1F13, 0x1F00},
    /* 20 d */ {0x2064, 0x2044, 0x2004, 0x2000},
    /* 21 f */ {0x2166, 0x2146, 0x2106, 0x2100},
    /* 22 g */ {0x2267, 0x2247, 0x2207, 0x2200},
    /* 23 h */ {0x2368, 0x2348, 0x2308, 0x2300},
    /* 24 j */ {0x246A, 0x244A, 0x240A, 0x2400},
    /* 25 k */ {0x256B, 0x254B, 0x250B, 0x2500},
    /* 26 l */ {0x266C, 0x264C, 0x260C, 0x2600},
    /* 27 ; : */ {0x273B, 0x273A, 0, 0},
    /* 28 ' " */ {0x2827, 0x2822, 0, 0},
    /* 29 ` ~ */ {0x2960, 0x297E, 0, 0},
    /* 2A left Shift */ {0, 0, 0, 0},
    /* 2B \ | */ {0x2B5C, 0x2B7C, 0x2B1C, 0},
    /* 2C z */ {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
    /* 2D x */ {0x2D78, 0x2D58, 0x2D18, 0x2D00},
    /* 2E c */ {0x2E63, 0x2E43, 0x2E03, 0x2E00},
    /* 2F v */ {0x2F76, 0x2F56, 0x2F16, 0x2F00},
    /* 30 b */ {0x3062, 0x3042, 0x3002, 0x3000},
    /* 31 n */ {0x316E, 0x314E, 0x310E, 0x3100},
    /* 32 m */ {0x326D, 0x324D, 0x320D, 0x3200},
    /* 33 , < */ {0x332C, 0x333C, 0, 0},
    /* 34 . > */ {0x342E, 0x343E, 0, 0},
    /* 35 / ? */ {0x352F, 0x353F, 0, 0},
    /* 36 right Shift */ {0, 0, 0, 0},
    /* 37 keypad * (apart) */ {0, 0, 0, 0},
    /* 38 Alt */ {0, 0, 0, 0},
    /* 39 Space */ {0x3920, 0x3920, 0x3920, 0x3920},
    /* 3A Caps Lock */ {0, 0, 0, 0},
    /* 3B F1 */ {0x3B00, 0x5400, 0x5E00, 0x6800},
    /* 3C F2 */ {0x3C00, 0x5500, 0x5F00, 0x6900},
    /* 3D F3 */ {0x3D00, 0x5600, 0x6000, 0x6A00},
    /* 3E F4 */ {0x3E00, 0x5700, 0x6100, 0x6B00},
    /* 3F F5 */ {0x3F00, 0x5800, 0x6200, 0x6C00},
    /* 40 F6 */ {0x4000, 0x5900, 0x6300, 0x6D00},
    /* 41 F7 */ {0x4100, 0x5A00, 0x6400, 0x6E00},
    /* 42 F8 */ {0x4200, 0x5B00, 0x6500, 0x6F00},
    /* 43 F9 */ {0x4300, 0x5C00, 0x6600, 0x7000},
    /* 44 F10 */ {0x4400, 0x5D00, 0x6700, 0x7100},
    /* 45 Num Lock */ {0, 0, 0, 0},
    /* 46 Scroll Lock */ {0, 0, 0, 0},
    /* 47 grey Home */ {0x4700, 0x4700, 0x7700, 0},
    /* 48 grey Up */ {0x4800, 0x4800, 0, 0},
    /* 49 grey PgUp */ {0x4900, 0x4900, 0x8400, 0},
    /* 4A (keypad -, apart) */ {0, 0, 0, 0},
    /* 4B grey Left */ {0x4B00, 0x4B00, 0x7300, 0},
    /* 4C (keypad 5 only) */ {0, 0, 0, 0},
    /* 4D grey Right */ {0x4D00, 0x4D00, 0x7400, 0},
    /* 4E (keypad +, apart) */ {0, 0, 0, 0},
    /* 4F grey End */ {0x4F00, 0x4F00, 0x7500, 0},
    /* 50 grey Down */ {0x5000, 0x5000, 0, 0},
    /* 51 grey PgDn */ {0x5100, 0x5100, 0x7600, 0},
    /* 52 grey Ins */ {0x5200, 0x5200, 0, 0},
    /* 53 grey Del */ {0x5300, 0x5300, 0, 0},
    /* 54..56 */ {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    /* 57 F11 */ {0x8500, 0x8700, 0x8900, 0x8B00},
    /* 58 F12 */ {0x8600, 0x8800, 0x8A00, 0x8C00},
};

// The digit or point a keypad key types with Num Lock (or Shift), and the
// code it gives as a cursor key with Ctrl; indexed by make code - 0x47.
struct KeypadKey {
    char digit;
    uint16_t ctrl;
};
constexpr KeypadKey KEYPAD_KEYS[0x54 - 0x47] = {
    {'7', 0x7700}, {'8', 0}, {'9', 0x8400}, {'-', 0}, {'4', 0x7300}, {'5', 0}, {'6', 0x7400},
    {'+', 0},      {'1', 0x7500}, {'2', 0}, {'3', 0x7600}, {'0', 0}, {'.', 0},
};

// Make codes of the keypad digits 0 to 9, for typing a character code with
// Alt held.
constexpr uint8_t KEYPAD_DIGIT_SCANS[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

bool is_letter_key(uint8_t scan) {
    return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) || (scan >= 0x2C && scan <= 0x32);
}

constexpr int BUFFER_SIZE = 16;
uint16_t buffer[BUFFER_SIZE];
int buffer_head = 0;  // next key to take
int buffer_count = 0;
uint8_t shift_flags = 0;
int pending_scan = -1;  // second byte of an extended key read through DOS
// The character code typed so far as keypad digits with Alt held; it goes
// into the buffer, with scan code 0, when Alt is let go.
uint8_t alt_input = 0;

// Timer divisor of the short tone the BIOS sounds when a key is lost
// because the buffer is full.
constexpr uint16_t FULL_BUFFER_DIVISOR = 1193;
constexpr uint32_t FULL_BUFFER_BEEP_MS = 30;

// The code of a keypad key: the cursor function, or with Num Lock xor Shift
// its digit; Ctrl gives the cursor key's Ctrl code; Alt is the keypad entry
// of a character code, which delivers nothing by itself.
uint16_t keypad_code(uint8_t scan, uint8_t flags) {
    if (scan == SCAN_KP_STAR) return (flags & (SHIFT_ALT | SHIFT_CTRL)) ? 0 : 0x372A;
    const KeypadKey& k = KEYPAD_KEYS[scan - 0x47];
    uint16_t with_char = static_cast<uint16_t>(scan << 8 | static_cast<uint8_t>(k.digit));
    if (scan == SCAN_KP_MINUS || scan == SCAN_KP_PLUS) return (flags & (SHIFT_ALT | SHIFT_CTRL)) ? 0 : with_char;
    if (flags & SHIFT_ALT) return 0;
    if (flags & SHIFT_CTRL) return k.ctrl;
    bool shifted = (flags & (SHIFT_LEFT | SHIFT_RIGHT)) != 0;
    bool num_lock = (flags & SHIFT_NUM_LOCK) != 0;
    if (shifted != num_lock) return with_char;
    return scan == SCAN_KP5 ? 0 : static_cast<uint16_t>(scan << 8);
}

}  // namespace

// The code of a key by the PC/AT BIOS order of precedence: Alt first, then
// Ctrl, then Shift (with Caps Lock inverting Shift for letters only).
uint16_t bios_key_code(uint8_t scan, bool keypad, uint8_t flags) {
    if (scan == SCAN_KP_STAR || scan == SCAN_KP_MINUS || scan == SCAN_KP_PLUS) return keypad_code(scan, flags);
    if (keypad) {
        if (scan >= 0x47 && scan <= 0x53) return keypad_code(scan, flags);
        // The grey Enter and '/' give the codes of the main keys; the grey
        // '/' types '/' with Shift too.
        if (scan == 0x35 && !(flags & (SHIFT_ALT | SHIFT_CTRL))) return 0x352F;
        if (scan != SCAN_ENTER && scan != 0x35) return 0;
    }
    if (scan >= TABLE_SIZE) return 0;
    const KeyCodes& k = MAIN_KEYS[scan];
    if (flags & SHIFT_ALT) return k.alt;
    if (flags & SHIFT_CTRL) return k.ctrl;
    bool shifted = (flags & (SHIFT_LEFT | SHIFT_RIGHT)) != 0;
    if (is_letter_key(scan) && (flags & SHIFT_CAPS_LOCK)) shifted = !shifted;
    return shifted ? k.shift : k.normal;
}

// A key press from the host.  The lock keys toggle their flag; Ctrl with
// Scroll Lock is Ctrl+Break.  A key that has a code goes into the buffer;
// when the buffer is full it is lost with a short tone, as on the PC.
bool keyboard_press(uint8_t scan, bool keypad) {
    host_note_input();
    if (scan == 0x46) {
        if (shift_flags & SHIFT_CTRL) {
            keyboard_ctrl_break();
        } else {
            shift_flags ^= SHIFT_SCROLL_LOCK;
        }
        return true;
    }
    if (scan == 0x45) {
        shift_flags ^= SHIFT_NUM_LOCK;
        return true;
    }
    if (scan == 0x3A) {
        shift_flags ^= SHIFT_CAPS_LOCK;
        return true;
    }
    if (shift_flags & SHIFT_ALT) {
        // Alt and a keypad digit: one more decimal digit of a character
        // code (modulo 256, as the BIOS keeps it in a byte); any other key
        // with Alt starts the code anew.
        if (keypad) {
            for (int digit = 0; digit < 10; ++digit) {
                if (KEYPAD_DIGIT_SCANS[digit] == scan) {
                    alt_input = static_cast<uint8_t>(alt_input * 10 + digit);
                    return true;
                }
            }
        }
        alt_input = 0;
    }
    uint16_t code = bios_key_code(scan, keypad, shift_flags);
    if (code == 0) return true;
    return keyboard_push_code(code);
}

bool keyboard_push_code(uint16_t code) {
    host_note_input();
    if (buffer_count == BUFFER_SIZE) {
        speaker_tone(FULL_BUFFER_DIVISOR, FULL_BUFFER_BEEP_MS);
        return false;
    }
    buffer[(buffer_head + buffer_count) % BUFFER_SIZE] = code;
    ++buffer_count;
    return true;
}

// A key with Alt held ends a character code typed on the keypad, as any
// other key does.
bool keyboard_type_char(uint8_t scan, uint8_t character) {
    if (shift_flags & SHIFT_ALT) alt_input = 0;
    return keyboard_push_code(static_cast<uint16_t>(scan << 8 | character));
}

// Searches the plain codes of the main block (the keys from 1 to '/' and
// Space), so that the keyboard table and this answer never disagree.
uint8_t us_key_of_char(uint8_t character) {
    if (character >= 'A' && character <= 'Z') character = static_cast<uint8_t>(character + 32);
    if (character < 0x20 || character > 0x7E) return 0;
    if (character == ' ') return SCAN_SPACE;
    for (int s = 0x02; s <= 0x35; ++s)
        if ((MAIN_KEYS[s].normal >> 8) != 0 && (MAIN_KEYS[s].normal & 0xFF) == character) return static_cast<uint8_t>(s);
    return 0;
}

// Letting Alt go after keypad digits delivers the character code they
// typed, with scan code 0 (nothing for a code of 0).
void keyboard_set_shift_flags(uint8_t flags) {
    bool alt_released = (shift_flags & SHIFT_ALT) && !(flags & SHIFT_ALT);
    if ((flags & SHIFT_ALT) && !(shift_flags & SHIFT_ALT)) alt_input = 0;
    shift_flags = flags;
    if (alt_released && alt_input != 0) {
        uint8_t typed = alt_input;
        alt_input = 0;
        keyboard_push_code(typed);
    }
}

// Ctrl+Break empties the buffer and calls the installed handler.
void keyboard_ctrl_break() {
    host_note_input();
    keyboard_clear();
    raise_ctrl_break();
}

int keyboard_buffer_count() { return buffer_count; }

void keyboard_clear() {
    buffer_head = 0;
    buffer_count = 0;
    pending_scan = -1;
    alt_input = 0;
}

bool bios_key_available() {
    host_poll();
    return buffer_count > 0;
}

// Before the graphics display is open (the console phase of start-up) the
// keyboard is the terminal the program was started from: a wait for a key
// takes the next byte typed there.  When the terminal has nothing more to
// give (end of input, no terminal), the wait is answered with Enter, so a
// console question can never hang a program started without input.
static void read_console_key_from_terminal() {
    unsigned char byte = 0;
    ssize_t got;
    while ((got = read(STDIN_FILENO, &byte, 1)) < 0 && errno == EINTR) {
    }
    if (got != 1 || byte == '\n' || byte == '\r') {
        keyboard_push_code(0x1C0D);
        return;
    }
    if (byte == 27) {
        keyboard_push_code(0x011B);
        return;
    }
    keyboard_push_code(byte);
}

uint16_t bios_read_key() {
    while (buffer_count == 0) {
        if (kit_display_type() == KIT_NO_DISPLAY && !host_is_headless())
            read_console_key_from_terminal();
        else
            host_poll();
    }
    uint16_t code = buffer[buffer_head];
    buffer_head = (buffer_head + 1) % BUFFER_SIZE;
    --buffer_count;
    return code;
}

uint8_t bios_shift_flags() { return shift_flags; }

bool dos_char_waiting() {
    if (pending_scan >= 0) return true;
    return bios_key_available();
}

// DOS console input: the character of the next key, or 0 and then the scan
// code for an extended key.  Ctrl+C calls the Ctrl-Break handler first.
uint8_t dos_read_char() {
    if (pending_scan >= 0) {
        uint8_t scan = static_cast<uint8_t>(pending_scan);
        pending_scan = -1;
        return scan;
    }
    uint16_t code = bios_read_key();
    uint8_t ch = static_cast<uint8_t>(code & 0xFF);
    if (ch == 0) {
        pending_scan = code >> 8;
        return 0;
    }
    if (ch == 3) raise_ctrl_break();
    return ch;
}
