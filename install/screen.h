// The installer's screen elements on the text display: boxes with their
// shadow, centred message boxes, the yes/no question, the one-line input
// box, and the warning tone.
#pragma once
#include <cstdint>

// The warning tone: a short beep of the speaker, timer divisor 7777.
constexpr uint16_t WARNING_DIVISOR = 7777;
void warning_tone();

// Fills rows top..bottom, columns left..right with the full block in
// attribute, and draws the shadow in black on blue: half blocks (223) along
// the row below, one column to the right; in the column right of the box a
// lower half block (220) on the top row and full blocks below it, down to
// the bottom row.
void shadow_box(uint8_t attribute, int top, int left, int bottom, int right);

// A centred box holding text (lines separated by '\n').  Mode 0 shows it,
// waits for a key and removes it: 27 for Esc, else 0, or with yes_no 1 for
// Y and 0 for N (any other key sounds the warning tone).  Mode 1 shows it
// and leaves it; mode 2 removes the box shown last.  Modes 1 and 2 return 0.
int message_box(const char* text, int mode, bool yes_no);
int yes_no_box(const char* text);

// One-line entry of at most max_length characters under prompt, starting
// from proposal; 27 for Esc, otherwise 0 with the text in result (which
// holds max_length + 1 characters).
int input_box(const char* prompt, const char* proposal, char* result, int max_length);

// The box rows and columns of a message box of lines lines whose longest
// holds width characters, and of an input box for max_length characters.
struct BoxPlace {
    int top, left, bottom, right;
};
BoxPlace message_box_place(int lines, int width);
BoxPlace input_box_place(int max_length);
