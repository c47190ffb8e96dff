// Delete, undelete and paste.
//
// The deleted lists keep the order of deletion, and Undelete puts their
// objects back at the front of the live lists in that same order: a Clear
// followed by Undelete gives the diagram back exactly as it was.
#include "edit/delete_paste.h"

#include <vector>

#include "display/shapes.h"
#include "display/view.h"
#include "edit/align.h"
#include "edit/connectors.h"
#include "edit/copy.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "model/diagram_file.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/properties.h"

uint8_t buffer_full = 0;
uint8_t paste_mode = 0;
uint8_t buffer_is_copy = 0;

namespace {

// Free memory below this after copying is worth a warning.
const uint32_t LOW_MEMORY_BYTES = 10000;

bool deleted_figure(const Figure* f) { return f && f->list_state == STATE_DELETED && f->type != LABEL; }

// Frees the connectors of the list that end on a deleted figure.
void free_connectors_to_deleted(ObjectList& list) {
    ListNode* n = list_next_node(list, nullptr);
    while (n) {
        auto* c = static_cast<Connector*>(n->data);
        n = list_next_node(list, n);
        if (deleted_figure(c->from) || deleted_figure(c->to)) free_connector(c);
    }
}

template <typename T>
std::vector<T*> objects_of(ObjectList& list) {
    std::vector<T*> out;
    for (ListNode* n = list_next_node(list, nullptr); n; n = list_next_node(list, n)) out.push_back(static_cast<T*>(n->data));
    return out;
}

bool shift_held() { return (shift_state() & (SHIFT_LEFT | SHIFT_RIGHT)) != 0; }
bool ctrl_held() { return (shift_state() & SHIFT_CTRL) != 0; }

int16_t trunc16(double v) { return static_cast<int16_t>(static_cast<int>(v)); }

// Moves a record from its deleted list to the front of its live list; false
// (the record stays deleted) when the live list cannot take it.
bool revive(ObjectList& deleted, ObjectList& live, void* object) {
    list_remove(deleted, object);
    if (list_push_front(live, object) == 0) return true;
    list_append(deleted, object);
    return false;
}

void undelete_figure(Figure* f, bool select) {
    if (!revive(diagram.deleted_figures, diagram.figures, f)) return;
    f->list_state = STATE_LIVE;
    f->selected = 0;
    f->highlighted = 0;
    const double z = zoom;
    f->view_top = trunc16(f->top * z);
    f->view_left = trunc16(f->left * z);
    f->view_height = trunc16(f->height * z);
    f->view_width = trunc16(f->width * z);
    draw_figure(f);
    if (select) select_figure(f, true);
}

// A connector comes back only between live figures (which its figures are
// once the deleted figures are back).
void undelete_connector(Connector* c, bool select) {
    if (!c->from || !c->to || c->from->list_state != STATE_LIVE || c->to->list_state != STATE_LIVE) return;
    if (!revive(diagram.deleted_connectors, diagram.connectors, c)) return;
    c->list_state = STATE_LIVE;
    c->selected = 0;
    count_end(c->from);
    count_end(c->to);
    route_connector(c);
    if (select) select_connector(c);
}

// Moves the deleted figures by one offset so that the centre of their box
// lies at the pointer, as far as the diagram's edges allow.
void centre_buffer_on_pointer() {
    DiagramBox box;
    if (!figures_box(diagram.deleted_figures, box)) return;
    const double z = zoom;
    const int half_y = (box.bottom - box.top) / 2, half_x = (box.right - box.left) / 2;
    const int dy = place_centre(static_cast<int>(pointer_y / z), half_y) - (box.top + half_y);
    const int dx = place_centre(static_cast<int>(pointer_x / z), half_x) - (box.left + half_x);
    for (Figure* f : objects_of<Figure>(diagram.deleted_figures)) shift_figure(dy, dx, f);
}

// An end figure that a deletion left as a bare junction point.
bool left_alone(const Figure* f) {
    return f && f->list_state == STATE_LIVE && f->connections == 0 && !figure_has_text(f) && f->type == INVISIBLE &&
           !(f->group != 0 && f->group_role != 0);
}

}  // namespace

void delete_connector(Connector* c) {
    if (!c || c->list_state != STATE_LIVE) return;
    erase_connector(c);
    list_remove(diagram.selected_connectors, c);
    c->selected = 0;
    uncount_end(c->from);
    uncount_end(c->to);
    list_remove(diagram.connectors, c);
    c->list_state = STATE_DELETED;
    list_append(diagram.deleted_connectors, c);
    if (Figure* label = c->label) {
        // A label shows while its connector is not selected.
        if (label->highlighted) label->highlighted = 0;
        else draw_figure(label);
        if (zoom == 1.0f) {
            label->top = label->view_top;
            label->left = label->view_left;
            label->height = label->view_height;
            label->width = label->view_width;
        }
        list_remove(diagram.figures, label);
        label->list_state = STATE_DELETED;
        list_append(diagram.deleted_figures, label);
    }
}

void delete_figure(Figure* f) {
    if (!f || f->list_state != STATE_LIVE) return;
    // The connectors go first, while the figure still shows as it did: a
    // junction point is drawn anew when its last connector goes.
    if (f->type != LABEL)
        for (Connector* c : objects_of<Connector>(diagram.connectors))
            if (c->from == f || c->to == f) delete_connector(c);
    draw_figure(f);
    if (zoom == 1.0f) {
        f->top = f->view_top;
        f->left = f->view_left;
        f->height = f->view_height;
        f->width = f->view_width;
    }
    list_remove(diagram.selected_figures, f);
    f->selected = 0;
    list_remove(diagram.figures, f);
    f->list_state = STATE_DELETED;
    list_append(diagram.deleted_figures, f);
}

void empty_buffer() {
    free_connectors_to_deleted(diagram.connectors);
    free_connectors_to_deleted(diagram.deleted_connectors);
    ListNode* n = list_next_node(diagram.deleted_figures, nullptr);
    while (n) {
        auto* f = static_cast<Figure*>(n->data);
        n = list_next_node(diagram.deleted_figures, n);
        if (f->type != LABEL) free_figure(f);
    }
    while (auto* c = static_cast<Connector*>(list_first(diagram.deleted_connectors))) free_connector(c);
    paste_mode = 0;
    buffer_full = 0;
    // The move sets must not keep a figure that is gone.
    compute_move_sets(diagram.selected_figures);
}

int delete_feature() {
    const uint8_t remembered_mode = paste_mode;
    const uint8_t remembered_modified = diagram.modified;
    empty_buffer();
    if (remembered_mode == 1) paste_mode = 1;
    else buffer_is_copy = 0;
    if (list_count(diagram.selected_figures) == 0 && list_count(diagram.selected_connectors) == 0) {
        show_message("Nothing to DELETE, buffer cleared");
        buffer_is_copy = 0;
        return 0;
    }

    const bool copying = paste_mode == 1;
    if (copying) {
        buffer_is_copy = 1;
        for (Connector* c : objects_of<Connector>(diagram.selected_connectors))
            if (!(c->from && c->from->selected && c->to && c->to->selected)) deselect_connector(c);
        // A copy refused or failed leaves the selection's objects where they
        // are: nothing is deleted then.
        if (!copy_selection(false)) {
            paste_mode = 0;
            buffer_is_copy = 0;
            diagram.modified = remembered_modified;
            return 0;
        }
        paste_mode = 2;
    }

    bool kept = false;
    for (Figure* f : objects_of<Figure>(diagram.selected_figures)) {
        if (!copying && (f->locks & LOCK_DELETION)) {
            if (auto_deselect || !shift_held()) deselect_figure(f, true);
            kept = true;
            continue;
        }
        delete_figure(f);
        diagram.modified = 1;
        buffer_full = 1;
    }
    for (Connector* c : objects_of<Connector>(diagram.selected_connectors)) {
        delete_connector(c);
        diagram.modified = 1;
        buffer_full = 1;
    }
    for (Connector* c : objects_of<Connector>(diagram.deleted_connectors))
        for (Figure* end : {c->from, c->to})
            if (left_alone(end)) delete_figure(end);
    compute_move_sets(diagram.selected_figures);
    if (kept) show_message("Some objects were not deleted due to locks");
    if (copying) {
        diagram.modified = remembered_modified;
        if (!dos_memory_probe(LOW_MEMORY_BYTES)) show_message("WARNING: memory is low");
    }
    return 0;
}

int copy_feature() {
    if (list_count(diagram.selected_figures) == 0) {
        show_message("At least one figure should be selected");
        return 0;
    }
    paste_mode = 1;
    delete_feature();
    return 0;
}

int undelete_or_paste_feature() {
    if (!buffer_full) {
        if (paste_mode != 0) {
            show_message("Nothing to PASTE");
            paste_mode = 0;
        } else {
            show_message("Nothing to UNDELETE");
        }
        return 0;
    }
    if (!make_room_for(0, 0)) {
        show_message(MSG_TOO_MANY_OBJECTS);
        return 0;
    }
    if (buffer_is_copy) centre_buffer_on_pointer();
    paste_mode = ctrl_held() && paste_mode != 0 ? 1 : 0;
    const bool select = shift_held() || paste_mode == 1;

    // Back at the front of the live lists in the order they were deleted.
    const std::vector<Figure*> figures = objects_of<Figure>(diagram.deleted_figures);
    for (auto f = figures.rbegin(); f != figures.rend(); ++f) {
        undelete_figure(*f, select);
        if (snap_centers && buffer_is_copy && (*f)->list_state == STATE_LIVE) snap_figure(*f);
    }
    const std::vector<Connector*> connectors = objects_of<Connector>(diagram.deleted_connectors);
    for (auto c = connectors.rbegin(); c != connectors.rend(); ++c) undelete_connector(*c, select);
    compute_move_sets(diagram.selected_figures);

    buffer_full = 0;
    buffer_is_copy = 0;
    diagram.modified = 1;
    if (paste_mode == 1) delete_feature();
    return 0;
}
