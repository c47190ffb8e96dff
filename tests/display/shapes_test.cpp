// Figure shapes, marks and text: every type drawn twice leaves the page as it
// was; a table of shapes at several sizes, the smallest included, against
// the pixels their outlines fix (corners, vertices, details that appear only
// from a size on) and against the area they may cover; selection, junction
// and hypertext marks; text placement in both fonts and all alignments with
// the insertion mark; text_box_size and the round-circle rule.
#include "tests/display/screen_fixture.h"

#include <functional>
#include <tuple>
#include <vector>

#include "display/figure_text.h"
#include "display/shapes.h"
#include "tests/edit/diagram_fixture.h"
#include "ui/properties.h"

using namespace screen_fixture;
using namespace diagram_fixture;

namespace {

// The checks rest on drawing being its own inverse: a figure is drawn, the expected lines and
// marks are drawn over it with the plain drawing calls, and an empty page proves that both covered
// the same pixels. Tables supply the cases and each loop has to end on an empty page before its
// next row. T and L are the diagram row and column of the usual test box; with the view origin at
// (1000, 2000) it appears at screen position (100, 100).
const int T = 1100, L = 2100;

class Shapes : public ::testing::Test {
protected:
    // The diagram is emptied before the display starts, so no figure of an earlier test takes
    // part. False selects the display whose detail_width() is 11, and the size limits in the shape
    // table depend on that.
    void SetUp() override {
        free_diagram();
        start_display(false);
        set_view_origin(1000, 2000);
    }
    // The tests write these globals directly, so they are put back here even when an assertion has
    // ended a test early. A leftover show_invisible or zoom would change what the next test draws.
    void TearDown() override {
        free_diagram();
        show_invisible = 0;
        snap_centers = 0;
        snap_sides = 0;
        outline_scroll_active = 0;
        zoom = 1.0f;
        insertion_point = 0;
    }
    // The pages start cleared to 0; everything drawn differs from 0.
    std::set<Pixel> page() { return drawn(0, 0); }
    // Takes diagram coordinates, row first, like the pairs in page(); it looks at page 0 against
    // the background value 0.
    bool at(int y, int x) { return is_drawn(0, 0, y, x); }
};

// ---------------------------------------------------------------- outlines

struct ShapeCase {
    // A plain number such as 21 is used as the type where the table has no named constant. Height
    // comes before width, as in draw_shape.
    int type, height, width;
    std::vector<Pixel> on;   // offsets from (T, L) that must be drawn
    std::vector<Pixel> off;  // offsets that must not
    // The allowance holds on both opposite sides: above also widens the limit below the box, and
    // beside applies left and right. An ellipse of height 40 has above = 1 because its lowest
    // pixel is at offset 40, one row past the last box row 39.
    int above, beside;       // how far the shape may reach beyond its box
};

// Offsets for a box of H x W: B, R, Mr, Mc as in the shape rules.
struct Box {
    // The middle is a truncated half, so H = 40 gives row 20 and W = 120 gives column 60. The
    // ellipse and circle rows use these for the points where the curve touches the box edges.
    int H, W;
    int B() const { return H - 1; }
    int R() const { return W - 1; }
    int Mr() const { return H / 2; }
    int Mc() const { return W / 2; }
};

// Many types appear several times with sizes on both sides of a limit. DOUBLE_LINED_BOX shows its
// inner frame at 9x12, from (3, 4) to (5, 7), but not at 8x40, which is too low, nor at 9x11,
// which is too narrow.
std::vector<ShapeCase> shape_cases() {
    Box a{40, 120};  // g = 13, v (parallelogram, quadrilateral, slant) = 5
    // Insets for the 40x120 box only. The hexagon's upper vertices are at columns g = 13 and 119 -
    // 13 = 106. The parallelogram's top edge runs from column v = 5 to 124, so it needs v as its
    // allowance beside the box. The rounded corners leave the top edge free up to column u = 10.
    const int g = 13, v = 5, u = 10;
    // Entries in the second list are as important as those in the first: they show that a corner
    // is really cut or a detail really absent. For SHADOWED_BOX the top edge stops at column 115,
    // and (2, 119) stays blank because the shadow starts at row 3.
    std::vector<ShapeCase> c = {
        {INVISIBLE, 40, 120, {}, {{0, 0}, {39, 119}}, 0, 0},
        {BOX, 40, 120, {{0, 0}, {0, 119}, {39, 0}, {39, 119}, {20, 0}}, {{20, 60}}, 0, 0},
        {BOX, 3, 10, {{0, 0}, {0, 9}, {2, 0}, {2, 9}, {1, 0}, {1, 9}}, {{1, 5}}, 0, 0},
        {SOLID_BOX, 3, 10, {{0, 0}, {1, 5}, {2, 9}}, {}, 0, 0},
        {DOUBLE_LINED_BOX, 8, 40, {{0, 0}, {7, 39}}, {{3, 4}}, 0, 0},
        {DOUBLE_LINED_BOX, 9, 12, {{0, 0}, {3, 4}, {5, 7}}, {{4, 5}}, 0, 0},
        {DOUBLE_LINED_BOX, 9, 11, {{0, 0}}, {{3, 4}}, 0, 0},
        {SOLID_DOUBLE_LINED_BOX, 9, 12, {{0, 0}, {4, 5}}, {{3, 4}, {5, 7}}, 0, 0},
        {ELLIPSE, 40, 120, {{a.Mr(), 0}, {0, a.Mc()}, {40, a.Mc()}, {a.Mr(), 120}}, {{0, 0}, {20, 60}}, 1, 1},
        {DOCUMENT, 32, 40, {{0, 39}, {31, 0}}, {}, 0, 0},
        {DOCUMENT, 33, 40, {{0, 39 - 4}, {4, 39}, {0, 39 - 4 + 1}, {3, 39}, {32, 0}}, {{0, 39}}, 0, 0},
        // The fold needs W > 24 x cols_per_row = 33.2.
        {DOCUMENT, 33, 34, {{0, 29}, {4, 33}, {0, 30}, {3, 33}}, {{0, 33}}, 0, 0},
        {DOCUMENT, 33, 33, {{0, 32}}, {}, 0, 0},
        {SHADOWED_BOX, 40, 120, {{0, 0}, {0, 115}, {39, 119}, {3, 119}, {39, 4}}, {{0, 119}, {39, 3}, {2, 119}},
         0, 0},
        {SHADOWED_BOX, 7, 120, {{0, 119}, {6, 119}}, {}, 0, 0},
        // The shadow from detail_width on (W >= 11), not only beyond it.
        {SHADOWED_BOX, 8, 11, {{0, 6}, {3, 10}, {7, 4}}, {{0, 10}, {0, 7}}, 0, 0},
        {SHADOWED_BOX, 8, 10, {{0, 9}, {7, 9}}, {}, 0, 0},
        {DIAMOND, 40, 120, {{20, 0}, {0, 60}, {20, 119}, {39, 60}}, {{0, 0}, {39, 119}}, 0, 0},
        {ROUNDED_BOX, 40, 120, {{0, u}, {0, u + 1}, {0, 119 - u}, {20, 0}, {39, 60}}, {{0, 0}, {39, 119}}, 0, 0},
        {PARALLELOGRAM, 40, 120, {{0, v}, {0, 119 + v}, {39, 119 - v}, {39, -v}}, {{0, 0}}, 0, v},
        {CIRCLE, 40, 120, {{a.Mr(), 0}, {0, a.Mc()}}, {{0, 0}}, 1, 1},
        {LABEL, 40, 120, {}, {{0, 0}}, 0, 0},
        {BOX_DOUBLE_SIDES, 40, 120, {{1, 4}, {38, 4}, {1, 115}, {38, 115}}, {{20, 5}}, 0, 0},
        {BOX_DOUBLE_SIDES, 8, 120, {{0, 0}}, {{1, 4}}, 0, 0},
        {BOX_DOUBLE_SIDES, 9, 12, {{1, 4}, {7, 7}}, {}, 0, 0},
        {BOX_DOUBLE_SIDES, 9, 11, {{0, 0}}, {{1, 4}, {1, 6}}, 0, 0},
        {BARRED_ROUNDED_BOX, 40, 120, {{u, 1}, {u, 118}, {0, u + 1}}, {{0, 0}}, 0, 0},
        {BARRED_ROUNDED_BOX, 8, 40, {{0, 3}}, {{2, 1}}, 0, 0},
        {BARRED_ROUNDED_BOX, 9, 40, {{2, 1}, {2, 38}}, {}, 0, 0},
        {TWO_LINES, 40, 120, {{0, 0}, {0, 119}, {39, 0}, {39, 119}}, {{20, 0}, {20, 119}}, 0, 0},
        {PUNCHED_CARD, 40, 120, {{8, 0}, {0, 8}, {0, 119}, {39, 0}}, {{0, 0}}, 0, 0},
        {PUNCHED_CARD, 3, 10, {{0, 0}}, {}, 0, 0},
        // The cut corner from W >= detail_width and H >= 8.
        {PUNCHED_CARD, 8, 11, {{0, 1}, {1, 0}, {7, 0}}, {{0, 0}}, 0, 0},
        {PUNCHED_CARD, 8, 10, {{0, 0}}, {}, 0, 0},
        {PUNCHED_CARD, 7, 11, {{0, 0}}, {}, 0, 0},
        {HEXAGON, 40, 120, {{0, g}, {0, 119 - g}, {20, 119}, {39, 119 - g}, {39, g}, {20, 0}}, {{0, 0}, {39, 119}}, 0,
         0},
        {QUADRILATERAL, 40, 120, {{0, -v}, {0, 119 + v}, {39, 119 - v}, {39, v}}, {{39, 0}}, 0, v},
        {SLANT_TOPPED_BOX, 40, 120, {{v, 0}, {-v, 119}, {39, 119}, {39, 0}}, {{0, 0}, {20, 60}}, v, 0},
        {HOME_PLATE, 40, 120, {{0, 0}, {0, 119}, {20, 119}, {39, 60}, {20, 0}}, {{39, 0}, {39, 119}}, 0, 0},
        {21, 40, 120, {{0, 0}, {0, 119 - g}, {20, 119}, {39, 119 - g}, {39, 0}}, {{0, 119}, {1, 4}}, 0, 0},
        {22, 40, 120, {{20, 119}, {1, 4}, {38, 4}}, {{0, 119}}, 0, 0},
        {22, 8, 120, {{4, 119}}, {{1, 4}}, 0, 0},
        {22, 9, 12, {{1, 4}, {7, 4}}, {}, 0, 0},
        {22, 9, 11, {{0, 0}}, {{1, 4}}, 0, 0},
        {23, 40, 120, {{0, 119}, {20, 119 - g}, {39, 119}}, {{20, 119}}, 0, 0},
        {24, 40, 120, {{20, 119 - g}, {1, 4}}, {{20, 119}}, 0, 0},
        {25, 40, 120, {{0, g}, {20, 0}, {39, g}, {0, 119}}, {{0, 0}, {1, 115}}, 0, 0},
        {26, 40, 120, {{20, 0}, {1, 115}, {38, 115}}, {{0, 0}}, 0, 0},
        {26, 9, 12, {{1, 7}, {7, 7}}, {}, 0, 0},
        {26, 9, 11, {{0, 10}}, {{1, 6}}, 0, 0},
        {27, 40, 120, {{0, 0}, {20, g}, {39, 0}}, {{20, 0}}, 0, 0},
        {28, 40, 120, {{20, g}, {1, 115}}, {{20, 0}}, 0, 0},
        {29, 40, 120, {}, {{0, 0}}, 0, 0},
    };
    return c;
}

TEST_F(Shapes, OutlinesDrawTheirFixedPixelsInsideTheirArea) {
    // The trace names type and size, since a failed pixel check alone would not tell which row of
    // the table it belongs to.
    for (const ShapeCase& s : shape_cases()) {
        SCOPED_TRACE(::testing::Message() << "type " << s.type << " " << s.height << "x" << s.width);
        draw_shape(s.type, T, L, s.height, s.width);
        for (const Pixel& p : s.on)
            EXPECT_TRUE(at(T + p.first, L + p.second)) << "(" << p.first << "," << p.second << ") not drawn";
        for (const Pixel& p : s.off)
            EXPECT_FALSE(at(T + p.first, L + p.second)) << "(" << p.first << "," << p.second << ") drawn";
        // The listed pixels are only samples, so the whole page is searched for strays. For the
        // ellipse at 40x120 the permitted rows are 1099 to 1140 and the permitted columns 2099 to
        // 2220.
        for (const Pixel& p : page()) {
            EXPECT_GE(p.first, T - s.above);
            EXPECT_LE(p.first, T + s.height - 1 + s.above);
            EXPECT_GE(p.second, L - s.beside);
            EXPECT_LE(p.second, L + s.width - 1 + s.beside);
        }
        // The second drawing is both a check and the cleanup: the next table row expects a blank
        // page, and pixels left here would count as its own.
        draw_shape(s.type, T, L, s.height, s.width);
        EXPECT_TRUE(page().empty());
    }
}

// Counting pixels finds gaps and doubled corners that samples could miss. A corner drawn by two
// edges would be inverted twice and vanish, so a 3x3 frame must give 2 x (3 + 3) - 4 = 8 pixels.
TEST_F(Shapes, FramesAndFillsCoverExactlyTheirPixels) {
    draw_shape(BOX, T, L, 3, 3);
    EXPECT_EQ(page().size(), 8u);
    EXPECT_FALSE(at(T + 1, L + 1));
    // Removes the small frame first, because the next count is taken over the whole page.
    draw_shape(BOX, T, L, 3, 3);
    draw_shape(BOX, T, L, 40, 120);
    // Four is subtracted because each corner belongs to two sides: 2 x 160 - 4 = 316 pixels.
    EXPECT_EQ(page().size(), 2u * (40 + 120) - 4);
    draw_shape(BOX, T, L, 40, 120);
    draw_shape(SOLID_BOX, T, L, 40, 120);
    EXPECT_EQ(page().size(), 40u * 120);
}

TEST_F(Shapes, InvisibleBoxShowsCornerMarksOnlyWhenAsked) {
    // Without show_invisible the type leaves no trace, so the marks checked below can come only
    // from the flag.
    draw_shape(INVISIBLE, T, L, 40, 120);
    EXPECT_TRUE(page().empty());
    show_invisible = 1;
    draw_shape(INVISIBLE, T, L, 40, 120);
    // v = 6, a = trunc(6 x 18/13) = 8; the open path leaves its end point out.
    for (Pixel p : std::vector<Pixel>{{0, 0}, {6, 0}, {0, 7}, {39, 119}, {33, 119}, {39, 112}, {0, 119}, {39, 0}})
        EXPECT_TRUE(at(T + p.first, L + p.second)) << p.first << "," << p.second;
    // Halfway along the left and top sides nothing may appear: the marks are separate corners and
    // not a closed frame.
    EXPECT_FALSE(at(T + 20, L));
    EXPECT_FALSE(at(T, L + 60));
}

// Every type, with and without the corner marks, in sizes from one pixel
// on, drawn twice over a picture leaves the picture unchanged.
TEST_F(Shapes, EveryTypeDrawnTwiceRestoresThePage) {
    // A mixed background reveals a shape that clears pixels instead of inverting them; on a blank
    // page such a drawing would go unnoticed.
    fill_noise(0);
    Page before = snapshot(0);
    // The list runs from a single pixel, where edges and corners coincide, through sizes at which
    // details appear, such as 8x11, 9x12 and 33x40, up to 200x300.
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 10}, {8, 11}, {9, 12}, {33, 40}, {40, 120}, {200, 300}};
    for (int shown = 0; shown < 2; ++shown) {
        show_invisible = static_cast<uint8_t>(shown);
        // The range goes one past 29, the highest type in the outline table, so type 30 also has
        // to leave the page intact.
        for (int type = 0; type <= 30; ++type)
            for (auto& s : sizes) {
                // From (1050, 2020) the largest size ends at row 1249 and column 2319, still
                // inside the view that starts at (1000, 2000).
                draw_shape(type, T - 50, L - 80, s[0], s[1]);
                draw_shape(type, T - 50, L - 80, s[0], s[1]);
                // ASSERT ends the test at the first mismatch, because a damaged page would make
                // every later comparison fail as well and hide the type that caused it.
                ASSERT_EQ(snapshot(0), before) << "type " << type << " " << s[0] << "x" << s[1];
            }
    }
}

// The width from which shapes show details depends on the display passed to start_display. The
// outline table relies on the first value: PUNCHED_CARD of height 8 has its cut corner at width 11
// but not at 10.
TEST_F(Shapes, DetailWidthFollowsTheDisplay) {
    EXPECT_EQ(detail_width(), 11);
    start_display(true);
    EXPECT_EQ(detail_width(), 13);
}

// ---------------------------------------------------------------- figures

// A figure drawn on page 0 together with what should cancel it: the page is
// empty afterwards exactly when draw_figure drew that.
void expect_figure_is(Figure* f, const std::function<void()>& expected, const char* what) {
    SCOPED_TRACE(what);
    // The page must be empty on entry. It is empty again after a successful call, so several calls
    // can follow one another without clearing.
    draw_figure(f);
    // Without this check the comparison would also pass when the figure and the expected drawing
    // both produced nothing.
    EXPECT_FALSE(drawn(0, 0).empty());
    expected();
    EXPECT_TRUE(drawn(0, 0).empty());
}

TEST_F(Shapes, FigureWithTextAndMarksDrawnTwiceRestoresThePage) {
    fill_noise(0);
    Page before = snapshot(0);
    // Each type is combined with two fonts and three alignments, since text and marks have to
    // cancel together with the outline.
    for (int type = 0; type < FIGURE_TYPE_COUNT; ++type)
        for (int font = 0; font < 2; ++font)
            for (int align = 0; align < 3; ++align) {
                // The \r splits the text into two lines, so the line spacing is exercised too.
                Figure* f = add_figure(type, T, L, 60, 140, "Line one\rtwo", font, align);
                // Command, link and connection count are all set at once, so the conditions for
                // the different marks are tested in combination with each type.
                store_figure_string(f->exec_command, "dir");
                store_figure_string(f->explode_file, "OTHER.TNO");
                f->connections = 1;
                draw_figure(f);
                draw_figure(f);
                ASSERT_EQ(snapshot(0), before) << "type " << type << " font " << font << " align " << align;
                // Releases the figure before the next combination adds its own, so only one is in
                // the diagram at a time.
                free_figure(f);
            }
}

TEST_F(Shapes, SelectedOrScrollingFiguresAreDottedRectangles) {
    // The figure has a text on purpose: the expected drawing is a patterned frame alone, so a text
    // drawn with the selected figure would remain on the page and fail the check.
    Figure* box = add_figure(BOX, T, L, 40, 120, "Text");
    box->selected = 1;
    expect_figure_is(box, [] { draw_patterned_frame(current_colour, T, L, 40, 120, 7); }, "selected box");
    box->selected = 0;
    // The flag is global and gives an unselected figure the same frame; it is cleared again before
    // the group member is tried.
    outline_scroll_active = 1;
    expect_figure_is(box, [] { draw_patterned_frame(current_colour, T, L, 40, 120, 7); }, "outline scroll");
    outline_scroll_active = 0;
    // An invisible member of a group is the exception: although selected, it draws no dotted
    // frame.
    Figure* member = add_figure(INVISIBLE, T, L, 40, 120);
    member->group = 3;
    member->selected = 1;
    draw_figure(member);
    EXPECT_TRUE(page().empty());
}

// Each reason for not drawing is undone before the next is set, so that every refusal stands on
// its own.
TEST_F(Shapes, HiddenDeletedAndOffScreenFiguresDrawNothing) {
    Figure* f = add_figure(BOX, T, L, 40, 120, "Text");
    f->highlighted = 1;
    draw_figure(f);
    f->highlighted = 0;
    f->list_state = STATE_DELETED;
    draw_figure(f);
    f->list_state = STATE_LIVE;
    // Only the view geometry is moved, since that is what decides visibility. From row 959 a box
    // of height 40 ends at row 998, and the view starts at 1000.
    f->view_top = static_cast<int16_t>(1000 - 41);  // bottom just above the screen
    draw_figure(f);
    f->view_top = static_cast<int16_t>(1000 + screen_height + 1);
    draw_figure(f);
    EXPECT_TRUE(page().empty());
    // From row 961 the last box row is 1000, the first one on the screen. This shows that the
    // figure can still be drawn, so the empty page above was due to the conditions.
    f->view_top = static_cast<int16_t>(1000 - 39);  // the bottom row on the screen
    draw_figure(f);
    EXPECT_FALSE(page().empty());
}

// The dot needs a connection: with none the small invisible figure draws nothing. Its place is the
// truncated middle of 4x6, that is offset (2, 3).
TEST_F(Shapes, JunctionPointIsADot) {
    Figure* j = add_figure(INVISIBLE, T, L, 4, 6);
    draw_figure(j);
    EXPECT_TRUE(page().empty());
    j->connections = 1;
    draw_figure(j);
    EXPECT_EQ(page(), (std::set<Pixel>{{T + 2, L + 3}}));
    // Takes the dot away while the settings are unchanged; a drawing is cancelled only by the same
    // drawing.
    draw_figure(j);
    show_invisible = 1;
    draw_figure(j);
    EXPECT_GT(page().size(), 1u);
    // The corner marks of so small a figure come close to the middle, and they must not invert the
    // dot away.
    EXPECT_TRUE(at(T + 2, L + 3));
    // The erasing call has to come before show_invisible is cleared, or the corner marks would
    // stay on the page.
    draw_figure(j);
    show_invisible = 0;
    // Members of custom figures with a role are no junction points; below
    // zoom 1.0 the dot stays.
    j->group = 2;
    j->group_role = 1;
    draw_figure(j);
    EXPECT_TRUE(page().empty());
    j->group_role = 0;
    // Assigning zoom directly leaves the view geometry alone, so the dot is expected at the same
    // pixel as before.
    zoom = 0.6667f;
    draw_figure(j);
    EXPECT_EQ(page(), (std::set<Pixel>{{T + 2, L + 3}}));
}

// A command shows as a low bar inside the top edge, 2 rows by 6 columns and centred on column 60,
// hence the start at 60 - 3.
TEST_F(Shapes, HypertextMarks) {
    Figure* f = add_figure(BOX, T, L, 40, 120);
    store_figure_string(f->exec_command, "dir");
    expect_figure_is(f, [] {
        draw_shape(BOX, T, L, 40, 120);
        draw_frame(T + 2, L + 60 - 3, 2, 6);
    }, "command bar");
    // An automatic command keeps its string but loses the bar, so the flag and not the text
    // decides.
    f->auto_exec = 1;
    expect_figure_is(f, [] { draw_shape(BOX, T, L, 40, 120); }, "automatic command: no bar");
    // The command is removed so that only the link can cause a mark. Its bullet stands below the
    // box, with base row T + 43 where the last box row is T + 39.
    store_figure_string(f->exec_command, nullptr);
    store_figure_string(f->explode_file, "OTHER.TNO");
    expect_figure_is(f, [] {
        draw_shape(BOX, T, L, 40, 120);
        const char bullet[2] = {7, 0};
        draw_string(T + 40 + 3, L + 60 - 3, bullet);
    }, "link bullet");
    // Membership in a group suppresses the bullet while the link string stays set.
    f->group = 4;
    expect_figure_is(f, [] { draw_shape(BOX, T, L, 40, 120); }, "group member: no bullet");
}

TEST_F(Shapes, BelowZoomOneNoTextNoMarksAtOnePointFiveNormalText) {
    Figure* f = add_figure(HEXAGON, T, L, 40, 120, "Text", 0, 0);
    store_figure_string(f->exec_command, "dir");
    store_figure_string(f->explode_file, "OTHER.TNO");
    // Text, command and link are all present, yet the expected drawing is the outline alone.
    zoom = 0.6667f;
    expect_figure_is(f, [] { draw_shape(HEXAGON, T, L, 40, 120); }, "zoom 0.6667");
    zoom = 1.5f;
    // Both strings are emptied so that above zoom 1.0 only the outline and the text have to be
    // matched. In the large font the base row is 1100 + 14 + 12 = 1126, and four characters of 8
    // columns less the last gap, 31 wide, start at 2160 - 15 = 2145.
    f->exec_command[0] = 0;
    f->explode_file[0] = 0;
    expect_figure_is(f, [] {
        draw_shape(HEXAGON, T, L, 40, 120);
        draw_string(T + (40 - 11) / 2 + 12, L + 60 - (4 * 8 - 1) / 2, "Text");
    }, "zoom 1.5: text of normal size");
    // Drawing at zoom 1.5 must leave the cell height in the settings as it was.
    EXPECT_EQ(settings.text_cell_height, 11);
}

// ---------------------------------------------------------------- text

struct TextCase {
    const char* what;
    int type, font, align;
    const char* text;
    // The mode chooses what is drawn. As the rows show, 0 gives all lines, 1 all lines and the
    // mark, 2 the mark alone, 3 the line holding the mark with it, 4 the remaining lines. The
    // point counts characters from 0, and a \r counts as one.
    int mode, point;
    // The expected drawing: lines (base row, left column, text) and marks.
    std::vector<std::tuple<int, int, const char*>> lines;
    // Row and column are absolute here, unlike the offsets in ShapeCase, and go to draw_caret
    // unchanged.
    std::vector<Pixel> marks;
};

// Box T 1100, L 2100, H 40, W 120: R 2219, Mc 2160.  Small font: cell 6 x 5,
// one line's base row 1124; large font: cell 11 x 7, base row 1126.
std::vector<TextCase> text_cases() {
    // Small characters advance 6 columns, so "AB" is 2 x 6 - 1 = 11 wide. Centred it starts at
    // 2160 - 5 = 2155; right-aligned with margin 8 it starts at 2219 - 8 - 11 + 1 = 2201. A small
    // mark stands 10 rows above the base row and 4 columns left of its character: point 1 gives
    // 2155 + 6 - 4 = 2157. In "AB\rCDE" point 2 is still the end of the first line and point 3
    // begins the second.
    return {
        {"small centre", BOX, 1, 0, "AB", 0, 0, {{1124, 2155, "AB"}}, {}},
        {"small right", BOX, 1, 1, "AB", 0, 0, {{1124, 2201, "AB"}}, {}},
        {"small left", BOX, 1, 2, "AB", 0, 0, {{1124, 2108, "AB"}}, {}},
        {"large centre", BOX, 0, 0, "AB", 0, 0, {{1126, 2153, "AB"}}, {}},
        {"large right", BOX, 0, 1, "AB", 0, 0, {{1126, 2197, "AB"}}, {}},
        {"large left", BOX, 0, 2, "AB", 0, 0, {{1126, 2108, "AB"}}, {}},
        {"label: no margin", LABEL, 1, 1, "AB", 0, 0, {{1124, 2209, "AB"}}, {}},
        {"two lines", BOX, 1, 0, "AB\rCDE", 0, 0, {{1120, 2155, "AB"}, {1127, 2152, "CDE"}}, {}},
        {"small mark", BOX, 1, 0, "AB", 2, 1, {}, {{1114, 2157}}},
        {"large mark at the end", BOX, 0, 0, "AB", 2, 2, {}, {{1114, 2167}}},
        {"all and mark", BOX, 1, 0, "AB", 1, 0, {{1124, 2155, "AB"}}, {{1114, 2151}}},
        {"mark at the end of the first line", BOX, 1, 0, "AB\rCDE", 3, 2, {{1120, 2155, "AB"}}, {{1110, 2163}}},
        {"mark at the start of the second line", BOX, 1, 0, "AB\rCDE", 3, 3, {{1127, 2152, "CDE"}},
         {{1117, 2148}}},
        {"other lines", BOX, 1, 0, "AB\rCDE", 4, 3, {{1120, 2155, "AB"}}, {}},
        {"empty, small centre", BOX, 1, 0, nullptr, 1, 0, {}, {{1110, 2157}}},
        {"empty, large right", BOX, 0, 1, nullptr, 2, 0, {}, {{1108, 2211}}},
        {"empty, small left", BOX, 1, 2, nullptr, 3, 0, {}, {{1110, 2105}}},
        {"empty, no mark asked", BOX, 1, 0, nullptr, 0, 0, {}, {}},
    };
}

TEST_F(Shapes, TextPlacementAndInsertionMark) {
    for (const TextCase& c : text_cases()) {
        SCOPED_TRACE(c.what);
        Figure* f = add_figure(c.type, T, L, 40, 120, c.text, c.font, c.align);
        // The insertion point is global and has to be set before the call, which takes only the
        // figure and the mode.
        insertion_point = static_cast<int16_t>(c.point);
        draw_figure_text(f, c.mode);
        // The page may be empty only if the row expects nothing; otherwise the cancelling below
        // could hide a missing drawing.
        EXPECT_EQ(page().empty(), c.lines.empty() && c.marks.empty());
        for (auto& line : c.lines) {
            // Font 0 is the large one, drawn by draw_string; the small one has its own routine.
            if (c.font == 0)
                draw_string(std::get<0>(line), std::get<1>(line), std::get<2>(line));
            else
                small_text(std::get<0>(line), std::get<1>(line), std::get<2>(line));
        }
        for (const Pixel& m : c.marks)
            draw_caret(m.first, m.second);
        EXPECT_TRUE(page().empty());
        free_figure(f);
        // A failed row leaves pixels behind, and EXPECT does not stop the loop, so the page is
        // cleared to keep the failure from spreading.
        clear_page(0);
    }
}

TEST_F(Shapes, LineModesAddUpToAllLines) {
    Figure* f = add_figure(BOX, T, L, 60, 120, "one\rtwo\rthree", 0, 2);
    // The points cover both ends of the first line (0 and 3), both ends of the second (4 and 7)
    // and the end of the whole text, 3 + 1 + 3 + 1 + 5 = 13.
    for (int point : {0, 3, 4, 7, 13}) {
        insertion_point = static_cast<int16_t>(point);
        draw_figure_text(f, TEXT_MARK_LINE);
        draw_figure_text(f, TEXT_OTHER_LINES);
        // The line with the mark plus the other lines must equal the full drawing, so this third
        // call has to erase the first two completely.
        draw_figure_text(f, TEXT_ALL_AND_MARK);
        EXPECT_TRUE(page().empty()) << point;
    }
}

TEST_F(Shapes, MarkOnAnEmptyJunctionTakesItsDot) {
    Figure* j = add_figure(INVISIBLE, T, L, 4, 6);
    j->connections = 1;
    // The mark of an empty text stands 17 rows above the base row of no
    // lines, T + 2 + 7; the dot goes while it is shown.
    draw_caret(T + 9 - 17, L + 3 - 3);
    // The mark's pixels are recorded on their own and erased again, to be compared with the page
    // once the junction is drawn.
    std::set<Pixel> mark = page();
    draw_caret(T + 9 - 17, L + 3 - 3);
    draw_figure(j);
    draw_figure_text(j, TEXT_MARK_ONLY);
    EXPECT_EQ(page(), mark);
    // The same call undoes both effects: the mark goes and the dot returns.
    draw_figure_text(j, TEXT_MARK_ONLY);
    EXPECT_EQ(page(), (std::set<Pixel>{{T + 2, L + 3}}));
}

TEST_F(Shapes, TextMarginsOfTheNarrowingShapes) {
    // The margin depends on shape and width: an ellipse needs 10 at width 26 and 13 at width 52,
    // while a plain box has 8 and a label 0. The right-aligned rows of text_cases use the last
    // two.
    struct Case {
        int type, width, margin;
    } cases[] = {{ELLIPSE, 26, 10}, {ELLIPSE, 52, 13}, {CIRCLE, 52, 13}, {DIAMOND, 70, 18},
                 {ROUNDED_BOX, 110, 13}, {BARRED_ROUNDED_BOX, 22, 9}, {LABEL, 300, 0}, {BOX, 300, 8}};
    for (const Case& c : cases) {
        Figure* f = add_figure(c.type, T, L, 40, c.width);
        EXPECT_EQ(text_margin(f), c.margin) << "type " << c.type << " width " << c.width;
        free_figure(f);
    }
}

TEST_F(Shapes, TextBoxSizes) {
    // Sizes follow from text and font, not from the 40x120 the figure has. "AB" in the small font
    // is 11 wide, so a box with margin 8 on both sides gets 11 + 16 = 27; the large "CDE" gives 23
    // + 16 = 39.
    struct Case {
        const char* what;
        int type, font;
        const char* text;
        bool snap;
        int height, width;
    } cases[] = {
        {"diamond, 10 small characters", DIAMOND, 1, "0123456789", false, 23, 105},
        {"no text", BOX, 1, nullptr, false, 8, 11},
        {"small box", BOX, 1, "AB", false, 17, 27},
        {"large box, two lines", BOX, 0, "AB\rCDE", false, 34, 39},
        {"label", LABEL, 1, "AB", false, 11, 19},
        {"rounded", ROUNDED_BOX, 1, "AB", false, 18, 29},
        {"barred", BARRED_ROUNDED_BOX, 1, "AB", false, 23, 29},
        {"ellipse", ELLIPSE, 1, "AB", false, 22, 35},
        {"snapped box", BOX, 1, "AB", true, 33, 33},
        {"circle is not snapped", CIRCLE, 1, "AB", true, 22, 35},
        {"label is not snapped", LABEL, 1, "AB", true, 11, 19},
    };
    for (const Case& c : cases) {
        // Rounding needs both preferences, so they are switched together. The box grows from 17x27
        // to 33x33, while the circle and the label keep their unsnapped sizes.
        snap_centers = snap_sides = c.snap ? 1 : 0;
        Figure* f = add_figure(c.type, T, L, 40, 120, c.text, c.font);
        FigureSize s = text_box_size(f);
        EXPECT_EQ(s.height, c.height) << c.what;
        EXPECT_EQ(s.width, c.width) << c.what;
        free_figure(f);
    }
    // Only one of the two snapping preferences: no rounding.
    snap_centers = 1;
    snap_sides = 0;
    Figure* f = add_figure(BOX, T, L, 40, 120, "AB");
    // 17 is the height of the unsnapped small box above; rounding would have given 33.
    EXPECT_EQ(text_box_size(f).height, 17);
}

TEST_F(Shapes, CirclesStayRound) {
    // The too small side is enlarged and the other kept: 40x120 becomes 86x120, and 80x40 becomes
    // 80x110. The proportion depends on the display, so the second one asks for 72x120 and 80x133.
    struct Case {
        bool hercules;
        int16_t h, w, want_h, want_w;
    } cases[] = {{false, 40, 120, 86, 120}, {false, 80, 40, 80, 110}, {true, 40, 120, 72, 120},
                 {true, 80, 40, 80, 133}};
    for (const Case& c : cases) {
        start_display(c.hercules);
        // Copies are passed because keep_circle_round changes both values through its pointers.
        int16_t h = c.h, w = c.w;
        keep_circle_round(&h, &w);
        EXPECT_EQ(h, c.want_h);
        EXPECT_EQ(w, c.want_w);
    }
}

TEST_F(Shapes, CentreAndBoundsOfBothGeometries) {
    Figure* f = add_figure(BOX, T, L, 41, 121);
    // The diagram geometry gets values far from the view geometry, so that a mix-up of the two
    // shows. True selects the diagram fields: 500 + 11 / 2 = 505. False selects the view fields:
    // 1100 + 41 / 2 = 1120.
    f->top = 500;
    f->left = 600;
    f->height = 11;
    f->width = 21;
    FigurePoint d = figure_centre(f, true), v = figure_centre(f, false);
    EXPECT_EQ(d.y, 505);
    EXPECT_EQ(d.x, 610);
    EXPECT_EQ(v.y, T + 20);
    EXPECT_EQ(v.x, L + 60);
    FigureBox b = figure_bounds(f, false);
    EXPECT_EQ(b.top, T);
    EXPECT_EQ(b.width, 121);
    EXPECT_EQ(figure_bounds(f, true).height, 11);
}

}  // namespace
