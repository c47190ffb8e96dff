// HP-GL documents of the four types: the dialects, the PCL 5 wrapper, the
// drawing instructions, and hp2xx reading every document without an error
// and placing the picture where the diagram is.
#include <cmath>

#include "tests/output/print_fixture.h"

namespace {

class HpglTest : public PrintTest {
protected:
    // One operation of the type's driver, alone, after the beginning of a
    // document.
    template <typename Operation>
    std::string operation(int type, Operation op) {
        printer_setup.printer_type = (int16_t)type;
        page_geometry_update();
        install_output_driver(type);
        std::string out;
        output_capture = &out;
        output_driver.out_begin_document();
        out.clear();
        op();
        output_capture = nullptr;
        return out;
    }
    static bool starts_with(const std::string& text, const std::string& prefix) {
        return text.compare(0, prefix.size(), prefix) == 0;
    }
    static bool ends_with(const std::string& text, const std::string& suffix) {
        return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
    void a_bit_of_everything() {
        Figure* a = figure(BOX, 10, 20, 40, 120, "Box", 1, 0);
        Figure* b = figure(CIRCLE, 200, 20, 72, 100, "Round\rtwo", 0, 1);
        Figure* c = figure(SOLID_BOX, 10, 400, 40, 120, "Left", 1, 2);
        figure(ROUNDED_BOX, 300, 400, 60, 120, "Rounded");
        figure(ELLIPSE, 400, 20, 50, 150, "Oval");
        for (int type = 1; type <= 28; type++)
            if (type != LABEL) figure(type, 500 + (type / 7) * 30, (type % 7) * 100, 25, 80, "t");
        connect(a, b, 1, 3, 1);
        connect(a, c, 3, 1, 2);
        connect(c, a, 4, 2);
        connect(b, c, 2, 1);
    }
};

TEST_F(HpglTest, DocumentsBeginAndEndByDialect) {
    figure(BOX, 10, 20, 40, 120);
    std::string first = print(PRINTER_HPGL_FIRST);
    EXPECT_TRUE(starts_with(first, "INSP1FTSC0,540,0,720PU14,672ER86,38PUSP0PG;")) << first;
    std::string second = print(PRINTER_HPGL_SECOND);
    EXPECT_TRUE(starts_with(second, "INSP1SC0,540,0,720PU14,672PD14,710,101,710,101,672,14,672PUSP0PG;")) << second;
    std::string plotter = print(PRINTER_HPGL2);
    EXPECT_TRUE(starts_with(plotter, "BPINPS10160,8433SP1WU0TD1FTIR4.8,0.0,95.2,100.0SC0,540,0,720PW0.38"))
        << plotter;
    EXPECT_TRUE(ends_with(plotter, "PU14.40,672.00ER86.40,38.40PUSP0PG;"));
    std::string pcl = print(PRINTER_PCL5_HPGL2);
    EXPECT_EQ(pcl, "\x1b" "E\x1b*p0x0Y\x1b%1B" + plotter + "\x1b%0A\x0c");
}

TEST_F(HpglTest, LandscapeRotatesAndRecomputesTheInputWindow) {
    figure(BOX, 10, 20, 40, 120);
    settings.orientation = 1;
    settings.margin_left = 1.0f;
    settings.page_scale = 2.0f;
    std::string plotter = print(PRINTER_HPGL2);
    // IR from (1.0 - 0.5) / 10 and (0.5 - 0.1) / 8.3 of the portrait sheet;
    // the plot extent is the printable area divided by the scale.
    EXPECT_TRUE(starts_with(plotter, "BPINPS10160,8433SP1WU0TD1FTRO90IR5.0,4.8,100.0,95.2SC0,342,0,270PW0.76"))
        << plotter;
    EXPECT_TRUE(starts_with(print(PRINTER_HPGL_FIRST), "INSP1FTRO90SC0,342,0,270"));
}

TEST_F(HpglTest, CoordinatesAreWholeNumbersOnTheOlderPlotters) {
    auto line = [] { output_driver.out_line(10, 20, 30, 40); };
    EXPECT_EQ(operation(PRINTER_HPGL_SECOND, line), "PU10,20PD30,40");
    EXPECT_EQ(operation(PRINTER_HPGL_FIRST, line), "PU10,20PD30,40");
    EXPECT_EQ(operation(PRINTER_HPGL2, line), "PU10.00,20.00PD30.00,40.00");
}

TEST_F(HpglTest, FillsRectanglesAndArrowheadsFollowTheLevel) {
    auto shaded = [] { output_driver.out_shaded_rectangle(10, 50, 20, 30); };
    EXPECT_EQ(operation(PRINTER_HPGL_SECOND, shaded), "PU10,20PD10,50,30,50,30,20,10,20");
    EXPECT_EQ(operation(PRINTER_HPGL_FIRST, shaded), "FT10,15PU10,20ER20,30RR20,30FT");
    EXPECT_EQ(operation(PRINTER_HPGL2, shaded), "FT10,15PU10.00,20.00ER20.00,30.00RR20.00,30.00FT");

    auto arrow = [] { output_driver.out_arrow_right(100, 200); };
    // The tip at (100, 200): corners 5 units back and 3 units up and down.
    EXPECT_EQ(operation(PRINTER_HPGL_SECOND, arrow), "PU100,200PD96,203,96,197,100,200PU100,200PD94,200");
    EXPECT_EQ(operation(PRINTER_HPGL_FIRST, arrow), "PU100,200PM0PD96,203,96,197,100,200PM2FPPU100,200PD94,200");
    EXPECT_EQ(operation(PRINTER_HPGL2, arrow),
              "PU100.00,200.00PM0PD96.40,202.88,96.40,197.12,100.00,200.00PM2FPPU100.00,200.00PD94.24,200.00");
}

TEST_F(HpglTest, LineWidthsAndStyles) {
    EXPECT_EQ(operation(PRINTER_PCL5_HPGL2, [] { output_driver.out_line_width(3); }), "PW0.38");
    EXPECT_EQ(operation(PRINTER_HPGL_FIRST, [] { output_driver.out_line_width(3); }), "");
    settings.page_scale = 0.5f;
    EXPECT_EQ(operation(PRINTER_HPGL2, [] { output_driver.out_line_width(2); }), "PW0.13");
    EXPECT_EQ(operation(PRINTER_HPGL2, [] {
                  output_driver.out_line_style(1);
                  output_driver.out_line_style(2);
                  output_driver.out_line_style(0);
              }),
              "LT2,0.50LT2,0.15LT");
}

TEST_F(HpglTest, CirclesEllipsesRoundedBoxesAndText) {
    EXPECT_EQ(operation(PRINTER_HPGL2, [] { output_driver.out_circle(10, 100, 40, 30); }), "PU25.00,85.00CI15");
    EXPECT_EQ(operation(PRINTER_HPGL2, [] { output_driver.out_ellipse(10, 100, 40, 20); }),
              "PU30.00,90.00SC0,540,0,1440CI20SC0,540,0,720");
    EXPECT_EQ(operation(PRINTER_HPGL2, [] { output_driver.out_rounded_rectangle(0, 41, 40, 40); }),
              "PU10.00,2.00PD"
              "PU10.00,2.00PDPA29.00,2.00AA29.00,12.00,90"
              "PU39.00,12.00PDPA39.00,31.00AA29.00,31.00,90"
              "PU29.00,41.00PDPA10.00,41.00AA10.00,31.00,90"
              "PU0.00,31.00PDPA0.00,12.00AA10.00,12.00,90");
    // Labels: the origin by alignment, the relative size by font, ETX last;
    // an ETX inside the text would end the label early and is left out.
    EXPECT_EQ(operation(PRINTER_HPGL2, [] { output_driver.out_text(10, 20, "Hi\x03there", 7, 0); }),
              "LO4PU10.00,20.00SR0.53,0.63LBHithere\x03");
    EXPECT_EQ(operation(PRINTER_HPGL_SECOND, [] { output_driver.out_text(10, 20, "Big", 11, 1); }),
              "LO7PU10,20SR0.71,1.05LBBig\x03");
    EXPECT_EQ(operation(PRINTER_HPGL2, [] { output_driver.out_text(10, 20, "x", 11, 2); }),
              "LO1PU10.00,20.00SR0.71,1.05LBx\x03");
}

TEST_F(HpglTest, Hp2xxReadsEveryDocument) {
    a_bit_of_everything();
    for (int type : {PRINTER_PCL5_HPGL2, PRINTER_HPGL2, PRINTER_HPGL_FIRST, PRINTER_HPGL_SECOND}) {
        for (int landscape = 0; landscape < 2; landscape++) {
            settings.orientation = (int16_t)landscape;
            std::string name = "all_" + std::to_string(type) + "_" + std::to_string(landscape);
            Hp2xxResult r = run_hp2xx(print(type), name);
            EXPECT_EQ(r.status, 0) << r.log;
            EXPECT_EQ(r.unexpected, 0) << r.log;
        }
    }
}

// The picture hp2xx draws covers exactly the diagram: its coordinate range,
// taken back through the input window (IR, of the default hard-clip limits
// when the paper size is ignored) and the scaling (SC), is the diagram's
// extent in points.
TEST_F(HpglTest, ThePictureHasTheDiagramsExtent) {
    Figure* a = figure(BOX, 0, 0, 40, 120);
    Figure* b = figure(BOX, 500, 400, 100, 200);
    figure(ROUNDED_BOX, 200, 100, 50, 100);
    connect(a, b, 1);
    // x from column 0 to 600, y from row 0 to row 600 below the top (720).
    const double want_x0 = 0, want_x1 = 600 * 0.72, want_y0 = 720 - 600 * 0.96, want_y1 = 720;
    for (int type : {PRINTER_PCL5_HPGL2, PRINTER_HPGL2, PRINTER_HPGL_FIRST, PRINTER_HPGL_SECOND}) {
        std::string document = print(type);
        Hp2xxResult r = run_hp2xx(document, "extent_" + std::to_string(type), true);
        ASSERT_EQ(r.status, 0) << r.log;
        double ir[4] = {0, 0, 100, 100};
        size_t at = document.find("IR");
        if (at != std::string::npos) std::sscanf(document.c_str() + at, "IR%lf,%lf,%lf,%lf", &ir[0], &ir[1], &ir[2], &ir[3]);
        double p1x = ir[0] / 100 * 33600, p1y = ir[1] / 100 * 47520;
        double p2x = ir[2] / 100 * 33600, p2y = ir[3] / 100 * 47520;
        double sx = (p2x - p1x) / 540, sy = (p2y - p1y) / 720;
        EXPECT_NEAR((r.x_min - p1x) / sx, want_x0, 0.02) << type << r.log;
        EXPECT_NEAR((r.x_max - p1x) / sx, want_x1, 0.02) << type;
        EXPECT_NEAR((r.y_min - p1y) / sy, want_y0, 0.02) << type;
        EXPECT_NEAR((r.y_max - p1y) / sy, want_y1, 0.02) << type;
    }
}

}  // namespace
