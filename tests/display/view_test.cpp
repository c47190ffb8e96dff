// The zoom change and the view features: the reachable zoom levels, the
// refused and snapped values, the fixed point under a still pointer, the
// clamps at the diagram limits, the zoom toggle, the overview picked or
// cancelled, Goto Home and the arrow-key scrolling.
#include "tests/display/screen_fixture.h"

#include <cmath>

#include "core/config.h"

using namespace screen_fixture;

namespace {

// Drives the zoom and scroll commands and compares the resulting zoom, view origin and figure
// geometry with values worked out by hand. The pointer matters, because a zoom step keeps the
// diagram point under it in place, so tests that depend on it position it first. Keys, moves and
// buttons for the overview are queued as a script before the call that consumes them. TearDown
// only removes figures, so the tests count on start_display for a start at zoom 1.0.
class View : public ::testing::Test {
protected:
    void SetUp() override { start_display(); }
    void TearDown() override {
        // Takes the head of the list until none is left, which relies on free_figure unlinking the
        // figure it releases.
        while (Figure* f = static_cast<Figure*>(list_first(diagram.figures)))
            free_figure(f);
    }
    // Puts the pointer at a screen position and lets the program see it.
    void pointer_at(int row, int col) {
        // The host call takes the column first, unlike this helper. The new position reaches the
        // program only through read_pointer.
        mouse_host_position(col, row);
        read_pointer();
    }
    Figure* figure(int top, int left, int height, int width) {
        Figure* f = new_figure();
        // Both geometries get the same values, which is the consistent state at zoom 1.0; a test
        // that wants them to differ changes one afterwards.
        f->top = f->view_top = static_cast<int16_t>(top);
        f->left = f->view_left = static_cast<int16_t>(left);
        f->height = f->view_height = static_cast<int16_t>(height);
        f->width = f->view_width = static_cast<int16_t>(width);
        return f;
    }
};

TEST_F(View, ReachableLevelsFromOne) {
    zoom_in();
    EXPECT_EQ(zoom, 1.5f);
    EXPECT_FALSE(can_zoom_in());
    // A further step would give 2.25, outside the range, so the call leaves the zoom as it is.
    zoom_in();
    EXPECT_EQ(zoom, 1.5f);
    zoom_out();
    EXPECT_EQ(zoom, 1.0f);  // 1.5 x 0.6666667 snaps to exactly 1.0

    const double levels[] = {0.6667, 0.4444, 0.2963, 0.1975, 0.1317, 0.0878};
    float expected = 1.0f;
    for (double level : levels) {
        ASSERT_TRUE(can_zoom_out());
        zoom_out();
        // Repeats the rounding of the zoom step, with the factor held as float and the product
        // formed in double, because the following comparison is exact.
        expected = static_cast<float>(expected * static_cast<double>(static_cast<float>(1.0 / 1.5)));
        EXPECT_EQ(zoom, expected);
        EXPECT_NEAR(zoom, level, 5e-5);
        EXPECT_TRUE(is_zoomed());
    }
    EXPECT_FALSE(can_zoom_out());
    // Another step would reach about 0.0585, under the lower limit of 0.08, and must be ignored.
    zoom_out();
    EXPECT_NEAR(zoom, 0.0878, 5e-5);
}

TEST_F(View, LevelsOutsideTheRangeAreRefusedAndNearOneSnapsToOne) {
    struct Case {
        // Both limits are exclusive: 2.0 and 0.08 are refused while 1.99 and 0.081 are accepted.
        // Values near one become exactly 1.0, as 0.95 and 1.09 do, but 0.9 and 1.1 stay as asked.
        float from, asked, result;
    } cases[] = {
        {1.0f, 2.0f, 1.0f},       {1.0f, 0.08f, 1.0f},     {1.0f, 2.5f, 1.0f},    {1.0f, -1.0f, 1.0f},
        {1.0f, 1.99f, 1.99f},     {1.0f, 0.081f, 0.081f},  {0.4444f, 1.04f, 1.0f}, {0.4444f, 0.95f, 1.0f},
        {0.4444f, 0.9f, 0.9f},    {0.4444f, 1.1f, 1.1f},   {1.5f, 1.09f, 1.0f},
    };
    for (const Case& c : cases) {
        // The starting level is assigned directly, so that set_zoom's own rules apply only to the
        // value under test.
        zoom = c.from;
        set_zoom(c.asked, 0, 0);
        EXPECT_EQ(zoom, c.result) << "from " << c.from << " asked " << c.asked;
        EXPECT_EQ(is_zoomed(), c.result != 1.0f);
    }
}

TEST_F(View, ZoomingInAndOutWithAStillPointerRestoresTheOrigin) {
    // The origin is a whole number and is cut at each step, yet three steps out and three back
    // must return to exactly 5000 and 6000 without drift.
    set_view_origin(5000, 6000);
    pointer_at(120, 250);
    zoom_out();
    // The diagram point under the pointer stays under it.
    EXPECT_EQ(static_cast<int>(zoom_anchor_y * static_cast<double>(zoom)) - view_origin_y, 120);
    zoom_out();
    zoom_out();
    zoom_in();
    zoom_in();
    zoom_in();
    EXPECT_EQ(zoom, 1.0f);
    EXPECT_EQ(view_origin_y, 5000);
    EXPECT_EQ(view_origin_x, 6000);
    zoom_in();
    zoom_out();
    EXPECT_EQ(view_origin_y, 5000);
    EXPECT_EQ(view_origin_x, 6000);
}

TEST_F(View, ComputedOriginsAreClampedAtBothLimits) {
    // The pointer at row 300 is over diagram row 400. At zoom 0.6667 this would put the origin at
    // 266 - 300 = -34, so the low limit, 66, is used instead.
    set_view_origin(100, 100);
    pointer_at(300, 500);
    zoom_out();  // the anchor would put the origin below the low limit
    EXPECT_EQ(view_origin_y, static_cast<int>(100 * static_cast<double>(zoom)));
    EXPECT_EQ(view_origin_x, static_cast<int>(100 * static_cast<double>(zoom)));
    EXPECT_EQ(view_origin_y, view_low_limit());

    zoom_in();
    // This is the farthest origin at zoom 1.0. With the pointer at the top left, zooming out asks
    // for row 9434, but the last permitted one is 9666 - 349 = 9317.
    set_view_origin(14500 - 349, 14500 - 639);
    pointer_at(0, 0);
    zoom_out();  // ... and above the high limit
    EXPECT_EQ(view_origin_y, static_cast<int>(14500 * static_cast<double>(zoom) - 349));
    EXPECT_EQ(view_origin_x, static_cast<int>(14500 * static_cast<double>(zoom) - 639));
    EXPECT_LE(view_origin_y + screen_height, view_high_limit());

    // An explicit origin is installed as given.
    set_zoom(zoom, 5, 7);
    EXPECT_EQ(view_origin_y, 5);
    EXPECT_EQ(view_origin_x, 7);
}

TEST_F(View, ZoomRewritesTheViewGeometryFromTheDiagramGeometry) {
    Figure* f = figure(1000, 2000, 40, 120);
    f->view_top = 1333;  // moved at zoom 1.0: the view geometry is the master
    // Leaving zoom 1.0 first saves the view geometry as the diagram geometry and then scales it:
    // 1333 x 0.5 = 666.5, cut to 666.
    set_zoom(0.5f, 0, 0);
    EXPECT_EQ(f->top, 1333);
    EXPECT_EQ(f->view_top, 666);
    EXPECT_EQ(f->view_left, 1000);
    EXPECT_EQ(f->view_height, 20);
    f->view_top = 1;  // not the master away from zoom 1.0
    // Going from one reduced level to another scales the saved 1333 again, not the view value, so
    // rounding losses do not add up and the stray 1 disappears.
    set_zoom(0.3f, 0, 0);
    EXPECT_EQ(f->top, 1333);
    EXPECT_EQ(f->view_top, static_cast<int>(1333 * static_cast<double>(0.3f)));
    EXPECT_EQ(f->view_width, static_cast<int>(120 * static_cast<double>(0.3f)));
    set_zoom(1.0f, 0, 0);
    EXPECT_EQ(f->view_top, 1333);
    EXPECT_EQ(f->view_width, 120);
}

TEST_F(View, ZoomToggleGoesToTheOverviewLevelAndBack) {
    // Four divisions by 1.5 give 1 / 5.0625, about 0.1975. Each is rounded to float so that the
    // exact comparison holds.
    const float overview = static_cast<float>(
        static_cast<float>(static_cast<float>(static_cast<float>(1.0 / 1.5) / 1.5) / 1.5) / 1.5);
    zoom_toggle();
    EXPECT_EQ(zoom, overview);
    EXPECT_NEAR(zoom, 0.1975, 5e-5);
    zoom_toggle();
    EXPECT_EQ(zoom, 1.0f);
    zoom_toggle();
    EXPECT_EQ(zoom, overview);
    // From another level the toggle remembers that level.
    set_zoom(0.4444f, 0, 0);
    zoom_toggle();
    EXPECT_EQ(zoom, 1.0f);
    zoom_toggle();
    EXPECT_EQ(zoom, 0.4444f);
}

TEST_F(View, OverviewCancelledWithEscRestoresZoomAndOriginExactly) {
    struct Case {
        float zoom;
        int16_t y, x;
    } cases[] = {{1.0f, 5000, 6000}, {0.4444f, 2000, 2500}, {1.5f, 9000, 300},
                 // an origin of 0 (left by Goto Home) comes back as well
                 {1.0f, 0, 0},         {0.4444f, 0, 700},    {1.5f, 900, 0}};
    for (const Case& c : cases) {
        // The origin given here is provisional; the next call installs the one that has to come
        // back.
        set_zoom(c.zoom, 1, 1);
        set_view_origin(c.y, c.x);
        // The screen must show this zoom and origin before the snapshot, which is compared pixel
        // by pixel at the end.
        redraw_view();
        ASSERT_EQ(zoom, c.zoom);
        Page before = snapshot(kit_display_page());
        pointer_at(100, 100);
        keyboard_push_code(KEY_A);  // a waiting key is discarded first
        // The moves drag the overview's frame about before Esc, so the final comparison also
        // proves that its last position was erased.
        script_move(150, 250);
        script_move(160, 260);
        script_key(KEY_ESC);
        view_overview();
        // All scripted events must be used up; otherwise the overview ended before it saw the Esc
        // key.
        EXPECT_TRUE(script_done());
        EXPECT_EQ(zoom, c.zoom);
        EXPECT_EQ(view_origin_y, c.y);
        EXPECT_EQ(view_origin_x, c.x);
        EXPECT_EQ(keyboard_buffer_count(), 0);
        EXPECT_TRUE(snapshot(kit_display_page()) == before) << "the frame is left on the screen";
    }
}

TEST_F(View, OverviewBringsThePickedPlaceToTheMiddleOfTheNormalView) {
    set_view_origin(5000, 6000);
    pointer_at(100, 100);
    script_move(150, 250);
    // Pressing the button picks the place reached by the move before it.
    script_buttons(1);
    view_overview();
    EXPECT_TRUE(script_done());
    const double overview = 0.19753087;
    EXPECT_EQ(zoom, 1.0f);
    // The overview kept the screen centre fixed; the picked screen point
    // (150, 250) then comes to the middle of the normal view.
    double centre_y = 5000 + 349 / 2, centre_x = 6000 + 639 / 2;
    // Worked through for rows: the centre 5174 gives an overview origin of about 848, screen row
    // 150 is then diagram row 5052, and the new origin is about 5052 - 174 = 4878.
    double oy = centre_y * overview - 349 / 2, ox = centre_x * overview - 639 / 2;
    double picked_y = (oy + 150) / overview, picked_x = (ox + 250) / overview;
    // One overview pixel covers about 5 diagram units, so whole-number origins cannot hit the
    // result exactly; 7 allows for that.
    EXPECT_NEAR(view_origin_y, picked_y - 349 / 2, 7);
    EXPECT_NEAR(view_origin_x, picked_x - 639 / 2, 7);
    EXPECT_EQ(last_zoom, 0.0f);  // picked from zoom 1.0: nothing to remember
    // Releases the button, so that a later test does not start with it held down.
    mouse_host_buttons(0);
}

TEST_F(View, OverviewPickedOverThePanelRestores) {
    panel_shown = 1;
    // The drawing area has to end where the panel begins; column 600 of the pick then lies over
    // the panel and counts as a cancel.
    drawing_right = static_cast<int16_t>(screen_width - PANEL_WIDTH);
    set_view_origin(5000, 6000);
    pointer_at(100, 100);
    script_move(150, 600);
    script_buttons(1);
    view_overview();
    EXPECT_EQ(zoom, 1.0f);
    EXPECT_EQ(view_origin_y, 5000);
    EXPECT_EQ(view_origin_x, 6000);
    mouse_host_buttons(0);
}

TEST_F(View, GotoHomeCentresTheFiguresAndDoesNothingOnAnEmptyDiagram) {
    // With no figures there is nothing to centre on, so origin and zoom must stay as they are.
    set_view_origin(5000, 6000);
    goto_home();
    EXPECT_EQ(view_origin_y, 5000);
    EXPECT_EQ(view_origin_x, 6000);
    EXPECT_EQ(zoom, 1.0f);

    figure(1000, 2000, 100, 200);
    Figure* junction = figure(3000, 4000, 10, 10);  // counts as its centre only
    junction->type = INVISIBLE;
    junction->connections = 1;
    goto_home();
    // The junction adds only its centre, (3005, 4005), not its far edge. The middle is (2002,
    // 3002), giving the origin (1828, 2683).
    int cy = (1000 + 3005) / 2, cx = (2000 + 4005) / 2;
    EXPECT_EQ(view_origin_y, cy - 349 / 2);
    EXPECT_EQ(view_origin_x, cx - 639 / 2);

    panel_shown = 1;
    set_zoom(0.5f, 0, 0);
    goto_home();
    EXPECT_EQ(view_origin_y, static_cast<int>(0.5 * cy - 349 / 2));
    // The panel covers the right side, so the middle of the free area lies 54 columns further left
    // and the origin moves right by as much: 1501 - 319 + 54 = 1236.
    EXPECT_EQ(view_origin_x, static_cast<int>(0.5 * cx - 639 / 2) + 54);
}

TEST_F(View, GotoHomeInstallsAHomeOriginOfZero) {
    struct Case {
        // Rows 100 to 248 have their centre at 174, exactly half a screen, so the home origin is
        // 0. It must be installed like any other value and not leave the old 5000 in place.
        int top, left, height, width, y, x;
    } cases[] = {
        {100, 2000, 149, 200, 0, (2000 + 2199) / 2 - 639 / 2},  // centre row 174
        {3000, 100, 100, 439, (3000 + 3099) / 2 - 349 / 2, 0},  // centre column 319
    };
    for (const Case& c : cases) {
        set_view_origin(5000, 6000);
        Figure* f = figure(c.top, c.left, c.height, c.width);
        goto_home();
        EXPECT_EQ(view_origin_y, c.y);
        EXPECT_EQ(view_origin_x, c.x);
        // The next case must centre on its own figure alone.
        free_figure(f);
    }
}

TEST_F(View, ArrowScrollingMovesByAFractionOfTheScreenWithinTheLimits) {
    // The expected steps below are computed with 0.33, so a different setting would make them
    // meaningless.
    ASSERT_FLOAT_EQ(screens_per_arrow, 0.33f);
    set_view_origin(5000, 6000);
    scroll_by_arrow(SCROLL_DOWN);
    // The step is cut to whole rows: 349 x 0.33 gives 115, so the origin becomes 5115.
    EXPECT_EQ(view_origin_y, 5000 + static_cast<int>(349 * static_cast<double>(0.33f)));
    scroll_by_arrow(SCROLL_RIGHT);
    EXPECT_EQ(view_origin_x, 6000 + static_cast<int>(639 * static_cast<double>(0.33f)));
    panel_shown = 1;
    scroll_by_arrow(SCROLL_LEFT);
    // The panel narrows the width to 531, and the step with it: 175 columns left instead of the
    // 210 moved right, ending at 6035.
    EXPECT_EQ(view_origin_x, 6000 + 210 - static_cast<int>(531 * static_cast<double>(0.33f)));

    set_zoom(0.4444f, 0, 0);
    // Starting exactly on the low limit, a step up or left has no room and must leave the origin
    // where it is.
    set_view_origin(view_low_limit(), view_low_limit());
    int16_t low = view_origin_y;
    scroll_by_arrow(SCROLL_UP);
    EXPECT_EQ(view_origin_y, low);
    scroll_by_arrow(SCROLL_LEFT);
    EXPECT_EQ(view_origin_x, low);
    // Only 10 rows remain to the high limit, so a full step of 115 is cut short and the view stops
    // exactly at the end.
    set_view_origin(static_cast<int16_t>(view_high_limit() - 349 - 10), 1000);
    scroll_by_arrow(SCROLL_DOWN);
    EXPECT_EQ(view_origin_y, static_cast<int>(14500 * static_cast<double>(zoom) - 349));
}

}  // namespace
