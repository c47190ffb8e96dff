// The printed page on the screen of the running editor, headless: the page
// moves F8, F6, F7 and F5 taking the page boundary one page down, right, up
// and left, the boundary following on the screen and the page origin saved
// with the diagram, a move that would leave the diagram area refused, and
// nothing while page boundaries are off; Re-page from the page layout
// dialog's ADJUST PAGE (the view zoomed out about the screen's centre until
// the page fits in half the screen, the outline following the pointer,
// the press starting the sizing at its corner, the release placing the
// page and setting the reduce/enlarge factor, the view back as it was) and
// from the Miscellaneous menu, cancelled with Esc.  After every operation
// the screen equals the one two full redraws give.
#include <gtest/gtest.h>

#include <string>

#include "display/view.h"
#include "model/objects.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"

namespace {

using diagram_fixture::add_figure;

// The drawing area's columns while the command panel is shown.
const int DRAWING_COLUMNS = 532;

struct Point {
    int y, x;
    bool operator==(const Point& o) const { return y == o.y && x == o.x; }
};
std::ostream& operator<<(std::ostream& out, const Point& p) { return out << p.y << ", " << p.x; }

// A shot of the screen after an operation, then the panel switched off and
// on again (two full redraws) and a second shot, which must be the same.
std::string after(const std::string& name) {
    return "shot " + name + ".png\nkey alt+r\nkey alt+r\nshot " + name + "-redrawn.png\n";
}

class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = scratch_dir("pages_" + name);
        screen_fixture::start_display(false);
        set_view_origin(10000, 10000);
        empty_diagram();
    }
    void TearDown() override { empty_diagram(); }

    // Two boxes and their connector; the page origin and reduce/enlarge
    // factor given, the view at 10000, 10000 and zoom 1.0.  The printer is
    // the default PostScript printer on LETTER paper with half-inch
    // margins: a page of 750 x 750 view units at 100 %.
    void write(Point page_origin, float page_scale) {
        Figure* a = add_figure(BOX, 10060, 10060, 40, 120, "A");
        Figure* b = add_figure(BOX, 10200, 10300, 40, 120, "B");
        new_connector(a, b, 1, 0);
        settings.page_origin_y = static_cast<int16_t>(page_origin.y);
        settings.page_origin_x = static_cast<int16_t>(page_origin.x);
        settings.page_scale = page_scale;
        write_diagram_file(dir + "/CHART.TNO");
        empty_diagram();
    }
    EditRun run(const std::string& script) {
        EditRun r = run_edit_script(dir, script, false, "chart");
        EXPECT_TRUE(load_diagram_file(r.file)) << r.log;
        return r;
    }
    PngImage shot(const std::string& name) {
        return read_shot(dir + "/" + name + ".png");
    }
    // The two shots of after(name) agree pixel for pixel in the drawing
    // area (left of the command panel, whose foot shows the maker's banner
    // until the first motion and the file name after a redraw).
    ::testing::AssertionResult redrawn_alike(const std::string& name) {
        PngImage one = shot(name), two = shot(name + "-redrawn");
        if (one.width == 0 || two.width != one.width || two.height != one.height)
            return ::testing::AssertionFailure() << name << ": no two shots to compare";
        for (int row = 0; row < one.height; ++row)
            for (int col = 0; col < DRAWING_COLUMNS; ++col)
                if (one.at(row, col) != two.at(row, col))
                    return ::testing::AssertionFailure()
                           << name << " differs from a fresh redraw at screen row " << row << ", column " << col;
        return ::testing::AssertionSuccess();
    }
    // p lies on the sides of the square of that size whose top-left is at.
    static bool on_frame(Point p, Point at, int size) {
        const int bottom = at.y + size - 1, right = at.x + size - 1;
        return ((p.y == at.y || p.y == bottom) && p.x >= at.x && p.x <= right) ||
               ((p.x == at.x || p.x == right) && p.y >= at.y && p.y <= bottom);
    }
    // A screen pixel differs from the background (taken at the top-left).
    static bool lit(const PngImage& image, Point p) { return image.at(p.y, p.x) != image.at(0, 0); }

    std::string dir;
};

// At 400 % the page is 187 x 187 view units: each move goes 187 diagram
// units, and the boundary (one unit outside the page) follows on the
// screen, which does not scroll.
TEST_F(Pages, ThePageMovesTakeTheBoundaryOnePageAtATime) {
    write({10003, 10003}, 4.0f);
    EditRun r = run(after("start") + "key f8\n" + after("down") + "key f6\n" + after("right") + "key f7\n" +
                    after("up") + "key f5\n" + after("left") + "key f8\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    struct Step {
        const char* name;
        Point corner;  // the boundary's top-left corner on the screen
    } steps[] = {
        {"start", {2, 2}}, {"down", {189, 2}}, {"right", {189, 189}}, {"up", {2, 189}}, {"left", {2, 2}},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(redrawn_alike(s.name));
        const PngImage image = shot(s.name);
        EXPECT_TRUE(lit(image, s.corner)) << s.name;
        if (s.corner.y + 188 < image.height) {
            EXPECT_TRUE(lit(image, {s.corner.y + 188, s.corner.x + 188})) << s.name << ": its bottom-right corner";
        }
        for (const Step& other : steps)
            if (!on_frame(other.corner, s.corner, 189)) {
                EXPECT_FALSE(lit(image, other.corner)) << s.name << ": nothing left at " << other.corner;
            }
    }
    EXPECT_EQ((Point{settings.page_origin_y, settings.page_origin_x}), (Point{10190, 10003}))
        << "saved after the last Page Down";
    EXPECT_EQ(settings.page_scale, 4.0f);
    EXPECT_EQ((Point{view_origin_y, view_origin_x}), (Point{10000, 10000}));
}

// A page whose next page would reach beyond 14500 (or start before 100)
// stays; with page boundaries off the moves do nothing.
TEST_F(Pages, PageMovesThatCannotGoStay) {
    struct Case {
        const char* what;
        Point start;
        const char* keys;
        Point saved;
    } cases[] = {
        {"Page Down at the bottom", {14314, 5000}, "key f8\n", {14314, 5000}},
        {"Page Down at the bottom, then Page Up", {14314, 5000}, "key f8\nkey f7\n", {14127, 5000}},
        {"Page Right at the right side", {5000, 14314}, "key f6\n", {5000, 14314}},
        // Both axes are checked: a page that reaches past 14500 on one of
        // them moves on neither.
        {"Page Up and Page Left at the far corner", {14314, 14314}, "key f7\nkey f5\n", {14314, 14314}},
        {"Page Up and Page Left at the first page", {200, 200}, "key f7\nkey f5\n", {200, 200}},
        {"page boundaries off", {0, 0}, "key f8\nkey f6\nkey f7\nkey f5\n", {0, 0}},
    };
    for (const Case& t : cases) {
        SetUp();
        write(t.start, 4.0f);
        EditRun r = run(t.keys);
        EXPECT_TRUE(edit_run_invariants_hold(r)) << t.what;
        EXPECT_EQ((Point{settings.page_origin_y, settings.page_origin_x}), t.saved) << t.what;
    }
}

// Alt+P with the pointer at 100, 100, then A for ADJUST PAGE.  The LETTER
// page (750 x 750) is zoomed out by the zoom step, float32 each time, to
// 0.19753087, where it is 148 x 148, about the centre of the drawing area
// (10174, 10265): the view origin becomes trunc(10174 z - 174) = 1835 and
// trunc(10265 z - 265) = 1762.  The outline starts at trunc(10003 z) =
// 1975, the pointer on its centre (screen 214, 287).  The pointer moved to
// screen 200, 300 takes the outline's top-left to 126, 226; the press puts
// the pointer on its bottom-right corner, dragged to 200, 286 (74 high, 60
// wide); at the release the outline takes the page's proportions after the
// height, 74 x 74, and the factor is 148 / 74 = 2.0.  The page origin is
// trunc(1961 / z + 1.0), trunc(1988 / z + 1.0) = 9928, 10065, and the view
// is back at zoom 1.0 and 10000, 10000, the page boundary there 375 x 375.
TEST_F(Pages, RepageFromThePageLayoutDialogPlacesAndSizesThePage) {
    write({10003, 10003}, 1.0f);
    EditRun r = run("move 100 100\nkey alt+p\nkey a\nshot start.png\nmove 200 300\nshot moving.png\npress left\n"
                    "move 200 286\nshot sizing.png\nrelease left\n" +
                    after("placed"));
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_TRUE(redrawn_alike("placed"));
    const PngImage start = shot("start"), moving = shot("moving"), sizing = shot("sizing"), placed = shot("placed");
    EXPECT_TRUE(lit(start, {1975 - 1835, 1975 - 1762})) << "the outline at the page";
    EXPECT_TRUE(lit(start, {1975 - 1835 + 147, 1975 - 1762 + 147}));
    EXPECT_TRUE(lit(moving, {126, 226})) << "the outline around the pointer";
    EXPECT_TRUE(lit(moving, {126 + 147, 226 + 147}));
    EXPECT_FALSE(lit(moving, {1975 - 1835, 1975 - 1762})) << "and no longer at the page";
    EXPECT_TRUE(lit(sizing, {126, 226}));
    EXPECT_TRUE(lit(sizing, {126 + 73, 226 + 59})) << "the corner at the pointer";
    EXPECT_FALSE(lit(sizing, {126 + 147, 226 + 147}));
    EXPECT_EQ((Point{settings.page_origin_y, settings.page_origin_x}), (Point{9928, 10065}));
    EXPECT_EQ(settings.page_scale, 2.0f);
    EXPECT_EQ(settings.zoom, 1.0f);
    EXPECT_EQ((Point{view_origin_y, view_origin_x}), (Point{10000, 10000}));
    // The boundary, one unit outside the page: its top above the screen,
    // its bottom corners on row 9927 + 376 - 10000, columns 64 and 440.
    EXPECT_TRUE(lit(placed, {303, 64}));
    EXPECT_TRUE(lit(placed, {303, 440}));
}

// REPAGE from the Miscellaneous menu, then Esc: the page, the factor and
// the view as before.
TEST_F(Pages, RepageCancelledFromTheMiscellaneousMenu) {
    write({10003, 10003}, 1.0f);
    EditRun r = run("move 100 100\nclick middle 100 100\nclick left 152 190\nclick left 137 130\nshot outline.png\n"
                    "move 250 250\nkey esc\n" +
                    after("cancelled"));
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_TRUE(redrawn_alike("cancelled"));
    EXPECT_FALSE(shot("outline").pixels == shot("cancelled").pixels) << "Re-page showed its zoomed-out view";
    EXPECT_EQ((Point{settings.page_origin_y, settings.page_origin_x}), (Point{10003, 10003}));
    EXPECT_EQ(settings.page_scale, 1.0f);
    EXPECT_EQ(settings.zoom, 1.0f);
    EXPECT_EQ((Point{view_origin_y, view_origin_x}), (Point{10000, 10000}));
}

}  // namespace
