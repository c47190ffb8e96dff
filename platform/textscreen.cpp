// The text display's cells and cursor, kept here whatever backend shows
// them, with the region save and restore and the text dump.
#include "platform/textscreen.h"
#include "platform/interrupts.h"
#include "platform/textscreen_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Holds the screen as an array of character and attribute cells, changed by the drawing calls
// without any output. Showing it is a separate step: refresh, opening, resuming and the key calls
// pass control to the chosen backend, and the terminal one reads the cells and cursor back through
// the accessors here. The cells, cursor and backend pointer are shared by all functions, so
// drawing, saving and dumping work on the same picture. Keys travel the other way, from the
// backend's read_key to the caller as BIOS codes.
TextCell cells[TEXT_ROWS * TEXT_COLUMNS];
int cursor_row = 0;
int cursor_column = 0;
uint16_t cursor_shape = 0x0607;
// Null while the display is closed; it is set only after the backend's open has succeeded, so a
// non-null pointer means a running display.
const TextBackend* backend = nullptr;

constexpr uint8_t BLANK_ATTRIBUTE = 7;
constexpr uint16_t CURSOR_HIDDEN = 0x2000;

bool on_screen(int row, int column) {
    return row >= 0 && row < TEXT_ROWS && column >= 0 && column < TEXT_COLUMNS;
}

// Clips a box to the screen; false when nothing of it is left.
bool clip(int* top, int* left, int* bottom, int* right) {
    if (*top < 0) *top = 0;
    if (*left < 0) *left = 0;
    if (*bottom >= TEXT_ROWS) *bottom = TEXT_ROWS - 1;
    if (*right >= TEXT_COLUMNS) *right = TEXT_COLUMNS - 1;
    return *top <= *bottom && *left <= *right;
}

void present() {
    if (backend) backend->present();
}

}  // namespace

const TextCell* textscreen_cells() {
    return cells;
}

bool textscreen_open() {
    if (backend) return true;
    const char* script = std::getenv("TANODRAW_SCRIPT");
    const TextBackend* chosen = script && *script ? &textscreen_headless_backend() : &textscreen_curses_backend();
    // The state is reset before the backend opens, so the first present shows a blank screen and
    // not the cells of an earlier session.
    for (TextCell& c : cells) c = {' ', BLANK_ATTRIBUTE};
    cursor_row = cursor_column = 0;
    cursor_shape = 0x0607;
    if (!chosen->open()) return false;
    backend = chosen;
    present();
    return true;
}

void textscreen_close() {
    if (!backend) return;
    backend->close();
    backend = nullptr;
}

bool textscreen_is_open() {
    return backend != nullptr;
}

int textscreen_rows() {
    return TEXT_ROWS;
}

int textscreen_columns() {
    return TEXT_COLUMNS;
}

void textscreen_put(int row, int column, uint8_t character, uint8_t attribute) {
    if (on_screen(row, column)) cells[row * TEXT_COLUMNS + column] = {character, attribute};
}

// Text does not wrap: each character goes through textscreen_put, which drops those off the
// screen. "abcd" at column 78 leaves only "ab".
void textscreen_write(int row, int column, const char* text, uint8_t attribute) {
    if (!text) return;
    for (int i = 0; text[i]; ++i) textscreen_put(row, column + i, static_cast<uint8_t>(text[i]), attribute);
}

void textscreen_fill(int top, int left, int bottom, int right, uint8_t character, uint8_t attribute) {
    if (!clip(&top, &left, &bottom, &right)) return;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) cells[r * TEXT_COLUMNS + c] = {character, attribute};
}

void textscreen_clear(uint8_t attribute) {
    textscreen_fill(0, 0, TEXT_ROWS - 1, TEXT_COLUMNS - 1, ' ', attribute);
}

TextCell textscreen_cell(int row, int column) {
    if (!on_screen(row, column)) return {' ', BLANK_ATTRIBUTE};
    return cells[row * TEXT_COLUMNS + column];
}

void textscreen_refresh() {
    present();
}

// Unlike drawing, which drops positions outside, the cursor is clamped to the nearest edge, so row
// 30 becomes 24 and the stored position is a real cell.
void textscreen_set_cursor(int row, int column) {
    cursor_row = row < 0 ? 0 : row >= TEXT_ROWS ? TEXT_ROWS - 1 : row;
    cursor_column = column < 0 ? 0 : column >= TEXT_COLUMNS ? TEXT_COLUMNS - 1 : column;
}

void textscreen_get_cursor(int* row, int* column) {
    if (row) *row = cursor_row;
    if (column) *column = cursor_column;
}

void textscreen_set_cursor_shape(uint16_t shape) {
    cursor_shape = shape;
}

uint16_t textscreen_cursor_shape() {
    return cursor_shape;
}

// The buffer is packed by the clipped box, not the requested one: columns -2 to 3 take four cells
// per row. Restoring with the same corners clips the same way, so the offsets match.
int textscreen_save(int top, int left, int bottom, int right, TextCell* buffer, int capacity) {
    if (!buffer || !clip(&top, &left, &bottom, &right)) return 0;
    int width = right - left + 1;
    int count = (bottom - top + 1) * width;
    // Checked before any copying, so a buffer that is too small stays untouched.
    if (count > capacity) return 0;
    for (int r = top; r <= bottom; ++r)
        std::memcpy(buffer + (r - top) * width, cells + r * TEXT_COLUMNS + left, sizeof(TextCell) * static_cast<size_t>(width));
    return count;
}

// No capacity is passed here; the caller must supply as many cells as textscreen_save counts for
// the same corners.
void textscreen_restore(int top, int left, int bottom, int right, const TextCell* buffer) {
    if (!buffer || !clip(&top, &left, &bottom, &right)) return;
    int width = right - left + 1;
    for (int r = top; r <= bottom; ++r)
        std::memcpy(cells + r * TEXT_COLUMNS + left, buffer + (r - top) * width, sizeof(TextCell) * static_cast<size_t>(width));
}

bool textscreen_key_available() {
    deliver_pending_ctrl_break();
    present();
    return backend && backend->key_available();
}

// Waits for a key, showing the screen first; a Ctrl+C from the terminal
// reaches the Ctrl-Break handler while waiting.
uint16_t textscreen_read_key() {
    // With no display open there is nothing to wait for, so the answer is Esc (scan 0x01,
    // character 0x1B).
    if (!backend) return 0x011B;
    present();
    for (;;) {
        deliver_pending_ctrl_break();
        uint16_t code = 0;
        // The wait is cut into slices of 50 ms so that a pending Ctrl-Break is delivered between
        // them even when no key arrives.
        if (backend->read_key(&code, 50)) return code;
    }
}

void textscreen_check_break() {
    deliver_pending_ctrl_break();
    // A backend may leave check_break null, as the terminal one does, so the member is tested as
    // well as the pointer.
    if (backend && backend->check_break) backend->check_break();
}

void textscreen_suspend() {
    if (backend) backend->suspend();
}

void textscreen_resume() {
    if (backend) {
        // The backend takes the terminal back first; the present after it then draws any cells
        // changed in the meantime.
        backend->resume();
        present();
    }
}

// The BIOS code of a printable character: its US-layout make code and the
// character itself.
uint16_t textscreen_char_key(unsigned char c) {
    // Each row is the make code, the plain character and the shifted one, so 'A' gives 0x1E41. The
    // code is a separate literal because a hex escape would otherwise swallow a following hex
    // digit, such as the a of "aA".
    static const char* const rows[] = {
        "\x02" "1!", "\x03" "2@", "\x04" "3#", "\x05" "4$", "\x06" "5%", "\x07" "6^", "\x08" "7&", "\x09" "8*",
        "\x0a" "9(", "\x0b" "0)", "\x0c" "-_", "\x0d" "=+", "\x10" "qQ", "\x11" "wW", "\x12" "eE", "\x13" "rR",
        "\x14" "tT", "\x15" "yY", "\x16" "uU", "\x17" "iI", "\x18" "oO", "\x19" "pP", "\x1a" "[{", "\x1b" "]}",
        "\x1e" "aA", "\x1f" "sS", "\x20" "dD", "\x21" "fF", "\x22" "gG", "\x23" "hH", "\x24" "jJ", "\x25" "kK",
        "\x26" "lL", "\x27" ";:", "\x28" "'\"", "\x29" "`~", "\x2b" "\\|", "\x2c" "zZ", "\x2d" "xX", "\x2e" "cC",
        "\x2f" "vV", "\x30" "bB", "\x31" "nN", "\x32" "mM", "\x33" ",<", "\x34" ".>", "\x35" "/?", "\x39" "  ",
    };
    for (const char* r : rows)
        if (static_cast<unsigned char>(r[1]) == c || static_cast<unsigned char>(r[2]) == c)
            return static_cast<uint16_t>((static_cast<unsigned char>(r[0]) << 8) | c);
    // Control characters and bytes above 126 are in no row and give 0, which callers take as no
    // key.
    return 0;
}

// Printable ASCII as itself, the block and shade characters the installer
// draws as their Unicode twins, anything else as '?' (and NUL as blank).
const char* textscreen_cp437_utf8(uint8_t c, char ascii[2]) {
    switch (c) {
    case 0: return " ";
    case 176: return "\u2591";
    case 177: return "\u2592";
    case 178: return "\u2593";
    case 219: return "\u2588";
    case 220: return "\u2584";
    case 221: return "\u258c";
    case 222: return "\u2590";
    case 223: return "\u2580";
    case 254: return "\u25a0";
    default: break;
    }
    ascii[0] = c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    ascii[1] = '\0';
    return ascii;
}

bool textscreen_dump(const char* host_path) {
    if (!host_path) return false;
    FILE* out = std::fopen(host_path, "w");
    if (!out) return false;
    char ascii[2];
    for (int r = 0; r < TEXT_ROWS; ++r) {
        for (int c = 0; c < TEXT_COLUMNS; ++c) std::fputs(textscreen_cp437_utf8(cells[r * TEXT_COLUMNS + c].character, ascii), out);
        std::fputc('\n', out);
    }
    std::fputs("attributes\n", out);
    for (int r = 0; r < TEXT_ROWS; ++r) {
        for (int c = 0; c < TEXT_COLUMNS; ++c) std::fprintf(out, "%02X", cells[r * TEXT_COLUMNS + c].attribute);
        std::fputc('\n', out);
    }
    std::fprintf(out, "cursor %d %d %s\n", cursor_row, cursor_column, (cursor_shape & CURSOR_HIDDEN) ? "off" : "on");
    // Closing flushes the buffered text, so a write that fails at that point also makes the result
    // false.
    return std::fclose(out) == 0;
}
