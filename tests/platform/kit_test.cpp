// Pixel tests of the graphics kit: each draws into a page and checks exact
// pixels, through the kit's own read-back and through the presenter's view
// of the page (row 0 at the top).
#include "platform/kit.h"
#include "platform/kit_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Page = std::vector<uint8_t>;
using Point = std::pair<int, int>;  // kit x, kit y
using PointSet = std::set<Point>;

// Third argument of the drawing calls, a mask that cuts the colour down: colour 0xFF under mask
// 0x06 reads back as 6, so all ones lets the colour through whole.
constexpr uint16_t ALL = 0xFFFF;

// Copies the page out, so that later drawing or a new mode cannot alter the picture a test kept.
// The size comes from the current mode, so compare snapshots taken in the same mode.
Page snapshot(int page) {
    const uint8_t* p = kit_page_pixels(page);
    return Page(p, p + kit_width() * kit_height());
}

// Turns a kit y, counted from the bottom, into a page row, counted from the top. In the 640 x 350
// mode (0, 349) is index 0 and (0, 0) is index 349 * 640 = 223360. The height and width are those
// of the current mode and nothing is range-checked, so the page must have been taken in that mode.
uint8_t pixel_of(const Page& page, int x, int y) { return page[(kit_height() - 1 - y) * kit_width() + x]; }

// The kit coordinates of every non-zero pixel of a page.
PointSet lit(int page) {
    // A pixel drawn in colour 0 cannot be told from one never drawn, so tests that use this set
    // draw in a non-zero colour.
    PointSet points;
    const Page p = snapshot(page);
    for (int y = 0; y < kit_height(); ++y)
        for (int x = 0; x < kit_width(); ++x)
            if (pixel_of(p, x, y)) points.insert({x, y});
    return points;
}

// Fills a page with a fixed pseudo-random picture.
void fill_noise(int page) {
    // The seed is fixed, so each call makes the same picture and a failure can be repeated. The
    // unsigned product wraps at 32 bits by definition. The upper half is used because the low bits
    // of such a generator repeat after a few steps, which would show as stripes.
    uint32_t seed = 12345;
    for (int row = 0; row < kit_height(); ++row)
        for (int col = 0; col < kit_width(); ++col) {
            seed = seed * 1103515245u + 12345u;
            // The page is named in the call, so the noise lands there whichever page is active.
            video_write_pixel(page, row, col, static_cast<uint16_t>(seed >> 16), KIT_REPLACE);
        }
}

// Narrows int arguments to the 16-bit fields, so they must lie in -32768..32767. The corners keep
// the order given: for a line they are the first and second end point, and some tests swap them on
// purpose.
KitBox box(int x1, int y1, int x2, int y2) {
    return KitBox{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2)};
}

// The whole 640 x 350 colour screen. The Hercules tests need 0, 0, 719, 347 instead.
const KitBox WHOLE = box(0, 0, 639, 349);

// Each test starts in a newly set colour mode, whose pages are black. The fatal assertion in SetUp
// keeps a test body from running without a display, and TearDown closes the display even when a
// test failed.
class Kit : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(kit_init_colour(), KIT_COLOUR); }
    void TearDown() override { kit_restore_text_display(); }
};

// ------------------------------------------------------------------ every operation

struct DrawCase {
    const char* name;
    // Colour and mode are left open so that one shape can be drawn by replacing and by
    // exclusive-or and the results compared. The shape goes to the active page.
    std::function<void(uint16_t colour, uint16_t mode)> draw;
};

// One byte a row from the top, bit 7 leftmost: 0x08 lights column 4, the tip and the shaft of the
// arrow.
const uint8_t ARROW_UP[8] = {0x08, 0x1C, 0x3E, 0x7F, 0x08, 0x08, 0x08, 0x08};
// A row wider than 8 takes a second byte, of which the upper four bits are used here. The middle
// row 0x81, 0x10 lights columns 0, 7 and 11.
const uint8_t WIDE[3 * 2] = {0xFF, 0xF0, 0x81, 0x10, 0xFF, 0xF0};  // 12 x 3

// The shapes shared by the exclusive-or test and the changed-rows test. Within a case no two parts
// may share a pixel, since a second exclusive-or would turn it black again and look like a fault
// of the kit.
std::vector<DrawCase> draw_cases() {
    std::vector<DrawCase> cases;
    for (int type = 0; type <= 9; ++type) {
        // The type is captured by value because the function is called after the loop variable is
        // gone. The three lines run shallow to the right, steep downwards and steep upwards to the
        // left, and are placed so that they never cross.
        cases.push_back({"line types", [type](uint16_t c, uint16_t m) {
                             kit_draw_line(c, m, ALL, type, box(10, 10, 600, 40));
                             kit_draw_line(c, m, ALL, type, box(300, 340, 280, 60));
                             kit_draw_line(c, m, ALL, type, box(630, 5, 400, 345));
                         }});
    }
    // Both ends lie off the screen and the type is patterned, so the clipping has to skip part of
    // the pattern as well as part of the line.
    cases.push_back({"clipped line", [](uint16_t c, uint16_t m) {
                         kit_draw_line_clipped(c, m, ALL, 3, box(-500, -300, 900, 700), box(100, 50, 400, 300));
                     }});
    // The ends are 65535 columns apart, more than a signed 16-bit difference can hold. With a rise
    // of 2349 the line crosses the screen from about y = 174 at the left edge to y = 197 at the
    // right.
    cases.push_back({"far line", [](uint16_t c, uint16_t m) {
                         kit_draw_line_clipped(c, m, ALL, 0, box(-32768, -1000, 32767, 1349), WHOLE);
                     }});
    // Both end points are the same, so there is no direction to step in, yet one pixel must be
    // lit.
    cases.push_back({"single-point line", [](uint16_t c, uint16_t m) { kit_draw_line(c, m, ALL, 0, box(7, 8, 7, 8)); }});
    cases.push_back({"dot", [](uint16_t c, uint16_t m) { kit_draw_dot(c, m, ALL, 320, 175); }});
    // The corners are given upper right first, so the fill has to sort them.
    cases.push_back({"fill box", [](uint16_t c, uint16_t m) { kit_fill_box(c, m, ALL, box(400, 300, 350, 250)); }});
    cases.push_back({"quarter arcs", [](uint16_t c, uint16_t m) {
                         // Angles are in tenths of a degree. The centres are 40 apart and the
                         // radius is 15, so the quarters stay clear of each other; around one
                         // centre they would share their axis points and exclusive-or would erase
                         // those.
                         for (int q = 0; q < 4; ++q) kit_draw_arc(c, m, ALL, 100 + 40 * q, 100, 15, 900 * q, 900 * (q + 1), WHOLE);
                     }});
    cases.push_back({"full circle", [](uint16_t c, uint16_t m) { kit_draw_arc(c, m, ALL, 320, 175, 100, 0, 3600, WHOLE); }});
    // The end angle is smaller than the start: the arc runs from 300 degrees through 0 to 60
    // degrees.
    cases.push_back({"arc through 0", [](uint16_t c, uint16_t m) { kit_draw_arc(c, m, ALL, 320, 175, 37, 3000, 600, WHOLE); }});
    cases.push_back({"clipped arc", [](uint16_t c, uint16_t m) {
                         kit_draw_arc(c, m, ALL, 320, 175, 150, 0, 3600, box(250, 100, 639, 349));
                     }});
    cases.push_back({"matrix", [](uint16_t c, uint16_t m) {
                         kit_draw_matrix(c, m, ALL, 0, 50, 60, ARROW_UP, box(0, 0, 7, 7), WHOLE);
                         // The 12 columns would fill x = 635..646, so those from 640 on are cut
                         // off at the right edge.
                         kit_draw_matrix(c, m, ALL, 0, 635, 2, WIDE, box(0, 0, 11, 2), WHOLE);
                     }});
    cases.push_back({"string", [](uint16_t c, uint16_t m) {
                         // Ends with the glyphs of codes 7 and 26. A hex escape takes in all hex
                         // digits that follow it, so a digit or a letter a to f cannot be added
                         // straight after either of them.
                         kit_draw_string(c, m, ALL, 0, 20, 200, "The quick brown fox: 0123456789 {}[]\x07\x1a", WHOLE);
                     }});
    return cases;
}

TEST_F(Kit, EveryOperationDrawsEachPixelOnceAndExclusiveOrTwiceRestores) {
    for (const DrawCase& c : draw_cases()) {
        SCOPED_TRACE(c.name);
        // Exclusive-or once on black equals replace once: no pixel is hit twice.
        kit_init_colour();
        c.draw(15, KIT_REPLACE);
        const Page replaced = snapshot(0);
        // Setting the mode again blanks the page; otherwise the exclusive-or would fall on the
        // replaced picture and cancel it.
        kit_init_colour();
        c.draw(15, KIT_XOR);
        EXPECT_EQ(snapshot(0), replaced);
        // Two blank pages would also compare equal, so the case must have lit something.
        EXPECT_FALSE(lit(0).empty());
        // Twice over a busy picture leaves it as it was.
        fill_noise(0);
        const Page before = snapshot(0);
        // Exclusive-or with a non-zero colour changes a pixel whatever it held, so this pass must
        // show up even on noise, and the next one must undo it exactly.
        c.draw(9, KIT_XOR);
        EXPECT_NE(snapshot(0), before);
        c.draw(9, KIT_XOR);
        EXPECT_EQ(snapshot(0), before);
    }
}

// The rows the presenter is told of: every row in which an operation
// changed a pixel, and none far beyond the first and last such row (a
// patterned line's span counts whole, its first and last pixels perhaps
// left out by the pattern: at most 16 rows more); a hidden
// page's rows are its own; a mode starts with every row; unseen drawing
// changes nothing and tells nothing.
TEST_F(Kit, EveryOperationReportsTheRowsItChanged) {
    // Fetches one byte for each screen row, 1 for changed, and by doing so clears the page's
    // marks.
    auto taken = [](int page) {
        std::vector<uint8_t> rows(350, 0);
        kit_take_changed_rows(page, rows.data());
        return rows;
    };
    for (const DrawCase& c : draw_cases()) {
        SCOPED_TRACE(c.name);
        fill_noise(0);
        // Drops the marks left by the noise, and on page 1 those the mode start set, so that the
        // marks read later come from the drawing alone.
        taken(0);
        taken(1);
        const Page before = snapshot(0);
        c.draw(9, KIT_XOR);
        const Page after = snapshot(0);
        std::vector<uint8_t> rows = taken(0);
        // If nothing changed these stay at 350 and -1. The test below then reads y < 334 or y >
        // 15, which holds for all 350 rows, so no row may be marked.
        int first = 350, last = -1;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) {
                // Here y counts screen rows from the top, as the marks do, so there is no flip as
                // in pixel_of.
                const size_t i = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
                if (before[i] == after[i]) continue;
                EXPECT_EQ(rows[static_cast<size_t>(y)], 1) << "row " << y;
                first = std::min(first, y);
                last = std::max(last, y);
            }
        for (int y = 0; y < 350; ++y)
            if (y < first - 16 || y > last + 16) {
                EXPECT_EQ(rows[static_cast<size_t>(y)], 0) << "row " << y;
            }
        // The drawing went to page 0, so page 1 must have no marks of its own.
        EXPECT_EQ(taken(1), std::vector<uint8_t>(350, 0));
        EXPECT_EQ(taken(0), std::vector<uint8_t>(350, 0)) << "taken once";
    }
    // A mode start marks all rows of both pages, since a presenter has nothing yet to build on.
    kit_init_colour();
    EXPECT_EQ(taken(0), std::vector<uint8_t>(350, 1));
    EXPECT_EQ(taken(1), std::vector<uint8_t>(350, 1));
    kit_set_active_page(1);
    kit_fill_box(3, KIT_REPLACE, ALL, box(0, 10, 9, 19));  // screen rows 330..339
    // Direct pixels take a row from the top, so row 5 is mark 5, while the box above had to be
    // flipped: kit y 10..19 becomes 349 - 19 = 330 to 349 - 10 = 339.
    video_write_pixel(1, 5, 5, 1, KIT_XOR);
    std::vector<uint8_t> expected(350, 0);
    for (int y = 330; y <= 339; ++y) expected[static_cast<size_t>(y)] = 1;
    expected[5] = 1;
    EXPECT_EQ(taken(1), expected);
    EXPECT_EQ(taken(0), std::vector<uint8_t>(350, 0));
    // The last two arguments are the destination page and then the source page. The marks belong
    // to the destination; the check of page 1 further down shows that being the source leaves
    // none.
    kit_copy_page(box(0, 0, 639, 9), 0, 100, 0, 1);  // kit rows 100..109 of page 0: screen rows 240..249
    expected.assign(350, 0);
    for (int y = 240; y <= 249; ++y) expected[static_cast<size_t>(y)] = 1;
    EXPECT_EQ(taken(0), expected);
    // While this is set both the kit's drawing and direct pixel writes must be dropped, leaving
    // neither pixels nor marks.
    kit_draw_unseen(true);
    const Page hidden = snapshot(1);
    kit_fill_box(5, KIT_REPLACE, ALL, WHOLE);
    video_write_pixel(1, 7, 7, 1, KIT_XOR);
    kit_draw_unseen(false);
    EXPECT_EQ(snapshot(1), hidden);
    EXPECT_EQ(taken(1), std::vector<uint8_t>(350, 0));
}

// ------------------------------------------------------------------ clipping

TEST_F(Kit, ClippedLineIsExactlyTheWholeLineInsideTheBox) {
    // The expected set is made by drawing the whole line and keeping the pixels inside this box,
    // so a clipped line must take the very steps of the unclipped one and not a new slope worked
    // out from the cut ends.
    const KitBox clip = box(200, 100, 300, 180);
    const KitBox lines[] = {
        box(150, 140, 250, 150),  // crosses the left side
        box(250, 120, 350, 170),  // the right side
        box(240, 150, 260, 230),  // the top side
        box(230, 60, 280, 130),   // the bottom side
        box(150, 50, 350, 230),   // two corners
        box(350, 230, 150, 50),   // the same, reversed
        box(190, 60, 310, 300),   // steep, through top and bottom
        box(100, 170, 600, 110),  // shallow, through left and right
        box(210, 110, 290, 170),  // wholly inside
        box(100, 50, 190, 300),   // wholly left
        box(310, 0, 400, 300),    // wholly right
        box(0, 190, 600, 340),    // wholly above
        box(0, 10, 600, 90),      // wholly below
        box(150, 100, 350, 100),  // along the bottom edge
        box(300, 50, 300, 250),   // along the right edge
        box(180, 200, 320, 80),   // just past two corners
    };
    // One solid and two patterned types: with a pattern, counting must start at the line's first
    // end point even when that lies outside the box, or the gaps would move.
    for (int type : {0, 3, 8}) {
        for (const KitBox& line : lines) {
            SCOPED_TRACE(testing::Message() << "type " << type << " line " << line.x1 << "," << line.y1 << " "
                                            << line.x2 << "," << line.y2);
            kit_init_colour();
            kit_draw_line(15, KIT_REPLACE, ALL, type, line);
            PointSet expected;
            for (const Point& p : lit(0))
                if (p.first >= 200 && p.first <= 300 && p.second >= 100 && p.second <= 180) expected.insert(p);
            kit_init_colour();
            kit_draw_line_clipped(15, KIT_REPLACE, ALL, type, line, clip);
            EXPECT_EQ(lit(0), expected);
            // Over a busy picture nothing outside the box changes.
            fill_noise(0);
            const Page before = snapshot(0);
            // The same box with its corners swapped, which must clip alike.
            kit_draw_line_clipped(6, KIT_XOR, ALL, type, line, box(300, 180, 200, 100));
            const Page after = snapshot(0);
            for (int y = 0; y < 350; ++y)
                for (int x = 0; x < 640; ++x)
                    if (x < 200 || x > 300 || y < 100 || y > 180) {
                        // A fatal assertion stops at the first stray pixel instead of printing a
                        // message for each one.
                        ASSERT_EQ(pixel_of(after, x, y), pixel_of(before, x, y)) << x << "," << y;
                    }
        }
    }
}

TEST_F(Kit, LinesReachingFarOffTheScreenDrawTheirVisiblePart) {
    struct Case {
        KitBox line;
        std::function<bool(int x, int y)> on_line;
    };
    // These lines are level, upright or at exactly 45 degrees, so no rounding is involved and a
    // plain equation names their pixels. The last one runs from (-30000, 30349) to (30000,
    // -29651), and x + y is 349 at both ends.
    const Case cases[] = {
        {box(-32768, 100, 32767, 100), [](int, int y) { return y == 100; }},
        {box(200, 32767, 200, -32768), [](int x, int) { return x == 200; }},
        {box(-20000, -20000, 30000, 30000), [](int x, int y) { return x == y; }},
        {box(-30000, 349 + 30000, 30000, 349 - 30000), [](int x, int y) { return x + y == 349; }},
    };
    for (const Case& c : cases) {
        kit_init_colour();
        kit_draw_line_clipped(15, KIT_REPLACE, ALL, 0, c.line, WHOLE);
        PointSet expected;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x)
                if (c.on_line(x, y)) expected.insert({x, y});
        EXPECT_EQ(lit(0), expected) << c.line.x1 << "," << c.line.y1;
    }
    // A line wholly off the screen draws nothing and reads nothing out of bounds.
    kit_init_colour();
    // The largest x is -1, one column left of the screen. The next two lines start one column to
    // the right of it and one row above it.
    kit_draw_line_clipped(15, KIT_XOR, ALL, 0, box(-32768, -32768, -1, 32767), WHOLE);
    kit_draw_line(15, KIT_XOR, ALL, 0, box(640, 0, 32767, 349));
    kit_draw_line(15, KIT_XOR, ALL, 0, box(0, 350, 639, 32767));
    EXPECT_EQ(lit(0).size(), 0u);
}

// ------------------------------------------------------------------ patterns

TEST_F(Kit, LineTypesDrawTheirPatternsFromTheFirstEndPoint) {
    // Bit 15 belongs to the first pixel and the pattern repeats after 16. Type 8, 0x8080, lights
    // steps 0, 8, 16 and so on.
    const uint16_t patterns[10] = {0xFFFF, 0xFFC0, 0x8888, 0xE4E4, 0xF0F0, 0xFF24, 0xCCCC, 0xAAAA, 0x8080, 0x8000};
    struct Direction {
        int dx, dy;  // one step along the line
    };
    // Opposite directions show that the pattern follows the order of the end points. Type 1,
    // 0xFFC0, drawn leftwards from x = 300 lights 300..291 and leaves 290..285 dark.
    const Direction directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}};
    for (int type = 0; type <= 9; ++type) {
        for (const Direction& d : directions) {
            kit_init_colour();
            // 41 pixels are two and a half pattern lengths, so the repeat is tested too.
            const int x1 = 300, y1 = 170, n = 40;
            kit_draw_line(15, KIT_REPLACE, ALL, type, box(x1, y1, x1 + d.dx * n, y1 + d.dy * n));
            PointSet expected;
            for (int i = 0; i <= n; ++i)
                if (patterns[type] & (0x8000 >> (i % 16))) expected.insert({x1 + d.dx * i, y1 + d.dy * i});
            EXPECT_EQ(lit(0), expected) << "type " << type << " direction " << d.dx << "," << d.dy;
        }
    }
}

TEST_F(Kit, OnlyLineTypeNineIsSettableAndItResetsWithTheMode) {
    kit_set_line_pattern(9, 0x1234);
    // Must be ignored: type 3 still draws its built-in pattern below.
    kit_set_line_pattern(3, 0x0000);
    kit_draw_line(15, KIT_REPLACE, ALL, 9, box(0, 0, 15, 0));
    kit_draw_line(15, KIT_REPLACE, ALL, 3, box(0, 2, 15, 2));
    std::string row9, row3;
    for (int x = 0; x < 16; ++x) {
        row9 += kit_read_pixel(x, 0) ? 'X' : '.';
        row3 += kit_read_pixel(x, 2) ? 'X' : '.';
    }
    EXPECT_EQ(row9, "...X..X...XX.X..");  // 0x1234
    EXPECT_EQ(row3, "XXX..X..XXX..X..");  // 0xE4E4
    // A new mode puts type 9 back to 0x8000, one pixel in 16, so 32 pixels show two dots.
    kit_init_colour();
    kit_draw_line(15, KIT_REPLACE, ALL, 9, box(0, 0, 31, 0));
    EXPECT_EQ(lit(0), (PointSet{{0, 0}, {16, 0}}));
}

// ------------------------------------------------------------------ arcs

double angle_of(int dx, int dy) {
    // The angle from the positive x axis in tenths of a degree, counter-clockwise with y upwards,
    // as the arcs take it. atan2 gives negative angles below the axis, which are moved up by a
    // full turn: straight down is -900 and becomes 2700.
    double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 1800.0 / 3.14159265358979323846;
    return a < 0 ? a + 3600.0 : a;
}

TEST_F(Kit, QuarterArcsReachBothAxisPointsAndStayInTheirQuadrant) {
    const int cx = 320, cy = 175, r = 20;
    struct Quadrant {
        int start, end, sx, sy;
    };
    // sx and sy are the signs of x and y in the quadrant; they also give the two axis points where
    // its arc starts and ends.
    const Quadrant quadrants[] = {{0, 900, 1, 1}, {900, 1800, -1, 1}, {1800, 2700, -1, -1}, {2700, 3600, 1, -1}};
    PointSet all_four;
    for (const Quadrant& q : quadrants) {
        kit_init_colour();
        kit_draw_arc(15, KIT_REPLACE, ALL, cx, cy, r, q.start, q.end, WHOLE);
        const PointSet points = lit(0);
        EXPECT_TRUE(points.count({cx + q.sx * r, cy})) << q.start;
        EXPECT_TRUE(points.count({cx, cy + q.sy * r})) << q.start;
        for (const Point& p : points) {
            // A product of zero is allowed because axis points belong to both neighbouring
            // quadrants.
            EXPECT_GE((p.first - cx) * q.sx, 0) << q.start;
            EXPECT_GE((p.second - cy) * q.sy, 0) << q.start;
        }
        all_four.insert(points.begin(), points.end());
    }
    // The four quadrants together are the full circle, which is round and
    // symmetric about both axes and both diagonals.
    kit_init_colour();
    kit_draw_arc(15, KIT_REPLACE, ALL, cx, cy, r, 0, 3600, WHOLE);
    const PointSet circle = lit(0);
    EXPECT_EQ(circle, all_four);
    for (const Point& p : circle) {
        const int dx = p.first - cx, dy = p.second - cy;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), r, 0.75);
        // Mirroring in both axes and swapping dx with dy is enough: each point is tested, so the
        // other diagonal follows by combining these.
        EXPECT_TRUE(circle.count({cx - dx, cy + dy}) && circle.count({cx + dx, cy - dy}) && circle.count({cx + dy, cy + dx}));
    }
}

TEST_F(Kit, ArcsCoverTheirAngleRangeOnly) {
    const int cx = 300, cy = 170, r = 60;
    kit_draw_arc(15, KIT_REPLACE, ALL, cx, cy, r, 0, 3600, WHOLE);
    const PointSet circle = lit(0);
    struct Range {
        int start, end;
    };
    // Ranges within a turn, through 0, across the 180 degree axis, with a negative start, and with
    // equal ends. A full circle cannot be listed, since its span would come out as 0 below.
    for (const Range& range : {Range{300, 600}, Range{3000, 600}, Range{1750, 2950}, Range{-900, 900}, Range{450, 450}}) {
        kit_init_colour();
        kit_draw_arc(15, KIT_REPLACE, ALL, cx, cy, r, range.start, range.end, WHOLE);
        const PointSet arc = lit(0);
        const double start = std::fmod(range.start + 3600.0, 3600.0);
        // The span is taken modulo a full turn: 3000 to 600 gives -2400 + 3600 = 1200, and -900 to
        // 900 gives 1800 from a start of 2700.
        const double span = std::fmod(range.end - range.start + 3600.0, 3600.0);
        for (const Point& p : circle) {
            const double from_start = std::fmod(angle_of(p.first - cx, p.second - cy) - start + 3600.0, 3600.0);
            // Pixels inside the range must be lit and those outside dark. Within 0.01 of the end,
            // or just short of the start, either is accepted, because rounding in the angle could
            // put such a pixel on either side.
            if (from_start < span - 0.01 || from_start < 0.01) {
                EXPECT_TRUE(arc.count(p)) << range.start << "-" << range.end << " at " << from_start;
            } else if (from_start > span + 0.01 && from_start < 3599.99) {
                EXPECT_FALSE(arc.count(p)) << range.start << "-" << range.end << " at " << from_start;
            }
        }
        for (const Point& p : arc) EXPECT_TRUE(circle.count(p));
    }
}

TEST_F(Kit, ArcsAreClippedAndRadiusZeroIsTheCentre) {
    kit_draw_arc(15, KIT_REPLACE, ALL, 320, 175, 100, 0, 3600, WHOLE);
    PointSet inside;
    for (const Point& p : lit(0))
        if (p.first >= 250 && p.second <= 200) inside.insert(p);
    kit_init_colour();
    // The corners are swapped; the box is x 250..639, y 0..200. The loop above tests just two
    // sides because the circle, x 220..420 and y 75..275, lies wholly on the screen.
    kit_draw_arc(15, KIT_REPLACE, ALL, 320, 175, 100, 0, 3600, box(639, 0, 250, 200));
    EXPECT_EQ(lit(0), inside);
    // Partly and wholly off the screen, and degenerate radii.
    kit_init_colour();
    // The far corner of the screen is only about 728 pixels from the centre, so this circle passes
    // well outside it.
    kit_draw_arc(15, KIT_XOR, ALL, 0, 0, 30000, 0, 3600, WHOLE);
    kit_draw_arc(15, KIT_XOR, ALL, -5000, 100, 20, 0, 3600, WHOLE);
    kit_draw_arc(15, KIT_XOR, ALL, 100, 100, -3, 0, 3600, WHOLE);
    EXPECT_EQ(lit(0).size(), 0u);
    // Drawn by exclusive-or, so the centre must be hit once and not once for each quarter or
    // octant.
    kit_draw_arc(15, KIT_XOR, ALL, 100, 100, 0, 0, 3600, WHOLE);
    EXPECT_EQ(lit(0), (PointSet{{100, 100}}));
}

// ------------------------------------------------------------------ boxes, dots, matrices

TEST_F(Kit, FillBoxIncludesBothCornersInAnyOrder) {
    for (const KitBox& b : {box(10, 20, 14, 23), box(14, 23, 10, 20), box(14, 20, 10, 23), box(10, 23, 14, 20)}) {
        kit_init_colour();
        kit_fill_box(12, KIT_REPLACE, ALL, b);
        PointSet expected;
        for (int y = 20; y <= 23; ++y)
            for (int x = 10; x <= 14; ++x) expected.insert({x, y});
        EXPECT_EQ(lit(0), expected);
        EXPECT_EQ(kit_read_pixel(10, 20), 12);
        EXPECT_EQ(kit_read_pixel(14, 23), 12);
    }
    // Off the screen: only the visible part; wholly outside: nothing.
    kit_init_colour();
    // The box covers x -100..1 and y -100..0, which leaves (0, 0) and (1, 0) on the screen.
    kit_fill_box(15, KIT_XOR, ALL, box(-100, -100, 1, 0));
    kit_fill_box(15, KIT_XOR, ALL, box(700, 0, 800, 349));
    kit_fill_box(15, KIT_XOR, ALL, box(0, 350, 639, 32767));
    EXPECT_EQ(lit(0), (PointSet{{0, 0}, {1, 0}}));
}

TEST_F(Kit, ColourIsMaskedAndDotsOffTheScreenAreIgnored) {
    // Colours are cut to four bits: 0x1F is stored as 0x0F.
    kit_draw_dot(0x1F, KIT_REPLACE, ALL, 5, 5);
    kit_draw_dot(0xFF, KIT_REPLACE, 0x06, 6, 5);
    kit_draw_dot(15, KIT_REPLACE, ALL, -1, 5);
    kit_draw_dot(15, KIT_REPLACE, ALL, 640, 5);
    kit_draw_dot(15, KIT_REPLACE, ALL, 5, 350);
    EXPECT_EQ(kit_read_pixel(5, 5), 0x0F);
    EXPECT_EQ(kit_read_pixel(6, 5), 0x06);
    // Counting the lit pixels also catches an off-screen dot that landed elsewhere, such as x =
    // 640 running on into the next row.
    EXPECT_EQ(lit(0).size(), 2u);
    EXPECT_EQ(kit_read_pixel(-1, 5), 0);
    EXPECT_EQ(kit_read_pixel(5, 350), 0);
}

TEST_F(Kit, MatrixPutsItsFirstRowOnTopAndItsLowerLeftPixelAtThePoint) {
    kit_draw_matrix(15, KIT_REPLACE, ALL, 0, 50, 60, ARROW_UP, box(0, 0, 7, 7), WHOLE);
    PointSet expected;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (ARROW_UP[r] & (0x80 >> c)) expected.insert({50 + c, 60 + 7 - r});
    EXPECT_EQ(lit(0), expected);
    EXPECT_TRUE(expected.count({54, 67}));  // the tip
    // 12 bits wide: two bytes a row, the bits past the width are not drawn.
    const uint8_t wide[] = {0xFF, 0xFF, 0x00, 0x1F};
    kit_init_colour();
    kit_draw_matrix(15, KIT_REPLACE, ALL, 0, 100, 100, wide, box(0, 0, 11, 1), WHOLE);
    PointSet wide_expected;
    for (int c = 0; c < 12; ++c) wide_expected.insert({100 + c, 101});
    wide_expected.insert({111, 100});  // 0x1F: columns 11 to 15, of which only 11 belongs
    EXPECT_EQ(lit(0), wide_expected);
    // Clipped, and rotation other than 0 draws nothing.
    kit_init_colour();
    // The swapped clip box is x 0..53, y 0..65, which cuts off the right part of the arrow and its
    // two top rows.
    kit_draw_matrix(15, KIT_REPLACE, ALL, 0, 50, 60, ARROW_UP, box(0, 0, 7, 7), box(53, 65, 0, 0));
    PointSet clipped;
    for (const Point& p : expected)
        if (p.first <= 53 && p.second <= 65) clipped.insert(p);
    EXPECT_EQ(lit(0), clipped);
    // By hand: 0x3E at y = 65 keeps columns 2 and 3, 0x7F at y = 64 keeps columns 1 to 3, and the
    // shaft in column 4 is cut off, so 2 + 3 = 5.
    EXPECT_EQ(clipped.size(), 5u);
    kit_init_colour();
    kit_draw_matrix(15, KIT_REPLACE, ALL, 1, 50, 60, ARROW_UP, box(0, 0, 7, 7), WHOLE);
    EXPECT_EQ(lit(0).size(), 0u);
}

// ------------------------------------------------------------------ font

TEST_F(Kit, FontHasADistinctLegibleGlyphForEveryCharacterTheProgramWrites) {
    // The two control codes for which the font has glyphs, followed by the printable ASCII range.
    std::vector<int> codes = {7, 26};
    for (int c = 32; c <= 126; ++c) codes.push_back(c);
    std::set<std::vector<uint8_t>> shapes;
    for (int c : codes) {
        ASSERT_TRUE(kit_font_has_glyph(static_cast<unsigned char>(c))) << c;
        const uint8_t* g = kit_font_glyph(static_cast<unsigned char>(c));
        std::vector<uint8_t> rows(g, g + KIT_FONT_HEIGHT);
        int set_bits = 0;
        for (uint8_t row : rows) {
            // The last column stays blank because characters advance by 8 pixels; it is the gap
            // that keeps neighbours apart.
            EXPECT_EQ(row & 0x01, 0) << "column 7 of character " << c;
            for (int b = 0; b < 8; ++b) set_bits += (row >> b) & 1;
        }
        if (c == ' ') {
            EXPECT_EQ(set_bits, 0);
        } else {
            EXPECT_GT(set_bits, 1) << c;
        }
        // Inserting fails when an equal set of rows is already there, so this finds any two
        // characters with the same glyph.
        EXPECT_TRUE(shapes.insert(rows).second) << "character " << c << " looks like another";
    }
    EXPECT_FALSE(kit_font_has_glyph(200));
}

// Characters that readers mistake for one another at the screen's size
// (file names, numbers) must differ in more than a pixel or two.
TEST_F(Kit, FontKeepsLookAlikeCharactersApart) {
    const char* pairs[] = {"0O", "0D", "OD", "1l", "1I", "lI", "l|", "I|", "1|", "1i", "li",
                           "5S", "8B", "8S", "3S", "38", "2Z", "co", "ce", "uv", "rn"};
    for (const char* pair : pairs) {
        const uint8_t* a = kit_font_glyph(static_cast<unsigned char>(pair[0]));
        const uint8_t* b = kit_font_glyph(static_cast<unsigned char>(pair[1]));
        // Exclusive-or of two glyph rows leaves a bit set wherever they differ, and the sum counts
        // those pixels over the whole cell.
        int differing = 0;
        for (int row = 0; row < KIT_FONT_HEIGHT; ++row)
            for (int bit = 0; bit < 8; ++bit) differing += ((a[row] ^ b[row]) >> bit) & 1;
        EXPECT_GE(differing, 3) << pair;
    }
}

// The lowest pixel row of a character drawn at (x, y), relative to y.
int lowest_row(char c) {
    // Sets the mode again to start from a blank page, so whatever a test had drawn before the call
    // is lost. A character without lit pixels gives 1000.
    kit_init_colour();
    kit_draw_char(15, KIT_REPLACE, ALL, 0, 100, 100, c, WHOLE);
    int lowest = 1000;
    for (const Point& p : lit(0)) lowest = std::min(lowest, p.second - 100);
    return lowest;
}

TEST_F(Kit, CharactersStandOnTheBaseRowAndStringsAdvanceByTheCell) {
    EXPECT_EQ(lowest_row('g'), 0);  // descenders reach the bottom row of the cell
    EXPECT_EQ(lowest_row('A'), 2);  // capitals stand two rows above it
    kit_init_colour();
    kit_draw_char(15, KIT_REPLACE, ALL, 0, 100, 100, 'H', WHOLE);
    for (const Point& p : lit(0)) {
        EXPECT_TRUE(p.first >= 100 && p.first < 107 && p.second >= 100 && p.second < 100 + KIT_FONT_HEIGHT);
    }
    // A string is its characters side by side, cell after cell; codes
    // without a glyph are blank cells.
    kit_init_colour();
    kit_draw_char(15, KIT_REPLACE, ALL, 0, 30, 40, 'A', WHOLE);
    // Two cells of 8 to the right, because code 200 between the letters still takes up a blank
    // cell.
    kit_draw_char(15, KIT_REPLACE, ALL, 0, 30 + 16, 40, 'z', WHOLE);
    const PointSet chars = lit(0);
    kit_init_colour();
    kit_draw_string(15, KIT_REPLACE, ALL, 0, 30, 40, "A\xC8z", WHOLE);
    EXPECT_EQ(lit(0), chars);
    EXPECT_EQ(kit_char_advance(), 8);
    // Clipped to the box.
    kit_init_colour();
    // Cells start at x = 30, 38 and 46, so the box ends exactly behind the second letter.
    kit_draw_string(15, KIT_REPLACE, ALL, 0, 30, 40, "WWWW", box(0, 0, 45, 349));
    for (const Point& p : lit(0)) EXPECT_LE(p.first, 45);
    kit_draw_string(15, KIT_XOR, ALL, 0, 630, 345, "edge", WHOLE);  // partly off the screen
    kit_draw_string(15, KIT_XOR, ALL, 0, 0, 0, nullptr, WHOLE);
}

// ------------------------------------------------------------------ pages

TEST_F(Kit, CopyPageAndReadPixelAgreeWithThePresentersView) {
    kit_set_active_page(1);
    fill_noise(1);
    // Again destination page 0, then source page 1.
    kit_copy_page(kit_display_box(), 0, 0, 0, 1);
    EXPECT_EQ(snapshot(0), snapshot(1));
    kit_set_active_page(0);
    const uint8_t* rows = kit_page_pixels(0);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(kit_read_pixel(x, y), rows[(349 - y) * 640 + x]) << x << "," << y;
    // A part of a page, to another place.
    kit_fill_box(0, KIT_REPLACE, ALL, WHOLE);
    // The swapped corners mean x 10..29, y 20..39. Its lower left pixel goes to (100, 200), so the
    // pixel at (x, y) came from (x - 90, y - 180).
    kit_copy_page(box(29, 39, 10, 20), 100, 200, 0, 1);
    const Page src = snapshot(1);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= 100 && x <= 119 && y >= 200 && y <= 219;
            ASSERT_EQ(kit_read_pixel(x, y), inside ? pixel_of(src, x - 90, y - 180) : 0) << x << "," << y;
        }
    // Within one page, overlapping, and partly off the screen.
    kit_copy_page(WHOLE, 0, 0, 0, 1);
    // Source and destination overlap, so the copy must act as if the source had been read
    // completely first; in the wrong order it would pick up its own output. The strips left of x =
    // 5 and below y = 7 keep their old pixels.
    kit_copy_page(box(0, 0, 639, 349), 5, 7, 0, 0);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t expected = x >= 5 && y >= 7 ? pixel_of(src, x - 5, y - 7) : pixel_of(src, x, y);
            ASSERT_EQ(kit_read_pixel(x, y), expected) << x << "," << y;
        }
    // Shifts the other way, for which the opposite copying order is needed. The snapshot src still
    // holds page 1 as it was, since that page has only been read from in between. What has a
    // source on the screen is 640 - 3 = 637 wide and 350 - 9 = 341 high.
    kit_copy_page(WHOLE, -3, -9, 1, 1);
    const Page shifted = snapshot(1);
    for (int y = 0; y < 341; ++y)
        for (int x = 0; x < 637; ++x) ASSERT_EQ(pixel_of(shifted, x, y), pixel_of(src, x + 3, y + 9));
    // A destination wholly off the screen, and then page numbers that do not exist.
    kit_copy_page(WHOLE, 32767, 0, 0, 1);
    kit_copy_page(WHOLE, 0, 0, 2, 1);
    kit_copy_page(WHOLE, 0, 0, 0, -1);
}

TEST_F(Kit, DrawingGoesToTheActivePageAndTheCounterFollowsTheDisplayPage) {
    EXPECT_EQ(kit_active_page(), 0);
    EXPECT_EQ(kit_display_page(), 0);
    // The tests ask whether the counter moved, not by how much, so an operation may raise it by
    // more than one.
    uint32_t count = kit_change_count();
    kit_set_active_page(1);
    kit_fill_box(3, KIT_REPLACE, ALL, box(0, 0, 9, 9));
    EXPECT_EQ(kit_change_count(), count) << "a hidden page changed nothing on the screen";
    EXPECT_EQ(lit(0).size(), 0u);
    EXPECT_EQ(lit(1).size(), 100u);
    EXPECT_EQ(kit_read_pixel(0, 0), 3);
    kit_set_display_page(1);
    // Showing the other page changes the screen although no pixel was written.
    EXPECT_NE(kit_change_count(), count);
    count = kit_change_count();
    kit_draw_dot(1, KIT_XOR, ALL, 20, 20);
    EXPECT_NE(kit_change_count(), count);
    count = kit_change_count();
    video_write_pixel(0, 5, 5, 1, KIT_XOR);
    EXPECT_EQ(kit_change_count(), count);
    video_write_pixel(1, 5, 5, 1, KIT_XOR);
    EXPECT_NE(kit_change_count(), count);
    count = kit_change_count();
    // Copies the hidden page 0 onto the shown page 1, so the counter must move.
    kit_copy_page(WHOLE, 0, 0, 1, 0);
    EXPECT_NE(kit_change_count(), count);
    // Pages other than 0 and 1 do not exist.
    kit_set_active_page(2);
    kit_set_display_page(-1);
    EXPECT_EQ(kit_active_page(), 1);
    EXPECT_EQ(kit_display_page(), 1);
}

TEST_F(Kit, DirectPixelsAddressScreenRowsFromTheTop) {
    video_write_pixel(0, 0, 0, 9, KIT_REPLACE);
    // The arguments are page, row from the top, then column: row 349, column 639 is the kit's
    // (639, 0).
    video_write_pixel(0, 349, 639, 5, KIT_XOR);
    video_write_pixel(1, 10, 20, 7, KIT_REPLACE);
    EXPECT_EQ(kit_read_pixel(0, 349), 9);
    EXPECT_EQ(kit_read_pixel(639, 0), 5);
    EXPECT_EQ(video_read_pixel(0, 349, 639), 5);
    EXPECT_EQ(video_read_pixel(1, 10, 20), 7);
    // The same exclusive-or again removes the pixel, which leaves one lit pixel on page 0 for the
    // count below.
    video_write_pixel(0, 349, 639, 5, KIT_XOR);
    EXPECT_EQ(kit_read_pixel(639, 0), 0);
    for (int bad : {-1, 350, 100000}) video_write_pixel(0, bad, 0, 15, KIT_REPLACE);
    for (int bad : {-1, 640}) video_write_pixel(0, 0, bad, 15, KIT_REPLACE);
    video_write_pixel(2, 0, 0, 15, KIT_REPLACE);
    EXPECT_EQ(lit(0).size(), 1u);
    EXPECT_EQ(video_read_pixel(0, -1, 0), 0);
}

// ------------------------------------------------------------------ palette and modes

TEST_F(Kit, PaletteRegistersStartAsTheAdaptersAndChangeTheShownColours) {
    const uint8_t start[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    uint8_t read[16] = {};
    kit_read_palette(read, 16);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 16), std::vector<uint8_t>(start, start + 16));
    struct Rgb {
        uint8_t ega;
        uint32_t rgb;
    };
    // Bits 0 to 2 of a register add 0xAA to blue, green and red, and bits 3 to 5 add 0x55 to the
    // same three. 20 is bits 2 and 4, red 0xAA and green 0x55, hence the brown 0xAA5500.
    for (const Rgb& c : {Rgb{0, 0x000000}, Rgb{1, 0x0000AA}, Rgb{2, 0x00AA00}, Rgb{4, 0xAA0000}, Rgb{20, 0xAA5500},
                         Rgb{7, 0xAAAAAA}, Rgb{56, 0x555555}, Rgb{57, 0x5555FF}, Rgb{62, 0xFFFF55}, Rgb{63, 0xFFFFFF}})
        EXPECT_EQ(kit_ega_rgb(c.ega), c.rgb) << int(c.ega);

    kit_draw_dot(2, KIT_REPLACE, ALL, 0, 349);
    // Goes the way from pixel to screen: the top left pixel of the shown page picks a register,
    // and the register's value gives the colour. The dot above lies at kit (0, 349), which is
    // index 0.
    auto shown = [] { return kit_ega_rgb(kit_palette_registers()[kit_page_pixels(kit_display_page())[0]]); };
    EXPECT_EQ(shown(), 0x00AA00u);
    const uint8_t program[16] = {0, 1, 16, 3, 4, 8, 54, 7, 56, 11, 24, 17, 44, 40, 52, 63};
    const uint32_t count = kit_change_count();
    kit_set_palette(program, 16);
    // The pixels are untouched, but their colours are new, so this too counts as a change of the
    // screen.
    EXPECT_NE(kit_change_count(), count);
    EXPECT_EQ(shown(), 0x005500u);
    kit_read_palette(read, 16);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 16), std::vector<uint8_t>(program, program + 16));
    // Fewer registers, values beyond six bits, no buffer.
    const uint8_t two[2] = {0xFF, 0x41};
    // Registers keep six bits: 0xFF becomes 0x3F and 0x41 becomes 0x01. Register 2 is beyond the
    // count given and keeps its 16.
    kit_set_palette(two, 2);
    EXPECT_EQ(kit_palette_registers()[0], 0x3F);
    EXPECT_EQ(kit_palette_registers()[1], 0x01);
    EXPECT_EQ(kit_palette_registers()[2], 16);
    kit_set_palette(nullptr, 16);
    kit_read_palette(nullptr, 16);
}

TEST_F(Kit, ModesHaveTheirSizesColourValuesAndAdvance) {
    EXPECT_EQ(kit_display_type(), KIT_COLOUR);
    KitBox b = kit_display_box();
    EXPECT_EQ(std::vector<int>({b.x1, b.y1, b.x2, b.y2}), std::vector<int>({0, 0, 639, 349}));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(kit_colour_values().entry[i], i);

    ASSERT_EQ(kit_init_hercules(), KIT_HERCULES);
    b = kit_display_box();
    EXPECT_EQ(std::vector<int>({b.x1, b.y1, b.x2, b.y2}), std::vector<int>({0, 0, 719, 347}));
    EXPECT_EQ(kit_width(), 720);
    EXPECT_EQ(kit_height(), 348);
    EXPECT_EQ(kit_colour_values().entry[0], 0);
    for (int i = 1; i < 16; ++i) EXPECT_EQ(kit_colour_values().entry[i], 1);
    EXPECT_EQ(kit_char_advance(), 9);
    kit_draw_char(1, KIT_REPLACE, ALL, 0, 30, 40, 'H', box(0, 0, 719, 347));
    // One advance of 9 to the right of the H, where the string below must put its second letter.
    kit_draw_char(1, KIT_REPLACE, ALL, 0, 39, 40, 'I', box(0, 0, 719, 347));
    const PointSet chars = lit(0);
    kit_init_hercules();
    kit_draw_string(1, KIT_REPLACE, ALL, 0, 30, 40, "HI", box(0, 0, 719, 347));
    EXPECT_EQ(lit(0), chars) << "a string advances 9 pixels a character";
    kit_init_hercules();
    // One bit a pixel: any lit colour is 1, exclusive-or flips it.
    kit_fill_box(0xFFFF, KIT_REPLACE, ALL, box(0, 0, 719, 347));
    EXPECT_EQ(kit_read_pixel(719, 347), 1);
    // The kit's y = 347 is the top row, so page indices 0 to 719 flip back to 0 and index 720, the
    // start of the second row, stays 1.
    kit_draw_line(1, KIT_XOR, ALL, 0, box(0, 347, 719, 347));
    EXPECT_EQ(kit_page_pixels(0)[5], 0);
    EXPECT_EQ(kit_page_pixels(0)[720], 1);
    // The colour is cut to its lowest bit, which is 0 in 0xFE, so the pixel stays dark.
    video_write_pixel(1, 347, 719, 0xFE, KIT_REPLACE);
    EXPECT_EQ(video_read_pixel(1, 347, 719), 0);

    // A new mode starts with cleared pages.
    kit_set_active_page(1);
    // Both pages are moved away from 0 first, so that the checks below show the new mode resetting
    // them.
    kit_set_display_page(1);
    ASSERT_EQ(kit_init_colour(), KIT_COLOUR);
    EXPECT_EQ(kit_active_page(), 0);
    EXPECT_EQ(kit_display_page(), 0);
    EXPECT_EQ(lit(0).size() + lit(1).size(), 0u);
}

// Kept outside the test so that the hooks, lambdas without captures, can write to them.
int opened_width = 0, opened_height = 0, closed_count = 0;

TEST_F(Kit, HostHooksFollowTheModeAndDrawingStopsAfterRestore) {
    // Called with the size of the mode being set; returning true accepts it.
    kit_on_open = [](int w, int h) {
        opened_width = w;
        opened_height = h;
        return true;
    };
    kit_on_close = [] { ++closed_count; };
    kit_init_hercules();
    EXPECT_EQ(opened_width, 720);
    EXPECT_EQ(opened_height, 348);
    kit_init_colour();
    EXPECT_EQ(opened_width, 640);
    kit_restore_text_display();
    kit_restore_text_display();
    // The count is 1 after two mode starts and two restores: changing modes does not close the
    // display, and restoring twice closes it once.
    EXPECT_EQ(closed_count, 1);
    EXPECT_EQ(kit_display_type(), KIT_NO_DISPLAY);
    // Without a display drawing must do nothing and reading must give 0, and nothing of it may
    // appear when a mode is set again.
    kit_fill_box(15, KIT_REPLACE, ALL, WHOLE);
    video_write_pixel(0, 0, 0, 15, KIT_REPLACE);
    EXPECT_EQ(kit_read_pixel(0, 0), 0);
    kit_on_open = nullptr;
    kit_on_close = nullptr;
    kit_init_colour();
    EXPECT_EQ(lit(0).size(), 0u);
    // A host that cannot show the display makes the initialisation fail.
    kit_on_open = [](int, int) { return false; };
    EXPECT_EQ(kit_init_colour(), KIT_NO_DISPLAY);
    EXPECT_EQ(kit_display_type(), KIT_NO_DISPLAY);
    // The refusing hook has to go, or SetUp of any later test would fail to get its colour mode.
    kit_on_open = nullptr;
}

}  // namespace
