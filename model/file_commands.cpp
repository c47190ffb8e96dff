// The file commands.
#include "model/file_commands.h"

#include <cstring>

#include "core/config.h"
#include "core/controls.h"
#include "core/panel.h"
#include "core/startup.h"
#include "display/pointer.h"
#include "display/redraw.h"
#include "display/view.h"
#include "edit/selection.h"
#include "model/diagram_file.h"
#include "model/objects.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "ui/input.h"
#include "ui/message.h"

char previous_file[81] = "";
char dialog_directory[81] = "";
uint8_t undelete_available = 0;
uint8_t paste_available = 0;
static bool ask_yes_no(const char* text);

void (*file_message)(const char* text) = show_message;
bool (*file_question)(const char* text) = ask_yes_no;

const char* const MSG_CHANGED_ON_DISK = "File changed on disk since it was opened - overwrite? (Y/N)";

// Appends text to buffer (of size characters), cutting what does not fit.
static void append(char* buffer, size_t size, const char* text) {
    size_t used = std::strlen(buffer);
    size_t n = std::strlen(text);
    if (used + n + 1 > size) n = size - used - 1;
    std::memcpy(buffer + used, text, n);
    buffer[used + n] = 0;
}

void home_path(char* buffer, size_t size, const char* name, bool user_first) {
    if (size == 0) return;
    buffer[0] = 0;
    const char* directory = user_first ? dos_getenv("TANOUSER") : nullptr;
    if (!directory || !directory[0]) directory = dos_getenv("TANOHOME");
    if (directory && directory[0]) {
        append(buffer, size, directory);
        size_t n = std::strlen(buffer);
        if (n > 0 && buffer[n - 1] != '\\') append(buffer, size, "\\");
    }
    append(buffer, size, name);
}

// Frees the live figures other than labels, and with them every connector
// attached to one, live or deleted (a connector takes its label along).
// Every live connector has live ends, so all of them go; deleted connectors
// between deleted figures survive for Undelete.
static void free_live_objects() {
    while (auto* c = static_cast<Connector*>(list_first(diagram.connectors))) free_connector(c);
    list_first(diagram.deleted_connectors);
    while (auto* c = static_cast<Connector*>(list_next(diagram.deleted_connectors))) {
        bool live_end = (c->from && c->from->list_state == STATE_LIVE) || (c->to && c->to->list_state == STATE_LIVE);
        if (live_end) free_connector(c);
    }
    list_first(diagram.figures);
    while (auto* f = static_cast<Figure*>(list_next(diagram.figures)))
        if (f->type != LABEL) free_figure(f);
}

// What survived in the deleted lists is numbered after the loaded diagram:
// ids from next_id on, groups moved past the loaded ones.
static void renumber_deleted() {
    int16_t group_base = settings.next_group;
    int16_t largest = 0;
    bool any_group = false;
    for (ListNode* n = list_next_node(diagram.deleted_figures, nullptr); n;
         n = list_next_node(diagram.deleted_figures, n)) {
        auto* f = static_cast<Figure*>(n->data);
        f->id = settings.next_id++;
        if (f->group != 0) {
            f->group = static_cast<int16_t>(f->group + group_base);
            if (!any_group || f->group > largest) largest = f->group;
            any_group = true;
        }
    }
    if (any_group) settings.next_group = largest;
    for (ListNode* n = list_next_node(diagram.deleted_connectors, nullptr); n;
         n = list_next_node(diagram.deleted_connectors, n))
        refresh_ids(static_cast<Connector*>(n->data));
}

static void copy_name(char* target, const char* name) {
    size_t n = std::strlen(name);
    if (n > 80) n = 80;
    std::memcpy(target, name, n);
    target[n] = 0;
}

// Checks the file first, so that a file that cannot be loaded leaves the
// diagram as it was; then frees the live objects and loads.  A name without
// a file is a new, empty diagram.  Should the load itself fail (memory
// taken by long texts that the check does not count), the part that was
// read is kept but marked read-only, so that a plain Save cannot overwrite
// the whole file with it, and the user is told both.
bool open_diagram(const char* name) {
    access_error_count = 0;
    if (DosFile* file = dos_fopen(name, "rb")) {
        int result = read_diagram(file, false, true);
        dos_fclose(file);
        if (result != READ_OK) {
            file_message(read_result_message(result));
            return false;
        }
    } else if (access_error_count != 0) {
        file_message("Unable to access file");
        return false;
    }

    PointerShape shape = current_pointer_shape();
    set_pointer_shape(POINTER_BUSY);
    clear_drawing_area();
    free_live_objects();
    settings.next_id = 1;
    settings.next_group = 1;
    copy_name(diagram.file_name, name);
    settings.parent_file[0] = 0;
    diagram.modified = 0;
    diagram.read_only = 0;

    int result = READ_OK;
    DosFileStamp loaded{};  // no file: a new diagram
    if (DosFile* file = dos_fopen(name, "rb")) {
        result = read_diagram(file, false, false);
        if (dos_stream_stamp(file, &loaded) != 0) loaded = DosFileStamp{1, 0, 0};  // unknown: differs from any file
        uint8_t attributes = 0;
        if (dos_get_attributes(name, &attributes) == 0 && (attributes & DOS_ATTR_READ_ONLY)) diagram.read_only = 1;
        dos_fclose(file);
    }
    remember_stamp(name, loaded);
    if (result != READ_OK) diagram.read_only = 1;
    renumber_deleted();

    set_view_origin(settings.view_origin_y, settings.view_origin_x);
    read_pointer();
    undelete_available = list_count(diagram.deleted_figures) != 0;
    dialog_directory[0] = 0;
    set_pointer_shape(shape);
    panel_draw();
    redraw_view();
    if (result != READ_OK) {
        if (result != READ_PARTIAL) file_message(read_result_message(result));
        file_message(read_result_message(READ_PARTIAL));
    }
    return true;
}

// The backup copy of a save: the diagram's file copied to the new name with
// the backup extension in place of its own ("CHART.TNO" gives "CHART.bak").
// Only the last component's extension is replaced, so that a dot in a
// directory name does not move the copy elsewhere.  The copy replaces an
// older backup whole or not at all, so that a copy cut short (a full disk)
// leaves the previous backup.  A failed copy does not stop the save.
static void make_backup(const char* name) {
    char target[96];
    size_t base = std::strlen(name);
    for (size_t i = 0; name[i]; ++i) {
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':') base = std::strlen(name);
        else if (name[i] == '.' && base == std::strlen(name)) base = i;
    }
    if (base > 80) base = 80;
    std::memcpy(target, name, base);
    target[base] = 0;
    append(target, sizeof target, ".");
    append(target, sizeof target, backup_extension);
    dos_copy_file(diagram.file_name, target);
}

// ---------------------------------------------------------------- changed on disk

// What the files this editor opened or saved held then, by full DOS name
// (upper case), so that a save over one of them can tell whether another
// program or another editor has changed it since.  The last few files are
// kept: the diagram's own, and those Save As and Write wrote.
namespace {

struct KnownFile {
    char path[100];
    DosFileStamp stamp;
};
KnownFile known_files[8];
int known_next = 0;

bool full_name(const char* name, char* path, size_t size) {
    if (dos_full_path(name, path, size) != 0) return false;
    for (char* p = path; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
    return true;
}

KnownFile* known_file(const char* path) {
    for (KnownFile& k : known_files)
        if (k.path[0] && std::strcmp(k.path, path) == 0) return &k;
    return nullptr;
}

}  // namespace

void remember_stamp(const char* name, const DosFileStamp& stamp) {
    char path[100];
    if (!full_name(name, path, sizeof path)) return;
    KnownFile* k = known_file(path);
    if (!k) {
        k = &known_files[known_next];
        known_next = (known_next + 1) % 8;
        std::strcpy(k->path, path);
    }
    k->stamp = stamp;
}

bool changed_on_disk(const char* name) {
    char path[100];
    if (!full_name(name, path, sizeof path)) return false;
    const KnownFile* k = known_file(path);
    if (!k) return false;
    DosFileStamp now{};
    if (dos_file_stamp(name, &now) != 0) return true;
    return !dos_same_stamp(now, k->stamp);
}

// A question in a box at the pointer, answered with a key: Y (either case)
// is yes; any other key or a mouse button is no.
static bool ask_yes_no(const char* text) {
    int n = static_cast<int>(std::strlen(text));
    int16_t top = static_cast<int16_t>(pointer_y - 12);
    int16_t left = static_cast<int16_t>(pointer_x + 5);
    soft_pointer_hide();
    popup_open(top, left, 15, n * (char_width + 1) - 1 + 10, "");
    uint16_t saved = current_colour;
    current_colour = static_cast<uint16_t>(drawing_colour ^ background_colour);
    draw_string(top + 15, left + 5, text);
    current_colour = saved;

    beep();
    pointer_show();
    soft_pointer_show();
    bool yes = false;
    uint8_t c = wait_buttons_released(true, false);
    if (c != 0) {
        yes = c == 'y' || c == 'Y';
    } else {
        for (;;) {
            EventKind event = wait_event(true, false);
            if (event == MOTION) continue;
            if (event == KEY) {
                c = read_console_char();
                if (c == 0) read_console_char();
                yes = c == 'y' || c == 'Y';
            }
            break;
        }
    }
    pointer_hide();
    soft_pointer_hide();
    popup_close(false);
    return yes;
}

// ---------------------------------------------------------------- saving

// The new file replaces the old one whole, through the DOS layer's
// replacement, or not at all: a save that fails at any step keeps the file
// saved before and the diagram stays modified; no file of the save's own is
// left with a DOS name.  Before a file this editor opened or saved is
// overwritten, it is compared with what it held then; when another program
// changed it meanwhile, the user is asked first, and "no" writes nothing.
bool save_diagram_as(const char* name) {
    if (!diagram_within_limits()) {
        file_message(MSG_TOO_MANY_OBJECTS);
        return false;
    }
    DosFile* out = dos_replace_open(name, "wb", 0);
    if (!out) {
        file_message("Could not open file for saving");
        return false;
    }
    if (changed_on_disk(name) && !file_question(MSG_CHANGED_ON_DISK)) {
        dos_replace_abandon(out);
        return false;
    }

    PointerShape shape = current_pointer_shape();
    set_pointer_shape(POINTER_BUSY);
    if (backup_enabled) make_backup(name);
    else clock_delay_ms(1000);
    // The file holds no selection: everything is deselected first.
    deselect_all();
    DosFileStamp written{};
    bool saved = write_diagram_stream(out);
    if (saved) saved = dos_replace_commit(out, &written) == 0;
    else dos_replace_abandon(out);
    set_pointer_shape(shape);
    if (!saved) {
        file_message("Could not save file - check disk");
        return false;
    }
    diagram.modified = 0;
    remember_stamp(name, written);
    return true;
}

int save_feature() {
    if (diagram.read_only) file_message("Read-only file");
    else save_diagram_as(diagram.file_name);
    return 0;
}

int exit_feature() {
    exit_flag = 1;
    return 0;
}

void request_exit() { exit_feature(); }

int file_menu_feature() { return 0; }

int save_as_feature() { return 0; }

int write_feature() { return 0; }

int revert_menu_feature() { return 0; }

int revert_feature() { return 0; }

int clear_feature() { return 0; }

int open_feature() { return 0; }

int import_feature() { return 0; }

int about_feature() { return 0; }

int help_feature() { return 0; }

int save_and_exit_feature() { return 0; }

int discard_feature() { return 0; }

int file_properties_feature() { return 0; }
