// The table of features: every editor command has a number (its feature
// code, 0 to 117), a key binding and a handler; keys, the command panel and
// the menus run commands only through this table.  Also the figure-type
// features, whose handler lives here, and the small pictures of the figure
// types that menus and the command panel show.
#pragma once
#include <cstdint>

enum { FEATURE_COUNT = 118 };

// Feature codes the program names directly.
enum FeatureCode : int {
    FEATURE_EXIT_AT_ONCE = 0,
    FEATURE_MAIN_MENU = 1,
    FEATURE_SCROLL_DOWN = 2,
    FEATURE_SCROLL_UP = 3,
    FEATURE_SCROLL_LEFT = 4,
    FEATURE_SCROLL_RIGHT = 5,
    FEATURE_CONNECT = 6,
    FEATURE_ZOOM_IN = 11,
    FEATURE_ZOOM_OUT = 12,
    FEATURE_ZOOM = 13,
    FEATURE_DELETE = 14,
    FEATURE_FIRST_TYPE = 15,  // Type: INVISIBLE
    FEATURE_LAST_TYPE = 42,   // Type: SLD7
    FEATURE_CONNECTOR_NONE = 43,
    FEATURE_CONNECTOR_TO = 44,
    FEATURE_CONNECTOR_FROM = 45,
    FEATURE_CONNECTOR_BOTH = 46,
    FEATURE_FILE_MENU = 47,
    FEATURE_FIGURE_LIBRARY = 48,
    FEATURE_MISC_MENU = 49,
    FEATURE_INSERT_TEXT = 58,
    FEATURE_FIGURE_PROPERTIES = 66,
    FEATURE_CONNECTOR_PROPERTIES = 67,
    FEATURE_EXIT = 68,
    FEATURE_SAVE = 79,
    FEATURE_CANCEL = 84,
    FEATURE_PRINT = 88,
    FEATURE_PANEL_TOGGLE = 97,
    FEATURE_PREFERENCES = 103,
    FEATURE_CHANGE_LINE_STYLE = 107,
};

// Shift bits of a binding: the Ctrl and Alt bits of the BIOS shift flags.
enum : int16_t { BIND_NONE = 0, BIND_CTRL = 4, BIND_ALT = 8 };

struct Feature {
    int16_t shift_bits;  // 0 none, 4 Ctrl, 8 Alt, 12 Ctrl and Alt
    int16_t key_code;    // BIOS key code (scan code * 256 + character); 0 for no key
    int (*handler)();    // null: a reserved code, which does nothing
};

// Indexed by feature code; starts with the default bindings.  The key file
// replaces the bindings and Set Key changes them; the handlers never change.
extern Feature feature_table[FEATURE_COUNT];

// Puts the default table back: every binding (and handler) as at start.
void reset_feature_bindings();

// Runs the handler of a feature and returns its result (0 for a code out of
// range or a reserved code).  With Scroll Lock on, every feature but 0 is
// first announced in a small popup for two seconds.
int execute_feature(int code);
// The same without the announcement: for the mouse wheel, each of whose
// steps is a feature of its own.
int execute_feature_unannounced(int code);

// The name text of a code from 1 to 117: the code left-aligned in four
// characters and the name ("6   Connect"); "" for any other code.
const char* feature_name(int code);

// The figure type a type feature (15 to 42) sets, or -1 for other codes;
// and the type feature of a figure type (-1 for the label type 12 and for
// values that are no figure type).
int feature_figure_type(int code);
int figure_type_feature(int type);

// The figure-type features: the type becomes the current type and enters
// the command panel's recent types; the selected figures (members of custom
// figures excepted), or else the figure in text entry, take it.
void set_figure_type(int type);

// Draws the small picture of a figure type in a menu or palette cell whose
// top-left corner is view position (row, col), in the current colour and
// drawing mode.  While the command panel is hidden and nothing is selected,
// the current type's picture is marked by two brackets.
void draw_type_icon(int type, int row, int col);

// Feature 0: ends the program at once, without asking.
int exit_at_once();
