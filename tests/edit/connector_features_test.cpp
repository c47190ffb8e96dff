// The connector features: an arrow kind given to the selected connectors
// with the default line style (the custom figure's own connectors left
// alone), as the default with only figures selected, and starting connect
// mode with nothing selected, at once from the drawing area; the line style
// going round; Straighten on a nearly vertical and a nearly horizontal
// connector, its refusals, a chain of five lined up and stopped by a
// position lock, the connector under the pointer, the automatic lock,
// partners pulled along by locked connectors, a zoomed diagram, and a walk
// that locks hold back ending; the changes of one connector that Connector
// Properties uses.  Every operation leaves the screen a fresh redraw, the
// arrowhead counters a fresh redraw's and the diagram marked modified.
#include "edit/connector_features.h"

#include <vector>

#include "core/panel.h"
#include "display/pointer.h"
#include "display/redraw.h"
#include "display/shapes.h"
#include "edit/connectors.h"
#include "edit/selection.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "ui/properties.h"

using namespace screen_fixture;
using namespace diagram_fixture;

namespace {

const int ORIGIN_Y = 1000, ORIGIN_X = 2000;
const uint16_t DRAG = 1;

struct Place {
    int top, left;
    bool operator==(const Place& o) const { return top == o.top && left == o.left; }
};
std::ostream& operator<<(std::ostream& out, const Place& p) { return out << p.top << ", " << p.left; }
Place place(const Figure* f) { return {f->top, f->left}; }

class ConnectorFeatures : public ::testing::Test {
protected:
    void SetUp() override {
        free_diagram();
        start_display(false);
        set_view_origin(ORIGIN_Y, ORIGIN_X);
        keyboard_set_shift_flags(0);
        auto_lock = auto_align = snap_centers = 0;
        auto_deselect = 1;
        end_connect_mode = 1;
        connect_mode = 0;
        diagram.modified = 0;
    }
    void TearDown() override {
        auto_lock = auto_align = snap_centers = 0;
        connect_mode = 0;
        panel_shown = 0;
        drawing_right = screen_width;
        zoom = 1.0f;
        steps().clear();
        clear_move_sets();
        free_diagram();
        diagram.modified = 0;
    }
    void pointer_at(int y, int x, int buttons = 0) {
        mouse_host_position(x - view_origin_x, y - view_origin_y);
        mouse_host_buttons(static_cast<uint16_t>(buttons));
        read_pointer();
    }
    // Selects just the connectors, the last one given selected last.
    static void select(std::initializer_list<Connector*> list) {
        for (Connector* c : list) select_connector(c);
    }
    static Figure* box(int top, int left, int height = 40, int width = 80) {
        return add_figure(BOX, top, left, height, width);
    }
    static int centre_column(const Figure* f) { return f->view_left + f->view_width / 2; }
    static int centre_row(const Figure* f) { return f->view_top + f->view_height / 2; }
};

// ---------------------------------------------------------------- arrow kinds

TEST_F(ConnectorFeatures, ArrowKindOnTheSelectedConnectors) {
    Figure* a = box(1100, 2100);
    Figure* b = box(1100, 2300);
    Figure* c = box(1250, 2100);
    Figure* g1 = box(1250, 2300);
    Figure* g2 = box(1250, 2450);
    g1->group = g2->group = 4;
    Connector* ab = new_connector(a, b, 0, 2);
    Connector* ac = new_connector(a, c, 1, 0);
    Connector* inner = new_connector(g1, g2, 0, 0);
    Connector* other = new_connector(b, g1, 0, 0);
    settings.default_line_style = 1;
    select({ab, ac, inner});
    redraw_view();
    connector_kind_feature(3);
    EXPECT_EQ(ab->arrows, 3);
    EXPECT_EQ(ab->line_style, 1) << "the default line style comes with the kind";
    EXPECT_EQ(ac->arrows, 3);
    EXPECT_EQ(ac->line_style, 1);
    EXPECT_EQ(inner->arrows, 0) << "a custom figure's own connector is left alone";
    EXPECT_EQ(inner->line_style, 0);
    EXPECT_EQ(other->arrows, 0);
    EXPECT_EQ(settings.default_arrows, 3);
    EXPECT_EQ(list_count(diagram.selected_connectors), 0) << "deselected after the operation";
    EXPECT_EQ(connect_mode, 0);
    EXPECT_EQ(c->arrows_top, 1);
    EXPECT_EQ(a->arrows_bottom, 1);
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_F(ConnectorFeatures, ArrowKindWithOnlyFiguresSelectedIsTheDefault) {
    Figure* a = box(1100, 2100);
    Figure* b = box(1100, 2300);
    Connector* ab = new_connector(a, b, 1, 0);
    select_figure(a, false);
    deselect_connector(ab);
    ASSERT_EQ(list_count(diagram.selected_connectors), 0);
    redraw_view();
    connector_kind_feature(2);
    EXPECT_EQ(settings.default_arrows, 2);
    EXPECT_EQ(ab->arrows, 1);
    EXPECT_EQ(list_count(diagram.selected_figures), 0);
    EXPECT_EQ(connect_mode, 0);
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_F(ConnectorFeatures, ArrowKindWithNothingSelectedStartsConnectMode) {
    Figure* a = box(1100, 2100);
    Figure* b = box(1100, 2300);
    redraw_view();
    // The panel hidden: connect mode waits for a click.
    pointer_at(1120, 2140);
    connector_kind_feature(0);
    EXPECT_EQ(connect_mode, 1);
    EXPECT_EQ(current_pointer_shape(), POINTER_CONNECT);
    EXPECT_EQ(settings.default_arrows, 0);
    EXPECT_EQ(list_count(diagram.connectors), 0);
    // The panel shown, the pointer in the drawing area (the feature came
    // from a key): the connection starts at once.
    panel_shown = 1;
    drawing_right = static_cast<int16_t>(screen_width - PANEL_WIDTH);
    panel_draw();
    redraw_view();
    script_move(1120 - ORIGIN_Y, 2340 - ORIGIN_X);
    script_buttons(DRAG);
    connector_kind_feature(3);
    steps().clear();
    pointer_at(pointer_y, pointer_x, 0);
    ASSERT_EQ(list_count(diagram.connectors), 1);
    Connector* k = static_cast<Connector*>(list_first(diagram.connectors));
    EXPECT_EQ(k->from, a);
    EXPECT_EQ(k->to, b);
    EXPECT_EQ(k->arrows, 3);
    EXPECT_EQ(connect_mode, 0);
    EXPECT_EQ(current_pointer_shape(), POINTER_NORMAL);
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_F(ConnectorFeatures, LineStyleGoesRoundAndNewConnectorsTakeIt) {
    Figure* a = box(1100, 2100);
    Figure* b = box(1100, 2300);
    Connector* ab = new_connector(a, b, 1, 0);
    redraw_view();
    const int expected[] = {1, 2, 0, 1};
    for (int style : expected) {
        line_style_feature();
        EXPECT_EQ(settings.default_line_style, style);
    }
    EXPECT_EQ(ab->line_style, 0) << "existing connectors keep theirs";
    EXPECT_TRUE(screen_matches_redraw());
    Figure* c = box(1250, 2100);
    redraw_view();
    pointer_at(1120, 2140);
    script_move(1270 - ORIGIN_Y, 2140 - ORIGIN_X);
    script_buttons(DRAG);
    connect_feature();
    steps().clear();
    pointer_at(pointer_y, pointer_x, 0);
    Connector* k = static_cast<Connector*>(list_first(diagram.connectors));
    EXPECT_EQ(k->to, c);
    EXPECT_EQ(k->line_style, 1);
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_F(ConnectorFeatures, OneConnectorChanges) {
    Figure* a = box(1100, 2100);
    Figure* b = box(1100, 2300);
    Figure* c = box(1060, 2450);
    Connector* ab = new_connector(a, b, 1, 0);
    Connector* cb = new_connector(c, b, 0, 0);  // b's right side
    Figure* label = add_figure(LABEL, 0, 0, 11, 20, "L");
    attach_label(label, ab);
    redraw_view();
    set_connector_arrows(ab, 3);
    set_connector_arrows(cb, 1);
    set_connector_line_style(ab, 2);
    EXPECT_EQ(b->arrows_left, 1);
    EXPECT_EQ(b->arrows_right, 1);
    EXPECT_EQ(a->arrows_right, 1);
    EXPECT_TRUE(edit_invariants_hold());
    diagram.modified = 0;
    set_connector_locks(cb, false, false, true);
    EXPECT_EQ(cb->stiff, 1);
    EXPECT_EQ(cb->lock_horizontal, 0);
    EXPECT_TRUE(edit_invariants_hold());
}

// ---------------------------------------------------------------- straighten

TEST_F(ConnectorFeatures, StraightenMovesTheToFigure) {
    struct Case {
        const char* what;
        int top, left;     // of the `to` figure; `from` is at 1100, 2100
        Place moved;       // where it ends
    } cases[] = {
        {"nearly vertical: onto from's column", 1250, 2130, {1250, 2100}},
        {"nearly vertical, the other side", 1250, 2070, {1250, 2100}},
        {"nearly horizontal: onto from's row", 1125, 2300, {1100, 2300}},
        // 3 x 30 x 13/18 = 65 <= 66 rows.
        {"just nearly vertical", 1166, 2130, {1166, 2100}},
    };
    for (const Case& t : cases) {
        free_diagram();
        Figure* a = box(1100, 2100);
        Figure* b = box(t.top, t.left);
        Connector* k = new_connector(a, b, 1, 0);
        select({k});
        redraw_view();
        diagram.modified = 0;
        straighten_feature();
        EXPECT_EQ(place(a), (Place{1100, 2100})) << t.what;
        EXPECT_EQ(place(b), t.moved) << t.what;
        EXPECT_EQ(b->view_left, b->left);
        EXPECT_EQ(list_count(diagram.selected_connectors), 0);
        EXPECT_EQ(straighten_active, 0);
        EXPECT_EQ(current_pointer_shape(), POINTER_NORMAL);
        EXPECT_TRUE(edit_invariants_hold()) << t.what;
    }
}

TEST_F(ConnectorFeatures, StraightenRefuses) {
    struct Case {
        const char* what;
        int top, left;
        uint8_t stiff, lock_vertical, lock_horizontal, end_locks;
    } cases[] = {
        {"diagonal", 1250, 2250, 0, 0, 0, 0},
        // 3 x 30 x 13/18 = 65 > 64 rows.
        {"just not nearly vertical", 1164, 2130, 0, 0, 0, 0},
        {"already straight", 1250, 2100, 0, 0, 0, 0},
        {"stiff", 1250, 2130, 1, 0, 0, 0},
        {"locked vertical", 1250, 2130, 0, 1, 0, 0},
        {"an end with the horizontal position lock", 1250, 2130, 0, 0, 0, LOCK_HORIZONTAL_POSITION},
        {"horizontal, locked horizontal", 1125, 2300, 0, 0, 1, 0},
        {"horizontal, an end with the vertical position lock", 1125, 2300, 0, 0, 0, LOCK_VERTICAL_POSITION},
    };
    for (const Case& t : cases) {
        free_diagram();
        Figure* a = box(1100, 2100);
        Figure* b = box(t.top, t.left);
        b->locks = t.end_locks;
        Connector* k = new_connector(a, b, 0, 0);
        k->stiff = t.stiff;
        k->lock_vertical = t.lock_vertical;
        k->lock_horizontal = t.lock_horizontal;
        EXPECT_TRUE(cannot_straighten(k)) << t.what;
        select({k});
        redraw_view();
        straighten_feature();
        EXPECT_EQ(place(a), (Place{1100, 2100})) << t.what;
        EXPECT_EQ(place(b), (Place{t.top, t.left})) << t.what;
        EXPECT_TRUE(screen_matches_redraw()) << t.what;
    }
}

// Six figures one below the other, each a little off the column of the one
// above, joined in a chain of five selected connectors: they end on one
// column.  With a position lock on the fourth figure its two connectors
// cannot be straightened; the chain lines up on both sides of it.
TEST_F(ConnectorFeatures, StraightenLinesUpAChainAndAPositionLockStopsIt) {
    for (bool locked : {false, true}) {
        free_diagram();
        std::vector<Figure*> f;
        const int offsets[] = {0, 12, -8, 14, 4, 16};
        for (int i = 0; i < 6; ++i) f.push_back(box(1010 + 55 * i, 2200 + offsets[i], 30, 60));
        if (locked) f[3]->locks = LOCK_HORIZONTAL_POSITION;
        std::vector<Connector*> chain;
        for (int i = 0; i < 5; ++i) chain.push_back(new_connector(f[i], f[i + 1], 1, 0));
        for (Connector* c : chain) select_connector(c);
        redraw_view();
        straighten_feature();
        const char* what = locked ? "with the lock" : "without the lock";
        if (!locked) {
            for (int i = 1; i < 6; ++i) EXPECT_EQ(centre_column(f[i]), centre_column(f[0])) << i << " " << what;
        } else {
            EXPECT_EQ(centre_column(f[1]), centre_column(f[0])) << what;
            EXPECT_EQ(centre_column(f[2]), centre_column(f[0])) << what;
            EXPECT_EQ(f[3]->left, 2200 + 14) << "the locked figure stays";
            EXPECT_NE(centre_column(f[2]), centre_column(f[3]));
            EXPECT_NE(centre_column(f[4]), centre_column(f[3]));
            EXPECT_EQ(centre_column(f[5]), centre_column(f[4])) << what;
        }
        for (int i = 0; i < 6; ++i) EXPECT_EQ(f[i]->top, 1010 + 55 * i) << "rows stay";
        EXPECT_TRUE(edit_invariants_hold()) << what;
    }
}

TEST_F(ConnectorFeatures, StraightenTheConnectorUnderThePointer) {
    Figure* a = box(1100, 2100);
    Figure* b = box(1250, 2130);
    Figure* c = box(1100, 2300);
    Figure* d = box(1250, 2330);
    Connector* ab = new_connector(a, b, 0, 0);
    Connector* cd = new_connector(c, d, 0, 0);
    (void)cd;
    redraw_view();
    pointer_at((ab->y1 + ab->y2) / 2, (ab->x1 + ab->x2) / 2);
    straighten_feature();
    EXPECT_EQ(place(b), (Place{1250, 2100}));
    EXPECT_EQ(place(d), (Place{1250, 2330})) << "only the one under the pointer";
    EXPECT_TRUE(edit_invariants_hold());
    // Over nothing: nothing moves.
    diagram.modified = 0;
    pointer_at(1300, 2600);
    straighten_feature();
    EXPECT_EQ(place(d), (Place{1250, 2330}));
    EXPECT_EQ(diagram.modified, 0);
    EXPECT_TRUE(screen_matches_redraw());
}

TEST_F(ConnectorFeatures, StraightenWithTheAutomaticLock) {
    auto_lock = 1;
    Figure* a = box(1100, 2100);
    Figure* b = box(1250, 2130);
    Figure* c = box(1110, 2300);
    Connector* ab = new_connector(a, b, 0, 0);
    Connector* ac = new_connector(a, c, 0, 0);
    select({ab, ac});
    redraw_view();
    straighten_feature();
    EXPECT_EQ(ab->lock_vertical, 1);
    EXPECT_EQ(ab->lock_horizontal, 0);
    EXPECT_EQ(ac->lock_horizontal, 1);
    EXPECT_EQ(centre_column(b), centre_column(a));
    EXPECT_EQ(centre_row(c), centre_row(a));
    EXPECT_TRUE(edit_invariants_hold());
    // A stiff connector straightened by a connection keeps its stiffness
    // and gets no lock.
    Figure* e = box(1200, 2400);
    Figure* f = box(1212, 2550);
    Connector* stiff = new_connector(e, f, 0, 0);
    stiff->stiff = 1;
    redraw_view();
    straighten_connector(stiff);
    EXPECT_EQ(stiff->stiff, 1);
    EXPECT_EQ(stiff->lock_horizontal, 0);
    EXPECT_EQ(stiff->lock_vertical, 0);
    EXPECT_EQ(place(f), (Place{1200, 2550}));
    EXPECT_TRUE(edit_invariants_hold());
}

// The figure that moves pulls the figures its locked connectors reach; a
// position lock among them holds the move back, and the walk ends although
// the connector stays bent.
TEST_F(ConnectorFeatures, StraightenMovesLockedPartnersAndEndsWhenLocksHold) {
    Figure* a = box(1100, 2100);
    Figure* b = box(1250, 2130);
    Figure* p = box(1250, 2300);
    Figure* x = box(1100, 2450);
    Connector* ab = new_connector(a, b, 0, 0);
    Connector* bp = new_connector(b, p, 0, 0);
    new_connector(a, x, 0, 0);  // a has as many connections as b: b moves
    bp->lock_vertical = 1;  // b and p move left and right together
    select({ab});
    redraw_view();
    straighten_feature();
    EXPECT_EQ(place(b), (Place{1250, 2100}));
    EXPECT_EQ(place(p), (Place{1250, 2270})) << "pulled along";
    EXPECT_TRUE(edit_invariants_hold());

    free_diagram();
    a = box(1100, 2100);
    b = box(1250, 2130);
    Figure* q = box(1100, 2300);
    Figure* r = box(1250, 2300);
    q->locks = r->locks = LOCK_HORIZONTAL_POSITION;
    ab = new_connector(a, b, 0, 0);
    Connector* aq = new_connector(a, q, 0, 0);
    Connector* br = new_connector(b, r, 0, 0);
    aq->stiff = br->stiff = 1;
    select({ab});
    redraw_view();
    straighten_feature();
    EXPECT_EQ(place(a), (Place{1100, 2100}));
    EXPECT_EQ(place(b), (Place{1250, 2130}));
    // Straightened in turn from a and from b until the pass counter stopped
    // the walk at 5, and once more from b at the top level.
    EXPECT_EQ(ab->move_mark_a, 6);
    EXPECT_TRUE(screen_matches_redraw());
}

TEST_F(ConnectorFeatures, StraightenWhileZoomedWorksInDiagramUnits) {
    Figure* a = box(2200, 4200);
    Figure* b = box(2500, 4260);
    zoom = 0.5f;
    for (Figure* f : {a, b}) {
        f->view_top = static_cast<int16_t>(f->top / 2);
        f->view_left = static_cast<int16_t>(f->left / 2);
        f->view_height = static_cast<int16_t>(f->height / 2);
        f->view_width = static_cast<int16_t>(f->width / 2);
    }
    Connector* k = new_connector(a, b, 1, 0);
    select({k});
    redraw_view();
    straighten_feature();
    EXPECT_EQ(place(b), (Place{2500, 4200}));
    EXPECT_EQ(b->view_left, 2100);
    EXPECT_TRUE(edit_invariants_hold());
}

}  // namespace
