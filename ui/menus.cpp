// The Main Menu and the Miscellaneous Features Menu, the menu labels, and
// the Choose Feature dialog with the two features built on it, Choose
// Feature and Set Key.
#include "ui/menus.h"

#include <cctype>
#include <cstring>

#include "core/controls.h"
#include "core/feature_menus.h"
#include "core/features.h"
#include "display/pointer.h"
#include "display/view.h"
#include "ui/dialog_controls.h"
#include "ui/input.h"
#include "ui/message.h"

int main_menu_feature() { return icon_menu_run(main_menu_list, "Main Menu"); }

void build_menus() { build_feature_menus(); }

int misc_menu_feature() { return icon_menu_run(misc_menu_list, "Miscellaneous"); }

// The text is n characters of char_width + 1 columns less the last gap
// wide; it starts half that width left of the cell's middle column 30.
void draw_menu_label(const char* text, int row, int col) {
    if (!text) return;
    int n = static_cast<int>(std::strlen(text));
    int width = n * (char_width + 1) - 1;
    draw_string(row + 14, col + 30 - width / 2, text);
}

namespace {

const char MSG_INVALID_FEATURE_CODE[] = "Invalid feature code";

// ---------------------------------------------------------------- the names list

enum { NAMES_SIZE = FEATURE_COUNT * (FEATURE_CODE_TEXT_LENGTH + 1) + 1 };

// The names of the features 1 to 117, one after another, each NUL-
// terminated, and an empty text after the last, as the list box takes them.
const char* feature_names_list() {
    static char names[NAMES_SIZE];
    if (!names[0]) {
        size_t at = 0;
        for (int code = 1; code < FEATURE_COUNT; ++code) {
            const char* name = feature_name(code);
            size_t n = std::strlen(name);
            std::memcpy(names + at, name, n + 1);
            at += n + 1;
        }
        names[at] = 0;
    }
    return names;
}

// The number of names, up to the empty text that ends them.
int count_names(const char* names) {
    int count = 0;
    for (const char* p = names; *p; p += std::strlen(p) + 1) ++count;
    return count;
}

// ---------------------------------------------------------------- feature numbers

// The leading decimal number of a text, read as a standard decimal
// conversion reads it: blanks skipped, an optional sign, then the digits; 0
// when there are none.  A long number stops growing beyond any feature code,
// so that it cannot overflow.
long leading_number(const char* text) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value < 100000) value = value * 10 + (*p - '0');
    return negative ? -value : value;
}

// The feature code of a confirmed text, or 0 after showing "Invalid feature
// code" when it names none of 1 to 117.
int confirmed_code(const char* text) {
    long code = leading_number(text);
    if (code < 1 || code >= FEATURE_COUNT) {
        show_message(MSG_INVALID_FEATURE_CODE);
        return 0;
    }
    return static_cast<int>(code);
}

// ---------------------------------------------------------------- the dialog

struct ChooseFeatureDialog {
    char working[FEATURE_CODE_TEXT_LENGTH + 1];
    TextField code;
    ListBox list;
    PushButton ok, cancel;
};

enum Outcome { GOING_ON, CONFIRMED, CANCELLED };

void edit_code(ChooseFeatureDialog& d) {
    dialog_show_pointer();
    textfield_edit(&d.code, false, 0, nullptr);
    dialog_hide_pointer();
}

// A key: the Insert Text key edits the CODE field under the pointer; the
// arrow and page keys scroll the list; Enter and O confirm; any other key
// cancels.
Outcome dialog_key(ChooseFeatureDialog& d) {
    uint16_t key = read_key();
    if (is_insert_text_key(key, shift_state())) {
        if (textfield_hit(&d.code)) edit_code(d);
        return GOING_ON;
    }
    uint8_t c = static_cast<uint8_t>(key & 0xFF);
    if (c == 0) {
        int step = 0;
        switch (key >> 8) {
        case 0x48: step = -1; break;   // Up
        case 0x50: step = 1; break;    // Down
        case 0x49: step = -10; break;  // PgUp
        case 0x51: step = 10; break;   // PgDn
        default: return CANCELLED;
        }
        listbox_scroll_to(&d.list, d.list.first + step);
        return GOING_ON;
    }
    return c == 13 || c == 'o' || c == 'O' ? CONFIRMED : CANCELLED;
}

// A press: a name of the list goes into the CODE field, and a second click
// on the name already there confirms; then OK, CANCEL, a press outside, or
// the CODE field to edit.
Outcome dialog_press(ChooseFeatureDialog& d) {
    if (const char* item = listbox_click(&d.list)) {
        if (std::strcmp(item, d.working) == 0) return CONFIRMED;
        textfield_hide(&d.code);
        std::strncpy(d.working, item, FEATURE_CODE_TEXT_LENGTH);
        d.working[FEATURE_CODE_TEXT_LENGTH] = 0;
        textfield_show(&d.code);
    }
    if (pushbutton_hit(&d.ok)) return CONFIRMED;
    if (pushbutton_hit(&d.cancel) || !pointer_in_popup()) return CANCELLED;
    if (textfield_hit(&d.code)) edit_code(d);
    return GOING_ON;
}

}  // namespace

bool choose_feature_dialog(const char* initial, char* out, int mode) {
    const char* names = feature_names_list();
    int count = count_names(names);
    ChooseFeatureDialog d;
    std::strncpy(d.working, initial ? initial : "", FEATURE_CODE_TEXT_LENGTH);
    d.working[FEATURE_CODE_TEXT_LENGTH] = 0;

    int16_t top, left;
    dialog_open(top, left, 156, 311, mode == CHOOSE_ASSIGN ? "Assign Feature to Key" : "Execute Feature by Code");
    small_text(top + 28, left + 7, "CODE:  ");
    textfield_create(&d.code, top + 28, left + 48, 231, FEATURE_CODE_TEXT_LENGTH, CLASS_ANY, d.working, true);
    bool list_made = listbox_create(&d.list, top + 45, left + 46, 10, names, count, 231) != nullptr;
    pushbutton_create(&d.ok, top + 147, left + 212, OK_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    pushbutton_create(&d.cancel, top + 147, left + 43, CANCEL_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    if (list_made) listbox_scroll_to(&d.list, 0);
    dialog_ready();

    Outcome outcome = GOING_ON;
    while (outcome == GOING_ON) {
        EventKind event = listbox_wait_event(list_made ? &d.list : nullptr);
        dialog_hide_pointer();
        if (event == MOTION) {
            pushbutton_track(&d.ok);
            pushbutton_track(&d.cancel);
        } else if (event == KEY) {
            outcome = list_made ? dialog_key(d) : CANCELLED;
        } else if (pointer_buttons & 7) {
            outcome = list_made ? dialog_press(d) : CANCELLED;
        }
        dialog_show_pointer();
    }
    if (outcome == CONFIRMED) std::memcpy(out, d.working, sizeof d.working);
    if (list_made) listbox_destroy(&d.list, 0);
    dialog_close(false);
    return outcome == CONFIRMED;
}

int choose_feature() {
    const int y = pointer_y, x = pointer_x;
    char out[FEATURE_CODE_TEXT_LENGTH + 1] = "";
    choose_feature_dialog("", out, CHOOSE_EXECUTE);
    set_pointer_position(y, x);
    if (!out[0]) return 0;
    int code = confirmed_code(out);
    return code ? execute_feature(code) : 0;
}

// The key is asked for in a small popup beside the pointer; the dialog then
// starts with the name of the feature that has the key now (the first of
// the codes 1 to 117, the Ctrl and Alt state counting and Shift not).  The
// table changes only when the dialog is confirmed: with a valid code the key
// moves to that feature (whose old key is replaced, since a feature has
// one); with an empty field the key is taken from its feature.
int set_key() {
    int16_t top = static_cast<int16_t>(pointer_y - 12);
    int16_t left = static_cast<int16_t>(pointer_x + 5);
    soft_pointer_hide();
    popup_open(top, left, 15, char_width * 18 + 17, "");
    draw_string(top + 15, left, "Enter key sequence");
    dialog_show_pointer();
    wait_buttons_released(true, false);
    EventKind event;
    do {
        event = wait_event(true, false);
    } while (event == MOTION);
    dialog_hide_pointer();
    popup_close(false);
    if (event != KEY) return 0;

    const uint16_t key = read_key();
    const int16_t shift_bits = static_cast<int16_t>(shift_state() & 0x0C);
    if ((key & 0xFF) == 27) return 0;
    int current = 0;
    for (int code = 1; code < FEATURE_COUNT && !current; ++code)
        if (static_cast<uint16_t>(feature_table[code].key_code) == key && feature_table[code].shift_bits == shift_bits)
            current = code;

    char out[FEATURE_CODE_TEXT_LENGTH + 1] = "";
    if (!choose_feature_dialog(current ? feature_name(current) : "", out, CHOOSE_ASSIGN)) return 0;
    if (!out[0]) {
        if (current) feature_table[current].key_code = 0;
        return 0;
    }
    int code = confirmed_code(out);
    if (!code) return 0;
    if (current) feature_table[current].key_code = 0;
    feature_table[code].shift_bits = shift_bits;
    feature_table[code].key_code = static_cast<int16_t>(key);
    return 0;
}
