// The dialog toolkit: the line editor's keys, character classes, lengths
// and alternatives; number fields' formatting, parsing and clamping; the
// text field's display and hit rectangle; the list box's scrolling and
// clicks; and shots of the controls in both display modes that match the
// reference images checked by eye (TANO_UPDATE_REFERENCE=1 writes them
// anew).  Every drawing goes away again without residue.
#include "tests/display/screen_fixture.h"

#include <cstring>
#include <deque>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "core/features.h"
#include "display/pointer.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "ui/dialog_controls.h"
#include "ui/properties.h"

using namespace screen_fixture;

namespace {

// ---------------------------------------------------------------- input

// One input step: a key with the shift flags held while it is read, a
// pointer move or a button change.  A step is given once the previous key
// was taken and the mouse was read since.
struct Input {
    // The meaning of a and b depends on the kind: KEY holds the key code and the shift flags, MOVE
    // the screen row and column, BUTTONS the button mask with b left at 0.
    enum Kind { KEY, MOVE, BUTTONS } kind;
    int a = 0, b = 0;
};
// Steps still to be given, oldest first. Tests fill the queue before they call an editor, because
// the editor keeps control until its edit ends and the steps can reach it only through the pump.
std::deque<Input> inputs;
// Value of mouse_read_count() when the last step was given. While the count still equals it, the
// program has not looked at the mouse since, and the next step is held back.
uint32_t input_mark = 0;
int tones = 0;
// Counts pumps that found the queue empty since a step was last given. It turns an editor that
// waits forever into a failure instead of a hanging test run.
long idle = 0;

// Runs as the backend's pump, that is from inside the wait loops of the code under test. It gives
// at most one step a call, so the order of the script is kept however often it is called.
void input_pump(uint32_t) {
    if (inputs.empty()) {
        // An editor that ended properly stops pumping long before this limit. There is no way to
        // break out of its loop from here, so the failure is recorded first and the process is
        // then aborted.
        if (++idle > 200000) {
            ADD_FAILURE() << "still waiting for input after the last step";
            std::abort();
        }
        return;
    }
    // Both conditions are needed: an unread key would otherwise pile up with the next one, and two
    // mouse changes given without a read between them would be seen as one.
    if (keyboard_buffer_count() > 0 || mouse_read_count() == input_mark) return;
    Input s = inputs.front();
    inputs.pop_front();
    switch (s.kind) {
    case Input::KEY:
        // The flags are set before the code is pushed, so whoever takes the key finds them already
        // in force. They stay until the next KEY step sets its own.
        keyboard_set_shift_flags(static_cast<uint8_t>(s.b));
        keyboard_push_code(static_cast<uint16_t>(s.a));
        break;
    // The host call takes the column first while the step stores the row first, hence b before a.
    case Input::MOVE: mouse_host_position(s.b, s.a); break;
    case Input::BUTTONS: mouse_host_buttons(static_cast<uint16_t>(s.a)); break;
    }
    // Taken after the step was applied, so that a fresh mouse read is required before the
    // following one.
    input_mark = mouse_read_count();
    idle = 0;
}

// The entries are plain function pointers, so their state lives in the globals above. The tone
// entry counts calls with a frequency other than 0; the call that silences the speaker adds
// nothing, and one beep counts as 1.
const HostBackend input_backend = {"input", [](int, int) { return true; }, [] {}, input_pump, [] {}, [] {}, [] {},
                                   [](uint32_t hz) { tones += hz != 0; }};

const uint8_t SHIFT = 0x02, CTRL = 0x04;
// Each code has the scan code in the high byte and the character in the low byte: ENTER is 0x1C
// with 0x0D. Keys without a character, such as DEL and the arrows, have 0 there.
const uint16_t ENTER = 0x1C0D, ESC = 0x011B, BACKSPACE = 0x0E08, DEL = 0x5300, HOME = 0x4700, END = 0x4F00,
               LEFT = 0x4B00, RIGHT = 0x4D00, UP = 0x4800, DOWN = 0x5000, INS = 0x5200, CTRL_Y = 0x1519;

// The BIOS code of a typed character (letters, digits and the few others the
// tables type).
uint16_t char_key(char c) {
    // The digits in keyboard order, so that the place in the string gives the scan code: place +
    // 2, which makes '1' 0x02 and '0', at place 9, 0x0B.
    const char* row1 = "1234567890";
    if (c >= 'a' && c <= 'z') {
        // Indexed by the letter's distance from 'a' and joined with the letter itself: 'c' takes
        // entry 2, 0x2E, and gives 0x2E63.
        static const uint8_t scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                          0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        return static_cast<uint16_t>(scans[c - 'a'] << 8 | c);
    }
    // A capital comes from the same key as its small letter, so the scan code is borrowed from it
    // and the low byte replaced: 's' is 0x1F73 and 'S' becomes 0x1F53.
    if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>((char_key(static_cast<char>(c + 32)) & 0xFF00) | c);
    // strchr also finds the terminating zero of the string, so a zero character needs the extra
    // test on c. For '5' the place is 4 and the code 0x0635.
    if (const char* p = std::strchr(row1, c); p && c) return static_cast<uint16_t>((p - row1 + 2) << 8 | c);
    switch (c) {
    case ' ': return 0x3920;
    case '.': return 0x342E;
    case '^': return 0x075E;
    case '\\': return 0x2B5C;
    case ':': return 0x273A;
    case '~': return 0x297E;
    case '{': return 0x1A7B;
    case '!': return 0x0221;
    case '_': return 0x0C5F;
    // Other characters go out with scan code 0; the hyphen, for one, arrives as 0x002D. This is
    // enough where the reader goes by the low byte.
    default: return static_cast<uint16_t>(c);
    }
}

void key(uint16_t code, uint8_t shifts = 0) { inputs.push_back({Input::KEY, code, shifts}); }
// Takes a position on the screen, not in the drawing; a caller with drawing coordinates subtracts
// the view origin first.
void move(int row, int col) { inputs.push_back({Input::MOVE, row, col}); }
void buttons(int mask) { inputs.push_back({Input::BUTTONS, mask, 0}); }

// Every test of this fixture runs twice, with the parameter false for the colour display and true
// for Hercules. It works inside an open popup and places its controls relative to the popup's
// corner, so top_ and left_ are valid only after SetUp.
class Toolkit : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        start_display(GetParam());
        host_set_backend(&input_backend);
        // With the virtual clock the time in the tests does not follow real time, so results do
        // not depend on the speed of the machine.
        clock_set_virtual(true);
        inputs.clear();
        tones = 0;
        idle = 0;
        // Starts from the present count, so that the first step too waits until the code under
        // test has read the mouse once.
        input_mark = mouse_read_count();
        reset_feature_bindings();
        end_text_on_move = 1;
        clear_screen();
        // The origin is given row first. It differs in the two directions and is not 0, so a
        // mix-up of rows with columns, or of screen with drawing coordinates, shows up in the
        // results.
        set_view_origin(1000, 2000);
        pointer_at(1100, 2100);
        // The corner is passed in variables and copied to the members after the call, so the tests
        // follow whatever popup_open leaves in them.
        int16_t top = 1030, left = 2030;
        popup_open(top, left, 200, 300, "Toolkit");
        top_ = top;
        left_ = left;
        pointer_show();
    }
    void TearDown() override {
        soft_pointer_hide();  // the field editors leave it shown, as in a dialog
        popup_close(false);
        // The preference is a global that one of the tests switches off, and it would otherwise
        // stay off for whatever runs next.
        end_text_on_move = 1;
    }
    bool hercules() const { return GetParam(); }
    // Puts the pointer at a drawing position and lets the program read it at once. The place is
    // then already known, and a later edit sees only moves made after this call.
    void pointer_at(int y, int x) {
        // The column goes first, and the origin is taken off because the host knows screen
        // positions only: drawing row 1100 with origin 1000 is screen row 100.
        mouse_host_position(x - view_origin_x, y - view_origin_y);
        read_pointer();
        // The read just made must not count as the one a queued step waits for.
        input_mark = mouse_read_count();
    }
    Page screen() { return snapshot(kit_display_page()); }

    // The picture of text drawn in the field ink at (row, col) over the
    // current screen (the screen itself is left as it was).
    Page with_text(int row, int col, const char* text) {
        // Colour and mode are globals shared with the controls; they are put back below so that
        // the comparison does not change how later drawing looks.
        uint16_t colour = current_colour, mode = current_mode;
        current_colour = dialog_text_ink();
        // In XOR mode the same text drawn a second time restores the pixels beneath it. The
        // picture is therefore copied between the two drawings. The text to be compared must be
        // off the screen beforehand, or the first drawing would erase it.
        current_mode = KIT_XOR;
        small_text(row, col, text);
        Page p = screen();
        small_text(row, col, text);
        current_colour = colour;
        current_mode = mode;
        return p;
    }

    // Corner of the popup in drawing coordinates, rows first, as used by pointer_at and the
    // controls.
    int16_t top_ = 0, left_ = 0;
};

INSTANTIATE_TEST_SUITE_P(BothDisplays, Toolkit, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                             return param_info.param ? std::string("Hercules") : std::string("Colour");
                         });

// ---------------------------------------------------------------- line editor

struct EditCase {
    const char* name;
    const char* initial;
    int max_length;
    int char_class;
    // True starts the cursor behind the initial text, so typing adds to it. False starts at the
    // front, where a first character typed replaces the whole text.
    bool at_end;
    std::vector<std::pair<uint16_t, uint8_t>> keys;  // the last one ends the edit
    const char* text;
    // Compared with the tones counted during the edit. Characters a class refuses are expected to
    // be silent; keys that cannot act and text beyond the length beep.
    int beeps;
    // What line_edit returns: 27 after Esc, 0 after Enter or the insert text key.
    int result;
};

// Each case runs the editor on a field of the popup; afterwards removing the
// editor's text gives back the screen from before.
TEST_P(Toolkit, LineEditorKeysClassesAndLengths) {
    // The case table keeps bare pointers into this string, so it has to outlive the table and stay
    // unchanged.
    std::string eighty(80, 'A');
    const std::vector<std::pair<uint16_t, uint8_t>> type_c = {{char_key('c'), 0}, {ENTER, 0}};
    // With "12" and a typed 5 the start position decides: at the front the text becomes "5", at
    // the end "125", and after Right the cursor stands between the digits and gives "152". With
    // length 3, "AB" takes the c, and the d beeps once and is dropped.
    EditCase cases[] = {
        {"first key replaces", "12", 3, CLASS_NUMBER, false, {{char_key('5'), 0}, {ENTER, 0}}, "5", 0, 0},
        {"at end adds", "12", 3, CLASS_NUMBER, true, {{char_key('5'), 0}, {ENTER, 0}}, "125", 0, 0},
        {"right then insert", "12", 3, CLASS_NUMBER, false, {{RIGHT, 0}, {char_key('5'), 0}, {ENTER, 0}}, "152", 0, 0},
        {"end then insert", "12", 3, CLASS_NUMBER, false, {{END, 0}, {char_key('5'), 0}, {ENTER, 0}}, "125", 0, 0},
        {"lower case made upper", "", 8, CLASS_FILE_NAME, false, type_c, "C", 0, 0},
        {"file names refuse ^ and blank", "", 8, CLASS_FILE_NAME, false,
         {{char_key('^'), 0}, {char_key(' '), 0}, {char_key('{'), 0}, {char_key('a'), 0}, {ENTER, 0}}, "A", 0, 0},
        {"file names take \\ : . ! _", "", 12, CLASS_FILE_NAME, false,
         {{char_key('c'), 0}, {char_key(':'), 0}, {char_key('\\'), 0}, {char_key('!'), 0}, {char_key('_'), 0},
          {char_key('.'), 0}, {ENTER, 0}},
         "C:\\!_.", 0, 0},
        {"refused first key keeps replacing", "OLD", 8, CLASS_FILE_NAME, false,
         {{char_key(' '), 0}, {char_key('x'), 0}, {ENTER, 0}}, "X", 0, 0},
        {"numbers take digits and the point", "", 5, CLASS_NUMBER, false,
         {{char_key('1'), 0}, {char_key('a'), 0}, {char_key('.'), 0}, {char_key('5'), 0}, {ENTER, 0}}, "1.5", 0, 0},
        {"file names take the hyphen and the tilde", "", 8, CLASS_FILE_NAME, false,
         {{char_key('a'), 0}, {char_key('-'), 0}, {char_key('b'), 0}, {char_key('~'), 0}, {char_key('1'), 0},
          {ENTER, 0}},
         "A-B~1", 0, 0},
        {"commands keep their case", "", 8, CLASS_COMMAND, false,
         {{char_key('l'), 0}, {char_key('S'), 0}, {char_key(' '), 0}, {char_key('-'), 0}, {char_key('l'), 0},
          {ENTER, 0}},
         "lS -l", 0, 0},
        {"any class takes blanks and ^", "", 5, CLASS_ANY, false,
         {{char_key('a'), 0}, {char_key(' '), 0}, {char_key('^'), 0}, {ENTER, 0}}, "A ^", 0, 0},
        {"beyond the maximum length beeps", "AB", 3, CLASS_ANY, true,
         {{char_key('c'), 0}, {char_key('d'), 0}, {ENTER, 0}}, "ABC", 1, 0},
        {"eighty characters, then no more", eighty.c_str(), 80, CLASS_ANY, true, {{char_key('b'), 0}, {ENTER, 0}},
         eighty.c_str(), 1, 0},
        {"backspace at the end", "ABC", 8, CLASS_ANY, true, {{BACKSPACE, 0}, {ENTER, 0}}, "AB", 0, 0},
        {"backspace at the start beeps", "ABC", 8, CLASS_ANY, false, {{BACKSPACE, 0}, {ENTER, 0}}, "ABC", 1, 0},
        {"del at the start", "ABC", 8, CLASS_ANY, false, {{DEL, 0}, {ENTER, 0}}, "BC", 0, 0},
        {"del at the end beeps", "ABC", 8, CLASS_ANY, true, {{DEL, 0}, {ENTER, 0}}, "ABC", 1, 0},
        {"home then insert", "ABC", 8, CLASS_ANY, true, {{HOME, 0}, {char_key('x'), 0}, {ENTER, 0}}, "XABC", 0, 0},
        {"left at the start beeps", "ABC", 8, CLASS_ANY, false, {{LEFT, 0}, {char_key('x'), 0}, {ENTER, 0}}, "XABC",
         1, 0},
        {"right at the end beeps", "ABC", 8, CLASS_ANY, true, {{RIGHT, 0}, {ENTER, 0}}, "ABC", 1, 0},
        {"left then backspace", "ABC", 8, CLASS_ANY, true, {{LEFT, 0}, {BACKSPACE, 0}, {ENTER, 0}}, "AC", 0, 0},
        {"shift+del clears", "ABC", 8, CLASS_ANY, true, {{DEL, SHIFT}, {char_key('x'), 0}, {ENTER, 0}}, "X", 0, 0},
        {"shift+keypad point clears", "ABC", 8, CLASS_ANY, true, {{0x532E, SHIFT}, {ENTER, 0}}, "", 0, 0},
        {"ctrl+y clears", "ABC", 8, CLASS_ANY, true, {{CTRL_Y, CTRL}, {ENTER, 0}}, "", 0, 0},
        {"esc keeps the typed text", "ABC", 8, CLASS_ANY, true, {{char_key('d'), 0}, {ESC, 0}}, "ABCD", 0, 27},
        {"insert text key ends", "AB", 8, CLASS_ANY, true, {{char_key('c'), 0}, {INS, 0}}, "ABC", 0, 0},
        {"the same buffer as initial", "SELF", 8, CLASS_ANY, true, {{ENTER, 0}}, "SELF", 0, 0},
    };
    int row = top_ + 40, col = left_ + 20;
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Page before = screen();
        // Room for 80 characters and the terminating zero, which the case with eighty characters
        // fills completely.
        char buffer[81] = "";
        std::strcpy(buffer, c.initial);
        inputs.clear();
        // The script must be complete before line_edit is called, as the call returns only when
        // one of these keys has ended the edit.
        for (auto& k : c.keys) key(k.first, k.second);
        tones = 0;
        // One case passes the buffer itself as the initial text, to check that the editor does not
        // spoil its source while it fills its destination. The others pass separate strings.
        int result = line_edit(buffer, std::strcmp(c.name, "the same buffer as initial") == 0 ? buffer : c.initial,
                               row, col, c.max_length, c.char_class, true, c.at_end, 0, nullptr);
        // Keys left over would mean that the edit ended before the last one.
        EXPECT_TRUE(inputs.empty());
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(tones, c.beeps);
        EXPECT_EQ(result, c.result);
        // The condition has force on the colour display only; with Hercules its second half is
        // already true.
        EXPECT_TRUE(mouse_pointer_visible() || hercules());
        pointer_hide();
        // After its return the editor's text still stands on the screen. This call takes it off,
        // and the picture must then equal the one from before the edit, which is also where the
        // next case starts.
        line_edit_remove_text();
        EXPECT_EQ(screen(), before);
        pointer_show();
        keyboard_set_shift_flags(0);
    }
}

// Up steps forward through the alternatives, wrapping; Down backward, from
// the start to the last.
TEST_P(Toolkit, AlternativesStepWithUpAndDown) {
    // The entries follow one another, each closed by a zero, and the literal supplies the last
    // zero itself. They differ in length, so they can be found only by walking over the zeros;
    // their number, 3, is passed separately.
    const char alternatives[] = "ONE.TNO\0TWO.TNO\0THREE.TNO";
    // Four times Up goes ONE, TWO, THREE and round to ONE again. Down from the start gives THREE,
    // a second Down TWO, and Up followed by Down passes from ONE back over the front to THREE.
    struct Case {
        std::vector<uint16_t> keys;
        const char* text;
    } cases[] = {
        {{UP}, "ONE.TNO"},
        {{UP, UP, UP, UP}, "ONE.TNO"},
        {{DOWN}, "THREE.TNO"},
        {{UP, DOWN}, "THREE.TNO"},
        {{DOWN, DOWN}, "TWO.TNO"},
        {{UP, UP, char_key('x')}, "X"},  // the counter starts again: the next key replaces
    };
    for (const Case& c : cases) {
        // The edit starts at the end of "START", where typed characters would be added. The last
        // case thus shows that stepping changes this: x gives "X" and not "TWO.TNOX", which would
        // still fit into the 12 characters.
        char buffer[81] = "START";
        inputs.clear();
        for (uint16_t k : c.keys) key(k);
        key(ENTER);
        line_edit(buffer, buffer, top_ + 40, left_ + 20, 12, CLASS_FILE_NAME, true, true, 3, alternatives);
        EXPECT_STREQ(buffer, c.text);
        pointer_hide();
        line_edit_remove_text();
        pointer_show();
    }
}

// A button ends with 1; a move of 16 rows (or 16 x cols_per_row columns)
// ends when the preference is on, a shorter one does not, and with the
// preference off no move does.
TEST_P(Toolkit, ButtonsAndPointerMovesEndEditing) {
    char buffer[81] = "AB";
    // The press is queued and not set at once, so that it comes as a change while the editor is
    // already waiting.
    buttons(1);
    EXPECT_EQ(line_edit(buffer, buffer, top_ + 40, left_ + 20, 8, CLASS_ANY, true, true, 0, nullptr), 1);
    pointer_hide();
    line_edit_remove_text();
    pointer_show();
    // The button is let go and the release read, so that the edits below do not begin with a
    // button change still unreported.
    mouse_host_buttons(0);
    read_pointer();

    // The exact distances are rounded up to the first whole column that counts. One column less,
    // 26 or 22, is the case that must not end the edit.
    int far_cols = hercules() ? 27 : 23;  // 16 x 5/3 = 26.7, 16 x 18/13 = 22.2
    struct Case {
        bool preference;
        int dy, dx;
        bool ends;
    } cases[] = {
        {true, 16, 0, true},          {true, 15, 0, false},          {true, -16, 0, true},
        {true, 0, far_cols, true},    {true, 0, far_cols - 1, false}, {false, 100, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dy) + " rows " + std::to_string(c.dx) + " columns");
        end_text_on_move = c.preference;
        // The case before has moved the pointer, so it is brought back to a known place from which
        // the move below has exactly the distance in the table.
        pointer_at(1100, 2100);
        inputs.clear();
        move(1100 + c.dy - view_origin_y, 2100 + c.dx - view_origin_x);
        // Where the move must not end the edit, a typed z and Enter follow. "ABZ" then proves that
        // the editor went on after the move; an edit that ended too early would leave these keys
        // in the queue.
        if (!c.ends) {
            key(char_key('z'));
            key(ENTER);
        }
        // The initial text is a literal here, so each case starts from "AB" whatever the one
        // before left in the buffer. An edit ended by a move returns 0, the same as Enter.
        EXPECT_EQ(line_edit(buffer, "AB", top_ + 40, left_ + 20, 8, CLASS_ANY, true, true, 0, nullptr), 0);
        EXPECT_TRUE(inputs.empty());
        EXPECT_STREQ(buffer, c.ends ? "AB" : "ABZ");
        pointer_hide();
        line_edit_remove_text();
        pointer_show();
    }
}

// A long text scrolls: with 40 characters edited at the end, the last 32
// are shown and the caret stands after them; Home shows the first 32 with
// the caret before the first.
TEST_P(Toolkit, LongTextShowsThirtyTwoCharactersAndTheCaretFollows) {
    int row = top_ + 40, col = left_ + 20;
    std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ";
    Page before = screen();
    // The text has 40 characters and the window 32, so at the end it begins at 40 - 32 = 8. Left
    // moves the cursor to 39, still inside, and nothing scrolls. Backspace leaves 39 characters,
    // and the window begins at 39 - 32 = 7.
    struct Case {
        std::vector<uint16_t> keys;
        std::string shown;
    } cases[] = {
        {{}, text.substr(8)},
        {{HOME}, text.substr(0, 32)},
        {{HOME, LEFT}, text.substr(0, 32)},
        {{LEFT}, text.substr(8)},
        {{HOME, END}, text.substr(8)},
        {{BACKSPACE}, text.substr(7, 32)},  // the window moves back to stay full
    };
    for (const Case& c : cases) {
        char buffer[81];
        std::strcpy(buffer, text.c_str());
        inputs.clear();
        for (uint16_t k : c.keys) key(k);
        key(ENTER);
        // The picture while editing is taken at the Enter: after the caret
        // is removed the text alone is left.
        line_edit(buffer, buffer, row, col, 80, CLASS_ANY, true, true, 0, nullptr);
        pointer_hide();
        Page shown = screen();
        // The order matters: the shown picture is copied first, then the text removed, as
        // with_text draws on the present screen and needs the field empty. The pointer stays
        // hidden through both, so it cannot make a difference between them.
        line_edit_remove_text();
        EXPECT_EQ(screen(), before);
        EXPECT_EQ(shown, with_text(row, col, c.shown.c_str())) << c.shown;
        pointer_show();
    }
}

// The caret: 7 x 3 pixels (0x10, 0x38, 0xFE) under the cursor place, at
// col + (cursor - scroll) x 6 - 4 in the small font.
TEST_P(Toolkit, CaretStandsUnderTheCursor) {
    int row = top_ + 40, col = left_ + 20;
    Page before = screen();
    bool seen = false;
    std::vector<std::pair<int, int>> caret;
    // Runs ahead of input_pump in every pump. One step left in the queue means that Left was
    // handed over and Enter was not, so the caret still stands on the screen. The flag keeps it to
    // a single picture.
    auto watch = [&] {
        if (seen || inputs.size() != 1) return;
        seen = true;
        Page p = screen();
        // Four rows are searched although the caret has three, and more columns than it covers on
        // both sides, so a caret that is too large or out of place is noticed as well.
        for (int r = row + 1; r <= row + 4; ++r)  // below the text
            for (int c = col - 10; c <= col + 30; ++c) {
                // The picture is one element per pixel, row after row, and begins at the view
                // origin, which is therefore taken off both coordinates.
                size_t at = static_cast<size_t>(r - view_origin_y) * kit_width() + (c - view_origin_x);
                // Changed pixels are kept as distances from the text's place, in order of row and
                // then column. The expected list is built in the same order, as the comparison
                // depends on it.
                if (p[at] != before[at]) caret.push_back({r - row, c - col});
            }
    };
    // A backend holds plain function pointers, and a lambda that captures cannot become one. The
    // static variable lets the lambda in the backend reach the watcher without capturing.
    static std::function<void()> hook;
    hook = watch;
    char buffer[81] = "AB";
    inputs.clear();
    key(LEFT);  // cursor 1: the caret's left column is col + 2
    key(ENTER);
    // Take the picture between the two keys.
    const HostBackend watching = {"watch", [](int, int) { return true; }, [] {},
                                  [](uint32_t ms) {
                                      if (hook) hook();
                                      input_pump(ms);
                                  },
                                  [] {}, [] {}, [] {}, [](uint32_t) {}};
    host_set_backend(&watching);
    line_edit(buffer, buffer, row, col, 8, CLASS_ANY, true, true, 0, nullptr);
    // Both the backend and the variables captured by the hook are locals, so the lasting backend
    // has to be back in place before this function ends.
    host_set_backend(&input_backend);
    ASSERT_TRUE(seen);
    std::vector<std::pair<int, int>> want;
    // The highest bit is the left column. 0x10 gives column 3 of the first row, so the pixel at 2
    // + 3 = 5; 0x38 gives 4 to 6 and 0xFE gives 2 to 8.
    const uint8_t bits[3] = {0x10, 0x38, 0xFE};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 8; ++c)
            if (bits[r] & (0x80 >> c)) want.push_back({1 + r, 2 + c});
    EXPECT_EQ(caret, want);
    pointer_hide();
    line_edit_remove_text();
    pointer_show();
}

// ---------------------------------------------------------------- number fields

TEST_P(Toolkit, NumberFieldsShowTheirFormattedValues) {
    // Integers fill at least three places and reals have two decimals; the result is then cut to
    // the length, so 1234 shows "123" and 12.5 with length 4 "12.5". 99.995 rounds to "100.00" and
    // loses its last digit. 1e30 ends in a 1 after nine places because a float holds about
    // 1.000000015e30.
    struct Case {
        bool integer;
        double value;
        int length;
        const char* shown;
    } cases[] = {
        {true, 5, 3, "  5"},       {true, 123, 3, "123"},       {true, -3, 3, " -3"},
        {true, 1234, 3, "123"},    {false, 12.5, 4, "12.5"},    {false, 12.5, 5, "12.50"},
        {false, 12.345, 5, "12.35"}, {false, 0.125, 4, "0.12"}, {false, 99.995, 5, "100.0"},
        {false, 1e10, 5, "10000"},   {false, 1e30, 9, "100000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        float real = static_cast<float>(c.value);
        int16_t integer = static_cast<int16_t>(c.value);
        NumberField n;
        if (c.integer)
            numberfield_create_int(&n, top_ + 60, left_ + 40, 60, &integer, c.length, true);
        else
            numberfield_create_real(&n, top_ + 60, left_ + 40, 60, &real, c.length, true);
        EXPECT_STREQ(n.buffer, c.shown);
        // Copied while the field is shown. Hiding the field then clears the place for with_text,
        // so remains of a faulty erasure would spoil the comparison too.
        Page shown = screen();
        numberfield_hide(&n);
        EXPECT_EQ(shown, with_text(top_ + 60, left_ + 40, c.shown));
    }
}

// Editing: the first key replaces the number; the text is read back with
// "%d" or "%f"; what does not parse gives 0; an integer beyond the int16
// range is held at its end.
TEST_P(Toolkit, NumberFieldEditingReadsTheTypedText) {
    // The 5 replaces 12, but after End it makes 125. 99999 is held at 32767. In "1.5" reading an
    // integer stops at the point and gives 1. "3a" gives 3 whether the letter is refused when
    // typed or stops the reading.
    struct Case {
        bool integer;
        double start;
        int length;
        std::string keys;  // typed, Enter follows
        bool end_first;
        double value;
        const char* shown;
    } cases[] = {
        {true, 12, 3, "5", false, 5, "  5"},
        {true, 12, 4, "5", true, 125, "125"},
        {true, 7, 5, "99999", false, 32767, "32767"},
        {true, 7, 4, "1.5", false, 1, "  1"},
        {true, 7, 3, ".", false, 0, "  0"},
        {false, 12.5, 5, "2.555", false, 2.555f, "2.56"},
        {false, 12.5, 5, ".", false, 0, "0.00"},
        {false, 12.5, 5, "3a", false, 3, "3.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        float real = static_cast<float>(c.start);
        int16_t integer = static_cast<int16_t>(c.start);
        NumberField n;
        if (c.integer)
            numberfield_create_int(&n, top_ + 60, left_ + 40, 60, &integer, c.length, true);
        else
            numberfield_create_real(&n, top_ + 60, left_ + 40, 60, &real, c.length, true);
        inputs.clear();
        if (c.end_first) key(END);
        for (char ch : c.keys) key(char_key(ch));
        key(ENTER);
        numberfield_edit(&n);
        EXPECT_TRUE(inputs.empty());
        if (c.integer)
            EXPECT_EQ(integer, static_cast<int16_t>(c.value));
        else
            EXPECT_FLOAT_EQ(real, static_cast<float>(c.value));
        // The buffer is formatted anew from the stored number and does not keep what was typed:
        // "1.5" in an integer field leaves "  1".
        EXPECT_STREQ(n.buffer, c.shown);
        pointer_hide();
        Page shown = screen();
        numberfield_hide(&n);
        EXPECT_EQ(shown, with_text(top_ + 60, left_ + 40, c.shown));
        pointer_show();
    }
}

TEST_P(Toolkit, ClampingBeepsUnlessTheRangeIsOneValue) {
    // Both ends belong to the range, so 10 with a maximum of 10 is left alone. When minimum and
    // maximum are both 5, the value 0 is still changed to 5 and reported as changed, but without a
    // beep.
    struct Case {
        bool integer;
        double value, min, max;
        bool changed;
        double result;
        int beeps;
    } cases[] = {
        {true, 0, 1, 99, true, 1, 1},      {true, 120, 1, 99, true, 99, 1}, {true, 50, 1, 99, false, 50, 0},
        {true, 0, 5, 5, true, 5, 0},       {false, 12.5, 0.5, 10, true, 10, 1},
        {false, 0.25, 0.5, 10, true, 0.5, 1}, {false, 10, 0.5, 10, false, 10, 0},
    };
    for (const Case& c : cases) {
        float real = static_cast<float>(c.value);
        int16_t integer = static_cast<int16_t>(c.value);
        NumberField n;
        if (c.integer)
            numberfield_create_int(&n, top_ + 60, left_ + 40, 60, &integer, 5, true);
        else
            numberfield_create_real(&n, top_ + 60, left_ + 40, 60, &real, 5, true);
        // Reset after the field was created, so that only tones of the clamping are counted.
        tones = 0;
        bool changed = c.integer ? numberfield_clamp_int(&n, static_cast<int>(c.min), static_cast<int>(c.max))
                                 : numberfield_clamp_real(&n, c.min, c.max);
        EXPECT_EQ(changed, c.changed) << c.value;
        EXPECT_EQ(tones, c.beeps) << c.value;
        if (c.integer)
            EXPECT_EQ(integer, static_cast<int16_t>(c.result));
        else
            EXPECT_FLOAT_EQ(real, static_cast<float>(c.result));
        char want[16];
        // The expected result is a double for both kinds, so the integer case prints it without
        // decimals in three places, which gives the same text as an integer would.
        std::snprintf(want, sizeof want, c.integer ? "%3.0f" : "%2.2f", c.result);
        // Cuts the text to the field's length of 5, as the field does; for shorter text the zero
        // lands behind the end and changes nothing.
        want[5] = 0;
        Page shown = screen();
        numberfield_hide(&n);
        EXPECT_EQ(shown, with_text(top_ + 60, left_ + 40, want)) << c.value;
    }
}

// ---------------------------------------------------------------- text field

TEST_P(Toolkit, TextFieldShowsTheLast32CharactersAndHitsItsRectangle) {
    char text[81] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ";
    int row = top_ + 40, col = left_ + 20, width = 200;
    TextField f;
    // The last argument is false, so the field is created without being drawn and the picture
    // taken next is that of the empty place.
    textfield_create(&f, row, col, width, 80, CLASS_ANY, text, false);
    Page empty = screen();
    // The text has 40 characters, so the last 32 begin at place 8.
    Page want = with_text(row, col, text + 8);
    textfield_show(&f);
    textfield_show(&f);  // already shown: nothing more is drawn
    EXPECT_EQ(screen(), want);
    textfield_hide(&f);
    // Hiding twice must not bring the text back, as a repeated XOR drawing would.
    textfield_hide(&f);
    EXPECT_EQ(screen(), empty);

    // The rectangle reaches from 9 rows above the text's row to 3 below it, and from 4 columns
    // before it to width - 6 after it, ends included. With width 200, column 194 hits and 195 does
    // not.
    struct Case {
        int dy, dx;
        bool hit;
    } cases[] = {
        {-9, -4, true},  {3, width - 6, true}, {-10, 0, false}, {4, 0, false},
        {0, -5, false}, {0, width - 5, false}, {0, 0, true},
    };
    for (const Case& c : cases) {
        pointer_at(row + c.dy, col + c.dx);
        EXPECT_EQ(textfield_hit(&f), c.hit) << c.dy << " " << c.dx;
    }
}

// Editing a field in place leaves the field showing its new text, nothing
// else.
TEST_P(Toolkit, TextFieldEditingShowsTheNewText) {
    char text[81] = "C:\\OLD\\";
    int row = top_ + 40, col = left_ + 20;
    TextField f;
    textfield_create(&f, row, col, 200, 80, CLASS_FILE_NAME, text, true);
    inputs.clear();
    for (char ch : std::string("chart")) key(char_key(ch));
    key(ENTER);
    // The second argument starts the edit at the end, so "chart" is added to the folder instead of
    // replacing it. The field's class turns it into capitals, and the result lands in the caller's
    // own text.
    EXPECT_EQ(textfield_edit(&f, true, 0, nullptr), 0);
    EXPECT_STREQ(text, "C:\\OLD\\CHART");
    pointer_hide();
    Page shown = screen();
    textfield_hide(&f);
    EXPECT_EQ(shown, with_text(row, col, text));
    pointer_show();
}

// ---------------------------------------------------------------- list box

// Ten names "ITEM0" .. "ITEM9" (or fewer) one after the other.
std::string names(int count) {
    // The string contains zeros, one after each name, so its data and the number of names have to
    // be passed on together: a plain C string function would stop after "ITEM0".
    std::string s;
    for (int i = 0; i < count; ++i) {
        s += "ITEM" + std::to_string(i);
        s += '\0';
    }
    return s;
}

TEST_P(Toolkit, ListBoxScrollsWithinItsItems) {
    std::string three = names(3), ten = names(10);
    int row = top_ + 40, col = left_ + 20;
    ListBox b;
    ASSERT_NE(listbox_create(&b, row, col, 5, three.data(), 3, 90), nullptr);
    Page at_start = screen();
    // Down does nothing with fewer items than rows.
    pointer_at(b.bottom_button_row + 5, col + 90 + 1 + 6);
    EXPECT_EQ(listbox_click(&b), nullptr);
    EXPECT_EQ(b.first, 0);
    EXPECT_EQ(screen(), at_start);

    // The same box gets a longer list. With 5 rows and 10 items the first shown item can go from 0
    // to 10 - 5 = 5, and the steps below run against both ends of that range.
    listbox_set_items(&b, ten.data(), 10);
    Page ten_start = screen();
    // The buttons stand in a strip to the right of the 90 columns of the list; page down begins 16
    // rows above the bottom button. A click on a button returns null, as no item was picked.
    pointer_at(b.bottom_button_row - 16 + 5, col + 90 + 1 + 6);  // page down
    EXPECT_EQ(listbox_click(&b), nullptr);
    EXPECT_EQ(b.first, 5);
    listbox_click(&b);
    EXPECT_EQ(b.first, 5) << "a further page down shows items 5 to 9 again";
    Page bottom = screen();
    EXPECT_NE(bottom, ten_start);
    pointer_at(b.top_button_row + 5, col + 90 + 1 + 6);  // up
    listbox_click(&b);
    EXPECT_EQ(b.first, 4);
    // With 5 rows the page buttons overlap; page up is hit above page down.
    pointer_at(b.top_button_row + 16 + 1, col + 90 + 1 + 6);  // page up
    listbox_click(&b);
    // A page is 5 items, and from 4 that would lead to -1, so the list stops at 0.
    EXPECT_EQ(b.first, 0);
    EXPECT_EQ(screen(), ten_start);
    // Positions out of range are brought to the nearest end, here 5, and the picture must equal
    // the one reached with the buttons.
    listbox_scroll_to(&b, 99);
    EXPECT_EQ(b.first, 5);
    EXPECT_EQ(screen(), bottom);
    listbox_scroll_to(&b, -3);
    EXPECT_EQ(b.first, 0);

    // Back to the three items: the ten are erased without a trace.
    listbox_set_items(&b, three.data(), 3);
    EXPECT_EQ(screen(), at_start);
    listbox_destroy(&b, 0);
}

// A click picks the shown item under the pointer; the frame's bottom edge
// belongs to the last row shown (never to the hidden item below it), and a
// row without an item picks nothing.
TEST_P(Toolkit, ListBoxClickPicksTheShownItemUnderThePointer) {
    std::string ten = names(10), three = names(3);
    int row = top_ + 40, col = left_ + 20;
    ListBox b;
    ASSERT_NE(listbox_create(&b, row, col, 5, ten.data(), 10, 90), nullptr);
    listbox_scroll_to(&b, 2);
    // Each row is 9 high. With the list scrolled to 2, distance 1 is still ITEM2 and 2 begins
    // ITEM3. The fifth row, ITEM6, also takes the edge at 9 x 5 - 7 = 38, while 39 is outside.
    // Columns count from -3 to 90 - 5 = 85.
    struct Case {
        int dy, dx;
        const char* item;
    } cases[] = {
        {-8, 0, "ITEM2"},  {0, 0, "ITEM2"},  {1, 0, "ITEM2"},  {2, 0, "ITEM3"},   {9, 40, "ITEM3"},
        {36, 0, "ITEM6"},  {9 * 5 - 7, 0, "ITEM6"},            {9 * 5 - 6, 0, nullptr},
        {-9, 0, nullptr},  {0, -4, nullptr}, {0, -3, "ITEM2"}, {0, 90 - 5, "ITEM2"}, {0, 90 - 4, nullptr},
    };
    for (const Case& c : cases) {
        pointer_at(row + c.dy, col + c.dx);
        const char* got = listbox_click(&b);
        if (!c.item) {
            EXPECT_EQ(got, nullptr) << c.dy << " " << c.dx;
        } else {
            // Asserted before the text is compared, because comparing through a null pointer would
            // tell less than this message.
            ASSERT_NE(got, nullptr) << c.dy << " " << c.dx;
            EXPECT_STREQ(got, c.item) << c.dy << " " << c.dx;
            // chosen counts from the start of the whole list and not from the first row shown. The
            // number is read from the name behind the four letters of "ITEM".
            EXPECT_EQ(b.chosen, std::atoi(c.item + 4));
        }
    }
    listbox_set_items(&b, three.data(), 3);
    pointer_at(row + 9 * 3, col);
    EXPECT_EQ(listbox_click(&b), nullptr) << "below the last item";
    listbox_destroy(&b, 0);
}

TEST_P(Toolkit, CreationWithoutMemoryGivesNullAndKeepsNothing) {
    std::string ten = names(10);
    // Measured before the limit is set, for the comparison at the end that shows whether anything
    // was kept.
    uint32_t free_before = dos_free_bytes();
    dos_memory_set_budget_kb(1);
    std::vector<void*> hog;
    // Large blocks go first and single bytes last, each size until it fails, so in the end not
    // even one byte can be had.
    for (size_t size : {256, 16, 1})
        while (void* p = dos_alloc(size)) hog.push_back(p);
    char text[8] = "";
    int16_t value = 0;
    // Null in place of the field asks for one from this memory, unlike the other tests, which
    // supply their own. With nothing left, the creation must report null.
    EXPECT_EQ(textfield_create(nullptr, top_ + 40, left_ + 20, 60, 7, CLASS_ANY, text, true), nullptr);
    EXPECT_EQ(numberfield_create_int(nullptr, top_ + 40, left_ + 20, 60, &value, 3, true), nullptr);
    ListBox b;
    EXPECT_EQ(listbox_create(&b, top_ + 40, left_ + 20, 5, ten.data(), 10, 90), nullptr);
    // One button's worth of memory: the list gives it back when the next fails.
    dos_free(hog.back());
    hog.pop_back();
    dos_free(hog.back());
    hog.pop_back();
    // The two blocks given back leave a little room, so the creation gets further before it fails.
    // What is free afterwards must equal this value, or part of the list was kept.
    uint32_t spare = dos_free_bytes();
    EXPECT_EQ(listbox_create(&b, top_ + 40, left_ + 20, 5, ten.data(), 10, 90), nullptr);
    EXPECT_EQ(dos_free_bytes(), spare);
    for (void* p : hog) dos_free(p);
    // The limit is lifted before the last comparison, since the first figure was measured without
    // it.
    dos_memory_set_budget_kb(0);
    EXPECT_EQ(dos_free_bytes(), free_before);
}

// ---------------------------------------------------------------- shots

// A dialog of every control of the toolkit, as dialogs show them.
TEST_P(Toolkit, ShotsMatchTheReferenceImages) {
    static char path[81] = "C:\\DIAGRAMS\\FLOWCHART.TNO";
    static char empty_text[81] = "";
    static float margin = 1.5f;
    static int16_t copies = 2;
    std::string items = names(10);
    TextField f, g;
    textfield_create(&f, top_ + 28, left_ + 59, 200, 80, CLASS_FILE_NAME, path, true);
    textfield_create(&g, top_ + 48, left_ + 59, 100, 16, CLASS_ANY, empty_text, true);
    NumberField real_field, int_field;
    numberfield_create_real(&real_field, top_ + 48, left_ + 190, 40, &margin, 5, true);
    numberfield_create_int(&int_field, top_ + 48, left_ + 250, 29, &copies, 3, true);
    ListBox list;
    listbox_create(&list, top_ + 75, left_ + 20, 10, items.data(), 10, 90);
    PushButton ok, cancel;
    pushbutton_create(&ok, top_ + 190, left_ + 220, OK_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    pushbutton_create(&cancel, top_ + 190, left_ + 17, CANCEL_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    // The two labels differ, so equal widths show that the button's size does not simply follow
    // its text.
    EXPECT_EQ(ok.width, cancel.width);
    // The line editor in the middle of its work on the second field.
    char typed[81] = "";
    // The edit runs to its end, but its text is not removed afterwards, so the shot contains it.
    // It stands at the place of the second field, whose own text is empty and does not interfere.
    inputs.clear();
    for (char ch : std::string("text")) key(char_key(ch));
    key(LEFT);
    key(ENTER);
    line_edit(typed, "", top_ + 48, left_ + 59, 16, CLASS_ANY, true, false, 0, nullptr);
    while (mouse_pointer_visible()) mouse_hide();

    std::string name = hercules() ? "toolkit_hercules.png" : "toolkit_colour.png";
    std::string shot = scratch_dir(hercules() ? "toolkit_hercules" : "toolkit_colour") + "/" + name;
    // The shot goes through a file and is read back by the same reader as the reference, so both
    // are compared in the same form.
    ASSERT_TRUE(host_write_png(shot.c_str()));
    std::string reference = source_path("tests/ui/reference/" + name);
    // With the variable set to 1 the reference is replaced before it is read, and the comparison
    // below then sees two copies of the same picture.
    const char* update = std::getenv("TANO_UPDATE_REFERENCE");
    if (update && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
    }
    PngImage got, want;
    std::string error;
    ASSERT_TRUE(png_read(shot, &got, &error)) << error;
    ASSERT_TRUE(png_read(reference, &want, &error)) << error;
    // The sizes must agree before the pixels are compared, as the loop runs over the new shot and
    // uses its index for the reference too.
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int differing = 0;
    // Counts the pixels that differ instead of stopping at the first, so the message tells a small
    // change from a wholly different picture.
    for (size_t i = 0; i < got.pixels.size(); ++i) differing += got.pixels[i] != want.pixels[i];
    EXPECT_EQ(differing, 0) << "the shot " << shot << " differs from " << reference;
    listbox_destroy(&list, 0);
    pointer_show();
}

}  // namespace
