// Connecting: the hit test of a connector (on the line, within its
// tolerance, past its ends, on its label, and a line of no length); connect
// from the key and from a selected figure with the saved fields; "Figures
// are already connected" both ways; chains through empty space with the
// arrow kinds per segment; the right button, a key and Esc ending or
// abandoning a chain; connecting to a connector; splitting a connector at
// the pointer in its three modes with the arrowheads and the label kept,
// and a split that runs out of memory at every allocation leaving the
// connector and its label as they were; destroying connectors with shared
// arrowheads and deleted ones; the automatic alignment and lock after a
// connection.  Every operation leaves the screen a fresh redraw, the
// arrowhead counters a fresh redraw's and the diagram marked modified.
#include "edit/connectors.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/startup.h"
#include "display/redraw.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "platform/memory.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"
#include "ui/properties.h"

using namespace screen_fixture;
using namespace diagram_fixture;

namespace {

const int ORIGIN_Y = 1000, ORIGIN_X = 2000;
const uint16_t DRAG = 1, RIGHT = 2;

int count(const ObjectList& l) { return list_count(l); }

std::vector<Connector*> connectors() {
    std::vector<Connector*> out;
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n))
        out.push_back(static_cast<Connector*>(n->data));
    return out;
}

Connector* between(const Figure* a, const Figure* b) {
    for (Connector* c : connectors())
        if (c->from == a && c->to == b) return c;
    return nullptr;
}

// The live figures that are junction points, newest first.
std::vector<Figure*> junctions() {
    std::vector<Figure*> out;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        Figure* f = static_cast<Figure*>(n->data);
        if (is_junction_point(f)) out.push_back(f);
    }
    return out;
}

class Connect : public ::testing::Test {
protected:
    void SetUp() override {
        free_diagram();
        start_display(false);
        set_view_origin(ORIGIN_Y, ORIGIN_X);
        keyboard_set_shift_flags(0);
        auto_lock = auto_align = snap_centers = 0;
        end_connect_mode = 1;
        auto_deselect = 1;
        connect_mode = 0;
        diagram.modified = 0;
        a = add_figure(BOX, 1100, 2100, 40, 80);  // centre 1120, 2140
        b = add_figure(BOX, 1100, 2300, 40, 80);  // centre 1120, 2340
        c = add_figure(BOX, 1300, 2100, 40, 80);  // centre 1320, 2140
        redraw_view();
    }
    void TearDown() override {
        select_buttons = RIGHT;
        drag_buttons = DRAG;
        keyboard_set_shift_flags(0);
        auto_lock = auto_align = snap_centers = 0;
        grid_size = 32;
        connect_mode = 0;
        steps().clear();
        clear_move_sets();
        free_diagram();
        dos_memory_set_budget_kb(0);
        diagram.modified = 0;
    }
    void pointer_at(int y, int x, int buttons = 0) {
        mouse_host_position(x - ORIGIN_X, y - ORIGIN_Y);
        mouse_host_buttons(static_cast<uint16_t>(buttons));
        read_pointer();
    }
    static void move(int y, int x) { script_move(y - ORIGIN_Y, x - ORIGIN_X); }
    // The pointer at a view position of the view as it is.
    static void pointer_at_view(int y, int x) {
        mouse_host_position(x - view_origin_x, y - view_origin_y);
        read_pointer();
    }
    // A click of a button at a view position: move, press, release.
    static void click(int y, int x, int button = DRAG) {
        move(y, x);
        script_buttons(button);
        script_buttons(0);
    }
    // A key for the message box that the operation shows: given only once
    // the box reads the mouse, after its beep.
    static void answer_message() {
        script_key(KEY_ENTER);
        last_mark() = mouse_read_count();
    }
    // The rest of a script that the operation left alone (the release of
    // its last click goes to the main loop), and the buttons up.
    void finish() {
        steps().clear();
        pointer_at(pointer_y, pointer_x, 0);
    }
    Figure *a = nullptr, *b = nullptr, *c = nullptr;
};

// ---------------------------------------------------------------- hit test

TEST_F(Connect, ConnectorHitTable) {
    Connector* flat = new_connector(a, b, 0, 0);  // 1120, 2180 to 1120, 2299
    Connector* steep = new_connector(a, c, 0, 0);  // 1140, 2140 to 1299, 2140
    // A labelled diagonal: from b's bottom to a figure below and right.
    Figure* d = add_figure(BOX, 1300, 2400, 40, 80);
    Connector* slant = new_connector(b, d, 0, 0);  // 1140, 2340 to 1299, 2440
    Figure* label = add_figure(LABEL, 0, 0, 11, 30, "L");
    attach_label(label, slant);
    erase_connector(slant);
    route_connector(slant);
    // Two figures one row apart on one centre column: a line of no length.
    Figure* e = add_figure(BOX, 1200, 2600, 20, 40);  // bottom side row 1220
    Figure* f = add_figure(BOX, 1221, 2600, 20, 40);  // top side row 1220
    Connector* point = new_connector(e, f, 0, 0);
    ASSERT_EQ(point->y1, point->y2);
    ASSERT_EQ(point->x1, point->x2);
    const int py = point->y1, px = point->x1;
    const int label_y = label->view_top + label->view_height / 2, label_x = label->view_left + label->view_width / 2;
    struct Case {
        const char* what;
        const Connector* k;
        int y, x;
        bool hit;
    } cases[] = {
        {"on the flat line", flat, 1120, 2240, true},
        {"3 rows below it", flat, 1123, 2240, true},
        {"4 rows below it", flat, 1124, 2240, false},
        {"at its first column", flat, 1120, 2180, true},
        {"a column before its start", flat, 1120, 2179, false},
        {"a column past its end", flat, 1120, 2300, false},
        {"on the steep line", steep, 1200, 2140, true},
        {"5 columns beside it", steep, 1200, 2145, true},
        {"6 columns beside it", steep, 1200, 2146, false},
        {"a row past its end", steep, 1300, 2140, false},
        {"on the label", slant, label_y, label_x, true},
        {"on the label, 6 columns off the line", slant, label_y, label_x + 6, false},
        {"on the line of no length", point, py, px, true},
        {"3 rows and 5 columns off it", point, py - 3, px + 5, true},
        {"4 rows off it", point, py + 4, px, false},
        {"6 columns off it", point, py, px - 6, false},
    };
    for (const Case& t : cases) {
        pointer_at(t.y, t.x);
        EXPECT_EQ(connector_hit(t.k), t.hit) << t.what;
    }
}

// ---------------------------------------------------------------- connect

TEST_F(Connect, FromTheKeyToAClickOnAnotherFigure) {
    pointer_at(1120, 2140);
    move(1120, 2200);
    move(1120, 2250);
    click(1120, 2340);
    connect_feature();
    finish();
    ASSERT_EQ(count(diagram.connectors), 1);
    Connector* k = between(a, b);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->arrows, 1) << "the default arrow kind";
    EXPECT_EQ(k->line_style, 0);
    EXPECT_EQ(k->orientation, 3);
    EXPECT_EQ(k->y1, 1120);
    EXPECT_EQ(k->x1, 2180);
    EXPECT_EQ(k->y2, 1120);
    EXPECT_EQ(k->x2, 2299 - 8);
    EXPECT_EQ(a->connections, 1);
    EXPECT_EQ(b->connections, 1);
    EXPECT_EQ(b->arrows_left, 1);
    EXPECT_EQ(connect_mode, 0) << "end connector mode after each connector";
    EXPECT_EQ(count(diagram.figures), 3) << "the rubber band's point is gone";
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_F(Connect, FromTheSelectedFigureWithShiftKeepingConnectMode) {
    pointer_at(1120, 2140, RIGHT);
    script_buttons(0);
    click_select();
    steps().clear();
    ASSERT_TRUE(c->selected == 0 && a->selected == 1);
    pointer_at(1300, 2500);  // anywhere: the selected figure starts
    click(1320, 2140);
    settings.default_arrows = 3;
    keyboard_set_shift_flags(SHIFT_LEFT);
    connect_feature();
    finish();
    keyboard_set_shift_flags(0);
    Connector* k = between(a, c);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->arrows, 3);
    EXPECT_EQ(k->orientation, 1);
    EXPECT_EQ(connect_mode, 1) << "Shift held: connect mode stays on";
    EXPECT_EQ(count(diagram.selected_figures), 0);
    EXPECT_EQ(count(diagram.selected_connectors), 0);
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_F(Connect, FiguresAlreadyConnectedEitherWay) {
    new_connector(a, b, 1, 0);
    redraw_view();
    for (bool reverse : {false, true}) {
        pointer_at(1120, reverse ? 2340 : 2140);
        click(1120, reverse ? 2140 : 2340);
        answer_message();
        connect_feature();
        EXPECT_TRUE(script_done()) << "a message took the key";
        finish();
        EXPECT_EQ(count(diagram.connectors), 1);
        EXPECT_EQ(connect_mode, 0);
        EXPECT_TRUE(edit_invariants_hold());
    }
}

TEST_F(Connect, AtMostOneFigureSelected) {
    select_figure(a, false);
    select_figure(b, false);
    pointer_at(1300, 2500);
    answer_message();
    connect_feature();
    EXPECT_TRUE(script_done()) << "the message took the key";
    EXPECT_EQ(count(diagram.connectors), 0);
    EXPECT_EQ(count(diagram.selected_figures), 2) << "nothing changed";
}

TEST_F(Connect, ChainsThroughEmptySpaceTakeTheArrowKindsPerSegment) {
    struct Case {
        int kind, first, middle, last;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 2, 0, 0}, {3, 2, 0, 1}};
    for (const Case& t : cases) {
        free_diagram();
        a = add_figure(BOX, 1100, 2100, 40, 80);
        b = add_figure(BOX, 1100, 2500, 40, 80);
        redraw_view();
        settings.default_arrows = static_cast<int16_t>(t.kind);
        pointer_at(1120, 2140);
        click(1200, 2250);
        click(1250, 2350);
        click(1120, 2540);
        connect_feature();
        finish();
        const std::vector<Figure*> points = junctions();
        ASSERT_EQ(points.size(), 2u) << "kind " << t.kind;
        Figure* p2 = points[0];
        Figure* p1 = points[1];
        // 4.5 x 6.5 at zoom 1, truncated: 4 rows by 6 columns centred on
        // the clicks.
        EXPECT_EQ(p1->view_top, 1200 - 2);
        EXPECT_EQ(p1->view_left, 2250 - 3);
        EXPECT_EQ(p1->view_height, 4);
        EXPECT_EQ(p1->view_width, 6);
        EXPECT_EQ(p2->view_top, 1250 - 2);
        EXPECT_EQ(p2->view_left, 2350 - 3);
        EXPECT_EQ(p1->top, p1->view_top);
        EXPECT_EQ(p1->height, 4);
        EXPECT_EQ(p1->text, nullptr);
        ASSERT_EQ(count(diagram.connectors), 3);
        ASSERT_NE(between(a, p1), nullptr);
        ASSERT_NE(between(p1, p2), nullptr);
        ASSERT_NE(between(p2, b), nullptr);
        EXPECT_EQ(between(a, p1)->arrows, t.first) << "kind " << t.kind;
        EXPECT_EQ(between(p1, p2)->arrows, t.middle) << "kind " << t.kind;
        EXPECT_EQ(between(p2, b)->arrows, t.last) << "kind " << t.kind;
        EXPECT_EQ(settings.default_arrows, t.kind);
        EXPECT_TRUE(edit_invariants_hold()) << "kind " << t.kind;
    }
}

// A bend made through empty space at every zoom: 4.5 x 6.5 at the zoom,
// truncated, but at least one unit each way, so that far zoomed out the
// point still has a size and, back at zoom 1.0, the pointer can take hold of
// it again to move the bend; its view geometry is that of its diagram
// geometry, so that the saved diagram, opened again, shows the bend where
// it was.
TEST_F(Connect, AJunctionPointMadeFarZoomedOutCanBeTakenHoldOfAgain) {
    auto screen_y = [](int view_y) { return view_y - view_origin_y; };
    auto screen_x = [](int view_x) { return view_x - view_origin_x; };
    for (int steps_out = -1; steps_out <= 6; ++steps_out) {  // -1: one step in
        free_diagram();
        start_display(false);
        set_view_origin(ORIGIN_Y, ORIGIN_X);
        a = add_figure(BOX, 1100, 2100, 40, 80);
        b = add_figure(BOX, 1100, 2300, 40, 80);
        redraw_view();
        mouse_host_position(140, 120);
        read_pointer();
        if (steps_out < 0) zoom_in();
        for (int i = 0; i < steps_out; ++i) zoom_out();
        const double z = zoom;
        const int ay = a->view_top + a->view_height / 2, ax = a->view_left + a->view_width / 2;
        const int by = b->view_top + b->view_height / 2, bx = b->view_left + b->view_width / 2;
        const int py = ay + 4 + static_cast<int>(40 * z), px = (ax + bx) / 2;
        mouse_host_position(screen_x(ax), screen_y(ay));
        read_pointer();
        script_move(screen_y(py), screen_x(px));
        script_buttons(DRAG);
        script_buttons(0);
        script_move(screen_y(by), screen_x(bx));
        script_buttons(DRAG);
        script_buttons(0);
        connect_feature();
        finish();
        const std::vector<Figure*> points = junctions();
        ASSERT_EQ(points.size(), 1u) << "zoom " << z;
        Figure* p = points[0];
        // The diagram size of at least one unit each way taken from the
        // view size, and the view geometry the one a reload gives.
        EXPECT_EQ(p->height, static_cast<int>(std::max(1, static_cast<int>(z * 4.5)) / z)) << "zoom " << z;
        EXPECT_EQ(p->width, static_cast<int>(std::max(1, static_cast<int>(z * 6.5)) / z)) << "zoom " << z;
        EXPECT_GE(p->height, 1) << "zoom " << z;
        EXPECT_GE(p->width, 1) << "zoom " << z;
        EXPECT_EQ(p->view_top, static_cast<int>(p->top * z)) << "zoom " << z;
        EXPECT_EQ(p->view_left, static_cast<int>(p->left * z)) << "zoom " << z;
        EXPECT_EQ(p->view_height, static_cast<int>(p->height * z)) << "zoom " << z;
        EXPECT_EQ(p->view_width, static_cast<int>(p->width * z)) << "zoom " << z;
        ASSERT_NE(between(a, p), nullptr) << "zoom " << z;
        ASSERT_NE(between(p, b), nullptr) << "zoom " << z;
        EXPECT_TRUE(edit_invariants_hold()) << "zoom " << z;

        set_zoom(1.0f, ORIGIN_Y, ORIGIN_X);
        pointer_at_view(p->view_top + p->view_height / 2, p->view_left + p->view_width / 2);
        EXPECT_TRUE(figure_hit(p)) << "the bend made at zoom " << z << " cannot be taken hold of at zoom 1.0";
    }
}

TEST_F(Connect, TheRightButtonOrAKeyEndsTheChainAtANewPoint) {
    settings.default_arrows = 3;
    // The right button: a chain of one segment, both arrowheads on it.
    pointer_at(1120, 2140);
    click(1250, 2350, RIGHT);
    connect_feature();
    finish();
    ASSERT_EQ(junctions().size(), 1u);
    Figure* p = junctions()[0];
    ASSERT_NE(between(a, p), nullptr);
    EXPECT_EQ(between(a, p)->arrows, 3);
    EXPECT_TRUE(edit_invariants_hold());
    // A key after one bend: the last segment ends at a point under the
    // pointer, the key is taken.
    pointer_at(1320, 2140);
    click(1250, 2250);
    move(1330, 2400);
    script_key(KEY_A);
    connect_feature();
    EXPECT_TRUE(script_done());
    finish();
    ASSERT_EQ(junctions().size(), 3u);
    Figure* end = junctions()[0];
    Figure* bend = junctions()[1];
    EXPECT_EQ(end->view_top, 1330 - 2);
    EXPECT_EQ(end->view_left, 2400 - 3);
    EXPECT_EQ(between(c, bend)->arrows, 2);
    EXPECT_EQ(between(bend, end)->arrows, 1);
    EXPECT_FALSE(key_waiting());
    EXPECT_TRUE(edit_invariants_hold());
}

// With the mouse roles given to other buttons (TANO.CFG: RIGHT_BUTTON =
// DRAG, LEFT_BUTTON = SELECT, as a left-handed user sets them), the button of
// the drag role goes on through empty space and the button of the select
// role ends the chain at a new point, as the right and left buttons do with
// the roles the program starts with.
TEST_F(Connect, TheSelectButtonEndsTheChainWhateverButtonHasThatRole) {
    select_buttons = DRAG;  // the left button (TearDown gives the roles back)
    drag_buttons = RIGHT;
    settings.default_arrows = 1;
    pointer_at(1120, 2140);
    click(1200, 2250, RIGHT);
    click(1250, 2350, RIGHT);
    click(1120, 2340, RIGHT);
    connect_feature();
    finish();
    const std::vector<Figure*> bends = junctions();
    ASSERT_EQ(bends.size(), 2u) << "the drag button's clicks make bends and end on b";
    EXPECT_NE(between(bends[0], b), nullptr);
    EXPECT_TRUE(edit_invariants_hold());

    pointer_at(1320, 2140);
    click(1250, 2450, RIGHT);
    click(1330, 2400, DRAG);
    connect_feature();
    finish();
    const std::vector<Figure*> points = junctions();
    ASSERT_EQ(points.size(), 4u) << "the select button ends the chain at a new point";
    EXPECT_NE(between(c, points[1]), nullptr);
    EXPECT_NE(between(points[1], points[0]), nullptr);
    EXPECT_EQ(points[0]->view_top, 1330 - 2);
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_F(Connect, EscAbandonsTheChainAndItsNewStart) {
    // Started on empty space: the start point goes again with Esc.
    pointer_at(1250, 2500);
    move(1300, 2600);
    script_key(KEY_ESC);
    start_connect_mode();
    connect_feature();
    finish();
    EXPECT_EQ(count(diagram.figures), 3);
    EXPECT_EQ(count(diagram.connectors), 0);
    EXPECT_EQ(connect_mode, 0);
    EXPECT_TRUE(edit_invariants_hold());
    // After one bend Esc keeps what was made: the first segment stays.
    pointer_at(1120, 2140);
    click(1250, 2250);
    move(1300, 2300);
    script_key(KEY_ESC);
    connect_feature();
    finish();
    EXPECT_EQ(count(diagram.connectors), 1);
    ASSERT_EQ(junctions().size(), 1u);
    EXPECT_NE(between(a, junctions()[0]), nullptr);
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_F(Connect, ToAConnectorThroughANewJunctionPoint) {
    Connector* ab = new_connector(a, b, 1, 0);  // row 1120 from 2180 to 2291
    (void)ab;
    redraw_view();
    pointer_at(1320, 2140);
    click(1121, 2240);  // on the line, a row off it
    connect_feature();
    finish();
    ASSERT_EQ(junctions().size(), 1u);
    Figure* p = junctions()[0];
    // The point sits on the line's own row: 8 rows high from 4 above,
    // trunc(8 x 18/13) = 11 columns wide from trunc(x - 4.54).
    EXPECT_EQ(p->view_top, 1120 - 4);
    EXPECT_EQ(p->view_height, 8);
    EXPECT_EQ(p->view_width, 11);
    EXPECT_EQ(p->view_left, 2235);
    ASSERT_EQ(count(diagram.connectors), 3);
    EXPECT_NE(between(p, a), nullptr);
    EXPECT_NE(between(p, b), nullptr);
    ASSERT_NE(between(c, p), nullptr);
    EXPECT_EQ(between(c, p)->arrows, 1) << "the only segment takes the kind";
    EXPECT_EQ(between(p, b)->arrows, 1) << "the arrowhead at b stays";
    EXPECT_EQ(between(p, a)->arrows, 0);
    EXPECT_EQ(b->arrows_left, 1);
    EXPECT_TRUE(edit_invariants_hold());
}

// With centre snapping the point inserted into the connector goes to the
// nearest half-grid point together with the pointer, so the connection
// still ends on it (the pointer alone would often leave the point and end
// the connection at a new point off the connector).
TEST_F(Connect, ToAConnectorWithCentreSnapping) {
    snap_centers = 1;
    grid_size = 32;
    new_connector(a, b, 1, 0);  // row 1120 from 2180 to 2291
    redraw_view();
    pointer_at(1320, 2140);
    click(1122, 2232);  // the point spans 2227..2237; the half-grid column is 2240
    connect_feature();
    finish();
    ASSERT_EQ(junctions().size(), 1u);
    Figure* p = junctions()[0];
    const FigurePoint centre = figure_centre(p, true);
    EXPECT_EQ(centre.y % 16, 0);
    EXPECT_EQ(centre.x % 16, 0);
    EXPECT_EQ(centre.x, 2240);
    ASSERT_EQ(count(diagram.connectors), 3);
    EXPECT_NE(between(c, p), nullptr);
    EXPECT_NE(between(p, a), nullptr);
    EXPECT_NE(between(p, b), nullptr);
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_F(Connect, AutomaticAlignmentAndLockAfterAConnection) {
    auto_align = 1;
    auto_lock = 1;
    // c a little right of a's column: the connection is nearly vertical,
    // c moves under a and the connector is locked vertical.
    draw_figure(c);
    c->left = c->view_left = 2110;
    draw_figure(c);
    pointer_at(1120, 2140);
    click(1320, 2150);
    connect_feature();
    finish();
    Connector* k = between(a, c);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(c->left, 2100);
    EXPECT_EQ(c->view_left, 2100);
    EXPECT_EQ(k->lock_vertical, 1);
    EXPECT_EQ(k->lock_horizontal, 0);
    EXPECT_TRUE(edit_invariants_hold());
}

// The screen as it is when a message box takes its key: the scripted input
// with a picture taken just before a key is given.
PngImage& screen_at_key() {
    static PngImage image;
    return image;
}
void pump_with_pictures(uint32_t wait_ms) {
    if (!steps().empty() && steps().front().kind == Step::KEY && keyboard_buffer_count() == 0 &&
        mouse_read_count() != last_mark()) {
        PngImage& image = screen_at_key();
        image.width = kit_width();
        image.height = kit_height();
        image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
        host_compose_rgb(image.pixels.data());
    }
    scripted_pump(wait_ms);
}
const HostBackend& backend_with_pictures() {
    static HostBackend backend = [] {
        HostBackend b = scripted_backend();
        b.pump = pump_with_pictures;
        return b;
    }();
    return backend;
}

// Every message of connecting, read off the screen while its box waits.
TEST_F(Connect, EveryMessageOfConnecting) {
    host_set_backend(&backend_with_pictures());
    struct Case {
        const char* message;
        void (*prepare)(Figure* a, Figure* b);
        uint32_t room;   // free memory left for the operation; 0: all there is
        bool click;      // the connection gets as far as the click on b
        bool connected;  // a connector from a to b afterwards
    } cases[] = {
        {"Figures are already connected", [](Figure* a, Figure* b) { new_connector(b, a, 0, 0); }, 0, true, false},
        {"At most one figure should be selected",
         [](Figure* a, Figure* b) {
             select_figure(a, false);
             select_figure(b, false);
         },
         0, false, false},
        {"WARNING: memory is low", [](Figure*, Figure*) {}, 4000, true, true},
        // Not even the rubber band's point.
        {"Out of memory", [](Figure*, Figure*) {}, 40, false, false},
    };
    for (const Case& t : cases) {
        free_diagram();
        a = add_figure(BOX, 1100, 2100, 40, 80);
        b = add_figure(BOX, 1100, 2300, 40, 80);
        t.prepare(a, b);
        redraw_view();
        screen_at_key() = PngImage{};
        void* filler = t.room ? dos_alloc(dos_free_bytes() - 16 - t.room) : nullptr;
        pointer_at(1120, 2140);
        if (t.click) click(1120, 2340);
        answer_message();
        connect_feature();
        EXPECT_TRUE(script_done()) << t.message;
        finish();
        dos_free(filler);
        const PngImage& shot = screen_at_key();
        ASSERT_GT(shot.width, 0) << t.message;
        EXPECT_TRUE(find_text(shot, t.message, TextFont::SCREEN, char_width + 1, 0xFFFFFF, 0, 0, shot.height - 1,
                              shot.width - 1)
                        .found)
            << t.message;
        EXPECT_EQ(between(a, b) != nullptr, t.connected) << t.message;
        EXPECT_EQ(connect_mode, 0) << t.message;
        EXPECT_EQ(count(diagram.figures), 2) << t.message;
        EXPECT_TRUE(screen_matches_redraw()) << t.message;
    }
}

// ---------------------------------------------------------------- split

TEST_F(Connect, SplitKeepsTheArrowheadsWhereTheyWere) {
    struct Case {
        int mode, kind, toward_from, toward_to;
    } cases[] = {
        {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 2, 1, 0}, {0, 3, 1, 1},
        {2, 0, 0, 0}, {2, 1, 2, 1}, {2, 2, 1, 2}, {2, 3, 3, 3},
    };
    for (const Case& t : cases) {
        free_diagram();
        a = add_figure(BOX, 1100, 2100, 40, 80);
        b = add_figure(BOX, 1300, 2300, 40, 80);
        Connector* k = new_connector(a, b, t.kind, 2);
        k->lock_horizontal = 1;
        redraw_view();
        diagram.modified = 0;
        pointer_at((k->y1 + k->y2) / 2, (k->x1 + k->x2) / 2);
        ASSERT_TRUE(split_connector_at_pointer(t.mode));
        ASSERT_EQ(junctions().size(), 1u);
        Figure* p = junctions()[0];
        Connector* to_a = between(p, a);
        Connector* to_b = between(p, b);
        ASSERT_TRUE(to_a && to_b);
        EXPECT_EQ(to_a->arrows, t.toward_from) << "mode " << t.mode << " kind " << t.kind;
        EXPECT_EQ(to_b->arrows, t.toward_to) << "mode " << t.mode << " kind " << t.kind;
        EXPECT_EQ(to_a->line_style, 2);
        EXPECT_EQ(to_b->lock_horizontal, 1);
        EXPECT_EQ(count(diagram.connectors), 2);
        EXPECT_EQ(p->connections, 2);
        EXPECT_FALSE(p->selected);
        if (t.mode == 2) {
            const FigurePoint centre = figure_centre(p, false);
            EXPECT_EQ(pointer_y, centre.y);
            EXPECT_EQ(pointer_x, centre.x);
        }
        EXPECT_TRUE(edit_invariants_hold()) << "mode " << t.mode << " kind " << t.kind;
    }
}

TEST_F(Connect, SplitGivesTheLabelToTheFartherHalf) {
    struct Case {
        const char* what;
        int y, x;  // on the flat line a-b from 2180 to 2300
        bool toward_b;
    } cases[] = {
        {"near a", 1120, 2200, true},
        {"near b", 1122, 2280, false},
        {"just as far from both", 1121, 2240, true},
    };
    for (const Case& t : cases) {
        free_diagram();
        a = add_figure(BOX, 1100, 2100, 40, 80);
        b = add_figure(BOX, 1100, 2301, 40, 80);
        Connector* k = new_connector(a, b, 0, 0);
        ASSERT_EQ(k->x1, 2180);
        ASSERT_EQ(k->x2, 2300);
        Figure* label = add_figure(LABEL, 0, 0, 11, 20, "L");
        attach_label(label, k);
        select_connector(k);  // a selected connector's label is hidden
        redraw_view();
        pointer_at(t.y, t.x);
        ASSERT_TRUE(split_connector_at_pointer(0)) << t.what;
        Figure* p = junctions()[0];
        Connector* keeper = t.toward_b ? between(p, b) : between(p, a);
        Connector* other = t.toward_b ? between(p, a) : between(p, b);
        ASSERT_TRUE(keeper && other);
        EXPECT_EQ(keeper->label, label) << t.what;
        EXPECT_EQ(keeper->label_id, label->id);
        EXPECT_EQ(other->label, nullptr);
        EXPECT_EQ(label->highlighted, 0) << "shown again";
        EXPECT_EQ(label->view_left + label->view_width / 2, (keeper->x1 + keeper->x2) / 2) << "on the new midpoint";
        EXPECT_EQ(count(diagram.figures), 4);
        EXPECT_EQ(count(diagram.selected_connectors), 0);
        EXPECT_TRUE(edit_invariants_hold()) << t.what;
    }
}

TEST_F(Connect, SplitWithTheDragButtonDragsTheNewBend) {
    Connector* k = new_connector(a, b, 1, 0);
    (void)k;
    redraw_view();
    pointer_at(1120, 2240, DRAG);
    script_move(1200 - ORIGIN_Y, 2250 - ORIGIN_X);
    script_move(1230 - ORIGIN_Y, 2260 - ORIGIN_X);
    script_buttons(0);
    ASSERT_TRUE(split_connector_at_pointer(1));
    EXPECT_TRUE(script_done());
    Figure* p = junctions()[0];
    const FigurePoint centre = figure_centre(p, false);
    // The point's centre was under the pointer (1120, 2240); the drag moved
    // it by (110, 20).
    EXPECT_EQ(centre.y, 1120 + 110);
    EXPECT_EQ(centre.x, 2240 + 20);
    EXPECT_FALSE(p->selected);
    EXPECT_EQ(count(diagram.selected_figures), 0);
    EXPECT_EQ(between(p, b)->arrows, 1);
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_F(Connect, SplitFindsNothingOrIsRefused) {
    Connector* k = new_connector(a, b, 1, 0);
    redraw_view();
    pointer_at(1200, 2240);
    EXPECT_FALSE(split_connector_at_pointer(0)) << "no connector under the pointer";
    pointer_at(1120, 2240);
    select_figure(c, false);
    EXPECT_FALSE(split_connector_at_pointer(0)) << "a figure is selected";
    deselect_all();
    a->group = b->group = 3;
    EXPECT_FALSE(split_connector_at_pointer(0)) << "the connector belongs to a custom figure";
    EXPECT_EQ(count(diagram.connectors), 1);
    EXPECT_EQ(connectors()[0], k);
    EXPECT_TRUE(screen_matches_redraw());
}

// The memory runs out at every allocation of the split in turn (the
// point, its node in the figures list, each half and its node): the
// connector keeps its label, its ends and their counts, nothing new stays,
// and the message is shown.  With room for all of them the split is whole.
TEST_F(Connect, SplitRunningOutOfMemoryLeavesTheConnectorAsItWas) {
    const uint32_t header = 16, figure = sizeof(Figure) + header, node = sizeof(ListNode) + header,
                   connector = sizeof(Connector) + header;
    const uint32_t steps_made[] = {figure, node, connector, node, connector, node};
    std::vector<uint32_t> rooms = {0};
    uint32_t needed = 0;
    for (uint32_t step : steps_made) {
        rooms.push_back(needed + step / 2);
        needed += step;
        rooms.push_back(needed - 1);
    }
    rooms.push_back(needed);
    int failures = 0, successes = 0;
    for (uint32_t room : rooms) {
        free_diagram();
        a = add_figure(BOX, 1100, 2100, 40, 80);
        b = add_figure(BOX, 1100, 2300, 40, 80);
        Connector* k = new_connector(a, b, 3, 1);
        Figure* label = add_figure(LABEL, 0, 0, 11, 20, "L");
        attach_label(label, k);
        erase_connector(k);
        route_connector(k);
        redraw_view();
        diagram.modified = 0;
        const int16_t next_id = settings.next_id;
        dos_memory_set_budget_kb(0);
        void* filler = dos_alloc(dos_free_bytes() - 16 - room);
        ASSERT_NE(filler, nullptr);
        pointer_at(1120, 2220);
        answer_message();
        const bool split = split_connector_at_pointer(0);
        const bool message = script_done();
        steps().clear();
        dos_free(filler);
        EXPECT_EQ(split, room >= needed) << room;
        if (split) {
            ++successes;
            EXPECT_FALSE(message) << room;
            EXPECT_EQ(count(diagram.connectors), 2) << room;
            EXPECT_EQ(junctions().size(), 1u) << room;
            EXPECT_TRUE(edit_invariants_hold()) << room;
            continue;
        }
        ++failures;
        EXPECT_TRUE(message) << "\"Out of memory\" at " << room;
        ASSERT_EQ(count(diagram.connectors), 1) << room;
        EXPECT_EQ(connectors()[0], k) << room;
        EXPECT_EQ(k->label, label) << room;
        EXPECT_EQ(k->label_id, label->id) << room;
        EXPECT_EQ(count(diagram.figures), 3) << room;
        EXPECT_EQ(a->connections, 1);
        EXPECT_EQ(b->connections, 1);
        EXPECT_EQ(settings.next_id, next_id);
        EXPECT_EQ(diagram.modified, 0);
        EXPECT_TRUE(screen_matches_redraw()) << room;
    }
    EXPECT_EQ(failures, 13);
    EXPECT_EQ(successes, 1);
}

// ---------------------------------------------------------------- destroy

TEST_F(Connect, DestroyKeepsASharedArrowheadAndFreesTheLabel) {
    // a and d both reach b's left side: one arrowhead for two.
    Figure* d = add_figure(BOX, 1160, 2150, 30, 60);
    Connector* ab = new_connector(a, b, 1, 0);
    Connector* db = new_connector(d, b, 1, 0);
    ASSERT_EQ(ab->orientation, 3);
    ASSERT_EQ(db->orientation, 3);
    Figure* label = add_figure(LABEL, 0, 0, 11, 20, "L");
    attach_label(label, ab);
    redraw_view();
    ASSERT_EQ(b->arrows_left, 2);
    destroy_connector(ab, true);
    EXPECT_EQ(count(diagram.connectors), 1);
    EXPECT_EQ(count(diagram.figures), 4) << "the label went";
    EXPECT_EQ(a->connections, 0);
    EXPECT_EQ(b->connections, 1);
    EXPECT_EQ(b->arrows_left, 1) << "the arrowhead stays for d";
    EXPECT_TRUE(screen_matches_redraw());
    // A deleted connector: its ends were counted off when it was deleted.
    erase_connector(db);
    list_remove(diagram.connectors, db);
    db->list_state = STATE_DELETED;
    uncount_end(d);
    uncount_end(b);
    list_push_front(diagram.deleted_connectors, db);
    redraw_view();
    destroy_connector(db, true);
    EXPECT_EQ(count(diagram.deleted_connectors), 0);
    EXPECT_EQ(b->connections, 0);
    EXPECT_EQ(d->connections, 0);
    EXPECT_TRUE(screen_matches_redraw());
}

TEST_F(Connect, DestroyingASelectedLabelledConnector) {
    Connector* ab = new_connector(a, b, 3, 1);
    Figure* label = add_figure(LABEL, 0, 0, 11, 20, "L");
    attach_label(label, ab);
    select_connector(ab);
    redraw_view();
    ASSERT_EQ(label->highlighted, 1);
    destroy_connector(ab, true);
    EXPECT_EQ(list_count(diagram.selected_connectors), 0);
    EXPECT_EQ(count(diagram.figures), 3);
    EXPECT_EQ(a->arrows_right + b->arrows_left, 0);
    EXPECT_TRUE(screen_matches_redraw());
}

// B takes two arrowheads on its left side, from A and from D.  Moving it,
// sizing it and changing its type erase its connectors before and draw them
// after, and the shared arrowhead is counted once for each connector; a
// move that takes B below A and D gives both connectors B's top side.
TEST_F(Connect, TheConnectorsOfAMovedOrSizedFigureFollowIt) {
    Figure* d = add_figure(BOX, 1160, 2150, 30, 60);
    new_connector(a, b, 1, 0);
    new_connector(d, b, 1, 2);
    redraw_view();
    ASSERT_EQ(b->arrows_left, 2);
    pointer_at(1120, 2340, DRAG);
    move(1140, 2350);
    move(1150, 2360);
    script_buttons(0);
    ASSERT_EQ(drag_selection(0), 1);
    finish();
    EXPECT_EQ(b->top, 1130);
    EXPECT_EQ(b->arrows_left, 2);
    EXPECT_TRUE(edit_invariants_hold());
    resize_figure(b, false, -1, 140, 60);
    EXPECT_EQ(b->view_height, 60);
    EXPECT_TRUE(edit_invariants_hold());
    resize_figure(b, false, DIAMOND, 140, 60);
    EXPECT_EQ(b->type, DIAMOND);
    EXPECT_TRUE(edit_invariants_hold());
    pointer_at(1160, 2370, DRAG);
    move(1250, 2200);
    move(1290, 2140);
    script_buttons(0);
    ASSERT_EQ(drag_selection(0), 1);
    finish();
    EXPECT_EQ(b->arrows_top, 2) << "both connectors now end on B's top";
    EXPECT_EQ(b->arrows_left, 0);
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_F(Connect, ADeletedConnectorBetweenTheFiguresIsDropped) {
    Connector* old = new_connector(a, b, 1, 0);
    erase_connector(old);
    list_remove(diagram.connectors, old);
    old->list_state = STATE_DELETED;
    uncount_end(a);
    uncount_end(b);
    list_push_front(diagram.deleted_connectors, old);
    redraw_view();
    pointer_at(1120, 2340);
    click(1120, 2140);
    connect_feature();
    finish();
    EXPECT_EQ(count(diagram.deleted_connectors), 0);
    ASSERT_NE(between(b, a), nullptr);
    EXPECT_TRUE(edit_invariants_hold());
}

}  // namespace
