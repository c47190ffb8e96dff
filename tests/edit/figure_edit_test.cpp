// Creating, moving and sizing figures: the snapping arithmetic; snapping a
// figure that carries a position lock; the boxes that drags create, with
// the smallest size, side and centre snapping, creation about the anchor
// and circles; resizing about the centre with locks, the text minimum, the
// circle rule and type changes; Size; sizing with the pointer; dragging the
// selection with its connectors, with locked connectors pulling their
// partners, position locks, the grid, the diagram's edge and Esc.  Every
// change leaves the screen a fresh redraw and the diagram marked modified.
#include "edit/figure_edit.h"

#include "core/features.h"
#include "display/redraw.h"
#include "display/shapes.h"
#include "edit/connectors.h"
#include "edit/selection.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "ui/properties.h"

using namespace screen_fixture;
using namespace diagram_fixture;

namespace {

// Rows and columns in the order top, left, height, width, which the case tables rely on when they
// write a box as four numbers. An empty {} gives four zeros and stands in the tables where no
// figure is expected.
struct Geometry {
    int top, left, height, width;
    bool operator==(const Geometry& o) const {
        return top == o.top && left == o.left && height == o.height && width == o.width;
    }
};
// Googletest prints a failed EXPECT_EQ through this operator, so a mismatch reads "1090, 2080, 60
// x 120" instead of a dump of bytes.
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.top << ", " << g.left << ", " << g.height << " x " << g.width;
}
// A figure keeps two boxes, one in diagram units and one in view units. At zoom 1.0 the tests
// expect the same numbers from both; at other zooms they differ by the factor and by truncation,
// so they are checked apart.
Geometry diagram_box(const Figure* f) { return {f->top, f->left, f->height, f->width}; }
Geometry view_box(const Figure* f) { return {f->view_top, f->view_left, f->view_height, f->view_width}; }

// The button state that starts a drag when it is held at the press. A scripted state of 0 is the
// release that ends it.
const uint16_t DRAG = 1;

// Each test puts a press in place with pointer_at, queues the moves and the release, and only then
// calls the editing function, which consumes the queue while it runs. script_done() afterwards
// shows that the function read the script to its end. The settings these tests change are globals,
// so SetUp and TearDown bring most of them back to known values.
class FigureEdit : public ::testing::Test {
protected:
    // Objects are freed before the display starts, so every test begins with an empty diagram.
    // Resetting the settings matters for the tests that read default sizes, types and ids: the
    // first figure created gets id 1.
    void SetUp() override {
        free_diagram();
        start_display(false);
        set_view_origin(origin_y, origin_x);
        keyboard_set_shift_flags(0);
        snap_centers = snap_sides = create_centered = 0;
        grid_size = 32;
        auto_deselect = 1;
        diagram.modified = 0;
        reset_diagram_settings(settings);
        set_view_origin(origin_y, origin_x);
    }
    // The zoom is put back here and not in SetUp, so a test may change it freely but relies on
    // this running afterwards. The move sets are emptied while the figures they were computed from
    // still exist, and the diagram is freed after that.
    void TearDown() override {
        snap_centers = snap_sides = create_centered = 0;
        grid_size = 32;
        zoom = 1.0f;
        clear_move_sets();
        free_diagram();
        diagram.modified = 0;
    }
    // Takes a view position as (y, x), but the host wants screen coordinates with x first, hence
    // the subtraction and the swapped order. read_pointer() then takes up the new state, so the
    // function under test starts with the button already down.
    void pointer_at(int y, int x, int buttons = 0) {
        mouse_host_position(x - view_origin_x, y - view_origin_y);
        mouse_host_buttons(static_cast<uint16_t>(buttons));
        read_pointer();
    }
    // The drag button pressed at one view position, the pointer moved to
    // another in steps, and released there.
    void script_drag_to(int y1, int x1, int y2, int x2, int steps = 4) {
        // Counting from 1 to steps leaves out the starting point and lands exactly on the target
        // in the last step, whatever the integer division drops on the way. Positions are turned
        // into screen positions when they are queued, so a drag that scrolls the view must script
        // screen columns itself.
        for (int i = 1; i <= steps; ++i)
            script_move(y1 + (y2 - y1) * i / steps - view_origin_y, x1 + (x2 - x1) * i / steps - view_origin_x);
        script_buttons(0);
    }
    // Drags out a new figure of settings.default_type between two view positions. The script has
    // to be queued before create_by_drag(), which returns only when the drag is over.
    void create(int y1, int x1, int y2, int x2) {
        pointer_at(y1, x1, DRAG);
        script_drag_to(y1, x1, y2, x2);
        create_by_drag();
        EXPECT_TRUE(script_done());
    }
    // Returns what drag_selection(0) gives: 0 when the press did not start a drag, 1 when it did.
    // With figures chosen through select_figure, the caller computes the move sets first; with
    // nothing selected, the figure under the press is taken.
    int drag(int y1, int x1, int y2, int x2, int steps = 4) {
        pointer_at(y1, x1, DRAG);
        script_drag_to(y1, x1, y2, x2, steps);
        int result = drag_selection(0);
        EXPECT_TRUE(script_done());
        return result;
    }
    // The tests call this while the diagram holds at most one figure, so the first in the list is
    // the one just created.
    Figure* newest() { return static_cast<Figure*>(list_first(diagram.figures)); }

    // The view position of the screen's top-left corner. A test that changes these must also call
    // set_view_origin, because pointer_at works from the view's own origin and not from these
    // members.
    int origin_y = 1000, origin_x = 2000;
};

// ---------------------------------------------------------------- snapping

TEST_F(FigureEdit, SnappingArithmetic) {
    // With grid G, centres go to the nearest multiple of G/2, halves upwards: for G 32, 7 gives 0
    // and 8 gives 16. Spans go to the nearest multiple of G plus one: 15 gives 1, 16 gives 33. The
    // third rounds up to a multiple before adding the one: 7 gives 33, 47 gives 65. The extra one
    // makes both edges of a box fall on grid lines. Negative input rounds its centre to the
    // nearest step too, but its sizes stop at 1.
    struct Case {
        int grid, a, centre, span, size_up;
    } cases[] = {
        {32, 0, 0, 1, 1},     {32, 7, 0, 1, 33},    {32, 8, 16, 1, 33},   {32, 9, 16, 1, 33},
        {32, 15, 16, 1, 33},  {32, 16, 16, 33, 33}, {32, 31, 32, 33, 33}, {32, 32, 32, 33, 33},
        {32, 47, 48, 33, 65}, {32, 48, 48, 65, 65}, {32, 1105, 1104, 1121, 1121},
        {16, 3, 0, 1, 17},    {16, 4, 8, 1, 17},    {16, 8, 8, 17, 17},   {16, 12, 16, 17, 17},
        {32, -7, 0, 1, 1},    {32, -9, -16, 1, 1},
    };
    for (const Case& c : cases) {
        grid_size = static_cast<int16_t>(c.grid);
        EXPECT_EQ(snap_centre(c.a), c.centre) << "G " << c.grid << ", " << c.a;
        EXPECT_EQ(snap_span(c.a), c.span) << "G " << c.grid << ", " << c.a;
        EXPECT_EQ(snap_size_up(c.a), c.size_up) << "G " << c.grid << ", " << c.a;
    }
}

TEST_F(FigureEdit, SnapBox) {
    // The sizes are snapped before the centre, and the order shows in the result. For 1105 with
    // height 46, the height becomes 33, the centre 1105 + 16 = 1121 goes to 1120, and the top is
    // 1120 - 16 = 1104. With the height kept, the centre 1128 lies halfway and goes up to 1136, so
    // the top is 1113. Snapping of sides has no effect while snapping of centres is off, as the
    // first case shows.
    struct Case {
        const char* what;
        int centers, sides, type;
        float zoom;
        bool positions_only;
        Geometry in, out;
        bool changed;
    } cases[] = {
        {"off", 0, 1, BOX, 1.0f, false, {1105, 2110, 46, 118}, {1105, 2110, 46, 118}, false},
        {"centre only", 1, 0, BOX, 1.0f, false, {1105, 2110, 46, 118}, {1113, 2117, 46, 118}, true},
        {"centre and sides", 1, 1, BOX, 1.0f, false, {1105, 2110, 46, 118}, {1104, 2112, 33, 129}, true},
        {"sides kept for positions only", 1, 1, BOX, 1.0f, true, {1105, 2110, 46, 118}, {1113, 2117, 46, 118},
         true},
        {"circles keep their size", 1, 1, CIRCLE, 1.0f, false, {1105, 2110, 46, 64}, {1113, 2112, 46, 64}, true},
        {"invisible figures too", 1, 1, INVISIBLE, 1.0f, false, {1100, 2100, 8, 11}, {1100, 2107, 8, 11}, true},
        {"a label never", 1, 1, LABEL, 1.0f, false, {1105, 2110, 46, 118}, {1105, 2110, 46, 118}, false},
        {"already on the grid", 1, 1, BOX, 1.0f, false, {1104, 2112, 33, 129}, {1104, 2112, 33, 129}, false},
        // Zoom 0.5: diagram centre (1105 + 23) / 0.5 = 2256 snaps to 2256.
        {"at zoom one half", 1, 0, BOX, 0.5f, false, {1105, 2110, 46, 118}, {1105, 2109, 46, 118}, true},
    };
    for (const Case& c : cases) {
        snap_centers = static_cast<uint8_t>(c.centers);
        snap_sides = static_cast<uint8_t>(c.sides);
        // snap_box changes the four coordinates in place, so it works on copies and the table
        // keeps its input. The return value says whether anything changed: a box already on the
        // grid gives false.
        int16_t t = static_cast<int16_t>(c.in.top), l = static_cast<int16_t>(c.in.left);
        int16_t h = static_cast<int16_t>(c.in.height), w = static_cast<int16_t>(c.in.width);
        EXPECT_EQ(snap_box(t, l, h, w, c.type, c.zoom, c.positions_only), c.changed) << c.what;
        EXPECT_EQ((Geometry{t, l, h, w}), c.out) << c.what;
    }
}

// Mended: the position locks hold against snapping.
TEST_F(FigureEdit, SnapFigureKeepsALockedCoordinate) {
    // The locks act on each axis separately: a locked row stays at 1105 while the free column
    // still snaps, 2110 + 59 = 2169 going to 2176 and so the left edge to 2117.
    struct Case {
        int locks;
        int top, left;
    } cases[] = {
        {0, 1113, 2117},
        {LOCK_VERTICAL_POSITION, 1105, 2117},
        {LOCK_HORIZONTAL_POSITION, 1113, 2110},
        {LOCK_VERTICAL_POSITION | LOCK_HORIZONTAL_POSITION, 1105, 2110},
    };
    snap_centers = 1;
    for (const Case& c : cases) {
        Figure* f = add_figure(BOX, 1105, 2110, 46, 118);
        Figure* g = add_figure(BOX, 1300, 2110, 40, 80);
        // The connector gives the snapping something that must follow the figure. If it were left
        // at its old place, the comparison with a fresh redraw would fail.
        new_connector(f, g, 1, 0);
        f->locks = static_cast<uint8_t>(c.locks);
        redraw_view();
        diagram.modified = 0;
        snap_figure(f);
        EXPECT_EQ(f->top, c.top) << c.locks;
        EXPECT_EQ(f->left, c.left) << c.locks;
        EXPECT_EQ(f->view_top, c.top) << c.locks;
        EXPECT_EQ(f->view_left, c.left) << c.locks;
        // With both locks set, nothing moves and the diagram is rightly left unmodified. The
        // invariants ask for the modified flag, so they can be checked only in the cases that
        // change something.
        if (c.locks != 3) {
            EXPECT_TRUE(edit_invariants_hold()) << c.locks;
        }
        free_diagram();
    }
}

// A member of a custom figure moves by what snapping its group's box gives.
TEST_F(FigureEdit, SnapFigureOfAGroupMemberSnapsTheGroupBox) {
    snap_centers = 1;
    // The group's box: 1100, 2100, 61 x 201 (centre 1130, 2200 snaps to 1136, 2208).
    Figure* m = add_figure(BOX, 1120, 2150, 20, 40);
    // The gaps reach from the member's own top-left corner to the edges of the group: 1120 - 20 =
    // 1100 is the group's top, and 20 + 40 + 1 = 61 its height. The group's centre moves by 6 rows
    // and 8 columns, and the member takes the same shift, from 1120 to 1126 and from 2150 to 2158.
    // Snapping its own centre, 1130 by 2170, would give another column.
    m->group = 1;
    m->group_top_gap = 20;
    m->group_bottom_gap = 40;
    m->group_left_gap = 50;
    m->group_right_gap = 150;
    redraw_view();
    snap_figure(m);
    EXPECT_EQ(m->top, 1126);
    EXPECT_EQ(m->left, 2158);
}

// ---------------------------------------------------------------- creating

TEST_F(FigureEdit, CreateByDrag) {
    // Without snapping, both end positions belong to the box: rows 1100 to 1140 make 41. About the
    // anchor, 20 rows of travel make 2 * 20 - 1 = 39, with the anchor in the middle row. A circle
    // is built about its anchor even with create_centered off, so 4 rows of travel make only 7,
    // under the smallest height of 8. With centres snapped, the first such case agrees with an
    // anchor at 1104: 1150 - 1104 = 46 rows, centre 1127 to 1120, top 1097.
    struct Case {
        const char* what;
        int centers, sides, centred, type;
        int y1, x1, y2, x2;
        bool created;
        Geometry box;
    } cases[] = {
        {"down and right", 0, 0, 0, BOX, 1100, 2100, 1140, 2220, true, {1100, 2100, 41, 121}},
        {"up and left: the same box", 0, 0, 0, BOX, 1140, 2220, 1100, 2100, true, {1100, 2100, 41, 121}},
        {"5 x 5 is a click", 0, 0, 0, BOX, 1100, 2100, 1104, 2104, false, {}},
        {"8 rows, 11 columns: too narrow", 0, 0, 0, BOX, 1100, 2100, 1107, 2110, false, {}},
        {"8 rows, 12 columns", 0, 0, 0, BOX, 1100, 2100, 1107, 2111, true, {1100, 2100, 8, 12}},
        {"7 rows, 12 columns: too low", 0, 0, 0, BOX, 1100, 2100, 1106, 2111, false, {}},
        {"centres snapped", 1, 0, 0, BOX, 1105, 2110, 1150, 2230, true, {1097, 2117, 46, 118}},
        {"centres and sides snapped", 1, 1, 0, BOX, 1105, 2110, 1150, 2230, true, {1104, 2112, 33, 129}},
        {"exact grid multiples", 1, 1, 0, BOX, 1104, 2112, 1136, 2240, true, {1104, 2112, 33, 129}},
        {"snapped, upwards", 1, 0, 0, BOX, 1150, 2230, 1105, 2110, true, {1113, 2119, 47, 114}},
        {"about the anchor", 0, 0, 1, BOX, 1200, 2300, 1220, 2330, true, {1181, 2271, 39, 59}},
        {"a circle about its centre", 0, 0, 0, CIRCLE, 1200, 2300, 1220, 2300, true, {1181, 2273, 39, 55}},
        {"a small circle", 0, 0, 0, CIRCLE, 1200, 2300, 1205, 2300, true, {1196, 2294, 9, 13}},
        {"a circle under the smallest size is a click", 0, 0, 0, CIRCLE, 1200, 2300, 1204, 2300, false, {}},
        {"invisible", 0, 0, 0, INVISIBLE, 1100, 2100, 1140, 2220, true, {1100, 2100, 41, 121}},
    };
    for (const Case& c : cases) {
        snap_centers = static_cast<uint8_t>(c.centers);
        snap_sides = static_cast<uint8_t>(c.sides);
        create_centered = static_cast<uint8_t>(c.centred);
        // The type to create is not an argument: create_by_drag takes it from the settings.
        settings.default_type = static_cast<int16_t>(c.type);
        redraw_view();
        // Cleared after the redraw, so that the flag found below can come only from the creation.
        diagram.modified = 0;
        create(c.y1, c.x1, c.y2, c.x2);
        if (!c.created) {
            // A drag too small to create must leave no trace: no figure, no remains of the rubber
            // box on the screen and no modified flag.
            EXPECT_EQ(list_count(diagram.figures), 0) << c.what;
            EXPECT_TRUE(screen_matches_redraw()) << c.what;
            EXPECT_EQ(diagram.modified, 0) << c.what;
            continue;
        }
        ASSERT_EQ(list_count(diagram.figures), 1) << c.what;
        Figure* f = newest();
        EXPECT_EQ(f->type, c.type) << c.what;
        EXPECT_EQ(diagram_box(f), c.box) << c.what;
        EXPECT_EQ(view_box(f), c.box) << c.what;
        // The default size is the dragged box's (a circle's before it is fitted).
        EXPECT_EQ(settings.default_height, rubber_height) << c.what;
        // The rubber box's size is kept as the default for later figures. For a circle it may
        // differ from the figure's own box, which is why the next check lets circles pass.
        EXPECT_EQ(settings.default_width, rubber_width) << c.what;
        EXPECT_TRUE(c.type == CIRCLE || rubber_height == c.box.height) << c.what;
        EXPECT_TRUE(edit_invariants_hold()) << c.what;
        free_diagram();
    }
}

TEST_F(FigureEdit, CreateTakesTheDefaultsAndEscCancels) {
    // The values differ from what a plain creation would show, so that each one found on the new
    // figure must have come from the settings.
    settings.default_locks = LOCK_WIDTH;
    settings.default_font = 0;
    settings.default_align = 2;
    settings.default_type = DIAMOND;
    redraw_view();
    create(1100, 2100, 1140, 2220);
    Figure* f = newest();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->locks, LOCK_WIDTH);
    EXPECT_EQ(f->font, 0);
    EXPECT_EQ(f->text_align, 2);
    EXPECT_EQ(f->id, 1);
    EXPECT_EQ(settings.next_id, 2);
    // Esc during the drag: nothing is created, nothing left on the screen.
    diagram.modified = 0;
    pointer_at(1200, 2100, DRAG);
    script_move(1240 - view_origin_y, 2220 - view_origin_x);
    script_key(KEY_ESC);
    create_by_drag();
    // Empties whatever the cancelled drag may have left in the queue, so that no step carries over
    // into later input.
    steps().clear();
    EXPECT_EQ(list_count(diagram.figures), 1);
    EXPECT_TRUE(screen_matches_redraw());
    EXPECT_EQ(diagram.modified, 0);
}

// Zoom 0.6667: the view box becomes diagram units, then the figure is
// snapped at its diagram place.
TEST_F(FigureEdit, CreateWhileZoomed) {
    // The conversion truncates in both directions. Row 800 / 0.6667 is 1199.9 and gives 1199, and
    // the height 41 / 0.6667 gives 61. Going back, 1199 * 0.6667 gives 799 and 61 gives 40, so the
    // figure's view box ends one row above the place where the drag began.
    zoom = 0.6667f;
    origin_y = 700;
    origin_x = 1400;
    set_view_origin(origin_y, origin_x);
    redraw_view();
    create(800, 1500, 840, 1620);
    Figure* f = newest();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(diagram_box(f), (Geometry{1199, 2249, 61, 181}));
    EXPECT_EQ(view_box(f), (Geometry{799, 1499, 40, 120}));
    EXPECT_TRUE(edit_invariants_hold());
}

// ---------------------------------------------------------------- sizing

TEST_F(FigureEdit, ResizeAboutTheCentre) {
    // The centre 1120, 2140 is kept, and the corner follows from half the new size, truncated: a
    // width of 75 gives 2140 - 37 = 2103. Sizes are raised to 8 x 11 at least, or to the room the
    // text needs, which depends on the type: the same text takes 75 columns in a box and 105 in a
    // diamond. A new_type of -1 keeps the type.
    struct Case {
        const char* what;
        int type, locks, group;
        const char* text;
        int new_type, height, width;
        Geometry box;
        int type_after;
    } cases[] = {
        // The figure: 1100, 2100, 40 x 80, centre 1120, 2140.
        {"larger", BOX, 0, 0, nullptr, -1, 60, 120, {1090, 2080, 60, 120}, BOX},
        {"smaller than the smallest", BOX, 0, 0, nullptr, -1, 2, 2, {1116, 2135, 8, 11}, BOX},
        {"height locked", BOX, LOCK_HEIGHT, 0, nullptr, -1, 60, 120, {1100, 2080, 40, 120}, BOX},
        {"width locked", BOX, LOCK_WIDTH, 0, nullptr, -1, 60, 120, {1090, 2100, 60, 80}, BOX},
        {"the text's room", BOX, 0, 0, "ABCDEFGHIJ", -1, 10, 10, {1112, 2103, 17, 75}, BOX},
        {"a new type needs more room", BOX, 0, 0, "ABCDEFGHIJ", DIAMOND, 40, 80, {1100, 2088, 40, 105}, DIAMOND},
        {"a new type alone", BOX, 0, 0, nullptr, HEXAGON, 40, 80, {1100, 2100, 40, 80}, HEXAGON},
        {"a member keeps type and size", BOX, 0, 2, nullptr, HEXAGON, 60, 120, {1100, 2100, 40, 80}, BOX},
        // 80 x 13/18 = 57.8: the circle grows to 57 rows, never shrinks.
        {"a circle grows round", CIRCLE, 0, 0, nullptr, -1, 40, 80, {1092, 2100, 57, 80}, CIRCLE},
        {"a locked circle keeps its size", CIRCLE, LOCK_WIDTH, 0, nullptr, -1, 60, 120, {1100, 2100, 40, 80},
         CIRCLE},
    };
    for (const Case& c : cases) {
        Figure* f = add_figure(c.type, 1100, 2100, 40, 80, c.text);
        Figure* g = add_figure(BOX, 1300, 2300, 40, 80);
        new_connector(f, g, 3, 0);
        f->locks = static_cast<uint8_t>(c.locks);
        f->group = static_cast<int16_t>(c.group);
        redraw_view();
        // Set beforehand because some cases, such as the group member, change nothing, while the
        // invariants ask for the flag. This test therefore checks the screen and the boxes, not
        // the marking.
        diagram.modified = 1;
        // The arguments take the width before the height, the reverse of the order in the table
        // and in Geometry.
        resize_figure(f, false, c.new_type, c.width, c.height);
        EXPECT_EQ(diagram_box(f), c.box) << c.what;
        EXPECT_EQ(view_box(f), c.box) << c.what;
        EXPECT_EQ(f->type, c.type_after) << c.what;
        EXPECT_TRUE(edit_invariants_hold()) << c.what;
        free_diagram();
    }
    // ignore_locks lifts them for the call and puts them back.
    Figure* f = add_figure(BOX, 1100, 2100, 40, 80);
    f->locks = LOCK_HEIGHT | LOCK_WIDTH;
    redraw_view();
    resize_figure(f, true, -1, 120, 60);
    EXPECT_EQ(diagram_box(f), (Geometry{1090, 2080, 60, 120}));
    EXPECT_EQ(f->locks, LOCK_HEIGHT | LOCK_WIDTH);
}

TEST_F(FigureEdit, ResizeWhileZoomedKeepsTheDiagramCentre) {
    zoom = 0.5f;
    // add_figure writes the same numbers into both boxes, which holds only at zoom 1.0. The figure
    // is therefore made empty, and its two boxes are filled in by hand at a ratio of two to one.
    Figure* f = add_figure(BOX, 0, 0, 0, 0);
    f->top = 2200;
    f->left = 4200;
    f->height = 80;
    f->width = 160;
    f->view_top = 1100;
    f->view_left = 2100;
    f->view_height = 40;
    f->view_width = 80;
    redraw_view();
    // The diagram centre is 2200 + 40 = 2240, so the new top is 2240 - 60 = 2180; the left edge is
    // 4280 - 120 = 4160.
    resize_figure(f, false, -1, 120, 60);  // view units: 120 x 240 in the diagram
    EXPECT_EQ(diagram_box(f), (Geometry{2180, 4160, 120, 240}));
    EXPECT_EQ(view_box(f), (Geometry{1090, 2080, 60, 120}));
    EXPECT_TRUE(edit_invariants_hold());
}

// The type features change the selected figures through the resize rules.
TEST_F(FigureEdit, TypeFeatureRetypesTheSelection) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80, "ABCDEFGHIJ");
    Figure* b = add_figure(BOX, 1200, 2100, 40, 80);
    Figure* member = add_figure(BOX, 1300, 2100, 40, 80);
    // Belonging to a group is enough to keep the type, although the figure is selected like the
    // others.
    member->group = 1;
    redraw_view();
    select_figure(a, false);
    select_figure(b, false);
    select_figure(member, true);
    diagram.modified = 0;
    execute_feature(figure_type_feature(DIAMOND));
    EXPECT_EQ(a->type, DIAMOND);
    EXPECT_EQ(a->width, 105) << "the text needs more room in a diamond";
    EXPECT_EQ(b->type, DIAMOND);
    EXPECT_EQ(member->type, BOX);
    EXPECT_EQ(list_count(diagram.selected_figures), 0) << "deselected after the operation";
    EXPECT_EQ(settings.default_type, DIAMOND);
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_F(FigureEdit, SizeGivesTheSelectionTheLastSelectedSize) {
    // The order of selection decides the outcome: c is selected last, so its 50 x 120 goes to a
    // and b, each about its own centre. For a that is 1120 - 25 = 1095 and 2140 - 60 = 2080.
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* b = add_figure(ELLIPSE, 1200, 2100, 60, 100);
    Figure* c = add_figure(BOX, 1300, 2100, 50, 120);
    b->locks = LOCK_HEIGHT;
    // The centre column of a, 2140, is off the grid. Snapping during the operation would move it
    // to 2144 and the left edge to 2084, so the expected 2080 shows that it was off, and the check
    // below that it came back on.
    snap_centers = 1;  // switched off while Size works
    redraw_view();
    select_figure(a, false);
    select_figure(b, false);
    select_figure(c, false);
    diagram.modified = 0;
    size_feature();
    EXPECT_EQ(diagram_box(a), (Geometry{1095, 2080, 50, 120}));
    EXPECT_EQ(diagram_box(b), (Geometry{1200, 2090, 60, 120})) << "the locked height stays";
    EXPECT_EQ(diagram_box(c), (Geometry{1300, 2100, 50, 120}));
    EXPECT_EQ(settings.default_height, 50);
    EXPECT_EQ(settings.default_width, 120);
    EXPECT_EQ(snap_centers, 1);
    EXPECT_TRUE(edit_invariants_hold());
    // With one figure selected: the message, and nothing changes.
    select_figure(a, false);
    // Queued in advance to answer the message; script_done() then proves that the message did
    // appear and took the key.
    script_key(KEY_ENTER);
    size_feature();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(diagram_box(a), (Geometry{1095, 2080, 50, 120}));
}

TEST_F(FigureEdit, SizeWithThePointer) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* b = add_figure(BOX, 1300, 2300, 40, 80);
    new_connector(a, b, 1, 0);
    redraw_view();
    pointer_at(1110, 2110, DRAG);
    // The pointer is put on the bottom-right corner, 1140, 2180.
    script_move(1145 - view_origin_y, 2190 - view_origin_x);
    script_move(1150 - view_origin_y, 2200 - view_origin_x);
    script_buttons(0);
    EXPECT_TRUE(size_interactive());
    EXPECT_TRUE(script_done());
    EXPECT_EQ(pointer_y, 1150);
    // The pointer holds the bottom-right corner while the centre stays, so each step counts twice:
    // 2 * (1150 - 1120) = 60 rows and 2 * (2200 - 2140) = 120 columns.
    EXPECT_EQ(diagram_box(a), (Geometry{1090, 2080, 60, 120}));
    EXPECT_EQ(settings.default_height, 60);
    EXPECT_EQ(settings.default_width, 120);
    EXPECT_TRUE(edit_invariants_hold());
    // Esc puts the size and the modified flag back.
    diagram.modified = 0;
    // This press must lie inside the box as resized above, which now starts at 1090, 2080.
    pointer_at(1100, 2090, DRAG);
    script_move(1170 - view_origin_y, 2230 - view_origin_x);
    script_key(KEY_ESC);
    EXPECT_TRUE(size_interactive());
    steps().clear();
    EXPECT_EQ(diagram_box(a), (Geometry{1090, 2080, 60, 120}));
    EXPECT_EQ(diagram.modified, 0);
    EXPECT_TRUE(screen_matches_redraw());
    // Not on a figure: false.
    pointer_at(1250, 2400, DRAG);
    EXPECT_FALSE(size_interactive());
}

// ---------------------------------------------------------------- moving

TEST_F(FigureEdit, DragMovesTheSelectionWithItsConnectors) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* b = add_figure(BOX, 1100, 2300, 40, 80);
    Figure* c = add_figure(BOX, 1250, 2100, 40, 80);
    Connector* ab = new_connector(a, b, 1, 0);
    Connector* ac = new_connector(a, c, 3, 1);
    redraw_view();
    select_figure(a, false);
    select_figure(b, false);
    // The move sets hold what goes along with the selection, so they are computed after the
    // selection is complete and before the drag.
    compute_move_sets(diagram.selected_figures);
    EXPECT_EQ(drag(1110, 2110, 1150, 2160), 1);
    EXPECT_EQ(diagram_box(a), (Geometry{1140, 2150, 40, 80}));
    EXPECT_EQ(diagram_box(b), (Geometry{1140, 2350, 40, 80}));
    EXPECT_EQ(diagram_box(c), (Geometry{1250, 2100, 40, 80}));
    // The ends on a follow its new box at 1140, 2150: the middle row is 1140 + 20 = 1160 and the
    // middle column 2150 + 40 = 2190. The end of the second connector on c stays, since c is not
    // selected.
    EXPECT_EQ(ab->y1, 1160);
    EXPECT_EQ(ac->x1, 2190);
    EXPECT_EQ(list_count(diagram.selected_figures), 0) << "deselected after the operation";
    EXPECT_TRUE(edit_invariants_hold());
    // A press away from the selection does not start.
    select_figure(a, false);
    compute_move_sets(diagram.selected_figures);
    pointer_at(1200, 2500, DRAG);
    EXPECT_EQ(drag_selection(0), 0);
    // The refused press left a selected, and the next drag needs an empty selection to pick up the
    // figure under the pointer.
    deselect_all();
    // With nothing selected the figure under the pointer moves alone and is
    // deselected again; a press on empty space does not start.
    EXPECT_EQ(drag(1260, 2110, 1270, 2130), 1);
    EXPECT_EQ(diagram_box(c), (Geometry{1260, 2120, 40, 80}));
    EXPECT_EQ(list_count(diagram.selected_figures), 0);
    EXPECT_EQ(list_count(diagram.selected_connectors), 0);
    EXPECT_TRUE(edit_invariants_hold());
    pointer_at(1320, 2500, DRAG);
    EXPECT_EQ(drag_selection(0), 0);
}

// The selection: S.  T is connected to S by a locked connector, U to T.
TEST_F(FigureEdit, LockedConnectorsAndPositionLocks) {
    // A horizontally locked connector has to stay level, so T takes over the rows but not the
    // columns; a stiff one passes on both. It works backwards too: when T may not move vertically,
    // S cannot either, and only its columns change. U hangs on a plain connector and does not pass
    // the movement on.
    struct Case {
        const char* what;
        int lock_h, stiff, s_locks, t_locks;
        Geometry s, t;
    } cases[] = {
        // The drag: 30 rows down, 40 columns right.
        {"plain: T stays", 0, 0, 0, 0, {1130, 2140, 40, 80}, {1100, 2300, 40, 80}},
        {"horizontal lock: T follows up and down", 1, 0, 0, 0, {1130, 2140, 40, 80}, {1130, 2300, 40, 80}},
        {"stiff: T follows both ways", 0, 1, 0, 0, {1130, 2140, 40, 80}, {1130, 2340, 40, 80}},
        {"T vertically locked: nothing moves vertically", 1, 0, 0, LOCK_VERTICAL_POSITION, {1100, 2140, 40, 80},
         {1100, 2300, 40, 80}},
        {"S vertically locked refuses the rows", 0, 0, LOCK_VERTICAL_POSITION, 0, {1100, 2140, 40, 80},
         {1100, 2300, 40, 80}},
        {"S horizontally locked refuses the columns", 0, 0, LOCK_HORIZONTAL_POSITION, 0, {1130, 2100, 40, 80},
         {1100, 2300, 40, 80}},
    };
    for (const Case& c : cases) {
        Figure* s = add_figure(BOX, 1100, 2100, 40, 80);
        Figure* t = add_figure(BOX, 1100, 2300, 40, 80);
        Figure* u = add_figure(BOX, 1250, 2300, 40, 80);
        Connector* st = new_connector(s, t, 1, 0);
        new_connector(t, u, 1, 0);
        st->lock_horizontal = static_cast<uint8_t>(c.lock_h);
        st->stiff = static_cast<uint8_t>(c.stiff);
        s->locks = static_cast<uint8_t>(c.s_locks);
        t->locks = static_cast<uint8_t>(c.t_locks);
        redraw_view();
        // Every case moves S along at least one axis, so the check of the invariants also proves
        // that the drag sets this flag.
        diagram.modified = 0;
        select_figure(s, false);
        compute_move_sets(diagram.selected_figures);
        drag(1110, 2110, 1140, 2150);
        EXPECT_EQ(diagram_box(s), c.s) << c.what;
        EXPECT_EQ(diagram_box(t), c.t) << c.what;
        EXPECT_EQ(diagram_box(u).left, 2300) << c.what;
        EXPECT_TRUE(edit_invariants_hold()) << c.what;
        free_diagram();
    }
}

TEST_F(FigureEdit, DragOnTheGridAndAtTheEdge) {
    snap_centers = 1;
    Figure* a = add_figure(BOX, 1104, 2112, 32, 64);  // centre 1120, 2144: on the grid
    redraw_view();
    struct Case {
        // The steps build on each other, each starting where the last one ended. 7 rows bring the
        // centre to 1127, which goes back to 1120; 9 bring it to 1129, which goes to 1136. In the
        // last step the centre column 2160 + 24 = 2184 is halfway and goes up to 2192, a shift of
        // 32.
        int dy, dx;
        int top, left;
    } cases[] = {{7, 7, 1104, 2112}, {9, 9, 1120, 2128}, {-9, 24, 1104, 2160}};
    for (const Case& c : cases) {
        // Copied before the drag, because the press and the target are both given relative to
        // where the figure stands now.
        const int top = a->top, left = a->left;
        drag(top + 5, left + 5, top + 5 + c.dy, left + 5 + c.dx);
        EXPECT_EQ(a->top, c.top) << c.dy << ", " << c.dx;
        EXPECT_EQ(a->left, c.left) << c.dy << ", " << c.dx;
        EXPECT_TRUE(edit_invariants_hold());
    }
    snap_centers = 0;
    free_diagram();
    // At the top-left of the diagram area the figures stop at 100.
    origin_y = origin_x = 100;
    set_view_origin(100, 100);
    Figure* b = add_figure(BOX, 130, 140, 40, 80);
    Figure* c = add_figure(BOX, 200, 120, 40, 80);
    redraw_view();
    select_figure(b, false);
    select_figure(c, false);
    compute_move_sets(diagram.selected_figures);
    // The pointer asks for 60 rows up and 29 columns left. b can go up only 30 and c left only 20
    // before reaching 100, so both figures move by 30 and 20 and keep their distance from each
    // other.
    drag(210, 130, 150, 101);
    EXPECT_EQ(diagram_box(b), (Geometry{100, 120, 40, 80}));
    EXPECT_EQ(diagram_box(c), (Geometry{170, 100, 40, 80}));
    EXPECT_TRUE(edit_invariants_hold());
}

// A drag against the left border scrolls the view; with outline scrolling
// the screen shows outlines meanwhile and is redrawn in full when the
// pointer stops.  S is selected; a stiff connector pulls T, whose connector
// to U is not selected.
TEST_F(FigureEdit, DragWithAutomaticScrollingInOutlines) {
    for (int outlines = 0; outlines < 2; ++outlines) {
        outline_scroll = static_cast<uint8_t>(outlines);
        Figure* s = add_figure(BOX, 1100, 2100, 40, 80, "S");
        Figure* t = add_figure(BOX, 1100, 2300, 40, 80, "T");
        Figure* u = add_figure(BOX, 1250, 2300, 40, 80, "U");
        new_connector(s, t, 3, 0)->stiff = 1;
        new_connector(t, u, 1, 2);
        // The view is put back for every pass, as the pass before has scrolled it.
        set_view_origin(1000, 2000);
        redraw_view();
        select_figure(s, false);
        compute_move_sets(diagram.selected_figures);
        pointer_at(1110, 2110, DRAG);
        // These are screen columns, since the view origin changes under way. Column 0 is reached
        // twice, with column 1 between, and each time the view scrolls 40 columns to the left.
        for (int col : {60, 0, 1, 0, 1})
            script_move(110, col);
        script_buttons(0);
        EXPECT_EQ(drag_selection(0), 1);
        EXPECT_TRUE(script_done());
        EXPECT_EQ(view_origin_x, 2000 - 2 * 40) << outlines;
        // The pointer ends at screen column 1 with the origin at 1920, so at view column 1921. It
        // started at 2110, which makes a shift of -189 and a left edge of 1911. The scrolled
        // distance must count as movement for this to come out.
        EXPECT_EQ(s->left, 2100 + (2000 - 80 + 1) - 2110) << outlines;
        EXPECT_EQ(t->left, s->left + 200) << outlines;
        EXPECT_EQ(outline_scroll_active, 0) << outlines;
        EXPECT_TRUE(edit_invariants_hold()) << outlines;
        free_diagram();
    }
    // Neither SetUp nor TearDown resets this setting, so it is put back here for the tests that
    // follow.
    outline_scroll = 0;
}

TEST_F(FigureEdit, EscBringsTheFiguresBackExactlyWhileZoomed) {
    zoom = 0.4444f;
    origin_y = 400;
    origin_x = 900;
    set_view_origin(origin_y, origin_x);
    Figure* a = add_figure(BOX, 0, 0, 0, 0);
    Figure* b = add_figure(BOX, 0, 0, 0, 0);
    for (Figure* f : {a, b}) {
        f->top = f == a ? 1133 : 1401;
        f->left = 2251;
        f->height = 90;
        f->width = 180;
        // Truncation loses what the way back would need: 1133 * 0.4444 gives 503, and 503 / 0.4444
        // gives only 1131. The checks after Esc therefore pass only if the old diagram coordinates
        // are restored themselves, not worked out again from the view box.
        f->view_top = static_cast<int16_t>(f->top * static_cast<double>(zoom));
        f->view_left = static_cast<int16_t>(f->left * static_cast<double>(zoom));
        f->view_height = static_cast<int16_t>(f->height * static_cast<double>(zoom));
        f->view_width = static_cast<int16_t>(f->width * static_cast<double>(zoom));
    }
    new_connector(a, b, 1, 0);
    const Geometry da = diagram_box(a), va = view_box(a), db = diagram_box(b);
    redraw_view();
    select_all();
    diagram.modified = 0;
    pointer_at(a->view_top + 5, a->view_left + 5, DRAG);
    // The targets are worked out from the figure's view box while the script is being queued,
    // before the drag moves the figure.
    for (int i = 1; i <= 5; ++i) script_move(a->view_top + 5 + 7 * i - origin_y, a->view_left + 5 + 11 * i - origin_x);
    script_key(KEY_ESC);
    EXPECT_EQ(drag_selection(0), 1);
    steps().clear();
    EXPECT_EQ(diagram_box(a), da);
    EXPECT_EQ(view_box(a), va);
    EXPECT_EQ(diagram_box(b), db);
    EXPECT_EQ(diagram.modified, 0);
    EXPECT_TRUE(screen_matches_redraw());
}

// Mode 1 follows the pointer until a button is pressed; Esc there leaves
// the objects where they are.
TEST_F(FigureEdit, FollowingThePointerUntilAPress) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    redraw_view();
    select_figure(a, false);
    compute_move_sets(diagram.selected_figures);
    // No button is down here. In mode 1 a press ends the movement, where in mode 0 the release
    // does.
    pointer_at(1120, 2140);
    script_move(1130 - origin_y, 2160 - origin_x);
    script_buttons(1);
    EXPECT_EQ(drag_selection(1), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(diagram_box(a), (Geometry{1110, 2120, 40, 80}));
    EXPECT_TRUE(edit_invariants_hold());
    select_figure(a, false);
    compute_move_sets(diagram.selected_figures);
    diagram.modified = 0;
    pointer_at(1130, 2160);
    script_move(1140 - origin_y, 2160 - origin_x);
    script_key(KEY_ESC);
    // The result 2 tells Esc in mode 1 apart from a finished move, while Esc in mode 0 gives 1.
    // The figure keeps the 10 rows it has followed the pointer, from 1110 to 1120.
    EXPECT_EQ(drag_selection(1), 2);
    EXPECT_EQ(diagram_box(a), (Geometry{1120, 2120, 40, 80}));
    EXPECT_EQ(diagram.modified, 0);
}

}  // namespace
