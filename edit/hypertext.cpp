// Hypertext links of figures.
#include "edit/hypertext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/controls.h"
#include "core/dos_commands.h"
#include "display/pointer.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/selection.h"
#include "model/file_commands.h"
#include "platform/dos.h"
#include "ui/dialog_controls.h"
#include "ui/input.h"
#include "ui/line_editor.h"
#include "ui/message.h"
#include "ui/properties.h"

namespace {

const char NO_TARGET[] = "Exactly one figure should be selected";
const char NO_LINK[] = "At most one figure should be selected";
const char NO_COMMAND[] = "EXEC command not defined - Use HYPER";
const char NO_PARENT[] = "This file has no parent";
const char NOT_STARTED[] = "Could not execute the EXEC command";
const char CAUSE_NOT_FOUND[] = "CAUSE: No such file or directory";
const char CAUSE_NO_MEMORY[] = "CAUSE: Insufficient memory";
const char INVALID_NAME[] = "Invalid file name";
const char NOT_A_DIAGRAM[] = "File must have .TNO extension";
const char RUN_QUESTION[] = "Run the command of this figure?";

// The last number of the default link names.
const int LAST_LINK_NUMBER = 99999;
// Room for the names of the diagram files offered while the link is typed.
const int FILE_LIST_SIZE = 832;

bool has_text(const char* s) { return s && *s; }

// Copies at most 80 characters of text (null: empty) into an 81-character
// buffer.
void copy_80(char* buffer, const char* text) {
    size_t n = text ? std::strlen(text) : 0;
    if (n > 80) n = 80;
    if (n) std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

// The full DOS name of a file, upper case, for telling whether two names
// are one file; the name itself when it cannot be resolved.
std::string full_name(const char* name) {
    char path[128];
    std::string out = dos_full_path(name, path, sizeof path) == 0 ? path : name;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// Deselects the figure and the rest of its custom figure.
void deselect_target(Figure* target) { deselect_figure(target, false); }

// A link file name taken from a figure or from the diagram's settings,
// which a diagram file may hold in any form: checked as Open checks a
// typed name, and refused with its message, so that a name that is too
// long (and would be cut) or that names no diagram is never opened, nor
// saved over later.  name receives the name with ".TNO" added when it had
// no extension.
bool link_name(const char* text, char* name) {
    if (std::strlen(text) > MAX_PATH_LENGTH) {
        show_message(INVALID_NAME);
        return false;
    }
    copy_80(name, text);
    if (!force_extension(name, "TNO")) {
        show_message(NOT_A_DIAGRAM);
        return false;
    }
    if (!is_valid_path(name)) {
        show_message(INVALID_NAME);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- running a command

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

// Runs the command as the user wrote it: through the configured editor
// program (with the options written after its name) with the command text
// as its last argument, or else through the command interpreter with "/c ".
// The screen is handed over before and rebuilt after; a child that could not
// be started is reported then, with its cause when the system gave one of
// the two it names.  The exit code of the child is not looked at.
void run_figure_command(const char* command) {
    char editor[81];
    copy_80(editor, editor_program);
    const char* arguments[44];
    int n = split_words(editor, arguments, 42);
    char interpreter[INTERPRETER_BUFFER];
    std::string tail = std::string("/c ") + command;
    if (n > 0) {
        arguments[n] = command;
        arguments[n + 1] = nullptr;
    } else {
        command_interpreter(interpreter);
        arguments[0] = interpreter;
        arguments[1] = tail.c_str();
        arguments[2] = nullptr;
    }
    leave_graphics();
    int result = run_program(DOS_P_WAIT, arguments[0], arguments);
    int error = result == -1 ? dos_last_error() : 0;
    return_to_graphics();
    if (result != -1) return;
    show_message(NOT_STARTED);
    if (error == DOS_E_FILE_NOT_FOUND) show_message(CAUSE_NOT_FOUND);
    else if (error == DOS_E_NOT_ENOUGH_MEMORY) show_message(CAUSE_NO_MEMORY);
}

// Steps 2 to 6 of Exec on a target with a command.
void exec_target(Figure* target) {
    std::string command = target->exec_command;
    deselect_target(target);
    diagram.modified = 1;
    run_figure_command(command.c_str());
}

// ---------------------------------------------------------------- the question before an automatic command

// What the user answered for each diagram file (by its full name) whose
// automatic commands were asked about in this run.
struct AutoExecAnswer {
    std::string file;
    bool run;
};
std::vector<AutoExecAnswer> auto_exec_answers;

// The command under the question: lines of up to 80 characters of the small
// font, two at most; a longer command (which the system cannot start
// anyway) ends in "...".
const int QUESTION_LINE = 80;
const int QUESTION_LINES = 2;

// Asks in a box at the pointer, the question in the screen font and the
// command in the small font under it.  Y (either case) is yes; any other
// key or a mouse press is no.  The buttons held when it opens (the press
// on the figure) are waited for first.
bool ask_run_command(const char* command) {
    std::string text = command;
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size() && static_cast<int>(lines.size()) < QUESTION_LINES; at += QUESTION_LINE)
        lines.push_back(text.substr(at, QUESTION_LINE));
    if (text.size() > static_cast<size_t>(QUESTION_LINE * QUESTION_LINES))
        lines.back().replace(QUESTION_LINE - 3, 3, "...");
    int width = static_cast<int>(std::strlen(RUN_QUESTION)) * (char_width + 1) - 1;
    for (const std::string& line : lines) width = std::max(width, static_cast<int>(line.size()) * 6 - 1);
    int height = 15 + 10 * static_cast<int>(lines.size());

    int16_t top = static_cast<int16_t>(pointer_y - 12);
    int16_t left = static_cast<int16_t>(pointer_x + 5);
    soft_pointer_hide();
    popup_open(top, left, height, width + 10, "");
    draw_string(top + 15, left + 5, RUN_QUESTION);
    for (size_t i = 0; i < lines.size(); ++i)
        small_text(top + 15 + 10 * static_cast<int>(i + 1), left + 5, lines[i].c_str());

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
            if (event == BUTTONS && !(pointer_buttons & 7)) continue;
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

// Whether the automatic commands of the open diagram's file may run: the
// answer given before in this run, else the user's answer now.
bool auto_exec_allowed(const char* command) {
    std::string file = full_name(diagram.file_name);
    for (const AutoExecAnswer& a : auto_exec_answers)
        if (a.file == file) return a.run;
    bool run = ask_run_command(command);
    auto_exec_answers.push_back({file, run});
    return run;
}

// ---------------------------------------------------------------- opening another diagram

// Opens the file in place of the diagram, after the question about unsaved
// changes; on success the diagram left (whose name left_behind receives,
// 81 characters) becomes Open's previous file.  False when the question was
// left without a choice, the save failed, or the file could not be opened
// (its message shown): the diagram is then as it was.
bool open_linked(const char* name, char* left_behind) {
    if (!ask_to_save()) return false;
    copy_80(left_behind, diagram.file_name);
    if (!open_diagram(name)) return false;
    copy_80(previous_file, left_behind);
    return true;
}

// ---------------------------------------------------------------- the dialog's names

// The names of the diagram files of the current directory, one after the
// other, each ended by a NUL, as many as fit; their number.
int diagram_file_names(char* list, int size) {
    int count = 0, used = 0;
    DosFindData found;
    for (int r = dos_find_first("*.TNO", 0, &found); r == 0; r = dos_find_next(&found)) {
        int n = static_cast<int>(std::strlen(found.name)) + 1;
        if (used + n > size) break;
        std::memcpy(list + used, found.name, static_cast<size_t>(n));
        used += n;
        ++count;
    }
    return count;
}

}  // namespace

bool default_link_name(char* name) {
    std::string own = full_name(diagram.file_name);
    for (int n = 1; n <= LAST_LINK_NUMBER; ++n) {
        std::snprintf(name, 81, "@%05d.%s", n, "TNO");
        if (full_name(name) == own) continue;
        int handle = dos_create_new(name, 0);
        if (handle >= 0) {
            dos_close(handle);
            dos_delete(name);
            return true;
        }
        if (dos_last_error() != DOS_E_FILE_EXISTS) break;
    }
    name[0] = 0;
    return false;
}

// ---------------------------------------------------------------- Hypertext Program

namespace {

// The dialog's controls and buffers.
struct HypertextDialog {
    char command[81];
    char link[81];
    char default_name[81];
    char files[FILE_LIST_SIZE];
    int file_count = -1;  // not listed yet
    // The figure's text is longer than its field holds: the field shows
    // its first 80 characters, and the text stays whole unless the field
    // is edited.
    bool command_cut = false, link_cut = false;
    CheckBox exec, auto_exec, explode, auto_explode;
    TextField command_field, link_field;
    PushButton ok, cancel;
};

// The link field gets the default name when it is empty.  Called with the
// field's text removed or empty.
void fill_link(HypertextDialog& d) {
    if (!d.link[0]) std::strcpy(d.link, d.default_name);
}

// EXPLODE switched on: an empty name becomes the default one, shown.
void show_link(HypertextDialog& d) {
    textfield_hide(&d.link_field);
    fill_link(d);
    textfield_show(&d.link_field);
}

// Editing the COMMAND field: EXEC comes on; a field left empty switches
// EXEC and AUTO-EXEC off.  Called with the pointer hidden.
void edit_command(HypertextDialog& d) {
    d.command_cut = false;
    textfield_show(&d.command_field);
    control_set_on(&d.exec);
    dialog_show_pointer();
    textfield_edit(&d.command_field, false, 0, nullptr);
    dialog_hide_pointer();
    if (!d.command[0]) {
        control_set_off(&d.exec);
        control_set_off(&d.auto_exec);
        textfield_hide(&d.command_field);
    }
}

// Editing the TO FILE field: an empty one starts from the default name,
// EXPLODE comes on, and Up and Down step through the diagram files of the
// current directory; a field left empty switches EXPLODE and AUTO-EXPLODE
// off.  Called with the pointer hidden.
void edit_link(HypertextDialog& d) {
    d.link_cut = false;
    control_set_on(&d.explode);
    show_link(d);
    if (d.file_count < 0) d.file_count = diagram_file_names(d.files, FILE_LIST_SIZE);
    dialog_show_pointer();
    textfield_edit(&d.link_field, false, d.file_count, d.file_count ? d.files : nullptr);
    dialog_hide_pointer();
    if (!d.link[0]) {
        control_set_off(&d.explode);
        control_set_off(&d.auto_explode);
        textfield_hide(&d.link_field);
    }
}

// A press on a check box, with the dialog's rules; false when none was hit.
bool press_box(HypertextDialog& d) {
    if (checkbox_hit(&d.exec)) {
        control_toggle(&d.exec);
        if (!control_state(&d.exec)) control_set_off(&d.auto_exec);
        textfield_set_shown(&d.command_field, control_state(&d.exec) != 0);
    } else if (checkbox_hit(&d.explode)) {
        control_toggle(&d.explode);
        if (control_state(&d.explode)) {
            show_link(d);
        } else {
            control_set_off(&d.auto_explode);
            textfield_hide(&d.link_field);
        }
    } else if (checkbox_hit(&d.auto_exec)) {
        control_toggle(&d.auto_exec);
        if (control_state(&d.auto_exec)) {
            control_set_off(&d.auto_explode);
            control_set_on(&d.exec);
            textfield_show(&d.command_field);
        }
    } else if (checkbox_hit(&d.auto_explode)) {
        control_toggle(&d.auto_explode);
        if (control_state(&d.auto_explode)) {
            control_set_off(&d.auto_exec);
            if (!control_state(&d.explode)) {
                control_set_on(&d.explode);
                show_link(d);
            }
        }
    } else {
        return false;
    }
    return true;
}

// The dialog's answer stored in the target, which is erased before and
// drawn after (its hypertext marks change with its links).  A link name
// that is refused leaves the figure's link as it was; an automatic link
// never stays without its link text.
void apply(Figure* target, HypertextDialog& d) {
    diagram.modified = 1;
    draw_figure(target);
    target->auto_exec = control_state(&d.auto_exec) ? 1 : 0;
    if (control_state(&d.exec) && d.command_cut) {
        // a command read from the file longer than the field, not edited
    } else if (control_state(&d.exec) && d.command[0]) {
        store_figure_string(target->exec_command, d.command);
    } else {
        store_figure_string(target->exec_command, "");
        target->auto_exec = 0;
    }
    target->auto_explode = control_state(&d.auto_explode) ? 1 : 0;
    if (control_state(&d.explode) && (d.link[0] || d.link_cut)) {
        // A name longer than the field is no valid name; its first 80
        // characters would name another file.
        if (d.link_cut || !is_valid_path(d.link)) show_message(INVALID_NAME);
        else if (!force_extension(d.link, "TNO")) show_message(NOT_A_DIAGRAM);
        else store_figure_string(target->explode_file, d.link);
        if (!has_text(target->explode_file)) target->auto_explode = 0;
    } else {
        store_figure_string(target->explode_file, "");
        target->auto_explode = 0;
    }
    if (!has_text(target->exec_command)) target->auto_exec = 0;
    draw_figure(target);
}

}  // namespace

int hypertext_dialog() {
    Figure* target = target_of_selection();
    if (!target) {
        show_message(NO_TARGET);
        return 0;
    }
    HypertextDialog d;
    default_link_name(d.default_name);
    copy_80(d.command, target->exec_command);
    copy_80(d.link, target->explode_file);
    d.command_cut = has_text(target->exec_command) && std::strlen(target->exec_command) > 80;
    d.link_cut = has_text(target->explode_file) && std::strlen(target->explode_file) > 80;

    int16_t top = 0, left = 0;
    dialog_open(top, left, 125, 294, "Hypertext");
    pushbutton_create(&d.ok, top + 119, left + 224, OK_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    pushbutton_create(&d.cancel, top + 119, left + 8, CANCEL_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    checkbox_create(&d.exec, top + 25, left + 10, "EXEC (EXECUTE DOS COMMAND)", d.command[0] ? 1 : 0);
    checkbox_create(&d.auto_exec, top + 38, left + 40, "AUTO-EXEC (ACTIVATE WITH MOUSE CLICK)", target->auto_exec ? 1 : 0);
    small_text(top + 51, left + 40, "COMMAND:  ");
    textfield_create(&d.command_field, top + 51, left + 95, 200, 80, CLASS_COMMAND, d.command, d.command[0] != 0);
    checkbox_create(&d.explode, top + 71, left + 10, "EXPLODE (LINK TO ANOTHER TANO FILE)", d.link[0] ? 1 : 0);
    checkbox_create(&d.auto_explode, top + 84, left + 40, "AUTO-EXPLODE (ACTIVATE WITH MOUSE CLICK)",
                    target->auto_explode ? 1 : 0);
    small_text(top + 97, left + 40, "TO FILE:  ");
    textfield_create(&d.link_field, top + 97, left + 95, 200, 80, CLASS_FILE_NAME, d.link, d.link[0] != 0);
    dialog_ready();

    bool confirmed = false;
    for (bool done = false; !done;) {
        EventKind event = wait_event(true, false);
        if (event == BUTTONS && !(pointer_buttons & 7)) continue;  // a release
        dialog_hide_pointer();
        if (event == MOTION) {
            pushbutton_track(&d.ok);
            pushbutton_track(&d.cancel);
        } else if (event == KEY) {
            uint16_t code = read_key();
            uint8_t c = static_cast<uint8_t>(code & 0xFF);
            bool insert = is_insert_text_key(code, shift_state());
            if (insert && textfield_hit(&d.command_field)) {
                edit_command(d);
            } else if (insert && textfield_hit(&d.link_field)) {
                edit_link(d);
            } else {
                confirmed = c == 13 || c == 'O' || c == 'o';
                done = true;
            }
        } else if (pushbutton_hit(&d.ok)) {
            confirmed = done = true;
        } else if (pushbutton_hit(&d.cancel) || !pointer_in_popup()) {
            done = true;
        } else if (textfield_hit(&d.command_field)) {
            edit_command(d);
        } else if (textfield_hit(&d.link_field)) {
            edit_link(d);
        } else {
            press_box(d);  // a press elsewhere inside the popup is ignored
        }
        dialog_show_pointer();
    }
    dialog_close(false);
    if (confirmed) apply(target, d);
    deselect_after_operation();
    return 0;
}

// ---------------------------------------------------------------- Exec, Explode, Parent

int exec_feature() {
    Figure* target = target_of_selection();
    if (!target) {
        show_message(NO_TARGET);
        return 0;
    }
    if (!has_text(target->exec_command)) {
        show_message(NO_COMMAND);
        return 0;
    }
    exec_target(target);
    return 0;
}

int auto_exec_feature() {
    Figure* target = target_of_selection();
    if (!target || !has_text(target->exec_command)) return exec_feature();
    if (!auto_exec_allowed(target->exec_command)) {
        deselect_target(target);
        return 0;
    }
    exec_target(target);
    return 0;
}

int explode_feature() {
    Figure* target = target_of_selection();
    if (!target || !has_text(target->explode_file)) {
        show_message(NO_LINK);
        return 0;
    }
    char name[81];
    if (!link_name(target->explode_file, name)) return 0;
    deselect_target(target);
    char left_behind[81];
    if (!open_linked(name, left_behind)) return 0;
    // The way back is part of the opened diagram, saved with it.
    if (std::strcmp(settings.parent_file, left_behind) != 0) {
        copy_80(settings.parent_file, left_behind);
        diagram.modified = 1;
    }
    return 0;
}

int parent_feature() {
    if (!settings.parent_file[0]) {
        show_message(NO_PARENT);
        return 0;
    }
    char name[81];
    if (!link_name(settings.parent_file, name)) return 0;
    char left_behind[81];
    open_linked(name, left_behind);
    return 0;
}

// ---------------------------------------------------------------- the target and the menus

// One figure selected: that figure.  Several: all must share one group
// other than 0; the target is that group's frame (group role 2), looked for
// among the selected figures first and then among all figures.  The lists
// are walked by node, so that a walk under way keeps its place.
Figure* target_of_selection() {
    ObjectList& selected = diagram.selected_figures;
    int16_t count = list_count(selected);
    if (count <= 0) return nullptr;
    ListNode* first = list_next_node(selected, nullptr);
    if (count == 1) return static_cast<Figure*>(first->data);
    int16_t group = static_cast<Figure*>(first->data)->group;
    if (group == 0) return nullptr;
    Figure* frame = nullptr;
    for (ListNode* n = first; n; n = list_next_node(selected, n)) {
        auto* f = static_cast<Figure*>(n->data);
        if (f->group != group) return nullptr;
        if (f->group_role == 2 && !frame) frame = f;
    }
    if (frame) return frame;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        auto* f = static_cast<Figure*>(n->data);
        if (f->group == group && f->group_role == 2) return f;
    }
    return nullptr;
}

bool has_single_target() { return target_of_selection() != nullptr; }

int exec_available() {
    Figure* f = target_of_selection();
    return f && has_text(f->exec_command);
}

int explode_available() {
    Figure* f = target_of_selection();
    return f && has_text(f->explode_file);
}

int parent_available() { return settings.parent_file[0] != 0; }
