// The table of features: every editor command has a number (its feature
// code, 0 to 117), a key binding and a handler; keys, the command panel and
// the menus run commands only through this table.
#pragma once
#include <cstdint>

enum { FEATURE_COUNT = 118 };

// Feature codes the program names directly.
enum FeatureCode : int {
    FEATURE_EXIT_AT_ONCE = 0,
    FEATURE_MAIN_MENU = 1,
    FEATURE_CONNECT = 6,
    FEATURE_INSERT_TEXT = 58,
    FEATURE_EXIT = 68,
};

// Shift bits of a binding: the Ctrl and Alt bits of the BIOS shift flags.
enum : int16_t { BIND_NONE = 0, BIND_CTRL = 4, BIND_ALT = 8 };

struct Feature {
    int16_t shift_bits;  // 0 none, 4 Ctrl, 8 Alt, 12 Ctrl and Alt
    int16_t key_code;    // BIOS key code; 0 for no key
    int (*handler)();    // null: the feature does nothing
};

// Indexed by feature code; starts with the default bindings.
extern Feature feature_table[FEATURE_COUNT];

// Runs the handler of a feature and returns its result (0 for a code out of
// range or a feature without handler).
int execute_feature(int code);

// Feature 0: ends the program at once, without asking.
int exit_at_once();
