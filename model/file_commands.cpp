// The file commands.
#include "model/file_commands.h"

#include <cstring>

#include "core/config.h"
#include "core/controls.h"
#include "core/panel.h"
#include "core/startup.h"
#include "display/pointer.h"
#include "display/redraw.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "edit/delete_paste.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "model/diagram_file.h"
#include "model/file_dialog.h"
#include "model/file_menu.h"
#include "model/objects.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/properties.h"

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

void home_read_path(char* buffer, size_t size, const char* name) {
    home_path(buffer, size, name, true);
    uint8_t attributes = 0;
    if (dos_get_attributes(buffer, &attributes) == 0 && !(attributes & DOS_ATTR_DIRECTORY)) return;
    home_path(buffer, size, name, false);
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
// the whole file with it, and the user is told both.  A name whose file
// exists but cannot be read is refused like a damaged file.
bool open_diagram(const char* name) {
    access_error_count = 0;
    if (DosFile* file = dos_fopen(name, "rb")) {
        int result = read_diagram(file, false, true);
        dos_fclose(file);
        if (result != READ_OK) {
            file_message(read_result_message(result));
            return false;
        }
    } else if (access_error_count != 0 ||
               (dos_last_error() != DOS_E_FILE_NOT_FOUND && dos_last_error() != DOS_E_PATH_NOT_FOUND)) {
        // Only a name without a file is a new diagram: a file that is there
        // but cannot be read (access denied, a folder) is left alone, so
        // that no later Save writes over it.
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
    // What survived in the deleted lists can be put into this diagram, at
    // its old place: the buffer no longer counts as copies.
    buffer_full = undelete_available;
    buffer_is_copy = 0;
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

// ---------------------------------------------------------------- the file commands

const char* const MSG_FILE_EXISTS = "File exists - overwrite? (Y/N)";

namespace {

const char PATTERN[] = "*.TNO";

// Whether two names are the same file: their full DOS names (which the DOS
// layer matches without regard to letter case) are equal.
bool same_file(const char* a, const char* b) {
    char pa[100], pb[100];
    if (full_name(a, pa, sizeof pa) && full_name(b, pb, sizeof pb)) return std::strcmp(pa, pb) == 0;
    return std::strcmp(a, b) == 0;
}

// A file (not a folder) of that name exists.
bool file_exists(const char* name) {
    uint8_t attributes = 0;
    return dos_get_attributes(name, &attributes) == 0 && !(attributes & DOS_ATTR_DIRECTORY);
}

// The checks of a name typed for Save As and Write (and for Import):
// is_valid_path first, then the extension, which is supplied when missing.
bool name_accepted(char* name) {
    if (!is_valid_path(name)) {
        file_message("Invalid file name");
        return false;
    }
    if (!force_extension(name, "TNO")) {
        file_message("File must have .TNO extension");
        return false;
    }
    return true;
}

// The dialog of Save As or Write and the save it asks for, without the
// backup copy.  The diagram's own file is refused while it is read-only;
// another file that exists is written over only when the user says so.
// True when the diagram was written under the name, which name receives
// (81 characters).
bool save_through_dialog(int kind, char* name) {
    name[0] = 0;
    file_dialog(diagram.file_name, name, kind, PATTERN);
    if (!name[0] || !name_accepted(name)) return false;
    bool own = same_file(name, diagram.file_name);
    if (own && diagram.read_only) {
        file_message("Read-only file");
        return false;
    }
    if (!own && file_exists(name) && !file_question(MSG_FILE_EXISTS)) return false;
    uint8_t backup = backup_enabled;
    backup_enabled = 0;
    bool saved = save_diagram_as(name);
    backup_enabled = backup;
    return saved;
}

// Save As: on success the diagram takes the new name, which the foot of
// the panel then shows, and is writable; a failed save changes neither.
bool save_as() {
    char name[81];
    if (!save_through_dialog(FILE_DIALOG_SAVE_AS, name)) return false;
    copy_name(diagram.file_name, name);
    diagram.read_only = 0;
    dialog_directory[0] = 0;
    panel_draw_foot();
    return true;
}

// Moves every live object into the deleted lists, erasing it: the
// connectors first (with their labels, their ends uncounted), then the
// figures.  At zoom 1.0 the view geometry of a figure is its master and is
// copied into its diagram geometry first.
void delete_everything() {
    auto to_deleted = [](Figure* f) {
        if (zoom == 1.0f) {
            f->top = f->view_top;
            f->left = f->view_left;
            f->height = f->view_height;
            f->width = f->view_width;
        }
        draw_figure(f);
        list_remove(diagram.figures, f);
        f->list_state = STATE_DELETED;
        list_append(diagram.deleted_figures, f);
    };
    while (auto* c = static_cast<Connector*>(list_first(diagram.connectors))) {
        erase_connector(c);
        list_remove(diagram.connectors, c);
        uncount_end(c->from);
        uncount_end(c->to);
        if (c->label) to_deleted(c->label);
        c->list_state = STATE_DELETED;
        list_append(diagram.deleted_connectors, c);
    }
    while (auto* f = static_cast<Figure*>(list_first(diagram.figures))) to_deleted(f);
}

}  // namespace

bool ask_to_save() {
    if (!diagram.modified) return true;
    exit_flag = 2;
    save_changes_menu();
    bool answered = exit_flag != 2;
    exit_flag = 0;
    return answered;
}

int exit_feature() {
    if (!diagram.modified) exit_flag = 1;
    else save_changes_menu();
    return 0;
}

void request_exit() { exit_feature(); }

// Save & Exit ends the program only when the save succeeded; a read-only
// diagram is saved through the Save As dialog under another name.
int save_and_exit_feature() {
    bool saved = diagram.read_only ? save_as() : save_diagram_as(diagram.file_name);
    if (saved) exit_flag = 1;
    return 0;
}

int discard_feature() {
    exit_flag = 1;
    return 0;
}

int save_as_feature() {
    save_as();
    return 0;
}

// Write saves a copy: the diagram keeps its name and its read-only state,
// and stays marked modified unless the copy went to its own file.
int write_feature() {
    uint8_t modified = diagram.modified;
    char name[81];
    if (save_through_dialog(FILE_DIALOG_WRITE, name) && !same_file(name, diagram.file_name))
        diagram.modified = modified;
    return 0;
}

int revert_feature() {
    char name[81];
    copy_name(name, diagram.file_name);
    open_diagram(name);
    return 0;
}

int clear_feature() {
    clear_menu();
    if (!exit_flag) return 0;
    exit_flag = 0;
    if (list_count(diagram.figures) == 0 && list_count(diagram.connectors) == 0) return 0;
    diagram.modified = 1;
    empty_buffer();
    deselect_all();
    begin_hidden_update();
    delete_everything();
    end_hidden_update();
    paste_available = 1;
    buffer_full = 1;
    return 0;
}

int open_feature() {
    char name[81] = "";
    file_dialog(previous_file, name, FILE_DIALOG_OPEN, PATTERN);
    if (!name[0]) return 0;
    if (!force_extension(name, "TNO")) {
        file_message("File must have .TNO extension");
        return 0;
    }
    if (!is_valid_path(name)) {
        file_message("Invalid file name");
        return 0;
    }
    if (!ask_to_save()) return 0;
    char remembered[81];
    copy_name(remembered, diagram.file_name);
    if (open_diagram(name)) copy_name(previous_file, remembered);
    return 0;
}

// ---------------------------------------------------------------- importing

namespace {

// Opens the file to import: the name as given, else the same file name in
// the TANOHOME directory.
DosFile* open_import(const char* name) {
    if (DosFile* file = dos_fopen(name, "rb")) return file;
    const char* base = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    char path[160];
    home_path(path, sizeof path, base, false);
    return dos_fopen(path, "rb");
}

// Where the merged figures are centred: the pointer in diagram units,
// snapped to the half grid when figure centres snap.
MergePlace merge_place() {
    const double z = zoom;
    int y = static_cast<int>(pointer_y / z);
    int x = static_cast<int>(pointer_x / z);
    if (snap_centers) {
        y = snap_centre(y);
        x = snap_centre(x);
    }
    return MergePlace{static_cast<int16_t>(y), static_cast<int16_t>(x)};
}

}  // namespace

const char* const MSG_PART_IMPORTED = "Only part of file imported";

void import_diagram(const char* name) {
    access_error_count = 0;
    DosFile* file = open_import(name);
    if (!file) {
        file_message(access_error_count != 0 ? "Unable to access file" : "Could not open file to import");
        return;
    }
    int result = read_diagram(file, true, true);
    dos_fclose(file);
    if (result != READ_OK) {
        file_message(read_result_message(result));
        return;
    }
    file = open_import(name);
    if (!file) {
        file_message(access_error_count != 0 ? "Unable to access file" : "Could not open file to import");
        return;
    }
    diagram.modified = 1;
    PointerShape shape = current_pointer_shape();
    set_pointer_shape(POINTER_BUSY);
    result = read_diagram(file, true, false, merge_place());
    set_pointer_shape(shape);
    panel_draw();
    redraw_view();
    dos_fclose(file);
    if (result != READ_OK) {
        // A damaged file or one whose texts did not fit: what could be read
        // was merged, and the user is told.
        if (result != READ_PARTIAL) file_message(read_result_message(result));
        file_message(MSG_PART_IMPORTED);
    }
}

int import_feature() {
    char name[81] = "";
    file_dialog("", name, FILE_DIALOG_IMPORT, PATTERN);
    if (!name[0] || !name_accepted(name)) return 0;
    import_diagram(name);
    return 0;
}
