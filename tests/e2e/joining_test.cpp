// Join and Fit in the running editor, headless, as a person does them: a
// chain of three connectors through two junction points, clicked one after
// another with the select button and joined with Alt+J, saved as one
// connector whose direction, arrowheads, line style, lock and label follow
// from the order of the selection; the three refusals of Join with their
// messages on the screen; Fit, chosen by its number, taking figures whose
// text was shortened or lengthened by typing to the exact size of their
// text in both fonts and on both displays.  Every run leaves the screen a
// fresh redraw and the save a screen that a fresh load of the file draws.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

const Figure* saved_figure(const char* text) {
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        const Figure* f = static_cast<const Figure*>(n->data);
        if (f->type != LABEL && f->text && std::strcmp(f->text, text) == 0) return f;
    }
    return nullptr;
}

int saved_junction_points() {
    int n = 0;
    for (ListNode* node = list_next_node(diagram.figures, nullptr); node; node = list_next_node(diagram.figures, node))
        if (is_junction_point(static_cast<const Figure*>(node->data))) ++n;
    return n;
}

const Connector* saved_connector(const Figure* from, const Figure* to) {
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
        const Connector* c = static_cast<const Connector*>(n->data);
        if (c->from == from && c->to == to) return c;
    }
    return nullptr;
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

// Choose Feature (the grey + key) with a feature's number typed into its
// CODE field and confirmed; the dialog opens at screen row and column 100.
std::string choose(int code) {
    return "move 100 100\nkey kp+\nclick left 126 168\ntype \"" + std::to_string(code) + "\"\nkey enter\nkey enter\n";
}

class Joining : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = scratch_dir("joining_" + name);
        start();
    }
    void TearDown() override { empty_diagram(); }

    void start() {
        screen_fixture::start_display(false);
        set_view_origin(10000, 10000);
        empty_diagram();
    }
    // A box with a text at a screen place (the view origin is 10000, 10000).
    static Figure* figure(const char* text, int row, int col, int height = 40, int width = 120, int font = 1) {
        return add_figure(BOX, 10000 + row, 10000 + col, height, width, text, font);
    }
    // A junction point centred on a screen place.
    static Figure* point(int row, int col) { return add_figure(INVISIBLE, 10000 + row - 4, 10000 + col - 5, 8, 11); }
    // A and B on screen row 120, two junction points p and q between them,
    // and the chain A -> p (arrowhead at A, dashed), p -> q (dotted, stiff,
    // labelled "yes"), q -> B (arrowhead at B).  C and D below, connected.
    void chain() {
        a = figure("A", 100, 60);    // right side at column 180
        b = figure("B", 100, 420);   // left side at column 420
        p = point(120, 250);
        q = point(120, 340);
        c1 = new_connector(a, p, 2, 1);
        c2 = new_connector(p, q, 0, 2);
        c2->stiff = 1;
        attach_label(add_figure(LABEL, 0, 0, 11, 25, "yes"), c2);
        c3 = new_connector(q, b, 1, 0);
        c = figure("C", 250, 60);
        d = figure("D", 250, 420);
        cd = new_connector(c, d, 0, 0);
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
    // A message in the screen font, white on the colour display.
    bool shows(const std::string& name, const char* text) {
        PngImage image;
        std::string error;
        EXPECT_TRUE(png_read(dir + "/" + name, &image, &error)) << error;
        return screen_text_shown(image, text);
    }

    std::string dir;
    Figure *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *p = nullptr, *q = nullptr;
    Connector *c1 = nullptr, *c2 = nullptr, *c3 = nullptr, *cd = nullptr;
};

// Clicks on the three segments select them, the last one first in the
// selection.  Join takes q -> B with p -> q first (B -> p, labelled, the
// arrowhead at B), then that with A -> p: p -> q lent its label, so A -> p
// gives up its end, and the result runs from A to B with both arrowheads,
// p -> q's dotted line, its stiffness and its label.  No message.
TEST_F(Joining, AChainThroughTwoJunctionPointsBecomesOneConnector) {
    chain();
    write();
    EditRun r = run("click right 120 215\nclick right 120 265\nclick right 120 385\nshot selected.png\n"
                    "key alt+j\nshot joined.png\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_FALSE(shows("joined.png", "JOIN")) << "no message";
    const Figure* sa = saved_figure("A");
    const Figure* sb = saved_figure("B");
    ASSERT_TRUE(sa && sb);
    EXPECT_EQ(saved_junction_points(), 0) << "both points destroyed";
    ASSERT_EQ(list_count(diagram.connectors), 2) << "the joined one and C -> D";
    const Connector* k = saved_connector(sa, sb);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->arrows, 3) << "the arrowheads at A and at B";
    EXPECT_EQ(k->line_style, 2);
    EXPECT_EQ(k->stiff, 1);
    EXPECT_EQ(k->lock_horizontal + k->lock_vertical, 0);
    EXPECT_EQ(k->orientation, 3) << "A's right side to B's left side";
    EXPECT_EQ(k->y1, 10120);
    EXPECT_EQ(k->x1, 10180 + 8) << "after the arrowhead at A";
    EXPECT_EQ(k->y2, 10120);
    EXPECT_EQ(k->x2, 10419 - 8) << "before the arrowhead at B";
    ASSERT_NE(k->label, nullptr);
    EXPECT_STREQ(k->label->text, "yes");
    EXPECT_EQ(k->label_id, k->label->id);
    EXPECT_EQ(k->label->top + k->label->height / 2, 10120) << "the label on the new line's middle";
    EXPECT_EQ(k->label->left + k->label->width / 2, (10188 + 10411) / 2);
    EXPECT_EQ(sa->connections, 1);
    EXPECT_EQ(sb->connections, 1);
    EXPECT_EQ(list_count(diagram.figures), 5) << "A, B, C, D and the label";
    EXPECT_EQ(list_count(diagram.deleted_figures) + list_count(diagram.deleted_connectors), 0)
        << "nothing kept for undelete";
}

// The refusals, each message read off the screen while its box waits; the
// saved diagram tells what was joined.
TEST_F(Joining, TheMessagesOfJoin) {
    struct Case {
        const char* what;
        const char* clicks;
        bool third_connector;  // p also connected to C
        const char* message;
        int connectors, points;
    } cases[] = {
        {"nothing selected", "", false, "Two or more connectors must be selected to JOIN", 4, 2},
        {"one connector", "click right 120 215\n", false, "Two or more connectors must be selected to JOIN", 4, 2},
        {"p with a third connector", "click right 120 215\nclick right 120 265\n", true,
         "The selected connectors could not be JOINed", 5, 2},
        {"A -> p, p -> q and C -> D", "click right 120 215\nclick right 120 265\nclick right 270 300\n", false,
         "Not all selected connectors were JOINed", 3, 1},
    };
    for (const Case& t : cases) {
        start();
        chain();
        if (t.third_connector) new_connector(p, c, 0, 0);
        write();
        EditRun r = run(std::string(t.clicks) + "key alt+j\nshot message.png\nkey enter\n");
        EXPECT_TRUE(shows("message.png", t.message)) << t.what;
        EXPECT_TRUE(edit_run_invariants_hold(r)) << t.what;
        EXPECT_EQ(list_count(diagram.connectors), t.connectors) << t.what;
        EXPECT_EQ(saved_junction_points(), t.points) << t.what;
    }
}

// Four boxes in both fonts: two hold "HELLO WORLD" cut down to "HE" by
// Backspace (the box keeps its size while the text shrinks), two had "A"
// and grew wider while " LONG LINE OF TEXT" was typed (the height stays).
// Selected and fitted they take the smallest size of their text, centre
// kept: one line is 17 rows in the small font, 22 in the large one; a
// character is 6 columns in the small font and, in the large one, 8 on
// the colour display and 9 on the Hercules display, plus 15.
TEST_F(Joining, FitTakesFiguresToTheSizeOfTheirText) {
    for (bool hercules : {false, true}) {
        start();
        figure("HELLO WORLD", 60, 60, 40, 120, 1);
        figure("HELLO WORLD", 60, 300, 40, 120, 0);
        figure("A", 200, 60, 40, 120, 1);
        figure("A", 200, 300, 40, 120, 0);
        write();
        std::string script;
        for (const char* at : {"80 120", "80 360"}) {
            script += std::string("move ") + at + "\nkey ins\n";
            for (int i = 0; i < 9; ++i) script += "key backspace\n";
            script += "key esc\n";
        }
        for (const char* at : {"220 120", "220 360"}) script += std::string("move ") + at + "\nkey ins\ntype \" LONG LINE OF TEXT\"\nkey esc\n";
        script += "shot typed.png\nclick right 70 120\nclick right 70 360\nclick right 210 120\nclick right 210 360\n";
        EditRun r = run(script + choose(53), hercules);
        const char* display = hercules ? "Hercules" : "colour";
        EXPECT_TRUE(edit_run_invariants_hold(r)) << display;
        const int large = hercules ? 9 : 8;
        struct Expect {
            const char* text;
            int font;
            int centre_row, centre_col, height, width;
        } expected[] = {
            {"HE", 1, 10080, 10120, 17, 2 * 6 + 15},
            {"HE", 0, 10080, 10360, 22, 2 * large + 15},
            {"A LONG LINE OF TEXT", 1, 10220, 10120, 17, 19 * 6 + 15},
            {"A LONG LINE OF TEXT", 0, 10220, 10360, 22, 19 * large + 15},
        };
        for (const Expect& e : expected) {
            const Figure* f = nullptr;
            for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
                const Figure* g = static_cast<const Figure*>(n->data);
                if (g->text && std::strcmp(g->text, e.text) == 0 && g->font == e.font) f = g;
            }
            ASSERT_NE(f, nullptr) << display << ": " << e.text << " font " << e.font;
            EXPECT_EQ(box_of(f), (Box{e.centre_row - e.height / 2, e.centre_col - e.width / 2, e.height, e.width}))
                << display << ": " << e.text << " font " << e.font;
            EXPECT_EQ(f->selected, 0) << "deselected after the operation";
        }
    }
}

}  // namespace
