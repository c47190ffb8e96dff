// The file commands.
#include "model/file_commands.h"

#include <cstring>

#include "core/config.h"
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
void (*file_message)(const char* text) = show_message;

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
        if (result == READ_IMPROPER_FORMAT) {
            file_message("File is improper format for load");
            return false;
        }
        if (result == READ_NO_MEMORY) {
            file_message("Not enough memory to load file");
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
    if (DosFile* file = dos_fopen(name, "rb")) {
        result = read_diagram(file, false, false);
        uint8_t attributes = 0;
        if (dos_get_attributes(name, &attributes) == 0 && (attributes & DOS_ATTR_READ_ONLY)) diagram.read_only = 1;
        dos_fclose(file);
    }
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
        file_message(result == READ_NO_MEMORY ? "Not enough memory to load file" : "File is improper format for load");
        file_message("Only part of file loaded - read-only");
    }
    return true;
}

// The backup copy of a save: the diagram's file copied to the new name with
// the backup extension in place of its own ("CHART.TNO" gives "CHART.bak").
// Only the last component's extension is replaced, so that a dot in a
// directory name does not move the copy elsewhere.  A failed copy does not
// stop the save.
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

// A failed save keeps the file saved before; a file that the check of the
// save created for it goes again, as an empty file is no diagram.
bool save_diagram_as(const char* name) {
    uint8_t attributes = 0;
    bool existed = dos_get_attributes(name, &attributes) == 0;
    DosFile* probe = dos_fopen(name, "ab");
    if (!probe) {
        file_message("Could not open file for saving");
        return false;
    }
    dos_fclose(probe);

    diagram.modified = 0;
    PointerShape shape = current_pointer_shape();
    set_pointer_shape(POINTER_BUSY);
    if (backup_enabled) make_backup(name);
    else clock_delay_ms(1000);
    // The file holds no selection: everything is deselected first.
    deselect_all();
    bool written = write_diagram(name);
    set_pointer_shape(shape);
    if (!written) {
        if (!existed) dos_delete(name);
        diagram.modified = 1;
        file_message("Could not save file - check disk");
    }
    return written;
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
