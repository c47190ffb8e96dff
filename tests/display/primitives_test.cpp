// Pixel tests of the drawing primitives: exact pixels of frames, paths and
// filled areas in view coordinates, and the rule that a shape drawn in
// exclusive-or inverts no pixel twice (its exclusive-or picture equals the
// set of pixels it touches, which a replace-mode drawing shows).
#include "tests/display/screen_fixture.h"

#include <functional>

using namespace screen_fixture;

namespace {

// Runs drawing calls on page 0 and compares the set of non-zero pixels with a set worked out by
// hand or with the same drawing in replace mode. SetUp() puts the view origin at (0, 0), so view
// and screen coordinates agree until a test moves the origin. Tests change the origin and the
// right edge of the drawing area without restoring them; the next start_display() does that.
class Primitives : public ::testing::Test {
protected:
    void SetUp() override {
        start_display();
        // Must follow start_display(), which sets the current colour to the drawing colour.
        current_colour = 1;
    }

    // The pixels a drawing inverts (exclusive-or) and the pixels it touches
    // (replace), each on a blank page.
    std::set<Pixel> xor_pixels(const std::function<void()>& draw) {
        clear_page(0);
        current_mode = KIT_XOR;
        draw();
        return lit(0);
    }
    std::set<Pixel> touched_pixels(const std::function<void()>& draw) {
        clear_page(0);
        current_mode = KIT_REPLACE;
        draw();
        // Exclusive-or is the mode start_display() leaves, so drawings made outside these helpers
        // find it again.
        current_mode = KIT_XOR;
        return lit(0);
    }
    void expect_each_pixel_once(const std::function<void()>& draw, const std::string& what) {
        // The drawing runs twice and must do the same both times. On a blank page a pixel inverted
        // twice returns to 0, so it is absent from the first set but present in the second.
        std::set<Pixel> once = xor_pixels(draw);
        std::set<Pixel> all = touched_pixels(draw);
        EXPECT_EQ(once, all) << what << ": some pixel is inverted twice";
    }
};

// For 3 x 3 at (10, 20) only the centre (11, 21) is left out, giving 8 pixels. With a height or
// width of 1 every pixel is border, and a size of 0 gives an empty set.
std::set<Pixel> border_of(int top, int left, int height, int width) {
    std::set<Pixel> out;
    for (int r = top; r < top + height; ++r)
        for (int c = left; c < left + width; ++c)
            if (r == top || r == top + height - 1 || c == left || c == left + width - 1)
                out.insert({r, c});
    return out;
}

TEST_F(Primitives, FrameOfThreeByThreeInvertsItsEightBorderPixelsOnce) {
    std::set<Pixel> got = xor_pixels([] { draw_frame(10, 20, 3, 3); });
    EXPECT_EQ(got, border_of(10, 20, 3, 3));
    EXPECT_EQ(got.size(), 8u);
}

TEST_F(Primitives, FrameOneWideDrawsNoTopPixel) {
    std::set<Pixel> got = xor_pixels([] { draw_frame(10, 20, 5, 1); });
    // The height of 5 spans rows 10 to 14, but a frame one column wide leaves row 10 blank, so
    // border_of() does not describe it.
    EXPECT_EQ(got.count({10, 20}), 0u);
    std::set<Pixel> column = {{11, 20}, {12, 20}, {13, 20}, {14, 20}};
    EXPECT_EQ(got, column);
}

TEST_F(Primitives, FramesOfEverySmallSizeShareNoPixel) {
    for (int h = 0; h <= 6; ++h)
        for (int w = 0; w <= 6; ++w) {
            std::string what = "frame " + std::to_string(h) + " x " + std::to_string(w);
            expect_each_pixel_once([&] { draw_frame(30, 40, h, w); }, what);
            // Smaller sizes, including 0, need only avoid double inversion; their pixels may
            // differ from the plain border, as the frame one column wide shows.
            if (h >= 2 && w >= 3) {
                EXPECT_EQ(xor_pixels([&] { draw_frame(30, 40, h, w); }), border_of(30, 40, h, w)) << what;
            }
        }
}

TEST_F(Primitives, ViewCoordinatesMinusTheOriginAreScreenPixels) {
    set_view_origin(1000, 2000);
    std::set<Pixel> got = xor_pixels([] { draw_frame(1010, 2020, 3, 3); });
    EXPECT_EQ(got, border_of(10, 20, 3, 3));
}

TEST_F(Primitives, ClosedPathDrawsEveryVertexOnce) {
    // The last point repeats the first. If both ends of the path drew (50, 50), exclusive-or would
    // erase it and the vertex check would fail.
    auto triangle = [] { draw_path(50, 50, 50, 90, 80, 70, 50, 50, 0); };
    std::set<Pixel> got = xor_pixels(triangle);
    for (Pixel v : {Pixel{50, 50}, Pixel{50, 90}, Pixel{80, 70}})
        EXPECT_EQ(got.count(v), 1u) << v.first << "," << v.second;
    expect_each_pixel_once(triangle, "triangle");
    const int16_t square[] = {100, 100, 100, 140, 130, 140, 130, 100, 100, 100};
    std::set<Pixel> from_points = xor_pixels([&] { draw_path_points(square, 5); });
    // The 5 counts points, each a row and a column. Rows 100 to 130 and columns 100 to 140 include
    // both ends, hence 31 x 41.
    EXPECT_EQ(from_points, border_of(100, 100, 31, 41));
}

TEST_F(Primitives, LineAndDotsAreClippedToTheDrawingArea) {
    drawing_right = 300;
    std::set<Pixel> got = xor_pixels([] { draw_line(5, 290, 5, 320); });
    EXPECT_EQ(got.size(), 11u);  // columns 290 .. 300
    EXPECT_EQ(got.rbegin()->second, 300);
    // A line whose ends are far outside the 16-bit kit range still shows
    // the part that crosses the screen.
    set_view_origin(-30000, -30000);
    // Row -29990 becomes 10, and the columns become -2000 and 60000, the latter too large for a
    // signed 16-bit value. The right edge is still 300, so columns 0 to 300 remain, 301 pixels.
    got = xor_pixels([] { draw_line(-29990, -32000, -29990, 30000); });
    EXPECT_EQ(got.size(), 301u);
    EXPECT_EQ(got.begin()->first, 10);
}

TEST_F(Primitives, FillAreaCoversItsRowsAndColumnsAndTheNarrowCaseIsALine) {
    std::set<Pixel> got = xor_pixels([] { fill_area(10, 10, 3, 4); });
    EXPECT_EQ(got.size(), 12u);
    EXPECT_EQ(*got.begin(), Pixel(10, 10));
    EXPECT_EQ(*got.rbegin(), Pixel(12, 13));
    // With a width of 1 the end row is included, so a height of 3 lights four rows, 10 to 13,
    // where the wider area above lights three.
    got = xor_pixels([] { fill_area(10, 10, 3, 1); });
    std::set<Pixel> line = {{10, 10}, {11, 10}, {12, 10}, {13, 10}};
    EXPECT_EQ(got, line);
    EXPECT_TRUE(xor_pixels([] { fill_area(-50, -50, 10, 10); }).empty());
    drawing_right = 100;
    got = xor_pixels([] { fill_area(0, 95, 2, 20); });
    EXPECT_EQ(got.size(), 12u);  // columns 95 .. 100
}

TEST_F(Primitives, PatternedFrameHasItsCornersAndNoDoublePixels) {
    auto frame = [] { draw_patterned_frame(1, 20, 30, 40, 60, 5); };
    std::set<Pixel> got = xor_pixels(frame);
    for (Pixel p : {Pixel{20, 30}, Pixel{20, 89}, Pixel{59, 30}, Pixel{59, 89}})
        EXPECT_EQ(got.count(p), 1u);
    // The pattern leaves gaps, so the lit pixels are only checked to lie on the border, not to
    // fill it.
    for (Pixel p : got)
        EXPECT_TRUE(border_of(20, 30, 40, 60).count(p));
    expect_each_pixel_once(frame, "patterned frame");
    expect_each_pixel_once([] { draw_patterned_frame(1, 20, 30, 1, 9, 0); }, "one row");
    // In a single row the top and bottom edges coincide; drawing both would cancel in exclusive-or
    // and leave fewer than 9 pixels.
    EXPECT_EQ(xor_pixels([] { draw_patterned_frame(1, 20, 30, 1, 9, 0); }).size(), 9u);
    EXPECT_TRUE(xor_pixels([] { draw_patterned_frame(1, 400, 30, 5, 5, 0); }).empty());
}

TEST_F(Primitives, CaretIsASmallTriangleTwelveRowsBelow) {
    std::set<Pixel> got = xor_pixels([] { draw_caret(100, 200); });
    std::set<Pixel> want = {{110, 203}, {111, 202}, {111, 203}, {111, 204}};
    for (int c = 200; c <= 206; ++c)
        want.insert({112, c});
    EXPECT_EQ(got, want);
}

TEST_F(Primitives, StyledLinesUseTheirPatterns) {
    // Style 2 is kit line type 2 (0x8888): every fourth pixel.
    std::set<Pixel> got = xor_pixels([] { draw_styled_line(5, 0, 5, 15, 2); });
    // 0x8888 is the bits 1000 four times over, taken from the high bit at column 0; starting from
    // the low bit would light columns 3, 7, 11 and 15.
    std::set<Pixel> want = {{5, 0}, {5, 4}, {5, 8}, {5, 12}};
    EXPECT_EQ(got, want);
    // Style 4 is the grid: the user pattern in replace mode, in the drawing
    // colour whatever the current colour.
    kit_set_line_pattern(9, 0x8080);
    clear_page(0);
    current_colour = 2;
    draw_styled_line(7, 0, 7, 15, 4);
    const uint8_t* p = kit_page_pixels(0);
    EXPECT_EQ(p[7 * kit_width() + 0], drawing_colour);
    EXPECT_EQ(p[7 * kit_width() + 8], drawing_colour);
    EXPECT_EQ(p[7 * kit_width() + 1], 0);
}

TEST_F(Primitives, ClearingFillsWithTheBackground) {
    fill_noise(0);
    drawing_right = 500;
    clear_drawing_area();
    // This points at the live page rather than a copy, so the same pointer also shows the result
    // of clear_screen() below.
    const uint8_t* p = kit_page_pixels(0);
    int untouched = 0;
    for (int row = 0; row < kit_height(); ++row) {
        ASSERT_EQ(p[row * kit_width() + 500], background_colour);
        // Column 501 is the first one past the inclusive right edge. Noise can happen to equal the
        // background, so differing rows are counted instead of requiring a difference in each.
        untouched += p[row * kit_width() + 501] != background_colour;
    }
    EXPECT_GT(untouched, 0);  // the panel's columns keep their picture
    clear_screen();
    for (int i = 0; i < kit_width() * kit_height(); i += 997)
        ASSERT_EQ(p[i], background_colour);
}

}  // namespace
