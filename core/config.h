// The configuration file TANO.CFG: lines "KEYWORD = value" read once at
// start-up, before the display is chosen, setting the mouse, scrolling,
// backup and printing options, the help and editor programs, the
// custom-figure library and the roles of the mouse buttons.  Nothing is
// written back.
#pragma once
#include <cstdint>

struct DosFile;

// Longest keyword and value next_entry keeps (longer ones are truncated).
enum { CONFIG_TEXT_MAX = 63 };
// Buffers handed to next_entry hold at least this many characters.
enum { CONFIG_BUFFER_SIZE = CONFIG_TEXT_MAX + 1 };
enum { CUSTOM_FILES_MAX = 8 };

// Settings filled from the file, with their defaults.
extern int16_t mouse_ratio_x;        // MOUSE_SENS_HORZ n: 2 n (4)
extern int16_t mouse_ratio_y;        // MOUSE_SENS_VERT n: 4 n (8)
extern int16_t scroll_step_x;        // SCROLL_RATE_HORZ (40)
extern int16_t scroll_step_y;        // SCROLL_RATE_VERT (20)
extern float screens_per_arrow;      // SCREENS_PER_ARW (0.33)
extern uint8_t backup_enabled;       // BACKUP (0)
extern char backup_extension[4];     // BACKUP_EXT ("bak")
extern char help_program[81];        // HELP (empty)
extern char editor_program[81];      // EDITOR (empty)
extern char custom_files[CUSTOM_FILES_MAX][81];  // CUSTOM, upper-cased
extern int16_t custom_count;

// Reads the next entry of the file: keyword (upper-cased) and value, each
// at most 63 characters.  Returns 1 with an entry, 0 at the end of the
// file.  A malformed line is reported on the console with its line number
// and skipped after a key press.  Keeps its position and line number
// between calls and starts again at line 1 after returning 0.
int next_entry(DosFile* file, char* keyword, char* value);

// Reads TANO.CFG (the user directory's, else the installed one in TANOHOME)
// and applies every keyword.  A missing file leaves every default.
void read_configuration();

// Applies one entry as read_configuration does; unknown keywords and role
// values are ignored.
void apply_configuration_entry(const char* keyword, const char* value);
