// The File Menu, the confirmation menus, About, File Properties and Help.
#include "model/file_menu.h"

#include <cstdio>
#include <cstring>

#include "core/config.h"
#include "core/controls.h"
#include "core/dos_commands.h"
#include "core/startup.h"
#include "display/redraw.h"
#include "display/view.h"
#include "model/file_commands.h"
#include "model/objects.h"
#include "platform/dos.h"
#include "platform/kit.h"
#include "platform/memory.h"
#include "ui/dialog_controls.h"
#include "ui/input.h"
#include "ui/menus.h"

namespace {

// ---------------------------------------------------------------- menus

MenuItemList file_menu_list = {};
MenuItemList revert_menu_list = {};
MenuItemList clear_menu_list = {};
MenuItemList save_changes_list = {};

int always() { return 1; }
int no_figure_selected() { return list_count(diagram.selected_figures) == 0; }

constexpr char SAVEAS[] = "SAVEAS";
constexpr char WRITE[] = "WRITE";
constexpr char PROPS[] = "PROPS";
constexpr char OPEN[] = "OPEN";
constexpr char IMPORT[] = "IMPORT";
constexpr char CLEAR[] = "CLEAR";
constexpr char REVERT[] = "REVERT";
constexpr char DOS[] = "DOS";
constexpr char PRINT[] = "PRINT";
constexpr char ABOUT[] = "ABOUT";
constexpr char HELP[] = "HELP";
constexpr char EXIT[] = "EXIT";
constexpr char CONFRM[] = "CONFRM";
constexpr char CANCEL[] = "CANCEL";
constexpr char SAVE[] = "SAVE";
constexpr char NOSAVE[] = "NOSAVE";

template <const char* TEXT>
void label_icon(int row, int col) {
    draw_menu_label(TEXT, row, col);
}

// The highlight of the menu colour: its other intensity (the light grey of
// the cells' face would not show, so dark grey takes its place).  The
// Hercules display has one colour and draws the label as it is.
void modified_save_icon(int row, int col) {
    uint16_t colour = current_colour;
    if (diagram.modified && !hercules_display()) {
        const KitColours& c = kit_colour_values();
        uint16_t lit = static_cast<uint16_t>(menu_colour ^ 8);
        current_colour = lit == c.entry[7] ? c.entry[8] : lit;
    }
    draw_menu_label(SAVE, row, col);
    current_colour = colour;
}

struct ItemSpec {
    int feature;
    int (*available)();
    void (*icon)(int row, int col);
    bool restore_pointer;
};

const ItemSpec FILE_MENU[] = {
    {79, always, modified_save_icon, false},
    {80, always, label_icon<SAVEAS>, true},
    {81, always, label_icon<WRITE>, true},
    {104, always, label_icon<PROPS>, true},
    {86, always, label_icon<OPEN>, true},
    {87, always, label_icon<IMPORT>, true},
    {85, always, label_icon<CLEAR>, true},
    {82, always, label_icon<REVERT>, true},
    {10, always, label_icon<DOS>, false},
    {88, no_figure_selected, label_icon<PRINT>, true},
    {89, always, label_icon<ABOUT>, true},
    {90, always, label_icon<HELP>, false},
    {68, always, label_icon<EXIT>, true},
};
const ItemSpec REVERT_MENU[] = {
    {83, always, label_icon<CONFRM>, false},
    {84, always, label_icon<CANCEL>, false},
};
const ItemSpec CLEAR_MENU[] = {
    {0, always, label_icon<CONFRM>, false},
    {84, always, label_icon<CANCEL>, false},
};
const ItemSpec SAVE_CHANGES_MENU[] = {
    {91, always, label_icon<SAVE>, false},
    {92, always, label_icon<NOSAVE>, true},
};

template <int N>
struct Menu {
    MenuItemList& list;
    const ItemSpec (&specs)[N];
    MenuItem items[N];
    void fill() {
        list.count = 0;
        for (int i = 0; i < N; ++i) {
            const ItemSpec& s = specs[i];
            menu_list_add(list, menu_item_create(&items[i], s.feature, s.available, s.icon, s.restore_pointer));
        }
    }
};

// The items live as long as the program.
Menu<13> file_menu{file_menu_list, FILE_MENU, {}};
Menu<2> revert_menu{revert_menu_list, REVERT_MENU, {}};
Menu<2> clear_confirmation{clear_menu_list, CLEAR_MENU, {}};
Menu<2> save_changes{save_changes_list, SAVE_CHANGES_MENU, {}};

const char ARE_YOU_SURE[] = "Are you sure?";

// ---------------------------------------------------------------- popups

// Waits for a key (an extended key taken whole) or a button press; a
// release is no press.
void wait_key_or_press() {
    for (;;) {
        EventKind event = wait_event(true, false);
        if (event == KEY) {
            if (read_console_char() == 0) read_console_char();
            return;
        }
        if (event == BUTTONS && (pointer_buttons & 7)) return;
    }
}

// Splits a configured program value ("EDIT /R") into its words, in place.
int split_words(char* text, const char** words, int most) {
    int n = 0;
    for (char* p = text; *p && n < most;) {
        while (*p == ' ' || *p == '\t') *p++ = 0;
        if (!*p) break;
        words[n++] = p;
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    return n;
}

}  // namespace

void build_file_menus() {
    file_menu.fill();
    revert_menu.fill();
    clear_confirmation.fill();
    save_changes.fill();
}

void save_changes_menu() { icon_menu_run(save_changes_list, "Save Changes?"); }

void clear_menu() { icon_menu_run(clear_menu_list, ARE_YOU_SURE); }

int file_menu_feature() { return icon_menu_run(file_menu_list, "File Menu"); }

int revert_menu_feature() { return icon_menu_run(revert_menu_list, ARE_YOU_SURE); }

// The popup's rows are counted from 25 above its top; the centred texts are
// centred on its column 187 (6 columns a character).
int about_feature() {
    int16_t top = 0, left = 0;
    dialog_open(top, left, 135, 375, "About TANO");
    auto row = [&](int r) { return top - 25 + r; };
    auto centred = [&](int r, const char* text) {
        small_text(row(r), left + 187 - 3 * static_cast<int>(std::strlen(text)), text);
    };
    char line[100];
    std::snprintf(line, sizeof line, "%s  %s", "TANO", "Version 5.0");
    centred(130, line);
    centred(144, "(c) TANO Software,");
    centred(158, "all rights reserved.");
    const char* name = diagram.file_name;
    size_t n = std::strlen(name);
    if (n > 32) name += n - 32;
    std::snprintf(line, sizeof line, "File:  %s", name);
    small_text(row(56), left + 8, line);
    std::snprintf(line, sizeof line, "Number of figures:    %4d", list_count(diagram.figures));
    small_text(row(77), left + 8, line);
    std::snprintf(line, sizeof line, "Number of connectors: %4d", list_count(diagram.connectors));
    small_text(row(90), left + 8, line);
    std::snprintf(line, sizeof line, "Available memory:     %4u Kbytes", static_cast<unsigned>(dos_free_kb()));
    small_text(row(103), left + 8, line);
    dialog_show_pointer();
    wait_key_or_press();
    dialog_close(false);
    return 0;
}

// Enter, "O" or "o" accept; any other key cancels.  A click on the box
// toggles it, on OK accepts, on CANCEL or outside the popup cancels.  An
// accepted change of the box sets read_only and the file's read-only
// attribute (a file not written yet has none to set).
int file_properties_feature() {
    int16_t top = 0, left = 0;
    dialog_open(top, left, 48, 200, "File Properties");
    small_text(top + 23, left + 10, "WRITE PROTECT:");
    CheckBox box;
    checkbox_create(&box, top + 23, left + 110, "READ ONLY", diagram.read_only ? 1 : 0);
    PushButton ok, cancel;
    pushbutton_create(&ok, top + 42, left + 130, OK_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    pushbutton_create(&cancel, top + 42, left + 8, CANCEL_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    dialog_ready();
    bool accepted = false;
    for (bool done = false; !done;) {
        EventKind event = wait_event(true, false);
        dialog_hide_pointer();
        if (event == MOTION) {
            pushbutton_track(&ok);
            pushbutton_track(&cancel);
        } else if (event == KEY) {
            uint8_t c = read_console_char();
            if (c == 0) read_console_char();
            accepted = c == 13 || c == 'O' || c == 'o';
            done = true;
        } else if (pointer_buttons & 7) {
            if (checkbox_hit(&box)) {
                control_toggle(&box);
            } else if (pushbutton_hit(&ok)) {
                accepted = done = true;
            } else if (pushbutton_hit(&cancel) || !pointer_in_popup()) {
                done = true;
            }
        }
        dialog_show_pointer();
    }
    dialog_close(false);
    uint8_t value = control_state(&box) ? 1 : 0;
    if (!accepted || value == diagram.read_only) return 0;
    diagram.read_only = value;
    uint8_t attributes = 0;
    if (dos_get_attributes(diagram.file_name, &attributes) != 0) return 0;
    attributes = static_cast<uint8_t>(attributes & ~(DOS_ATTR_READ_ONLY | DOS_ATTR_DIRECTORY | DOS_ATTR_VOLUME));
    if (value) attributes |= DOS_ATTR_READ_ONLY;
    if (dos_set_attributes(diagram.file_name, attributes) != 0) file_message("Unable to access file");
    return 0;
}

// The help or editor program of the configuration, with the options written
// after its name, is run on TANO.HLP of the TANOHOME directory.
int help_feature() {
    const char* configured = help_program[0] ? help_program : editor_program;
    if (!configured[0]) {
        file_message("See file TANO.HLP for help information");
        return 0;
    }
    char path[160];
    home_path(path, sizeof path, "TANO.HLP", false);
    char program[81];
    std::snprintf(program, sizeof program, "%s", configured);
    const char* arguments[44];
    int n = split_words(program, arguments, 42);
    if (n == 0) {
        file_message("See file TANO.HLP for help information");
        return 0;
    }
    arguments[n] = path;
    arguments[n + 1] = nullptr;
    leave_graphics();
    int result = run_program(DOS_P_WAIT, arguments[0], arguments);
    return_to_graphics();
    if (result == -1) file_message("See file TANO.HLP for help information");
    return 0;
}
