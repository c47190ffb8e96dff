// The settings files byte for byte: TANO.KEY, TANO.PRF and TANO.PRT as
// they are written from known values and read back, against hand-made
// files whose every byte is explained; every prefix of each file loads the
// fields it holds whole and leaves the others; a field out of its range
// keeps its value while the rest of the file still loads; where the files
// are read and written (the user's folder first, the installation's copy
// when the user has none); and a save that cannot be written shows its
// message and leaves the old file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/features.h"
#include "core/panel.h"
#include "display/redraw.h"
#include "model/settings_files.h"
#include "output/print_setup.h"
#include "platform/dos.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "ui/properties.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------- hand-made files

// TANO.KEY of the default bindings: 118 records of four bytes, one a line.
const Bytes DEFAULT_KEYS = {
    0x04, 0x00, 0x1B, 0x01,  // entry 0: shift bits 4 (Ctrl) low, high; key 0x011B (Ctrl+Esc) low, high
    0x08, 0x00, 0x20, 0x39,  // entry 1: shift bits 8 (Alt) low, high; key 0x3920 (Alt+Space) low, high
    0x00, 0x00, 0x00, 0x50,  // entry 2: shift bits 0 (none) low, high; key 0x5000 (Down) low, high
    0x00, 0x00, 0x00, 0x48,  // entry 3: shift bits 0 (none) low, high; key 0x4800 (Up) low, high
    0x00, 0x00, 0x00, 0x4B,  // entry 4: shift bits 0 (none) low, high; key 0x4B00 (Left) low, high
    0x00, 0x00, 0x00, 0x4D,  // entry 5: shift bits 0 (none) low, high; key 0x4D00 (Right) low, high
    0x00, 0x00, 0x00, 0x3C,  // entry 6: shift bits 0 (none) low, high; key 0x3C00 (F2) low, high
    0x08, 0x00, 0x00, 0x21,  // entry 7: shift bits 8 (Alt) low, high; key 0x2100 (Alt+F) low, high
    0x08, 0x00, 0x00, 0x30,  // entry 8: shift bits 8 (Alt) low, high; key 0x3000 (Alt+B) low, high
    0x08, 0x00, 0x00, 0x32,  // entry 9: shift bits 8 (Alt) low, high; key 0x3200 (Alt+M) low, high
    0x08, 0x00, 0x00, 0x20,  // entry 10: shift bits 8 (Alt) low, high; key 0x2000 (Alt+D) low, high
    0x00, 0x00, 0x00, 0x49,  // entry 11: shift bits 0 (none) low, high; key 0x4900 (PgUp) low, high
    0x00, 0x00, 0x00, 0x51,  // entry 12: shift bits 0 (none) low, high; key 0x5100 (PgDn) low, high
    0x00, 0x00, 0x00, 0x4F,  // entry 13: shift bits 0 (none) low, high; key 0x4F00 (End) low, high
    0x00, 0x00, 0x00, 0x53,  // entry 14: shift bits 0 (none) low, high; key 0x5300 (Del) low, high
    0x00, 0x00, 0x00, 0x00,  // entry 15: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 16: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 17: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 18: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 19: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 20: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 21: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 22: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 23: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 24: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 25: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 26: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 27: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 28: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 29: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 30: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 31: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 32: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 33: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 34: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 35: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 36: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 37: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 38: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 39: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 40: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 41: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 42: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 43: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 44: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 45: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 46: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 47: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 48: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 49: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 50: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 51: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 52: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 53: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 54: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 55: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 56: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 57: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x52,  // entry 58: shift bits 0 (none) low, high; key 0x5200 (Ins) low, high
    0x00, 0x00, 0x00, 0x3D,  // entry 59: shift bits 0 (none) low, high; key 0x3D00 (F3) low, high
    0x08, 0x00, 0x00, 0x16,  // entry 60: shift bits 8 (Alt) low, high; key 0x1600 (Alt+U) low, high
    0x08, 0x00, 0x00, 0x2E,  // entry 61: shift bits 8 (Alt) low, high; key 0x2E00 (Alt+C) low, high
    0x08, 0x00, 0x00, 0x1E,  // entry 62: shift bits 8 (Alt) low, high; key 0x1E00 (Alt+A) low, high
    0x08, 0x00, 0x00, 0x26,  // entry 63: shift bits 8 (Alt) low, high; key 0x2600 (Alt+L) low, high
    0x00, 0x00, 0x00, 0x00,  // entry 64: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x2A, 0x37,  // entry 65: shift bits 0 (none) low, high; key 0x372A (keypad *) low, high
    0x00, 0x00, 0x00, 0x43,  // entry 66: shift bits 0 (none) low, high; key 0x4300 (F9) low, high
    0x00, 0x00, 0x00, 0x44,  // entry 67: shift bits 0 (none) low, high; key 0x4400 (F10) low, high
    0x08, 0x00, 0x00, 0x2D,  // entry 68: shift bits 8 (Alt) low, high; key 0x2D00 (Alt+X) low, high
    0x00, 0x00, 0x00, 0x00,  // entry 69: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 70: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 71: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 72: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 73: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 74: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 75: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 76: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 77: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 78: shift bits 0, 0; no key 0, 0
    0x08, 0x00, 0x00, 0x1F,  // entry 79: shift bits 8 (Alt) low, high; key 0x1F00 (Alt+S) low, high
    0x00, 0x00, 0x00, 0x00,  // entry 80: shift bits 0, 0; no key 0, 0
    0x08, 0x00, 0x00, 0x11,  // entry 81: shift bits 8 (Alt) low, high; key 0x1100 (Alt+W) low, high
    0x00, 0x00, 0x00, 0x00,  // entry 82: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 83: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 84: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 85: shift bits 0, 0; no key 0, 0
    0x08, 0x00, 0x00, 0x18,  // entry 86: shift bits 8 (Alt) low, high; key 0x1800 (Alt+O) low, high
    0x00, 0x00, 0x00, 0x00,  // entry 87: shift bits 0, 0; no key 0, 0
    0x08, 0x00, 0x00, 0x19,  // entry 88: shift bits 8 (Alt) low, high; key 0x1900 (Alt+P) low, high
    0x08, 0x00, 0x00, 0x17,  // entry 89: shift bits 8 (Alt) low, high; key 0x1700 (Alt+I) low, high
    0x00, 0x00, 0x00, 0x3B,  // entry 90: shift bits 0 (none) low, high; key 0x3B00 (F1) low, high
    0x00, 0x00, 0x00, 0x00,  // entry 91: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 92: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x42,  // entry 93: shift bits 0 (none) low, high; key 0x4200 (F8) low, high
    0x00, 0x00, 0x00, 0x41,  // entry 94: shift bits 0 (none) low, high; key 0x4100 (F7) low, high
    0x00, 0x00, 0x00, 0x3F,  // entry 95: shift bits 0 (none) low, high; key 0x3F00 (F5) low, high
    0x00, 0x00, 0x00, 0x40,  // entry 96: shift bits 0 (none) low, high; key 0x4000 (F6) low, high
    0x08, 0x00, 0x00, 0x13,  // entry 97: shift bits 8 (Alt) low, high; key 0x1300 (Alt+R) low, high
    0x00, 0x00, 0x00, 0x00,  // entry 98: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 99: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x2B, 0x4E,  // entry 100: shift bits 0 (none) low, high; key 0x4E2B (keypad +) low, high
    0x08, 0x00, 0x00, 0x25,  // entry 101: shift bits 8 (Alt) low, high; key 0x2500 (Alt+K) low, high
    0x00, 0x00, 0x00, 0x47,  // entry 102: shift bits 0 (none) low, high; key 0x4700 (Home) low, high
    0x00, 0x00, 0x2D, 0x4A,  // entry 103: shift bits 0 (none) low, high; key 0x4A2D (keypad -) low, high
    0x00, 0x00, 0x00, 0x00,  // entry 104: shift bits 0, 0; no key 0, 0
    0x08, 0x00, 0x00, 0x24,  // entry 105: shift bits 8 (Alt) low, high; key 0x2400 (Alt+J) low, high
    0x00, 0x00, 0x00, 0x00,  // entry 106: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 107: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 108: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 109: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 110: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 111: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 112: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 113: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 114: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 115: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 116: shift bits 0, 0; no key 0, 0
    0x00, 0x00, 0x00, 0x00,  // entry 117: shift bits 0, 0; no key 0, 0
};

// TANO.PRF with every value other than its start value.
const Bytes PREFERENCES = {
    0x0D,  //  0 drawing_colour 13, low byte
    0x00,  //  1 drawing_colour, high byte
    0x02,  //  2 background_colour 2, low byte
    0x00,  //  3 background_colour, high byte
    0x05,  //  4 menu_colour 5, low byte
    0x00,  //  5 menu_colour, high byte
    0x00,  //  6 end_connect_mode off
    0x00,  //  7 panel_shown off
    0x01,  //  8 auto_scroll on
    0x01,  //  9 auto_align on
    0x01,  // 10 create_centered on
    0x00,  // 11 auto_deselect off
    0x01,  // 12 outline_scroll on
    0x00,  // 13 end_text_on_move off
    0x01,  // 14 show_grid on
    0x01,  // 15 snap_centers on
    0x01,  // 16 snap_sides on
    0x10,  // 17 grid_size 16 (the finer grid), low byte
    0x00,  // 18 grid_size, high byte
    0x01,  // 19 auto_lock on
    0x01,  // 20 show_invisible on
};

// TANO.PRT: printer line 261 of type 7 (EPS) on custom paper of 12.5 by
// 16.25 inches, written to a file.
const Bytes PRINTER = {
    0x05,  //  0 printer_index 261 = 0x0105, low byte
    0x01,  //  1 printer_index, high byte
    0x07,  //  2 printer_type 7, low byte
    0x00,  //  3 printer_type, high byte
    0x02,  //  4 paper 2 (CUSTOM), low byte
    0x00,  //  5 paper, high byte
    0x00,  //  6 custom_width 12.5 = 0x41480000, lowest byte
    0x00,  //  7 custom_width
    0x48,  //  8 custom_width
    0x41,  //  9 custom_width, highest byte
    0x00,  // 10 custom_height 16.25 = 0x41820000, lowest byte
    0x00,  // 11 custom_height
    0x82,  // 12 custom_height
    0x41,  // 13 custom_height, highest byte
    'C',   // 14 port "C:\OUT\CHART.EPS", no NUL and no line end after it
    ':',   // 15
    '\\',  // 16
    'O',   // 17
    'U',   // 18
    'T',   // 19
    '\\',  // 20
    'C',   // 21
    'H',   // 22
    'A',   // 23
    'R',   // 24
    'T',   // 25
    '.',   // 26
    'E',   // 27
    'P',   // 28
    'S',   // 29
};
const char PRINTER_PORT[] = "C:\\OUT\\CHART.EPS";

// ---------------------------------------------------------------- the values

// The values of TANO.PRF, as the program holds them.
struct PreferenceValues {
    int v[17];
    bool operator==(const PreferenceValues& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
};
// The offset after each field of TANO.PRF.
const size_t PREFERENCE_ENDS[17] = {2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21};

uint8_t* const FLAGS[] = {&end_connect_mode, &panel_shown,      &auto_scroll, &auto_align,   &create_centered,
                          &auto_deselect,    &outline_scroll,   &end_text_on_move, &show_grid, &snap_centers,
                          &snap_sides};

PreferenceValues preferences_now() {
    PreferenceValues p{};
    p.v[0] = drawing_colour;
    p.v[1] = background_colour;
    p.v[2] = menu_colour;
    for (int i = 0; i < 11; ++i) p.v[3 + i] = *FLAGS[i];
    p.v[14] = grid_size;
    p.v[15] = auto_lock;
    p.v[16] = show_invisible;
    return p;
}
void set_preferences(const PreferenceValues& p) {
    drawing_colour = static_cast<uint16_t>(p.v[0]);
    background_colour = static_cast<uint16_t>(p.v[1]);
    menu_colour = static_cast<uint16_t>(p.v[2]);
    for (int i = 0; i < 11; ++i) *FLAGS[i] = static_cast<uint8_t>(p.v[3 + i]);
    grid_size = static_cast<int16_t>(p.v[14]);
    auto_lock = static_cast<uint8_t>(p.v[15]);
    show_invisible = static_cast<uint8_t>(p.v[16]);
}
// The start values of the program (colours of the colour display).
const PreferenceValues START_PREFERENCES = {{14, 1, 0, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 32, 0, 0}};
const PreferenceValues FILE_PREFERENCES = {{13, 2, 5, 0, 0, 1, 1, 1, 0, 1, 0, 1, 1, 1, 16, 1, 1}};

// The numbers of TANO.PRT (the reals by their bits) and the port.
struct PrinterValues {
    uint32_t v[5];
    std::string port;
    bool operator==(const PrinterValues& o) const { return std::memcmp(v, o.v, sizeof v) == 0 && port == o.port; }
};
const size_t PRINTER_ENDS[5] = {2, 4, 6, 10, 14};

uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
float real(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
PrinterValues printer_now() {
    const PrinterSetup& s = printer_setup;
    return {{static_cast<uint16_t>(s.printer_index), static_cast<uint16_t>(s.printer_type),
             static_cast<uint16_t>(s.paper), bits(s.custom_width), bits(s.custom_height)},
            s.port};
}
void set_printer(const PrinterValues& p) {
    printer_setup.printer_index = static_cast<int16_t>(p.v[0]);
    printer_setup.printer_type = static_cast<int16_t>(p.v[1]);
    printer_setup.paper = static_cast<int16_t>(p.v[2]);
    printer_setup.custom_width = real(p.v[3]);
    printer_setup.custom_height = real(p.v[4]);
    std::snprintf(printer_setup.port, sizeof printer_setup.port, "%s", p.port.c_str());
}
const PrinterValues START_PRINTER = {{0, 2, 0, bits(8.5f), bits(11.0f)}, ""};
const PrinterValues FILE_PRINTER = {{261, 7, 2, bits(12.5f), bits(16.25f)}, PRINTER_PORT};

// Bindings other than every default, for the loads to replace.
void set_other_bindings() {
    for (int i = 0; i < FEATURE_COUNT; ++i) {
        feature_table[i].shift_bits = 12;
        feature_table[i].key_code = static_cast<int16_t>(0x7000 + i);
    }
}
int16_t default_shift(int i) { return static_cast<int16_t>(DEFAULT_KEYS[4 * i] | DEFAULT_KEYS[4 * i + 1] << 8); }
int16_t default_key(int i) { return static_cast<int16_t>(DEFAULT_KEYS[4 * i + 2] | DEFAULT_KEYS[4 * i + 3] << 8); }

// ---------------------------------------------------------------- the folders

// Drive D: is a scratch folder with the user folder D:\USER (TANOUSER) and
// the installation D:\HOME (TANOHOME).
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = scratch_dir(std::string("settings_") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        mkdir((root + "/USER").c_str(), 0777);
        mkdir((root + "/HOME").c_str(), 0777);
        setenv("TANODRAW_DRIVE_D", root.c_str(), 1);
        setenv("TANOUSER", "D:\\USER", 1);
        setenv("TANOHOME", "D:\\HOME", 1);
        dos_reinitialize();
        messages.clear();
        settings_message = [](const char* text) { messages.push_back(text); };
        reset_feature_bindings();
        set_preferences(START_PREFERENCES);
        set_printer(START_PRINTER);
    }
    void TearDown() override {
        settings_message = nullptr;
        reset_feature_bindings();
        set_preferences(START_PREFERENCES);
        set_printer(START_PRINTER);
        unsetenv("TANOUSER");
        unsetenv("TANOHOME");
        unsetenv("TANODRAW_DRIVE_D");
        dos_reinitialize();
    }

    void put(const std::string& where, const char* name, const Bytes& bytes) const {
        write_file(root + "/" + where + "/" + name, std::string(bytes.begin(), bytes.end()));
    }
    void put(const char* name, const Bytes& bytes) const { put("USER", name, bytes); }
    Bytes got(const std::string& where, const char* name) const {
        std::string s = read_file(root + "/" + where + "/" + name);
        return Bytes(s.begin(), s.end());
    }
    Bytes got(const char* name) const { return got("USER", name); }
    bool exists(const std::string& where, const char* name) const {
        struct stat st;
        return stat((root + "/" + where + "/" + name).c_str(), &st) == 0;
    }

    std::string root;
    static std::vector<std::string> messages;
};
std::vector<std::string> SettingsFiles::messages;

Bytes prefix(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); }

// ---------------------------------------------------------------- byte for byte

TEST_F(SettingsFiles, SavedFilesAreTheHandMadeOnesByteForByte) {
    save_key_bindings();
    EXPECT_EQ(got("TANO.KEY"), DEFAULT_KEYS);

    set_preferences(FILE_PREFERENCES);
    save_preferences();
    EXPECT_EQ(got("TANO.PRF"), PREFERENCES);

    set_printer(FILE_PRINTER);
    save_printer_setup();
    EXPECT_EQ(got("TANO.PRT"), PRINTER);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(exists("HOME", "TANO.KEY") || exists("HOME", "TANO.PRF") || exists("HOME", "TANO.PRT"));
}

TEST_F(SettingsFiles, LoadedFilesGiveEveryValue) {
    set_other_bindings();
    put("TANO.KEY", DEFAULT_KEYS);
    load_key_bindings();
    for (int i = 0; i < FEATURE_COUNT; ++i) {
        EXPECT_EQ(feature_table[i].shift_bits, default_shift(i)) << "entry " << i;
        EXPECT_EQ(feature_table[i].key_code, default_key(i)) << "entry " << i;
    }
    put("TANO.PRF", PREFERENCES);
    load_preferences();
    EXPECT_TRUE(preferences_now() == FILE_PREFERENCES);
    put("TANO.PRT", PRINTER);
    load_printer_setup();
    EXPECT_TRUE(printer_now() == FILE_PRINTER);
}

// ---------------------------------------------------------------- files cut short

// A record is taken a field at a time: a file of 6 bytes sets entry 0 and
// the shift bits of entry 1.
TEST_F(SettingsFiles, EveryPrefixOfTheKeyFileTakesTheFieldsItHolds) {
    for (size_t n = 0; n <= DEFAULT_KEYS.size(); ++n) {
        set_other_bindings();
        put("TANO.KEY", prefix(DEFAULT_KEYS, n));
        load_key_bindings();
        for (int i = 0; i < FEATURE_COUNT; ++i) {
            size_t at = 4 * static_cast<size_t>(i);
            EXPECT_EQ(feature_table[i].shift_bits, at + 2 <= n ? default_shift(i) : 12) << n << " bytes, entry " << i;
            EXPECT_EQ(feature_table[i].key_code, at + 4 <= n ? default_key(i) : 0x7000 + i)
                << n << " bytes, entry " << i;
        }
    }
}

TEST_F(SettingsFiles, EveryPrefixOfThePreferencesTakesTheFieldsItHolds) {
    for (size_t n = 0; n <= PREFERENCES.size(); ++n) {
        set_preferences(START_PREFERENCES);
        put("TANO.PRF", prefix(PREFERENCES, n));
        load_preferences();
        PreferenceValues want = START_PREFERENCES;
        for (int f = 0; f < 17; ++f)
            if (PREFERENCE_ENDS[f] <= n) want.v[f] = FILE_PREFERENCES.v[f];
        EXPECT_TRUE(preferences_now() == want) << n << " bytes";
    }
}

// The port is whatever characters are left after the numbers; with none
// left it keeps its value.
TEST_F(SettingsFiles, EveryPrefixOfThePrinterSetUpTakesTheFieldsItHolds) {
    const PrinterValues before = {{3, 4, 1, bits(2.0f), bits(3.0f)}, "LPT3"};
    for (size_t n = 0; n <= PRINTER.size(); ++n) {
        set_printer(before);
        put("TANO.PRT", prefix(PRINTER, n));
        load_printer_setup();
        PrinterValues want = before;
        for (int f = 0; f < 5; ++f)
            if (PRINTER_ENDS[f] <= n) want.v[f] = FILE_PRINTER.v[f];
        if (n > 14) want.port = std::string(PRINTER_PORT, n - 14);
        EXPECT_TRUE(printer_now() == want) << n << " bytes: port \"" << printer_setup.port << "\"";
    }
}

// ---------------------------------------------------------------- fields out of range

// Each case puts bytes into one field of the hand-made file: that field
// keeps its value and every other field is taken from the file.
TEST_F(SettingsFiles, APreferenceOutOfRangeKeepsItsValue) {
    struct Case {
        size_t field;
        Bytes bytes;
    } cases[] = {
        {0, {16, 0}},      {0, {0xFF, 0xFF}}, {1, {0, 1}},   {2, {0x10, 0x00}}, {3, {2}},  {4, {0xFF}},
        {7, {0x80}},       {13, {3}},         {14, {0, 0}},  {14, {24, 0}},     {14, {32, 1}}, {15, {2}},
        {16, {0xFF}},
    };
    for (const Case& c : cases) {
        Bytes file = PREFERENCES;
        size_t start = c.field == 0 ? 0 : PREFERENCE_ENDS[c.field - 1];
        ASSERT_EQ(start + c.bytes.size(), PREFERENCE_ENDS[c.field]);
        std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<long>(start));
        set_preferences(START_PREFERENCES);
        put("TANO.PRF", file);
        load_preferences();
        PreferenceValues want = FILE_PREFERENCES;
        want.v[c.field] = START_PREFERENCES.v[c.field];
        EXPECT_TRUE(preferences_now() == want) << "field " << c.field;
    }
}

TEST_F(SettingsFiles, APrinterFieldOutOfRangeKeepsItsValue) {
    auto real_bytes = [](float f) {
        uint32_t u = bits(f);
        return Bytes{static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                     static_cast<uint8_t>(u >> 24)};
    };
    struct Case {
        size_t field;
        Bytes bytes;
    } cases[] = {
        {0, {0xFF, 0xFF}},  // printer line -1
        {0, {0x00, 0x02}},  // line 512: beyond the list's room
        {1, {0xFF, 0xFF}},  // printer type -1
        {1, {13, 0}},       // a type this program does not know
        {2, {6, 0}},        // paper beyond the table
        {2, {0xFF, 0x7F}},
        {3, real_bytes(0.0f)},
        {3, real_bytes(1.4f)},
        {3, real_bytes(17.5f)},
        {3, real_bytes(std::nanf(""))},
        {4, real_bytes(INFINITY)},
        {4, real_bytes(-12.0f)},
    };
    for (const Case& c : cases) {
        Bytes file = PRINTER;
        size_t start = c.field == 0 ? 0 : PRINTER_ENDS[c.field - 1];
        ASSERT_EQ(start + c.bytes.size(), PRINTER_ENDS[c.field]);
        std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<long>(start));
        set_printer(START_PRINTER);
        put("TANO.PRT", file);
        load_printer_setup();
        PrinterValues want = FILE_PRINTER;
        want.v[c.field] = START_PRINTER.v[c.field];
        EXPECT_TRUE(printer_now() == want) << "field " << c.field;
    }
    // The edges of the ranges are taken.
    for (float size : {1.5f, 17.0f}) {
        Bytes file = PRINTER;
        Bytes b = real_bytes(size);
        std::copy(b.begin(), b.end(), file.begin() + 6);
        put("TANO.PRT", file);
        load_printer_setup();
        EXPECT_EQ(printer_setup.custom_width, size);
    }
}

// A record whose shift bits are no binding's leaves its entry whole; the
// records after it are still taken.
TEST_F(SettingsFiles, AKeyRecordWithOtherShiftBitsKeepsItsBinding) {
    for (int16_t shift : {1, 2, 16, -1, 0x0104}) {
        Bytes file = DEFAULT_KEYS;
        file[4 * 60] = static_cast<uint8_t>(shift);
        file[4 * 60 + 1] = static_cast<uint8_t>(static_cast<uint16_t>(shift) >> 8);
        set_other_bindings();
        put("TANO.KEY", file);
        load_key_bindings();
        for (int i = 0; i < FEATURE_COUNT; ++i) {
            EXPECT_EQ(feature_table[i].shift_bits, i == 60 ? 12 : default_shift(i)) << shift << " entry " << i;
            EXPECT_EQ(feature_table[i].key_code, i == 60 ? 0x7000 + 60 : default_key(i)) << shift << " entry " << i;
        }
    }
}

TEST_F(SettingsFiles, BytesBeyondTheKeyTableAreIgnored) {
    Bytes file = DEFAULT_KEYS;
    for (int i = 0; i < 40; ++i) file.push_back(0x08);
    set_other_bindings();
    put("TANO.KEY", file);
    load_key_bindings();
    for (int i = 0; i < FEATURE_COUNT; ++i) EXPECT_EQ(feature_table[i].key_code, default_key(i));
    save_key_bindings();
    EXPECT_EQ(got("TANO.KEY"), DEFAULT_KEYS);
}

// ---------------------------------------------------------------- the port name

TEST_F(SettingsFiles, ThePortNameEndsAtTheLineEndOrAfterEightyCharacters) {
    const std::string eighty(80, 'P');
    struct Case {
        std::string port_bytes, port;
    } cases[] = {
        {"LPT2\n", "LPT2"},
        {"LPT2\r\n", "LPT2"},
        {"LPT2\nLPT3", "LPT2"},
        {"OUT\rX", "OUT\rX"},  // a carriage return alone is a character of the name
        {"\n", ""},
        {eighty, eighty},
        {eighty + "QRS", eighty},
        {eighty + "\n", eighty},
    };
    for (const Case& c : cases) {
        Bytes file = prefix(PRINTER, 14);
        file.insert(file.end(), c.port_bytes.begin(), c.port_bytes.end());
        set_printer(START_PRINTER);
        std::strcpy(printer_setup.port, "LPT1");
        put("TANO.PRT", file);
        load_printer_setup();
        EXPECT_EQ(std::string(printer_setup.port), c.port) << c.port_bytes;
    }
}

// An empty port gives the numbers alone, which leave the port as it was; a
// port of 80 characters goes and comes back whole.
TEST_F(SettingsFiles, ThePortGoesAndComesBack) {
    set_printer(FILE_PRINTER);
    printer_setup.port[0] = 0;
    save_printer_setup();
    EXPECT_EQ(got("TANO.PRT"), prefix(PRINTER, 14));
    std::strcpy(printer_setup.port, "LPT3");
    load_printer_setup();
    EXPECT_STREQ(printer_setup.port, "LPT3");

    const std::string eighty = std::string(70, 'A') + "\\CHART.EPS";
    std::strcpy(printer_setup.port, eighty.c_str());
    save_printer_setup();
    EXPECT_EQ(got("TANO.PRT").size(), 94u);
    printer_setup.port[0] = 0;
    load_printer_setup();
    EXPECT_EQ(std::string(printer_setup.port), eighty);
}

// ---------------------------------------------------------------- where the files are

TEST_F(SettingsFiles, TheUserFolderIsReadAndWrittenFirst) {
    put("USER", "TANO.PRF", PREFERENCES);
    Bytes home = prefix(PREFERENCES, 6);
    home[0] = 9;
    put("HOME", "TANO.PRF", home);
    load_preferences();
    EXPECT_TRUE(preferences_now() == FILE_PREFERENCES);
    set_preferences(START_PREFERENCES);
    save_preferences();
    EXPECT_EQ(got("USER", "TANO.PRF").size(), 21u);
    EXPECT_EQ(got("HOME", "TANO.PRF"), home);
}

// The installation's copy is read when the user has none; saving makes
// the user's own and leaves the installation's as it was.
TEST_F(SettingsFiles, TheInstallationsCopyIsReadWhenTheUserHasNone) {
    put("HOME", "TANO.KEY", DEFAULT_KEYS);
    put("HOME", "TANO.PRF", PREFERENCES);
    put("HOME", "TANO.PRT", PRINTER);
    set_other_bindings();
    load_key_bindings();
    load_preferences();
    load_printer_setup();
    EXPECT_EQ(feature_table[97].key_code, 0x1300);
    EXPECT_TRUE(preferences_now() == FILE_PREFERENCES);
    EXPECT_TRUE(printer_now() == FILE_PRINTER);

    feature_table[97].key_code = 0x8500;
    save_key_bindings();
    EXPECT_EQ(got("USER", "TANO.KEY")[4 * 97 + 3], 0x85);
    EXPECT_EQ(got("HOME", "TANO.KEY"), DEFAULT_KEYS);
}

TEST_F(SettingsFiles, WithoutFilesNothingChangesAndNothingIsShown) {
    set_other_bindings();
    load_key_bindings();
    load_preferences();
    load_printer_setup();
    EXPECT_EQ(feature_table[1].key_code, 0x7001);
    EXPECT_TRUE(preferences_now() == START_PREFERENCES);
    EXPECT_TRUE(printer_now() == START_PRINTER);
    EXPECT_TRUE(messages.empty());
}

// A settings file that cannot be replaced (here it is read-only): the
// file's message, the old bytes stay, and so do the values in memory.
TEST_F(SettingsFiles, ASaveThatCannotBeWrittenShowsItsMessageAndLosesNothing) {
    struct Case {
        const char* name;
        void (*save)();
        const char* message;
    } cases[] = {
        {"TANO.KEY", save_key_bindings, "Could not save key definitions to disk"},
        {"TANO.PRF", save_preferences, "Could not save preferences to disk"},
        {"TANO.PRT", save_printer_setup, "Could not save printer set-up to disk"},
    };
    for (const Case& c : cases) {
        const Bytes old = {1, 2, 3};
        put(c.name, old);
        chmod((root + "/USER/" + c.name).c_str(), 0444);
        messages.clear();
        c.save();
        EXPECT_EQ(messages, std::vector<std::string>({c.message}));
        EXPECT_EQ(got(c.name), old);
        chmod((root + "/USER/" + c.name).c_str(), 0644);
    }
    EXPECT_EQ(feature_table[1].key_code, 0x3920);
    EXPECT_TRUE(preferences_now() == START_PREFERENCES);
}

}  // namespace
