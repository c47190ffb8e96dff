// Joining and fitting: join_pair's roles (which connector lends the line
// style, the locks and the label), the arrowheads staying at the outer
// figures whichever way the new connector runs, the middle figure destroyed
// with its deleted connectors too, every refusal leaving the diagram as it
// was; the Join feature collapsing a chain through two junction points into
// one connector, refusing a selection it cannot join and joining only part
// of another (a message each time, none for a full join); Fit shrinking and
// growing figures to their text in both fonts, a circle kept round, a
// locked side kept, a figure without text left alone.  Every operation
// leaves the screen a fresh redraw, the arrowhead counters a fresh
// redraw's and the diagram marked modified.
#include "edit/join_fit.h"

#include <vector>

#include "display/redraw.h"
#include "display/shapes.h"
#include "edit/connectors.h"
#include "edit/selection.h"
#include "platform/host.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "ui/properties.h"

using namespace screen_fixture;
using namespace diagram_fixture;

namespace {

const int ORIGIN_Y = 1000, ORIGIN_X = 2000;

// Tones started: the warning beep of every message box.
int& tones() {
    static int n = 0;
    return n;
}
void counting_tone(uint32_t hz) {
    if (hz != 0) ++tones();
}
const HostBackend& counting_backend() {
    static const HostBackend backend = [] {
        HostBackend b = scripted_backend();
        b.tone = counting_tone;
        return b;
    }();
    return backend;
}

int count(const ObjectList& l) { return list_count(l); }

std::vector<Connector*> live_connectors() {
    std::vector<Connector*> out;
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n))
        out.push_back(static_cast<Connector*>(n->data));
    return out;
}

bool live(const Figure* f) {
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n))
        if (n->data == f) return true;
    return false;
}

// A connector moved to the deleted list as Delete leaves it.
void delete_by_hand(Connector* c) {
    erase_connector(c);
    list_remove(diagram.connectors, c);
    uncount_end(c->from);
    uncount_end(c->to);
    c->list_state = 1;
    list_push_front(diagram.deleted_connectors, c);
}

class JoinFit : public ::testing::Test {
protected:
    void SetUp() override {
        free_diagram();
        start_display(false);
        host_set_backend(&counting_backend());
        set_view_origin(ORIGIN_Y, ORIGIN_X);
        keyboard_set_shift_flags(0);
        snap_centers = snap_sides = 0;
        auto_deselect = 1;
        tones() = 0;
        diagram.modified = 0;
    }
    void TearDown() override {
        snap_centers = snap_sides = 0;
        grid_size = 32;
        steps().clear();
        free_diagram();
        diagram.modified = 0;
    }
    // A key for the message box the operation shows, given once the box
    // reads the mouse.
    static void answer_message() {
        script_key(KEY_ENTER);
        last_mark() = mouse_read_count();
    }
    // Boxes A (left) and B (right) on one row, junction points between.
    void boxes() {
        a = add_figure(BOX, 1200, 2100, 40, 120, "A");
        b = add_figure(BOX, 1200, 2700, 40, 120, "B");
    }
    static Figure* point(int y, int x) { return add_figure(INVISIBLE, y - 4, x - 5, 8, 11); }
    static void select(std::initializer_list<Connector*> cs) {
        for (Connector* c : cs) select_connector(c);
    }
    Figure *a = nullptr, *b = nullptr;
};

// ---------------------------------------------------------------- join_pair

// The roles: the connector with a label (the first when both have one)
// lends the result its label, its line style and its locks; otherwise the
// second does.  A label that does not survive goes with its connector.
TEST_F(JoinFit, JoinPairTakesTheSettingsOfTheConnectorWithTheLabel) {
    struct Case {
        const char* what;
        bool first_label, second_label;
        bool settings_of_second;  // else of the first
    } cases[] = {
        {"no labels", false, false, true},
        {"label on the second", false, true, true},
        {"label on the first", true, false, false},
        {"both labelled", true, true, false},
    };
    for (const Case& t : cases) {
        free_diagram();
        boxes();
        Figure* m = point(1220, 2400);
        Connector* first = new_connector(a, m, 0, 1);
        first->lock_horizontal = 1;
        Connector* second = new_connector(m, b, 0, 2);
        second->stiff = 1;
        Figure* first_label = nullptr;
        Figure* second_label = nullptr;
        if (t.first_label) attach_label(first_label = add_figure(LABEL, 0, 0, 11, 37, "one"), first);
        if (t.second_label) attach_label(second_label = add_figure(LABEL, 0, 0, 11, 37, "two"), second);
        redraw_view();
        const int figures_before = count(diagram.figures);
        diagram.modified = 0;
        Connector* joined = join_pair(first, second);
        ASSERT_NE(joined, nullptr) << t.what;
        EXPECT_EQ(joined->from, t.settings_of_second ? a : b) << t.what;
        EXPECT_EQ(joined->to, t.settings_of_second ? b : a) << t.what;
        EXPECT_EQ(joined->line_style, t.settings_of_second ? 2 : 1) << t.what;
        EXPECT_EQ(joined->stiff, t.settings_of_second ? 1 : 0) << t.what;
        EXPECT_EQ(joined->lock_horizontal, t.settings_of_second ? 0 : 1) << t.what;
        Figure* kept = t.settings_of_second ? second_label : first_label;
        EXPECT_EQ(joined->label, kept) << t.what;
        EXPECT_EQ(joined->label_id, kept ? kept->id : 0) << t.what;
        if (first_label) {
            EXPECT_EQ(live(first_label), first_label == kept) << t.what;
        }
        if (second_label) {
            EXPECT_EQ(live(second_label), second_label == kept) << t.what;
        }
        const int labels_lost = (first_label && first_label != kept) + (second_label && second_label != kept);
        EXPECT_EQ(count(diagram.figures), figures_before - 1 - labels_lost) << t.what << ": the middle is gone";
        EXPECT_FALSE(live(m)) << t.what;
        EXPECT_EQ(count(diagram.connectors), 1) << t.what;
        EXPECT_EQ(joined->selected, 1) << t.what;
        EXPECT_EQ(list_first(diagram.selected_connectors), joined) << t.what;
        EXPECT_EQ(a->connections, 1) << t.what;
        EXPECT_EQ(b->connections, 1) << t.what;
        EXPECT_TRUE(edit_invariants_hold()) << t.what;
        deselect_connector(joined);
        EXPECT_TRUE(edit_invariants_hold()) << t.what << ", deselected";
    }
}

// Arrowheads at the outer figures stay there whichever way the result
// runs; arrowheads at the middle go with it.
TEST_F(JoinFit, JoinPairKeepsTheArrowheadsAtTheOuterFigures) {
    struct Case {
        const char* what;
        bool x_from_a;  // the first connector runs A -> M (else M -> A)
        int x_kind;
        bool y_to_b;  // the second runs M -> B (else B -> M)
        int y_kind;
        int arrows;  // of the result, which runs A -> B
    } cases[] = {
        {"A->M, B->M with arrowheads at M only", true, 1, false, 1, 0},
        {"A<-M and M->B: at A and at B", true, 2, true, 1, 3},
        {"A<>M and M--B: at A", true, 3, true, 0, 2},
        {"M->A and B<>M: at A and at B", false, 1, false, 3, 3},
        {"M<-A and B->M: at the middle only", false, 2, false, 1, 0},
        {"A--M and M<>B: at B", true, 0, true, 3, 1},
    };
    for (const Case& t : cases) {
        free_diagram();
        boxes();
        Figure* m = point(1220, 2400);
        Connector* x = t.x_from_a ? new_connector(a, m, t.x_kind, 0) : new_connector(m, a, t.x_kind, 0);
        Connector* y = t.y_to_b ? new_connector(m, b, t.y_kind, 0) : new_connector(b, m, t.y_kind, 0);
        redraw_view();
        diagram.modified = 0;
        Connector* joined = join_pair(x, y);
        ASSERT_NE(joined, nullptr) << t.what;
        ASSERT_EQ(joined->from, a) << t.what;
        ASSERT_EQ(joined->to, b) << t.what;
        EXPECT_EQ(joined->arrows, t.arrows) << t.what;
        EXPECT_TRUE(edit_invariants_hold()) << t.what;
    }
}

// The middle goes with every connector that ends on it, the deleted ones
// too, and leaves nothing for undelete.
TEST_F(JoinFit, JoinPairDestroysTheMiddleWithItsDeletedConnectors) {
    boxes();
    Figure* c = add_figure(BOX, 1400, 2340, 40, 120, "C");
    Figure* m = point(1220, 2400);
    Connector* gone = new_connector(m, c, 0, 0);
    Connector* x = new_connector(a, m, 0, 0);
    Connector* y = new_connector(m, b, 1, 0);
    delete_by_hand(gone);
    redraw_view();
    ASSERT_EQ(m->connections, 2);
    Connector* joined = join_pair(x, y);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(count(diagram.deleted_connectors), 0);
    EXPECT_EQ(count(diagram.deleted_figures), 0);
    EXPECT_EQ(count(diagram.connectors), 1);
    EXPECT_EQ(c->connections, 0);
    EXPECT_TRUE(edit_invariants_hold());
}

// Every refusal changes nothing: the connectors, the figures, the counts,
// the selection and the screen stay.
TEST_F(JoinFit, JoinPairRefusals) {
    struct Case {
        const char* what;
        // Builds the pair on A, B, C and the middle point m.
        void (*build)(Figure* a, Figure* b, Figure* c, Figure* m, Connector** first, Connector** second);
    } cases[] = {
        {"a third connector on the middle",
         [](Figure* a, Figure* b, Figure* c, Figure* m, Connector** x, Connector** y) {
             *x = new_connector(a, m, 0, 0);
             *y = new_connector(m, b, 0, 0);
             new_connector(m, c, 0, 0);
         }},
        {"the middle a member of a custom figure",
         [](Figure* a, Figure* b, Figure*, Figure* m, Connector** x, Connector** y) {
             m->group = 1;
             *x = new_connector(a, m, 0, 0);
             *y = new_connector(m, b, 0, 0);
         }},
        {"A -> M and M -> A",
         [](Figure* a, Figure*, Figure*, Figure* m, Connector** x, Connector** y) {
             *x = new_connector(a, m, 0, 0);
             *y = new_connector(m, a, 0, 0);
         }},
        {"A and B already connected",
         [](Figure* a, Figure* b, Figure*, Figure* m, Connector** x, Connector** y) {
             new_connector(b, a, 0, 0);
             *x = new_connector(a, m, 0, 0);
             *y = new_connector(m, b, 0, 0);
         }},
        {"no shared figure",
         [](Figure* a, Figure* b, Figure* c, Figure* m, Connector** x, Connector** y) {
             *x = new_connector(a, m, 0, 0);
             *y = new_connector(c, b, 0, 0);
         }},
        {"a connector of a custom figure",
         [](Figure* a, Figure* b, Figure* c, Figure* m, Connector** x, Connector** y) {
             a->group = c->group = 2;
             *x = new_connector(a, c, 0, 0);
             new_connector(a, m, 0, 0);
             *y = new_connector(c, b, 0, 0);
         }},
        {"the same connector twice",
         [](Figure* a, Figure*, Figure*, Figure* m, Connector** x, Connector** y) {
             *x = *y = new_connector(a, m, 0, 0);
         }},
    };
    for (const Case& t : cases) {
        free_diagram();
        boxes();
        Figure* c = add_figure(BOX, 1400, 2340, 40, 120, "C");
        Figure* m = point(1220, 2400);
        Connector *x = nullptr, *y = nullptr;
        t.build(a, b, c, m, &x, &y);
        select({x, y});
        redraw_view();
        const std::vector<Connector*> before = live_connectors();
        const int figures = count(diagram.figures), connections = m->connections;
        diagram.modified = 0;
        EXPECT_EQ(join_pair(x, y), nullptr) << t.what;
        EXPECT_EQ(join_pair(y, x), nullptr) << t.what;
        EXPECT_EQ(live_connectors(), before) << t.what;
        EXPECT_EQ(count(diagram.figures), figures) << t.what;
        EXPECT_EQ(m->connections, connections) << t.what;
        EXPECT_EQ(diagram.modified, 0) << t.what;
        EXPECT_TRUE(screen_matches_redraw()) << t.what;
    }
}

// ---------------------------------------------------------------- the Join feature

// A -> p, p -> q, q -> B with the arrowhead at B, all selected: one
// connector between A and B, the arrowhead still at B, the two points
// gone, no message; deselected afterwards.  Selected in chain order, the
// newest first in the list, the walk joins q first and the result runs
// from B to A, the arrowhead at its start.
TEST_F(JoinFit, JoinCollapsesAChainThroughTwoJunctionPoints) {
    boxes();
    Figure* p = point(1220, 2350);
    Figure* q = point(1220, 2550);
    Connector* c1 = new_connector(a, p, 0, 1);
    Connector* c2 = new_connector(p, q, 0, 0);
    Connector* c3 = new_connector(q, b, 1, 0);
    redraw_view();
    select({c1, c2, c3});
    diagram.modified = 0;
    join_feature();
    EXPECT_EQ(tones(), 0) << "no message";
    ASSERT_EQ(count(diagram.connectors), 1);
    const Connector* joined = live_connectors()[0];
    EXPECT_EQ(joined->from, b);
    EXPECT_EQ(joined->to, a);
    EXPECT_EQ(joined->arrows, 2) << "the arrowhead stays at B";
    EXPECT_EQ(joined->line_style, 1) << "the settings of the last connector joined in, A -> p";
    EXPECT_FALSE(live(p));
    EXPECT_FALSE(live(q));
    EXPECT_EQ(count(diagram.figures), 2);
    EXPECT_EQ(count(diagram.selected_connectors), 0) << "deselected after the operation";
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_F(JoinFit, JoinMessages) {
    struct Case {
        const char* what;
        int selected;    // how many of the four connectors below are selected
        int connectors;  // live connectors afterwards
        int still_selected;
        bool message;
        bool modified;
    } cases[] = {
        // A -> p -> B and a connector C -> D that joins nothing; the
        // selection is taken from the front of this list.
        {"one connector: Two or more connectors must be selected to JOIN", 1, 3, 1, true, false},
        {"the pair through p: joined, no message", 2, 2, 0, false, true},
        {"the pair and C -> D: Not all selected connectors were JOINed", 3, 2, 0, true, true},
    };
    for (const Case& t : cases) {
        free_diagram();
        boxes();
        Figure* p = point(1220, 2400);
        Figure* c = add_figure(BOX, 1400, 2100, 40, 120, "C");
        Figure* d = add_figure(BOX, 1400, 2700, 40, 120, "D");
        Connector* order[] = {new_connector(a, p, 0, 0), new_connector(p, b, 0, 0), new_connector(c, d, 0, 0)};
        redraw_view();
        for (int i = 0; i < t.selected; ++i) select_connector(order[i]);
        diagram.modified = 0;
        tones() = 0;
        if (t.message) answer_message();
        join_feature();
        EXPECT_TRUE(script_done()) << t.what;
        EXPECT_EQ(tones(), t.message ? 1 : 0) << t.what;
        EXPECT_EQ(count(diagram.connectors), t.connectors) << t.what;
        EXPECT_EQ(count(diagram.selected_connectors), t.still_selected) << t.what;
        EXPECT_EQ(diagram.modified, t.modified ? 1 : 0) << t.what;
        EXPECT_TRUE(screen_matches_redraw()) << t.what;
    }
}

// Nothing joinable: "The selected connectors could not be JOINed", the
// selection and the diagram as they were.
TEST_F(JoinFit, JoinThatJoinsNothingKeepsTheSelection) {
    boxes();
    Figure* m = point(1220, 2400);
    Figure* c = add_figure(BOX, 1400, 2340, 40, 120, "C");
    Connector* x = new_connector(a, m, 0, 0);
    Connector* y = new_connector(m, b, 0, 0);
    new_connector(m, c, 0, 0);
    redraw_view();
    select({x, y});
    diagram.modified = 0;
    answer_message();
    join_feature();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(tones(), 1);
    EXPECT_EQ(count(diagram.connectors), 3);
    EXPECT_EQ(count(diagram.selected_connectors), 2);
    EXPECT_TRUE(live(m));
    EXPECT_EQ(diagram.modified, 0);
    EXPECT_TRUE(screen_matches_redraw());
}

// ---------------------------------------------------------------- Fit

struct Size {
    int height, width;
    bool operator==(const Size& o) const { return height == o.height && width == o.width; }
};
std::ostream& operator<<(std::ostream& out, const Size& s) { return out << s.height << " x " << s.width; }

// The smallest size that holds the text (colour display: the small font's
// cell 6 x 5, the large font's 11 x 7), centre kept; the text box of a
// line of n characters is 17 (22 large) rows by n x 6 + 15 (n x 8 + 15)
// columns, and a second line adds a cell's height.
TEST_F(JoinFit, FitShrinksAndGrowsFiguresToTheirText) {
    struct Case {
        const char* what;
        int type, font;
        const char* text;
        Size before, after;
        uint8_t locks;
    } cases[] = {
        {"text shrank, small font", BOX, 1, "AB", {60, 120}, {17, 27}, 0},
        {"text shrank, large font", BOX, 0, "AB", {60, 120}, {22, 31}, 0},
        {"text grew, small font", BOX, 1, "HELLO WORLD", {17, 27}, {17, 81}, 0},
        {"text grew, large font", BOX, 0, "HELLO WORLD", {17, 27}, {22, 103}, 0},
        {"two lines, small font", BOX, 1, "ONE\rTWO!", {60, 120}, {24, 39}, 0},
        {"two lines, large font", BOX, 0, "ONE\rTWO!", {60, 120}, {34, 47}, 0},
        {"a diamond's enlargement", DIAMOND, 1, "0123456789", {90, 200}, {23, 105}, 0},
        {"a circle stays round", CIRCLE, 1, "AB", {80, 110}, {25, 35}, 0},
        {"the height locked", BOX, 1, "AB", {60, 120}, {60, 27}, LOCK_HEIGHT},
        {"the width locked", BOX, 1, "HELLO WORLD", {17, 27}, {17, 27}, LOCK_WIDTH},
        {"no text: left alone", BOX, 1, nullptr, {60, 120}, {60, 120}, 0},
    };
    for (const Case& t : cases) {
        free_diagram();
        Figure* f = add_figure(t.type, 1200, 2200, t.before.height, t.before.width, t.text, t.font);
        f->locks = t.locks;
        Figure* other = add_figure(BOX, 1100, 2500, 60, 120, "AB");
        new_connector(f, other, 1, 0);
        const int centre_y = f->top + f->height / 2, centre_x = f->left + f->width / 2;
        redraw_view();
        select_figure(f, false);
        diagram.modified = 0;
        fit_feature();
        EXPECT_EQ((Size{f->height, f->width}), t.after) << t.what;
        EXPECT_EQ((Size{f->view_height, f->view_width}), t.after) << t.what;
        EXPECT_EQ(f->top, centre_y - f->height / 2) << t.what << ": the centre row kept";
        EXPECT_EQ(f->left, centre_x - f->width / 2) << t.what << ": the centre column kept";
        EXPECT_EQ((Size{other->height, other->width}), (Size{60, 120})) << t.what << ": not selected";
        EXPECT_EQ(count(diagram.selected_figures), 0) << t.what << ": deselected after the operation";
        EXPECT_TRUE(edit_invariants_hold()) << t.what;
    }
}

// Every selected figure is fitted; without the automatic deselect they stay
// selected.
TEST_F(JoinFit, FitEverySelectedFigure) {
    auto_deselect = 0;
    Figure* f = add_figure(BOX, 1200, 2100, 60, 120, "AB");
    Figure* g = add_figure(ELLIPSE, 1200, 2400, 17, 27, "HELLO");
    redraw_view();
    select_figure(f, false);
    select_figure(g, false);
    fit_feature();
    EXPECT_EQ((Size{f->height, f->width}), (Size{17, 27}));
    EXPECT_EQ((Size{g->height, g->width}), (Size{22, 58}));
    EXPECT_EQ(count(diagram.selected_figures), 2);
    EXPECT_TRUE(edit_invariants_hold());
}

}  // namespace
