// The page on the diagram: the page moves (one page height or width, in
// double precision from the page size in view units, never past the
// diagram limits, nothing while page boundaries are off, the boundary on
// the screen following); Re-page placing the page outline (the page
// origin it leaves, the outline held inside the diagram limits, Esc putting
// everything back, the zoom taken out until the page fits in half the
// screen and restored afterwards, automatic scrolling on the way), and
// sizing it by its corner (the page's proportions kept, the reduce/enlarge
// factor with its floor and ceiling and their beep, a printer that cannot
// scale placing the page at the press).  Every run leaves the screen a
// fresh redraw, with the arrowhead counters a fresh redraw's.
#include "edit/page_layout.h"

#include <string>

#include "display/redraw.h"
#include "display/view.h"
#include "output/print_setup.h"
#include "platform/host.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "ui/properties.h"

using namespace screen_fixture;
using namespace diagram_fixture;

namespace {

const int ORIGIN = 10000;
const uint16_t LEFT = 1;
const int KEY_X = 0x2D78, KEY_F1 = 0x3B00;

// Tones started (beeps), and the zoom and view origin the program had when
// the script's first key went in.
int& tones() {
    static int n = 0;
    return n;
}
struct AtKey {
    bool seen = false;
    float zoom = 0;
    int origin_y = 0, origin_x = 0;
};
AtKey& at_key() {
    static AtKey a;
    return a;
}
// A beep waits while its tone sounds: that is no program waiting for input
// after the end of its script.
bool sounding = false;
void counting_tone(uint32_t hz) {
    sounding = hz != 0;
    if (sounding) ++tones();
}
void watching_pump(uint32_t wait_ms) {
    if (sounding) idle_pumps() = 0;
    if (!at_key().seen && !steps().empty() && steps().front().kind == Step::KEY && keyboard_buffer_count() == 0 &&
        mouse_read_count() != last_mark())
        at_key() = {true, zoom, view_origin_y, view_origin_x};
    scripted_pump(wait_ms);
}
const HostBackend& watching_backend() {
    static const HostBackend backend = [] {
        HostBackend b = scripted_backend();
        b.tone = counting_tone;
        b.pump = watching_pump;
        return b;
    }();
    return backend;
}

struct Point {
    int y, x;
    bool operator==(const Point& o) const { return y == o.y && x == o.x; }
};
std::ostream& operator<<(std::ostream& out, const Point& p) { return out << p.y << ", " << p.x; }

Point page_origin() { return {settings.page_origin_y, settings.page_origin_x}; }
Point view_origin() { return {view_origin_y, view_origin_x}; }
Point page_size() {
    int16_t h = 0, w = 0;
    page_size_in_view(&h, &w);
    return {h, w};
}

class PageLayout : public ::testing::Test {
protected:
    void SetUp() override {
        free_diagram();
        saved_setup = printer_setup;
        use_display(false);
        keyboard_set_shift_flags(0);
        tones() = 0;
        at_key() = AtKey{};
        // Something to draw besides the page.
        Figure* a = add_figure(BOX, ORIGIN + 60, ORIGIN + 60, 40, 120, "A");
        Figure* b = add_figure(BOX, ORIGIN + 200, ORIGIN + 400, 40, 120, "B");
        new_connector(a, b, 1, 0);
        diagram.modified = 0;
    }
    void TearDown() override {
        steps().clear();
        free_diagram();
        printer_setup = saved_setup;
        reset_diagram_settings(settings);
        page_geometry_update();
        zoom_about_centre = 0;
        diagram.modified = 0;
    }
    // A custom paper; with margins of half an inch its page is 75 view
    // units high and 100 wide per printable inch at zoom 1.0.
    static void paper(float width, float height) {
        printer_setup.paper = PAPER_CUSTOM;
        printer_setup.custom_width = width;
        printer_setup.custom_height = height;
        page_geometry_update();
    }
    // The display of the colour or the Hercules mode, the view and the
    // printer as at the start of every test (the diagram stays).
    void use_display(bool hercules) {
        start_display(hercules);
        host_set_backend(&watching_backend());
        printer_setup.printer_type = PRINTER_POSTSCRIPT;
        printer_setup.paper = PAPER_LETTER;
        page_geometry_update();
        set_view_origin(ORIGIN, ORIGIN);
    }
    void pointer_at(int y, int x, int buttons = 0) {
        mouse_host_position(x - view_origin_x, y - view_origin_y);
        mouse_host_buttons(static_cast<uint16_t>(buttons));
        read_pointer();
    }
    // Script steps at view positions of the view as it is now.
    static void move(int y, int x) { script_move(y - view_origin_y, x - view_origin_x); }
    // The rest of a script the operation left alone, the buttons up.
    void finish() {
        steps().clear();
        pointer_at(pointer_y, pointer_x, 0);
    }
    // The displayed pixel at a view position differs from the background.
    static bool lit(int y, int x) {
        const uint8_t* p = kit_page_pixels(kit_display_page());
        return p[(y - view_origin_y) * kit_width() + (x - view_origin_x)] != p[0];
    }

    PrinterSetup saved_setup{};
};

// ---------------------------------------------------------------- page moves

// The LETTER page at zoom 1.0 is 750 x 750 diagram units: each move goes
// one page, while the moved page stays inside 100 .. 14500.
TEST_F(PageLayout, PageMovesGoOnePageInsideTheDiagramArea) {
    ASSERT_EQ(page_size(), (Point{750, 750}));
    struct Case {
        const char* what;
        Point start;
        int dy, dx;
        Point after;
    } cases[] = {
        {"Page Down", {10003, 10003}, 1, 0, {10753, 10003}},
        {"Page Up", {10003, 10003}, -1, 0, {9253, 10003}},
        {"Page Right", {10003, 10003}, 0, 1, {10003, 10753}},
        {"Page Left", {10003, 10003}, 0, -1, {10003, 9253}},
        {"Page Down to the very bottom", {13000, 5000}, 1, 0, {13750, 5000}},
        {"Page Down one unit beyond", {13001, 5000}, 1, 0, {13001, 5000}},
        {"Page Up to the very top", {850, 5000}, -1, 0, {100, 5000}},
        {"Page Up one unit above", {849, 5000}, -1, 0, {849, 5000}},
        {"Page Right to the very right", {5000, 13000}, 0, 1, {5000, 13750}},
        {"Page Right one unit beyond", {5000, 13001}, 0, 1, {5000, 13001}},
        {"Page Left to the very left", {5000, 850}, 0, -1, {5000, 100}},
        {"Page Left one unit beyond", {5000, 849}, 0, -1, {5000, 849}},
        {"a page already beyond the bottom stays", {14000, 5000}, -1, 0, {13250, 5000}},
    };
    for (const Case& t : cases) {
        settings.page_origin_y = static_cast<int16_t>(t.start.y);
        settings.page_origin_x = static_cast<int16_t>(t.start.x);
        redraw_view();
        page_move(t.dy, t.dx);
        EXPECT_EQ(page_origin(), t.after) << t.what;
        EXPECT_EQ(diagram.modified, 0) << t.what << ": a page move changes nothing of the diagram";
        EXPECT_EQ(view_origin(), (Point{ORIGIN, ORIGIN})) << t.what << ": the view does not scroll";
        EXPECT_TRUE(screen_matches_redraw()) << t.what;
    }
}

// Zoomed out one step the page is 500 view units, which is 749.99998
// diagram units in double precision: the move truncates to 749.
TEST_F(PageLayout, PageMoveAtAZoomUsesThePageInDiagramUnits) {
    zoom_out();
    ASSERT_EQ(page_size(), (Point{500, 500}));
    page_move(1, 0);
    EXPECT_EQ(page_origin(), (Point{10752, 10003}));
    page_move(0, 1);
    EXPECT_EQ(page_origin(), (Point{10752, 10752}));
    EXPECT_TRUE(screen_matches_redraw());
}

// The boundary on the screen follows: one view unit outside the page,
// here a 150 x 200 page at the view's corner.
TEST_F(PageLayout, ThePageBoundaryFollowsOnTheScreen) {
    paper(3.0f, 3.0f);
    ASSERT_EQ(page_size(), (Point{150, 200}));
    redraw_view();
    EXPECT_TRUE(lit(10002, 10002));
    page_move(1, 0);
    EXPECT_EQ(page_origin(), (Point{10153, 10003}));
    EXPECT_FALSE(lit(10002, 10002)) << "the old boundary is gone";
    EXPECT_TRUE(lit(10152, 10002));
    EXPECT_TRUE(lit(10152 + 151, 10002 + 201)) << "its bottom-right corner";
    EXPECT_TRUE(screen_matches_redraw());
    page_move(0, 1);
    EXPECT_TRUE(lit(10152, 10202));
    EXPECT_TRUE(screen_matches_redraw());
    page_move(-1, -1);
    EXPECT_EQ(page_origin(), (Point{10003, 10003}));
    EXPECT_TRUE(screen_matches_redraw());
}

TEST_F(PageLayout, PageMovesDoNothingWhilePageBoundariesAreOff) {
    settings.page_origin_y = settings.page_origin_x = 0;
    redraw_view();
    const Page before = snapshot(kit_display_page());
    for (Point d : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) {
        page_move(d.y, d.x);
        EXPECT_EQ(page_origin(), (Point{0, 0}));
    }
    EXPECT_TRUE(snapshot(kit_display_page()) == before);
    EXPECT_EQ(diagram.modified, 0);
}

// ---------------------------------------------------------------- Re-page: placing

// A 150 x 200 page fits in half the screen: the zoom stays.  The pointer
// starts on the outline's centre; the outline's top-left when the key
// comes, plus one, is the new page origin.
TEST_F(PageLayout, RepagePlacesThePageWhereTheOutlineIs) {
    for (bool hercules : {false, true}) {
        use_display(hercules);
        paper(3.0f, 3.0f);
        redraw_view();
        move(10150, 10250);
        script_key(KEY_X);
        repage_feature();
        const char* display = hercules ? "Hercules" : "colour";
        EXPECT_TRUE(script_done()) << display;
        EXPECT_EQ((Point{pointer_y, pointer_x}), (Point{10150, 10250})) << display;
        EXPECT_EQ(page_origin(), (Point{10150 - 75 + 1, 10250 - 100 + 1})) << display;
        EXPECT_EQ(zoom, 1.0f) << display;
        EXPECT_EQ(view_origin(), (Point{ORIGIN, ORIGIN})) << display;
        EXPECT_EQ(settings.page_scale, 1.0f) << display;
        EXPECT_TRUE(edit_invariants_hold()) << display;
    }
}

// The pointer is put on the page's centre first; a key at once leaves the
// page one unit further down and right (the outline starts at the page
// origin, a placed page one unit inside the outline's corner).
TEST_F(PageLayout, RepageStartsWithThePointerOnThePage) {
    paper(3.0f, 3.0f);
    redraw_view();
    pointer_at(10300, 10500);
    script_key(KEY_F1);
    repage_feature();
    EXPECT_TRUE(script_done());
    EXPECT_EQ((Point{pointer_y, pointer_x}), (Point{10003 + 75, 10003 + 100}));
    EXPECT_EQ(page_origin(), (Point{10004, 10004})) << "an extended key places the page too";
    EXPECT_TRUE(edit_invariants_hold());
}

// Esc puts the page origin back and leaves the diagram unmodified; with
// page boundaries off they stay off, and the outline started centred on
// the pointer.
TEST_F(PageLayout, RepageCancelledByEsc) {
    paper(3.0f, 3.0f);
    for (bool on : {true, false}) {
        settings.page_origin_y = settings.page_origin_x = static_cast<int16_t>(on ? 10003 : 0);
        redraw_view();
        pointer_at(10200, 10300);
        move(10250, 10350);
        script_key(KEY_ESC);
        repage_feature();
        EXPECT_TRUE(script_done());
        EXPECT_EQ(page_origin(), (Point{on ? 10003 : 0, on ? 10003 : 0})) << on;
        EXPECT_EQ(view_origin(), (Point{ORIGIN, ORIGIN})) << on;
        EXPECT_EQ(diagram.modified, 0) << on;
        EXPECT_TRUE(screen_matches_redraw()) << on;
    }
    // Off, a key places the page around the pointer.
    pointer_at(10200, 10300);
    script_key(KEY_X);
    repage_feature();
    EXPECT_EQ(page_origin(), (Point{10200 - 75 + 1, 10300 - 100 + 1}));
    EXPECT_TRUE(edit_invariants_hold());
}

// The outline stays 2 view units inside the diagram limits 100 and 14500.
TEST_F(PageLayout, RepageHoldsTheOutlineInsideTheDiagramArea) {
    paper(3.0f, 3.0f);
    struct Case {
        const char* what;
        Point view, pointer, page;
    } cases[] = {
        {"top-left corner", {100, 100}, {110, 110}, {103, 103}},
        {"bottom-right corner", {14500 - 349, 14500 - 639}, {14491, 14491}, {14498 - 150 + 1, 14498 - 200 + 1}},
    };
    for (const Case& t : cases) {
        settings.page_origin_y = settings.page_origin_x = 0;
        set_view_origin(static_cast<int16_t>(t.view.y), static_cast<int16_t>(t.view.x));
        redraw_view();
        pointer_at(t.view.y + 200, t.view.x + 300);
        move(t.pointer.y, t.pointer.x);
        script_key(KEY_X);
        repage_feature();
        EXPECT_TRUE(script_done()) << t.what;
        EXPECT_EQ(page_origin(), t.page) << t.what;
        EXPECT_EQ(view_origin(), t.view) << t.what;
        EXPECT_TRUE(edit_invariants_hold()) << t.what;
    }
}

// The pointer against the top border scrolls the view while the outline
// moves; the placed page stays where the scroll left the view.
TEST_F(PageLayout, RepageScrollsAtTheScreenBorder) {
    paper(3.0f, 3.0f);
    redraw_view();
    move(view_origin_y + 100, view_origin_x + 300);
    script_move(0, 300);
    script_move(0, 310);
    script_move(50, 310);
    script_key(KEY_X);
    repage_feature();
    EXPECT_TRUE(script_done());
    EXPECT_LT(view_origin_y, ORIGIN) << "scrolled up";
    EXPECT_EQ(page_origin(), (Point{view_origin_y + 50 - 75 + 1, view_origin_x + 310 - 100 + 1}));
    EXPECT_TRUE(edit_invariants_hold());
}

// The LETTER page (750 x 750) is too large for half the screen: the zoom
// goes down by the zoom step, rounded to float32 each time, to 0.19753087,
// where the page is 148 x 148; the outline starts at trunc(10003 x zoom) =
// 1975, which gives back 9999.  Afterwards zoom and view are as before.
TEST_F(PageLayout, RepageZoomsOutUntilThePageFitsInHalfTheScreen) {
    redraw_view();
    pointer_at(ORIGIN + 100, ORIGIN + 100);
    script_key(KEY_X);
    repage_feature();
    EXPECT_TRUE(script_done());
    ASSERT_TRUE(at_key().seen);
    EXPECT_EQ(at_key().zoom, 0.19753087f);
    EXPECT_EQ(page_origin(), (Point{9999, 9999}));
    EXPECT_EQ(zoom, 1.0f);
    EXPECT_EQ(view_origin(), (Point{ORIGIN, ORIGIN}));
    EXPECT_TRUE(edit_invariants_hold());

    // Cancelled: the same view back, the page where it was.
    at_key() = AtKey{};
    diagram.modified = 0;
    script_key(KEY_ESC);
    repage_feature();
    EXPECT_EQ(at_key().zoom, 0.19753087f);
    EXPECT_EQ(page_origin(), (Point{9999, 9999}));
    EXPECT_EQ(zoom, 1.0f);
    EXPECT_EQ(view_origin(), (Point{ORIGIN, ORIGIN}));
    EXPECT_EQ(diagram.modified, 0);
    EXPECT_TRUE(screen_matches_redraw());
}

// From the page layout dialog the zoom keeps the screen's centre fixed.
TEST_F(PageLayout, RepageFromTheDialogZoomsAboutTheCentre) {
    redraw_view();
    pointer_at(ORIGIN + 10, ORIGIN + 10);
    zoom_about_centre = 1;
    script_key(KEY_X);
    repage_feature();
    ASSERT_TRUE(at_key().seen);
    const double z = 0.19753087f;
    const int centre_y = ORIGIN + screen_height / 2, centre_x = ORIGIN + drawing_right / 2;
    EXPECT_EQ(at_key().origin_y, static_cast<int>(centre_y * z - screen_height / 2));
    EXPECT_EQ(at_key().origin_x, static_cast<int>(centre_x * z - drawing_right / 2));
    EXPECT_EQ(zoom_about_centre, 0);
    EXPECT_EQ(view_origin(), (Point{ORIGIN, ORIGIN}));
    EXPECT_TRUE(edit_invariants_hold());
}

// ---------------------------------------------------------------- Re-page: sizing

// The smallest paper, 1.5 inches: a page of 37 x 50 view units, ratio
// 0.74, at the view's corner.  A press places the page and puts the
// pointer on the outline's bottom-right corner; the corner follows the
// pointer until the release, the outline takes the page's proportions
// after the side dragged further, and the factor is 37 / height, held
// between 0.4 and 4.0 with a beep.  On both displays.
TEST_F(PageLayout, RepageSizesThePageByItsCorner) {
    paper(1.5f, 1.5f);
    ASSERT_EQ(page_size(), (Point{37, 50}));
    struct Case {
        const char* what;
        Point corner;  // where the pointer takes the corner, from the outline's top-left
        Point page;    // the page afterwards, view units (the factor is a float32:
                       // 37 / 0.4625 is 79.999999, 37 / 0.4 is 92.499999)
        float scale;
        int beeps;
    } cases[] = {
        {"half the size", {74, 100}, {74, 100}, 0.5f, 0},
        {"wider: the height follows the width", {60, 100}, {74, 100}, 0.5f, 0},
        {"higher: the width follows the height", {80, 60}, {79, 108}, static_cast<float>(37.0 / 80), 0},
        {"tiny: at least 6, at most 4.0", {2, 2}, {9, 12}, 4.0f, 1},
        {"large: at least 0.4", {150, 100}, {92, 124}, 0.4f, 1},
    };
    for (bool hercules : {false, true}) {
        for (const Case& t : cases) {
            use_display(hercules);
            paper(1.5f, 1.5f);
            redraw_view();
            diagram.modified = 0;
            tones() = 0;
            pointer_at(10100, 10100);
            script_buttons(LEFT);
            move(10003 + t.corner.y, 10003 + t.corner.x);
            script_buttons(0);
            repage_feature();
            const std::string what = std::string(hercules ? "Hercules, " : "colour, ") + t.what;
            EXPECT_TRUE(script_done()) << what;
            EXPECT_EQ(settings.page_scale, t.scale) << what;
            EXPECT_EQ(tones(), t.beeps) << what;
            EXPECT_EQ(page_origin(), (Point{10004, 10004})) << what;
            EXPECT_EQ(page_size(), t.page) << what;
            finish();
            EXPECT_TRUE(edit_invariants_hold()) << what;
        }
    }
}

// Esc while sizing: the page origin and the factor as they were, the
// diagram marked modified by the press.
TEST_F(PageLayout, RepageSizingCancelledByEsc) {
    paper(1.5f, 1.5f);
    redraw_view();
    pointer_at(10100, 10100);
    script_buttons(LEFT);
    move(10003 + 80, 10003 + 60);
    script_key(KEY_ESC);
    repage_feature();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(page_origin(), (Point{10003, 10003}));
    EXPECT_EQ(settings.page_scale, 1.0f);
    finish();
    EXPECT_TRUE(edit_invariants_hold());
}

// A printer that cannot change the factor places the page at the press.
TEST_F(PageLayout, RepageWithoutScalingPlacesThePageAtThePress) {
    printer_setup.printer_type = PRINTER_MIF;
    paper(3.0f, 3.0f);
    redraw_view();
    move(10150, 10250);
    script_buttons(LEFT);
    repage_feature();
    EXPECT_EQ(page_origin(), (Point{10150 - 75 + 1, 10250 - 100 + 1}));
    EXPECT_EQ(settings.page_scale, 1.0f);
    finish();
    EXPECT_TRUE(edit_invariants_hold());
}

}  // namespace
