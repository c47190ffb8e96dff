// Hit testing, selection and the move sets.
//
// Every change of an object's selection state erases the object (drawing
// it again in exclusive-or), changes the record and draws it anew, so the
// screen always shows the records.  Walks over the lists use the node walk,
// which leaves the lists' own cursors alone: selecting a figure walks the
// figures list again for its group while an outer walk is under way.
#include "edit/selection.h"

#include <initializer_list>
#include <vector>

#include "display/pointer.h"
#include "display/redraw.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "platform/keyboard.h"
#include "ui/input.h"

// Turns clicks and dragged boxes into selected figures and connectors, then works out what has to
// move along with them. A click tries the figures, then the connectors, and falls back to a box.
// Selecting a figure brings in its connectors and the rest of its custom figure. From the selected
// figures compute_move_sets spreads marks along the connectors, one axis at a time, and sorts the
// result into move_set. The functions that select or deselect a single object leave move_set as it
// was, so it must be computed again before it is relied on.
MoveSets move_set = {};

namespace {

// The rectangle of the box select, kit line type 2.
const int BOX_LINE_TYPE = 2;

bool shift_held() { return (shift_state() & (SHIFT_LEFT | SHIFT_RIGHT)) != 0; }

void hide_pointers() {
    pointer_hide();
    soft_pointer_hide();
}

void show_pointers() {
    pointer_show();
    soft_pointer_show();
}

// The cast is unchecked, so T must be the type the list really holds.
template <typename T>
T* object_of(ListNode* n) {
    return static_cast<T*>(n->data);
}

// Calls fn for every object of a list, by nodes.
template <typename T, typename Fn>
void each(ObjectList& list, Fn fn) {
    // The next node is looked up from n after fn returns, so fn must not take the current object
    // out of this same list.
    for (ListNode* n = list_next_node(list, nullptr); n; n = list_next_node(list, n))
        fn(object_of<T>(n));
}

// Selects or deselects the other members of f's custom figure.
void propagate_to_group(Figure* f, bool select) {
    // The calls recurse, because select_figure and deselect_figure propagate in turn. This ends
    // because f's selected flag is changed before the call and a member already in the wanted
    // state returns at once. f must belong to a custom figure, as group 0 would match all
    // ungrouped figures.
    each<Figure>(diagram.figures, [&](Figure* g) {
        if (g != f && g->group == f->group) {
            if (select)
                select_figure(g, false);
            else
                deselect_figure(g, false);
        }
    });
}

// The frame drawn by the box select: corners at the anchor and the pointer.
struct Box {
    int16_t top, left, height, width;
};

void draw_box(const Box& b, int line_type) {
    draw_patterned_frame(drawing_colour, b.top, b.left, b.height, b.width, line_type);
}

// Marks f itself too. Callers check first that the group is not 0, which all ungrouped figures
// share.
void mark_group(const Figure* f, bool a, bool b) {
    each<Figure>(diagram.figures, [&](Figure* g) {
        if (g->group == f->group) {
            if (a)
                g->move_mark_a = 1;
            if (b)
                g->move_mark_b = 1;
        }
    });
}

// The closure of one axis: a connector that still carries the axis's
// propagation mark and has exactly one marked end marks its other end; a
// figure reached so that carries the axis's position lock blocks the axis
// and ends the closure.
void close_axis(bool vertical) {
    const uint8_t lock = vertical ? LOCK_VERTICAL_POSITION : LOCK_HORIZONTAL_POSITION;
    // In figures and connectors alike, move_mark_a serves the vertical axis and move_mark_b the
    // horizontal one.
    auto mark = [vertical](Figure* f) -> uint8_t& { return vertical ? f->move_mark_a : f->move_mark_b; };
    bool found = true;
    // Passes repeat because list order need not follow the chain. With A marked and the connectors
    // listed as B-C, A-B, the first pass skips B-C and marks B, the second marks C, and the third
    // finds nothing.
    while (found) {
        found = false;
        for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
            Connector* c = object_of<Connector>(n);
            uint8_t& propagation = vertical ? c->move_mark_a : c->move_mark_b;
            if (!propagation || !c->from || !c->to)
                continue;
            const bool a = mark(c->from) != 0, b = mark(c->to) != 0;
            // The propagation mark is kept here, since a later pass may still reach one of the
            // ends.
            if (!a && !b)
                continue;
            // A connector is used up once an end is marked, which bounds the number of passes even
            // when connectors form a ring.
            propagation = 0;
            if (a && b)
                continue;
            Figure* other = a ? c->to : c->from;
            mark(other) = 1;
            found = true;
            if (other->locks & lock) {
                (vertical ? move_set.vertical_blocked : move_set.horizontal_blocked) = 1;
                // The marks of this axis stay only as far as they had spread.
                return;
            }
            // The other members may carry connectors already passed in this walk; found is set, so
            // another pass picks them up.
            if (other->group != 0)
                mark_group(other, vertical, !vertical);
        }
    }
}

}  // namespace

bool figure_hit(Figure* f) {
    // The label of a selected connector is highlighted and hidden, so it cannot be hit.
    if (!f || f->list_state != STATE_LIVE || f->highlighted)
        return false;
    const uint16_t top = static_cast<uint16_t>(f->view_top);
    const uint16_t left = static_cast<uint16_t>(f->view_left);
    const uint16_t bottom = static_cast<uint16_t>(f->view_top + f->view_height);
    const uint16_t right = static_cast<uint16_t>(f->view_left + f->view_width);
    // Bottom and right are exclusive: a figure at row 10 with height 20 is hit on rows 10 to 29.
    if (pointer_y < top || pointer_y >= bottom || pointer_x < left || pointer_x >= right)
        return false;
    // A selection lock needs Shift to be overridden, but a figure already selected can be hit
    // without it and so be deselected.
    if ((f->locks & LOCK_SELECTION) && !shift_held() && !f->selected)
        return false;
    // Set only on a hit: where inside the figure the pointer took hold.
    f->drag_offset_y = static_cast<int16_t>(pointer_y - f->view_top);
    f->drag_offset_x = static_cast<int16_t>(pointer_x - f->view_left);
    return true;
}

void click_select() {
    bool label_hit = false;
    bool done = false;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n && !done; n = list_next_node(diagram.figures, n)) {
        Figure* f = object_of<Figure>(n);
        if (!figure_hit(f))
            continue;
        if (f->type == LABEL) {
            // A label does not end the search, so a figure or connector under it can still take
            // the click. If none does, the label only keeps the box select from starting.
            label_hit = true;
            continue;
        }
        if (f->selected)
            deselect_figure(f, false);
        else
            select_figure(f, false);
        done = true;
    }
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n && !done;
         n = list_next_node(diagram.connectors, n)) {
        Connector* c = object_of<Connector>(n);
        if (!connector_hit(c))
            continue;
        if (c->selected)
            deselect_connector(c);
        else
            select_connector(c);
        done = true;
    }
    if (!done) {
        if (label_hit)
            return;
        int16_t top = static_cast<int16_t>(pointer_y), left = static_cast<int16_t>(pointer_x);
        int16_t height = 0, width = 0;
        rubber_band_box(top, left, height, width, BOX_LINE_TYPE);
        const int before = list_count(diagram.selected_figures) + list_count(diagram.selected_connectors);
        each<Figure>(diagram.figures, [&](Figure* f) {
            // In a custom figure only the member with group_role 2 is tested against the box;
            // selecting it brings in the others.
            if (f->type == LABEL || (f->group != 0 && f->group_role != 2))
                return;
            if (figure_inside(top, left, height, width, f))
                select_figure(f, false);
        });
        each<Connector>(diagram.connectors, [&](Connector* c) {
            if (same_group(c) || !connector_inside(top, left, height, width, c))
                return;
            // A connector with an end figure in the box is left to select_figure, which takes the
            // figure's connectors along.
            if ((c->from && figure_inside(top, left, height, width, c->from)) ||
                (c->to && figure_inside(top, left, height, width, c->to)))
                return;
            select_connector(c);
        });
        // The counts are compared because the select functions may refuse an object without saying
        // so.
        const int after = list_count(diagram.selected_figures) + list_count(diagram.selected_connectors);
        if (after == before) {
            // A box that added nothing counts as a click on empty space when it is small: 7 rows
            // high can be a click, 8 rows cannot. Such a click clears the selection unless Shift
            // is held; a larger empty box leaves it alone.
            const bool a_click = height < 8 && width < 8.0 * static_cast<double>(cols_per_row);
            if (!a_click || after == 0)
                return;
            if (!shift_held())
                deselect_all();
        }
    }
    compute_move_sets(diagram.selected_figures);
}

void select_all() {
    // Labels and locked figures are turned away by select_figure, and connectors are reached only
    // through their end figures.
    each<Figure>(diagram.figures, [](Figure* f) { select_figure(f, false); });
    compute_move_sets(diagram.selected_figures);
}

void select_figure(Figure* f, bool no_group) {
    if (!f || f->list_state != STATE_LIVE || f->selected || f->type == LABEL)
        return;
    // The lock counts only for figures outside a custom figure, so that a custom figure is not
    // selected in part.
    if ((f->locks & LOCK_SELECTION) && f->group == 0 && !shift_held())
        return;
    draw_figure(f);
    // Non-zero means the list could not take the figure; it is drawn again in its old state.
    if (list_push_front(diagram.selected_figures, f) != 0) {
        draw_figure(f);
        return;
    }
    f->selected = 1;
    draw_figure(f);
    each<Connector>(diagram.connectors, [f](Connector* c) {
        if (c->from == f || c->to == f)
            select_connector(c);
    });
    if (!no_group && f->group != 0)
        propagate_to_group(f, true);
}

void deselect_figure(Figure* f, bool no_group) {
    if (!f || !f->selected)
        return;
    draw_figure(f);
    list_remove(diagram.selected_figures, f);
    f->selected = 0;
    draw_figure(f);
    std::vector<Connector*> loose;
    each<Connector>(diagram.selected_connectors, [&](Connector* c) {
        // f's own flag is already 0, so a connector stays selected while its other end is. Between
        // two members of a custom figure it goes when the second one is deselected.
        if ((c->from == f || c->to == f) && !(c->from && c->from->selected) && !(c->to && c->to->selected))
            loose.push_back(c);
    });
    // Done after the walk, since deselect_connector removes nodes from the list being walked.
    for (Connector* c : loose)
        deselect_connector(c);
    if (!no_group && f->group != 0)
        propagate_to_group(f, false);
}

void select_connector(Connector* c) {
    if (!c || c->list_state != STATE_LIVE || c->selected)
        return;
    erase_connector(c);
    if (c->label) {
        // This second exclusive-or drawing takes the label off the screen. The mark is set after
        // it and, on deselection, cleared before drawing, so both drawings find the label
        // unmarked.
        draw_figure(c->label);
        c->label->highlighted = 1;
    }
    if (list_push_front(diagram.selected_connectors, c) == 0)
        c->selected = 1;
    else if (c->label) {
        c->label->highlighted = 0;
        draw_figure(c->label);
    }
    route_connector(c);
}

void deselect_connector(Connector* c) {
    if (!c || !c->selected)
        return;
    erase_connector(c);
    if (c->label) {
        c->label->highlighted = 0;
        draw_figure(c->label);
    }
    list_remove(diagram.selected_connectors, c);
    c->selected = 0;
    // Runs while the connector is off the screen, so that the drawing that follows shows its
    // result.
    apply_auto_lock(c);
    route_connector(c);
}

// A record whose flag disagrees with its list is taken out of the list all
// the same, so that the loops always end.
void deselect_all() {
    // The first entry is read anew each time, because one call can remove a whole custom figure.
    // Connectors selected on their own are left for the second loop.
    while (Figure* f = static_cast<Figure*>(list_first(diagram.selected_figures))) {
        deselect_figure(f, false);
        if (list_first(diagram.selected_figures) == f)
            list_remove(diagram.selected_figures, f);
    }
    while (Connector* c = static_cast<Connector*>(list_first(diagram.selected_connectors))) {
        deselect_connector(c);
        if (list_first(diagram.selected_connectors) == c)
            list_remove(diagram.selected_connectors, c);
    }
}

// On entry top and left are the anchor, on return the box's corner. Any event but motion ends it,
// and the pointers are hidden on return. Without motion the size stays as passed in.
void rubber_band_box(int16_t& top, int16_t& left, int16_t& height, int16_t& width, int line_type) {
    const int anchor_y = top, anchor_x = left;
    Box box = {top, left, height, width};
    draw_box(box, line_type);
    screen_redrawn = 0;
    show_pointers();
    for (;;) {
        EventKind event = wait_event(false, false);
        // An extended key gives 0 and then its scan code; both are read so that the second is not
        // taken for another key.
        if (event != MOTION) {
            if (event == KEY && read_console_char() == 0)
                read_console_char();
            break;
        }
        hide_pointers();
        // After a redraw the old frame is already gone, and drawing it again would leave it on the
        // screen.
        if (!screen_redrawn)
            draw_box(box, line_type);
        const int py = pointer_y, px = pointer_x;
        box.top = static_cast<int16_t>(py < anchor_y ? py : anchor_y);
        // Both end rows count: with the anchor at 10, a pointer at 14 gives top 10 and height 5,
        // and one at 6 gives top 6 and height 5.
        box.height = static_cast<int16_t>((py < anchor_y ? anchor_y - py : py - anchor_y) + 1);
        box.left = static_cast<int16_t>(px < anchor_x ? px : anchor_x);
        box.width = static_cast<int16_t>((px < anchor_x ? anchor_x - px : px - anchor_x) + 1);
        draw_box(box, line_type);
        screen_redrawn = 0;
        show_pointers();
    }
    hide_pointers();
    if (!screen_redrawn)
        draw_box(box, line_type);
    top = box.top;
    left = box.left;
    height = box.height;
    width = box.width;
}

// Shared edges count as inside: a box at row 10 of height 20 holds a figure at row 10 of height
// 20, but not of height 21.
bool figure_inside(int top, int left, int height, int width, const Figure* f) {
    return f->view_top >= top && f->view_left >= left && top + height >= f->view_top + f->view_height &&
           left + width >= f->view_left + f->view_width;
}

// Only the two end points are tested, not what lies between them.
bool connector_inside(int top, int left, int height, int width, const Connector* c) {
    auto in = [&](int y, int x) { return y >= top && y <= top + height && x >= left && x <= left + width; };
    return in(c->y1, c->x1) && in(c->y2, c->x2);
}

void clear_move_sets() {
    for (ObjectList* l : {&move_set.both_figures, &move_set.vertical_figures, &move_set.horizontal_figures,
                          &move_set.both_connectors, &move_set.vertical_connectors, &move_set.horizontal_connectors})
        list_clear(*l);
    move_set.vertical_blocked = 0;
    move_set.horizontal_blocked = 0;
}

// The list passed in must not be one of move_set's own, as those are emptied first.
void compute_move_sets(ObjectList& figures) {
    clear_move_sets();
    each<Figure>(diagram.figures, [](Figure* f) {
        f->move_mark_a = 0;
        f->move_mark_b = 0;
    });
    each<Figure>(figures, [](Figure* f) {
        f->move_mark_a = 1;
        f->move_mark_b = 1;
        if (f->group != 0)
            mark_group(f, true, true);
    });
    each<Connector>(diagram.connectors, [](Connector* c) {
        // Lock and axis cross over: lock_horizontal passes a vertical move on to the other end,
        // lock_vertical a horizontal one, and stiff passes on both.
        c->move_mark_a = (c->stiff || c->lock_horizontal) ? 1 : 0;
        c->move_mark_b = (c->stiff || c->lock_vertical) ? 1 : 0;
    });
    close_axis(true);
    close_axis(false);
    each<Figure>(diagram.figures, [](Figure* f) {
        if (f->move_mark_a && f->move_mark_b) {
            list_append(move_set.both_figures, f);
            // The starting figures are checked for position locks here, since close_axis checks
            // only the figures it reaches through a connector.
            if (f->locks & LOCK_VERTICAL_POSITION)
                move_set.vertical_blocked = 1;
            if (f->locks & LOCK_HORIZONTAL_POSITION)
                move_set.horizontal_blocked = 1;
        } else if (f->move_mark_a) {
            list_append(move_set.vertical_figures, f);
        } else if (f->move_mark_b) {
            list_append(move_set.horizontal_figures, f);
        }
    });
    each<Connector>(diagram.connectors, [](Connector* c) {
        if (!c->from || !c->to)
            return;
        const bool fa = c->from->move_mark_a, fb = c->from->move_mark_b;
        const bool ta = c->to->move_mark_a, tb = c->to->move_mark_b;
        // A connector belongs to both axes when one end moves on both, or when one end moves
        // vertically and the other horizontally.
        if ((fa && fb) || (ta && tb) || (fa && tb) || (fb && ta))
            list_append(move_set.both_connectors, c);
        else if (fb || tb)
            list_append(move_set.horizontal_connectors, c);
        else if (fa || ta)
            list_append(move_set.vertical_connectors, c);
    });
}
