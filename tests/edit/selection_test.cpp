// Hit testing and selection: the figure hit test at the edges, for labels,
// junction points, selection-locked figures and custom-figure members; a
// click toggling the newest figure under the pointer with its connectors;
// Shift and empty space; the box select with groups, labels and locks;
// connectors hiding their labels while selected; select all; the move sets
// with locked connectors.  Every change leaves the screen a fresh redraw.
#include "edit/selection.h"

#include "display/redraw.h"
#include "display/shapes.h"
#include "edit/connectors.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "ui/properties.h"

using namespace screen_fixture;
using namespace diagram_fixture;

namespace {

const int ORIGIN_Y = 1000, ORIGIN_X = 2000;

class Selection : public ::testing::Test {
protected:
    void SetUp() override {
        free_diagram();
        start_display(false);
        set_view_origin(ORIGIN_Y, ORIGIN_X);
        keyboard_set_shift_flags(0);
        auto_lock = 0;
    }
    void TearDown() override {
        keyboard_set_shift_flags(0);
        clear_move_sets();
        free_diagram();
    }
    // The pointer at a view position, with buttons held.
    void pointer_at(int y, int x, int buttons = 0) {
        mouse_host_position(x - ORIGIN_X, y - ORIGIN_Y);
        mouse_host_buttons(static_cast<uint16_t>(buttons));
        read_pointer();
    }
    // A click of the select button at a view position: the release ends a
    // box over empty space, and otherwise comes after the selection.
    void click(int y, int x) {
        pointer_at(y, x, 2);
        script_buttons(0);
        click_select();
        steps().clear();
        pointer_at(y, x, 0);
    }
    // A box dragged with the select button from one view position to another.
    void box(int y1, int x1, int y2, int x2) {
        pointer_at(y1, x1, 2);
        script_move(y2 - ORIGIN_Y, x2 - ORIGIN_X);
        script_buttons(0);
        click_select();
        EXPECT_TRUE(script_done());
    }
    static int selected_figures() { return list_count(diagram.selected_figures); }
    static int selected_connectors() { return list_count(diagram.selected_connectors); }
};

TEST_F(Selection, FigureHitAtTheEdgesAndByKind) {
    struct Case {
        const char* what;
        int type, locks;
        bool selected, shift, highlighted;
        int y, x;
        bool hit;
    } cases[] = {
        // A box at 1100, 2100, 40 high, 80 wide: rows 1100..1139, columns 2100..2179.
        {"top-left corner", BOX, 0, false, false, false, 1100, 2100, true},
        {"bottom-right pixel", BOX, 0, false, false, false, 1139, 2179, true},
        {"just below", BOX, 0, false, false, false, 1140, 2150, false},
        {"just right", BOX, 0, false, false, false, 1120, 2180, false},
        {"just above", BOX, 0, false, false, false, 1099, 2150, false},
        {"just left", BOX, 0, false, false, false, 1120, 2099, false},
        {"inside an invisible figure", INVISIBLE, 0, false, false, false, 1120, 2150, true},
        {"a label", LABEL, 0, false, false, false, 1120, 2150, true},
        {"a hidden label", LABEL, 0, false, false, true, 1120, 2150, false},
        {"selection lock", BOX, LOCK_SELECTION, false, false, false, 1120, 2150, false},
        {"selection lock, Shift", BOX, LOCK_SELECTION, false, true, false, 1120, 2150, true},
        {"selection lock, selected", BOX, LOCK_SELECTION, true, false, false, 1120, 2150, true},
        {"other locks", BOX, LOCK_VERTICAL_POSITION | LOCK_TEXT, false, false, false, 1120, 2150, true},
    };
    for (const Case& c : cases) {
        Figure* f = add_figure(c.type, 1100, 2100, 40, 80);
        f->locks = static_cast<uint8_t>(c.locks);
        f->selected = c.selected;
        f->highlighted = c.highlighted;
        keyboard_set_shift_flags(c.shift ? SHIFT_LEFT : 0);
        pointer_at(c.y, c.x);
        EXPECT_EQ(figure_hit(f), c.hit) << c.what;
        if (c.hit) {
            EXPECT_EQ(f->drag_offset_y, c.y - 1100) << c.what;
            EXPECT_EQ(f->drag_offset_x, c.x - 2100) << c.what;
        }
        f->selected = 0;
        free_diagram();
    }
    // A junction point: its small box is what the pointer must be on.
    Figure* j = add_figure(INVISIBLE, 1100, 2100, 4, 6);
    pointer_at(1103, 2105);
    EXPECT_TRUE(figure_hit(j));
    pointer_at(1104, 2105);
    EXPECT_FALSE(figure_hit(j));
    // A deleted figure is never hit.
    j->list_state = STATE_DELETED;
    pointer_at(1101, 2101);
    EXPECT_FALSE(figure_hit(j));
    j->list_state = STATE_LIVE;
}

TEST_F(Selection, ConnectorHitNearTheLine) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* b = add_figure(BOX, 1300, 2200, 40, 80);
    Figure* c = add_figure(BOX, 1310, 2400, 40, 80);
    Connector* slant = new_connector(a, b, 0, 0);  // mostly vertical: 1140, 2140 to 1299, 2240
    Connector* flat = new_connector(b, c, 0, 0);   // mostly horizontal: 1320, 2280 to 1330, 2399
    struct Case {
        const char* what;
        const Connector* k;
        int y, x;
        bool hit;
    } cases[] = {
        {"start of the slant line", slant, 1140, 2140, true},
        {"5 columns beside it", slant, 1140, 2145, true},
        {"6 columns beside it", slant, 1140, 2146, false},
        {"a row above its start", slant, 1139, 2140, false},
        {"end of the slant line", slant, 1299, 2240, true},
    };
    for (const Case& t : cases) {
        pointer_at(t.y, t.x);
        EXPECT_EQ(connector_hit(t.k), t.hit) << t.what;
    }
    // The flat line: 3 rows off still hits, 4 rows off does not.
    const int mid_x = (flat->x1 + flat->x2) / 2;
    const int row = flat->y1 + (flat->y2 - flat->y1) * (mid_x - flat->x1) / (flat->x2 - flat->x1);
    pointer_at(row + 3, mid_x);
    EXPECT_TRUE(connector_hit(flat));
    pointer_at(row + 4, mid_x);
    EXPECT_FALSE(connector_hit(flat));
    // Both ends selection-locked: only with Shift.
    b->locks = c->locks = LOCK_SELECTION;
    pointer_at(row, mid_x);
    EXPECT_FALSE(connector_hit(flat));
    keyboard_set_shift_flags(SHIFT_RIGHT);
    EXPECT_TRUE(connector_hit(flat));
}

TEST_F(Selection, ClickTogglesTheNewestFigureWithItsConnectors) {
    Figure* under = add_figure(BOX, 1100, 2100, 60, 120);
    Figure* over = add_figure(ELLIPSE, 1120, 2140, 60, 120);  // newer: first in the list
    Figure* other = add_figure(BOX, 1300, 2100, 40, 80);
    Connector* k = new_connector(over, other, 1, 0);
    redraw_view();
    click(1130, 2150);  // on both
    EXPECT_EQ(over->selected, 1);
    EXPECT_EQ(under->selected, 0);
    EXPECT_EQ(k->selected, 1) << "selecting a figure selects its connectors";
    EXPECT_TRUE(screen_matches_redraw());
    click(1310, 2110);
    EXPECT_EQ(list_first(diagram.selected_figures), other) << "the last selected comes first";
    // Deselecting one end keeps the connector while the other end is selected.
    click(1310, 2110);
    EXPECT_EQ(other->selected, 0);
    EXPECT_EQ(k->selected, 1);
    click(1130, 2150);
    EXPECT_EQ(k->selected, 0);
    EXPECT_EQ(selected_figures() + selected_connectors(), 0);
    EXPECT_TRUE(screen_matches_redraw());
    EXPECT_EQ(diagram.modified, 0);
}

TEST_F(Selection, EmptySpaceDeselectsUnlessShiftIsHeld) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    redraw_view();
    click(1110, 2110);
    ASSERT_EQ(a->selected, 1);
    keyboard_set_shift_flags(SHIFT_LEFT);
    click(1250, 2300);
    EXPECT_EQ(a->selected, 1);
    keyboard_set_shift_flags(0);
    box(1250, 2300, 1290, 2400);  // a real box that catches nothing changes nothing
    EXPECT_EQ(a->selected, 1);
    click(1250, 2300);
    EXPECT_EQ(a->selected, 0);
    EXPECT_TRUE(screen_matches_redraw());
}

TEST_F(Selection, ALabelAloneTakesNoClick) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* b = add_figure(BOX, 1300, 2100, 40, 80);
    Connector* k = new_connector(a, b, 0, 0);
    Figure* label = add_figure(LABEL, 1200, 2120, 20, 40, "L");
    attach_label(label, k);
    redraw_view();
    click(1110, 2110);
    ASSERT_EQ(k->selected, 1);
    EXPECT_EQ(label->highlighted, 1) << "a selected connector hides its label";
    EXPECT_TRUE(screen_matches_redraw());
    click(1110, 2110);
    EXPECT_EQ(label->highlighted, 0);
    EXPECT_TRUE(screen_matches_redraw());
    // On the label, away from the line: no selection, no box (the release
    // that would end a box is never waited for).
    pointer_at(label->view_top + 2, label->view_left + 2, 2);
    click_select();
    EXPECT_EQ(selected_figures() + selected_connectors(), 0);
    // A click on the connector's line selects the connector alone.
    pointer_at(1160, 2140, 2);
    click_select();
    EXPECT_EQ(k->selected, 1);
    EXPECT_EQ(selected_figures(), 0);
    EXPECT_TRUE(screen_matches_redraw());
}

TEST_F(Selection, BoxSelectsFiguresAndConnectorsInside) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* b = add_figure(BOX, 1100, 2300, 40, 80);
    Figure* outside = add_figure(BOX, 1250, 2100, 40, 80);
    Figure* locked = add_figure(BOX, 1160, 2200, 20, 40);
    locked->locks = LOCK_SELECTION;
    Connector* ab = new_connector(a, b, 3, 0);
    Connector* to_outside = new_connector(a, outside, 1, 0);
    redraw_view();
    box(1090, 2090, 1200, 2400);
    EXPECT_EQ(a->selected + b->selected, 2);
    EXPECT_EQ(outside->selected, 0);
    EXPECT_EQ(locked->selected, 0) << "the SELECTION lock keeps it out without Shift";
    EXPECT_EQ(ab->selected, 1);
    EXPECT_EQ(to_outside->selected, 1) << "selected with its figure a";
    EXPECT_TRUE(screen_matches_redraw());
    deselect_all();
    keyboard_set_shift_flags(SHIFT_LEFT);
    box(1150, 2190, 1190, 2250);
    EXPECT_EQ(locked->selected, 1);
    keyboard_set_shift_flags(0);
    deselect_all();
    // The connector alone inside a box, its figures not: the connector.
    Figure* c = add_figure(BOX, 1300, 2100, 40, 80);
    Figure* d = add_figure(BOX, 1300, 2400, 40, 80);
    Connector* cd = new_connector(c, d, 0, 0);
    redraw_view();
    box(1345, 2175, 1310, 2405);
    EXPECT_EQ(cd->selected, 1);
    EXPECT_EQ(selected_figures(), 0);
    EXPECT_TRUE(screen_matches_redraw());
    EXPECT_EQ(diagram.modified, 0);
}

// A custom figure: two members with the SELECTION lock and the frame
// covering them.
TEST_F(Selection, CustomFiguresAreSelectedWhole) {
    Figure* m1 = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* m2 = add_figure(BOX, 1100, 2220, 40, 80);
    Connector* inner = new_connector(m1, m2, 0, 0);
    Figure* frame = add_figure(INVISIBLE, 1100, 2100, 40, 200);
    for (Figure* f : {m1, m2, frame}) {
        f->group = 3;
        f->locks = LOCK_SELECTION;
    }
    frame->locks = LOCK_TEXT;
    frame->group_role = 2;
    redraw_view();
    box(1150, 2210, 1050, 2090);  // around m1 only, dragged upwards to the left
    EXPECT_EQ(selected_figures(), 0) << "an ordinary member alone is not selected by a box";
    box(1090, 2090, 1150, 2310);
    EXPECT_EQ(selected_figures(), 3);
    EXPECT_EQ(selected_connectors(), 1);
    EXPECT_EQ(inner->selected, 1);
    EXPECT_TRUE(screen_matches_redraw());
    // A click on a member hits the frame, which lies over the members.
    click(1110, 2110);
    EXPECT_EQ(selected_figures() + selected_connectors(), 0);
    click(1110, 2230);
    EXPECT_EQ(selected_figures(), 3);
    EXPECT_TRUE(screen_matches_redraw());
}

TEST_F(Selection, SelectAllAndDeselectAfterOperation) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* b = add_figure(BOX, 1300, 2100, 40, 80);
    Figure* label = add_figure(LABEL, 1200, 2120, 20, 40, "L");
    Connector* k = new_connector(a, b, 1, 0);
    attach_label(label, k);
    redraw_view();
    select_all();
    EXPECT_EQ(selected_figures(), 2) << "labels are never selected";
    EXPECT_EQ(k->selected, 1);
    EXPECT_EQ(list_count(move_set.both_figures), 2);
    EXPECT_TRUE(screen_matches_redraw());
    keyboard_set_shift_flags(SHIFT_LEFT);
    deselect_after_operation();
    EXPECT_EQ(selected_figures(), 2) << "Shift keeps the selection";
    keyboard_set_shift_flags(0);
    auto_deselect = 0;
    deselect_after_operation();
    EXPECT_EQ(selected_figures(), 2);
    auto_deselect = 1;
    deselect_after_operation();
    EXPECT_EQ(selected_figures() + selected_connectors(), 0);
    EXPECT_TRUE(screen_matches_redraw());
}

TEST_F(Selection, AutomaticLockWhenAStraightConnectorIsDeselected) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* b = add_figure(BOX, 1100, 2300, 40, 80);
    Figure* c = add_figure(BOX, 1300, 2100, 40, 80);
    Connector* ab = new_connector(a, b, 0, 0);
    Connector* ac = new_connector(a, c, 0, 0);
    Connector* bc = new_connector(b, c, 0, 0);
    bc->stiff = 1;
    auto_lock = 1;
    select_all();
    deselect_all();
    EXPECT_EQ(ab->lock_horizontal, 1);
    EXPECT_EQ(ac->lock_vertical, 1);
    EXPECT_EQ(ac->lock_horizontal, 0);
    EXPECT_EQ(bc->lock_horizontal + bc->lock_vertical, 0) << "a stiff connector gets no lock";
}

// The move sets of a selection of one figure S with locked connectors to
// figures around it.
TEST_F(Selection, MoveSetsFollowLockedConnectors) {
    struct Case {
        const char* what;
        int lock_h, lock_v, stiff;  // of the connector S - T
        int t_locks;
        int both, vertical, horizontal;  // figures in each set
        bool vertical_blocked, horizontal_blocked;
    } cases[] = {
        {"plain connector", 0, 0, 0, 0, 1, 0, 0, false, false},
        {"horizontal lock drags T up and down", 1, 0, 0, 0, 1, 1, 0, false, false},
        {"vertical lock drags T left and right", 0, 1, 0, 0, 1, 0, 1, false, false},
        {"stiff drags T both ways", 0, 0, 1, 0, 2, 0, 0, false, false},
        {"T vertically locked blocks vertical moves", 1, 0, 0, LOCK_VERTICAL_POSITION, 1, 1, 0, true, false},
        {"T horizontally locked, connector locked the other way", 1, 0, 0, LOCK_HORIZONTAL_POSITION, 1, 1, 0, false,
         false},
        {"stiff to a locked T", 0, 0, 1, LOCK_HORIZONTAL_POSITION, 2, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        Figure* s = add_figure(BOX, 1100, 2100, 40, 80);
        Figure* t = add_figure(BOX, 1100, 2300, 40, 80);
        Figure* u = add_figure(BOX, 1300, 2300, 40, 80);  // plainly connected to T
        t->locks = static_cast<uint8_t>(c.t_locks);
        Connector* st = new_connector(s, t, 0, 0);
        Connector* tu = new_connector(t, u, 0, 0);
        st->lock_horizontal = static_cast<uint8_t>(c.lock_h);
        st->lock_vertical = static_cast<uint8_t>(c.lock_v);
        st->stiff = static_cast<uint8_t>(c.stiff);
        ObjectList one = {};
        list_push_front(one, s);
        compute_move_sets(one);
        EXPECT_EQ(list_count(move_set.both_figures), c.both) << c.what;
        EXPECT_EQ(list_count(move_set.vertical_figures), c.vertical) << c.what;
        EXPECT_EQ(list_count(move_set.horizontal_figures), c.horizontal) << c.what;
        EXPECT_EQ(move_set.vertical_blocked != 0, c.vertical_blocked) << c.what;
        EXPECT_EQ(move_set.horizontal_blocked != 0, c.horizontal_blocked) << c.what;
        // The connector S - T always moves; T - U only when T does.
        const int connectors = list_count(move_set.both_connectors) + list_count(move_set.vertical_connectors) +
                               list_count(move_set.horizontal_connectors);
        EXPECT_EQ(connectors, c.both + c.vertical + c.horizontal > 1 ? 2 : 1) << c.what;
        (void)tu;
        list_clear(one);
        free_diagram();
    }
    // A selected figure with a position lock blocks that axis.
    Figure* s = add_figure(BOX, 1100, 2100, 40, 80);
    s->locks = LOCK_HORIZONTAL_POSITION;
    ObjectList one = {};
    list_push_front(one, s);
    compute_move_sets(one);
    EXPECT_EQ(move_set.horizontal_blocked, 1);
    EXPECT_EQ(move_set.vertical_blocked, 0);
    list_clear(one);
}

}  // namespace
