// The user's settings files: TANO.KEY (the key bindings of the feature
// table), TANO.PRF (the preferences and the three screen colours) and
// TANO.PRT (the printer set-up).  Each is written whole and read whole,
// field after field in a fixed order, with no header, separator or
// checksum: 16-bit integers and 32-bit reals least significant byte first,
// flags one byte each.
//
// Loading reads the user directory's copy (TANOUSER), or the installation's
// (TANOHOME) when the user has none; saving always writes the user
// directory's copy, replacing it whole through the DOS layer, so that a
// full disk or a crash leaves the old file as it was.
#pragma once
#include <cstddef>
#include <cstdint>

// The sizes of the files as they are written.
enum : size_t {
    KEY_FILE_SIZE = 472,           // 118 records: shift bits, key code
    PREFERENCES_FILE_SIZE = 21,
    PRINTER_FILE_NUMBERS = 14,     // the five numbers before the port name
    PRINTER_PORT_LENGTH = 80,      // the port name that follows, at most
    PRINTER_FILE_MAX = PRINTER_FILE_NUMBERS + PRINTER_PORT_LENGTH,
};

// Each loader takes what the file holds, field by field: a file cut short
// leaves the fields it does not hold as they were, and so does a field whose
// value is out of its range (the rest of the file is still taken).  A file
// that cannot be opened changes nothing and shows nothing.
void load_key_bindings();
void load_printer_setup();
void load_preferences();

// Each saver writes the values in memory; when the file cannot be written
// it shows its message ("Could not save key definitions to disk", "Could
// not save preferences to disk", "Could not save printer set-up to disk"),
// the old file stays as it was and the values in memory are unchanged.
void save_key_bindings();
void save_printer_setup();
void save_preferences();

// Where the savers show their messages: the message box, unless a test
// watches them (null shows nothing).
extern void (*settings_message)(const char* text);

// The layouts in memory, as the loaders and savers use them: format_* puts
// the bytes of the values into out and returns their count; take_* takes
// the first size bytes of a file, by the rules of the loaders above.
size_t format_key_bindings(uint8_t out[KEY_FILE_SIZE]);
void take_key_bindings(const uint8_t* bytes, size_t size);
size_t format_preferences(uint8_t out[PREFERENCES_FILE_SIZE]);
void take_preferences(const uint8_t* bytes, size_t size);
size_t format_printer_setup(uint8_t out[PRINTER_FILE_MAX]);
void take_printer_setup(const uint8_t* bytes, size_t size);
