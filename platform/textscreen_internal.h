// What the text display shares with its two backends.
#pragma once
#include "platform/textscreen.h"

#include <cstdint>

struct TextBackend {
    const char* name;
    bool (*open)();
    void (*close)();
    void (*present)();              // show the cells and the cursor
    bool (*key_available)();
    bool (*read_key)(uint16_t* code, int wait_ms);  // false when no key came in wait_ms (-1: no limit)
    void (*suspend)();
    void (*resume)();
    void (*check_break)();          // between keys: a Ctrl-Break typed meanwhile, no key taken
};

const TextBackend& textscreen_curses_backend();
const TextBackend& textscreen_headless_backend();

// The screen the backends show.
const TextCell* textscreen_cells();  // TEXT_ROWS * TEXT_COLUMNS, row by row
// The BIOS key code of a printable ASCII character on a US keyboard; 0 for
// other characters.
uint16_t textscreen_char_key(unsigned char c);
// The UTF-8 spelling of a code-page-437 character for the dumps.
const char* textscreen_cp437_utf8(uint8_t c, char ascii[2]);
