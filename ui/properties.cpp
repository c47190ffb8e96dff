// The property dialogs (Figure Properties, Connector Properties,
// Preferences), the colour features and the editor preferences.
//
// The two property dialogs apply their settings to the defaults for new
// objects, to every object of the kind, or to the selected ones; every
// change of what the screen shows follows the order erase, change, draw.
// Preferences change at once, click by click; the dialog only decides
// whether they are saved and whether the picture must be drawn anew.
#include "ui/properties.h"

#include <initializer_list>

#include "core/controls.h"
#include "core/panel.h"
#include "display/redraw.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/connector_features.h"
#include "edit/connectors.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "model/objects.h"
#include "model/settings_files.h"
#include "platform/keyboard.h"
#include "platform/kit.h"
#include "ui/dialog_controls.h"
#include "ui/input.h"

uint8_t end_connect_mode = 1;
uint8_t auto_scroll = 0;
uint8_t auto_align = 0;
uint8_t create_centered = 0;
uint8_t auto_deselect = 1;
uint8_t outline_scroll = 0;
uint8_t end_text_on_move = 1;
uint8_t show_grid = 0;
uint8_t snap_centers = 0;
uint8_t snap_sides = 0;
int16_t grid_size = 32;
uint8_t auto_lock = 0;
uint8_t show_invisible = 0;

namespace {

// ---------------------------------------------------------------- the dialog loop

enum Outcome { GOING_ON, CONFIRMED, CANCELLED };

// Reads the key a dialog is told about (both bytes of an extended key):
// Enter, 'O' and 'o' confirm, every other key cancels.
Outcome confirming_key() {
    uint8_t c = read_console_char();
    if (c == 0) {
        read_console_char();
        return CANCELLED;
    }
    return c == 13 || c == 'O' || c == 'o' ? CONFIRMED : CANCELLED;
}

// The loop of the two property dialogs: buttons light while the pointer is
// on them; OK confirms; CANCEL or a press outside the popup cancels; any
// other press inside goes to press(), which hit-tests the dialog's boxes (a
// press on none of them is ignored).  Returns with the popup closed.
template <class Press>
bool run_property_dialog(PushButton& ok, PushButton& cancel, Press press) {
    dialog_ready();
    Outcome outcome = GOING_ON;
    while (outcome == GOING_ON) {
        EventKind event = wait_event(true, false);
        if (event == KEY) {
            outcome = confirming_key();
            continue;
        }
        if (event == BUTTONS && !(pointer_buttons & 7)) continue;  // a release
        dialog_hide_pointer();
        if (event == MOTION) {
            pushbutton_track(&ok);
            pushbutton_track(&cancel);
        } else if (pushbutton_hit(&ok)) {
            outcome = CONFIRMED;
        } else if (pushbutton_hit(&cancel) || !pointer_in_popup()) {
            outcome = CANCELLED;
        } else {
            press();
        }
        dialog_show_pointer();
    }
    dialog_close(false);
    return outcome == CONFIRMED;
}

// A group of check boxes of which at most one is on: the one hit becomes
// the only one on.  True when one of the group was hit.
template <int N>
bool choose_in_group(CheckBox (&group)[N]) {
    for (CheckBox& box : group)
        if (checkbox_hit(&box)) {
            for (CheckBox& other : group)
                if (&other != &box) control_set_off(&other);
            control_set_on(&box);
            return true;
        }
    return false;
}

// The index of the one box on in a group, -1 when none is.
template <int N>
int chosen_in_group(const CheckBox (&group)[N]) {
    for (int i = 0; i < N; ++i)
        if (control_state(&group[i])) return i;
    return -1;
}

uint16_t kit_black() { return kit_colour_values().entry[0]; }
uint16_t kit_white() { return kit_colour_values().entry[15]; }

}  // namespace

// ---------------------------------------------------------------- colour features

// On the Hercules display the two colours are the kit's white and black:
// foreground and background change places.  The panel's strip is drawn in
// them there, so it is drawn anew too.
namespace {

void swap_hercules_colours() {
    background_colour = background_colour == kit_black() ? kit_white() : kit_black();
    uint16_t foreground = background_colour == kit_black() ? kit_white() : kit_black();
    drawing_colour = static_cast<uint16_t>(foreground ^ background_colour);
    current_colour = drawing_colour;
    panel_draw();
    redraw_view();
}

}  // namespace

int foreground_colour_feature() {
    if (hercules_display()) {
        swap_hercules_colours();
        return 0;
    }
    drawing_colour = static_cast<uint16_t>((drawing_colour + 1) % 16);
    current_colour = drawing_colour;
    redraw_view();
    return 0;
}

// The foreground seen (drawing colour XOR background) stays as it was.
int background_colour_feature() {
    if (hercules_display()) {
        swap_hercules_colours();
        return 0;
    }
    uint16_t seen = static_cast<uint16_t>(drawing_colour ^ background_colour);
    background_colour = static_cast<uint16_t>((background_colour + 1) % 16);
    drawing_colour = static_cast<uint16_t>(seen ^ background_colour);
    current_colour = drawing_colour;
    redraw_view();
    return 0;
}

int menu_colour_feature() {
    if (hercules_display()) {
        menu_colour = menu_colour == kit_white() ? kit_black() : kit_white();
        panel_draw();
        redraw_view();
        return 0;
    }
    menu_colour = static_cast<uint16_t>((menu_colour + 1) % 16);
    panel_draw();
    return 0;
}

// ---------------------------------------------------------------- Figure Properties

namespace {

enum { FIGURE_DIALOG_HEIGHT = 149, FIGURE_DIALOG_WIDTH = 295 };

// The alignment boxes LEFT, CENTER, RIGHT show text_align 2, 0, 1; the font
// boxes SMALL and LARGE show font 1 and 0.
const uint8_t ALIGN_OF_BOX[3] = {2, 0, 1};
const uint8_t FONT_OF_BOX[2] = {1, 0};

struct LockBox {
    const char* label;
    int row;
    uint8_t bit;
};
const LockBox LOCK_BOXES[7] = {
    {"VERTICAL POSITION", 25, LOCK_VERTICAL_POSITION},
    {"HORIZONTAL POSITION", 35, LOCK_HORIZONTAL_POSITION},
    {"HEIGHT", 45, LOCK_HEIGHT},
    {"WIDTH", 55, LOCK_WIDTH},
    {"SELECTION", 65, LOCK_SELECTION},
    {"DELETION", 75, LOCK_DELETION},
    {"TEXT MODIFICATION", 85, LOCK_TEXT},
};

template <int N>
int box_of_value(const uint8_t (&values)[N], int value) {
    for (int i = 0; i < N; ++i)
        if (values[i] == value) return i;
    return -1;
}

// What the dialog asks for: the alignment and the font (-1 where the dialog
// shows none), whether each was chosen by a click, the lock value and the
// lock bits touched, and where to apply it.
struct FigureChoice {
    int align = -1, font = -1;
    bool align_chosen = false, font_chosen = false;
    uint8_t locks = 0, touched = 0;
    bool new_figures = false, all_figures = false, selected_figures = false;
};

// The connector whose label the figure is; null when none is.
Connector* connector_of_label(const Figure* label) {
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
        auto* c = static_cast<Connector*>(n->data);
        if (c->label == label) return c;
    }
    return nullptr;
}

// One target of the dialog.  A selected figure shows as its selection
// rectangle, on which alignment and font leave no trace; a figure that stays
// unselected (a label, or one that its SELECTION lock keeps from being
// selected) shows its text, and is erased before the change and drawn after.
// A label that takes another font changes its size, and the line of its
// connector, broken around it, with it: the connector is erased first and
// drawn again at the end.
void apply_to_figure(Figure* f, const FigureChoice& d) {
    select_figure(f, true);
    Connector* owner = d.font_chosen && f->type == LABEL ? connector_of_label(f) : nullptr;
    if (owner) erase_connector(owner);
    const bool drawn_plain = !f->selected;
    if (drawn_plain) draw_figure(f);
    if (d.align_chosen && f->type != LABEL) f->text_align = static_cast<uint8_t>(d.align);
    if (d.font_chosen) f->font = static_cast<uint8_t>(d.font);
    uint8_t touched = d.touched;
    if (f->group != 0) touched &= static_cast<uint8_t>(~LOCK_SELECTION);
    if (f->group_role == 2) touched &= static_cast<uint8_t>(~LOCK_TEXT);
    f->locks = static_cast<uint8_t>((f->locks & ~touched) | (d.locks & touched));
    if (drawn_plain) draw_figure(f);
    // Refitted to the text in its new font: a label takes the size of its
    // text, other figures grow where the text needs it.
    if (d.font_chosen) {
        if (f->type == LABEL)
            resize_figure(f, false, -1, 0, 0);
        else
            resize_figure(f, false, -1, f->view_width, f->view_height);
    }
    if (owner) route_connector(owner);
}

void apply_figure_choice(const FigureChoice& d) {
    diagram.modified = 1;
    if (d.all_figures || d.selected_figures) {
        for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
            auto* f = static_cast<Figure*>(n->data);
            if (d.all_figures || f->selected) apply_to_figure(f, d);
        }
    }
    if (d.new_figures) {
        if (d.align >= 0) settings.default_align = static_cast<int16_t>(d.align);
        if (d.font >= 0) settings.default_font = static_cast<int16_t>(d.font);
        settings.default_locks = d.locks;
    }
    if (d.all_figures)
        deselect_all();
    else
        deselect_after_operation();
}

}  // namespace

int figure_properties() {
    const int selected = list_count(diagram.selected_figures);
    int align = -1, font = -1;
    uint8_t locks = 0;
    if (selected == 0) {
        align = settings.default_align;
        font = settings.default_font;
        locks = settings.default_locks;
    } else if (selected == 1) {
        const auto* f = static_cast<const Figure*>(list_next_node(diagram.selected_figures, nullptr)->data);
        align = f->text_align;
        font = f->font;
        locks = f->locks;
    }
    const int align_box = box_of_value(ALIGN_OF_BOX, align);
    const int font_box = box_of_value(FONT_OF_BOX, font);

    int16_t top, left;
    dialog_open(top, left, FIGURE_DIALOG_HEIGHT, FIGURE_DIALOG_WIDTH, "Figure Properties");
    PushButton ok, cancel;
    pushbutton_create(&ok, top + 143, left + 225, OK_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    pushbutton_create(&cancel, top + 143, left + 8, CANCEL_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    small_text(top + 106, left + 8, "APPLY CHANGES TO...");
    CheckBox new_figures, all_figures, selected_figures;
    checkbox_create(&new_figures, top + 126, left + 128, "NEW FIGURES", selected == 0);
    checkbox_create(&all_figures, top + 116, left + 128, "ALL FIGURES", 0);
    checkbox_create(&selected_figures, top + 106, left + 128, "ALL SELECTED FIGURES", selected != 0);
    small_text(top + 25, left + 8, "TEXT:");
    CheckBox align_boxes[3];
    const char* const align_labels[3] = {"LEFT", "CENTER", "RIGHT"};
    for (int i = 0; i < 3; ++i)
        checkbox_create(&align_boxes[i], top + 25 + 10 * i, left + 51, align_labels[i], i == align_box);
    small_text(top + 63, left + 8, "FONT:");
    CheckBox font_boxes[2];
    const char* const font_labels[2] = {"SMALL", "LARGE"};
    for (int i = 0; i < 2; ++i)
        checkbox_create(&font_boxes[i], top + 63 + 10 * i, left + 51, font_labels[i], i == font_box);
    small_text(top + 25, left + 118, "LOCKS:");
    CheckBox lock_boxes[7];
    for (int i = 0; i < 7; ++i)
        checkbox_create(&lock_boxes[i], top + LOCK_BOXES[i].row, left + 161, LOCK_BOXES[i].label,
                        (locks & LOCK_BOXES[i].bit) != 0);

    FigureChoice d;
    d.locks = locks;
    bool confirmed = run_property_dialog(ok, cancel, [&] {
        if (choose_in_group(align_boxes)) {
            d.align_chosen = true;
            return;
        }
        if (choose_in_group(font_boxes)) {
            d.font_chosen = true;
            return;
        }
        for (CheckBox* apply : {&new_figures, &all_figures, &selected_figures})
            if (checkbox_hit(apply)) {
                control_toggle(apply);
                return;
            }
        for (int i = 0; i < 7; ++i)
            if (checkbox_hit(&lock_boxes[i])) {
                control_toggle(&lock_boxes[i]);
                d.locks ^= LOCK_BOXES[i].bit;
                d.touched |= LOCK_BOXES[i].bit;
                return;
            }
    });
    if (!confirmed) return 0;
    const int a = chosen_in_group(align_boxes), f = chosen_in_group(font_boxes);
    d.align = a >= 0 ? ALIGN_OF_BOX[a] : -1;
    d.font = f >= 0 ? FONT_OF_BOX[f] : -1;
    d.new_figures = control_state(&new_figures) != 0;
    d.all_figures = control_state(&all_figures) != 0;
    d.selected_figures = control_state(&selected_figures) != 0;
    apply_figure_choice(d);
    return 0;
}

// ---------------------------------------------------------------- Connector Properties

namespace {

enum { CONNECTOR_DIALOG_HEIGHT = 111, CONNECTOR_DIALOG_WIDTH = 290 };

// What the dialog asks for: the three locks (at most one of them on), the
// line style (-1 where the dialog shows none), whether the locks and the
// style were changed, and where to apply them.
struct ConnectorChoice {
    uint8_t lock_vertical = 0, lock_horizontal = 0, stiff = 0;
    int style = -1;
    bool locks_changed = false, style_changed = false;
    bool new_connectors = false, all_connectors = false, selected_connectors = false;
};

void apply_connector_choice(const ConnectorChoice& d) {
    diagram.modified = 1;
    if (d.all_connectors || d.selected_connectors) {
        for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
            auto* c = static_cast<Connector*>(n->data);
            if (!(d.all_connectors || c->selected) || same_group(c)) continue;
            if (d.locks_changed) {
                c->lock_horizontal = d.lock_horizontal;
                c->lock_vertical = d.lock_vertical;
                c->stiff = d.stiff;
            }
            if (d.style_changed && c->line_style != d.style) {
                erase_connector(c);
                c->line_style = static_cast<int16_t>(d.style);
                route_connector(c);
            }
        }
    }
    if (d.new_connectors) {
        settings.default_lock_vertical = d.lock_vertical;
        settings.default_lock_horizontal = d.lock_horizontal;
        settings.default_stiff = d.stiff;
        if (d.style >= 0 && d.style != settings.default_line_style) set_default_line_style(d.style);
    }
    deselect_after_operation();
}

}  // namespace

int connector_properties() {
    const int selected = list_count(diagram.selected_connectors);
    uint8_t vertical = 0, horizontal = 0, stiff = 0;
    int style = -1;
    if (selected == 0) {
        vertical = settings.default_lock_vertical;
        horizontal = settings.default_lock_horizontal;
        stiff = settings.default_stiff;
        style = settings.default_line_style;
    } else if (selected == 1) {
        const auto* c = static_cast<const Connector*>(list_next_node(diagram.selected_connectors, nullptr)->data);
        vertical = c->lock_vertical;
        horizontal = c->lock_horizontal;
        stiff = c->stiff;
        style = c->line_style;
    }

    int16_t top, left;
    dialog_open(top, left, CONNECTOR_DIALOG_HEIGHT, CONNECTOR_DIALOG_WIDTH, "Connector Properties");
    PushButton ok, cancel;
    pushbutton_create(&ok, top + 105, left + 220, OK_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    pushbutton_create(&cancel, top + 105, left + 8, CANCEL_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    small_text(top + 68, left + 8, "APPLY CHANGES TO...");
    CheckBox new_connectors, all_connectors, selected_connectors;
    checkbox_create(&new_connectors, top + 88, left + 128, "NEW CONNECTORS", selected == 0);
    checkbox_create(&all_connectors, top + 78, left + 128, "ALL CONNECTORS", 0);
    checkbox_create(&selected_connectors, top + 68, left + 128, "ALL SELECTED CONNECTORS", selected != 0);
    small_text(top + 26, left + 6, "LOCKS:");
    CheckBox lock_boxes[3];
    checkbox_create(&lock_boxes[0], top + 26, left + 49, "VERTICAL", vertical != 0);
    checkbox_create(&lock_boxes[1], top + 36, left + 49, "HORIZONTAL", horizontal != 0);
    checkbox_create(&lock_boxes[2], top + 46, left + 49, "STIFF", stiff != 0);
    small_text(top + 26, left + 165, "STYLE:");
    CheckBox style_boxes[3];
    for (int s = 0; s < 3; ++s) {
        const int row = top + 26 + 10 * s;
        checkbox_create(&style_boxes[s], row, left + 209, "", s == style);
        // The sample of the style: solid, dashed, dotted.
        draw_styled_line(row - 4, left + 229, row - 4, left + 269, s);
    }

    ConnectorChoice d;
    bool confirmed = run_property_dialog(ok, cancel, [&] {
        for (CheckBox* apply : {&new_connectors, &all_connectors, &selected_connectors})
            if (checkbox_hit(apply)) {
                control_toggle(apply);
                return;
            }
        for (CheckBox& box : lock_boxes)
            if (checkbox_hit(&box)) {
                control_toggle(&box);
                if (control_state(&box))
                    for (CheckBox& other : lock_boxes)
                        if (&other != &box) control_set_off(&other);
                d.locks_changed = true;
                return;
            }
        if (choose_in_group(style_boxes)) d.style_changed = true;
    });
    if (!confirmed) return 0;
    d.lock_vertical = static_cast<uint8_t>(control_state(&lock_boxes[0]));
    d.lock_horizontal = static_cast<uint8_t>(control_state(&lock_boxes[1]));
    d.stiff = static_cast<uint8_t>(control_state(&lock_boxes[2]));
    d.style = chosen_in_group(style_boxes);
    d.new_connectors = control_state(&new_connectors) != 0;
    d.all_connectors = control_state(&all_connectors) != 0;
    d.selected_connectors = control_state(&selected_connectors) != 0;
    apply_connector_choice(d);
    return 0;
}

// ---------------------------------------------------------------- Preferences

namespace {

enum { PREFERENCES_HEIGHT = 249, PREFERENCES_WIDTH = 275, PREFERENCE_COUNT = 14 };

struct PreferenceBox {
    const char* label;
    int row;
    uint8_t* flag;  // null for the finer grid, which is grid_size
};
const PreferenceBox PREFERENCE_BOXES[PREFERENCE_COUNT] = {
    {"AUTOMATICALLY ALIGN CONNECTED FIGURES", 23, &auto_align},
    {"AUTOMATICALLY LOCK STRAIGHT CONNECTORS", 33, &auto_lock},
    {"AUTOMATIC DESELECT AFTER OPERATIONS", 51, &auto_deselect},
    {"CREATE FIGURES CENTERED AT INITIAL POINT", 61, &create_centered},
    {"END CONNECTOR MODE AFTER EACH CONNECTOR", 71, &end_connect_mode},
    {"MENU ON RIGHT OF SCREEN", 81, &panel_shown},
    {"AUTOMATIC SCROLL WHEN NEAR EDGE OF SCREEN", 91, &auto_scroll},
    {"SHOW ONLY OUTLINES WHILE SCROLLING", 101, &outline_scroll},
    {"TERMINATE TEXT ENTRY WHEN MOUSE MOVES", 111, &end_text_on_move},
    {"SHOW INVISIBLE BOXES", 121, &show_invisible},
    {"SHOW GRID (WHEN NOT ZOOMED)", 139, &show_grid},
    {"SNAP CENTERS OF FIGURES TO GRID", 149, &snap_centers},
    {"SNAP CENTERS AND SIDES OF FIGURES TO GRID", 159, &snap_sides},
    {"FINER GRID ALIGNMENT", 169, nullptr},
};

bool preference_on(int i) {
    const uint8_t* flag = PREFERENCE_BOXES[i].flag;
    return flag ? *flag != 0 : grid_size == 16;
}

// A click changes the preference at once.  Snapping sides needs snapping
// centres: switching centres off switches sides off, switching sides on
// switches centres on.
void flip_preference(int i) {
    uint8_t* flag = PREFERENCE_BOXES[i].flag;
    if (!flag) {
        grid_size = grid_size == 16 ? 32 : 16;
        return;
    }
    *flag = static_cast<uint8_t>(1 - *flag);
    if (flag == &snap_centers && !snap_centers) snap_sides = 0;
    if (flag == &snap_sides && snap_sides) snap_centers = 1;
}

void show_preferences(CheckBox (&boxes)[PREFERENCE_COUNT]) {
    for (int i = 0; i < PREFERENCE_COUNT; ++i) control_set(&boxes[i], preference_on(i));
}

// TANO.PRF read again; the colours stay those of the screen now.
void load_last_saved() {
    const uint16_t drawing = drawing_colour, background = background_colour, menu = menu_colour;
    load_preferences();
    drawing_colour = drawing;
    background_colour = background;
    menu_colour = menu;
}

}  // namespace

int preferences() {
    const uint8_t old_panel_shown = panel_shown, old_show_grid = show_grid, old_show_invisible = show_invisible;

    int16_t top, left;
    dialog_open(top, left, PREFERENCES_HEIGHT, PREFERENCES_WIDTH, "Preferences");
    CheckBox boxes[PREFERENCE_COUNT];
    for (int i = 0; i < PREFERENCE_COUNT; ++i)
        checkbox_create(&boxes[i], top + PREFERENCE_BOXES[i].row, left + 10, PREFERENCE_BOXES[i].label,
                        preference_on(i));
    small_text(top + 187, left + 10, "COLORS:");
    small_text(top + 187, left + 60, "ALT-B TO CHANGE BACKGROUND COLOR");
    small_text(top + 197, left + 60, "ALT-F TO CHANGE FOREGROUND COLOR");
    small_text(top + 207, left + 60, "ALT-M TO CHANGE MENU COLOR");
    small_text(top + 225, left + 10, "KEYS:");
    small_text(top + 225, left + 60, "ALT-K TO REPROGRAM A KEY");
    PushButton save, last_saved, ok;
    pushbutton_create(&save, top + 243, left + 10, " SAVE  ", 0, DIALOG_BUTTON_HEIGHT);
    pushbutton_create(&last_saved, top + 243, left + 96, " LAST SAVED  ", 0, DIALOG_BUTTON_HEIGHT);
    pushbutton_create(&ok, top + 243, left + 216, "  OK   ", 0, DIALOG_BUTTON_HEIGHT);
    dialog_ready();

    // There is no cancel: OK, a press outside the popup and any key but
    // those of SAVE and LAST SAVED close it, keeping what the clicks changed.
    bool saving = false;
    for (bool done = false; !done;) {
        EventKind event = wait_event(true, false);
        if (event == KEY) {
            uint8_t c = read_console_char();
            if (c == 0) read_console_char();
            if (c == 'L' || c == 'l') {
                dialog_hide_pointer();
                load_last_saved();
                show_preferences(boxes);
                dialog_show_pointer();
            } else {
                saving = c == 'S' || c == 's';
                done = true;
            }
            continue;
        }
        if (event == BUTTONS && !(pointer_buttons & 7)) continue;
        dialog_hide_pointer();
        if (event == MOTION) {
            pushbutton_track(&save);
            pushbutton_track(&last_saved);
            pushbutton_track(&ok);
        } else if (pushbutton_hit(&save)) {
            saving = done = true;
        } else if (pushbutton_hit(&last_saved)) {
            load_last_saved();
            show_preferences(boxes);
        } else if (pushbutton_hit(&ok) || !pointer_in_popup()) {
            done = true;
        } else {
            for (int i = 0; i < PREFERENCE_COUNT; ++i)
                if (checkbox_hit(&boxes[i])) {
                    flip_preference(i);
                    show_preferences(boxes);
                    break;
                }
        }
        dialog_show_pointer();
    }
    dialog_close(false);

    if (saving) {
        save_key_bindings();
        save_preferences();
    }
    if (panel_shown != old_panel_shown) {
        panel_shown = old_panel_shown;
        panel_toggle();
    } else if (show_invisible != old_show_invisible || (show_grid != old_show_grid && zoom == 1.0f)) {
        redraw_view();
    }
    return 0;
}

void deselect_after_operation() {
    if (auto_deselect && !(shift_state() & (SHIFT_LEFT | SHIFT_RIGHT))) deselect_all();
}
