// Raster documents of the dot-matrix (ESC/P) and PCL laser types: their
// framing, their sizes, the walk of the view across and down the diagram,
// and the break.
#include <vector>

#include "core/panel.h"
#include "core/startup.h"
#include "display/view.h"
#include "output/raster_driver.h"
#include "tests/output/print_fixture.h"

namespace {

class RasterTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        settings.view_origin_y = settings.page_origin_y;
        settings.view_origin_x = settings.page_origin_x;
        panel_shown = 0;
        drawing_right = screen_width;
    }
};

TEST_F(RasterTest, AnEmptyDotMatrixPage) {
    std::string doc = print(PRINTER_DOT_MATRIX);
    ASSERT_EQ(doc.size(), 85014u);  // 3 + 88 x (2 + 2 + 960 + 2) + 3
    EXPECT_EQ(doc.substr(0, 3), std::string("\x1b" "3\x18", 3));
    for (int pass = 0; pass < 88; pass++) {
        std::string framed = doc.substr(3 + pass * 966, 966);
        ASSERT_EQ(framed.substr(0, 4), std::string("\x1bL\xc0\x03", 4)) << pass;
        ASSERT_EQ(framed.substr(4, 960), std::string(960, '\0')) << pass;
        ASSERT_EQ(framed.substr(964), "\r\n") << pass;
    }
    EXPECT_EQ(doc.substr(doc.size() - 3), std::string("\x0c\x1b@", 3));
}

TEST_F(RasterTest, AnEmptyPclPage) {
    std::string doc = print(PRINTER_PCL_RASTER);
    ASSERT_EQ(doc.size(), 180633u);  // 34 + 711 x 2 x (7 + 120) + 5
    EXPECT_EQ(doc.substr(0, 34), "\x1b*p250x85Y\x1b*t150R\x1b*r960s1422T\x1b*r1A");
    std::string row = "\x1b*b120W" + std::string(120, '\0');
    for (int r = 0; r < 711 * 2; r++) ASSERT_EQ(doc.substr(34 + r * 127, 127), row) << r;
    EXPECT_EQ(doc.substr(doc.size() - 5), "\x1b*rB\x0c");
}

TEST_F(RasterTest, ThePassesWalkTheViewDownTheDiagram) {
    // On a screen whose bottom row is 349, type 0 reads 43 passes of 8 rows
    // before moving down 344 rows; type 5 moves down 350 rows after 350.
    const int16_t start_y = settings.view_origin_y, start_x = settings.view_origin_x;
    print(PRINTER_DOT_MATRIX);
    EXPECT_EQ(settings.view_origin_y, start_y + 2 * 344);
    EXPECT_EQ(settings.view_origin_x, start_x);
    settings.view_origin_y = start_y;
    print(PRINTER_PCL_RASTER);
    EXPECT_EQ(settings.view_origin_y, start_y + 2 * 350);
    EXPECT_EQ(settings.view_origin_x, start_x);
}

TEST_F(RasterTest, ThePanelIsHiddenForThePrint) {
    panel_shown = 1;
    drawing_right = (int16_t)(screen_width - PANEL_WIDTH);
    print(PRINTER_DOT_MATRIX);
    EXPECT_EQ(panel_shown, 0);
    EXPECT_EQ(drawing_right, screen_width);
}

TEST_F(RasterTest, ABreakEndsThePageAfterThePassUnderWay) {
    static int keys;
    keys = 0;
    output_discard_key = [] {
        if (++keys == 3) ctrl_break_handler();
    };
    std::string doc = print(PRINTER_DOT_MATRIX);
    EXPECT_EQ(doc.size(), 3u + 2 * 966 + 3);
    EXPECT_EQ(doc.substr(doc.size() - 3), std::string("\x0c\x1b@", 3));
    keys = 0;
    doc = print(PRINTER_PCL_RASTER);
    EXPECT_EQ(doc.size(), 34u + 2 * 2 * 127 + 5);
    EXPECT_EQ(output_running, 0);
}

// The screen picture itself: the top side of a box is a row of dots, in
// the most significant bit of each column byte of the first ESC/P pass, and
// in whole bytes of the first PCL row, also where the box crosses the
// screen's right edge and the view moves on.
TEST_F(RasterTest, WhatTheScreenShowsIsPrinted) {
    enter_test_screen();
    figure(BOX, 0, 0, 40, 120);
    figure(BOX, 0, 600, 40, 120);
    std::string doc = print(PRINTER_DOT_MATRIX);
    ASSERT_EQ(doc.size(), 85014u);
    const std::string pass0 = doc.substr(3 + 4, 960);
    for (int col : {1, 60, 118, 601, 639, 640, 700, 718}) EXPECT_TRUE(pass0[col] & 0x80) << col;
    for (int col : {130, 500, 730, 900}) EXPECT_EQ(pass0[col], 0) << col;
    // Column 0 of the box: its left side, rows 0 to 7 of the first pass.
    EXPECT_EQ((uint8_t)pass0[0], 0xFF);

    // The renderer leaves the view where the last pass put it.
    settings.view_origin_y = settings.page_origin_y;
    settings.view_origin_x = settings.page_origin_x;
    doc = print(PRINTER_PCL_RASTER);
    ASSERT_EQ(doc.size(), 180633u);
    const std::string row0 = doc.substr(34 + 7, 120);
    for (int byte : {1, 7, 13, 76, 80, 88}) EXPECT_EQ((uint8_t)row0[byte], 0xFF) << byte;
    for (int byte : {20, 60, 100}) EXPECT_EQ(row0[byte], 0) << byte;
    // Every row is sent twice.
    EXPECT_EQ(doc.substr(34, 127), doc.substr(34 + 127, 127));
}

// Rows in print order across the moves down the diagram: boxes whose
// sides lie on the diagram rows 300, 343, 344, 349, 350 and 379.  Type 0
// reads rows 0 to 343 from the first screen position and starts its 44th
// pass at row 344; type 5 reads rows 0 to 349 and goes on with row 350.
// In a column byte of type 0 the top row of the pass is the most
// significant bit.
TEST_F(RasterTest, RowsFollowOneAnotherAcrossTheMovesDown) {
    enter_test_screen();
    figure(BOX, 300, 20, 44, 120);  // rows 300 and 343
    figure(BOX, 344, 20, 6, 120);   // rows 344 and 349
    figure(BOX, 350, 20, 30, 120);  // rows 350 and 379
    std::string doc = print(PRINTER_DOT_MATRIX);
    ASSERT_EQ(doc.size(), 85014u);
    auto column = [&](int pass) { return (uint8_t)doc[3 + pass * 966 + 4 + 60]; };
    for (int pass = 0; pass < 88; pass++) {
        const uint8_t want = pass == 37 ? 0x08 : pass == 42 ? 0x01 : pass == 43 ? 0x86 : pass == 47 ? 0x10 : 0;
        EXPECT_EQ(column(pass), want) << pass;
    }

    settings.view_origin_y = settings.page_origin_y;
    settings.view_origin_x = settings.page_origin_x;
    doc = print(PRINTER_PCL_RASTER);
    ASSERT_EQ(doc.size(), 180633u);
    for (int row = 0; row < 711; row++) {
        const bool side = row == 300 || row == 343 || row == 344 || row == 349 || row == 350 || row == 379;
        EXPECT_EQ((uint8_t)doc[34 + row * 254 + 7 + 7], side ? 0xFF : 0) << row;
    }
}


// A box across the seam where the line leaves the screen and the view moves
// one screen to the right prints exactly as wide as it is: every diagram
// column once, on the colour display (the seam after column 639) and on the
// Hercules display (after column 719), in both raster types; the documents
// keep their sizes.
class RasterSeam : public RasterTest, public ::testing::WithParamInterface<bool> {
protected:
    void enter_screen() {
        if (!GetParam()) {
            enter_test_screen();
            return;
        }
        kit_on_open = nullptr;
        kit_on_close = nullptr;
        kit_init_hercules();
        set_display_mode_constants(KIT_HERCULES);
        const KitColours& c = kit_colour_values();
        background_colour = c.entry[7];
        drawing_colour = (uint16_t)(c.entry[0] ^ background_colour);
        current_colour = drawing_colour;
        current_mode = KIT_XOR;
        kit_set_display_page(0);
        set_drawing_page(0);
        clear_screen();
        drawing_right = screen_width;
    }
};

INSTANTIATE_TEST_SUITE_P(BothDisplays, RasterSeam, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? std::string("Hercules") : std::string("Colour");
                         });

TEST_P(RasterSeam, EveryColumnPrintsOnceAcrossTheSeam) {
    enter_screen();
    const int seam = screen_width + 1;  // the first column of the second screen
    ASSERT_EQ(seam, GetParam() ? 720 : 640);
    // Columns seam - 10 to seam + 19, the top side on row 2; a second box
    // lies wholly on the second screen, columns seam + 100 to seam + 139.
    figure(BOX, 2, seam - 10, 20, 30);
    figure(BOX, 2, seam + 100, 20, 40);
    const int first = seam - 10, last = seam + 19;

    std::string doc = print(PRINTER_DOT_MATRIX);
    EXPECT_EQ(doc.size(), 85014u);
    const std::string pass0 = doc.substr(3 + 4, 960);
    std::vector<int> top_side;  // columns whose third row from the top has a dot
    for (int col = 0; col < 960; col++)
        if (pass0[col] & 0x20) top_side.push_back(col);
    ASSERT_EQ(top_side.size(), 30u + 40u);
    for (int i = 0; i < 30; i++) EXPECT_EQ(top_side[i], first + i);
    for (int i = 0; i < 40; i++) EXPECT_EQ(top_side[30 + i], seam + 100 + i);
    // The two sides: rows 2 to 7 of the first pass.
    EXPECT_EQ((uint8_t)pass0[first], 0x3F);
    EXPECT_EQ((uint8_t)pass0[last], 0x3F);
    EXPECT_EQ((uint8_t)pass0[last + 1], 0);

    settings.view_origin_y = settings.page_origin_y;
    settings.view_origin_x = settings.page_origin_x;
    doc = print(PRINTER_PCL_RASTER);
    EXPECT_EQ(doc.size(), 180633u);
    // The third row, sent twice: the rows 0 and 1 are rows 0 to 3 of the
    // document.
    const std::string row2 = doc.substr(34 + 4 * 127 + 7, 120);
    ASSERT_EQ(row2, doc.substr(34 + 5 * 127 + 7, 120));
    std::vector<int> dots;
    for (int col = 0; col < 960; col++)
        if ((uint8_t)row2[col / 8] & (0x80 >> (col % 8))) dots.push_back(col);
    ASSERT_EQ(dots.size(), 30u + 40u);
    for (int i = 0; i < 30; i++) EXPECT_EQ(dots[i], first + i);
    for (int i = 0; i < 40; i++) EXPECT_EQ(dots[30 + i], seam + 100 + i);
}

}  // namespace
