// The BIOS keyboard: codes of the keys the editor binds, the US layout, the
// lock keys, the 16-key buffer, DOS console input and Ctrl+Break.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "platform/host.h"
#include "platform/interrupts.h"

namespace {

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        host_set_backend(&host_null_backend());
        keyboard_clear();
        keyboard_set_shift_flags(0);
    }
    void TearDown() override {
        set_ctrl_break_handler(nullptr);
        keyboard_set_shift_flags(0);
    }
};

struct Binding {
    const char* key;
    uint8_t scan;
    bool keypad;
    uint8_t flags;  // shift flags while pressed
    uint16_t code;  // expected key code
};

// Every key of the editor's default key table, with the code it is bound to.
// Shift bits the table requires are the Ctrl and Alt bits of the flags.
const Binding DEFAULT_BINDINGS[] = {
    {"Ctrl+Esc", 0x01, false, SHIFT_CTRL, 0x011B},
    {"Alt+Space", 0x39, false, SHIFT_ALT, 0x3920},
    {"Down", 0x50, false, 0, 0x5000},
    {"Up", 0x48, false, 0, 0x4800},
    {"Left", 0x4B, false, 0, 0x4B00},
    {"Right", 0x4D, false, 0, 0x4D00},
    {"keypad Down", 0x50, true, 0, 0x5000},
    {"keypad Up", 0x48, true, 0, 0x4800},
    {"keypad Left", 0x4B, true, 0, 0x4B00},
    {"keypad Right", 0x4D, true, 0, 0x4D00},
    {"F1", 0x3B, false, 0, 0x3B00},
    {"F2", 0x3C, false, 0, 0x3C00},
    {"F3", 0x3D, false, 0, 0x3D00},
    {"F5", 0x3F, false, 0, 0x3F00},
    {"F6", 0x40, false, 0, 0x4000},
    {"F7", 0x41, false, 0, 0x4100},
    {"F8", 0x42, false, 0, 0x4200},
    {"F9", 0x43, false, 0, 0x4300},
    {"F10", 0x44, false, 0, 0x4400},
    {"Alt+F", 0x21, false, SHIFT_ALT, 0x2100},
    {"Alt+B", 0x30, false, SHIFT_ALT, 0x3000},
    {"Alt+M", 0x32, false, SHIFT_ALT, 0x3200},
    {"Alt+D", 0x20, false, SHIFT_ALT, 0x2000},
    {"Alt+U", 0x16, false, SHIFT_ALT, 0x1600},
    {"Alt+C", 0x2E, false, SHIFT_ALT, 0x2E00},
    {"Alt+A", 0x1E, false, SHIFT_ALT, 0x1E00},
    {"Alt+L", 0x26, false, SHIFT_ALT, 0x2600},
    {"Alt+X", 0x2D, false, SHIFT_ALT, 0x2D00},
    {"Alt+S", 0x1F, false, SHIFT_ALT, 0x1F00},
    {"Alt+W", 0x11, false, SHIFT_ALT, 0x1100},
    {"Alt+O", 0x18, false, SHIFT_ALT, 0x1800},
    {"Alt+P", 0x19, false, SHIFT_ALT, 0x1900},
    {"Alt+I", 0x17, false, SHIFT_ALT, 0x1700},
    {"Alt+R", 0x13, false, SHIFT_ALT, 0x1300},
    {"Alt+K", 0x25, false, SHIFT_ALT, 0x2500},
    {"Alt+J", 0x24, false, SHIFT_ALT, 0x2400},
    {"Alt+S with Caps Lock", 0x1F, false, SHIFT_ALT | SHIFT_CAPS_LOCK, 0x1F00},
    {"PgUp", 0x49, false, 0, 0x4900},
    {"PgDn", 0x51, false, 0, 0x5100},
    {"End", 0x4F, false, 0, 0x4F00},
    {"Home", 0x47, false, 0, 0x4700},
    {"Del", 0x53, false, 0, 0x5300},
    {"Ins", 0x52, false, 0, 0x5200},
    {"keypad PgUp", 0x49, true, 0, 0x4900},
    {"keypad PgDn", 0x51, true, 0, 0x5100},
    {"keypad End", 0x4F, true, 0, 0x4F00},
    {"keypad Home", 0x47, true, 0, 0x4700},
    {"keypad Del", 0x53, true, 0, 0x5300},
    {"keypad Ins", 0x52, true, 0, 0x5200},
    {"keypad *", 0x37, true, 0, 0x372A},
    {"keypad +", 0x4E, true, 0, 0x4E2B},
    {"keypad -", 0x4A, true, 0, 0x4A2D},
    {"keypad + with Num Lock", 0x4E, true, SHIFT_NUM_LOCK, 0x4E2B},
    {"keypad - with Shift", 0x4A, true, SHIFT_LEFT, 0x4A2D},
};

TEST_F(Keyboard, DefaultBindingKeysGiveTheirCodesAndShiftBits) {
    for (const Binding& b : DEFAULT_BINDINGS) {
        SCOPED_TRACE(b.key);
        keyboard_clear();
        keyboard_set_shift_flags(b.flags);
        EXPECT_EQ(bios_key_code(b.scan, b.keypad, b.flags), b.code);
        ASSERT_TRUE(keyboard_press(b.scan, b.keypad));
        ASSERT_TRUE(bios_key_available());
        EXPECT_EQ(bios_read_key(), b.code);
        EXPECT_EQ(bios_shift_flags() & 12, b.flags & 12);
    }
}

// The US layout, key by key: make code, character, shifted character.
TEST_F(Keyboard, OrdinaryCharactersHaveTheirUsLayoutScanCodes) {
    struct Row {
        uint8_t first_scan;
        const char* plain;
        const char* shifted;
    };
    const Row rows[] = {
        {0x02, "1234567890-=", "!@#$%^&*()_+"},
        {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
        {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    };
    for (const Row& row : rows) {
        for (size_t i = 0; i < std::strlen(row.plain); ++i) {
            uint8_t scan = static_cast<uint8_t>(row.first_scan + i);
            SCOPED_TRACE(row.plain[i]);
            EXPECT_EQ(bios_key_code(scan, false, 0), scan << 8 | static_cast<uint8_t>(row.plain[i]));
            EXPECT_EQ(bios_key_code(scan, false, SHIFT_RIGHT), scan << 8 | static_cast<uint8_t>(row.shifted[i]));
            // The US key of a character: the key that types it without
            // Shift, and for a letter its capital too.
            EXPECT_EQ(us_key_of_char(static_cast<uint8_t>(row.plain[i])), scan);
            bool letter = row.shifted[i] >= 'A' && row.shifted[i] <= 'Z';
            EXPECT_EQ(us_key_of_char(static_cast<uint8_t>(row.shifted[i])), letter ? scan : 0);
        }
    }
    EXPECT_EQ(us_key_of_char(' '), SCAN_SPACE);
    for (uint8_t none : {uint8_t{'\r'}, uint8_t{27}, uint8_t{0}, uint8_t{0x84}, uint8_t{127}}) EXPECT_EQ(us_key_of_char(none), 0);
    EXPECT_EQ(bios_key_code(SCAN_SPACE, false, 0), 0x3920);
    EXPECT_EQ(bios_key_code(SCAN_ENTER, false, 0), 0x1C0D);
    EXPECT_EQ(bios_key_code(SCAN_ENTER, true, 0), 0x1C0D);  // grey Enter
    EXPECT_EQ(bios_key_code(SCAN_ESC, false, 0), 0x011B);
    EXPECT_EQ(bios_key_code(SCAN_BACKSPACE, false, 0), 0x0E08);
    EXPECT_EQ(bios_key_code(SCAN_TAB, false, 0), 0x0F09);
    EXPECT_EQ(bios_key_code(SCAN_TAB, false, SHIFT_LEFT), 0x0F00);
}

TEST_F(Keyboard, ShiftCtrlAltVariants) {
    struct Case {
        uint8_t scan;
        bool keypad;
        uint8_t flags;
        uint16_t code;
    };
    const Case cases[] = {
        {0x3B, false, SHIFT_LEFT, 0x5400},   {0x3B, false, SHIFT_CTRL, 0x5E00},
        {0x3B, false, SHIFT_ALT, 0x6800},    {0x44, false, SHIFT_ALT, 0x7100},
        {SCAN_F11, false, 0, 0x8500},        {SCAN_F12, false, 0, 0x8600},
        {SCAN_F11, false, SHIFT_LEFT, 0x8700}, {SCAN_F12, false, SHIFT_ALT, 0x8C00},
        {0x1E, false, SHIFT_CTRL, 0x1E01},   {0x2E, false, SHIFT_CTRL, 0x2E03},
        {0x1E, false, SHIFT_CTRL | SHIFT_ALT, 0x1E00},  // Alt wins
        {0x02, false, SHIFT_ALT, 0x7800},    {0x0B, false, SHIFT_ALT, 0x8100},
        {0x03, false, SHIFT_CTRL, 0x0300},   {0x0E, false, SHIFT_CTRL, 0x0E7F},
        {0x1C, false, SHIFT_CTRL, 0x1C0A},   {0x47, false, SHIFT_CTRL, 0x7700},
        {0x4B, true, SHIFT_CTRL, 0x7300},    {0x51, false, SHIFT_CTRL, 0x7600},
        {0x1E, false, SHIFT_CAPS_LOCK, 0x1E41}, {0x1E, false, SHIFT_CAPS_LOCK | SHIFT_LEFT, 0x1E61},
        {0x02, false, SHIFT_CAPS_LOCK, 0x0231},
        // Num Lock and Shift make keypad digits; the grey keys stay cursor keys.
        {0x48, true, SHIFT_NUM_LOCK, 0x4838}, {0x48, true, SHIFT_LEFT, 0x4838},
        {0x48, true, SHIFT_NUM_LOCK | SHIFT_LEFT, 0x4800}, {0x48, false, SHIFT_NUM_LOCK, 0x4800},
        {0x53, true, SHIFT_NUM_LOCK, 0x532E}, {0x4C, true, SHIFT_NUM_LOCK, 0x4C35},
        {0x4C, true, 0, 0},                  {0x48, true, SHIFT_ALT, 0},
        {0x37, true, SHIFT_LEFT, 0x372A},    {0x01, false, SHIFT_ALT, 0},
        {0x1D, false, 0, 0},                 {0xF0, false, 0, 0},
        // The grey '/' types '/' with Shift too; the main '/' key gives '?'.
        {0x35, true, 0, 0x352F},             {0x35, true, SHIFT_LEFT, 0x352F},
        {0x35, false, SHIFT_LEFT, 0x353F},   {0x1C, true, SHIFT_CTRL, 0x1C0A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scan " << std::hex << int(c.scan) << " flags " << int(c.flags));
        EXPECT_EQ(bios_key_code(c.scan, c.keypad, c.flags), c.code);
    }
}

// Keypad digits typed with Alt held are a decimal character code (kept in a
// byte), delivered with scan code 0 when Alt is let go; Num Lock does not
// matter, and a key other than a keypad digit starts the code anew.
TEST_F(Keyboard, AltAndKeypadDigitsTypeACharacterCode) {
    struct Case {
        const char* keys;  // keypad digits; 'x' is the letter key x
        uint8_t locks;
        int code;          // expected key code, -1 for none
    };
    const Case cases[] = {
        {"65", 0, 0x0041},
        {"130", SHIFT_NUM_LOCK, 0x0082},
        {"0255", 0, 0x00FF},
        {"300", 0, 300 % 256},
        {"0", 0, -1},
        {"6x5", 0, 0x0005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        keyboard_clear();
        keyboard_set_shift_flags(c.locks);
        keyboard_set_shift_flags(static_cast<uint8_t>(c.locks | SHIFT_ALT));
        for (const char* k = c.keys; *k; ++k) {
            if (*k == 'x') {
                keyboard_press(0x2D, false);
                ASSERT_EQ(bios_read_key(), 0x2D00);  // Alt+X itself
                continue;
            }
            const uint8_t digit_scans[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
            ASSERT_TRUE(keyboard_press(digit_scans[*k - '0'], true));
        }
        EXPECT_EQ(keyboard_buffer_count(), 0);
        keyboard_set_shift_flags(c.locks);
        if (c.code < 0) {
            EXPECT_EQ(keyboard_buffer_count(), 0);
        } else {
            ASSERT_EQ(keyboard_buffer_count(), 1);
            EXPECT_EQ(bios_read_key(), c.code);
        }
    }
    // The grey cursor keys are no digits, and Alt let go again types nothing.
    keyboard_set_shift_flags(SHIFT_ALT);
    keyboard_press(0x48, false);
    keyboard_set_shift_flags(0);
    keyboard_set_shift_flags(SHIFT_ALT);
    keyboard_set_shift_flags(0);
    EXPECT_EQ(keyboard_buffer_count(), 0);
}

// A character of the host's layout goes in with the physical key's make
// code and ends a character code typed on the keypad with Alt, as a key does.
TEST_F(Keyboard, LayoutCharactersKeepTheKeysMakeCode) {
    ASSERT_TRUE(keyboard_type_char(0x15, 'z'));  // the Z of a German keyboard
    ASSERT_TRUE(keyboard_type_char(0x28, 0x84)); // its a-umlaut
    ASSERT_TRUE(keyboard_type_char(0, 0x81));    // a u-umlaut without a key
    EXPECT_EQ(bios_read_key(), 0x157A);
    EXPECT_EQ(bios_read_key(), 0x2884);
    EXPECT_EQ(bios_read_key(), 0x0081);

    keyboard_set_shift_flags(SHIFT_ALT);
    keyboard_press(0x4F, true);  // keypad 1
    keyboard_type_char(0x10, '@');
    keyboard_set_shift_flags(0);
    ASSERT_EQ(keyboard_buffer_count(), 1);
    EXPECT_EQ(bios_read_key(), 0x1040);
}

TEST_F(Keyboard, BufferHoldsSixteenKeysInOrder) {
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(keyboard_push_code(static_cast<uint16_t>(0x1E61 + i)));
    EXPECT_FALSE(keyboard_push_code(0x3062));
    EXPECT_FALSE(keyboard_press(0x30, false));
    EXPECT_EQ(keyboard_buffer_count(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(bios_read_key(), 0x1E61 + i);
    EXPECT_FALSE(bios_key_available());
    EXPECT_TRUE(keyboard_push_code(0x3062));  // room again after the wrap
    EXPECT_EQ(bios_read_key(), 0x3062);
}

TEST_F(Keyboard, LockKeysToggleTheirFlags) {
    keyboard_press(0x46, false);
    EXPECT_EQ(bios_shift_flags(), SHIFT_SCROLL_LOCK);
    keyboard_press(0x45, false);
    keyboard_press(0x3A, false);
    EXPECT_EQ(bios_shift_flags(), SHIFT_SCROLL_LOCK | SHIFT_NUM_LOCK | SHIFT_CAPS_LOCK);
    keyboard_press(0x46, false);
    EXPECT_EQ(bios_shift_flags(), SHIFT_NUM_LOCK | SHIFT_CAPS_LOCK);
    EXPECT_EQ(keyboard_buffer_count(), 0);
}

int breaks = 0;
void count_break() { ++breaks; }

TEST_F(Keyboard, ConsoleInputSplitsExtendedKeysAndCtrlCBreaks) {
    set_ctrl_break_handler(count_break);
    breaks = 0;
    keyboard_push_code(0x3C00);  // F2
    keyboard_push_code(0x1E61);  // a
    keyboard_push_code(0x2E03);  // Ctrl+C
    EXPECT_TRUE(dos_char_waiting());
    EXPECT_EQ(dos_read_char(), 0);
    EXPECT_TRUE(dos_char_waiting());  // the scan code is still to come
    EXPECT_EQ(dos_read_char(), 0x3C);
    EXPECT_EQ(dos_read_char(), 'a');
    EXPECT_EQ(breaks, 0);
    EXPECT_EQ(dos_read_char(), 3);
    EXPECT_EQ(breaks, 1);
    EXPECT_FALSE(dos_char_waiting());
}

TEST_F(Keyboard, CtrlBreakCallsTheHandlerAndEmptiesTheBuffer) {
    set_ctrl_break_handler(count_break);
    breaks = 0;
    keyboard_push_code(0x1E61);
    keyboard_set_shift_flags(SHIFT_CTRL);
    EXPECT_TRUE(keyboard_press(0x46, false));
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(keyboard_buffer_count(), 0);
    EXPECT_EQ(bios_shift_flags(), SHIFT_CTRL);  // no Scroll Lock toggle
    keyboard_ctrl_break();
    EXPECT_EQ(breaks, 2);
}

// SIGINT from the terminal is Ctrl-Break once the program has a handler;
// the handler runs at the next poll, not inside the signal.
TEST_F(Keyboard, TerminalInterruptIsCtrlBreak) {
    set_ctrl_break_handler(count_break);
    breaks = 0;
    std::raise(SIGINT);
    EXPECT_EQ(breaks, 0);
    bios_key_available();
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(set_ctrl_break_handler(nullptr), count_break);
}

}  // namespace
