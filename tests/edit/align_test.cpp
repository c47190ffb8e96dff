// Aligning in process: the model of a custom figure gives its group's box
// and members other than the frame move only with their frame; one figure
// alone is moved by page centring only; page centring needs the page
// boundaries, keeps the block inside the diagram and snaps it to the half
// grid; a position lock reached through a locked connector refuses the
// move and is counted; the box of a list counts a junction point as its
// centre.  Every alignment leaves the screen a fresh redraw.
#include "edit/align.h"

#include "display/redraw.h"
#include "edit/connectors.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "output/print_setup.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "ui/properties.h"

using namespace screen_fixture;
using namespace diagram_fixture;

namespace {

struct Place {
    int top, left;
    bool operator==(const Place& o) const { return top == o.top && left == o.left; }
};
std::ostream& operator<<(std::ostream& out, const Place& p) { return out << p.top << ", " << p.left; }
Place place(const Figure* f) { return {f->top, f->left}; }

class AlignOp : public ::testing::Test {
protected:
    void SetUp() override {
        free_diagram();
        start_display(false);
        set_view_origin(1000, 2000);
        keyboard_set_shift_flags(0);
        snap_centers = snap_sides = 0;
        grid_size = 32;
        auto_deselect = 1;
        diagram.modified = 0;
        page_geometry_update();
    }
    void TearDown() override {
        snap_centers = 0;
        clear_move_sets();
        free_diagram();
        reset_diagram_settings(settings);
        diagram.modified = 0;
    }
    // Selects in the order given: the last is the model.
    static void select(std::initializer_list<Figure*> figures) {
        for (Figure* f : figures) select_figure(f, false);
    }
    // A custom figure of two members and its frame around them.
    struct Group {
        Figure *frame, *one, *two;
    };
    static Group group(int top, int left, int16_t number) {
        Group g;
        g.one = add_figure(BOX, top + 10, left + 10, 30, 60, "1");
        g.two = add_figure(BOX, top + 60, left + 130, 30, 60, "2");
        g.frame = add_figure(INVISIBLE, top, left, 100, 200);
        for (Figure* f : {g.frame, g.one, g.two}) {
            f->group = number;
            f->group_top_gap = static_cast<int16_t>(f->top - top);
            f->group_left_gap = static_cast<int16_t>(f->left - left);
            f->group_bottom_gap = static_cast<int16_t>(top + 99 - f->top);
            f->group_right_gap = static_cast<int16_t>(left + 199 - f->left);
            f->group_role = 1;
        }
        g.frame->group_role = 2;
        g.one->group_role = 0;
        g.two->group_role = 0;
        return g;
    }
};

// The model, a member of a custom figure, gives the group's box: the other
// figure's top goes to the group's top, not to the member's.  The group's
// members move with their frame and only with it.
TEST_F(AlignOp, AGroupsBoxAndItsFrame) {
    Group g = group(1100, 2100, 3);
    Figure* lone = add_figure(BOX, 1300, 2400, 40, 80, "lone");
    redraw_view();
    select({lone, g.frame});  // the members come with the frame, member 1 last
    ASSERT_EQ(list_count(diagram.selected_figures), 4);
    ASSERT_EQ(static_cast<Figure*>(list_first(diagram.selected_figures)), g.one);
    EXPECT_EQ(align(diagram.selected_figures, ALIGN_NONE, ALIGN_TOP_EDGES), 0);
    EXPECT_EQ(place(lone), (Place{1100, 2400})) << "the group's top, not the member's";
    EXPECT_EQ(place(g.frame), (Place{1100, 2100}));
    EXPECT_EQ(place(g.one), (Place{1110, 2110})) << "the model stays";

    // Now the lone figure is the model: the frame moves, its members with it.
    deselect_all();
    select({g.frame, lone});
    ASSERT_EQ(static_cast<Figure*>(list_first(diagram.selected_figures)), lone);
    EXPECT_EQ(align(diagram.selected_figures, ALIGN_LEFT_EDGES, ALIGN_NONE), 0);
    EXPECT_EQ(place(g.frame), (Place{1100, 2400}));
    EXPECT_EQ(place(g.one), (Place{1110, 2410}));
    EXPECT_EQ(place(g.two), (Place{1160, 2530}));
    EXPECT_TRUE(edit_invariants_hold());
}

// One figure selected: sides and centres have no other figure to go by;
// only the page centre moves it.
TEST_F(AlignOp, OneFigureMovesOnlyToThePageCentre) {
    Figure* f = add_figure(BOX, 1100, 2100, 40, 80, "f");
    redraw_view();
    select({f});
    EXPECT_EQ(align(diagram.selected_figures, ALIGN_RIGHT_EDGES, ALIGN_BOTTOM_EDGES), 0);
    EXPECT_EQ(place(f), (Place{1100, 2100}));
    EXPECT_EQ(diagram.modified, 0);
    int16_t h = 0, w = 0;
    page_size_in_view(&h, &w);
    EXPECT_EQ(align(diagram.selected_figures, ALIGN_PAGE_ACROSS, ALIGN_PAGE_DOWN), 0);
    EXPECT_EQ(place(f), (Place{settings.page_origin_y + h / 2 - 19, settings.page_origin_x + w / 2 - 39}));
    EXPECT_TRUE(edit_invariants_hold());
}

// Without page boundaries page centring does nothing; the other axis's
// choice still aligns.
TEST_F(AlignOp, PageCentringNeedsThePageBoundaries) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80, "a");
    Figure* b = add_figure(BOX, 1200, 2300, 40, 80, "b");
    settings.page_origin_y = settings.page_origin_x = 0;
    redraw_view();
    select({a, b});
    EXPECT_EQ(align(diagram.selected_figures, ALIGN_PAGE_ACROSS, ALIGN_TOP_EDGES), 0);
    EXPECT_EQ(place(a), (Place{1200, 2100}));
    EXPECT_EQ(place(b), (Place{1200, 2300}));
    EXPECT_TRUE(edit_invariants_hold());
}

// The centre wanted for a block: the half grid with centre snapping, then
// no nearer the diagram's edges than the block allows.
TEST_F(AlignOp, PlaceCentre) {
    struct Case {
        int snap, wanted, half, placed;
    } cases[] = {
        {0, 5000, 100, 5000}, {0, 150, 100, 200},   {0, 14450, 100, 14400}, {1, 5007, 100, 5008},
        {1, 5023, 100, 5024}, {1, 120, 100, 200},   {0, 7000, 7300, 7200},
    };
    for (const Case& c : cases) {
        snap_centers = static_cast<uint8_t>(c.snap);
        EXPECT_EQ(place_centre(c.wanted, c.half), c.placed) << c.snap << " " << c.wanted << " " << c.half;
    }
}

// A's connector to C is locked horizontally and C has the VERTICAL
// POSITION lock: A cannot move up or down, and counts as not moved; B does.
TEST_F(AlignOp, ALockReachedThroughALockedConnectorIsCounted) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80, "a");
    Figure* b = add_figure(BOX, 1150, 2300, 40, 80, "b");
    Figure* c = add_figure(BOX, 1100, 2500, 40, 80, "c");
    Figure* m = add_figure(BOX, 1300, 2100, 40, 80, "m");
    Connector* ac = new_connector(a, c, 1, 0);
    ac->lock_horizontal = 1;
    c->locks = LOCK_VERTICAL_POSITION;
    redraw_view();
    select({a, b, m});
    EXPECT_EQ(align(diagram.selected_figures, ALIGN_NONE, ALIGN_TOP_EDGES), 1);
    EXPECT_EQ(place(a), (Place{1100, 2100}));
    EXPECT_EQ(place(b), (Place{1300, 2300}));
    EXPECT_EQ(place(c), (Place{1100, 2500}));
    EXPECT_TRUE(edit_invariants_hold());
}

// The box of a list: a junction point with connections is its centre.
TEST_F(AlignOp, TheBoxOfAListCountsAJunctionPointAsItsCentre) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80, "a");
    Figure* p = add_figure(INVISIBLE, 1300, 2300, 9, 13);
    ObjectList list{};
    list_push_front(list, a);
    list_push_front(list, p);
    DiagramBox box{};
    ASSERT_TRUE(figures_box(list, box));
    EXPECT_EQ(box.bottom, 1308) << "without connections p counts whole";
    new_connector(a, p, 0, 0);
    ASSERT_TRUE(figures_box(list, box));
    EXPECT_EQ(box.top, 1100);
    EXPECT_EQ(box.left, 2100);
    EXPECT_EQ(box.bottom, 1304);
    EXPECT_EQ(box.right, 2306);
    list_clear(list);
    ObjectList empty{};
    EXPECT_FALSE(figures_box(empty, box));
}

}  // namespace
