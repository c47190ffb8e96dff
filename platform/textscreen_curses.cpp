// The text display in a terminal through ncurses, in the CGA colours: the
// background from attribute bits 4-6, the foreground from bits 0-3 (the
// bright eight as the terminal's bright colours where it has sixteen, else
// bold), bit 7 blink.  Full and half blocks are drawn as blank cells in the
// foreground colour (the text terminal has no half-cell glyphs through the
// narrow curses library), shades as the checker board.
#include "platform/keyboard.h"
#include "platform/textscreen_internal.h"

#include <curses.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Draws the cell array on a terminal and turns terminal keys into BIOS codes, reached through the
// function table at the end. Opening creates the curses screen and its colour pairs, which must
// exist before a cell can be turned into a curses character. Each present redraws the cells and
// then places the cursor. Reading a key first uses one that the availability check has already
// fetched. The screen pointer is null while closed, and the other operations then do nothing.
SCREEN* screen = nullptr;
bool sixteen = false;

// CGA colour number -> curses colour.
const short CGA_TO_CURSES[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Pairs run from 1 to 128, because curses keeps pair 0 for the default colours. White on blue (15
// on 1) is pair 32.
short pair_of(int foreground, int background) {
    return static_cast<short>(1 + background * 16 + foreground);
}

void make_pairs() {
    if (!has_colors()) return;
    start_color();
    // Pair 128 is the highest used, so more than 128 pairs are needed for the full table.
    sixteen = COLORS >= 16 && COLOR_PAIRS > 128;
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            short f = CGA_TO_CURSES[fg & 7];
            // Curses numbers the bright colours 8 above the plain ones: foreground 12 maps to red,
            // 1, and becomes 9.
            if (sixteen && fg >= 8) f = static_cast<short>(f + 8);
            if (pair_of(fg, bg) < COLOR_PAIRS) init_pair(pair_of(fg, bg), f, CGA_TO_CURSES[bg]);
        }
    }
}

chtype glyph(const TextCell& cell) {
    int fg = cell.attribute & 15;
    int bg = (cell.attribute >> 4) & 7;
    chtype ch;
    switch (cell.character) {
    case 219:
    case 220:
    case 221:
    case 222:
    case 223:
        // The blank shows only its background, so the foreground takes that place; its bright bit
        // is dropped because the pairs have just eight backgrounds.
        bg = fg & 7;
        ch = ' ';
        break;
    case 176:
    case 177:
    case 178: ch = ACS_CKBOARD; break;
    case 0: ch = ' '; break;
    default: ch = cell.character >= 32 && cell.character < 127 ? cell.character : '?'; break;
    }
    chtype attributes = 0;
    if (has_colors()) attributes |= COLOR_PAIR(pair_of(fg, bg));
    if (fg >= 8 && !sixteen) attributes |= A_BOLD;
    if (cell.attribute & 0x80) attributes |= A_BLINK;
    return ch | attributes;
}

bool curses_open() {
    if (!isatty(0) || !isatty(1)) {
        std::fputs("The text display needs a terminal (or TANODRAW_SCRIPT for a scripted run).\n", stderr);
        return false;
    }
    // newterm reports failure with a null pointer, where initscr would end the process.
    screen = newterm(nullptr, stdout, stdin);
    if (!screen) {
        std::fputs("The terminal cannot show the text display.\n", stderr);
        return false;
    }
    set_term(screen);
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    // Esc also starts the sequences of function keys; a wait of 25 ms tells a lone Esc apart
    // without a noticeable delay.
    set_escdelay(25);
    make_pairs();
    return true;
}

void curses_close() {
    if (!screen) return;
    curs_set(1);
    endwin();
    delscreen(screen);
    screen = nullptr;
}

void curses_present() {
    if (!screen) return;
    const TextCell* cells = textscreen_cells();
    int rows = LINES < TEXT_ROWS ? LINES : TEXT_ROWS;
    int columns = COLS < TEXT_COLUMNS ? COLS : TEXT_COLUMNS;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) mvaddch(r, c, glyph(cells[r * TEXT_COLUMNS + c]));
    int row, column;
    textscreen_get_cursor(&row, &column);
    uint16_t shape = textscreen_cursor_shape();
    bool hidden = (shape & 0x2000) != 0;
    bool block = !hidden && (shape >> 8) <= 2;
    curs_set(hidden ? 0 : block ? 2 : 1);
    // Drawing moves the curses cursor along, so it is placed last, and kept inside a terminal
    // smaller than 80 x 25.
    move(row < rows ? row : rows - 1, column < columns ? column : columns - 1);
    refresh();
}

// The BIOS code of a key from the terminal; 0 for keys without one.
uint16_t bios_code(int key) {
    switch (key) {
    case 27: return 0x011B;
    case '\n':
    case '\r':
    case KEY_ENTER: return 0x1C0D;
    case '\t': return 0x0F09;
    case KEY_BTAB: return 0x0F00;
    case 8:
    case 127:
    case KEY_BACKSPACE: return 0x0E08;
    case KEY_UP: return 0x4800;
    case KEY_DOWN: return 0x5000;
    case KEY_LEFT: return 0x4B00;
    case KEY_RIGHT: return 0x4D00;
    case KEY_HOME: return 0x4700;
    case KEY_END: return 0x4F00;
    case KEY_PPAGE: return 0x4900;
    case KEY_NPAGE: return 0x5100;
    case KEY_IC: return 0x5200;
    case KEY_DC: return 0x5300;
    default: break;
    }
    if (key >= KEY_F(1) && key <= KEY_F(10)) return static_cast<uint16_t>((SCAN_F1 + key - KEY_F(1)) << 8);
    if (key == KEY_F(11)) return 0x8500;
    if (key == KEY_F(12)) return 0x8600;
    if (key >= 0 && key < 128) {
        uint16_t code = textscreen_char_key(static_cast<unsigned char>(key));
        if (code) return code;
        // Ctrl with a letter keeps the letter's make code and puts the control code in the low
        // byte: Ctrl+A is 1, 'a' is 0x1E61, the result 0x1E01. Ctrl+H, I, J and M were already
        // taken above as Backspace, Tab and Enter.
        if (key >= 1 && key <= 26) return static_cast<uint16_t>((textscreen_char_key(static_cast<unsigned char>('a' + key - 1)) & 0xFF00) | key);
    }
    return 0;
}

// One key of look-ahead: getch removes the key it returns, so the availability check parks it here
// for the next read. ERR means empty.
int pending = ERR;

bool curses_key_available() {
    if (!screen) return false;
    if (pending != ERR) return true;
    timeout(0);
    pending = getch();
    return pending != ERR;
}

// False means either no key within wait_ms or a key without a BIOS code; textscreen_read_key
// simply asks again in both cases.
bool curses_read_key(uint16_t* code, int wait_ms) {
    if (!screen) return false;
    int key = pending;
    pending = ERR;
    if (key == ERR) {
        timeout(wait_ms);
        key = getch();
    }
    if (key == ERR) return false;
    uint16_t c = bios_code(key);
    if (!c) return false;
    *code = c;
    return true;
}

void curses_suspend() {
    // endwin without delscreen keeps the curses screen alive, so the refresh on resuming can
    // restore it.
    if (screen) endwin();
}

void curses_resume() {
    if (screen) refresh();
}

const TextBackend TERMINAL = {"curses", curses_open, curses_close, curses_present, curses_key_available,
                            curses_read_key, curses_suspend, curses_resume, nullptr};

}  // namespace

const TextBackend& textscreen_curses_backend() {
    return TERMINAL;
}
