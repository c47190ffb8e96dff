// Copying, deleting, pasting and undeleting in the running editor,
// headless, as a person does it: a box around three of four chained figures
// and Copy (Alt+C) with Paste (Alt+U) at the pointer gives copies of the
// three, of the labelled connector and the other connector between them,
// and not of the connector to the fourth; Paste again says there is
// nothing; quick copy (Alt with the drag button) of one figure and of a
// selection, dropping further copies with Ctrl and taking the moving one
// away with Esc, refused by two position locks; Delete (Del) of a figure
// takes its connectors and their labels along, of a connector its junction
// point left alone, a DELETION lock keeps its figure with a message; Undelete
// brings everything back as it was (the saved file equal but for the order
// of its records and its settings byte for byte), also after Clear; the memory
// estimate of a copy refused with a small memory.  Every run leaves the
// screen a fresh redraw and the save a screen that a fresh load draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "display/shapes.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "model/objects.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

namespace {

using diagram_fixture::add_figure;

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

template <typename T>
std::vector<T*> all(ObjectList& list) {
    std::vector<T*> out;
    for (ListNode* n = list_next_node(list, nullptr); n; n = list_next_node(list, n)) out.push_back(static_cast<T*>(n->data));
    return out;
}

// The saved figures with a text (labels too), in list order.
std::vector<const Figure*> saved_figures(const char* text) {
    std::vector<const Figure*> out;
    for (const Figure* f : all<Figure>(diagram.figures))
        if (f->text && std::strcmp(f->text, text) == 0) out.push_back(f);
    return out;
}
int count_with_text(const char* text) { return static_cast<int>(saved_figures(text).size()); }
const Connector* saved_connector(const Figure* from, const Figure* to) {
    for (const Connector* c : all<Connector>(diagram.connectors))
        if (c->from == from && c->to == to) return c;
    return nullptr;
}

// Everything a figure record holds but its id, and of a connector what it
// holds with its ends and label given by their records: equal pictures of
// two loaded files whatever the order of their records.
std::string figure_record(const Figure* f) {
    if (!f) return "-";
    char line[512];
    std::snprintf(line, sizeof line,
                  "F %d | %d %d %d %d | %d %d %d %d | %d %d %d %d | %d %d %d %d %d %d %d | %d %d %d %d %d %d | %s | %s | %s",
                  f->type, f->top, f->left, f->height, f->width, f->view_top, f->view_left, f->view_height,
                  f->view_width, f->arrows_top, f->arrows_bottom, f->arrows_right, f->arrows_left, f->font,
                  f->text_align, f->locks, f->auto_exec, f->auto_explode, f->text_lines, f->connections, f->group,
                  f->group_role, f->group_top_gap, f->group_left_gap, f->group_bottom_gap, f->group_right_gap,
                  f->text ? f->text : "", f->exec_command ? f->exec_command : "",
                  f->explode_file ? f->explode_file : "");
    return line;
}
std::multiset<std::string> records() {
    std::multiset<std::string> out;
    for (const Figure* f : all<Figure>(diagram.figures)) out.insert(figure_record(f));
    for (const Connector* c : all<Connector>(diagram.connectors)) {
        char line[160];
        std::snprintf(line, sizeof line, "C %d %d | %d %d %d %d | %d %d %d %d", c->arrows, c->orientation, c->y1,
                      c->x1, c->y2, c->x2, c->lock_horizontal, c->lock_vertical, c->stiff, c->line_style);
        out.insert(std::string(line) + " < " + figure_record(c->from) + " > " + figure_record(c->to) + " label " +
                   figure_record(c->label));
    }
    return out;
}
// The file up to its first figure record: header, counts and settings.
std::string head_of(const std::string& file) {
    const size_t g = file.find("{G");
    const size_t f = file.find("{F", g);
    return file.substr(0, f);
}

// Places on the colour display (the view origin is 10000, 10000).
const char COPY[] = "key alt+c\n";
const char PASTE[] = "key alt+u\n";
const char DELETE[] = "key del\n";
// The box around A, B and C (D lies half outside it).
const char SELECT_ABC[] = "drag right 90 40 270 400\n";
const std::string CLEAR = "click left 308 560\nclick left 303 429\nclick left 330 429\n";

class CopyPaste : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = scratch_dir("copy_" + name);
        start();
    }
    void TearDown() override { empty_diagram(); }

    void start() {
        screen_fixture::start_display(false);
        set_view_origin(10000, 10000);
        empty_diagram();
    }
    static Figure* figure(const char* text, int row, int col, int type = BOX) {
        return add_figure(type, 10000 + row, 10000 + col, 40, 120, text);
    }
    // A -> B with the label "L", B <> C dashed, C <- D: A, B and C in a box
    // that leaves D out.
    void four() {
        a = figure("A", 100, 60);
        b = figure("B", 100, 260, DIAMOND);
        c = figure("C", 220, 60, ELLIPSE);
        d = figure("D", 220, 360);
        ab = new_connector(a, b, 1, 0);
        Figure* label = add_figure(LABEL, 10116, 10214, 8, 12, "L");
        erase_connector(ab);
        attach_label(label, ab);
        route_connector(ab);  // the label on the connector's midpoint
        bc = new_connector(b, c, 3, 1);
        cd = new_connector(c, d, 2, 0);
    }
    void write() {
        write_diagram_file(dir + "/CHART.TNO");
        empty_diagram();
    }
    std::string chart() const { return read_file(dir + "/CHART.TNO"); }
    EditRun run(const std::string& script, const std::string& env = "") {
        EditRun r = run_edit_script(dir, script, false, "chart", env);
        EXPECT_TRUE(load_diagram_file(r.file)) << r.log;
        return r;
    }
    // What the file written by write() holds, loaded as the editor loads it.
    std::multiset<std::string> records_of_chart() {
        EXPECT_TRUE(load_diagram_file(dir + "/CHART.TNO"));
        std::multiset<std::string> r = records();
        empty_diagram();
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
    Connector *ab = nullptr, *bc = nullptr, *cd = nullptr;
};

// ---------------------------------------------------------------- Copy and Paste

// The copies are centred on the pointer at (300, 300): the box of A, B and
// C runs from (10100, 10060) to (10259, 10379), its centre (10179, 10219)
// goes to (10300, 10300).
TEST_F(CopyPaste, CopyAndPasteTheInnerConnectorsAtThePointer) {
    four();
    write();
    EditRun r = run(std::string(SELECT_ABC) + COPY + "move 300 300\n" + PASTE);
    EXPECT_TRUE(edit_run_invariants_hold(r));
    ASSERT_EQ(count_with_text("A"), 2);
    ASSERT_EQ(count_with_text("B"), 2);
    ASSERT_EQ(count_with_text("C"), 2);
    ASSERT_EQ(count_with_text("D"), 1);
    ASSERT_EQ(count_with_text("L"), 2) << "the label copied with its connector";
    EXPECT_EQ(list_count(diagram.figures), 9);
    EXPECT_EQ(list_count(diagram.connectors), 5) << "A -> B and B <> C copied, C <- D not";
    const int dy = 121, dx = 81;
    const char* const texts[3] = {"A", "B", "C"};
    const Box origins[3] = {{10100, 10060, 40, 120}, {10100, 10260, 40, 120}, {10220, 10060, 40, 120}};
    const Figure* copies[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::vector<const Figure*> two = saved_figures(texts[i]);
        const Figure* original = box_of(two[0]) == origins[i] ? two[0] : two[1];
        const Figure* copy = original == two[0] ? two[1] : two[0];
        EXPECT_EQ(box_of(original), origins[i]) << texts[i];
        const Box& o = origins[i];
        EXPECT_EQ(box_of(copy), (Box{o.top + dy, o.left + dx, o.height, o.width})) << texts[i];
        EXPECT_EQ(copy->type, original->type) << texts[i];
        EXPECT_NE(copy->id, original->id) << texts[i];
        copies[i] = copy;
    }
    const Connector* ab_copy = saved_connector(copies[0], copies[1]);
    const Connector* bc_copy = saved_connector(copies[1], copies[2]);
    ASSERT_NE(ab_copy, nullptr);
    ASSERT_NE(bc_copy, nullptr);
    EXPECT_EQ(ab_copy->arrows, 1);
    ASSERT_NE(ab_copy->label, nullptr);
    EXPECT_STREQ(ab_copy->label->text, "L");
    EXPECT_EQ(bc_copy->arrows, 3);
    EXPECT_EQ(bc_copy->line_style, 1);
    EXPECT_EQ(bc_copy->label, nullptr);
    int to_d = 0;
    for (const Connector* k : all<Connector>(diagram.connectors)) to_d += k->to == saved_figures("D")[0];
    EXPECT_EQ(to_d, 1) << "no copy of C <- D";
}

// A paste empties the buffer: the second Paste says so and adds nothing.
// (A plain paste leaves the buffer empty in the state of deleted objects,
// whose message is that of Undelete, as the menu item then says UNDEL.)
TEST_F(CopyPaste, PasteAgainSaysThereIsNothingToPaste) {
    four();
    write();
    EditRun r = run(std::string(SELECT_ABC) + COPY + "move 300 300\n" + PASTE + PASTE + "move 60 60\nshot nothing.png\n" +
                    "key enter\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_TRUE(shows("nothing.png", "Nothing to UNDELETE"));
    EXPECT_EQ(list_count(diagram.figures), 9);
}

// Copy leaves the diagram as it was (unmodified): Exit then ends at once.
TEST_F(CopyPaste, CopyAloneChangesNothing) {
    four();
    write();
    const std::string before = chart();
    const std::multiset<std::string> records_before = records_of_chart();
    EditRun r = run(std::string(SELECT_ABC) + COPY + "key alt+x\n");
    EXPECT_NE(r.log.find("exit"), std::string::npos) << r.log;
    EXPECT_EQ(chart(), before);
    // And the screen shows the diagram as it was.
    r = run(std::string(SELECT_ABC) + COPY);
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(records(), records_before);
}

// Copy with no figure selected.
TEST_F(CopyPaste, CopyWithoutAFigureSaysSo) {
    four();
    write();
    EditRun r = run(std::string(COPY) + "move 60 60\nshot message.png\nkey enter\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_TRUE(shows("message.png", "At least one figure should be selected"));
}

// ---------------------------------------------------------------- quick copy

// Alt with the drag button on A, nothing selected: a copy of A alone is
// dragged away (its connector to B, unselected at its other end, stays);
// A stays where it was.
TEST_F(CopyPaste, QuickCopyOfOneFigure) {
    four();
    write();
    EditRun r = run("hold alt on\ndrag left 120 120 300 420\nhold alt off\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    const std::vector<const Figure*> two = saved_figures("A");
    ASSERT_EQ(two.size(), 2u);
    std::set<std::pair<int, int>> places;
    for (const Figure* f : two) places.insert({f->top, f->left});
    EXPECT_EQ(places, (std::set<std::pair<int, int>>{{10100, 10060}, {10280, 10360}}));
    EXPECT_EQ(list_count(diagram.connectors), 3);
}

// Alt with the drag button on B of the selected A, B and C: the three with
// their two inner connectors are dragged away by (100, 200).
TEST_F(CopyPaste, QuickCopyOfASelection) {
    four();
    write();
    EditRun r = run(std::string(SELECT_ABC) + "hold alt on\ndrag left 120 300 220 500 8\nhold alt off\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(list_count(diagram.figures), 9);
    EXPECT_EQ(list_count(diagram.connectors), 5);
    std::set<std::pair<int, int>> places;
    for (const char* text : {"A", "B", "C"})
        for (const Figure* f : saved_figures(text)) places.insert({f->top, f->left});
    EXPECT_EQ(places, (std::set<std::pair<int, int>>{{10100, 10060},
                                                     {10100, 10260},
                                                     {10220, 10060},
                                                     {10200, 10260},
                                                     {10200, 10460},
                                                     {10320, 10260}}));
}

// Released with Ctrl held, the copy stays and a further copy follows the
// pointer; a click with Ctrl drops it and makes another, which Esc takes
// away: two copies of A.
TEST_F(CopyPaste, QuickCopyDropsMoreCopiesWithCtrlAndEscTakesTheMovingOneAway) {
    four();
    write();
    EditRun r = run("move 120 120\nhold alt on\npress left\nmove 160 170\nmove 200 220\nhold ctrl on\n"
                    "release left\nmove 240 250\nmove 280 320\nclick left 280 320\nmove 300 400\nhold ctrl off\nhold alt off\n"
                    "key esc\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    std::set<std::pair<int, int>> places;
    for (const Figure* f : saved_figures("A")) places.insert({f->top, f->left});
    EXPECT_EQ(places, (std::set<std::pair<int, int>>{{10100, 10060}, {10180, 10160}, {10260, 10260}}));
}

// A selection holding a figure with the VERTICAL POSITION lock and one with
// the HORIZONTAL POSITION lock cannot be quick-copied.
TEST_F(CopyPaste, QuickCopyRefusedByTwoPositionLocks) {
    four();
    a->locks = LOCK_VERTICAL_POSITION;
    c->locks = LOCK_HORIZONTAL_POSITION;
    write();
    EditRun r = run(std::string(SELECT_ABC) +
                    "hold alt on\ndrag left 120 120 300 420\nhold alt off\nmove 60 60\nshot locks.png\nkey enter\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_TRUE(shows("locks.png", "Can't quick copy due to position locks"));
    EXPECT_EQ(list_count(diagram.figures), 5);
}

// ---------------------------------------------------------------- memory

// With little memory the estimate of the copy (84 bytes a figure, 58 a
// connector) cannot be had: nothing is copied, and the message says so,
// for Copy and for quick copy.
TEST_F(CopyPaste, TheMemoryEstimateRefusesACopy) {
    // Three hundred figures in a row of chains: the file loads in the
    // memory given, a copy of all of them does not fit beside it.
    for (int i = 0; i < 300; ++i) {
        Figure* f = add_figure(BOX, 10100 + (i / 20) * 12, 10020 + (i % 20) * 24, 10, 20);
        (void)f;
    }
    write();
    const std::string before = chart();
    for (const std::string& copy : {std::string("key alt+c\n"), std::string("hold alt on\ndrag left 105 25 200 300\nhold alt off\n")}) {
        SCOPED_TRACE(copy);
        write_file(dir + "/CHART.TNO", before);
        EditRun r = run(std::string("hold ctrl on\nclick right 330 300\nhold ctrl off\n") + copy +
                            "move 60 60\nshot memory.png\nkey enter\n",
                        "TANODRAW_MEMORY_KB=64");
        EXPECT_TRUE(edit_run_invariants_hold(r));
        EXPECT_TRUE(shows("memory.png", "Not enough memory to copy selected objects"));
        EXPECT_EQ(list_count(diagram.figures), 300);
    }
}

// ---------------------------------------------------------------- Delete and Undelete

// Deleting B takes its two connectors and the label of one along; A, C and
// D stay with the connector between C and D.
TEST_F(CopyPaste, DeleteAFigureTakesItsConnectorsAndTheirLabels) {
    four();
    write();
    EditRun r = run(std::string("click right 120 320\n") + DELETE);
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(count_with_text("B"), 0);
    EXPECT_EQ(count_with_text("L"), 0);
    EXPECT_EQ(list_count(diagram.figures), 3);
    ASSERT_EQ(list_count(diagram.connectors), 1);
    const Connector* left = static_cast<const Connector*>(list_first(diagram.connectors));
    EXPECT_STREQ(left->from->text, "C");
    EXPECT_STREQ(left->to->text, "D");
}

// Undelete brings B, its connectors and the label back: the saved file
// holds the same records (in another order).
TEST_F(CopyPaste, UndeleteBringsEverythingBack) {
    four();
    write();
    const std::multiset<std::string> before = records_of_chart();
    const std::string head = head_of(chart());
    EditRun r = run(std::string("click right 120 320\n") + DELETE + "move 60 500\n" + PASTE);
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(records(), before);
    EXPECT_EQ(head_of(chart()), head) << "counts and settings byte for byte";
}

// Of the chain A -> p -> q that a right click ended at q, deleting the
// connector p -> q takes q along, which no other connector holds, and
// leaves p, which A's connector holds; Undelete brings both back.
TEST_F(CopyPaste, DeletingAConnectorTakesTheJunctionPointLeftAlone) {
    Figure* x = figure("A", 100, 60);
    Figure* p = add_figure(INVISIBLE, 10116, 10277, 8, 11);
    Figure* q = add_figure(INVISIBLE, 10216, 10277, 8, 11);
    new_connector(x, p, 0, 0);
    new_connector(p, q, 1, 0);
    write();
    const std::string chain = chart();
    const std::multiset<std::string> before = records_of_chart();
    EditRun r = run(std::string("click right 170 282\n") + DELETE);
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(list_count(diagram.figures), 2) << "q went with its connector";
    EXPECT_EQ(list_count(diagram.connectors), 1);
    for (const Figure* f : all<Figure>(diagram.figures)) EXPECT_NE(f->top, 10216) << "q is gone";

    write_file(dir + "/CHART.TNO", chain);
    r = run(std::string("click right 170 282\n") + DELETE + PASTE);
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(records(), before);
}

// Delete twice: the second empties the buffer, so nothing comes back.
TEST_F(CopyPaste, DeleteTwiceEmptiesTheBuffer) {
    four();
    write();
    EditRun r = run(std::string("click right 120 320\n") + DELETE + DELETE + "move 60 500\nshot cleared.png\nkey enter\n" +
                    PASTE + "shot nothing.png\nkey enter\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_TRUE(shows("cleared.png", "Nothing to DELETE, buffer cleared"));
    EXPECT_TRUE(shows("nothing.png", "Nothing to UNDELETE"));
    EXPECT_EQ(count_with_text("B"), 0);
}

// D's DELETION lock keeps it: C goes, D stays, and the message says so.
TEST_F(CopyPaste, ADeletionLockKeepsItsFigure) {
    four();
    d->locks = LOCK_DELETION;
    write();
    EditRun r = run(std::string("click right 240 120\nclick right 240 420\n") + DELETE +
                    "move 60 500\nshot locks.png\nkey enter\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_TRUE(shows("locks.png", "Some objects were not deleted due to locks"));
    EXPECT_EQ(count_with_text("C"), 0);
    EXPECT_EQ(count_with_text("D"), 1);
}

// Clear moves everything into the buffer; Undelete brings the diagram back
// (Clear took the labels with their connectors first, so they come back at
// the front of the figures list).
TEST_F(CopyPaste, UndeleteAfterClearGivesTheDiagramBack) {
    four();
    write();
    const std::multiset<std::string> before = records_of_chart();
    const std::string head = head_of(chart());
    EditRun r = run(CLEAR + PASTE);
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(records(), before);
    EXPECT_EQ(head_of(chart()), head) << "counts and settings byte for byte";
}

}  // namespace
