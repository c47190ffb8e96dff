// Creating, moving and sizing figures in the running editor, headless, as a
// person does it with the drag button (the left one): drags on empty space
// create figures of the current type (a table of drags, the saved geometry
// exactly as the rules give it; a click creates nothing), a circle chosen on
// the panel grows about its anchor, a box around two figures and one drag
// move both with their connectors, a drag that is on no selected figure
// moves the figure under it alone, a position lock refuses its axis and a
// stiff connector pulls its partner, Ctrl with a drag sizes a figure by its
// corner, the panel's type cell retypes the selection, the figures move as
// dotted outlines during the drag, and a drag against the border scrolls the
// view with the figure; Size run through Choose Feature sizes the
// selection like its last selected figure.  Every run leaves the screen a fresh redraw and the
// save a screen that a fresh load draws.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/view.h"
#include "edit/connectors.h"
#include "model/objects.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"

namespace {

using diagram_fixture::add_figure;

struct Geometry {
    int top, left, height, width;
    bool operator==(const Geometry& o) const {
        return top == o.top && left == o.left && height == o.height && width == o.width;
    }
};
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.top << ", " << g.left << ", " << g.height << " x " << g.width;
}

// The saved figure with a text, or the only figure; null when none.
const Figure* saved_figure(const char* text = nullptr) {
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        const Figure* f = static_cast<const Figure*>(n->data);
        if (!text || (f->text && std::strcmp(f->text, text) == 0)) return f;
    }
    return nullptr;
}
Geometry geometry(const Figure* f) { return f ? Geometry{f->top, f->left, f->height, f->width} : Geometry{}; }


class FigureEditing : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = scratch_dir("editing_" + name);
        start(10000, 10000);
    }
    void TearDown() override { empty_diagram(); }

    // An empty diagram in memory whose view origin is (y, x); figures are
    // added at screen places, then write() saves it as CHART.TNO.
    void start(int y, int x) {
        screen_fixture::start_display(false);
        set_view_origin(static_cast<int16_t>(y), static_cast<int16_t>(x));
        empty_diagram();
    }
    Figure* figure(const char* text, int row, int col, int height = 40, int width = 120) {
        return add_figure(BOX, view_origin_y + row, view_origin_x + col, height, width, text);
    }
    void write() {
        write_diagram_file(dir + "/CHART.TNO");
        empty_diagram();
    }
    EditRun run(const std::string& script, bool hercules = false) {
        EditRun r = run_edit_script(dir, script, hercules, "chart");
        EXPECT_TRUE(load_diagram_file(r.file)) << r.log;
        return r;
    }
    PngImage shot(const std::string& name) {
        return read_shot(dir + "/" + name);
    }

    std::string dir;
};

// Drawn pixels (not the background) along a row of a shot.
int drawn_along(const PngImage& shot, int row, int col1, int col2, uint32_t background) {
    int drawn = 0;
    for (int col = col1; col <= col2; ++col) drawn += shot.at(row, col) != background;
    return drawn;
}

TEST_F(FigureEditing, CreateByDragTable) {
    struct Case {
        const char* what;
        int origin;  // the view origin on both axes
        std::string script;
        bool hercules;
        bool created;
        Geometry box;  // diagram units
    } cases[] = {
        {"down and right", 10000, "drag left 100 100 140 220\n", false, true, {10100, 10100, 41, 121}},
        {"up and left: the same box", 10000, "drag left 140 220 100 100 5\n", false, true, {10100, 10100, 41, 121}},
        {"the smallest box, 8 x 12", 10000, "drag left 100 100 107 111\n", false, true, {10100, 10100, 8, 12}},
        {"one column narrower: nothing", 10000, "drag left 100 100 107 110\n", false, false, {}},
        {"tiny, 5 x 5: nothing", 10000, "drag left 100 100 104 104\n", false, false, {}},
        {"a click: nothing", 10000, "click left 150 150\n", false, false, {}},
        {"at the diagram's edge", 100, "drag left 20 30 0 0\n", false, true, {100, 100, 21, 31}},
        // Pressed on row 2 the drag button would scroll instead.
        {"pressed on row 4, next to the border", 10000, "drag left 4 300 40 400\n", false, true,
         {10004, 10300, 37, 101}},
        {"on the Hercules display", 10000, "drag left 100 100 140 220\n", true, true, {10100, 10100, 41, 121}},
    };
    for (const Case& c : cases) {
        start(c.origin, c.origin);
        write();
        EditRun r = run(c.script, c.hercules);
        EXPECT_TRUE(edit_run_invariants_hold(r)) << c.what;
        ASSERT_EQ(list_count(diagram.figures), c.created ? 1 : 0) << c.what;
        if (!c.created) continue;
        const Figure* f = saved_figure();
        EXPECT_EQ(f->type, BOX) << c.what;
        EXPECT_EQ(geometry(f), c.box) << c.what;
        EXPECT_EQ(settings.default_height, c.box.height) << c.what;
        EXPECT_EQ(settings.default_width, c.box.width) << c.what;
    }
}

// The CIRCLE cell of the panel makes circles the current type; the anchor
// is the centre and the pointer lies on the circle: radius 20 gives 40 x
// 55, fitted to 39 x 55 about the same centre.
TEST_F(FigureEditing, ACircleChosenOnThePanelGrowsAboutItsAnchor) {
    write();
    EditRun r = run("click left 88 610\ndrag left 200 300 220 300\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    const Figure* f = saved_figure();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, CIRCLE);
    EXPECT_EQ(geometry(f), (Geometry{10181, 10273, 39, 55}));
    EXPECT_EQ(settings.default_type, CIRCLE);
}

TEST_F(FigureEditing, BoxSelectTwoThenOneDragMovesBothWithTheirConnectors) {
    Figure* a = figure("A", 100, 100);
    Figure* b = figure("B", 100, 300);
    Figure* c = figure("C", 250, 100);
    new_connector(a, b, 1, 0);
    new_connector(a, c, 3, 1);
    new_connector(b, c, 2, 2);
    write();
    EditRun r = run("drag right 90 90 150 430\ndrag left 110 110 140 150\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(geometry(saved_figure("A")), (Geometry{10130, 10140, 40, 120}));
    EXPECT_EQ(geometry(saved_figure("B")), (Geometry{10130, 10340, 40, 120}));
    EXPECT_EQ(geometry(saved_figure("C")), (Geometry{10250, 10100, 40, 120}));
    EXPECT_EQ(list_count(diagram.connectors), 3);
}

// With a selection, a press on an unselected figure does not move; with
// nothing selected, the figure under the pointer moves alone.
TEST_F(FigureEditing, DragWithoutASelectionMovesTheFigureUnderThePointer) {
    Figure* a = figure("A", 100, 100);
    Figure* b = figure("B", 100, 300);
    new_connector(a, b, 1, 0);
    write();
    EditRun alone = run("drag left 110 310 160 330\n");
    EXPECT_TRUE(edit_run_invariants_hold(alone));
    EXPECT_EQ(geometry(saved_figure("A")), (Geometry{10100, 10100, 40, 120}));
    EXPECT_EQ(geometry(saved_figure("B")), (Geometry{10150, 10320, 40, 120}));

    start(10000, 10000);
    figure("A", 100, 100);
    figure("B", 100, 300);
    write();
    EditRun refused = run("click right 110 110\ndrag left 110 310 160 330\n");
    EXPECT_TRUE(edit_run_invariants_hold(refused));
    EXPECT_EQ(geometry(saved_figure("B")), (Geometry{10100, 10300, 40, 120}));
    EXPECT_EQ(list_count(diagram.figures), 2) << "and no figure was created";
}

TEST_F(FigureEditing, APositionLockRefusesItsAxisAndAStiffConnectorPulls) {
    struct Case {
        const char* what;
        int a_locks, stiff;
        Geometry a, b;
    } cases[] = {
        // The drag: 30 rows down, 40 columns right.
        {"vertical position lock", LOCK_VERTICAL_POSITION, 0, {10100, 10140, 40, 120}, {10100, 10300, 40, 120}},
        {"horizontal position lock", LOCK_HORIZONTAL_POSITION, 0, {10130, 10100, 40, 120}, {10100, 10300, 40, 120}},
        {"a stiff connector pulls B", 0, 1, {10130, 10140, 40, 120}, {10130, 10340, 40, 120}},
    };
    for (const Case& c : cases) {
        start(10000, 10000);
        Figure* a = figure("A", 100, 100);
        Figure* b = figure("B", 100, 300);
        a->locks = static_cast<uint8_t>(c.a_locks);
        Connector* k = new_connector(a, b, 1, 0);
        k->stiff = static_cast<uint8_t>(c.stiff);
        write();
        EditRun r = run("drag left 110 110 140 150\n");
        EXPECT_TRUE(edit_run_invariants_hold(r)) << c.what;
        EXPECT_EQ(geometry(saved_figure("A")), c.a) << c.what;
        EXPECT_EQ(geometry(saved_figure("B")), c.b) << c.what;
    }
}

// Ctrl with the drag button: the pointer jumps to the bottom-right corner
// and the figure is sized about its centre (10120, 10160) to twice the
// pointer's distance from it.
TEST_F(FigureEditing, SizeByDraggingACorner) {
    Figure* a = figure("A", 100, 100);
    Figure* b = figure("B", 250, 300);
    new_connector(a, b, 3, 0);
    write();
    EditRun r = run("hold ctrl on\ndrag left 110 110 150 250\nhold ctrl off\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(geometry(saved_figure("A")), (Geometry{10090, 10070, 60, 180}));
    EXPECT_EQ(geometry(saved_figure("B")), (Geometry{10250, 10300, 40, 120}));
    EXPECT_EQ(settings.default_height, 60);
    EXPECT_EQ(settings.default_width, 180);
}

// Three figures selected one after another by the select button, then Size
// run as a person reaches it: Choose Feature (the keypad's +) with the code
// 52 typed and confirmed.  The last selected gives its size to the others,
// each about its centre, and becomes the default size; the connector
// follows.
TEST_F(FigureEditing, SizeByChooseFeatureGivesTheSelectionTheLastSelectedSize) {
    Figure* a = figure("A", 100, 100, 40, 80);
    Figure* b = figure("B", 200, 100, 60, 100);
    figure("C", 300, 300, 50, 120);
    new_connector(a, b, 3, 1);
    write();
    EditRun r = run("click right 110 110\nclick right 210 110\nclick right 310 310\nmove 100 400\nkey kp+\n"
                    "click left 126 468\ntype \"52\"\nkey enter\nkey enter\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(geometry(saved_figure("A")), (Geometry{10095, 10080, 50, 120}));
    EXPECT_EQ(geometry(saved_figure("B")), (Geometry{10205, 10090, 50, 120}));
    EXPECT_EQ(geometry(saved_figure("C")), (Geometry{10300, 10300, 50, 120}));
    EXPECT_EQ(settings.default_height, 50);
    EXPECT_EQ(settings.default_width, 120);
    EXPECT_EQ(list_count(diagram.connectors), 1);
}

// The panel's first figure slot holds DIAMOND at start.
TEST_F(FigureEditing, ThePanelsTypeCellRetypesTheSelection) {
    figure("A", 100, 100);
    figure("B", 100, 300);
    figure("C", 250, 100);
    write();
    EditRun r = run("click right 110 110\nclick right 110 310\nclick left 105 560\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(saved_figure("A")->type, DIAMOND);
    EXPECT_EQ(saved_figure("B")->type, DIAMOND);
    EXPECT_EQ(saved_figure("C")->type, BOX);
    EXPECT_EQ(geometry(saved_figure("A")), (Geometry{10100, 10100, 40, 120}));
}

// Half-way through a drag the figure is a dotted outline at its new place
// and nothing is left at the old one.
TEST_F(FigureEditing, TheFigureMovesAsAnOutline) {
    figure("A", 100, 100);
    write();
    EditRun r = run_edit_script(dir, "move 110 110\npress left\nmove 150 150\nmove 190 190\nshot mid.png\n"
                                "release left\n", false, "chart");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    PngImage mid = shot("mid.png");
    const uint32_t background = mid.at(300, 50);
    EXPECT_EQ(drawn_along(mid, 100, 90, 230, background), 0) << "the old place is empty";
    const int dotted = drawn_along(mid, 180, 181, 298, background);
    EXPECT_GT(dotted, 118 / 3);
    EXPECT_LT(dotted, 2 * 118 / 3);
    ASSERT_TRUE(load_diagram_file(r.file));
    EXPECT_EQ(geometry(saved_figure("A")), (Geometry{10180, 10180, 40, 120}));
}

// Each arrival of the pointer at the left border scrolls the view 40
// columns left; the dragged figure keeps its place under the pointer.
TEST_F(FigureEditing, ADragAgainstTheBorderScrollsTheView) {
    figure("A", 100, 100);
    write();
    EditRun r = run("move 110 110\npress left\nmove 110 50\nmove 110 0\nmove 110 1\nmove 110 0\nmove 110 1\n"
                    "move 110 0\nrelease left\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(settings.view_origin_x, 10000 - 3 * 40);
    EXPECT_EQ(settings.view_origin_y, 10000);
    EXPECT_EQ(geometry(saved_figure("A")), (Geometry{10100, 10000 - 3 * 40 - 10, 40, 120}));
}

}  // namespace
