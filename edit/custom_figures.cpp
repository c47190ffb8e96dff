// Custom figures and the Figure Library.
//
// Every change of a figure's group fields changes how the figure is drawn
// (an INVISIBLE member is never drawn, a junction point that becomes a
// member loses its dot), so each figure is erased with its connectors
// before the change and drawn with them after it.  Walks over the lists go
// by node and never keep a node across a call that may free objects.
#include "edit/custom_figures.h"

#include <cstring>
#include <utility>
#include <vector>

#include "core/config.h"
#include "core/controls.h"
#include "core/features.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "model/file_commands.h"
#include "model/objects.h"
#include "ui/input.h"
#include "ui/menus.h"
#include "ui/message.h"
#include "ui/properties.h"

namespace {

// The most figures one custom figure is made of.
const int MAKE_LIMIT = 100;

template <typename T, typename Fn>
void each(ObjectList& list, Fn fn) {
    for (ListNode* n = list_next_node(list, nullptr); n; n = list_next_node(list, n)) fn(static_cast<T*>(n->data));
}

std::vector<Figure*> figures_of(ObjectList& list) {
    std::vector<Figure*> out;
    each<Figure>(list, [&](Figure* f) { out.push_back(f); });
    return out;
}

void erase_with_connectors(Figure* f) {
    each<Connector>(diagram.connectors, [f](Connector* c) {
        if (c->from == f || c->to == f) erase_connector(c);
    });
    draw_figure(f);
}

void draw_with_connectors(Figure* f) {
    draw_figure(f);
    each<Connector>(diagram.connectors, [f](Connector* c) {
        if (c->from == f || c->to == f) route_connector(c);
    });
}

bool invisible_without_connections(const Figure* f) { return f->type == INVISIBLE && f->connections == 0; }

// The refusals of Make Custom Figure, in their order; null when the
// selection can be made a custom figure.
const char* make_refusal() {
    const int selected = list_count(diagram.selected_figures);
    if (selected > MAKE_LIMIT) return "Select fewer than 100 figures and try again";
    if (zoom != 1.0f) return "You must unzoom before using CUSTOM";
    if (selected < 2) return "Two or more figures should be selected";
    bool label = false;
    each<Connector>(diagram.selected_connectors, [&](Connector* c) {
        if (c->label && c->from && c->to && c->from->selected && c->to->selected) label = true;
    });
    if (label) return "Cannot use CUSTOM with a label selected";
    return nullptr;
}

// The bounding box of the selected figures, diagram units, bottom and right
// inclusive; a junction point counts as its centre.
struct Bounds {
    int top, left, bottom, right;
};

Bounds selection_bounds() {
    Bounds b{32767, 32767, -32768, -32768};
    each<Figure>(diagram.selected_figures, [&](Figure* f) {
        int top = f->top, left = f->left;
        int bottom = f->top + f->height - 1, right = f->left + f->width - 1;
        if (f->type == INVISIBLE && f->connections > 0 && !figure_has_text(f)) {
            top = bottom = f->top + f->height / 2;
            left = right = f->left + f->width / 2;
        }
        if (top < b.top) b.top = top;
        if (left < b.left) b.left = left;
        if (bottom > b.bottom) b.bottom = bottom;
        if (right > b.right) b.right = right;
    });
    return b;
}

// The place of f inside the group's box, and the group number.
void join_group(Figure* f, int16_t group, const Bounds& b) {
    f->group = group;
    f->group_top_gap = static_cast<int16_t>(f->top - b.top);
    f->group_left_gap = static_cast<int16_t>(f->left - b.left);
    f->group_bottom_gap = static_cast<int16_t>(b.bottom - f->top);
    f->group_right_gap = static_cast<int16_t>(b.right - f->left);
}

// Destroys a group's frame with every connector, live or deleted, that ends
// on it.
void destroy_frame(Figure* frame) {
    std::vector<Connector*> ending;
    for (ObjectList* list : {&diagram.connectors, &diagram.deleted_connectors})
        each<Connector>(*list, [&](Connector* c) {
            if (c->from == frame || c->to == frame) ending.push_back(c);
        });
    for (Connector* c : ending) destroy_connector(c, true);
    draw_figure(frame);
    free_figure(frame);
}

// ---------------------------------------------------------------- the library menu

MenuItemList library_list = {};

// The figure-type features in the order of the menu.
const int TYPE_FEATURES[] = {16, 17, 18, 19, 24, 28, 20, 26, 23, 25, 32, 33, 27, 31,
                             34, 22, 35, 36, 37, 38, 39, 40, 41, 42, 30, 21, 29, 15};
constexpr int TYPE_COUNT = sizeof TYPE_FEATURES / sizeof TYPE_FEATURES[0];
constexpr int LIBRARY_COUNT = TYPE_COUNT + CUSTOM_FILES_MAX;
static_assert(LIBRARY_COUNT <= MENU_LIST_MAX, "a menu holds at most 60 items");

MenuItem library_items[LIBRARY_COUNT];

int always() { return 1; }

template <int I>
void type_icon(int row, int col) {
    draw_type_icon(feature_figure_type(TYPE_FEATURES[I]), row, col);
}

template <int N>
int custom_item_available() {
    return custom_available(N);
}

template <int N>
void custom_icon(int row, int col) {
    char label[7];
    custom_menu_label(custom_files[N - 1], label);
    draw_menu_label(label, row, col);
}

template <int... I>
void add_type_items(std::integer_sequence<int, I...>) {
    (menu_list_add(library_list,
                   menu_item_create(&library_items[I], TYPE_FEATURES[I], always, type_icon<I>, false)),
     ...);
}

template <int... N>
void add_custom_items(std::integer_sequence<int, N...>) {
    (menu_list_add(library_list, menu_item_create(&library_items[TYPE_COUNT + N], 110 + N,
                                                  custom_item_available<N + 1>, custom_icon<N + 1>, false)),
     ...);
}

}  // namespace

// ---------------------------------------------------------------- Make

// The frame is allocated first, so that a failure changes nothing.  Centre
// snapping is off while the members are redrawn and the frame is made.
// The frame is selected with its members, as a click on the group would
// select it: the selection then holds the whole custom figure, so that an
// operation on it straight after Make (Delete, Copy, Align, Decompose)
// takes the frame along instead of leaving it behind.
int make_custom_figure() {
    if (const char* refusal = make_refusal()) {
        show_message(refusal);
        return 0;
    }
    Figure* frame = new_figure();
    if (!frame) {
        show_message("Out of memory");
        return 0;
    }
    const int16_t group = ++settings.next_group;
    diagram.modified = 1;
    const Bounds b = selection_bounds();
    const uint8_t saved_snap = snap_centers;
    snap_centers = 0;
    each<Figure>(diagram.selected_figures, [&](Figure* f) {
        erase_with_connectors(f);
        join_group(f, group, b);
        f->group_role = invisible_without_connections(f) ? 1 : 0;
        draw_with_connectors(f);
        f->locks |= LOCK_SELECTION;
    });
    frame->type = INVISIBLE;
    frame->top = frame->view_top = static_cast<int16_t>(b.top);
    frame->left = frame->view_left = static_cast<int16_t>(b.left);
    frame->height = frame->view_height = static_cast<int16_t>(b.bottom - b.top + 1);
    frame->width = frame->view_width = static_cast<int16_t>(b.right - b.left + 1);
    join_group(frame, group, b);
    frame->locks = LOCK_TEXT;
    frame->group_role = 2;
    draw_figure(frame);
    select_figure(frame, true);
    snap_centers = saved_snap;
    compute_move_sets(diagram.selected_figures);
    return 0;
}

// ---------------------------------------------------------------- Decompose

// The frames are found by their group numbers, so that a frame left
// unselected (as Make leaves it) goes too and no invisible frame stays
// behind to catch clicks.
int decompose_custom_figure() {
    std::vector<int16_t> groups;
    std::vector<Figure*> frames;
    for (Figure* f : figures_of(diagram.selected_figures)) {
        if (f->group == 0) continue;
        if (f->group_role == 2) {
            frames.push_back(f);
            continue;
        }
        bool known = false;
        for (int16_t g : groups) known = known || g == f->group;
        if (!known) groups.push_back(f->group);
        erase_with_connectors(f);
        f->group = 0;
        f->group_role = invisible_without_connections(f) ? 1 : 0;
        draw_with_connectors(f);
        f->locks &= static_cast<uint8_t>(~LOCK_SELECTION);
        deselect_figure(f, true);
        diagram.modified = 1;
    }
    each<Figure>(diagram.figures, [&](Figure* f) {
        if (f->group_role != 2 || f->group == 0) return;
        for (int16_t g : groups)
            if (f->group == g) {
                for (Figure* known : frames)
                    if (known == f) return;
                frames.push_back(f);
                return;
            }
    });
    for (Figure* frame : frames) {
        destroy_frame(frame);
        diagram.modified = 1;
    }
    compute_move_sets(diagram.selected_figures);
    return 0;
}

// ---------------------------------------------------------------- inserting

// The figures the import adds come first in the figures list, before the
// figure that was first until then; exactly those are dragged.  An import
// that failed or added nothing drags nothing.
int insert_custom(int n) {
    deselect_all();
    if (!custom_available(n)) return 0;
    char name[81];
    std::strncpy(name, custom_files[n - 1], sizeof name - 1);
    name[sizeof name - 1] = 0;
    if (!is_valid_path(name)) {
        file_message("Invalid file name");
        return 0;
    }
    if (!force_extension(name, "TNO")) {
        file_message("File must have .TNO extension");
        return 0;
    }
    ListNode* head = list_next_node(diagram.figures, nullptr);
    Figure* old_first = head ? static_cast<Figure*>(head->data) : nullptr;
    import_diagram(name);
    std::vector<Figure*> added;
    for (ListNode* node = list_next_node(diagram.figures, nullptr); node; node = list_next_node(diagram.figures, node)) {
        Figure* f = static_cast<Figure*>(node->data);
        if (f == old_first) break;
        if (f->type != LABEL) added.push_back(f);
    }
    if (added.empty()) return 0;
    for (Figure* f : added) select_figure(f, false);
    if (list_count(diagram.selected_figures) == 0) return 0;
    compute_move_sets(diagram.selected_figures);
    return drag_selection(1);
}

// ---------------------------------------------------------------- the library

int figure_library() { return icon_menu_run(library_list, "Figure Library"); }

void build_figure_library() {
    library_list.count = 0;
    add_type_items(std::make_integer_sequence<int, TYPE_COUNT>{});
    add_custom_items(std::make_integer_sequence<int, CUSTOM_FILES_MAX>{});
}

void custom_menu_label(const char* file_name, char* out) {
    size_t end = 0;
    while (file_name[end] && file_name[end] != '.') ++end;
    size_t start = 0;
    for (size_t i = 0; i < end; ++i)
        if (file_name[i] == '\\' || file_name[i] == ':') start = i + 1;
    size_t n = end - start;
    if (n > 6) n = 6;
    std::memcpy(out, file_name + start, n);
    out[n] = 0;
}

// ---------------------------------------------------------------- availability

int make_custom_available() { return list_count(diagram.selected_figures) > 1; }

// The selected figures all share one group number other than 0.
int decompose_available() {
    ObjectList& selected = diagram.selected_figures;
    if (list_count(selected) <= 1) return 0;
    ListNode* first = list_next_node(selected, nullptr);
    int16_t group = static_cast<Figure*>(first->data)->group;
    if (group == 0) return 0;
    for (ListNode* n = first; n; n = list_next_node(selected, n))
        if (static_cast<Figure*>(n->data)->group != group) return 0;
    return 1;
}

int custom_available(int n) { return n >= 1 && n <= custom_count && custom_files[n - 1][0] != 0; }
