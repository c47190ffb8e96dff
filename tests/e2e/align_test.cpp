// Aligning in the running editor, headless, as a person does it: three
// figures chained by connectors are box-selected and aligned through the
// Align Figures dialog (Alt+A) by each side, each centre, two choices at
// once and the centre of the page; the saved geometry is exactly what the
// rules give with the last figure selected as the model, the connectors are
// routed anew, a figure with a position lock stays and the message says so,
// a choice clicked twice is no choice, CANCEL and Esc change nothing, and
// the dialog looks as it should on both displays (its reference pictures:
// TANO_UPDATE_REFERENCE=1 writes them anew).  Every run leaves the
// screen a fresh redraw and the save a screen that a fresh load draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "display/view.h"
#include "model/objects.h"
#include "output/print_setup.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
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

const Figure* saved_figure(const char* text) {
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        const Figure* f = static_cast<const Figure*>(n->data);
        if (f->text && std::strcmp(f->text, text) == 0) return f;
    }
    return nullptr;
}
Box box_of(const Figure* f) { return f ? Box{f->top, f->left, f->height, f->width} : Box{}; }

// The dialog opens at the pointer: with the pointer at (100, 100) its
// content starts there.  A check box's bottom row and first column are
// given relative to that corner; a click lands inside the box.
const int DIALOG_ROW = 100, DIALOG_COL = 100;
std::string click_at(int row, int col) {
    return "click left " + std::to_string(DIALOG_ROW + row - 3) + " " + std::to_string(DIALOG_COL + col + 5) + "\n";
}
const std::string OPEN_DIALOG = "move 100 100\nkey alt+a\n";
const std::string TOP = click_at(50, 16), TB_CENTRES = click_at(65, 16), BOTTOM = click_at(80, 16),
                  PAGE_DOWN = click_at(105, 16);
const std::string LEFT = click_at(50, 183), LR_CENTRES = click_at(65, 183), RIGHT = click_at(80, 183),
                  PAGE_ACROSS = click_at(105, 183);
const std::string SNAP = click_at(158, 10);
// OK (180, 255) and CANCEL (180, 8): 12 rows high, 61 columns wide.
const std::string OK = "click left " + std::to_string(DIALOG_ROW + 178) + " " + std::to_string(DIALOG_COL + 280) + "\n";
const std::string CANCEL = "click left " + std::to_string(DIALOG_ROW + 178) + " " + std::to_string(DIALOG_COL + 30) + "\n";

// The box that selects all three figures.
const std::string SELECT_ALL_THREE = "drag right 90 40 300 500\n";

class Align : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = scratch_dir("align_" + name);
        start();
    }
    void TearDown() override { empty_diagram(); }

    void start() {
        screen_fixture::start_display(false);
        set_view_origin(10000, 10000);
        empty_diagram();
    }
    // A, B and C from the top left to the bottom right, of three sizes, and
    // the connectors A -> B and B -> C.  The box select walks the figures
    // list of the loaded file (A, B, C: a load reverses the order written),
    // so C is selected last and is the model.
    void three(uint8_t a_locks = 0) {
        Figure* a = add_figure(BOX, 10100, 10060, 40, 120, "A");
        Figure* b = add_figure(DIAMOND, 10180, 10230, 60, 100, "B");
        Figure* c = add_figure(ELLIPSE, 10240, 10380, 50, 100, "C");
        a->locks = a_locks;
        new_connector(a, b, 1, 0);
        new_connector(b, c, 3, 1);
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
    bool shows(const std::string& name, const char* text, TextFont font = TextFont::SCREEN, uint32_t ink = 0xFFFFFF) {
        PngImage image = shot(name);
        return find_text(image, text, font, font == TextFont::SCREEN ? 8 : 6, ink, 0, 0, image.height - 1,
                         image.width - 1)
            .found;
    }

    std::string dir;
};

const Box A0{10100, 10060, 40, 120}, B0{10180, 10230, 60, 100}, C0{10240, 10380, 50, 100};

TEST_F(Align, EachSideAndEachCentreOfTheLastSelected) {
    struct Case {
        const char* what;
        std::string choices;
        Box a, b;
    } cases[] = {
        {"top edges", TOP, {10240, 10060, 40, 120}, {10240, 10230, 60, 100}},
        {"top/bottom centres", TB_CENTRES, {10245, 10060, 40, 120}, {10235, 10230, 60, 100}},
        {"bottom edges", BOTTOM, {10250, 10060, 40, 120}, {10230, 10230, 60, 100}},
        {"left edges", LEFT, {10100, 10380, 40, 120}, {10180, 10380, 60, 100}},
        {"left/right centres", LR_CENTRES, {10100, 10370, 40, 120}, {10180, 10380, 60, 100}},
        {"right edges", RIGHT, {10100, 10360, 40, 120}, {10180, 10380, 60, 100}},
        {"top and left at once", TOP + LEFT, {10240, 10380, 40, 120}, {10240, 10380, 60, 100}},
        {"a choice of a group replaces the other", TOP + BOTTOM, {10250, 10060, 40, 120}, {10230, 10230, 60, 100}},
        {"a choice clicked twice is none", TOP + TOP + RIGHT, {10100, 10360, 40, 120}, {10180, 10380, 60, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        three();
        EditRun r = run(SELECT_ALL_THREE + OPEN_DIALOG + c.choices + OK);
        EXPECT_TRUE(edit_run_invariants_hold(r));
        EXPECT_EQ(box_of(saved_figure("A")), c.a);
        EXPECT_EQ(box_of(saved_figure("B")), c.b);
        EXPECT_EQ(box_of(saved_figure("C")), C0) << "the model stays";
        EXPECT_EQ(list_count(diagram.connectors), 2);
    }
}

// The three move as one block: the centre of their box goes to the centre
// of the first page; they keep their places relative to each other.
TEST_F(Align, CenterOfPageMovesTheSelectionAsOneBlock) {
    three();
    EditRun r = run(SELECT_ALL_THREE + OPEN_DIALOG + PAGE_DOWN + PAGE_ACROSS + "key enter\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    // The page of the default printer set-up, as the editor computes it.
    int16_t page_height = 0, page_width = 0;
    page_size_in_view(&page_height, &page_width);
    const int box_top = 10100, box_left = 10060, box_bottom = 10289, box_right = 10479;
    const int dy = settings.page_origin_y + page_height / 2 - (box_top + (box_bottom - box_top) / 2);
    const int dx = settings.page_origin_x + page_width / 2 - (box_left + (box_right - box_left) / 2);
    EXPECT_NE(dy, 0);
    EXPECT_NE(dx, 0);
    for (const auto& [text, box] : {std::pair{"A", A0}, std::pair{"B", B0}, std::pair{"C", C0}})
        EXPECT_EQ(box_of(saved_figure(text)), (Box{box.top + dy, box.left + dx, box.height, box.width})) << text;
}

// A's VERTICAL POSITION lock keeps it at its row; B moves; the message
// tells that a figure stayed.
TEST_F(Align, ALockedFigureStaysAndTheMessageSaysSo) {
    three(LOCK_VERTICAL_POSITION);
    EditRun r = run(SELECT_ALL_THREE + OPEN_DIALOG + TOP + OK + "move 60 60\nshot message.png\nkey enter\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_TRUE(shows("message.png", "One or more figures not moved due to locks"));
    EXPECT_EQ(box_of(saved_figure("A")), A0);
    EXPECT_EQ(box_of(saved_figure("B")), (Box{10240, 10230, 60, 100}));
}

// A stiff connector from B pulls its partner along: aligning B's top pulls
// A by the same rows.
TEST_F(Align, ALockedConnectorPullsItsPartner) {
    Figure* a = add_figure(BOX, 10100, 10060, 40, 120, "A");
    Figure* b = add_figure(BOX, 10100, 10230, 40, 120, "B");
    Figure* c = add_figure(BOX, 10240, 10380, 40, 120, "C");
    Connector* ab = new_connector(a, b, 1, 0);
    ab->stiff = 1;
    write_diagram_file(dir + "/CHART.TNO");
    empty_diagram();
    (void)c;
    // Select B, then C (the model): a click on each with the select button.
    EditRun r = run("click right 120 290\nclick right 260 440\n" + OPEN_DIALOG + TOP + OK);
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(box_of(saved_figure("B")), (Box{10240, 10230, 40, 120}));
    EXPECT_EQ(box_of(saved_figure("A")), (Box{10240, 10060, 40, 120})) << "pulled by the stiff connector";
    EXPECT_EQ(box_of(saved_figure("C")), (Box{10240, 10380, 40, 120}));
}

// CANCEL, Esc and a press outside the dialog leave everything where it was.
TEST_F(Align, CancelledChangesNothing) {
    for (const std::string& end : {CANCEL, std::string("key esc\n"), std::string("click left 320 20\n")}) {
        SCOPED_TRACE(end);
        start();
        three();
        EditRun r = run(SELECT_ALL_THREE + OPEN_DIALOG + TOP + LEFT + end);
        EXPECT_TRUE(edit_run_invariants_hold(r));
        EXPECT_EQ(box_of(saved_figure("A")), A0);
        EXPECT_EQ(box_of(saved_figure("B")), B0);
        EXPECT_EQ(box_of(saved_figure("C")), C0);
    }
}

// The snap box puts every selected figure's centre on the half grid (16
// diagram units with the grid of 32), though snapping is off.
TEST_F(Align, TheSnapBoxPutsTheCentresOnTheGrid) {
    three();
    EditRun r = run(SELECT_ALL_THREE + OPEN_DIALOG + SNAP + OK);
    EXPECT_TRUE(edit_run_invariants_hold(r));
    for (const char* text : {"A", "B", "C"}) {
        const Figure* f = saved_figure(text);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ((f->top + f->height / 2) % 16, 0) << text;
        EXPECT_EQ((f->left + f->width / 2) % 16, 0) << text;
    }
}

// The dialog's texts on both displays, and the reference pictures of it.
TEST_F(Align, TheDialogShowsItsChoices) {
    for (bool hercules : {false, true}) {
        SCOPED_TRACE(hercules);
        start();
        three();
        EditRun r = run(SELECT_ALL_THREE + OPEN_DIALOG + TOP + LR_CENTRES + "move 266 250\nshot dialog.png\nkey esc\n",
                        hercules);
        EXPECT_TRUE(edit_run_invariants_hold(r));
        const PngImage image = shot("dialog.png");
        const uint32_t ink = 0x000000;  // the menu colour on both displays
        for (const char* text : {"HORIZONTAL", "VERTICAL", "TOP EDGES", "T/B CENTERS", "BOTTOM EDGES", "LEFT EDGES",
                                 "L/R CENTERS", "RIGHT EDGES", "- The last figure selected serves as the model.",
                                 "- CENTER OF PAGE aligns figures as a group."})
            EXPECT_TRUE(find_text(image, text, TextFont::SMALL, 6, ink, 0, 0, image.height - 1, image.width - 1).found)
                << text;
        EXPECT_TRUE(find_text(image, "Align Figures", TextFont::SCREEN, hercules ? 9 : 8, ink, 0, 0, image.height - 1,
                              image.width - 1)
                        .found);
        const std::string reference =
            source_path(std::string("tests/e2e/reference/align_dialog_") + (hercules ? "hercules" : "colour") + ".png");
        const char* update = std::getenv("TANO_UPDATE_REFERENCE");
        if (update && std::strcmp(update, "1") == 0)
            std::filesystem::copy_file(dir + "/dialog.png", reference, std::filesystem::copy_options::overwrite_existing);
        PngImage want;
        std::string error;
        ASSERT_TRUE(png_read(reference, &want, &error)) << error;
        EXPECT_EQ(image.pixels, want.pixels) << dir << "/dialog.png differs from " << reference;
    }
}

}  // namespace
