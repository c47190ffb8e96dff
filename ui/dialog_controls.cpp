// The dialog toolkit: text and number fields, the list box and the dialog
// helpers.
//
// Field and list texts are drawn in exclusive-or with dialog_text_ink(); the
// `shown` flags say whether a text is on the screen, so that showing and
// hiding never draw twice.  A list box erases its items by filling the
// inside of its frame with the face colour, so that erasing never depends
// on the caller's item strings still being the ones drawn.
#include "ui/dialog_controls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "display/pointer.h"
#include "display/redraw.h"
#include "display/view.h"
#include "platform/memory.h"
#include "ui/input.h"

const char OK_LABEL[] = "   OK    ";
const char CANCEL_LABEL[] = " CANCEL  ";

namespace {

// Keeps the drawing colour and mode of the caller and puts them back.
struct SavedPen {
    uint16_t colour = current_colour;
    uint16_t mode = current_mode;
    ~SavedPen() {
        current_colour = colour;
        current_mode = mode;
    }
};

// A text in the small font, exclusive-or, in the dialog ink.
void ink_text(int row, int col, const char* text) {
    SavedPen pen;
    current_colour = dialog_text_ink();
    current_mode = KIT_XOR;
    small_text(row, col, text);
}

// The frame of a text or number field: a sunken white box over rows
// row - 9 .. row + 3 and columns col - 5 .. col + width - 6; on the Hercules
// display a rectangle one pixel larger at the top and the left, drawn as the
// inverse of the popup.
void field_frame(int row, int col, int width) {
    if (hercules_display()) {
        SavedPen pen;
        current_colour = dialog_text_ink();
        current_mode = KIT_XOR;
        draw_frame(row - 10, col - 6, 14, width + 1);
    } else {
        bevel_box(row - 9, col - 5, 13, width, 0, 1, BEVEL_SUNKEN_WHITE);
    }
}

// The field rectangle of the hit tests: strictly between row - 10 and
// row + 4, and between col - 5 and col + width - 5, compared unsigned.
bool field_hit(int row, int col, int width) {
    uint16_t y = pointer_y, x = pointer_x;
    return y > static_cast<uint16_t>(row - 10) && y < static_cast<uint16_t>(row + 4) &&
           x > static_cast<uint16_t>(col - 5) && x < static_cast<uint16_t>(col + width - 5);
}

template <class T>
T* storage_for(T* storage) {
    void* block = storage ? static_cast<void*>(storage) : dos_alloc(sizeof(T));
    if (!block) return nullptr;
    return new (block) T();
}

// ------------------------------------------------------------ number text

enum { MAX_NUMBER_LENGTH = 9 };

// The value as "%3d" or "%2.2f" (in double), cut to length characters.
void format_number(NumberField* n) {
    char text[64];
    if (n->is_integer)
        std::snprintf(text, sizeof text, "%3d", static_cast<int>(*n->int_value));
    else
        std::snprintf(text, sizeof text, "%2.2f", static_cast<double>(*n->real_value));
    size_t cut = static_cast<size_t>(n->length);
    if (std::strlen(text) < cut) cut = std::strlen(text);
    std::memcpy(n->buffer, text, cut);
    n->buffer[cut] = 0;
}

// Reads the typed text: 0 first, then "%d" (held to the int16 range) or
// "%f"; a text that does not parse leaves 0.
void parse_number(NumberField* n) {
    if (n->is_integer) {
        *n->int_value = 0;
        char* end = nullptr;
        long v = std::strtol(n->buffer, &end, 10);
        if (end == n->buffer) return;
        if (v > INT16_MAX) v = INT16_MAX;
        if (v < INT16_MIN) v = INT16_MIN;
        *n->int_value = static_cast<int16_t>(v);
    } else {
        *n->real_value = 0.0f;
        float v = 0.0f;
        if (std::sscanf(n->buffer, "%f", &v) == 1) *n->real_value = v;
    }
}

NumberField* numberfield_create(NumberField* storage, int row, int col, int width, int length) {
    NumberField* n = storage_for(storage);
    if (!n) return nullptr;
    n->row = static_cast<int16_t>(row);
    n->col = static_cast<int16_t>(col);
    n->width = static_cast<int16_t>(width);
    if (length < 1) length = 1;
    if (length > MAX_NUMBER_LENGTH) length = MAX_NUMBER_LENGTH;
    n->length = static_cast<int16_t>(length);
    n->shown = 0;
    n->buffer[0] = 0;
    field_frame(row, col, width);
    return n;
}

// ------------------------------------------------------------ list box

// Chevrons of the scroll buttons, 8 x 5.
const uint8_t UP_ICON[5] = {0x08, 0x1C, 0x36, 0x63, 0x41};
const uint8_t DOWN_ICON[5] = {0x41, 0x63, 0x36, 0x1C, 0x08};

// An icon's set bits, top row at row, left column at col: in the menu
// colour on the button's face; on the Hercules display as the inverse of
// the popup.
void draw_icon(const uint8_t* bits, int row, int col) {
    SavedPen pen;
    if (hercules_display()) {
        current_colour = dialog_text_ink();
        current_mode = KIT_XOR;
    } else {
        current_colour = menu_colour;
        current_mode = KIT_REPLACE;
    }
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 8; ++c)
            if (bits[r] & (0x80 >> c)) draw_line(row + r, col + c, row + r, col + c);
}

// The characters of an item that fit the list's width.
int fitting_chars(const ListBox* b) {
    int n = (b->width - 3) / 6;
    return n < 0 ? 0 : n;
}

void draw_items(const ListBox* b) {
    int fit = fitting_chars(b);
    char text[128];
    if (fit > static_cast<int>(sizeof text) - 1) fit = static_cast<int>(sizeof text) - 1;
    const char* item = listbox_item(b, b->first);
    for (int i = 0; i < b->rows && b->first + i < b->count; ++i) {
        size_t n = std::strlen(item);
        size_t shown = n < static_cast<size_t>(fit) ? n : static_cast<size_t>(fit);
        std::memcpy(text, item, shown);
        text[shown] = 0;
        ink_text(b->row + 9 * i, b->col, text);
        item += n + 1;
    }
}

// Erases the shown items: the inside of the frame filled with its face
// (bright white; on the Hercules display the popup's menu colour).
void erase_items(const ListBox* b) {
    SavedPen pen;
    current_colour = hercules_display() ? menu_colour : kit_colour_values().entry[15];
    current_mode = KIT_REPLACE;
    int height = 9 * b->rows + 2;
    int width = b->width - 4;
    if (height < 1 || width < 2) return;
    fill_area(b->row - 8, b->col - 2, height, width);
}

}  // namespace

// ---------------------------------------------------------------- dialog helpers

void dialog_open(int16_t& top, int16_t& left, int height, int width, const char* title) {
    top = static_cast<int16_t>(pointer_y);
    left = static_cast<int16_t>(pointer_x);
    soft_pointer_hide();
    popup_open(top, left, height, width, title);
}

void dialog_ready() {
    dialog_show_pointer();
    wait_buttons_released(true, false);
}

void dialog_hide_pointer() {
    pointer_hide();
    soft_pointer_hide();
}

void dialog_show_pointer() {
    pointer_show();
    soft_pointer_show();
}

void dialog_close(bool restore_pointer) {
    dialog_hide_pointer();
    popup_close(restore_pointer);
}

// ---------------------------------------------------------------- text field

TextField* textfield_create(TextField* storage, int row, int col, int width, int max_length, int char_class,
                            char* text, bool show) {
    TextField* f = storage_for(storage);
    if (!f) return nullptr;
    f->text = text;
    f->shown = 0;
    f->row = static_cast<int16_t>(row);
    f->col = static_cast<int16_t>(col);
    f->max_length = static_cast<int16_t>(max_length);
    f->width = static_cast<int16_t>(width);
    f->char_class = static_cast<int16_t>(char_class);
    field_frame(row, col, width);
    if (show) textfield_show(f);
    return f;
}

// The last 32 characters of a longer text.
static void toggle_text(const TextField* f) {
    const char* text = f->text ? f->text : "";
    size_t n = std::strlen(text);
    if (n > 32) text += n - 32;
    ink_text(f->row, f->col, text);
}

void textfield_show(TextField* f) {
    if (f->shown) return;
    toggle_text(f);
    f->shown = 1;
}

void textfield_hide(TextField* f) {
    if (!f->shown) return;
    toggle_text(f);
    f->shown = 0;
}

void textfield_set_shown(TextField* f, bool on) {
    if (on) textfield_show(f);
    else textfield_hide(f);
}

bool textfield_hit(const TextField* f) { return field_hit(f->row, f->col, f->width); }

int textfield_edit(TextField* f, bool edit_at_end, int alt_count, const char* alternatives) {
    dialog_hide_pointer();
    textfield_hide(f);
    dialog_show_pointer();
    int result = line_edit(f->text, f->text, f->row, f->col, f->max_length, f->char_class, true, edit_at_end,
                           alt_count, alternatives);
    dialog_hide_pointer();
    line_edit_remove_text();
    textfield_show(f);
    dialog_show_pointer();
    return result;
}

// ---------------------------------------------------------------- number fields

NumberField* numberfield_create_real(NumberField* storage, int row, int col, int width, float* value, int length,
                                     bool show) {
    NumberField* n = numberfield_create(storage, row, col, width, length);
    if (!n) return nullptr;
    n->real_value = value;
    n->int_value = nullptr;
    n->is_integer = 0;
    if (show) numberfield_show(n);
    return n;
}

NumberField* numberfield_create_int(NumberField* storage, int row, int col, int width, int16_t* value, int length,
                                    bool show) {
    NumberField* n = numberfield_create(storage, row, col, width, length);
    if (!n) return nullptr;
    n->int_value = value;
    n->real_value = nullptr;
    n->is_integer = 1;
    if (show) numberfield_show(n);
    return n;
}

void numberfield_show(NumberField* n) {
    if (n->shown) return;
    format_number(n);
    ink_text(n->row, n->col, n->buffer);
    n->shown = 1;
}

void numberfield_hide(NumberField* n) {
    if (!n->shown) return;
    ink_text(n->row, n->col, n->buffer);
    n->shown = 0;
}

void numberfield_set_shown(NumberField* n, bool on) {
    if (on) numberfield_show(n);
    else numberfield_hide(n);
}

void numberfield_refresh(NumberField* n) {
    numberfield_hide(n);
    numberfield_show(n);
}

bool numberfield_hit(const NumberField* n) { return field_hit(n->row, n->col, n->width); }

// The number as it stands is hidden first, so that the line editor draws it
// on an empty field; the editor's text is removed again before the new
// value is shown.
void numberfield_edit(NumberField* n) {
    dialog_hide_pointer();
    numberfield_hide(n);
    dialog_show_pointer();
    line_edit(n->buffer, n->buffer, n->row, n->col, n->length, CLASS_NUMBER, true, false, 0, nullptr);
    dialog_hide_pointer();
    line_edit_remove_text();
    parse_number(n);
    numberfield_show(n);
    dialog_show_pointer();
}

// A field that is not shown keeps its state: its new value is shown when
// the field is shown.
bool numberfield_clamp_int(NumberField* n, int min, int max) {
    int v = *n->int_value;
    if (v >= min && v <= max) return false;
    if (min != max) beep();
    bool was_shown = n->shown;
    numberfield_hide(n);
    *n->int_value = static_cast<int16_t>(v < min ? min : max);
    if (was_shown) numberfield_show(n);
    return true;
}

bool numberfield_clamp_real(NumberField* n, double min, double max) {
    double v = *n->real_value;
    if (v >= min && v <= max) return false;
    if (min != max) beep();
    bool was_shown = n->shown;
    numberfield_hide(n);
    *n->real_value = static_cast<float>(v < min ? min : max);
    if (was_shown) numberfield_show(n);
    return true;
}

// ---------------------------------------------------------------- list box

ListBox* listbox_create(ListBox* storage, int row, int col, int rows, const char* items, int count, int width) {
    ListBox* b = storage_for(storage);
    if (!b) return nullptr;
    b->row = static_cast<int16_t>(row);
    b->col = static_cast<int16_t>(col);
    b->rows = static_cast<int16_t>(rows);
    b->count = static_cast<int16_t>(count < 0 ? 0 : count);
    b->items = items;
    b->width = static_cast<int16_t>(width);
    b->top_button_row = static_cast<int16_t>(row - 9);
    b->bottom_button_row = static_cast<int16_t>(row + 9 * rows - 17);
    b->first = 0;
    b->chosen = -1;

    // The frame first, then the buttons beside it, then the items.  On the
    // Hercules display their outlines are the inverse of the popup.
    int button_col = col + width + 1;
    {
        SavedPen pen;
        if (hercules_display()) {
            current_colour = dialog_text_ink();
            current_mode = KIT_XOR;
        }
        bevel_box(row - 9, col - 3, 9 * rows + 4, width, 0, 1, BEVEL_SUNKEN_WHITE);
        b->up = scrollbutton_create(nullptr, b->top_button_row, button_col);
        b->page_up = b->up ? scrollbutton_create(nullptr, b->top_button_row + 16, button_col) : nullptr;
        b->page_down = b->page_up ? scrollbutton_create(nullptr, b->bottom_button_row - 16, button_col) : nullptr;
        b->down = b->page_down ? scrollbutton_create(nullptr, b->bottom_button_row, button_col) : nullptr;
    }
    if (!b->down) {
        listbox_destroy(b, storage ? 0 : 1);
        return nullptr;
    }
    draw_icon(UP_ICON, b->top_button_row + 3, button_col + 2);
    draw_icon(UP_ICON, b->top_button_row + 16 + 1, button_col + 2);
    draw_icon(UP_ICON, b->top_button_row + 16 + 5, button_col + 2);
    draw_icon(DOWN_ICON, b->bottom_button_row - 16 + 1, button_col + 2);
    draw_icon(DOWN_ICON, b->bottom_button_row - 16 + 5, button_col + 2);
    draw_icon(DOWN_ICON, b->bottom_button_row + 3, button_col + 2);
    draw_items(b);
    return b;
}

void listbox_set_items(ListBox* b, const char* items, int count) {
    erase_items(b);
    b->items = items;
    b->count = static_cast<int16_t>(count < 0 ? 0 : count);
    b->first = 0;
    b->chosen = -1;
    draw_items(b);
}

void listbox_scroll_to(ListBox* b, int index) {
    int last = b->count - b->rows;
    if (last < 0) last = 0;
    if (index > last) index = last;
    if (index < 0) index = 0;
    if (index == b->first) return;
    erase_items(b);
    b->first = static_cast<int16_t>(index);
    draw_items(b);
}

// A press on the list: the rows strictly between row - 9 and
// row + 9 x rows - 6 and the columns strictly between col - 4 and
// col + width - 4.  A press on the frame's bottom edge counts for the last
// row shown, and a row without an item gives null.
const char* listbox_click(ListBox* b) {
    if (scrollbutton_hit(b->down)) {
        listbox_scroll_to(b, b->first + 1);
        return nullptr;
    }
    if (scrollbutton_hit(b->up)) {
        listbox_scroll_to(b, b->first - 1);
        return nullptr;
    }
    if (scrollbutton_hit(b->page_down)) {
        listbox_scroll_to(b, b->first + b->rows);
        return nullptr;
    }
    if (scrollbutton_hit(b->page_up)) {
        listbox_scroll_to(b, b->first - b->rows);
        return nullptr;
    }
    int y = pointer_y, x = pointer_x;
    if (!(y > b->row - 9 && y < b->row + 9 * b->rows - 6 && x > b->col - 4 && x < b->col + b->width - 4))
        return nullptr;
    int offset = y < b->row - 7 ? 0 : (y - b->row + 7) / 9;
    if (offset > b->rows - 1) offset = b->rows - 1;
    int index = b->first + offset;
    if (index < 0 || index >= b->count) return nullptr;
    b->chosen = static_cast<int16_t>(index);
    return listbox_item(b, index);
}

bool listbox_pointer_on(const ListBox* b) {
    int y = pointer_y, x = pointer_x;
    return y >= b->row - 9 && y <= b->row + 9 * b->rows - 6 && x >= b->col - 3 && x <= b->col + b->width + 13;
}

// The wheel is wanted only during the wait itself, so that the loops run
// between two waits never collect steps for the list.
EventKind listbox_wait_event(ListBox* list, ListBox* other) {
    uint8_t outer = wheel_wanted;
    wheel_wanted = list != nullptr;
    EventKind event = wait_event(true, false);
    wheel_wanted = outer;
    int steps = wheel_steps;
    wheel_steps = 0;
    if (steps != 0 && list) {
        ListBox* b = other && listbox_pointer_on(other) ? other : list;
        dialog_hide_pointer();
        listbox_scroll_to(b, b->first + steps);
        dialog_show_pointer();
    }
    return event;
}

void listbox_destroy(ListBox* b, int free_self) {
    if (!b) return;
    control_free(b->up);
    control_free(b->page_up);
    control_free(b->page_down);
    control_free(b->down);
    b->up = b->page_up = b->page_down = b->down = nullptr;
    if (free_self & 1) dos_free(b);
}

const char* listbox_item(const ListBox* b, int index) {
    const char* p = b->items;
    if (!p || index < 0 || index >= b->count) return "";
    for (int i = 0; i < index; ++i) p += std::strlen(p) + 1;
    return p;
}
