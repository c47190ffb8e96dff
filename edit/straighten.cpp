// Straightening a connector: the figures at its two ends are aligned on
// their centre columns (a nearly vertical connector) or centre rows (a
// nearly horizontal one), the figure that moves moving as a selection of one
// moves, so that position locks hold and locked connectors pull their
// partners along.
#include <cstdlib>
#include <utility>
#include <vector>

#include "display/shapes.h"
#include "display/view.h"
#include "edit/align.h"
#include "edit/connectors.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "ui/properties.h"

int16_t straighten_active = 0;

namespace {

const uint8_t POSITION_LOCKS = LOCK_VERTICAL_POSITION | LOCK_HORIZONTAL_POSITION;

// The row and column differences of the centres of c's end figures: in
// diagram geometry when zoomed, else in view geometry.
struct Offsets {
    int dy, dx;
};
Offsets centre_offsets(const Connector* c) {
    const bool diagram_units = zoom != 1.0f;
    const FigurePoint a = figure_centre(c->from, diagram_units);
    const FigurePoint b = figure_centre(c->to, diagram_units);
    return Offsets{std::abs(a.y - b.y), std::abs(a.x - b.x)};
}

bool nearly_vertical(const Offsets& o) { return 3.0 * o.dx * static_cast<double>(rows_per_col) <= o.dy; }
bool nearly_horizontal(const Offsets& o) { return 3.0 * o.dy * static_cast<double>(cols_per_row) <= o.dx; }

// The working marks of every figure and connector.  Moving a figure as a
// selection of one rebuilds the move sets, which use these marks; the marks
// of straightening (the figures already placed, the pass counters of the
// connectors) are kept across it.
struct SavedMarks {
    std::vector<std::pair<uint8_t, uint8_t>> figures, connectors;
};
SavedMarks save_marks() {
    SavedMarks saved;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        const Figure* f = static_cast<const Figure*>(n->data);
        saved.figures.emplace_back(f->move_mark_a, f->move_mark_b);
    }
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
        const Connector* c = static_cast<const Connector*>(n->data);
        saved.connectors.emplace_back(c->move_mark_a, c->move_mark_b);
    }
    return saved;
}
void restore_marks(const SavedMarks& saved) {
    size_t i = 0;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n && i < saved.figures.size();
         n = list_next_node(diagram.figures, n), ++i) {
        Figure* f = static_cast<Figure*>(n->data);
        f->move_mark_a = saved.figures[i].first;
        f->move_mark_b = saved.figures[i].second;
    }
    i = 0;
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n && i < saved.connectors.size();
         n = list_next_node(diagram.connectors, n), ++i) {
        Connector* c = static_cast<Connector*>(n->data);
        c->move_mark_a = saved.connectors[i].first;
        c->move_mark_b = saved.connectors[i].second;
    }
}

// Aligns the pair on their centre columns (columns true) or centre rows
// with the model first, as Align does for a list of two: the model's box is
// its group's for a member of a custom figure, members other than a group's
// frame stay, and the mover moves as a selection of one (position locks
// hold, locked connectors pull their partners along).  Aligning rebuilds the
// move sets, which use the same marks as straightening (the figures already
// placed, the pass counters); those are kept across it.
void align_pair(Figure* model, Figure* mover, bool columns) {
    ObjectList pair{};
    if (list_push_front(pair, mover) != 0)
        return;
    if (list_push_front(pair, model) == 0) {
        const SavedMarks saved = save_marks();
        const int column_mode = columns ? ALIGN_LR_CENTERS : ALIGN_NONE;
        const int row_mode = columns ? static_cast<int>(ALIGN_NONE) : ALIGN_TB_CENTERS;
        align(pair, column_mode, row_mode);
        restore_marks(saved);
    }
    list_clear(pair);
}

}  // namespace

bool cannot_straighten(const Connector* c) {
    if (!c || !c->from || !c->to || c->stiff)
        return true;
    const Offsets o = centre_offsets(c);
    const uint8_t end_locks = c->from->locks | c->to->locks;
    if (o.dy > o.dx) {
        if (!nearly_vertical(o) || c->lock_vertical || (end_locks & LOCK_HORIZONTAL_POSITION))
            return true;
    } else if (!nearly_horizontal(o) || c->lock_horizontal || (end_locks & LOCK_VERTICAL_POSITION)) {
        return true;
    }
    return o.dx == 0 || o.dy == 0;
}

void straighten_connector(Connector* c) {
    deselect_all();
    if (!c || !c->from || !c->to)
        return;
    Figure* model = c->from;
    Figure* mover = c->to;
    if (straighten_active) {
        if ((c->to->move_mark_a && !c->from->move_mark_a) || (c->to->locks & POSITION_LOCKS) ||
            c->to->connections > c->from->connections)
            std::swap(model, mover);
        c->from->move_mark_a = 1;
        c->to->move_mark_a = 1;
    }
    const Offsets o = centre_offsets(c);
    const uint8_t was_stiff = c->stiff;
    if (auto_lock)
        c->stiff = 0;
    const bool vertical = o.dy > o.dx;
    if (vertical ? nearly_vertical(o) : nearly_horizontal(o)) {
        if (auto_lock) {
            if (vertical)
                c->lock_horizontal = 0;
            else
                c->lock_vertical = 0;
        }
        if (vertical ? o.dx != 0 : o.dy != 0)
            align_pair(model, mover, vertical);
        if (auto_lock) {
            if (was_stiff)
                c->stiff = 1;
            else if (vertical)
                c->lock_vertical = 1;
            else
                c->lock_horizontal = 1;
            diagram.modified = 1;
        }
    } else {
        c->stiff = was_stiff;
    }
}
