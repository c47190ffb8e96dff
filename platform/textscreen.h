// The 80 x 25 text display (for the installer): cells of a character (code
// page 437) and a PC text attribute (background * 16 + foreground, bit 7
// blink), the cursor with its position and shape, saving and restoring a
// region, and the keyboard of the text display.
//
// Two backends: a terminal through ncurses (the CGA colours), or, when
// TANODRAW_SCRIPT names a script, a headless one that takes its keys from
// the script's key lines (key, type, hold, break) and answers "shot FILE"
// with a text dump of the screen.  Script lines run when the program asks
// for a key, and the break and shot lines also at a Ctrl-Break check.  At the end of a script a key read
// answers Esc once (which cancels any question), then logs "script-end"
// and ends the process.
#pragma once
#include <cstdint>

constexpr int TEXT_ROWS = 25;
constexpr int TEXT_COLUMNS = 80;

struct TextCell {
    uint8_t character;
    uint8_t attribute;
};

// Opens the text display (cleared to blanks in attribute 7, cursor at the
// top left, shape 0x0607); false with a message on stderr when neither a
// script nor a terminal is there.  Closing gives the terminal back.
bool textscreen_open();
void textscreen_close();
bool textscreen_is_open();
int textscreen_rows();
int textscreen_columns();

// Drawing.  Rows and columns count from 0; whatever lies outside the screen
// is left out.  The picture is shown at the next key wait or refresh.
void textscreen_put(int row, int column, uint8_t character, uint8_t attribute);
void textscreen_write(int row, int column, const char* text, uint8_t attribute);
void textscreen_fill(int top, int left, int bottom, int right, uint8_t character, uint8_t attribute);
void textscreen_clear(uint8_t attribute);
TextCell textscreen_cell(int row, int column);  // a blank in attribute 7 outside the screen
void textscreen_refresh();

// The cursor: position, and the BIOS shape (start line * 256 + end line;
// bit 0x2000 set hides it).
void textscreen_set_cursor(int row, int column);
void textscreen_get_cursor(int* row, int* column);
void textscreen_set_cursor_shape(uint16_t shape);
uint16_t textscreen_cursor_shape();

// Saving and restoring the cells of a box (corners included, clipped to the
// screen) row by row: buffer holds (bottom - top + 1) * (right - left + 1)
// cells.  Save returns the number of cells copied (0 when capacity is too
// small).
int textscreen_save(int top, int left, int bottom, int right, TextCell* buffer, int capacity);
void textscreen_restore(int top, int left, int bottom, int right, const TextCell* buffer);

// Keys, as BIOS key codes (scan code * 256 + character).
bool textscreen_key_available();
uint16_t textscreen_read_key();  // waits

// Lets a Ctrl-Break typed while the program works (and reads no key)
// reach the Ctrl-Break handler, as DOS notices one at its next call; no key
// is taken.  On a script it takes the "break" and "shot" lines that come
// next (a shot there shows the screen while the program works) and stops at
// any other line.
void textscreen_check_break();

// The child program that takes the terminal, and back.
void textscreen_suspend();
void textscreen_resume();

// A text dump of the screen: 25 lines of its characters (code page 437 as
// UTF-8), a line "attributes", 25 lines of two hex digits per cell, and a
// line "cursor ROW COLUMN on|off".  False when the file cannot be written.
bool textscreen_dump(const char* host_path);
