// Joining connectors through junction points and fitting figures to their
// text.
#include "edit/join_fit.h"

#include <vector>

#include "display/shapes.h"
#include "edit/connectors.h"
#include "edit/copy.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "ui/message.h"
#include "ui/properties.h"

namespace {

bool ends_on(const Connector* c, const Figure* f) { return c->from == f || c->to == f; }

// The first connector of a list that ends on f, or null.
Connector* first_ending_on(ObjectList& list, const Figure* f) {
    for (ListNode* n = list_next_node(list, nullptr); n; n = list_next_node(list, n)) {
        Connector* c = static_cast<Connector*>(n->data);
        if (ends_on(c, f)) return c;
    }
    return nullptr;
}

// The selected connectors in list order.
std::vector<Connector*> selected_connectors_now() {
    std::vector<Connector*> out;
    for (ListNode* n = list_next_node(diagram.selected_connectors, nullptr); n;
         n = list_next_node(diagram.selected_connectors, n))
        out.push_back(static_cast<Connector*>(n->data));
    return out;
}

// One pass over the pairs: every selected connector, front first, with every
// connector of the snapshot taken before the pass.  True after the first
// join; a failed join changes nothing, so the walk may go on.
bool join_one_pair() {
    const std::vector<Connector*> snapshot = selected_connectors_now();
    for (ListNode* n = list_next_node(diagram.selected_connectors, nullptr); n;
         n = list_next_node(diagram.selected_connectors, n)) {
        Connector* c = static_cast<Connector*>(n->data);
        for (Connector* d : snapshot)
            if (join_pair(c, d)) return true;
    }
    return false;
}

}  // namespace

// Each join takes two selected connectors away and gives one back, first in
// the list, so a chain through junction points collapses into one connector,
// the newest connector tried first in every next pass.
int join_feature() {
    const int n = list_count(diagram.selected_connectors);
    if (n < 2) {
        show_message("Two or more connectors must be selected to JOIN");
        return 0;
    }
    while (join_one_pair()) {
    }
    const int m = list_count(diagram.selected_connectors);
    if (m == n) {
        show_message("The selected connectors could not be JOINed");
        return 0;
    }
    deselect_after_operation();
    if (m != 1) show_message("Not all selected connectors were JOINed");
    return 0;
}

// Asked for a size of nothing, a figure takes the smallest size that holds
// its text, centre kept, snapped to the grid, round when it is a circle and
// held by its HEIGHT and WIDTH locks.  A figure without text is left alone.
int fit_feature() {
    diagram.modified = 1;
    for (ListNode* n = list_next_node(diagram.selected_figures, nullptr); n;
         n = list_next_node(diagram.selected_figures, n)) {
        Figure* f = static_cast<Figure*>(n->data);
        if (figure_has_text(f)) resize_figure(f, false, -1, 0, 0);
    }
    deselect_after_operation();
    return 0;
}

void destroy_figure(Figure* f) {
    if (!f) return;
    while (Connector* c = first_ending_on(diagram.connectors, f)) destroy_connector(c, true);
    while (Connector* c = first_ending_on(diagram.deleted_connectors, f)) destroy_connector(c, true);
    draw_figure(f);
    free_figure(f);
    diagram.modified = 1;
}

// The roles: X gives up its outer end, Y lends its settings and its label.
// A connector whose label or arrow kind changes is erased before and drawn
// after the change, so that the exclusive-or picture (the gap around the
// label, the shared arrowheads) stays right.
Connector* join_pair(Connector* first, Connector* second) {
    if (!first || !second || same_group(first) || same_group(second)) return nullptr;
    Connector* x = first;
    Connector* y = second;
    if (first->label_id != 0) {
        x = second;
        y = first;
    }
    Figure *m, *e1, *e2;
    if (x->from == y->to) {
        m = x->from;
        e1 = x->to;
        e2 = y->from;
    } else if (x->from == y->from) {
        m = x->from;
        e1 = x->to;
        e2 = y->to;
    } else if (x->to == y->to) {
        m = x->to;
        e1 = x->from;
        e2 = y->from;
    } else if (x->to == y->from) {
        m = x->to;
        e1 = x->from;
        e2 = y->to;
    } else {
        return nullptr;
    }
    const bool arrow_e1 = x->arrows == 3 || (x->arrows == 1 && e1 == x->to) || (x->arrows == 2 && e1 == x->from);
    const bool arrow_e2 = y->arrows == 3 || (y->arrows == 1 && e2 == y->to) || (y->arrows == 2 && e2 == y->from);
    if (m->group != 0 || m->connections > 2) return nullptr;
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
        const Connector* c = static_cast<const Connector*>(n->data);
        if (ends_on(c, e1) && ends_on(c, e2)) return nullptr;
    }

    Connector* joined = copy_connector(y, e1, e2);
    if (!joined) return nullptr;

    if (Figure* label = y->label) {
        erase_connector(y);
        erase_connector(joined);
        detach_label(y);
        // The label of a selected connector is hidden.
        if (joined->selected && !label->highlighted) {
            draw_figure(label);
            label->highlighted = 1;
        }
        attach_label(label, joined);
        route_connector(y);
        route_connector(joined);
    }

    erase_connector(joined);
    joined->arrows = static_cast<uint8_t>(arrow_e1 && arrow_e2 ? 3 : arrow_e1 ? 2 : arrow_e2 ? 1 : 0);
    route_connector(joined);

    select_figure(m, false);
    destroy_figure(m);
    return joined;
}
