// The file selection dialog.
//
// `dir` (always ending with '\') and `file` make up the text of the field.
// The two lists hold as many entries as the memory allows (the directory
// list: [..] first, then the subdirectories as [NAME] in ascending order,
// then one [-X-] per DOS drive; the file list: the names matching the
// pattern in ascending order), each packed as NUL-terminated strings one
// after the other in one block of DOS memory.
#include "model/file_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/view.h"
#include "model/file_commands.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "ui/dialog_controls.h"
#include "ui/input.h"

namespace {

enum { PATH_MAX_CHARS = MAX_PATH_LENGTH, MAX_ITEMS = 32767 };

// Layout, relative to the popup's content.
enum {
    DIALOG_HEIGHT = 166,
    DIALOG_WIDTH = 270,
    FIELD_ROW = 28,
    FIELD_COL = 59,
    FIELD_WIDTH = 200,
    LIST_ROW = 58,
    DIR_LIST_COL = 20,
    FILE_LIST_COL = 151,
    LIST_ROWS = 10,
    LIST_WIDTH = 90,
    BUTTON_ROW = 160,
    ACTION_RIGHT = 247,
    CANCEL_COL = 17,
};

const char* const TITLES[4] = {"Open File", "Import File", "Save As File", "Write To File"};
const char* const ACTIONS[4] = {" OPEN  ", " IMPORT  ", " SAVEAS  ", " WRITE  "};

// One list's entries in DOS memory.
struct Entries {
    char* block = nullptr;
    int count = 0;
};

void free_entries(Entries& e) {
    dos_free(e.block);
    e.block = nullptr;
    e.count = 0;
}

// Packs the names into one block of DOS memory: as many of them, from the
// first, as the memory allows.
Entries pack(const std::vector<std::string>& names) {
    Entries e;
    size_t n = std::min(names.size(), static_cast<size_t>(MAX_ITEMS));
    std::vector<size_t> end(n + 1, 0);
    for (size_t i = 0; i < n; ++i) end[i + 1] = end[i] + names[i].size() + 1;
    // The largest prefix that fits: halve the step until a block is had.
    size_t lo = 0, hi = n;
    while (hi > 0 && !(e.block = static_cast<char*>(dos_alloc(end[hi] ? end[hi] : 1)))) {
        size_t mid = lo + (hi - lo) / 2;
        if (mid == hi) --mid;
        hi = mid;
    }
    if (!e.block) return e;
    for (size_t i = 0; i < hi; ++i) std::memcpy(e.block + end[i], names[i].c_str(), names[i].size() + 1);
    e.count = static_cast<int>(hi);
    return e;
}

// The names found with the pattern and attributes, ascending; directories
// only when want_directories.  "." is left out, ".." reported through
// parent.
std::vector<std::string> find_names(const std::string& pattern, bool want_directories, bool* parent) {
    std::vector<std::string> names;
    DosFindData data;
    uint8_t attributes = want_directories ? DOS_ATTR_DIRECTORY : 0;
    for (int r = dos_find_first(pattern.c_str(), attributes, &data); r == 0; r = dos_find_next(&data)) {
        bool is_directory = (data.attributes & DOS_ATTR_DIRECTORY) != 0;
        if (is_directory != want_directories) continue;
        if (std::strcmp(data.name, ".") == 0) continue;
        if (std::strcmp(data.name, "..") == 0) {
            if (parent) *parent = true;
            continue;
        }
        names.push_back(data.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct FileDialog {
    int kind = FILE_DIALOG_OPEN;
    const char* pattern = "*.TNO";
    char dir[PATH_MAX_CHARS + 2] = "";
    char file[PATH_MAX_CHARS + 1] = "";
    char field_text[PATH_MAX_CHARS + 1] = "";
    Entries dirs, files;
    TextField field;
    ListBox dir_list, file_list;
    PushButton action, cancel;
};

// The DOS current directory, "X:\PATH", at most 79 characters.
void current_directory(char* out) {
    char path[80] = "";
    int drive = dos_get_current_drive();
    out[0] = static_cast<char>('A' + drive);
    out[1] = ':';
    out[2] = '\\';
    out[3] = 0;
    if (dos_get_current_directory(0, path) == 0) {
        size_t n = std::min(std::strlen(path), static_cast<size_t>(79 - 3));
        std::memcpy(out + 3, path, n);
        out[3 + n] = 0;
    }
}

// A text the field may hold: a valid path (a trailing '\' aside), or a
// drive alone ("C:" or "C:\").
bool acceptable(const char* text) {
    size_t n = std::strlen(text);
    if (n == 0 || n > PATH_MAX_CHARS) return false;
    if (n <= 3 && n >= 2 && text[1] == ':' && (n == 2 || text[2] == '\\'))
        return (text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z');
    char copy[PATH_MAX_CHARS + 1];
    std::strcpy(copy, text);
    if (copy[n - 1] == '\\') copy[n - 1] = 0;
    return is_valid_path(copy);
}

// dir ends with '\'.  A relative directory is made a full path, so that
// [..] always has a component to take away.
bool finish_dir(FileDialog& d) {
    size_t n = std::strlen(d.dir);
    if (n == 0 || d.dir[n - 1] != '\\') {
        if (n + 1 > PATH_MAX_CHARS) return false;
        d.dir[n] = '\\';
        d.dir[n + 1] = 0;
    }
    if (!(d.dir[0] && d.dir[1] == ':' && d.dir[2] == '\\')) {
        char full[PATH_MAX_CHARS + 2];
        if (dos_full_path(d.dir, full, PATH_MAX_CHARS) == 0) {
            size_t f = std::strlen(full);
            if (f > 0 && full[f - 1] != '\\' && f < PATH_MAX_CHARS) std::strcat(full, "\\");
            if (std::strlen(full) <= PATH_MAX_CHARS) std::strcpy(d.dir, full);
        }
    }
    return true;
}

// Splits a path into dir (everything up to its last '\' or ':') and file;
// a name without either gets the current directory.  False when the text
// is no acceptable path.
bool split(FileDialog& d, const char* text) {
    if (!acceptable(text)) return false;
    const char* cut = nullptr;
    for (const char* p = text; *p; ++p)
        if (*p == '\\' || *p == ':') cut = p;
    FileDialog trial = d;
    if (cut) {
        size_t n = static_cast<size_t>(cut - text + 1);
        std::memcpy(trial.dir, text, n);
        trial.dir[n] = 0;
        std::strcpy(trial.file, cut + 1);
    } else {
        current_directory(trial.dir);
        std::strcpy(trial.file, text);
    }
    if (!finish_dir(trial)) return false;
    if (std::strlen(trial.dir) + std::strlen(trial.file) > PATH_MAX_CHARS) return false;
    std::strcpy(d.dir, trial.dir);
    std::strcpy(d.file, trial.file);
    return true;
}

// The field shows dir followed by file (together at most 80 characters).
void compose_field(FileDialog& d) {
    std::string text = std::string(d.dir) + d.file;
    text.resize(std::min(text.size(), static_cast<size_t>(PATH_MAX_CHARS)));
    std::memcpy(d.field_text, text.c_str(), text.size() + 1);
}

// Reads dir into the two lists (and remembers it as dialog_directory).  A
// directory that cannot be read gives empty lists, the drives still listed.
void fill_lists(FileDialog& d) {
    std::strncpy(dialog_directory, d.dir, sizeof dialog_directory - 1);
    dialog_directory[sizeof dialog_directory - 1] = 0;
    bool parent = false;
    std::vector<std::string> directories = find_names(std::string(d.dir) + "*.*", true, &parent);
    std::vector<std::string> dir_entries;
    if (parent) dir_entries.push_back("[..]");
    for (const std::string& name : directories) dir_entries.push_back("[" + name + "]");
    int drives = dos_logical_drives();
    for (int i = 0; i < drives && i < 26; ++i) dir_entries.push_back(std::string("[-") + static_cast<char>('A' + i) + "-]");
    std::vector<std::string> file_entries = find_names(std::string(d.dir) + d.pattern, false, nullptr);

    free_entries(d.dirs);
    free_entries(d.files);
    d.dirs = pack(dir_entries);
    d.files = pack(file_entries);
}

// Shows the lists after a fill.
void show_lists(FileDialog& d) {
    listbox_set_items(&d.dir_list, d.dirs.block, d.dirs.count);
    listbox_set_items(&d.file_list, d.files.block, d.files.count);
}

void set_field(FileDialog& d) {
    textfield_hide(&d.field);
    compose_field(d);
    textfield_show(&d.field);
}

// [..] takes the last component away (the root keeps its '\'), [-X-] goes
// to the root of drive X, [NAME] goes into NAME.
void change_directory(FileDialog& d, const char* entry) {
    size_t n = std::strlen(d.dir);
    if (std::strcmp(entry, "[..]") == 0) {
        if (n > 0 && d.dir[n - 1] == '\\') d.dir[--n] = 0;
        char* cut = std::strrchr(d.dir, '\\');
        char* colon = std::strrchr(d.dir, ':');
        if (cut) cut[1] = 0;
        else if (colon) colon[1] = 0;
        else d.dir[0] = 0;
    } else if (std::strlen(entry) == 5 && entry[1] == '-' && entry[3] == '-') {
        d.dir[0] = entry[2];
        d.dir[1] = ':';
        d.dir[2] = 0;
    } else {
        std::string name(entry + 1, std::strlen(entry) - 2);
        std::strcat(d.dir, name.c_str());
    }
    finish_dir(d);
    d.file[0] = 0;
    dialog_hide_pointer();
    set_field(d);
    fill_lists(d);
    show_lists(d);
    dialog_show_pointer();
}

// The line editor edits the field; a text that is no path is refused with a
// beep and the text of before comes back.
void edit_field(FileDialog& d) {
    char before[PATH_MAX_CHARS + 1];
    std::strcpy(before, d.field_text);
    textfield_edit(&d.field, false, 0, nullptr);
    dialog_hide_pointer();
    if (!split(d, d.field_text)) {
        beep();
        split(d, before);
    }
    set_field(d);
    fill_lists(d);
    show_lists(d);
    dialog_show_pointer();
}

bool is_drive_entry(const char* entry) { return std::strlen(entry) == 5 && entry[1] == '-' && entry[3] == '-'; }

enum Outcome { GOING_ON, ACCEPTED, CANCELLED };

// A press of a button.
Outcome press(FileDialog& d) {
    if (!pointer_in_popup()) return CANCELLED;
    dialog_hide_pointer();
    const char* entry = listbox_click(&d.file_list);
    if (entry) {
        Outcome outcome = GOING_ON;
        if (std::strlen(d.dir) + std::strlen(entry) < PATH_MAX_CHARS + 1) {
            std::string chosen = std::string(d.dir) + entry;
            if (chosen == d.field_text) {
                outcome = ACCEPTED;
            } else {
                std::strcpy(d.file, entry);
                set_field(d);
            }
        } else {
            beep();
        }
        dialog_show_pointer();
        return outcome;
    }
    entry = listbox_click(&d.dir_list);
    dialog_show_pointer();
    if (entry) {
        if (std::strcmp(entry, "[..]") == 0 || is_drive_entry(entry) ||
            std::strlen(d.dir) + std::strlen(entry) < PATH_MAX_CHARS + 2)
            change_directory(d, entry);
        else
            beep();
        return GOING_ON;
    }
    if (textfield_hit(&d.field)) {
        edit_field(d);
        return GOING_ON;
    }
    if (pushbutton_hit(&d.action)) return ACCEPTED;
    if (pushbutton_hit(&d.cancel)) return CANCELLED;
    return GOING_ON;
}

Outcome key(FileDialog& d) {
    uint16_t code = read_key();
    uint8_t shifts = shift_state();
    uint8_t c = static_cast<uint8_t>(code & 0xFF);
    uint8_t scan = static_cast<uint8_t>(code >> 8);
    char accelerator = ACTIONS[d.kind - 1][1];
    if (c == 13 || (c != 0 && (c == accelerator || c == accelerator + 32))) return ACCEPTED;
    if (is_insert_text_key(code, shifts)) {
        edit_field(d);
        return GOING_ON;
    }
    if (c != 0) return CANCELLED;
    int step = 0;
    switch (scan) {
    case SCAN_UP: step = -1; break;
    case SCAN_DOWN: step = 1; break;
    case SCAN_PGUP: step = -10; break;
    case SCAN_PGDN: step = 10; break;
    default:
        // An extended key of no meaning here: the dialogs that write over a
        // file do not take it as a choice.
        return d.kind == FILE_DIALOG_SAVE_AS || d.kind == FILE_DIALOG_WRITE ? GOING_ON : ACCEPTED;
    }
    dialog_hide_pointer();
    listbox_scroll_to(&d.file_list, d.file_list.first + step);
    dialog_show_pointer();
    return GOING_ON;
}

}  // namespace

void file_dialog(const char* default_name, char* result, int kind, const char* pattern) {
    FileDialog d;
    if (kind < FILE_DIALOG_OPEN || kind > FILE_DIALOG_WRITE) kind = FILE_DIALOG_OPEN;
    d.kind = kind;
    if (pattern && *pattern) d.pattern = pattern;

    // The start: the directory shown last, else the default name split,
    // else the current directory.
    if (dialog_directory[0] && std::strlen(dialog_directory) <= PATH_MAX_CHARS) {
        std::strcpy(d.dir, dialog_directory);
        if (!finish_dir(d)) current_directory(d.dir);
    } else if (!default_name || !split(d, default_name)) {
        current_directory(d.dir);
        d.file[0] = 0;
        finish_dir(d);
    }
    compose_field(d);
    fill_lists(d);

    int16_t top = 0, left = 0;
    dialog_open(top, left, DIALOG_HEIGHT, DIALOG_WIDTH, TITLES[kind - 1]);
    small_text(top + FIELD_ROW, left + 17, "FILE:  ");
    textfield_create(&d.field, top + FIELD_ROW, left + FIELD_COL, FIELD_WIDTH, PATH_MAX_CHARS, CLASS_FILE_NAME,
                     d.field_text, true);
    small_text(top + 45, left + 17, "Directories:          Files: ");
    bool lists = listbox_create(&d.dir_list, top + LIST_ROW, left + DIR_LIST_COL, LIST_ROWS, d.dirs.block,
                                d.dirs.count, LIST_WIDTH) != nullptr;
    bool file_list = lists && listbox_create(&d.file_list, top + LIST_ROW, left + FILE_LIST_COL, LIST_ROWS,
                                             d.files.block, d.files.count, LIST_WIDTH) != nullptr;
    const char* action_label = ACTIONS[kind - 1];
    int action_col = ACTION_RIGHT - 6 * static_cast<int>(std::strlen(action_label));
    pushbutton_create(&d.action, top + BUTTON_ROW, left + action_col, action_label, 0, DIALOG_BUTTON_HEIGHT);
    pushbutton_create(&d.cancel, top + BUTTON_ROW, left + CANCEL_COL, CANCEL_LABEL, 0, DIALOG_BUTTON_HEIGHT);

    Outcome outcome = CANCELLED;
    if (file_list) {
        dialog_ready();
        outcome = GOING_ON;
    }
    while (outcome == GOING_ON) {
        // The wheel scrolls the files, or the folders with the pointer on them.
        EventKind event = listbox_wait_event(&d.file_list, &d.dir_list);
        if (event == MOTION) {
            dialog_hide_pointer();
            pushbutton_track(&d.action);
            pushbutton_track(&d.cancel);
            dialog_show_pointer();
        } else if (event == KEY) {
            outcome = key(d);
        } else if (pointer_buttons & 7) {
            outcome = press(d);
        }
    }
    if (outcome == ACCEPTED) std::strcpy(result, d.field_text);

    if (file_list) {
        listbox_destroy(&d.file_list, 0);
        dialog_close(kind == FILE_DIALOG_IMPORT);
    } else {
        // No memory for the lists' buttons: the dialog cannot run.
        popup_close(false);
        beep();
    }
    if (lists) listbox_destroy(&d.dir_list, 0);
    free_entries(d.dirs);
    free_entries(d.files);
}
