// Copying figures and connectors.
//
// A set of copies is made from the sources (the figures that were
// selected, most recently selected first) and the connectors to copy (the
// selected connectors between two of them), one copy per source in the same
// order, so that a connector's ends are found at its figures' places.  The
// memory estimate is asked for before every set, and a set that runs out of
// memory all the same is taken away again whole: a copy is never left
// incomplete.  Copies of custom-figure members get fresh group numbers above
// every group in use, the members of one group staying together.
#include "edit/copy.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "display/shapes.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "model/diagram_file.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/properties.h"

const char* const MSG_NOT_ENOUGH_MEMORY_TO_COPY = "Not enough memory to copy selected objects";

namespace {

// Free memory below this after copying is worth a warning.
const uint32_t LOW_MEMORY_BYTES = 10000;
const int16_t LARGEST_GROUP = 32767;

template <typename T>
std::vector<T*> objects_of(ObjectList& list) {
    std::vector<T*> out;
    for (ListNode* n = list_next_node(list, nullptr); n; n = list_next_node(list, n)) out.push_back(static_cast<T*>(n->data));
    return out;
}

// What one copy operation works on.
struct CopyWork {
    std::vector<Figure*> sources;
    std::vector<Connector*> connectors;  // the selected connectors between two sources
    uint32_t estimate = 0;               // bytes asked for before each set
    long figures = 0;                    // records one set makes: copies and label copies
    long connector_copies = 0;
};

// One set of copies, in the order of the sources and of the connectors.
struct CopySet {
    std::vector<Figure*> figures;
    std::vector<Connector*> connectors;
};

int source_index(const CopyWork& w, const Figure* f) {
    for (size_t i = 0; i < w.sources.size(); ++i)
        if (w.sources[i] == f) return static_cast<int>(i);
    return -1;
}

// Takes a set away: its connectors with their labels, then its figures.
void remove_set(CopySet& set) {
    for (Connector* c : set.connectors) destroy_connector(c, true);
    for (Figure* f : set.figures) {
        draw_figure(f);
        free_figure(f);
    }
    set = CopySet{};
}

// The memory a set needs and the room in the diagram; false with the
// message shown when either is missing.
bool room_for_set(const CopyWork& w) {
    if (!dos_memory_probe(w.estimate)) {
        show_message(MSG_NOT_ENOUGH_MEMORY_TO_COPY);
        return false;
    }
    if (!make_room_for(w.figures, w.connector_copies)) {
        show_message(MSG_TOO_MANY_OBJECTS);
        return false;
    }
    return true;
}

// The distinct group numbers of the sources, other than 0.
std::vector<int16_t> source_groups(const CopyWork& w) {
    std::vector<int16_t> groups;
    for (const Figure* f : w.sources)
        if (f->group != 0 && std::find(groups.begin(), groups.end(), f->group) == groups.end()) groups.push_back(f->group);
    return groups;
}

// Each group number of the sources gets the next free number for the
// copies, so the members of a group stay together and the new group lies
// above every group in use.
void give_fresh_groups(const CopyWork& w, CopySet& set) {
    std::vector<std::pair<int16_t, int16_t>> renumbered;
    for (int16_t g : source_groups(w)) renumbered.emplace_back(g, ++settings.next_group);
    for (size_t i = 0; i < set.figures.size(); ++i)
        for (const auto& [from, to] : renumbered)
            if (from == w.sources[i]->group) set.figures[i]->group = to;
}

// Makes one set of copies at the pointer.  False, with nothing of the set
// left, when memory ran out.
bool make_set(const CopyWork& w, CopySet& set) {
    // When the group numbers would run out, the diagram's groups are first
    // numbered densely again, as a save numbers them.
    if (settings.next_group > LARGEST_GROUP - static_cast<int>(source_groups(w).size())) number_for_file();
    for (const Figure* source : w.sources) {
        Figure* f = copy_figure(source, pointer_y, pointer_x);
        if (!f) {
            remove_set(set);
            return false;
        }
        set.figures.push_back(f);
    }
    give_fresh_groups(w, set);
    for (Connector* c : w.connectors) {
        if (c->from == c->to) continue;
        const int a = source_index(w, c->from), b = source_index(w, c->to);
        Connector* k = copy_connector(c, set.figures[static_cast<size_t>(a)], set.figures[static_cast<size_t>(b)]);
        if (!k) {
            remove_set(set);
            return false;
        }
        set.connectors.push_back(k);
        if (c->label) {
            Figure* label = copy_figure(c->label, pointer_y, pointer_x);
            if (!label) {
                remove_set(set);
                return false;
            }
            // The routing puts the label on the new connector's midpoint.
            erase_connector(k);
            attach_label(label, k);
            route_connector(k);
        }
    }
    return true;
}

bool ctrl_held() { return (shift_state() & SHIFT_CTRL) != 0; }

}  // namespace

Figure* copy_figure(const Figure* source, int y, int x) {
    Figure* f = new_figure();
    if (!f) return nullptr;
    if (!store_figure_string(f->exec_command, source->exec_command) ||
        !store_figure_string(f->explode_file, source->explode_file) || !store_figure_string(f->text, source->text)) {
        free_figure(f);
        return nullptr;
    }
    f->connections = 0;
    f->list_state = STATE_LIVE;
    f->arrows_top = f->arrows_bottom = f->arrows_right = f->arrows_left = 0;
    f->auto_exec = source->auto_exec;
    f->auto_explode = source->auto_explode;
    f->view_height = source->view_height;
    f->view_width = source->view_width;
    f->height = source->height;
    f->width = source->width;
    f->drag_offset_y = source->drag_offset_y;
    f->drag_offset_x = source->drag_offset_x;
    f->text_align = source->text_align;
    f->font = source->font;
    f->group_role = source->group_role;
    f->group = source->group;
    f->group_top_gap = source->group_top_gap;
    f->group_bottom_gap = source->group_bottom_gap;
    f->group_left_gap = source->group_left_gap;
    f->group_right_gap = source->group_right_gap;
    f->locks = source->locks;
    f->type = source->type;
    f->text_lines = source->text_lines;
    const double z = zoom;
    f->top = static_cast<int16_t>(static_cast<int>(y / z - f->drag_offset_y));
    f->left = static_cast<int16_t>(static_cast<int>(x / z - f->drag_offset_x));
    f->view_top = static_cast<int16_t>(static_cast<int>(f->top * z));
    f->view_left = static_cast<int16_t>(static_cast<int>(f->left * z));
    if (f->type == LABEL) {
        f->highlighted = 1;
    } else if (list_push_front(diagram.selected_figures, f) != 0) {
        free_figure(f);
        return nullptr;
    } else {
        f->selected = 1;
    }
    draw_figure(f);
    return f;
}

Connector* copy_connector(const Connector* source, Figure* from, Figure* to) {
    auto* c = static_cast<Connector*>(dos_alloc(sizeof(Connector)));
    if (!c) return nullptr;
    if (list_push_front(diagram.connectors, c) != 0) {
        dos_free(c);
        return nullptr;
    }
    c->from = from;
    c->to = to;
    c->from_id = from->id;
    c->to_id = to->id;
    count_end(from);
    count_end(to);
    c->arrows = source->arrows;
    c->line_style = source->line_style;
    c->lock_horizontal = source->lock_horizontal;
    c->lock_vertical = source->lock_vertical;
    c->stiff = source->stiff;
    c->label = nullptr;
    c->label_id = 0;
    c->list_state = STATE_LIVE;
    if (list_push_front(diagram.selected_connectors, c) == 0) c->selected = 1;
    route_connector(c);
    return c;
}

bool copy_selection(bool drag) {
    if (list_count(diagram.selected_figures) == 0) {
        show_message("At least one figure should be selected");
        return false;
    }
    CopyWork w;
    w.estimate = COPY_BYTES_PER_FIGURE * static_cast<uint32_t>(list_count(diagram.selected_figures)) +
                 COPY_BYTES_PER_CONNECTOR * static_cast<uint32_t>(list_count(diagram.selected_connectors));
    for (Connector* c : objects_of<Connector>(diagram.selected_connectors))
        if (c->from && c->to && c->from->selected && c->to->selected) w.connectors.push_back(c);
    w.sources = objects_of<Figure>(diagram.selected_figures);
    w.figures = static_cast<long>(w.sources.size());
    for (const Connector* c : w.connectors)
        if (c->from != c->to) {
            ++w.connector_copies;
            if (c->label) ++w.figures;
        }
    if (!room_for_set(w)) return false;

    const uint8_t remembered = diagram.modified;
    diagram.modified = 1;
    for (Connector* c : objects_of<Connector>(diagram.selected_connectors)) deselect_connector(c);
    const double z = zoom;
    for (Figure* f : w.sources) {
        f->drag_offset_y = static_cast<int16_t>(static_cast<int>(pointer_y / z) - f->top);
        f->drag_offset_x = static_cast<int16_t>(static_cast<int>(pointer_x / z) - f->left);
        deselect_figure(f, true);
    }

    CopySet set;
    if (!make_set(w, set)) {
        diagram.modified = remembered;
        compute_move_sets(diagram.selected_figures);
        show_message(MSG_NOT_ENOUGH_MEMORY_TO_COPY);
        return false;
    }
    if (drag) {
        compute_move_sets(diagram.selected_figures);
        for (bool first = true;; first = false) {
            if (drag_selection(first ? 2 : 1) == 2) {
                remove_set(set);
                if (first) diagram.modified = remembered;
                break;
            }
            if (!ctrl_held()) break;
            deselect_all();
            set = CopySet{};
            if (!room_for_set(w)) break;
            if (!make_set(w, set)) {
                show_message(MSG_NOT_ENOUGH_MEMORY_TO_COPY);
                break;
            }
            compute_move_sets(diagram.selected_figures);
        }
        deselect_after_operation();
        if (!dos_memory_probe(LOW_MEMORY_BYTES)) show_message("WARNING: memory is low");
    }
    compute_move_sets(diagram.selected_figures);
    return true;
}

void quick_copy() {
    Figure* f = nullptr;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n && !f; n = list_next_node(diagram.figures, n)) {
        Figure* g = static_cast<Figure*>(n->data);
        if (g->type != LABEL && figure_hit(g)) f = g;
    }
    if (!f) return;
    if (!f->selected) {
        if (list_count(diagram.selected_figures) != 0) return;
        select_figure(f, false);
        compute_move_sets(diagram.selected_figures);
    }
    bool vertical = false, horizontal = false;
    for (const Figure* g : objects_of<Figure>(diagram.selected_figures)) {
        if (g->locks & LOCK_VERTICAL_POSITION) vertical = true;
        if (g->locks & LOCK_HORIZONTAL_POSITION) horizontal = true;
    }
    if (vertical && horizontal) {
        show_message("Can't quick copy due to position locks");
        return;
    }
    copy_selection(true);
    deselect_after_operation();
}
