// Selecting in the running editor, headless, as a person does it with the
// select button (the right one): a click on a figure, a second click adding
// another, Shift with a click on empty space keeping the selection and a
// plain click there dropping it, a box around two figures, Ctrl with a click
// selecting all, a selection-locked figure taken only with Shift.  The shot
// after the clicks shows the selected figures as dotted rectangles; every
// run leaves the screen a fresh redraw, and the save (which deselects) a
// screen that a fresh load of the file draws.
#include <gtest/gtest.h>

#include <string>

#include "display/view.h"
#include "edit/connectors.h"
#include "model/objects.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"

namespace {

using diagram_fixture::add_figure;

// Screen places of the three figures of the diagram (the view origin is
// 10000, 10000): A and B side by side, C below A.
struct Place {
    int row, col;
};
const Place A = {100, 100}, B = {100, 300}, C = {250, 100};
const int HEIGHT = 40, WIDTH = 120;

class Selecting : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = scratch_dir("selecting_" + name);
        screen_fixture::start_display(false);
        set_view_origin(10000, 10000);
        empty_diagram();
        Figure* a = add_figure(BOX, 10000 + A.row, 10000 + A.col, HEIGHT, WIDTH);
        Figure* b = add_figure(BOX, 10000 + B.row, 10000 + B.col, HEIGHT, WIDTH);
        Figure* c = add_figure(BOX, 10000 + C.row, 10000 + C.col, HEIGHT, WIDTH);
        c->locks = locked_c ? LOCK_SELECTION : 0;
        new_connector(a, b, 1, 0);
        new_connector(a, c, 3, 0);
        write_diagram_file(dir + "/CHART.TNO");
        empty_diagram();
    }
    void TearDown() override { empty_diagram(); }

    // Runs the editor on CHART.TNO; the shot after the script is edit.png.
    EditRun run(const std::string& script) { return run_edit_script(dir, script, false, "chart"); }

    // A figure shows selected when its top side is dotted: about every
    // second pixel of it is drawn, where an unselected box has all.
    static bool shown_selected(const PngImage& shot, Place p) {
        const uint32_t background = shot.at(p.row + HEIGHT / 2, p.col + WIDTH / 2);
        int drawn = 0;
        for (int col = p.col + 1; col < p.col + WIDTH - 1; ++col) drawn += shot.at(p.row, col) != background;
        EXPECT_TRUE(drawn == WIDTH - 2 || (drawn > WIDTH / 3 && drawn < 2 * WIDTH / 3)) << drawn;
        return drawn < WIDTH - 2;
    }
    PngImage edit_shot() {
        return read_shot(dir + "/edit.png");
    }

    std::string dir;
    bool locked_c = false;
};

std::string click(Place p, int dy = 10, int dx = 10) {
    return "click right " + std::to_string(p.row + dy) + " " + std::to_string(p.col + dx) + "\n";
}

TEST_F(Selecting, ClicksShiftAndEmptySpace) {
    struct Case {
        const char* what;
        std::string script;
        bool a, b, c;
    } cases[] = {
        {"a click selects", click(A), true, false, false},
        {"a second click adds", click(A) + click(B), true, true, false},
        {"a click on a selected figure drops it", click(A) + click(B) + click(A), false, true, false},
        {"Shift keeps the selection over empty space",
         click(A) + click(B) + "hold shift on\nclick right 200 400\nhold shift off\n", true, true, false},
        {"empty space drops the selection", click(A) + click(B) + "click right 200 400\n", false, false, false},
    };
    for (const Case& c : cases) {
        EditRun r = run(c.script);
        EXPECT_TRUE(edit_run_invariants_hold(r)) << c.what;
        PngImage shot = edit_shot();
        EXPECT_EQ(shown_selected(shot, A), c.a) << c.what;
        EXPECT_EQ(shown_selected(shot, B), c.b) << c.what;
        EXPECT_EQ(shown_selected(shot, C), c.c) << c.what;
    }
}

TEST_F(Selecting, BoxAndSelectAll) {
    struct Case {
        const char* what;
        std::string script;
        bool a, b, c;
    } cases[] = {
        {"a box around A and B", "drag right 90 90 150 430\n", true, true, false},
        {"a box dragged up and left around A and C", "drag right 300 230 95 95 6\n", true, false, true},
        {"Ctrl with a click selects all", "hold ctrl on\nclick right 200 400\nhold ctrl off\n", true, true, true},
    };
    for (const Case& c : cases) {
        EditRun r = run(c.script);
        EXPECT_TRUE(edit_run_invariants_hold(r)) << c.what;
        PngImage shot = edit_shot();
        EXPECT_EQ(shown_selected(shot, A), c.a) << c.what;
        EXPECT_EQ(shown_selected(shot, B), c.b) << c.what;
        EXPECT_EQ(shown_selected(shot, C), c.c) << c.what;
    }
}

TEST_F(Selecting, ASelectionLockedFigureOnlyWithShift) {
    locked_c = true;
    SetUp();
    EditRun plain = run(click(C));
    EXPECT_TRUE(edit_run_invariants_hold(plain));
    EXPECT_FALSE(shown_selected(edit_shot(), C));
    EditRun shifted = run("hold shift on\n" + click(C) + "hold shift off\n");
    EXPECT_TRUE(edit_run_invariants_hold(shifted));
    EXPECT_TRUE(shown_selected(edit_shot(), C));
}

// With LEFT_BUTTON = select the left button has both roles and the select
// test comes first: a left click selects, a left drag over empty space is a
// box (no figure is created); the right button has lost its role.
TEST_F(Selecting, LeftButtonSelectFromTheConfiguration) {
    write_file(dir + "/TANO.CFG", "LEFT_BUTTON = select\r\n");
    EditRun r = run("click left 110 110\nclick right 110 310\ndrag left 200 400 230 450\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    PngImage shot = edit_shot();
    EXPECT_TRUE(shown_selected(shot, A));
    EXPECT_FALSE(shown_selected(shot, B));
    ASSERT_TRUE(load_diagram_file(r.file));
    EXPECT_EQ(list_count(diagram.figures), 3);
}

}  // namespace
