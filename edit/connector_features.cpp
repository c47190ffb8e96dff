// The connector features.
#include "edit/connector_features.h"

#include "core/panel.h"
#include "display/pointer.h"
#include "display/redraw.h"
#include "edit/connectors.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "ui/input.h"
#include "ui/properties.h"

namespace {

// Straightening propagates along the work list from a figure: every
// connector of the list at that figure that can be straightened is
// straightened and the walk goes on from its other end.  A connector's pass
// counter stops the walk at this level once it has been straightened four
// times, so that connectors held back by locks cannot keep it going.
void propagate(Figure* f, ObjectList& work) {
    if (!f || f->connections == 0)
        return;
    // Only connectors in the work list are followed, so the walk never reaches connectors outside
    // it. The straightness test is repeated at each visit because earlier moves may have changed
    // the answer.
    for (ListNode* n = list_next_node(work, nullptr); n; n = list_next_node(work, n)) {
        Connector* c = static_cast<Connector*>(n->data);
        if ((c->from != f && c->to != f) || cannot_straighten(c))
            continue;
        straighten_connector(c);
        const uint8_t before = c->move_mark_a;
        // The count stops at 255 because wrapping to 0 would let the walk start over.
        if (c->move_mark_a < 255)
            ++c->move_mark_a;
        // A connector that straighten_list has counted once reads 1, 2 and 3 on its next passes
        // here and the walk goes on. When it reads 4 it has still been straightened and counted to
        // 5, but the loop for this figure ends.
        if (before >= 4)
            return;
        Figure* other = c->from == f ? c->to : c->from;
        // On a figure this field is a mark, not a counter. It is set before the recursion so that
        // the straightening done there already finds it.
        other->move_mark_a = 1;
        propagate(other, work);
    }
}

void straighten_list(ObjectList& work) {
    for (ListNode* n = list_next_node(work, nullptr); n; n = list_next_node(work, n)) {
        Connector* c = static_cast<Connector*>(n->data);
        // Walks started from earlier entries may already have straightened this one.
        if (cannot_straighten(c))
            continue;
        if (c->move_mark_a < 255)
            ++c->move_mark_a;
        straighten_connector(c);
        propagate(c->from, work);
        propagate(c->to, work);
    }
}

}  // namespace

void set_connector_arrows(Connector* c, int arrows) {
    // Erasing uses the current arrow kind to lower the arrowhead counts, so it must come before
    // the change. Going from 1 to 2 lowers the count at the `to` side, then routing raises the one
    // at the `from` side.
    erase_connector(c);
    c->arrows = static_cast<uint8_t>(arrows);
    route_connector(c);
    diagram.modified = 1;
}

void set_connector_line_style(Connector* c, int line_style) {
    // The line is removed by drawing it again in exclusive-or, which needs the old style still in
    // place.
    erase_connector(c);
    c->line_style = static_cast<int16_t>(line_style);
    route_connector(c);
    diagram.modified = 1;
}

// Locks change nothing on the screen.
void set_connector_locks(Connector* c, bool lock_horizontal, bool lock_vertical, bool stiff) {
    // All three locks are overwritten, so a caller must pass the wanted state of each.
    c->lock_horizontal = lock_horizontal ? 1 : 0;
    c->lock_vertical = lock_vertical ? 1 : 0;
    c->stiff = stiff ? 1 : 0;
    diagram.modified = 1;
}

int connector_kind_feature(int kind) {
    if (list_count(diagram.selected_connectors) != 0) {
        for (ListNode* n = list_next_node(diagram.selected_connectors, nullptr); n;
             n = list_next_node(diagram.selected_connectors, n)) {
            Connector* c = static_cast<Connector*>(n->data);
            if (same_group(c))
                continue;
            set_connector_arrows(c, kind);
            if (c->line_style != settings.default_line_style)
                set_connector_line_style(c, settings.default_line_style);
        }
    } else if (list_count(diagram.selected_figures) == 0) {
        set_default_arrows(kind);
        start_connect_mode();
        if (panel_shown && !pointer_over_panel()) {
            wait_buttons_released(false, false);
            connect(kind);
            deselect_all();
        }
        return 0;
    }
    // Also reached with only figures selected, when just the default changes.
    set_default_arrows(kind);
    diagram.modified = 1;
    deselect_after_operation();
    return 0;
}

int straighten_feature() {
    straighten_active = 1;
    // Marks left by an earlier run would otherwise count in this one.
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n))
        static_cast<Figure*>(n->data)->move_mark_a = 0;
    // The connectors are gathered in a separate list because straighten_connector deselects
    // everything, which would disturb a walk over the selection.
    ObjectList work{};
    if (list_count(diagram.selected_connectors) != 0) {
        begin_hidden_update();
        for (ListNode* n = list_next_node(diagram.selected_connectors, nullptr); n;
             n = list_next_node(diagram.selected_connectors, n)) {
            Connector* c = static_cast<Connector*>(n->data);
            if (list_append(work, c) != 0)
                continue;
            c->move_mark_a = 0;
            if (snap_centers) {
                snap_figure(c->from);
                snap_figure(c->to);
            }
        }
        straighten_list(work);
        deselect_all();
        straighten_active = 0;
        end_hidden_update();
    } else {
        for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
            Connector* c = static_cast<Connector*>(n->data);
            if (!connector_hit(c))
                continue;
            if (list_append(work, c) == 0) {
                c->move_mark_a = 0;
                // The list holds this one connector, so its neighbours are not straightened.
                straighten_list(work);
            }
            break;
        }
        deselect_all();
        straighten_active = 0;
    }
    list_clear(work);
    return 0;
}

int line_style_feature() {
    // Steps 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0.
    set_default_line_style((settings.default_line_style + 1) % 3);
    return 0;
}
