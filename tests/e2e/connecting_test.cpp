// Connecting in the running editor, headless, as a person does it: F2 over
// a figure and a click on another (the saved connector's ends, arrow kind,
// side pair and line ends); connect mode from the panel's connector cell
// running through several figures while Shift is held; a chain through
// empty space leaving junction points on the clicks with the arrowheads on
// the first and the last segment; Ctrl with the drag button splitting a
// labelled connector and dragging the new bend; each arrow kind of the panel
// given to a selected connector with the line style, and as the default of
// the next connection; Straighten lining a figure up and refusing a
// diagonal; locked connectors pulling their partners; the messages "Figures
// are already connected" and "At most one figure should be selected" on the
// screen.  Every run leaves the screen a fresh redraw and the save a screen
// that a fresh load of the file draws (the arrowheads a fresh load counts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/shapes.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "model/objects.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

namespace {

using diagram_fixture::add_figure;

// Screen places of the panel's connector group on the colour display (the
// panel's first column is 532): the four arrow kind cells and STYLE.  On the
// Hercules display the panel starts at column 612 and its zones lie 3
// columns further right.
const int CELL_ROW[4] = {222, 204, 204, 222}, CELL_COL[4] = {560, 560, 610, 610};
const char* const STYLE_BUTTON = "238 585";

std::string click_cell(int kind, bool hercules = false) {
    return "click left " + std::to_string(CELL_ROW[kind]) + " " + std::to_string(CELL_COL[kind] + (hercules ? 83 : 0)) +
           "\n";
}

const Figure* saved_figure(const char* text) {
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        const Figure* f = static_cast<const Figure*>(n->data);
        if (f->text && std::strcmp(f->text, text) == 0) return f;
    }
    return nullptr;
}

// The saved connector from one figure to another, or null.
const Connector* saved_connector(const Figure* from, const Figure* to) {
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
        const Connector* c = static_cast<const Connector*>(n->data);
        if (c->from == from && c->to == to) return c;
    }
    return nullptr;
}

// The saved junction points, from left to right.
std::vector<const Figure*> saved_junctions() {
    std::vector<const Figure*> out;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        const Figure* f = static_cast<const Figure*>(n->data);
        if (is_junction_point(f)) out.push_back(f);
    }
    std::sort(out.begin(), out.end(), [](const Figure* x, const Figure* y) { return x->left < y->left; });
    return out;
}

struct Box {
    int top, left, height, width;
    bool operator==(const Box& o) const {
        return top == o.top && left == o.left && height == o.height && width == o.width;
    }
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << b.top << ", " << b.left << ", " << b.height << " x " << b.width;
}
Box box_of(const Figure* f) { return f ? Box{f->top, f->left, f->height, f->width} : Box{}; }

class Connecting : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = scratch_dir("connecting_" + name);
        start();
    }
    void TearDown() override { empty_diagram(); }

    void start() {
        screen_fixture::start_display(false);
        set_view_origin(10000, 10000);
        empty_diagram();
    }
    // A box with a text at a screen place (the view origin is 10000, 10000).
    static Figure* figure(const char* text, int row, int col, int height = 40, int width = 120) {
        return add_figure(BOX, 10000 + row, 10000 + col, height, width, text);
    }
    // Four boxes: A and B side by side, C and D below them.
    void four() {
        a = figure("A", 100, 100);  // centre on the screen 120, 160
        b = figure("B", 100, 300);  // 120, 360
        c = figure("C", 250, 100);  // 270, 160
        d = figure("D", 250, 300);  // 270, 360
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
    // A message in the screen font, white on the colour display.
    bool shows(const std::string& name, const char* text) {
        PngImage image = shot(name);
        return screen_text_shown(image, text);
    }

    std::string dir;
    Figure *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(Connecting, F2OverAFigureAndAClickOnAnother) {
    four();
    write();
    EditRun r = run("move 120 160\nkey f2\nmove 120 220\nmove 125 300\nclick left 120 360\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    ASSERT_EQ(list_count(diagram.connectors), 1);
    const Connector* k = saved_connector(saved_figure("A"), saved_figure("B"));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->arrows, 1) << "the default arrow kind";
    EXPECT_EQ(k->line_style, 0);
    EXPECT_EQ(k->orientation, 3) << "A's right side to B's left side";
    EXPECT_EQ(k->y1, 10120);
    EXPECT_EQ(k->x1, 10220);
    EXPECT_EQ(k->y2, 10120);
    EXPECT_EQ(k->x2, 10299 - 8) << "before the arrowhead";
    EXPECT_EQ(k->lock_horizontal + k->lock_vertical + k->stiff, 0);
    EXPECT_EQ(list_count(diagram.figures), 4) << "no junction point stays";
}

// The "<>" cell with nothing selected starts connect mode; a press on a
// figure starts a connection there and a click on another ends it.  Shift
// held at the end keeps connect mode on for the next one; without it the
// mode ends, and the last click merely selects and drops C.
TEST_F(Connecting, ConnectModeThroughSeveralFigures) {
    four();
    write();
    EditRun r = run(click_cell(3) + "click left 120 160\nhold shift on\nclick left 120 360\nhold shift off\n"
                    "click left 120 360\nclick left 270 360\nclick left 270 160\nclick left 120 160\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    const Figure* sa = saved_figure("A");
    const Figure* sb = saved_figure("B");
    const Figure* sd = saved_figure("D");
    ASSERT_EQ(list_count(diagram.connectors), 2);
    ASSERT_NE(saved_connector(sa, sb), nullptr);
    ASSERT_NE(saved_connector(sb, sd), nullptr);
    EXPECT_EQ(saved_connector(sa, sb)->arrows, 3);
    EXPECT_EQ(saved_connector(sb, sd)->arrows, 3);
    EXPECT_EQ(saved_connector(sb, sd)->orientation, 1) << "B's bottom to D's top";
    EXPECT_EQ(settings.default_arrows, 3);
    EXPECT_EQ(box_of(saved_figure("C")), (Box{10250, 10100, 40, 120})) << "a click, no drag";
}

// "<>" as the default, then F2 over A and clicks on empty space and on D:
// junction points of 4 by 6 centred on the clicks, the arrowhead at A on
// the first segment and the one at D on the last.
TEST_F(Connecting, AChainThroughEmptySpace) {
    for (bool hercules : {false, true}) {
        start();
        four();
        write();
        EditRun r = run(click_cell(3, hercules) + "move 120 160\nkey f2\nclick left 200 250\nclick left 190 420\n"
                        "click left 270 360\n",
                        hercules);
        EXPECT_TRUE(edit_run_invariants_hold(r)) << (hercules ? "Hercules" : "colour");
        const std::vector<const Figure*> points = saved_junctions();
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(box_of(points[0]), (Box{10198, 10247, 4, 6}));
        EXPECT_EQ(box_of(points[1]), (Box{10188, 10417, 4, 6}));
        for (const Figure* p : points) {
            EXPECT_EQ(p->type, INVISIBLE);
            EXPECT_EQ(p->text, nullptr);
            EXPECT_EQ(p->connections, 2);
        }
        const Connector* first = saved_connector(saved_figure("A"), points[0]);
        const Connector* middle = saved_connector(points[0], points[1]);
        const Connector* last = saved_connector(points[1], saved_figure("D"));
        ASSERT_TRUE(first && middle && last);
        EXPECT_EQ(first->arrows, 2);
        EXPECT_EQ(middle->arrows, 0);
        EXPECT_EQ(last->arrows, 1);
        EXPECT_EQ(list_count(diagram.connectors), 3);
    }
}

// Ctrl with the drag button on A's connector to B ("->", labelled): a
// junction point 8 by 11 on the line under the pointer, dragged 80 rows
// down and 10 columns right; the half toward B keeps the arrowhead and,
// being toward the end farther from the press, the label.
TEST_F(Connecting, SplittingAConnectorAtThePointerAndDraggingTheBend) {
    four();
    Connector* k = new_connector(a, b, 1, 0);  // row 10120 from 10220 to 10291
    Figure* label = add_figure(LABEL, 0, 0, 11, 20, "L");
    attach_label(label, k);
    write();
    EditRun r = run("hold ctrl on\ndrag left 120 240 200 250\nhold ctrl off\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    const std::vector<const Figure*> points = saved_junctions();
    ASSERT_EQ(points.size(), 1u);
    const Figure* p = points[0];
    EXPECT_EQ(box_of(p), (Box{10116 + 80, 10235 + 10, 8, 11}));
    const Connector* toward_a = saved_connector(p, saved_figure("A"));
    const Connector* toward_b = saved_connector(p, saved_figure("B"));
    ASSERT_TRUE(toward_a && toward_b);
    EXPECT_EQ(list_count(diagram.connectors), 2);
    EXPECT_EQ(toward_a->arrows, 0);
    EXPECT_EQ(toward_b->arrows, 1);
    EXPECT_EQ(toward_a->label, nullptr);
    ASSERT_NE(toward_b->label, nullptr);
    EXPECT_STREQ(toward_b->label->text, "L");
    EXPECT_EQ(list_count(diagram.figures), 6);
}

// Each kind cell with A's connector to B selected gives it that kind and
// the default line style (STYLE clicked n times before), and becomes the
// default; C's connector to D is left alone.
TEST_F(Connecting, EachArrowKindOnASelectedConnector) {
    struct Case {
        int kind, style_clicks;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    for (const Case& t : cases) {
        start();
        four();
        new_connector(a, b, 1, 0);
        new_connector(c, d, 2, 0);
        write();
        std::string script = "click right 120 250\n";
        for (int i = 0; i < t.style_clicks; ++i) script += std::string("click left ") + STYLE_BUTTON + "\n";
        EditRun r = run(script + click_cell(t.kind));
        EXPECT_TRUE(edit_run_invariants_hold(r)) << "kind " << t.kind;
        const Connector* k = saved_connector(saved_figure("A"), saved_figure("B"));
        const Connector* other = saved_connector(saved_figure("C"), saved_figure("D"));
        ASSERT_TRUE(k && other);
        EXPECT_EQ(k->arrows, t.kind);
        EXPECT_EQ(k->line_style, t.style_clicks % 3) << "kind " << t.kind;
        EXPECT_EQ(other->arrows, 2);
        EXPECT_EQ(other->line_style, 0);
        EXPECT_EQ(settings.default_arrows, t.kind);
    }
}

// "<-" with nothing selected and the dotted style: the next connection,
// from A to C, has its arrowhead at A and is dotted.
TEST_F(Connecting, AnArrowKindAndALineStyleAsTheDefault) {
    four();
    write();
    EditRun r = run(std::string("click left ") + STYLE_BUTTON + "\nclick left " + STYLE_BUTTON + "\n" + click_cell(2) +
                    "click left 120 160\nclick left 270 160\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    const Connector* k = saved_connector(saved_figure("A"), saved_figure("C"));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->arrows, 2);
    EXPECT_EQ(k->line_style, 2);
    EXPECT_EQ(k->orientation, 1);
    EXPECT_EQ(settings.default_arrows, 2);
}

// F3 with the connector from A to E selected: E, a little right of A's
// column below it, moves onto it.  With nothing selected the connector
// under the pointer is straightened.  A diagonal one is refused: nothing
// moves.
TEST_F(Connecting, StraightenAndItsRefusal) {
    struct Case {
        const char* what;
        std::string script;
        int e_col;   // E's screen column before
        int e_left;  // and its saved left after
    } cases[] = {
        // The line runs from A's bottom (140, 160) to E's top; on row 200
        // it is in column 177 (255 for the diagonal).
        {"selected, nearly vertical", "click right 200 177\nkey f3\n", 130, 10100},
        {"under the pointer", "move 200 178\nkey f3\n", 130, 10100},
        {"diagonal: refused", "click right 200 255\nkey f3\n", 260, 10260},
    };
    for (const Case& t : cases) {
        start();
        Figure* fa = figure("A", 100, 100);
        Figure* fe = figure("E", 250, t.e_col);
        new_connector(fa, fe, 1, 0);
        write();
        EditRun r = run(t.script);
        EXPECT_TRUE(edit_run_invariants_hold(r)) << t.what;
        EXPECT_EQ(box_of(saved_figure("E")), (Box{10250, t.e_left, 40, 120})) << t.what;
        EXPECT_EQ(box_of(saved_figure("A")), (Box{10100, 10100, 40, 120})) << t.what;
    }
}

// A's connector to B locked: dragging A 30 rows down and 40 columns right
// takes B along on the locked axis; a position lock on B holds the axis
// for both.
TEST_F(Connecting, ALockedConnectorDragsItsPartner) {
    struct Case {
        const char* what;
        uint8_t lock_horizontal, lock_vertical, b_locks;
        Box a, b;
    } cases[] = {
        {"horizontal lock: B goes down too", 1, 0, 0, {10130, 10140, 40, 120}, {10130, 10300, 40, 120}},
        {"vertical lock: B goes right too", 0, 1, 0, {10130, 10140, 40, 120}, {10100, 10340, 40, 120}},
        {"horizontal lock, B held vertically", 1, 0, LOCK_VERTICAL_POSITION, {10100, 10140, 40, 120},
         {10100, 10300, 40, 120}},
    };
    for (const Case& t : cases) {
        start();
        Figure* fa = figure("A", 100, 100);
        Figure* fb = figure("B", 100, 300);
        fb->locks = t.b_locks;
        Connector* k = new_connector(fa, fb, 1, 0);
        k->lock_horizontal = t.lock_horizontal;
        k->lock_vertical = t.lock_vertical;
        write();
        EditRun r = run("drag left 110 110 140 150\n");
        EXPECT_TRUE(edit_run_invariants_hold(r)) << t.what;
        EXPECT_EQ(box_of(saved_figure("A")), t.a) << t.what;
        EXPECT_EQ(box_of(saved_figure("B")), t.b) << t.what;
        const Connector* saved = saved_connector(saved_figure("A"), saved_figure("B"));
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->lock_horizontal, t.lock_horizontal);
        EXPECT_EQ(saved->lock_vertical, t.lock_vertical);
    }
}

TEST_F(Connecting, TheMessagesOnTheScreen) {
    four();
    new_connector(a, b, 1, 0);
    write();
    // From B back to A: the two are connected already (either way round).
    EditRun r = run("move 120 360\nkey f2\nclick left 120 160\nmove 320 60\nshot message.png\nkey enter\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_TRUE(shows("message.png", "Figures are already connected"));
    EXPECT_NE(r.log.find("beep\n"), std::string::npos);
    EXPECT_EQ(list_count(diagram.connectors), 1);

    start();
    four();
    write();
    // The box opens at the pointer; the pointer then goes out of the way.
    r = run("click right 120 160\nclick right 270 160\nmove 200 250\nkey f2\nmove 320 60\nshot message.png\n"
            "key enter\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_TRUE(shows("message.png", "At most one figure should be selected"));
    EXPECT_EQ(list_count(diagram.connectors), 0);
}

}  // namespace
