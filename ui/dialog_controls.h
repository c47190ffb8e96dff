// The dialog toolkit: the editing controls every dialog is built from (a
// one-line text field, integer and real number fields, a scrolling list of
// names with its four scroll buttons) and the conventions all dialogs share.
// The frame, check boxes and push buttons are those of core/controls.h; the
// line editor is ui/line_editor.h.
//
// All positions are view coordinates (screen position plus the view origin),
// as the popup returns them.  Texts are drawn in the 5 x 7 font in
// exclusive-or with dialog_text_ink(), so a text is removed by drawing it
// again; frames are sunken white bevel boxes (a plain rectangle on the
// Hercules display).  Draw and change controls only with the pointer hidden
// (dialog_hide_pointer).
//
// ---------------------------------------------------------------- the dialog loop
// Every dialog runs the same way:
//
//   int16_t top, left;
//   dialog_open(top, left, HEIGHT, WIDTH, "Title");   // popup at the pointer
//   PushButton ok, cancel;
//   pushbutton_create(&ok, top + R, left + C, OK_LABEL, 0, DIALOG_BUTTON_HEIGHT);
//   pushbutton_create(&cancel, top + R, left + 8, CANCEL_LABEL, 0, DIALOG_BUTTON_HEIGHT);
//   ... other controls at positions relative to (top, left) ...
//   dialog_ready();              // pointer shown, buttons held at the start released
//   bool confirmed = false;
//   for (bool done = false; !done;) {
//       EventKind event = wait_event(true, false);        // no automatic scrolling
//                                   // (listbox_wait_event where a list box scrolls by the wheel)
//       dialog_hide_pointer();
//       if (event == MOTION) {
//           pushbutton_track(&ok); pushbutton_track(&cancel);  // lit while the pointer is on it
//       } else if (event == KEY) {
//           uint8_t c = read_console_char();
//           uint8_t scan = c == 0 ? read_console_char() : 0;   // an extended key: its scan code
//           ... the dialog's own keys: which confirm, which cancel ...
//       } else if (pointer_buttons & 7) {                 // a press; a release is ignored
//           if (pushbutton_hit(&ok)) { confirmed = done = true; }
//           else if (pushbutton_hit(&cancel) || !pointer_in_popup()) { done = true; }
//           else if (checkbox_hit(&box)) { control_toggle(&box); ... grouping rules ... }
//           else if (textfield_hit(&field)) { dialog_show_pointer(); textfield_edit(&field, false, 0, nullptr); dialog_hide_pointer(); }
//           else if (numberfield_hit(&number)) { dialog_show_pointer(); numberfield_edit(&number); dialog_hide_pointer(); }
//           // a press elsewhere inside the popup is ignored
//       }
//       dialog_show_pointer();
//   }
//   dialog_close(false);         // the screen under the popup comes back; pointer hidden
//   if (confirmed) { ... apply; diagram.modified = 1 when something changed;
//                    deselect_after_operation(); }
//
// The line editor (textfield_edit, numberfield_edit, line_edit) is called
// with the pointer shown and returns with it shown.  Controls live in the
// dialog's own storage and are dropped when the popup closes; only a list
// box must be destroyed (listbox_destroy), for its buttons.  A mutually
// exclusive group is a set of check boxes that the dialog switches off when
// another of the group is switched on.
#pragma once
#include <cstdint>

#include "core/controls.h"
#include "ui/input.h"
#include "ui/line_editor.h"

// The labels of the confirming and cancelling buttons (9 characters each, so
// that both buttons have the same width) and the height they are created
// with.
extern const char OK_LABEL[];      // "   OK    "
extern const char CANCEL_LABEL[];  // " CANCEL  "
enum { DIALOG_BUTTON_HEIGHT = 12 };

// Opens the dialog's popup (content height x width, with its title) at the
// pointer; top and left receive the content's top-left corner.  Call with
// the pointer hidden (as every feature runs).
void dialog_open(int16_t& top, int16_t& left, int height, int width, const char* title);
// After the controls are drawn: shows the pointer and waits until the
// buttons held when the dialog opened are released.
void dialog_ready();
// Hides / shows the pointer (the driver's and, on the Hercules display, the
// software pointer) around drawing inside the loop.  They must pair.
void dialog_hide_pointer();
void dialog_show_pointer();
// Closes the popup, restoring the screen under it; with restore_pointer the
// pointer goes back to where it was when the dialog opened.  Call with the
// pointer shown; returns with it hidden.
void dialog_close(bool restore_pointer = false);

// ---------------------------------------------------------------- text field

// A one-line text field showing the caller's buffer (not copied).  The frame
// covers rows row - 9 .. row + 3 and columns col - 5 .. col + width - 6.
struct TextField {
    char* text;          // the caller's buffer: max_length + 1 characters
    uint8_t shown;       // 1 while the text is drawn
    int16_t row, col;    // base row and first column of the text
    int16_t max_length;  // longest text the line editor accepts
    int16_t width;       // frame width in pixels
    int16_t char_class;  // LineEditClass used to edit it
};

// Builds the field in storage (or allocated when storage is null; free it
// with dos_free), draws the frame and, when show, the text.  Null when the
// allocation failed.
TextField* textfield_create(TextField* storage, int row, int col, int width, int max_length, int char_class,
                            char* text, bool show);
// Draw or remove the text (at most its last 32 characters are drawn); each
// does nothing when the state is already right.  Before changing the text in
// the buffer, hide it; show it afterwards.
void textfield_show(TextField* f);
void textfield_hide(TextField* f);
void textfield_set_shown(TextField* f, bool on);
// The pointer lies on the field: rows strictly between row - 10 and
// row + 4, columns strictly between col - 5 and col + width - 5.
bool textfield_hit(const TextField* f);
// Edits the field in place with the line editor (small font, the field's
// length and class, the given start and alternatives) and shows the result;
// returns line_edit's result.  The text stays as typed, also after Esc.
int textfield_edit(TextField* f, bool edit_at_end, int alt_count, const char* alternatives);

// ---------------------------------------------------------------- number fields

// A field editing an integer (int16) or a real (float32) in place.  Shown
// as "%3d" or "%2.2f" cut to length characters; typed with the number class
// and read back with "%d" or "%f" (a text that does not parse gives 0).
struct NumberField {
    float* real_value;    // the value of a real field
    int16_t* int_value;   // the value of an integer field
    int16_t row, col;     // base row and first column of the number
    int16_t length;       // characters shown and accepted (at most 9)
    int16_t width;        // frame width in pixels
    uint8_t is_integer;   // 1 integer field, 0 real field
    uint8_t shown;        // 1 while the number is drawn
    char buffer[10];      // the text of the number as last formatted or typed
};

// Build the field (storage or allocated, as for the text field), draw the
// frame of the text field and, when show, the value.  Null when the
// allocation failed.
NumberField* numberfield_create_real(NumberField* storage, int row, int col, int width, float* value, int length,
                                     bool show);
NumberField* numberfield_create_int(NumberField* storage, int row, int col, int width, int16_t* value, int length,
                                    bool show);
// Show formats the value into buffer and draws it; hide removes it; refresh
// hides and shows (after the value was changed from outside).
void numberfield_show(NumberField* n);
void numberfield_hide(NumberField* n);
void numberfield_set_shown(NumberField* n, bool on);
void numberfield_refresh(NumberField* n);
// The same rectangle rule as textfield_hit.
bool numberfield_hit(const NumberField* n);
// Runs the line editor on the field (the first key replaces the number),
// then reads the typed text into the value and shows it.  An integer beyond
// the int16 range becomes the nearest end of it.
void numberfield_edit(NumberField* n);
// Force the value into [min, max]: true when it changed.  A change beeps
// unless min equals max, and shows the new value.  Reals compare in double.
bool numberfield_clamp_int(NumberField* n, int min, int max);
bool numberfield_clamp_real(NumberField* n, double min, double max);

// ---------------------------------------------------------------- list box

// A scrolling list of names, `rows` of them shown 9 pixels apart, with four
// scroll buttons in a column at its right (up, page up, page down, down).
// The items are the caller's: count NUL-terminated strings one after the
// other, not copied, which must stay while the list shows them.  An item
// is drawn with as many characters as fit the width.
struct ListBox {
    int16_t row, col;            // base row and first column of the first visible item
    int16_t rows;                // visible items
    int16_t count;               // items
    const char* items;           // the items, one after the other
    ScrollButton* up;
    ScrollButton* down;
    ScrollButton* page_up;
    ScrollButton* page_down;
    int16_t width;               // width of the list area in pixels
    int16_t top_button_row;      // row - 9
    int16_t bottom_button_row;   // row + 9 x rows - 17
    int16_t first;               // index of the first visible item
    int16_t chosen;              // index of the item chosen by the last click (-1 none)
};

// Builds the list (storage or allocated), draws its frame (rows row - 9 ..
// row + 9 x rows - 6, columns col - 3 .. col + width - 4), the buttons and
// the first items.  Null when an allocation failed (nothing is left
// allocated then).
ListBox* listbox_create(ListBox* storage, int row, int col, int rows, const char* items, int count, int width);
// New items: the shown ones are erased, first = 0, the new ones drawn.
void listbox_set_items(ListBox* b, const char* items, int count);
// Scrolls so that item index comes first, limited to 0 .. max(0, count -
// rows); redraws only when that changes the first item.
void listbox_scroll_to(ListBox* b, int index);
// Handles a press: a scroll button scrolls (down +1, up -1, page down
// +rows, page up -rows) and gives null; otherwise the shown item under the
// pointer becomes `chosen` and its text is returned; null when the press is
// on no item.
const char* listbox_click(ListBox* b);
// The pointer lies on the list or its scroll buttons: rows row - 9 ..
// row + 9 x rows - 6, columns col - 3 .. col + width + 13.
bool listbox_pointer_on(const ListBox* b);
// The wait of a dialog that shows list boxes: wait_event without automatic
// scrolling, with the mouse wheel taken while it waits.  The steps turned
// meanwhile scroll `list` one item each, as its arrow buttons do (turned
// towards the user: down), or `other` instead while the pointer lies on it;
// the event is then MOTION.  Loops the dialog runs in between (the line
// editor, a message) keep ignoring the wheel.  A null list takes nothing.
EventKind listbox_wait_event(ListBox* list, ListBox* other = nullptr);
// Frees the four buttons and, when free_self is odd, the box itself (when
// listbox_create allocated it).
void listbox_destroy(ListBox* b, int free_self);
// The text of item index (0 .. count - 1).
const char* listbox_item(const ListBox* b, int index);
