// Connector routing and drawing: the side pair from the figures' centres,
// the attachment points and line ends with and without arrowheads, junction
// points, arrowheads only from zoom 0.5 and shared between connectors on one
// side, every kind and style with a label drawn and erased leaving the page
// as it was, the gap around a label, the selection pattern, the label kept
// on the midpoint, and the command panel's connector icons.
#include "tests/display/screen_fixture.h"

#include <vector>

#include "display/shapes.h"
#include "edit/connectors.h"
#include "tests/edit/diagram_fixture.h"

using namespace screen_fixture;
using namespace diagram_fixture;

namespace {

class Connectors : public ::testing::Test {
protected:
    void SetUp() override {
        free_diagram();
        start_display(false);
        set_view_origin(1000, 2000);
    }
    void TearDown() override {
        free_diagram();
        zoom = 1.0f;
    }
    std::set<Pixel> page() { return drawn(0, 0); }
    bool at(int y, int x) { return is_drawn(0, 0, y, x); }
};

// ---------------------------------------------------------------- routing

TEST_F(Connectors, OrientationFromTheCentres) {
    struct Case {
        const char* what;
        int t1, l1, h1, w1, t2, l2, h2, w2, orientation;
    } cases[] = {
        {"from above, columns overlapping", 1000, 2000, 40, 80, 1100, 2030, 40, 80, 1},
        {"from below", 1100, 2030, 40, 80, 1000, 2000, 40, 80, 2},
        {"side by side, rows overlapping", 1000, 2000, 40, 80, 1020, 2150, 40, 80, 3},
        {"from the right", 1020, 2150, 40, 80, 1000, 2000, 40, 80, 4},
        // gapY = 60 - 40 = 20, gapX = 100 - 80 = 20: equal gaps are horizontal.
        {"equal gaps", 1000, 2000, 40, 80, 1060, 2100, 40, 80, 3},
        {"diagonal, more room vertically", 1000, 2000, 40, 80, 1200, 2100, 40, 80, 1},
        // Equal centres: gapX < gapY when the figures are wider than high.
        {"equal centres, wide", 1000, 2000, 40, 80, 1000, 2000, 40, 80, 2},
        {"equal centres, tall", 1000, 2000, 80, 40, 1000, 2000, 80, 40, 4},
    };
    for (const Case& c : cases) {
        Figure* a = add_figure(BOX, c.t1, c.l1, c.h1, c.w1);
        Figure* b = add_figure(BOX, c.t2, c.l2, c.h2, c.w2);
        Connector* k = new_connector(a, b, 0, 0);
        EXPECT_EQ(k->orientation, c.orientation) << c.what;
        free_diagram();
    }
    // The same figure at both ends: equal centres.
    Figure* a = add_figure(BOX, 1000, 2000, 40, 80);
    EXPECT_EQ(new_connector(a, a, 0, 0)->orientation, 2);
}

TEST_F(Connectors, LineEndsAtTheMiddlesOfTheFacingSides) {
    struct Case {
        const char* what;
        int t2, l2, arrows;
        int y1, x1, y2, x2;
    } cases[] = {
        // from: 1100, 2100, 40 x 80 (centre 1120, 2140); to 40 x 80.
        {"down, no arrowheads", 1300, 2100, 0, 1140, 2140, 1299, 2140},
        {"down, arrowhead at to", 1300, 2100, 1, 1140, 2140, 1299 - 8, 2140},
        {"down, both", 1300, 2100, 3, 1140 + 8, 2140, 1299 - 8, 2140},
        {"up, arrowhead at from", 900 + 100, 2100, 2, 1099 - 8, 2140, 1040, 2140},
        {"right, both", 1100, 2300, 3, 1120, 2180 + 8, 1120, 2299 - 8},
        {"left, arrowhead at to", 1100, 1900 + 100, 1, 1120, 2099, 1120, 2080 + 8},
    };
    for (const Case& c : cases) {
        Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
        Figure* b = add_figure(BOX, c.t2, c.l2, 40, 80);
        Connector* k = new_connector(a, b, c.arrows, 0);
        EXPECT_EQ(k->y1, c.y1) << c.what;
        EXPECT_EQ(k->x1, c.x1) << c.what;
        EXPECT_EQ(k->y2, c.y2) << c.what;
        EXPECT_EQ(k->x2, c.x2) << c.what;
        free_diagram();
        clear_page(0);
    }
}

TEST_F(Connectors, JunctionPointsTakeTheirEndsAtTheCentre) {
    Figure* j = add_figure(INVISIBLE, 1100, 2100, 4, 6);  // centre 1102, 2103
    Figure* below = add_figure(BOX, 1200, 2063, 40, 80);
    Figure* right = add_figure(BOX, 1082, 2200, 40, 80);
    Connector* down = new_connector(j, below, 0, 0);
    EXPECT_EQ(down->y1, 1102 + 1);
    EXPECT_EQ(down->x1, 2103);
    Connector* across = new_connector(j, right, 0, 0);
    EXPECT_EQ(across->y1, 1102);
    EXPECT_EQ(across->x1, 2103 + 1);
    Connector* up = new_connector(below, j, 1, 0);  // arrowhead at the junction
    EXPECT_EQ(up->orientation, 2);
    EXPECT_EQ(up->y2, 1102 + 1 + 8);
    Connector* in = new_connector(right, j, 0, 0);
    EXPECT_EQ(in->orientation, 4);
    EXPECT_EQ(in->x2, 2103 + 1);
    Figure* above = add_figure(BOX, 1000, 2063, 40, 80);
    Figure* left = add_figure(BOX, 1082, 1990, 40, 80);
    EXPECT_EQ(new_connector(above, j, 0, 0)->y2, 1102 - 1);
    EXPECT_EQ(new_connector(left, j, 0, 0)->x2, 2103 - 1);
    // With a text the figure is no junction point: the sides count again.
    store_figure_text(j, "J");
    j->text_lines = 1;
    erase_connector(down);
    route_connector(down);
    EXPECT_EQ(down->y1, 1104);
}

// ---------------------------------------------------------------- arrowheads

TEST_F(Connectors, ArrowheadBitmapsPointAtTheSides) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* below = add_figure(BOX, 1300, 2100, 40, 80);
    new_connector(a, below, 3, 0);
    // Down-pointing on below's top: tip at (1299, 2140), widest row 3 above.
    EXPECT_TRUE(at(1299, 2140));
    EXPECT_TRUE(at(1296, 2137) && at(1296, 2143));
    EXPECT_FALSE(at(1296, 2144));
    // Up-pointing on a's bottom: tip at (1140, 2140).
    EXPECT_TRUE(at(1140, 2140));
    EXPECT_TRUE(at(1143, 2137) && at(1143, 2143));
    free_diagram();
    clear_page(0);
    Figure* c = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* d = add_figure(BOX, 1100, 2300, 40, 80);
    new_connector(c, d, 3, 0);
    // Pointing left onto c's right side at (1120, 2180); right onto d's left
    // side at (1120, 2299).
    EXPECT_TRUE(at(1120, 2180) && at(1120, 2187) && at(1118, 2184) && at(1122, 2184));
    EXPECT_FALSE(at(1118, 2183));
    EXPECT_TRUE(at(1120, 2299) && at(1120, 2292) && at(1118, 2295) && at(1122, 2295));
    EXPECT_FALSE(at(1118, 2296));
}

TEST_F(Connectors, ArrowheadsOnlyFromZoomOneHalf) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* b = add_figure(BOX, 1300, 2100, 40, 80);
    zoom = 0.4444f;
    Connector* k = new_connector(a, b, 3, 2);
    EXPECT_EQ(b->arrows_top, 0);
    EXPECT_EQ(k->y2, 1299);
    // A dotted connector is solid there.
    erase_connector(k);
    EXPECT_TRUE(page().empty());
    route_connector(k);
    std::set<Pixel> line = page();
    draw_line(1140, 2140, 1299, 2140);
    EXPECT_TRUE(page().empty()) << line.size();
    draw_line(1140, 2140, 1299, 2140);
    erase_connector(k);
    zoom = 0.5f;
    route_connector(k);
    EXPECT_EQ(b->arrows_top, 1);
    EXPECT_EQ(a->arrows_bottom, 1);
    EXPECT_TRUE(at(1296, 2137));
}

TEST_F(Connectors, TwoConnectorsOnOneSideShareOneArrowhead) {
    Figure* a = add_figure(BOX, 1100, 2060, 40, 80);
    Figure* b = add_figure(BOX, 1100, 2180, 40, 80);
    Figure* c = add_figure(BOX, 1300, 2120, 40, 80);
    Connector* first = new_connector(a, c, 1, 0);
    Connector* second = new_connector(b, c, 1, 0);
    EXPECT_EQ(first->orientation, 1);
    EXPECT_EQ(second->orientation, 1);
    EXPECT_EQ(c->arrows_top, 2);
    EXPECT_TRUE(at(1296, 2157));  // drawn once, not twice
    erase_connector(first);
    EXPECT_EQ(c->arrows_top, 1);
    EXPECT_TRUE(at(1296, 2157));
    erase_connector(second);
    EXPECT_EQ(c->arrows_top, 0);
    EXPECT_TRUE(page().empty());
}

// ---------------------------------------------------------------- drawing and erasing

TEST_F(Connectors, EveryKindAndStyleWithALabelErasesCleanly) {
    for (int arrows = 0; arrows < 4; ++arrows)
        for (int style = 0; style < 3; ++style)
            for (int labelled = 0; labelled < 2; ++labelled)
                for (float z : {1.0f, 0.6667f, 0.4444f}) {
                    fill_noise(0);
                    Page before = snapshot(0);
                    zoom = z;
                    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
                    Figure* b = add_figure(DIAMOND, 1250, 2300, 40, 80);
                    Connector* k = new_connector(a, b, arrows, style);
                    if (labelled) {
                        Figure* label = add_figure(LABEL, 0, 0, 11, 25, "yes");
                        erase_connector(k);
                        attach_label(label, k);
                        route_connector(k);  // places the label, which shows at its new place
                    }
                    erase_connector(k);
                    if (k->label)
                        draw_figure(k->label);  // a label is erased as a figure
                    EXPECT_EQ(a->arrows_bottom + a->arrows_right + b->arrows_top + b->arrows_left, 0);
                    ASSERT_EQ(snapshot(0), before) << "arrows " << arrows << " style " << style << " label "
                                                   << labelled << " zoom " << z;
                    free_diagram();
                }
}

TEST_F(Connectors, LabelSitsOnTheMidpointAndBreaksTheLine) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* b = add_figure(BOX, 1300, 2100, 40, 80);
    Connector* k = new_connector(a, b, 0, 0);
    std::set<Pixel> whole = page();
    erase_connector(k);
    Figure* label = add_figure(LABEL, 0, 0, 11, 25, "yes");
    attach_label(label, k);
    route_connector(k);
    // Line 1140..1299 at column 2140: midpoint 1219.
    EXPECT_EQ(label->view_top, 1219 - 5);
    EXPECT_EQ(label->view_left, 2140 - 12);
    EXPECT_EQ(label->top, label->view_top);
    // The label was moved while on the screen: its picture followed it.
    std::set<Pixel> with_label = page();
    draw_figure(label);
    std::set<Pixel> line = page();
    // The vertical line stops half the label's height from the midpoint.
    EXPECT_TRUE(at(1219 - 5, 2140));
    EXPECT_FALSE(at(1219 - 4, 2140));
    EXPECT_FALSE(at(1219 + 4, 2140));
    EXPECT_TRUE(at(1219 + 5, 2140));
    EXPECT_EQ(line.size() + 9, whole.size());
    EXPECT_NE(with_label, line);
    // Below zoom 1.0, or without text, there is no gap.
    erase_connector(k);
    zoom = 0.6667f;
    route_connector(k);
    EXPECT_EQ(page(), whole);
    erase_connector(k);
    zoom = 1.0f;
    store_figure_text(label, nullptr);
    label->text_lines = 0;
    route_connector(k);
    EXPECT_EQ(page(), whole);
}

TEST_F(Connectors, DiagonalLineClearsTheLabelBox) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* b = add_figure(BOX, 1300, 2400, 40, 80);
    Figure* label = add_figure(LABEL, 0, 0, 11, 31, "label");
    Connector* k = new_connector(a, b, 0, 1);
    erase_connector(k);
    attach_label(label, k);
    route_connector(k);
    draw_figure(label);
    // No pixel of the line lies inside the label's box (its ends may touch
    // the box's edge).
    for (const Pixel& p : page()) {
        bool inside = p.first > label->view_top && p.first < label->view_top + label->view_height - 1 &&
                      p.second > label->view_left && p.second < label->view_left + label->view_width - 1;
        EXPECT_FALSE(inside) << p.first << "," << p.second;
    }
    EXPECT_FALSE(page().empty());
}

TEST_F(Connectors, SelectedAndOutlineConnectorsUseTheSelectionPattern) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* b = add_figure(BOX, 1100, 2300, 40, 80);
    Connector* k = new_connector(a, b, 0, 1);
    erase_connector(k);
    k->selected = 1;
    route_connector(k);
    // 0xAAAA: every other pixel from the start, (1120, 2180).
    EXPECT_TRUE(at(1120, 2180));
    EXPECT_FALSE(at(1120, 2181));
    EXPECT_TRUE(at(1120, 2182));
    EXPECT_FALSE(at(1120, 2187));  // a dash would be solid here
    erase_connector(k);
    EXPECT_TRUE(page().empty());
    k->selected = 0;
    route_connector(k, true);
    EXPECT_FALSE(at(1120, 2181));
}

// The outline picture holds no labels: a label that moves while its
// connector is drawn in outline form is neither erased nor drawn, even when
// no automatic scroll is under way (scrolling while a button is held).
TEST_F(Connectors, OutlineFormMovesALabelWithoutDrawingIt) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* b = add_figure(BOX, 1300, 2100, 40, 80);
    Connector* k = new_connector(a, b, 0, 0);
    erase_connector(k);
    Figure* label = add_figure(LABEL, 1050, 2050, 11, 25, "yes");  // on the screen, off the midpoint
    attach_label(label, k);
    route_connector(k, true);
    EXPECT_EQ(label->view_top, 1219 - 5);
    std::set<Pixel> outline = page();
    clear_page(0);
    k->selected = 1;  // the selection pattern is the outline form's
    route_connector(k);
    EXPECT_EQ(page(), outline);
}

TEST_F(Connectors, NothingForDeadConnectorsOrEnds) {
    Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
    Figure* b = add_figure(BOX, 1300, 2100, 40, 80);
    Connector* k = new_connector(a, b, 3, 0);
    erase_connector(k);
    b->list_state = STATE_DELETED;
    route_connector(k);
    EXPECT_TRUE(page().empty());
    b->list_state = STATE_LIVE;
    k->list_state = STATE_DELETED;
    route_connector(k);
    EXPECT_TRUE(page().empty());
    k->list_state = STATE_LIVE;
}

// ---------------------------------------------------------------- icons

TEST_F(Connectors, IconsShowTheKindsAndMarkTheCurrentOne) {
    const int row = 1050, col = 2050, y = row + 7;
    settings.default_arrows = 1;
    draw_connector_icon(1, row, col);
    EXPECT_TRUE(at(y, col + 12) && at(y, col + 40) && at(y, col + 48));
    EXPECT_TRUE(at(y - 2, col + 44));  // the arrowhead's first row
    EXPECT_TRUE(at(row + 1, col + 5) && at(row + 13, col + 54) && at(row + 1, col + 8) && at(row + 13, col + 51));
    EXPECT_FALSE(at(row + 1, col + 9));
    draw_connector_icon(1, row, col);
    EXPECT_TRUE(page().empty());
    draw_connector_icon(2, row, col);
    EXPECT_TRUE(at(y, col + 12) && at(y, col + 20) && at(y, col + 48));
    EXPECT_FALSE(at(row + 1, col + 5));  // not the current kind: no brackets
    draw_connector_icon(2, row, col);
    draw_connector_icon(0, row, col);
    EXPECT_EQ(page().size(), 37u);
    draw_connector_icon(0, row, col);
    settings.default_line_style = 1;  // dashed: 0xF0F0 from the start
    draw_connector_icon(3, row, col);
    EXPECT_TRUE(at(y, col + 20) && at(y, col + 23));
    EXPECT_FALSE(at(y, col + 24));
    settings.default_line_style = 0;
}

}  // namespace
