// The line editor.
//
// The text and the caret are drawn in exclusive-or: every change removes the
// shown part and the caret by drawing them again, changes the text, and
// draws the new shown part and caret.  What is on the screen is kept as a
// copy, so that removing it never depends on the buffer.
#include "ui/line_editor.h"

#include <cstdlib>
#include <cstring>

#include "core/features.h"
#include "display/pointer.h"
#include "display/redraw.h"
#include "display/view.h"
#include "platform/keyboard.h"
#include "ui/input.h"
#include "ui/properties.h"

namespace {

enum { MAX_TEXT = 80, LONG_VISIBLE = 32 };

// Scan code of the Y key (Ctrl+Y clears the text); the other editing keys
// are named by the keyboard.
enum : uint8_t { SCAN_Y = 0x15 };

// The caret: 7 x 3 pixels, an upward-pointing mark under the cursor.
const uint8_t CARET_ROWS[3] = {0x10, 0x38, 0xFE};

// The editor's state.  The shown text and caret place are what is drawn
// now, so that they can be removed exactly.
struct LineEditor {
    char* buffer = nullptr;
    int row = 0, col = 0;
    bool font_small = true;
    int char_class = CLASS_ANY;
    int visible = 0;
    int max_length = 0;
    int cursor = 0;
    int scroll = 0;
    bool text_drawn = false;
    bool caret_drawn = false;
    char shown_text[MAX_TEXT + 1] = "";
    int shown_caret_col = 0;
};
LineEditor editor;

// Keeps the drawing colour and mode of the caller and puts them back.
struct SavedPen {
    uint16_t colour = current_colour;
    uint16_t mode = current_mode;
    ~SavedPen() {
        current_colour = colour;
        current_mode = mode;
    }
};

int cell_width() { return editor.font_small ? 5 : char_width; }

int length() { return static_cast<int>(std::strlen(editor.buffer)); }

void draw_text(const char* text) {
    SavedPen pen;
    current_colour = dialog_text_ink();
    current_mode = KIT_XOR;
    if (editor.font_small)
        small_text(editor.row, editor.col, text);
    else
        draw_string(editor.row, editor.col, text);
}

void draw_caret_at(int col) {
    SavedPen pen;
    current_colour = dialog_text_ink();
    current_mode = KIT_XOR;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 8; ++c)
            if (CARET_ROWS[r] & (0x80 >> c)) draw_line(editor.row + 1 + r, col + c, editor.row + 1 + r, col + c);
}

void remove_drawing() {
    if (editor.caret_drawn) {
        draw_caret_at(editor.shown_caret_col);
        editor.caret_drawn = false;
    }
    if (editor.text_drawn) {
        draw_text(editor.shown_text);
        editor.text_drawn = false;
    }
}

// Draws the shown part of the text (from scroll, at most visible
// characters) and the caret.
void draw_state() {
    int n = length() - editor.scroll;
    if (n < 0) n = 0;
    if (n > editor.visible) n = editor.visible;
    std::memcpy(editor.shown_text, editor.buffer + editor.scroll, static_cast<size_t>(n));
    editor.shown_text[n] = 0;
    draw_text(editor.shown_text);
    editor.text_drawn = true;
    editor.shown_caret_col = editor.col + (editor.cursor - editor.scroll) * (cell_width() + 1) - 4;
    draw_caret_at(editor.shown_caret_col);
    editor.caret_drawn = true;
}

bool accepts(int char_class, uint8_t c) {
    if (char_class == CLASS_FILE_NAME) {
        if (c == '\\' || c == ':' || c == '.') return true;
        return c == '!' || (c >= '#' && c <= ')') || c == '-' || (c >= '0' && c <= '9') ||
               (c >= '@' && c <= 'Z') || c == '_' || c == '`' || (c >= 'a' && c <= 'z') || c == '~';
    }
    if (char_class == CLASS_NUMBER) return (c >= '0' && c <= '9') || c == '.';
    return true;
}

void clear_text() {
    editor.buffer[0] = 0;
    editor.cursor = 0;
    editor.scroll = 0;
}

void insert(uint8_t c) {
    int n = length();
    if (n >= editor.max_length) {
        beep();
        return;
    }
    if (c >= 'a' && c <= 'z' && editor.char_class != CLASS_COMMAND) c = static_cast<uint8_t>(c - 32);
    std::memmove(editor.buffer + editor.cursor + 1, editor.buffer + editor.cursor,
                 static_cast<size_t>(n - editor.cursor + 1));
    editor.buffer[editor.cursor] = static_cast<char>(c);
    editor.cursor++;
    if (editor.cursor > editor.scroll + editor.visible) editor.scroll++;
}

// Removes the character at index at.  When the text fills the window to its
// end with some of it scrolled away, the window first moves back by one, so
// that the shown part stays full.
void remove_at(int at) {
    int n = length();
    if (editor.scroll > 0 && n == editor.scroll + editor.visible) editor.scroll--;
    std::memmove(editor.buffer + at, editor.buffer + at + 1, static_cast<size_t>(n - at));
}

void delete_before() {
    if (editor.cursor == 0) {
        beep();
        return;
    }
    editor.cursor--;
    remove_at(editor.cursor);
    // The cursor never goes left of the shown part.
    if (editor.cursor < editor.scroll) editor.scroll = editor.cursor;
}

void delete_at() {
    if (editor.cursor >= length()) {
        beep();
        return;
    }
    remove_at(editor.cursor);
}

void move_left() {
    if (editor.cursor == 0) {
        beep();
        return;
    }
    if (editor.cursor == editor.scroll) editor.scroll--;
    editor.cursor--;
}

void move_right() {
    if (editor.cursor >= length()) {
        beep();
        return;
    }
    if (editor.cursor == editor.scroll + editor.visible) editor.scroll++;
    editor.cursor++;
}

void move_end() {
    int n = length();
    editor.cursor = n;
    editor.scroll = n > editor.visible ? n - editor.visible : 0;
}

// Copies at most max_length characters of text into the buffer; the two may
// overlap.
void set_text(const char* text) {
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(editor.max_length)) n = static_cast<size_t>(editor.max_length);
    if (text != editor.buffer) std::memmove(editor.buffer, text, n);
    editor.buffer[n] = 0;
}

// The alternative number index (1 .. count) of the strings one after the
// other.
const char* alternative(const char* alternatives, int index) {
    const char* p = alternatives;
    for (int i = 1; i < index; ++i) p += std::strlen(p) + 1;
    return p;
}

}  // namespace

bool is_insert_text_key(uint16_t key, uint8_t shift_flags) {
    const Feature& f = feature_table[FEATURE_INSERT_TEXT];
    return f.key_code != 0 && static_cast<uint16_t>(f.key_code) == key && f.shift_bits == (shift_flags & 12);
}

uint16_t dialog_text_ink() {
    const KitColours& c = kit_colour_values();
    if (hercules_display()) return c.entry[15];
    return static_cast<uint16_t>(menu_colour ^ c.entry[15]);
}

void line_edit_remove_text() { remove_drawing(); }

int line_edit(char* buffer, const char* initial, int row, int col, int max_length, int char_class, bool font_small,
              bool edit_at_end, int alt_count, const char* alternatives) {
    pointer_hide();
    if (max_length < 0) max_length = 0;
    if (max_length > MAX_TEXT) max_length = MAX_TEXT;
    editor.buffer = buffer;
    editor.row = row;
    editor.col = col;
    editor.font_small = font_small;
    editor.char_class = char_class;
    editor.max_length = max_length;
    editor.visible = max_length == MAX_TEXT ? LONG_VISIBLE : max_length;
    editor.text_drawn = false;
    editor.caret_drawn = false;
    set_text(initial ? initial : "");
    editor.cursor = 0;
    editor.scroll = 0;
    if (edit_at_end) move_end();
    if (!alternatives) alt_count = 0;

    bool soft_pointer_was_drawn = soft_pointer_drawn();
    soft_pointer_hide();
    draw_state();
    wait_buttons_released(true, true);
    int counter = edit_at_end ? 1 : 0;
    int alt_index = 0;
    uint16_t start_y = pointer_y, start_x = pointer_x;
    int result = LINE_EDIT_DONE;

    for (;;) {
        EventKind event = wait_event(true, true);
        if (event == BUTTONS) {
            result = LINE_EDIT_BUTTON;
            break;
        }
        if (event == MOTION) {
            if (!end_text_on_move) continue;
            int dy = std::abs(static_cast<int>(pointer_y) - static_cast<int>(start_y));
            int dx = std::abs(static_cast<int>(pointer_x) - static_cast<int>(start_x));
            if (dy >= 16 || dx >= 16.0 * static_cast<double>(cols_per_row)) break;
            continue;
        }
        counter++;
        uint16_t key = read_key();
        uint8_t shifts = shift_state();
        uint8_t c = static_cast<uint8_t>(key & 0xFF);
        uint8_t scan = static_cast<uint8_t>(key >> 8);
        if (c == 27) {
            result = LINE_EDIT_ESC;
            break;
        }
        if (c == 13 || is_insert_text_key(key, shifts)) break;

        remove_drawing();
        if (((c == 0 || c == '.') && scan == SCAN_DEL && (shifts & 3)) || ((shifts & 4) && scan == SCAN_Y)) {
            clear_text();
        } else if (c == 8) {
            delete_before();
        } else if (c != 0) {
            if (accepts(char_class, c)) {
                if (counter == 1) clear_text();
                insert(c);
            } else if (counter == 1) {
                counter = 0;
            }
        } else {
            switch (scan) {
            case SCAN_DEL: delete_at(); break;
            case SCAN_HOME: editor.cursor = editor.scroll = 0; break;
            case SCAN_END: move_end(); break;
            case SCAN_RIGHT: move_right(); break;
            case SCAN_LEFT: move_left(); break;
            case SCAN_UP:
            case SCAN_DOWN:
                if (alt_count > 0) {
                    if (scan == SCAN_UP) alt_index = alt_index % alt_count + 1;
                    else alt_index = alt_index <= 1 ? alt_count : alt_index - 1;
                    set_text(alternative(alternatives, alt_index));
                    editor.cursor = editor.scroll = 0;
                    counter = 0;
                }
                break;
            default: break;
            }
        }
        draw_state();
    }

    if (editor.caret_drawn) {
        draw_caret_at(editor.shown_caret_col);
        editor.caret_drawn = false;
    }
    if (soft_pointer_was_drawn) soft_pointer_show();
    pointer_show();
    return result;
}
