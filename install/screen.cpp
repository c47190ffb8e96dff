// The installer's boxes.  Every box saves the screen under itself and its
// shadow first and puts it back when it goes away.
#include "install/screen.h"

#include <cstring>
#include <string>
#include <vector>

#include "install/paths.h"
#include "platform/speaker.h"
#include "platform/textscreen.h"

namespace {

// Draws modal boxes over the text screen and reads the keys that answer them. A box is placed from
// the screen size, save_under copies the cells it will cover, shadow_box paints it, and restore
// puts the cells back after the key loop. A box shown with mode 1 outlives its call: its cells
// wait in shown_last, with box_shown as the mark, until mode 2 removes it. input_box keeps its own
// text and edit position and redraws the field after a key has changed them.
constexpr uint8_t BOX_ATTRIBUTE = 0x33;     // cyan
constexpr uint8_t TEXT_ATTRIBUTE = 0x30;    // black on cyan
constexpr uint8_t FIELD_ATTRIBUTE = 0x70;   // black on light grey
constexpr uint8_t SHADOW_ATTRIBUTE = 0x10;  // black on blue
constexpr uint32_t WARNING_MS = 100;
constexpr uint16_t CURSOR_HIDDEN = 0x2000;

constexpr uint16_t KEY_ESC = 27;
constexpr uint16_t KEY_ENTER = 13;
constexpr uint16_t KEY_BACKSPACE = 8;
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_END = 0x4F;
constexpr uint8_t SCAN_DEL = 0x53;

// The screen under a box and its shadow.
struct SavedScreen {
    // One row and one column larger than the box, to take in the shadow.
    BoxPlace area{};
    std::vector<TextCell> cells;
};

// The box that mode 1 left on the screen, for mode 2.
SavedScreen shown_last;
bool box_shown = false;

SavedScreen save_under(const BoxPlace& box) {
    SavedScreen saved;
    saved.area = {box.top, box.left, box.bottom + 1, box.right + 1};
    // Sized for a full screen first, then cut to the number of cells the save reports; with none,
    // restore does nothing.
    saved.cells.resize(static_cast<size_t>(TEXT_ROWS * TEXT_COLUMNS));
    int n = textscreen_save(saved.area.top, saved.area.left, saved.area.bottom, saved.area.right, saved.cells.data(),
                            static_cast<int>(saved.cells.size()));
    saved.cells.resize(static_cast<size_t>(n));
    return saved;
}

void restore(const SavedScreen& saved) {
    if (saved.cells.empty()) return;
    textscreen_restore(saved.area.top, saved.area.left, saved.area.bottom, saved.area.right, saved.cells.data());
}

// The list starts with one empty line, so "" still gives a box of one line, and a '\n' at the end
// adds an empty line.
std::vector<std::string> split_lines(const char* text) {
    std::vector<std::string> lines(1);
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') lines.emplace_back();
        else lines.back() += *c;
    }
    return lines;
}

// The character of a key code, 0 for the extended keys.
unsigned char key_character(uint16_t code) {
    // Extended keys carry 0 or 0xE0 in the low byte: 0x4B00 and 0x4BE0 both give 0 here, and
    // key_scan then tells that it is Left.
    unsigned char c = static_cast<unsigned char>(code & 0xFF);
    return c == 0xE0 ? 0 : c;
}

uint8_t key_scan(uint16_t code) {
    return static_cast<uint8_t>(code >> 8);
}

// The field after the first key: the text in black on cyan.
void show_field(int row, int column, int max_length, const std::string& text) {
    // Blanks max_length + 1 cells, which wipes erased characters and leaves a cell for the cursor
    // after a full text.
    textscreen_fill(row, column, row, column + max_length, ' ', TEXT_ATTRIBUTE);
    textscreen_write(row, column, text.c_str(), TEXT_ATTRIBUTE);
}

}  // namespace

void warning_tone() {
    // Divisor 7777 brings the PC timer's 1193182 Hz down to about 153 Hz.
    speaker_tone(WARNING_DIVISOR, WARNING_MS);
}

void shadow_box(uint8_t attribute, int top, int left, int bottom, int right) {
    textscreen_fill(top, left, bottom, right, 219, attribute);
    // The shadow lies outside the given rectangle, so callers need a free row below and a free
    // column to the right. Half blocks leave the other half of the cell blue, like the installer's
    // background.
    textscreen_fill(bottom + 1, left + 1, bottom + 1, right + 1, 223, SHADOW_ATTRIBUTE);
    textscreen_put(top, right + 1, 220, SHADOW_ATTRIBUTE);
    textscreen_fill(top + 1, right + 1, bottom, right + 1, 219, SHADOW_ATTRIBUTE);
}

BoxPlace message_box_place(int lines, int width) {
    int rows = textscreen_rows(), columns = textscreen_columns();
    // With 25 rows and 80 columns, one line of 22 characters gives top 10 + 5 - 1 = 14, bottom 16,
    // left 40 - 14 = 26 and right 54. The text then stands in row 15 from column 29, with an empty
    // row above and below.
    int top = (rows - 5) / 2 + 5 - (lines + 2) / 2;
    return {top, columns / 2 - (width + 6) / 2, top + lines + 1, columns / 2 + (width + 6) / 2};
}

BoxPlace input_box_place(int max_length) {
    int rows = textscreen_rows(), columns = textscreen_columns();
    // With 25 rows, 80 columns and 60 characters the box is rows 13 to 16, columns 7 to 73. The
    // prompt's length plays no part, so it must fit the width that max_length gives.
    return {(rows - 5) / 2 + 3, columns / 2 - (max_length + 6) / 2, (rows - 5) / 2 + 6,
            columns / 2 + (max_length + 6) / 2};
}

int message_box(const char* text, int mode, bool yes_no) {
    if (mode == 2) {
        // Without a box left by mode 1 this does nothing, so a stray mode 2 call cannot put old
        // cells back.
        if (box_shown) restore(shown_last);
        box_shown = false;
        return 0;
    }
    std::vector<std::string> lines = split_lines(text ? text : "");
    int width = 0;
    for (const std::string& line : lines)
        if (static_cast<int>(line.size()) > width) width = static_cast<int>(line.size());
    BoxPlace box = message_box_place(static_cast<int>(lines.size()), width);
    SavedScreen saved = save_under(box);
    shadow_box(BOX_ATTRIBUTE, box.top, box.left, box.bottom, box.right);
    for (size_t i = 0; i < lines.size(); ++i)
        textscreen_write(box.top + 1 + static_cast<int>(i), box.left + 3, lines[i].c_str(), TEXT_ATTRIBUTE);
    if (mode == 1) {
        shown_last = saved;
        box_shown = true;
        return 0;
    }
    int answer = 0;
    for (;;) {
        unsigned char c = key_character(textscreen_read_key());
        if (c == KEY_ESC) {
            answer = 27;
            break;
        }
        // A plain message ends at whatever key comes, function keys included; a question goes on
        // until Esc, Y or N.
        if (!yes_no) break;
        if (c == 'Y' || c == 'y') {
            answer = 1;
            break;
        }
        if (c == 'N' || c == 'n') break;
        warning_tone();
    }
    restore(saved);
    return answer;
}

int yes_no_box(const char* text) {
    return message_box(text, 0, true);
}

// The field shows text over max_length + 1 blanks; the cursor stands at the
// edit position only while a key is awaited.
int input_box(const char* prompt, const char* proposal, char* result, int max_length) {
    BoxPlace box = input_box_place(max_length);
    SavedScreen saved = save_under(box);
    shadow_box(BOX_ATTRIBUTE, box.top, box.left, box.bottom, box.right);
    int field_row = box.top + 2, field_column = box.left + 3;
    textscreen_write(box.top + 1, field_column, prompt, TEXT_ATTRIBUTE);
    textscreen_fill(field_row, field_column, field_row, field_column + max_length, ' ', TEXT_ATTRIBUTE);
    std::string text = proposal ? proposal : "";
    // Keeps the text within max_length from the start; the typing below holds the same limit, and
    // the copy into result relies on it.
    if (static_cast<int>(text.size()) > max_length) text.resize(static_cast<size_t>(max_length));
    // The different colour marks the proposal as still untouched; show_field drops it once a first
    // key has decided.
    textscreen_write(field_row, field_column, text.c_str(), FIELD_ATTRIBUTE);
    int position = static_cast<int>(text.size());
    bool first_key = true;
    uint16_t shape = textscreen_cursor_shape();
    uint16_t visible = static_cast<uint16_t>(shape & ~CURSOR_HIDDEN);
    int answer = 0;
    for (;;) {
        textscreen_set_cursor(field_row, field_column + position);
        textscreen_set_cursor_shape(visible);
        uint16_t code = textscreen_read_key();
        textscreen_set_cursor_shape(shape);
        unsigned char c = key_character(code);
        uint8_t scan = key_scan(code);
        // Tested before the first-key rule, so Enter at once accepts the proposal. An emptied
        // field is accepted too, and the caller must check it.
        if (c == KEY_ENTER) break;
        if (c == KEY_ESC) {
            answer = 27;
            break;
        }
        bool cursor_key = c == 0 && (scan == SCAN_HOME || scan == SCAN_END || scan == SCAN_LEFT || scan == SCAN_RIGHT);
        // Other extended keys, such as F1, decide nothing: they sound the tone and leave the
        // proposal marked.
        if (first_key && (c != 0 || scan == SCAN_DEL || cursor_key)) {
            // The first key decides about the proposal: a character,
            // Backspace or Del clears it (the character is then typed), a
            // cursor key keeps it for editing without moving.
            first_key = false;
            bool typed = c != 0 && c != KEY_BACKSPACE;
            if (!cursor_key) {
                text.clear();
                position = 0;
            }
            // Backspace, Del and the cursor keys have done their work here. Falling through would
            // sound the tone on the emptied field or move the cursor.
            if (!typed) {
                show_field(field_row, field_column, max_length, text);
                continue;
            }
        }
        if (c == KEY_BACKSPACE) {
            if (position == 0) warning_tone();
            else text.erase(static_cast<size_t>(--position), 1);
        } else if (c != 0) {
            // A point, a hyphen or a blank is refused when typed, though a proposal may contain
            // them. A refused first character has already cleared the proposal.
            if ((valid_name_char(c) || c == ':' || c == '\\') && static_cast<int>(text.size()) < max_length)
                text.insert(static_cast<size_t>(position++), 1, static_cast<char>(c));
            else
                warning_tone();
        } else if (scan == SCAN_DEL) {
            if (position >= static_cast<int>(text.size())) warning_tone();
            else text.erase(static_cast<size_t>(position), 1);
        } else if (scan == SCAN_HOME) {
            position = 0;
        } else if (scan == SCAN_END) {
            position = static_cast<int>(text.size());
        } else if (scan == SCAN_LEFT) {
            if (position == 0) warning_tone();
            else --position;
        } else if (scan == SCAN_RIGHT) {
            if (position >= static_cast<int>(text.size())) warning_tone();
            else ++position;
        } else {
            warning_tone();
        }
        if (!first_key) show_field(field_row, field_column, max_length, text);
    }
    textscreen_set_cursor_shape(shape);
    // After Esc the caller's buffer is left as it was.
    if (answer == 0 && result) std::memcpy(result, text.c_str(), text.size() + 1);
    restore(saved);
    return answer;
}
