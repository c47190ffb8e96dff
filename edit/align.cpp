// Aligning figures and the Align Figures dialog.
//
// Every move goes through the move sets of the selection drag: a figure is
// moved as a selection of itself alone would be (its group with it, the
// figures its locked connectors reach pulled along, its position locks and
// theirs holding), and the block of page centring as the whole list would
// be.  The selection's own move sets are rebuilt afterwards.
#include "edit/align.h"

#include "core/controls.h"
#include "display/redraw.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "output/print_setup.h"
#include "platform/kit.h"
#include "ui/dialog_controls.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/properties.h"

namespace {

const int DIAGRAM_LOW = 100;
const int DIAGRAM_HIGH = 14500;

template <typename Fn>
void each_figure(ObjectList& list, Fn fn) {
    for (ListNode* n = list_next_node(list, nullptr); n; n = list_next_node(list, n)) fn(static_cast<Figure*>(n->data));
}

// Moves the figures of the list, as a selection of them moves, by (dy, dx)
// diagram units.  False when a lock held something back.
bool move_as_selection(ObjectList& list, int dy, int dx) {
    if (dy == 0 && dx == 0) return true;
    compute_move_sets(list);
    const int y = DIAGRAM_LOW, x = DIAGRAM_LOW;
    return move_sets(y, x, y + dy, x + dx);
}

// One figure moved to (top, left) as a selection of it alone moves.
bool move_one(Figure* f, int top, int left) {
    ObjectList one{};
    if (list_push_front(one, f) != 0) return false;
    const bool moved = move_as_selection(one, top - f->top, left - f->left);
    list_clear(one);
    return moved;
}

// The model's box: its group's for a member of a custom figure.
struct ModelBox {
    int top, left, height, width;
};
ModelBox model_box(const Figure* m) {
    if (m->group == 0) return {m->top, m->left, m->height, m->width};
    return {m->top - m->group_top_gap, m->left - m->group_left_gap, m->group_top_gap + m->group_bottom_gap + 1,
            m->group_left_gap + m->group_right_gap + 1};
}

// The page centring of align: the offset that puts the centre of the
// list's box on the centre of the first page, on the axes asked for.
// Returns the number of figures not moved (0 or 1).
int centre_on_page(ObjectList& list, bool across, bool down) {
    if (settings.page_origin_y == 0) return 0;
    DiagramBox box;
    if (!figures_box(list, box)) return 0;
    int16_t page_height = 0, page_width = 0;
    page_size_in_view(&page_height, &page_width);
    const double z = zoom;
    const int height = static_cast<int>(page_height / z), width = static_cast<int>(page_width / z);
    const int half_y = (box.bottom - box.top) / 2, half_x = (box.right - box.left) / 2;
    const int wanted_y = place_centre(settings.page_origin_y + height / 2, half_y);
    const int wanted_x = place_centre(settings.page_origin_x + width / 2, half_x);
    const int dy = down ? wanted_y - (box.top + half_y) : 0;
    const int dx = across ? wanted_x - (box.left + half_x) : 0;
    if (!move_as_selection(list, dy, dx)) return 1;
    if (dy != 0 || dx != 0) diagram.modified = 1;
    return 0;
}

}  // namespace

bool figures_box(ObjectList& list, DiagramBox& box) {
    bool any = false;
    each_figure(list, [&](const Figure* f) {
        int top = f->top, left = f->left, bottom = f->top + f->height - 1, right = f->left + f->width - 1;
        if (f->type == INVISIBLE && !figure_has_text(f) && f->connections != 0) {
            top = bottom = f->top + f->height / 2;
            left = right = f->left + f->width / 2;
        }
        if (!any || top < box.top) box.top = top;
        if (!any || left < box.left) box.left = left;
        if (!any || bottom > box.bottom) box.bottom = bottom;
        if (!any || right > box.right) box.right = right;
        any = true;
    });
    return any;
}

int place_centre(int wanted, int half) {
    if (snap_centers) wanted = snap_centre(wanted);
    if (wanted < half + DIAGRAM_LOW) wanted = half + DIAGRAM_LOW;
    if (wanted > DIAGRAM_HIGH - half) wanted = DIAGRAM_HIGH - half;
    return wanted;
}

int align(ObjectList& list, int h, int v) {
    int not_moved = 0;
    if (h == ALIGN_PAGE_ACROSS || v == ALIGN_PAGE_DOWN) {
        if (settings.page_origin_y != 0) not_moved += centre_on_page(list, h == ALIGN_PAGE_ACROSS, v == ALIGN_PAGE_DOWN);
        if (h == ALIGN_PAGE_ACROSS) h = ALIGN_NONE;
        if (v == ALIGN_PAGE_DOWN) v = ALIGN_NONE;
    }
    if (list_count(list) > 1 && (h != ALIGN_NONE || v != ALIGN_NONE)) {
        const ModelBox m = model_box(static_cast<Figure*>(list_next_node(list, nullptr)->data));
        const int column = h == ALIGN_LEFT_EDGES    ? m.left
                           : h == ALIGN_RIGHT_EDGES ? m.left + m.width
                                                    : m.left + m.width / 2;
        const int row = v == ALIGN_TOP_EDGES      ? m.top
                        : v == ALIGN_BOTTOM_EDGES ? m.top + m.height
                                                  : m.top + m.height / 2;
        // The walk is by nodes: a move rebuilds the move sets, which walk
        // other lists only.
        each_figure(list, [&](Figure* f) {
            if (f->group != 0 && f->group_role != 2) return;
            int left = f->left, top = f->top;
            if (h == ALIGN_LEFT_EDGES) left = column;
            else if (h == ALIGN_RIGHT_EDGES) left = column - f->width;
            else if (h == ALIGN_LR_CENTERS) left = column - f->width / 2;
            if (v == ALIGN_TOP_EDGES) top = row;
            else if (v == ALIGN_BOTTOM_EDGES) top = row - f->height;
            else if (v == ALIGN_TB_CENTERS) top = row - f->height / 2;
            if (top == f->top && left == f->left) return;
            if (move_one(f, top, left)) diagram.modified = 1;
            else ++not_moved;
        });
    }
    compute_move_sets(diagram.selected_figures);
    return not_moved;
}

int align_available() { return list_count(diagram.selected_figures) != 0; }

// ---------------------------------------------------------------- the dialog

namespace {

enum { DIALOG_HEIGHT = 186, DIALOG_WIDTH = 325 };

// A choice of a group: its check box place, its label and its mode.
struct Choice {
    int row, col;
    const char* label;
    int mode;
};
const Choice ROW_CHOICES[4] = {
    {50, 16, "TOP EDGES", ALIGN_TOP_EDGES},
    {65, 16, "T/B CENTERS", ALIGN_TB_CENTERS},
    {80, 16, "BOTTOM EDGES", ALIGN_BOTTOM_EDGES},
    {105, 16, "CENTER OF PAGE", ALIGN_PAGE_DOWN},
};
const Choice COLUMN_CHOICES[4] = {
    {50, 183, "LEFT EDGES", ALIGN_LEFT_EDGES},
    {65, 183, "L/R CENTERS", ALIGN_LR_CENTERS},
    {80, 183, "RIGHT EDGES", ALIGN_RIGHT_EDGES},
    {105, 183, "CENTER OF PAGE", ALIGN_PAGE_ACROSS},
};

struct Rect {
    int row, col, height, width;
};

// The pictograms beside the choices: filled boxes and a guide line.  The
// guides of the row choices are dotted (the selection pattern), those of
// the column choices solid but for CENTER OF PAGE's.
struct Pictogram {
    Rect boxes[2];
    int box_count;
    int row1, col1, row2, col2;  // the guide line
    bool dotted;
};
const Pictogram PICTOGRAMS[8] = {
    {{{45, 120, 5, 9}, {45, 133, 3, 9}}, 2, 45, 114, 45, 145, true},
    {{{60, 120, 5, 9}, {61, 133, 3, 9}}, 2, 62, 114, 62, 145, true},
    {{{75, 120, 5, 9}, {77, 133, 3, 9}}, 2, 79, 114, 79, 145, true},
    {{{89, 126, 17, 19}, {}}, 1, 97, 127, 97, 144, true},
    {{{42, 298, 4, 5}, {47, 298, 4, 9}}, 2, 41, 298, 51, 298, false},
    {{{57, 300, 4, 5}, {62, 298, 4, 9}}, 2, 56, 302, 66, 302, false},
    {{{72, 302, 4, 5}, {77, 298, 4, 9}}, 2, 71, 306, 81, 306, false},
    {{{89, 293, 17, 19}, {}}, 1, 90, 302, 104, 302, true},
};
const int LEFT_EDGES_PICTOGRAM = 4, RIGHT_EDGES_PICTOGRAM = 6;

struct SavedPen {
    uint16_t colour = current_colour;
    uint16_t mode = current_mode;
    ~SavedPen() {
        current_colour = colour;
        current_mode = mode;
    }
};

// The boxes in the menu colour; the guide lines in exclusive-or, so that
// they show over the face and over the boxes alike.  On the Hercules display
// everything is the inverse of the popup, and the guides of LEFT EDGES and
// RIGHT EDGES stand one column outside their boxes.
void draw_pictogram(int top, int left, int index) {
    const Pictogram& p = PICTOGRAMS[index];
    const bool hercules = hercules_display();
    SavedPen pen;
    if (hercules) {
        current_colour = dialog_text_ink();
        current_mode = KIT_XOR;
    } else {
        current_colour = menu_colour;
        current_mode = KIT_REPLACE;
    }
    for (int i = 0; i < p.box_count; ++i)
        fill_area(top + p.boxes[i].row, left + p.boxes[i].col, p.boxes[i].height, p.boxes[i].width);
    int shift = 0;
    if (hercules && index == LEFT_EDGES_PICTOGRAM) shift = -1;
    if (hercules && index == RIGHT_EDGES_PICTOGRAM) shift = 1;
    if (!hercules) {
        current_colour = static_cast<uint16_t>(menu_colour ^ kit_colour_values().entry[7]);
        current_mode = KIT_XOR;
    }
    const int style = p.dotted ? 11 : 0;  // 11: the selection pattern
    draw_styled_line(top + p.row1, left + p.col1 + shift, top + p.row2, left + p.col2 + shift, style);
}

// The frame of a group: a sunken box, on the Hercules display a rectangle.
void group_frame(int top, int left, int col) {
    if (hercules_display()) {
        SavedPen pen;
        current_colour = dialog_text_ink();
        current_mode = KIT_XOR;
        draw_frame(top + 36, left + col + 1, 76, 145);
    } else {
        bevel_box(top + 37, left + col, 75, 145, 0, 1, BEVEL_SUNKEN);
    }
}

// A click on a choice of a group: the choice goes on and the others off,
// or, when it was on already, off.  True when a choice was hit.
bool click_group(CheckBox (&boxes)[4]) {
    for (CheckBox& box : boxes)
        if (checkbox_hit(&box)) {
            const bool was_on = control_state(&box) != 0;
            for (CheckBox& other : boxes) control_set_off(&other);
            if (!was_on) control_set_on(&box);
            return true;
        }
    return false;
}

int chosen_mode(const CheckBox (&boxes)[4], const Choice (&choices)[4]) {
    for (int i = 0; i < 4; ++i)
        if (control_state(&boxes[i])) return choices[i].mode;
    return ALIGN_NONE;
}

}  // namespace

int align_feature() {
    int16_t top, left;
    dialog_open(top, left, DIALOG_HEIGHT, DIALOG_WIDTH, "Align Figures");
    PushButton ok, cancel;
    pushbutton_create(&ok, top + 180, left + 255, OK_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    pushbutton_create(&cancel, top + 180, left + 8, CANCEL_LABEL, 0, DIALOG_BUTTON_HEIGHT);
    group_frame(top, left, 7);
    group_frame(top, left, 174);
    small_text(top + 33, left + 49, "HORIZONTAL");
    small_text(top + 33, left + 222, "VERTICAL");
    CheckBox rows[4], columns[4];
    for (int i = 0; i < 4; ++i) {
        checkbox_create(&rows[i], top + ROW_CHOICES[i].row, left + ROW_CHOICES[i].col, ROW_CHOICES[i].label, 0);
        checkbox_create(&columns[i], top + COLUMN_CHOICES[i].row, left + COLUMN_CHOICES[i].col,
                        COLUMN_CHOICES[i].label, 0);
    }
    for (int i = 0; i < 8; ++i) draw_pictogram(top, left, i);
    small_text(top + 125, left + 10, "- The last figure selected serves as the model.");
    small_text(top + 135, left + 10, "- CENTER OF PAGE aligns figures as a group.");
    CheckBox snap;
    checkbox_create(&snap, top + 158, left + 10, "SNAP FIGURE CENTERS TO GRID (may alter alignment)", 0);

    dialog_ready();
    bool confirmed = false;
    for (bool done = false; !done;) {
        EventKind event = wait_event(true, false);
        if (event == KEY) {
            const uint8_t c = read_console_char();
            if (c == 0) read_console_char();
            confirmed = c == 13 || c == 'O' || c == 'o';
            done = true;
            continue;
        }
        if (event == BUTTONS && !(pointer_buttons & 7)) continue;  // a release
        dialog_hide_pointer();
        if (event == MOTION) {
            pushbutton_track(&ok);
            pushbutton_track(&cancel);
        } else if (pushbutton_hit(&ok)) {
            confirmed = done = true;
        } else if (pushbutton_hit(&cancel) || !pointer_in_popup()) {
            done = true;
        } else if (!click_group(rows) && !click_group(columns) && checkbox_hit(&snap)) {
            control_toggle(&snap);
        }
        dialog_show_pointer();
    }
    const int column_mode = chosen_mode(columns, COLUMN_CHOICES);
    const int row_mode = chosen_mode(rows, ROW_CHOICES);
    const bool snapping = control_state(&snap) != 0;
    dialog_close(false);
    if (!confirmed) return 0;

    int not_moved = 0;
    if (column_mode != ALIGN_NONE || row_mode != ALIGN_NONE)
        not_moved = align(diagram.selected_figures, column_mode, row_mode);
    if (snapping) {
        // The box asks for the grid whether or not centre snapping is on.
        const uint8_t saved = snap_centers;
        snap_centers = 1;
        each_figure(diagram.selected_figures, [](Figure* f) { snap_figure(f); });
        snap_centers = saved;
        compute_move_sets(diagram.selected_figures);
    }
    deselect_after_operation();
    if (not_moved != 0) show_message("One or more figures not moved due to locks");
    return 0;
}
