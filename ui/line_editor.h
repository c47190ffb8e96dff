// The line editor: the one routine through which every text typed into a
// dialog is entered (text fields, number fields, the fields of the file,
// print, hypertext and key-assignment dialogs).
//
// It edits a buffer in place on the screen: the text is drawn at a row and
// column in exclusive-or (small font or screen font), with a small caret
// under the cursor position, and scrolls sideways when the text is longer
// than the part shown.  One editor runs at a time.
#pragma once
#include <cstdint>

// Character classes: which typed characters are inserted.  Others are
// ignored (no beep); a refused first key does not count as the first key.
enum LineEditClass : int {
    CLASS_FILE_NAME = 0,  // file names: '!', '#'..')', '-', '0'..'9', '@'..'Z', '_', '`', 'a'..'z', '\', ':', '.',
                          // and the '~' of the disk's short names (LONGNA~1)
    CLASS_NUMBER = 1,     // '0'..'9' and '.'
    CLASS_ANY = 3,        // every character that is not an editing key (any other value acts as 3)
    // As CLASS_ANY, but lower-case letters stay as typed: a command for the
    // host's command interpreter, which tells "ls" from "LS".  Every other
    // class turns a-z into A-Z.
    CLASS_COMMAND = 4,
};

// Results of line_edit.
enum LineEditResult : int {
    LINE_EDIT_DONE = 0,    // Enter, the key bound to Insert Text (58), or the pointer moved away
    LINE_EDIT_BUTTON = 1,  // a mouse button changed
    LINE_EDIT_ESC = 27,    // Esc
};

// Copies `initial` into `buffer` (the two may be the same buffer; a longer
// initial text is cut to max_length) and lets the user edit it; returns one
// of the LineEditResult values.  The buffer keeps whatever was typed in every
// case: callers decide whether Esc discards it.
//
//   buffer        holds max_length + 1 characters
//   row, col      base row and left column of the text, view coordinates
//   max_length    longest text accepted (1 to 80); 80 shows 32 characters at
//                 a time, any other length shows max_length characters
//   char_class    a LineEditClass
//   font_small    true: the 5 x 7 font (6 columns a character); false: the
//                 screen font (char_width + 1 columns a character)
//   edit_at_end   false: the cursor starts at the beginning and the first
//                 key typed replaces the whole text; true: the cursor starts
//                 after the text and typing adds to it
//   alt_count, alternatives
//                 alt_count NUL-terminated strings one after the other (null
//                 and 0 for none): Up steps forward through them (1, 2, ...,
//                 wrapping to 1), Down backward; the text becomes the one
//                 reached
//
// Keys: Enter and Esc end; Backspace and Del delete before and at the
// cursor; Home, End, Left and Right move (an impossible move beeps);
// Shift+Del and Ctrl+Y clear the text; letters a..z are made upper case; a
// character beyond max_length beeps.  A mouse button ends at once; with the
// preference "terminate text entry when mouse moves" on, so does a move of
// 16 rows or 16 x cols_per_row columns from where editing began.
//
// Call it with the pointer shown; it hides the pointer while editing and
// shows it again before returning.  The edited text stays drawn where it was
// edited (the caret is removed): remove it with line_edit_remove_text before
// drawing anything else there.  Its ink is that of the dialog fields
// (dialog_controls.h): the menu colour on a white face, drawn in
// exclusive-or.
int line_edit(char* buffer, const char* initial, int row, int col, int max_length, int char_class, bool font_small,
              bool edit_at_end, int alt_count, const char* alternatives);

// Removes the text the last line_edit left on the screen (drawing it again
// in exclusive-or); does nothing when it has been removed already.
void line_edit_remove_text();

// True when the key code and the shift state (the BIOS flags byte; its Ctrl
// and Alt bits count) are those bound to feature 58, Insert Text: the key
// that ends line editing and, in dialogs, starts editing a field.
bool is_insert_text_key(uint16_t key, uint8_t shift_flags);

// The ink of dialog texts: on the colour display the menu colour shown over
// the white face of a field, on the Hercules display the inverse of the
// popup; to be drawn in exclusive-or.
uint16_t dialog_text_ink();
