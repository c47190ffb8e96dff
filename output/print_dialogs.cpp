// The Print feature and its two dialogs: "Print and Page Layout" (margins,
// page boundaries, the reduce/enlarge factor, the orientation, and the way
// to Print, Set-Up and Adjust Page) and "Print Set-Up" (the printer from the
// printer list, the paper and the output port).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/controls.h"
#include "display/redraw.h"
#include "display/view.h"
#include "edit/page_layout.h"
#include "model/file_commands.h"
#include "model/objects.h"
#include "model/settings_files.h"
#include "output/print_setup.h"
#include "platform/dos.h"
#include "ui/dialog_controls.h"
#include "ui/input.h"
#include "ui/line_editor.h"

namespace {

// ---------------------------------------------------------------- remembered values

// What either dialog puts back when it is cancelled, and compares to tell
// whether the page changed.
struct PageState {
    int16_t printer_index, printer_type, paper;
    float custom_width, custom_height;
    char port[sizeof printer_setup.port];
    int16_t page_origin_y, page_origin_x, orientation;
    float page_scale, margin_left, margin_right, margin_top, margin_bottom;
};

PageState current_page_state() {
    PageState s;
    s.printer_index = printer_setup.printer_index;
    s.printer_type = printer_setup.printer_type;
    s.paper = printer_setup.paper;
    s.custom_width = printer_setup.custom_width;
    s.custom_height = printer_setup.custom_height;
    std::memcpy(s.port, printer_setup.port, sizeof s.port);
    s.page_origin_y = settings.page_origin_y;
    s.page_origin_x = settings.page_origin_x;
    s.orientation = settings.orientation;
    s.page_scale = settings.page_scale;
    s.margin_left = settings.margin_left;
    s.margin_right = settings.margin_right;
    s.margin_top = settings.margin_top;
    s.margin_bottom = settings.margin_bottom;
    return s;
}

void restore_page_state(const PageState& s) {
    printer_setup.printer_index = s.printer_index;
    printer_setup.printer_type = s.printer_type;
    printer_setup.paper = s.paper;
    printer_setup.custom_width = s.custom_width;
    printer_setup.custom_height = s.custom_height;
    std::memcpy(printer_setup.port, s.port, sizeof s.port);
    settings.page_origin_y = s.page_origin_y;
    settings.page_origin_x = s.page_origin_x;
    settings.orientation = s.orientation;
    settings.page_scale = s.page_scale;
    settings.margin_left = s.margin_left;
    settings.margin_right = s.margin_right;
    settings.margin_top = s.margin_top;
    settings.margin_bottom = s.margin_bottom;
}

// The diagram's own page settings differ (they are saved with the diagram).
bool diagram_page_differs(const PageState& a, const PageState& b) {
    return a.page_origin_y != b.page_origin_y || a.page_origin_x != b.page_origin_x ||
           a.orientation != b.orientation || a.page_scale != b.page_scale || a.margin_left != b.margin_left ||
           a.margin_right != b.margin_right || a.margin_top != b.margin_top || a.margin_bottom != b.margin_bottom;
}

// Anything the page geometry or the printed page depends on differs.
bool page_differs(const PageState& a, const PageState& b) {
    return a.printer_type != b.printer_type || a.paper != b.paper || a.custom_width != b.custom_width ||
           a.custom_height != b.custom_height || diagram_page_differs(a, b);
}

bool has_capability(uint8_t bit) { return (printer_capabilities(printer_setup.printer_type) & bit) != 0; }

// Writes a text of the dialog in the small font, in the popup's pen.
void dialog_text(int row, int col, const char* text) { small_text(row, col, text); }

// ---------------------------------------------------------------- Print and Page Layout

enum LayoutChoice { CHOSE_CANCEL, CHOSE_OK, CHOSE_PRINT, CHOSE_SETUP, CHOSE_ADJUST };

struct PageLayoutDialog {
    PushButton ok, cancel, print, setup, adjust;
    CheckBox boundaries, portrait, landscape;
    NumberField margin_left, margin_right, margin_top, margin_bottom, scale;
    int16_t scale_percent;
};

// The margin and scale fields: a hit field is edited when the printer type
// allows it (the value then held to its range), otherwise the press beeps.
// False when the pointer is on no field.
bool edit_layout_field(PageLayoutDialog& d) {
    struct Margin {
        NumberField* field;
        float paper;
        const float* other;
    } margins[4] = {
        {&d.margin_left, paper_width, &settings.margin_right},
        {&d.margin_right, paper_width, &settings.margin_left},
        {&d.margin_top, paper_height, &settings.margin_bottom},
        {&d.margin_bottom, paper_height, &settings.margin_top},
    };
    for (Margin& m : margins) {
        if (!numberfield_hit(m.field)) continue;
        if (!has_capability(CAP_MARGINS)) {
            beep();
            return true;
        }
        dialog_show_pointer();
        numberfield_edit(m.field);
        dialog_hide_pointer();
        numberfield_clamp_real(m.field, 0.5, (double)m.paper - (double)*m.other - 0.5);
        return true;
    }
    if (!numberfield_hit(&d.scale)) return false;
    if (!has_capability(CAP_SCALE)) {
        beep();
        return true;
    }
    dialog_show_pointer();
    numberfield_edit(&d.scale);
    dialog_hide_pointer();
    numberfield_clamp_int(&d.scale, 25, 250);
    settings.page_scale = (float)(d.scale_percent / 100.0);
    return true;
}

void set_orientation_boxes(PageLayoutDialog& d) {
    control_set(&d.portrait, settings.orientation == 0);
    control_set(&d.landscape, settings.orientation == 1);
}

// A press inside the dialog: the choice that ends it, or -1 to go on.
int layout_press(PageLayoutDialog& d) {
    if (pushbutton_hit(&d.ok)) return CHOSE_OK;
    if (pushbutton_hit(&d.cancel)) return CHOSE_CANCEL;
    if (pushbutton_hit(&d.print)) return CHOSE_PRINT;
    if (pushbutton_hit(&d.adjust)) return CHOSE_ADJUST;
    if (pushbutton_hit(&d.setup)) return CHOSE_SETUP;
    if (!pointer_in_popup()) return CHOSE_CANCEL;
    if (checkbox_hit(&d.boundaries)) {
        control_toggle(&d.boundaries);
        if (control_state(&d.boundaries)) {
            // The page starts at the top-left corner of the screen, in
            // diagram units: the view origin divided by the zoom.
            settings.page_origin_y = (int16_t)std::trunc((double)view_origin_y / (double)zoom);
            settings.page_origin_x = (int16_t)std::trunc((double)view_origin_x / (double)zoom);
        } else {
            settings.page_origin_y = 0;
            settings.page_origin_x = 0;
        }
    } else if (checkbox_hit(&d.portrait)) {
        settings.orientation = 0;
        set_orientation_boxes(d);
    } else if (checkbox_hit(&d.landscape)) {
        if (has_capability(CAP_LANDSCAPE))
            settings.orientation = 1;
        else
            beep();
        set_orientation_boxes(d);
    } else {
        edit_layout_field(d);
    }
    return -1;
}

// A key: the key of Insert Text edits the field under the pointer; a
// letter chooses its button; any other key cancels.
int layout_key(PageLayoutDialog& d) {
    uint16_t key = read_key();
    if (is_insert_text_key(key, shift_state())) {
        edit_layout_field(d);
        return -1;
    }
    switch (key & 0xFF) {
        case 's': case 'S': return CHOSE_SETUP;
        case 'p': case 'P': return CHOSE_PRINT;
        case 'a': case 'A': return CHOSE_ADJUST;
        case 'o': case 'O': return CHOSE_OK;
        default: return CHOSE_CANCEL;
    }
}

// ---------------------------------------------------------------- Print Set-Up

// The printer list file: the user's folder first, then the installation.
DosFile* open_printer_list() {
    static const char name[] = "PRINTERS.LST";
    char path[2 * MAX_PATH_LENGTH + 16];
    const char* user = dos_getenv("TANOUSER");
    if (user && user[0]) {
        home_path(path, sizeof path, name, true);
        if (DosFile* f = dos_fopen(path, "r")) return f;
    }
    home_path(path, sizeof path, name, false);
    return dos_fopen(path, "r");
}

enum { PRINTER_NAME_LENGTH = 45 };

struct PrintSetupDialog {
    PushButton ok, cancel;
    TextField printer;
    char printer_name[PRINTER_NAME_LENGTH + 1];
    ListBox list;
    CheckBox paper[PAPER_COUNT];
    NumberField custom_width, custom_height;
    CheckBox port[4];  // the port choice: 0 FILE, 1 to 3 LPT1 to LPT3
    TextField file;
    char file_name[MAX_PATH_LENGTH + 1];
    int port_choice;
};

// The rows of the paper boxes, in paper number order.
const int16_t paper_rows[PAPER_COUNT] = {114, 124, 164, 134, 144, 154};
// The rows of the port boxes, by port choice.
const int16_t port_rows[4] = {215, 185, 195, 205};
const char* const port_labels[4] = {"FILE:", "LPT1", "LPT2", "LPT3"};

void show_printer_name(PrintSetupDialog& d, const char* name) {
    textfield_hide(&d.printer);
    std::strncpy(d.printer_name, name, PRINTER_NAME_LENGTH);
    d.printer_name[PRINTER_NAME_LENGTH] = 0;
    textfield_show(&d.printer);
}

void set_paper_boxes(PrintSetupDialog& d) {
    for (int p = 0; p < PAPER_COUNT; p++) control_set(&d.paper[p], printer_setup.paper == p);
}

void set_port_boxes(PrintSetupDialog& d) {
    for (int p = 0; p < 4; p++) control_set(&d.port[p], d.port_choice == p);
    textfield_set_shown(&d.file, d.port_choice == 0);
}

// A new paper: the custom size fields are shown only for CUSTOM.
void choose_paper(PrintSetupDialog& d, int paper) {
    if (paper == printer_setup.paper) {
        set_paper_boxes(d);
        return;
    }
    if (printer_setup.paper == PAPER_CUSTOM) {
        numberfield_hide(&d.custom_width);
        numberfield_hide(&d.custom_height);
    }
    printer_setup.paper = (int16_t)paper;
    set_paper_boxes(d);
    if (paper == PAPER_CUSTOM) {
        numberfield_show(&d.custom_width);
        numberfield_show(&d.custom_height);
    }
}

// A printer of another type takes the limits of its type: what it cannot
// change goes back to the default, and a raster printer prints on LETTER.
void choose_printer_type(PrintSetupDialog& d, int type) {
    printer_setup.printer_type = (int16_t)type;
    // The file field of a printer port holds the type's default file.
    if (d.port_choice != 0) std::strcpy(d.file_name, default_output_file_of(type));
    uint8_t capabilities = printer_capabilities(type);
    if (!(capabilities & CAP_MARGINS))
        settings.margin_left = settings.margin_right = settings.margin_top = settings.margin_bottom = 0.5f;
    if (!(capabilities & CAP_LANDSCAPE)) settings.orientation = 0;
    if (!(capabilities & CAP_SCALE)) settings.page_scale = 1.0f;
    if (capabilities & CAP_RASTER) choose_paper(d, PAPER_LETTER);
    page_geometry_update();
}

// A press on the list: a line other than the one shown becomes the printer.
// A line whose type this program has no printer for is refused.
void setup_list_press(PrintSetupDialog& d, const PrinterList& list) {
    const char* name = listbox_click(&d.list);
    if (!name || std::strcmp(name, d.printer_name) == 0) return;
    int line = d.list.chosen;
    int type = list.types[line];
    if (!printer_type_known(type)) {
        beep();
        return;
    }
    show_printer_name(d, name);
    printer_setup.printer_index = (int16_t)line;
    if (type != printer_setup.printer_type) choose_printer_type(d, type);
}

// A press on a paper box or a custom size field: LETTER is always taken,
// another paper only where the printer type offers it.
bool setup_paper_press(PrintSetupDialog& d) {
    int paper = -1;
    NumberField* size = nullptr;
    for (int p = 0; p < PAPER_COUNT; p++)
        if (checkbox_hit(&d.paper[p])) paper = p;
    if (paper < 0) {
        if (numberfield_hit(&d.custom_width)) size = &d.custom_width;
        else if (numberfield_hit(&d.custom_height)) size = &d.custom_height;
        else return false;
        paper = PAPER_CUSTOM;
    }
    if (paper != PAPER_LETTER && !has_capability(CAP_PAPER)) {
        beep();
        return true;
    }
    choose_paper(d, paper);
    if (size) {
        dialog_show_pointer();
        numberfield_edit(size);
        dialog_hide_pointer();
        numberfield_clamp_real(size, 1.5, 17.0);
    }
    page_geometry_update();
    return true;
}

bool setup_port_press(PrintSetupDialog& d) {
    for (int p = 0; p < 4; p++) {
        if (!checkbox_hit(&d.port[p])) continue;
        d.port_choice = p;
        set_port_boxes(d);
        return true;
    }
    if (!textfield_hit(&d.file)) return false;
    if (d.port_choice != 0) {
        d.port_choice = 0;
        set_port_boxes(d);
    }
    textfield_edit(&d.file, false, 0, nullptr);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- the dialogs

int page_layout_dialog() {
    if (printer_setup.port[0] == 0) std::strcpy(printer_setup.port, "LPT1");
    const PageState before = current_page_state();

    int16_t top, left;
    dialog_open(top, left, 164, 294, "Print and Page Layout");
    PageLayoutDialog d;
    pushbutton_create(&d.ok, top + 158, left + 224, OK_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    pushbutton_create(&d.cancel, top + 158, left + 8, CANCEL_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    pushbutton_create(&d.print, top + 137, left + 194, "    PRINT     ", 0, 21);
    pushbutton_create(&d.setup, top + 106, left + 194, "   SET-UP     ", 0, 12);
    dialog_text(top + 36, left + 10, "MARGINS:");
    dialog_text(top + 44, left + 10, "(inches)");
    dialog_text(top + 28, left + 72, "LEFT     RIGHT    TOP      BOTTOM");
    numberfield_create_real(&d.margin_left, top + 39, left + 75, 40, &settings.margin_left, 5, true);
    numberfield_create_real(&d.margin_right, top + 39, left + 129, 40, &settings.margin_right, 5, true);
    numberfield_create_real(&d.margin_top, top + 39, left + 183, 40, &settings.margin_top, 5, true);
    numberfield_create_real(&d.margin_bottom, top + 39, left + 237, 40, &settings.margin_bottom, 5, true);
    checkbox_create(&d.boundaries, top + 69, left + 13, "ENABLE PAGE BOUNDARIES", settings.page_origin_y != 0);
    pushbutton_create(&d.adjust, top + 68, left + 194, " ADJUST PAGE  ", 0, 12);
    dialog_text(top + 106, left + 10, "REDUCE/ENLARGE PAGE:      %");
    d.scale_percent = (int16_t)std::trunc((double)settings.page_scale * 100.0);
    numberfield_create_int(&d.scale, top + 106, left + 141, 29, &d.scale_percent, 3, true);
    dialog_text(top + 128, left + 10, "ORIENTATION:");
    checkbox_create(&d.portrait, top + 128, left + 90, "PORTRAIT", settings.orientation == 0);
    checkbox_create(&d.landscape, top + 138, left + 90, "LANDSCAPE", settings.orientation == 1);
    dialog_ready();

    int choice = -1;
    while (choice < 0) {
        EventKind event = wait_event(true, false);
        dialog_hide_pointer();
        if (event == MOTION) {
            pushbutton_track(&d.print);
            pushbutton_track(&d.setup);
            pushbutton_track(&d.ok);
            pushbutton_track(&d.adjust);
            pushbutton_track(&d.cancel);
        } else if (event == KEY) {
            choice = layout_key(d);
        } else if (pointer_buttons & 7) {
            choice = layout_press(d);
        }
        dialog_show_pointer();
    }
    dialog_close(false);

    if (choice == CHOSE_CANCEL) {
        restore_page_state(before);
        return 0;
    }
    if (choice == CHOSE_SETUP) return 1;
    const PageState after = current_page_state();
    if (page_differs(before, after)) {
        if (diagram_page_differs(before, after)) diagram.modified = 1;
        page_geometry_update();
        redraw_view();
    }
    if (choice == CHOSE_PRINT) {
        print_diagram();
    } else if (choice == CHOSE_ADJUST) {
        zoom_about_centre = 1;
        repage_feature();
    }
    return 0;
}

void print_setup_dialog() {
    const PageState before = current_page_state();
    PrintSetupDialog d;
    d.port_choice = 0;
    for (int p = 1; p <= 3; p++) {
        char name[5];
        std::snprintf(name, sizeof name, "LPT%d", p);
        if (std::strcmp(printer_setup.port, name) == 0) d.port_choice = p;
    }
    if (d.port_choice == 0)
        std::memcpy(d.file_name, printer_setup.port, sizeof d.file_name);
    else
        std::strcpy(d.file_name, default_output_file_of(printer_setup.printer_type));

    DosFile* file = open_printer_list();
    if (!file) {
        if (print_show_message) print_show_message(MSG_NO_PRINTER_LIST);
        return;
    }
    PrinterList list;
    bool read = read_printer_list(file, &list);
    dos_fclose(file);
    if (!read) {
        if (print_show_message) print_show_message(MSG_NO_PRINTER_LIST);
        return;
    }
    // The printer shown is the one of the remembered line; an index that
    // is not a line of this list shows none.
    int index = printer_setup.printer_index;
    std::strcpy(d.printer_name, "");
    if (index >= 0 && index < list.count) {
        std::strncpy(d.printer_name, list.names[index], PRINTER_NAME_LENGTH);
        d.printer_name[PRINTER_NAME_LENGTH] = 0;
    }

    int16_t top, left;
    dialog_open(top, left, 249, 330, "Print Set-Up");
    pushbutton_create(&d.ok, top + 243, left + 260, OK_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    pushbutton_create(&d.cancel, top + 243, left + 8, CANCEL_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    dialog_text(top + 29, left + 7, "PRINTER:  ");
    textfield_create(&d.printer, top + 29, left + 68, 231, PRINTER_NAME_LENGTH, CLASS_ANY, d.printer_name, true);
    bool list_made = listbox_create(&d.list, top + 46, left + 66, 6, list.buffer, list.count, 231) != nullptr;
    if (list_made && index >= 0 && index < list.count) listbox_scroll_to(&d.list, index);
    dialog_text(top + 114, left + 17, "PAPER:");
    for (int p = 0; p < PAPER_COUNT; p++)
        checkbox_create(&d.paper[p], top + paper_rows[p], left + 65, paper_names[p], printer_setup.paper == p);
    bool custom = printer_setup.paper == PAPER_CUSTOM;
    numberfield_create_real(&d.custom_width, top + 167, left + 129, 36, &printer_setup.custom_width, 4, custom);
    dialog_text(top + 167, left + 162, "x");
    numberfield_create_real(&d.custom_height, top + 167, left + 174, 36, &printer_setup.custom_height, 4, custom);
    dialog_text(top + 185, left + 22, "PORT:");
    for (int p : {1, 2, 3, 0})
        checkbox_create(&d.port[p], top + port_rows[p], left + 65, port_labels[p], d.port_choice == p);
    textfield_create(&d.file, top + 218, left + 118, 200, MAX_PATH_LENGTH, CLASS_FILE_NAME, d.file_name,
                     d.port_choice == 0);
    dialog_ready();

    bool confirmed = false;
    for (bool done = false; !done;) {
        EventKind event = listbox_wait_event(list_made ? &d.list : nullptr);
        dialog_hide_pointer();
        if (event == MOTION) {
            pushbutton_track(&d.ok);
            pushbutton_track(&d.cancel);
        } else if (event == KEY) {
            uint16_t key = read_key();
            uint8_t c = (uint8_t)(key & 0xFF);
            uint8_t scan = (uint8_t)(key >> 8);
            if (c != 0) {
                confirmed = c == 13 || c == 'O' || c == 'o';
                done = true;
            } else if (list_made && (scan == 0x48 || scan == 0x50 || scan == 0x49 || scan == 0x51)) {
                int step = scan == 0x48 ? -1 : scan == 0x50 ? 1 : scan == 0x49 ? -6 : 6;
                listbox_scroll_to(&d.list, d.list.first + step);
            } else {
                confirmed = done = true;
            }
        } else if (pointer_buttons & 7) {
            if (pushbutton_hit(&d.ok)) {
                confirmed = done = true;
            } else if (pushbutton_hit(&d.cancel) || !pointer_in_popup()) {
                done = true;
            } else if (!setup_paper_press(d) && !setup_port_press(d) && list_made) {
                setup_list_press(d, list);
            }
        }
        dialog_show_pointer();
    }

    if (list_made) listbox_destroy(&d.list, 0);
    free_printer_list(&list);
    dialog_close(false);
    if (!confirmed) {
        restore_page_state(before);
        page_geometry_update();
        return;
    }
    if (d.port_choice == 0)
        std::memcpy(printer_setup.port, d.file_name, sizeof printer_setup.port);
    else
        std::snprintf(printer_setup.port, sizeof printer_setup.port, "LPT%d", d.port_choice);
    save_printer_setup();
    // The page boundary on the screen follows a changed printer or paper.
    const PageState after = current_page_state();
    if (page_differs(before, after)) {
        if (diagram_page_differs(before, after)) diagram.modified = 1;
        redraw_view();
    }
}

void print_feature() {
    int r;
    do {
        r = page_layout_dialog();
        if (r == 1) print_setup_dialog();
    } while (r == 1);
}
