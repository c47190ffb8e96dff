// The diagram's records and lists: the ObjectList ring with its walk, the
// open diagram and its settings, and the operations that create, link,
// number and free figures and connectors.
#include "model/objects.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/shapes.h"
#include "edit/connectors.h"
#include "platform/memory.h"

// ---------------------------------------------------------------- lists

// Returns the head's object without advancing; the cursor is cleared, so
// that the list_next calls that follow start at the head.
void* list_first(ObjectList& list) {
    list.cursor = nullptr;
    return list.tail ? list.tail->next->data : nullptr;
}

// Advances the cursor (to the head when no walk is under way) and returns
// its object; after the tail the walk ends: null, and the cursor is cleared.
void* list_next(ObjectList& list) {
    if (!list.tail) {
        list.cursor = nullptr;
        return nullptr;
    }
    if (!list.cursor) {
        list.cursor = list.tail->next;
    } else if (list.cursor == list.tail) {
        list.cursor = nullptr;
        return nullptr;
    } else {
        list.cursor = list.cursor->next;
    }
    return list.cursor->data;
}

ListNode* list_next_node(ObjectList& list, ListNode* node) {
    if (!list.tail) return nullptr;
    if (!node) return list.tail->next;
    if (node == list.tail) return nullptr;
    return node->next;
}

// Links a new node into the ring after the tail; as_tail decides whether it
// becomes the new tail (append) or stays the head (push at the front).
static int list_insert(ObjectList& list, void* object, bool as_tail) {
    auto* node = static_cast<ListNode*>(dos_alloc(sizeof(ListNode)));
    if (!node) return 1;
    node->data = object;
    if (!list.tail) {
        node->next = node;
        list.tail = node;
    } else {
        node->next = list.tail->next;
        list.tail->next = node;
        if (as_tail) list.tail = node;
    }
    ++list.count;
    list.cursor = nullptr;
    return 0;
}

int list_push_front(ObjectList& list, void* object) { return list_insert(list, object, false); }

int list_append(ObjectList& list, void* object) { return list_insert(list, object, true); }

// Removes the first node that refers to object.  A walk that has just been
// handed this object stays valid: its cursor steps back to the previous
// node, or is cleared when the head went, so that list_next resumes with the
// object that followed the removed one.
int list_remove(ObjectList& list, void* object) {
    if (!list.tail) return 1;
    ListNode* previous = list.tail;
    ListNode* node = list.tail->next;
    for (;;) {
        if (node->data == object) break;
        if (node == list.tail) return 1;
        previous = node;
        node = node->next;
    }
    if (node == previous) {  // the only node
        dos_free(node);
        list.count = 0;
        list.tail = nullptr;
        list.cursor = nullptr;
        return 0;
    }
    previous->next = node->next;
    if (list.cursor == node) list.cursor = previous == list.tail ? nullptr : previous;
    if (node == list.tail) list.tail = previous;
    dos_free(node);
    --list.count;
    return 0;
}

int16_t list_count(const ObjectList& list) { return list.count; }

void list_clear(ObjectList& list) {
    if (list.tail) {
        ListNode* node = list.tail->next;
        list.tail->next = nullptr;
        while (node) {
            ListNode* next = node->next;
            dos_free(node);
            node = next;
        }
    }
    list.count = 0;
    list.tail = nullptr;
    list.cursor = nullptr;
}

// ---------------------------------------------------------------- the diagram

static DiagramSettings start_settings() {
    DiagramSettings s{};
    reset_diagram_settings(s);
    return s;
}

Diagram diagram = {{}, {}, {}, {}, {}, {}, "TANO.TNO", 0, 0};
DiagramSettings settings = start_settings();

void reset_diagram_settings(DiagramSettings& s) {
    int16_t anchor_y = s.zoom_anchor_y, anchor_x = s.zoom_anchor_x;
    s = DiagramSettings{};
    s.zoom_anchor_y = anchor_y;
    s.zoom_anchor_x = anchor_x;
    s.view_origin_y = 10000;
    s.view_origin_x = 10000;
    s.zoom = 1.0f;
    s.default_type = BOX;
    s.default_arrows = 1;
    s.default_font = 1;
    s.default_align = 0;
    s.default_locks = 0;
    s.default_height = 40;
    s.default_width = 120;
    s.text_cell_height = 6;
    s.text_cell_width = 5;
    s.page_origin_y = 10003;
    s.page_origin_x = 10003;
    s.orientation = 0;
    s.page_scale = 1.0f;
    s.margin_left = s.margin_right = s.margin_top = s.margin_bottom = 0.5f;
    const int16_t types[6] = {DIAMOND, ELLIPSE, PARALLELOGRAM, QUADRILATERAL, SHADOWED_BOX, DOCUMENT};
    for (int i = 0; i < 6; ++i) s.recent_types[i] = types[i];
    s.next_id = 1;
    s.next_group = 1;
}

// ---------------------------------------------------------------- creating

Figure* new_figure() {
    auto* f = static_cast<Figure*>(dos_alloc(sizeof(Figure)));
    if (!f) return nullptr;
    if (list_push_front(diagram.figures, f) != 0) {
        dos_free(f);
        return nullptr;
    }
    f->type = static_cast<uint8_t>(settings.default_type);
    f->text_align = static_cast<uint8_t>(settings.default_align);
    f->font = static_cast<uint8_t>(settings.default_font);
    f->id = settings.next_id++;
    return f;
}

Connector* new_connector(Figure* from, Figure* to, int arrows, int line_style) {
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
    c->arrows = static_cast<uint8_t>(arrows);
    c->line_style = static_cast<int16_t>(line_style);
    c->lock_horizontal = settings.default_lock_horizontal;
    c->lock_vertical = settings.default_lock_vertical;
    c->stiff = settings.default_stiff;
    count_end(from);
    count_end(to);
    route_connector(c);
    return c;
}

Connector* blank_connector() {
    auto* c = static_cast<Connector*>(dos_alloc(sizeof(Connector)));
    if (!c) return nullptr;
    if (list_push_front(diagram.connectors, c) != 0) {
        dos_free(c);
        return nullptr;
    }
    c->line_style = settings.default_line_style;
    c->arrows = static_cast<uint8_t>(settings.default_arrows);
    return c;
}

void attach_label(Figure* label, Connector* connector) {
    connector->label = label;
    connector->label_id = label->id;
}

void detach_label(Connector* connector) {
    connector->label = nullptr;
    connector->label_id = 0;
}

// ---------------------------------------------------------------- ends

// An INVISIBLE figure without text is drawn as a junction dot while it has
// connectors and differently without them; a group member with a role is
// drawn neither way.  Such a figure must be redrawn when its count passes
// between 0 and 1.
static bool drawn_by_connections(const Figure* f) {
    return f->type == INVISIBLE && !f->text && !(f->group != 0 && f->group_role != 0);
}

void count_end(Figure* figure) {
    if (!figure) return;
    bool redraw = figure->connections == 0 && drawn_by_connections(figure);
    if (redraw) draw_figure(figure);
    if (figure->connections < 255) ++figure->connections;
    if (redraw) draw_figure(figure);
}

void uncount_end(Figure* figure) {
    if (!figure || figure->connections == 0) return;
    bool redraw = figure->connections == 1 && drawn_by_connections(figure);
    if (redraw) draw_figure(figure);
    --figure->connections;
    if (redraw) draw_figure(figure);
}

// ---------------------------------------------------------------- ids

// A connector whose label is missing has no label id to keep.
void refresh_ids(Connector* connector) {
    if (connector->from) connector->from_id = connector->from->id;
    if (connector->to) connector->to_id = connector->to->id;
    if (connector->label_id != 0) connector->label_id = connector->label ? connector->label->id : 0;
}

void shift_ids(Connector* connector, int n) {
    connector->from_id = static_cast<int16_t>(connector->from_id + n);
    connector->to_id = static_cast<int16_t>(connector->to_id + n);
    if (connector->label_id != 0) connector->label_id = static_cast<int16_t>(connector->label_id + n);
}

// ---------------------------------------------------------------- freeing

void free_figure(Figure* figure) {
    if (!figure) return;
    // A deleted connector (kept for undelete) must not outlive a live
    // figure at one of its ends.
    if (figure->list_state == STATE_LIVE) {
        ListNode* n = list_next_node(diagram.deleted_connectors, nullptr);
        while (n) {
            auto* c = static_cast<Connector*>(n->data);
            n = list_next_node(diagram.deleted_connectors, n);
            if (c->from == figure || c->to == figure) free_connector(c);
        }
    }
    if (figure->list_state != STATE_TEMPORARY) {
        list_remove(figure->list_state == STATE_DELETED ? diagram.deleted_figures : diagram.figures, figure);
        list_remove(diagram.selected_figures, figure);
        dos_free(figure->text);
        dos_free(figure->exec_command);
        dos_free(figure->explode_file);
    }
    dos_free(figure);
}

void free_connector(Connector* connector) {
    if (!connector) return;
    if (connector->list_state == STATE_LIVE) {
        erase_connector(connector);
        list_remove(diagram.selected_connectors, connector);
        list_remove(diagram.connectors, connector);
        uncount_end(connector->from);
        uncount_end(connector->to);
    } else if (connector->list_state == STATE_DELETED) {
        list_remove(diagram.deleted_connectors, connector);
    }
    if (connector->list_state != STATE_TEMPORARY && connector->label) free_figure(connector->label);
    dos_free(connector);
}

// ---------------------------------------------------------------- strings

bool store_figure_string(char*& field, const char* value) {
    char* copy = nullptr;
    if (value && *value) {
        copy = dos_strdup(value);
        if (!copy) return false;
    }
    dos_free(field);
    field = copy;
    return true;
}

int16_t count_text_lines(const char* text) {
    if (!text || !*text) return 0;
    int lines = 1;
    for (const char* p = text; *p; ++p)
        if (*p == '\r' && lines < 32767) ++lines;
    return static_cast<int16_t>(lines);
}

bool store_figure_text(Figure* figure, const char* text) {
    if (!store_figure_string(figure->text, text)) return false;
    int16_t lines = count_text_lines(figure->text);
    figure->text_lines = static_cast<uint8_t>(lines > 255 ? 255 : lines);
    return true;
}

// ---------------------------------------------------------------- the file

// Makes the group numbers of the live figures dense (1, 2, ... in the order
// of their old values; 0 stays 0) and leaves next_group one past the last.
// Sorting the distinct values gives each its rank, which is what searching
// repeatedly for the smallest value not yet renumbered gives.
static void make_groups_dense() {
    std::vector<int16_t> values;
    values.reserve(static_cast<size_t>(std::max<int16_t>(diagram.figures.count, 0)));
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        auto* f = static_cast<Figure*>(n->data);
        if (f->group >= 1) values.push_back(f->group);
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        auto* f = static_cast<Figure*>(n->data);
        if (f->group >= 1) {
            auto rank = std::lower_bound(values.begin(), values.end(), f->group) - values.begin();
            f->group = static_cast<int16_t>(rank + 1);
        }
    }
    settings.next_group = static_cast<int16_t>(values.size() + 1);
}

void number_for_file() {
    make_groups_dense();
    int16_t id = 1;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n))
        static_cast<Figure*>(n->data)->id = id++;
    for (ListNode* n = list_next_node(diagram.deleted_figures, nullptr); n;
         n = list_next_node(diagram.deleted_figures, n))
        static_cast<Figure*>(n->data)->id = id++;
    settings.next_id = id;
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n))
        refresh_ids(static_cast<Connector*>(n->data));
    for (ListNode* n = list_next_node(diagram.deleted_connectors, nullptr); n;
         n = list_next_node(diagram.deleted_connectors, n))
        refresh_ids(static_cast<Connector*>(n->data));
}

// Links each live connector that has no ends yet (those just read from a
// file) to the figures whose ids it names.  The first figure with the id
// wins; equal from and to ids link one figure at both ends, which then
// counts two connections.  Damaged files are made harmless here:
//  - a connector with an end that matches no figure, or that matches a
//    label, is dropped with the end it did find uncounted;
//  - a label must be a figure of the label type that no other connector
//    owns, else the connector keeps no label;
//  - a label figure that no connector owns is dropped, since nothing could
//    ever select or delete it.
// move_mark_a marks the labels already owned during the linking.
void link_after_load() {
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n))
        static_cast<Figure*>(n->data)->move_mark_a = 0;
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
        auto* c = static_cast<Connector*>(n->data);
        if (c->label) c->label->move_mark_a = 1;
    }

    // The figures by id, in a table over the range of their ids; of equal
    // ids the first figure of the list holds the place.
    int lowest = 0, highest = -1;  // no figures: an empty range
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        int id = static_cast<Figure*>(n->data)->id;
        bool first = highest < lowest;
        if (first || id < lowest) lowest = id;
        if (first || id > highest) highest = id;
    }
    std::vector<Figure*> by_id(static_cast<size_t>(highest - lowest + 1), nullptr);
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        auto* f = static_cast<Figure*>(n->data);
        Figure*& place = by_id[static_cast<size_t>(f->id - lowest)];
        if (!place) place = f;
    }
    auto find = [&by_id, lowest, highest](int16_t id) -> Figure* {
        return id >= lowest && id <= highest ? by_id[static_cast<size_t>(id - lowest)] : nullptr;
    };

    list_first(diagram.connectors);
    while (auto* c = static_cast<Connector*>(list_next(diagram.connectors))) {
        if (c->from || c->to) continue;  // linked before this load
        Figure* from = find(c->from_id);
        Figure* to = find(c->to_id);
        Figure* label = c->label_id != 0 ? find(c->label_id) : nullptr;
        if (!from || !to || from->type == LABEL || to->type == LABEL) {
            list_remove(diagram.connectors, c);
            list_remove(diagram.selected_connectors, c);
            dos_free(c);
            continue;
        }
        c->from = from;
        c->to = to;
        if (from->connections < 255) ++from->connections;
        if (to->connections < 255) ++to->connections;
        if (label && label->type == LABEL && !label->move_mark_a) {
            c->label = label;
            label->move_mark_a = 1;
        } else {
            c->label_id = 0;
        }
    }

    list_first(diagram.figures);
    while (auto* f = static_cast<Figure*>(list_next(diagram.figures))) {
        if (f->type == LABEL && !f->move_mark_a) free_figure(f);
        else f->move_mark_a = 0;
    }
}
