// Custom figures in the running editor, headless, as a person makes and
// uses them: three figures and a connector made one custom figure (the
// saved groups, roles, gaps and locks exact), a click on any member
// selecting it all, the group dragged as one whether it was selected first
// or not and aligned as one, Decompose and Delete taking all of it, also
// straight after Make; a library figure inserted at the pointer by its
// number, next to a custom figure of the diagram's own; Custom #1 to #8
// from the Figure Library menu of the command panel inserting the eight
// files of the shipped library, each dropped where the button is pressed;
// a library file that cannot be used giving the import's message and
// inserting nothing; the Figure Library's labels cut from the CUSTOM names.
// Every run leaves the screen a fresh redraw, and the save a screen that a
// fresh load of the file draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "display/view.h"
#include "edit/custom_figures.h"
#include "edit/selection.h"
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

const uint32_t BLACK = 0x000000, WHITE = 0xFFFFFF;

// Screen places of the three figures (the view origin is 10000, 10000): A
// and B side by side, C below A.  Their box is rows 100 to 289, columns
// 100 to 419.
struct Place {
    int row, col;
};
const Place A = {100, 100}, B = {100, 300}, C = {250, 100};
// A figure beside them, above their right end.
const Place D = {20, 440};
const int HEIGHT = 40, WIDTH = 120;

std::string line(const std::string& text) { return text + "\n"; }
std::string click(const char* button, int row, int col) {
    return line(std::string("click ") + button + " " + std::to_string(row) + " " + std::to_string(col));
}
std::string on(Place p, int dy = 10, int dx = 10) { return click("right", p.row + dy, p.col + dx); }
const std::string SELECT_ALL = "hold ctrl on\nclick right 200 450\nhold ctrl off\n";
const std::string EMPTY_SPACE = click("right", 200, 450);
// Choose Feature at screen 100, 100 (the pointer comes back there): the
// code typed into the CODE field, Enter ending the typing, Enter choosing.
std::string feature(int code) {
    return line("move 100 100") + line("key kp+") + click("left", 126, 168) + line("type \"" + std::to_string(code) + "\"") +
           line("key enter") + line("key enter");
}
const std::string MAKE = feature(108);
const std::string DECOMPOSE = feature(109);

// The LIBRARY button of the panel; the Figure Library opens at the pointer
// there and is moved left of the panel: its cells start at screen row 173
// and column 278, four to a row, 15 rows by 60 columns.  With eight CUSTOM
// names, Custom #n is item 28 + n - 1.
const std::string LIBRARY = click("left", 158, 582);
Place library_cell(int item) { return {173 + 15 * (item / 4), 278 + 60 * (item % 4)}; }
std::string library_item(int item) {
    Place p = library_cell(item);
    return click("left", p.row + 7, p.col + 30);
}

const Figure* saved_figure(const char* text) {
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        const Figure* f = static_cast<const Figure*>(n->data);
        if (f->text && std::strcmp(f->text, text) == 0) return f;
    }
    return nullptr;
}

std::vector<const Figure*> saved_figures() {
    std::vector<const Figure*> out;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n))
        out.push_back(static_cast<const Figure*>(n->data));
    return out;
}

const Figure* saved_frame(int16_t group) {
    for (const Figure* f : saved_figures())
        if (f->group == group && f->group_role == 2) return f;
    return nullptr;
}

struct Gaps {
    int top, left, bottom, right;
    bool operator==(const Gaps& o) const {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
};
std::ostream& operator<<(std::ostream& out, const Gaps& g) {
    return out << "gaps " << g.top << ", " << g.left << ", " << g.bottom << ", " << g.right;
}
Gaps gaps_of(const Figure* f) { return {f->group_top_gap, f->group_left_gap, f->group_bottom_gap, f->group_right_gap}; }

// A group as it lies inside its frame: each member's type, text, place
// relative to the frame, size, role, gaps and locks, in a fixed order; and
// the number of connectors between members.
using Member = std::tuple<int, std::string, int, int, int, int, int, int, int, int, int, int>;
struct Shape {
    std::vector<Member> members;
    int connectors = 0;
    bool operator==(const Shape& o) const { return members == o.members && connectors == o.connectors; }
};
std::ostream& operator<<(std::ostream& out, const Shape& s) {
    out << s.members.size() << " members, " << s.connectors << " connectors:";
    for (const Member& m : s.members)
        out << " [" << std::get<0>(m) << " '" << std::get<1>(m) << "' " << std::get<2>(m) << "," << std::get<3>(m) << " "
            << std::get<4>(m) << "x" << std::get<5>(m) << "]";
    return out;
}
Shape shape_of(int16_t group) {
    Shape s;
    const Figure* frame = saved_frame(group);
    if (!frame) return s;
    for (const Figure* f : saved_figures())
        if (f->group == group)
            s.members.emplace_back(f->type, f->text ? f->text : "", f->top - frame->top, f->left - frame->left, f->height,
                                   f->width, f->group_role, f->group_top_gap, f->group_left_gap, f->group_bottom_gap,
                                   f->group_right_gap, f->locks);
    std::sort(s.members.begin(), s.members.end());
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
        const Connector* c = static_cast<const Connector*>(n->data);
        if (c->from->group == group && c->to->group == group) ++s.connectors;
    }
    return s;
}

class CustomFigureRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = scratch_dir("custom_figures_" + name);
        for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
        screen_fixture::start_display(false);
        set_view_origin(10000, 10000);
        empty_diagram();
    }
    void TearDown() override { empty_diagram(); }

    // The three figures and the connector from A to B, as CHART.TNO.
    void chart(bool c_own_group = false, bool model_d = false) {
        Figure* a = add_figure(BOX, 10000 + A.row, 10000 + A.col, HEIGHT, WIDTH, "A");
        Figure* b = add_figure(BOX, 10000 + B.row, 10000 + B.col, HEIGHT, WIDTH, "B");
        Figure* c = add_figure(BOX, 10000 + C.row, 10000 + C.col, HEIGHT, WIDTH, "C");
        new_connector(a, b, 1, 0);
        if (model_d) add_figure(BOX, 10000 + D.row, 10000 + D.col, 30, 60, "D");
        if (c_own_group) {
            // C and a fourth figure D of the diagram's own custom figure.
            Figure* d = add_figure(BOX, 10000 + C.row, 10000 + 300, HEIGHT, WIDTH, "D");
            select_figure(c, false);
            select_figure(d, false);
            make_custom_figure();
            deselect_all();
        }
        write_diagram_file(dir + "/CHART.TNO");
        chart_file = read_file(dir + "/CHART.TNO");
        empty_diagram();
    }
    // The shipped configuration and library in the run's folder (its
    // TANOUSER and TANOHOME).
    void shipped_library() {
        write_file(dir + "/TANO.CFG", read_file(source_path("data/TANO.CFG")));
        for (const char* name :
             {"DECIDE.TNO", "DOCS.TNO", "DBASE.TNO", "LANES.TNO", "ACTOR.TNO", "ENTITY.TNO", "NOTE.TNO", "STEP.TNO"})
            write_file(dir + "/" + name, read_file(source_path(std::string("data/") + name)));
    }
    // Each run starts from the chart as written (the run saves over it).
    EditRun run(const std::string& script) {
        write_file(dir + "/CHART.TNO", chart_file);
        EditRun r = run_edit_script(dir, script, false, "chart");
        EXPECT_TRUE(load_diagram_file(r.file)) << r.log;
        return r;
    }
    PngImage shot(const std::string& name) {
        return read_shot(dir + "/" + name);
    }
    bool shows(const std::string& name, const std::string& text, uint32_t ink) {
        PngImage image = shot(name);
        return screen_text_shown(image, text, ink);
    }
    // A figure shows selected when its top side is dotted.
    static bool shown_selected(const PngImage& image, Place p) {
        const uint32_t background = image.at(p.row + HEIGHT / 2, p.col + 3);
        int drawn = 0;
        for (int col = p.col + 1; col < p.col + WIDTH - 1; ++col) drawn += image.at(p.row, col) != background;
        return drawn > WIDTH / 3 && drawn < 2 * WIDTH / 3;
    }
    // A, B and C saved at their places moved by (dy, dx), with the group's
    // gaps of a box of rows 100 to 289 and columns 100 to 419.
    void expect_group_at(int dy, int dx, int figures = 4) {
        ASSERT_EQ(list_count(diagram.figures), figures);
        const Figure* frame = saved_frame(1);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->type, INVISIBLE);
        EXPECT_EQ(frame->top, 10100 + dy);
        EXPECT_EQ(frame->left, 10100 + dx);
        EXPECT_EQ(frame->height, 190);
        EXPECT_EQ(frame->width, 320);
        EXPECT_EQ(gaps_of(frame), (Gaps{0, 0, 189, 319}));
        EXPECT_EQ(frame->locks, LOCK_TEXT);
        struct Expected {
            const char* text;
            Place place;
            Gaps gaps;
        } members[] = {
            {"A", A, {0, 0, 189, 319}},
            {"B", B, {0, 200, 189, 119}},
            {"C", C, {150, 0, 39, 319}},
        };
        for (const Expected& m : members) {
            const Figure* f = saved_figure(m.text);
            ASSERT_NE(f, nullptr) << m.text;
            EXPECT_EQ(f->top, 10000 + m.place.row + dy) << m.text;
            EXPECT_EQ(f->left, 10000 + m.place.col + dx) << m.text;
            EXPECT_EQ(f->group, 1) << m.text;
            EXPECT_EQ(f->group_role, 0) << m.text;
            EXPECT_EQ(gaps_of(f), m.gaps) << m.text;
            EXPECT_EQ(f->locks, LOCK_SELECTION) << m.text;
        }
        EXPECT_EQ(settings.next_group, 2);
        ASSERT_EQ(list_count(diagram.connectors), 1);
    }
    // A, B and C plain figures again where they were.
    void expect_plain() {
        ASSERT_EQ(list_count(diagram.figures), 3) << "no frame is left";
        for (const auto& [text, place] : {std::pair{"A", A}, std::pair{"B", B}, std::pair{"C", C}}) {
            const Figure* f = saved_figure(text);
            ASSERT_NE(f, nullptr) << text;
            EXPECT_EQ(f->top, 10000 + place.row) << text;
            EXPECT_EQ(f->left, 10000 + place.col) << text;
            EXPECT_EQ(f->group, 0) << text;
            EXPECT_EQ(f->group_role, 0) << text;
            EXPECT_EQ(f->locks, 0) << text;
        }
        EXPECT_EQ(list_count(diagram.connectors), 1);
    }

    std::string dir;
    std::string chart_file;
};

TEST_F(CustomFigureRun, MakeFromThreeFiguresAndAConnector) {
    chart();
    EditRun r = run(SELECT_ALL + MAKE);
    EXPECT_TRUE(edit_run_invariants_hold(r));
    expect_group_at(0, 0);
}

// After Make, a click on any member selects all three, which the drag
// button then moves as one; with nothing selected, the drag button on a
// member moves the group all the same.
TEST_F(CustomFigureRun, SelectedByAnyMemberAndMovedAsOne) {
    chart();
    const std::string made = SELECT_ALL + MAKE + EMPTY_SPACE;
    for (Place member : {A, B, C}) {
        EditRun r = run(made + on(member));
        EXPECT_TRUE(edit_run_invariants_hold(r));
        PngImage image = shot("edit.png");
        for (Place p : {A, B, C}) EXPECT_TRUE(shown_selected(image, p)) << member.row << ", " << member.col;
    }
    EditRun moved = run(made + on(C) + "drag left 270 160 300 210\n");
    EXPECT_TRUE(edit_run_invariants_hold(moved));
    expect_group_at(30, 50);
    EditRun unselected = run(made + "drag left 120 360 100 300\n");
    EXPECT_TRUE(edit_run_invariants_hold(unselected));
    expect_group_at(-20, -60);
}

// Align with the custom figure selected by a click on a member, or still
// selected from Make, and D selected last, the model: TOP EDGES moves the
// group up to D's top as one block; D stays.
TEST_F(CustomFigureRun, AlignedAsOne) {
    chart(false, true);
    const std::string box_around_abc = "drag right 90 90 300 430\n";
    const std::string align_top_edges = line("move 100 100") + line("key alt+a") + click("left", 148, 121) + line("key enter");
    for (const std::string& selected : {box_around_abc + MAKE + EMPTY_SPACE + on(A), box_around_abc + MAKE}) {
        EditRun r = run(selected + on(D) + align_top_edges);
        EXPECT_TRUE(edit_run_invariants_hold(r));
        expect_group_at(D.row - A.row, 0, 5);
        const Figure* d = saved_figure("D");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->top, 10000 + D.row);
        EXPECT_EQ(d->left, 10000 + D.col);
        EXPECT_EQ(d->group, 0);
    }
}

// Delete straight after Make takes the whole custom figure, its frame too:
// nothing invisible stays behind.
TEST_F(CustomFigureRun, DeletedStraightAfterMake) {
    chart();
    EditRun r = run(SELECT_ALL + MAKE + line("key del"));
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(list_count(diagram.figures), 0);
    EXPECT_EQ(list_count(diagram.connectors), 0);
}

// Decompose straight after Make (the frame was never selected) and after
// the group was selected by a click: plain figures where they were, and
// no frame left behind.
TEST_F(CustomFigureRun, DecomposeBackIntoPlainFigures) {
    chart();
    EditRun at_once = run(SELECT_ALL + MAKE + DECOMPOSE);
    EXPECT_TRUE(edit_run_invariants_hold(at_once));
    expect_plain();
    EditRun clicked = run(SELECT_ALL + MAKE + EMPTY_SPACE + on(B) + DECOMPOSE);
    EXPECT_TRUE(edit_run_invariants_hold(clicked));
    expect_plain();
}

// Custom #1 by its number with the pointer at screen 100, 100: the
// decision of the shipped library is centred there, follows the pointer
// and stays where the button is pressed, 50 rows lower and 100 columns
// further right.  It comes beside the diagram's own custom figure (C and
// D) as a group of its own, ids and group numbers distinct from the
// diagram's; the diagram's figures stay where they were.
TEST_F(CustomFigureRun, LibraryFigureInsertedAtThePointer) {
    chart(true);
    shipped_library();
    ASSERT_TRUE(load_diagram_file(dir + "/DECIDE.TNO"));
    const Shape decide = shape_of(1);
    const Figure* file_frame = saved_frame(1);
    ASSERT_NE(file_frame, nullptr);
    const int hh = (file_frame->height - 1) / 2, hw = (file_frame->width - 1) / 2;
    empty_diagram();

    EditRun r = run(feature(110) + "move 130 160\nclick left 150 200\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    ASSERT_EQ(list_count(diagram.figures), 5 + 4) << "A B C D with the frame of C and D, and the decision";
    const Figure* c = saved_figure("C");
    const Figure* yes = saved_figure("yes");
    ASSERT_TRUE(c && yes);
    ASSERT_NE(c->group, 0);
    ASSERT_NE(yes->group, 0);
    EXPECT_NE(c->group, yes->group);
    EXPECT_EQ(shape_of(yes->group), decide);
    const Figure* frame = saved_frame(yes->group);
    EXPECT_EQ(frame->top, 10100 - hh + 50);
    EXPECT_EQ(frame->left, 10100 - hw + 100);
    EXPECT_EQ(saved_figure("A")->top, 10000 + A.row);
    EXPECT_EQ(c->top, 10000 + C.row);
    std::vector<int> ids;
    for (const Figure* f : saved_figures()) ids.push_back(f->id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "every id once";
    EXPECT_EQ(settings.next_group, 3);
}

// The Figure Library of the panel offers the eight files of the shipped
// configuration after the figure types; each is inserted, and dropped with
// the press of a button at its own place.
TEST_F(CustomFigureRun, CustomOneToEightFromTheFigureLibrary) {
    chart();
    shipped_library();
    const char* const files[] = {"DECIDE.TNO", "DOCS.TNO",   "DBASE.TNO", "LANES.TNO",
                                 "ACTOR.TNO",  "ENTITY.TNO", "NOTE.TNO",  "STEP.TNO"};
    std::vector<Shape> shapes;
    std::vector<std::pair<int, int>> sizes;
    for (const char* name : files) {
        ASSERT_TRUE(load_diagram_file(dir + "/" + name)) << name;
        shapes.push_back(shape_of(1));
        sizes.push_back({saved_frame(1)->height, saved_frame(1)->width});
    }
    empty_diagram();
    const Place drops[8] = {{50, 90}, {45, 240}, {50, 400}, {300, 200}, {170, 60}, {160, 460}, {230, 460}, {200, 300}};
    std::string script;
    for (int n = 1; n <= 8; ++n) {
        script += LIBRARY;
        if (n == 1) script += line("move 340 500") + line("shot library.png");
        script += library_item(28 + n - 1) + click("left", drops[n - 1].row, drops[n - 1].col);
    }
    EditRun r = run(script);
    EXPECT_TRUE(edit_run_invariants_hold(r));
    PngImage menu = shot("library.png");
    const char* const labels[] = {"DECIDE", "DOCS", "DBASE", "LANES", "ACTOR", "ENTITY", "NOTE", "STEP"};
    for (int n = 0; n < 8; ++n) {
        Place cell = library_cell(28 + n);
        EXPECT_TRUE(
            find_text(menu, labels[n], TextFont::SCREEN, 8, BLACK, cell.row, cell.col, cell.row + 14, cell.col + 59).found)
            << labels[n];
    }
    std::map<int16_t, int> placed;
    for (const Figure* f : saved_figures())
        if (f->group_role == 2) {
            for (int n = 0; n < 8; ++n) {
                if (f->top != 10000 + drops[n].row - (sizes[n].first - 1) / 2 ||
                    f->left != 10000 + drops[n].col - (sizes[n].second - 1) / 2)
                    continue;
                EXPECT_EQ(shape_of(f->group), shapes[n]) << files[n];
                placed[f->group] = n;
            }
        }
    EXPECT_EQ(placed.size(), 8u) << "each of the eight at its drop";
    EXPECT_EQ(saved_figure("A")->top, 10000 + A.row);
}

// A library file that cannot be used: the import's message (or the name
// check's) on the screen, and nothing inserted; the click that follows
// finds nothing following the pointer, so A, under the pointer when the
// message closed, stays where it is.
TEST_F(CustomFigureRun, MissingLibraryFileInsertsNothing) {
    chart();
    write_file(dir + "/TANO.CFG",
               "CUSTOM = MISSING.TNO\r\nCUSTOM = JUNK.TNO\r\nCUSTOM = TOOLONGNAME.TNO\r\nCUSTOM = LIB.DOC\r\n");
    write_file(dir + "/JUNK.TNO", "NOT A DIAGRAM");
    const char* const messages[] = {"Could not open file to import", "File is improper format for load",
                                    "Invalid file name", "File must have .TNO extension"};
    std::string script;
    for (int n = 0; n < 4; ++n)
        script += feature(110 + n) + line("shot refused" + std::to_string(n) + ".png") + line("key esc") +
                  click("left", 170, 230);
    EditRun r = run(script);
    EXPECT_TRUE(edit_run_invariants_hold(r));
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(shows("refused" + std::to_string(n) + ".png", messages[n], WHITE)) << messages[n];
    ASSERT_EQ(list_count(diagram.figures), 3);
    const Figure* a = saved_figure("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->top, 10000 + A.row);
    EXPECT_EQ(a->left, 10000 + A.col);
}

// The labels of the library items: the name cut at its first '.', after
// its last '\' or ':', six characters at most; only the names read are
// offered.
TEST_F(CustomFigureRun, FigureLibraryLabels) {
    chart();
    write_file(dir + "/TANO.CFG",
               "CUSTOM = C:\\LIBS\\DECISION.TNO\r\nCUSTOM = a:flow.tno\r\nCUSTOM = C:\\PROJ.V2\\CHART.TNO\r\n"
               "CUSTOM = NOEXT\r\nCUSTOM = D:\\X\\ABCDEFGH.TNO\r\n");
    EditRun r = run(LIBRARY + line("move 340 500") + line("shot library.png") + line("key esc"));
    EXPECT_TRUE(edit_run_invariants_hold(r));
    PngImage image = shot("library.png");
    const char* const labels[] = {"DECISI", "FLOW", "PROJ", "NOEXT", "ABCDEF"};
    for (int n = 0; n < 5; ++n) {
        Place cell = library_cell(28 + n);
        TextPlace found =
            find_text(image, labels[n], TextFont::SCREEN, 8, BLACK, cell.row, cell.col, cell.row + 14, cell.col + 59);
        EXPECT_TRUE(found.found) << labels[n];
    }
    for (const char* whole : {"DECISIO", "CHART", "ABCDEFG"})
        EXPECT_FALSE(find_text(image, whole, TextFont::SCREEN, 8, BLACK, 158, 270, 330, 530).found) << whole;
    // Five names: 33 items in nine rows; the sixth cell of the custom items
    // is empty.
    Place sixth = library_cell(33);
    EXPECT_EQ(png_count_colour(image, BLACK, sixth.row + 2, sixth.col + 4, sixth.row + 13, sixth.col + 55), 0);
}

}  // namespace
