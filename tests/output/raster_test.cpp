// Raster documents of the dot-matrix (ESC/P) and PCL laser types: their
// framing, their sizes, the walk of the view across and down the diagram,
// and the break.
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

}  // namespace
