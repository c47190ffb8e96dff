// The device-independent walk: which drawing operations a figure, a text or
// a connector becomes, in points, whatever language formats them.
#include <algorithm>
#include <cstdarg>
#include <vector>

#include "core/startup.h"
#include "tests/output/print_fixture.h"

namespace {

std::vector<std::string> calls;
void (*during_rectangle)() = nullptr;

void record(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    calls.push_back(buffer);
}

// An output driver that writes down every operation.
const OutputDriver recorder = {
    [] { record("end"); },
    [] { record("begin"); },
    [](float w) { record("width %.0f", (double)w); },
    [](float x, float y, float w, float h) { record("ellipse %.2f %.2f %.2f %.2f", x, y, w, h); },
    [](float x, float y, float w, float h) { record("circle %.2f %.2f %.2f %.2f", x, y, w, h); },
    [](float x, float y, const char* line, int16_t size, int16_t align) {
        record("text %.2f %.2f %s %d %d", x, y, line, size, align);
    },
    [](float x, float y, float w, float h) {
        record("rect %.2f %.2f %.2f %.2f", x, y, w, h);
        if (during_rectangle) during_rectangle();
    },
    [](float x, float y, float w, float h) { record("round %.2f %.2f %.2f %.2f", x, y, w, h); },
    [](float x, float y, float w, float h) { record("shaded %.2f %.2f %.2f %.2f", x, y, w, h); },
    [](float x1, float y1, float x2, float y2) { record("line %.2f %.2f %.2f %.2f", x1, y1, x2, y2); },
    [](int16_t s) { record("style %d", s); },
    [](float x, float y) { record("arrow_right %.2f %.2f", x, y); },
    [](float x, float y) { record("arrow_left %.2f %.2f", x, y); },
    [](float x, float y) { record("arrow_up %.2f %.2f", x, y); },
    [](float x, float y) { record("arrow_down %.2f %.2f", x, y); },
};

class LayerTest : public PrintTest {
protected:
    // Walks the diagram as the print command would for the printer type,
    // with the recorder in place of the type's driver.
    void walk(int type = PRINTER_POSTSCRIPT) {
        printer_setup.printer_type = (int16_t)type;
        page_geometry_update();
        page_size_in_view(&printed_height, &printed_width);
        printed_origin_y = settings.page_origin_y;
        printed_origin_x = settings.page_origin_x;
        ASSERT_TRUE(install_output_driver(type));
        output_driver = recorder;
        calls.clear();
        output_diagram();
    }
    static int count(const std::string& prefix) {
        int n = 0;
        for (const std::string& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    // The point of a view position relative to the page (LETTER, margins
    // 0.5, 100 %: 720 points of printable height).
    static std::string at(int row, int col) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f %.2f", col * 0.72, 720 - row * 0.96);
        return buffer;
    }
};

TEST_F(LayerTest, AFigureTouchingThePageAtItsCornerIsOutputAndOneOutsideIsNot) {
    figure(BOX, -39, -119, 40, 120, "in");   // bottom-right pixel on the page's corner
    figure(BOX, -40, 10, 40, 120, "out");    // wholly above the page
    figure(BOX, 10, 751, 40, 120, "right");  // left side beyond the page's width
    walk();
    EXPECT_EQ(count("rect"), 1);
    EXPECT_EQ(count("text"), 1);
    EXPECT_EQ(calls.front(), "begin");
    EXPECT_EQ(calls.back(), "end");
}

TEST_F(LayerTest, TwoFiguresSendOneLineWidthAndEveryDocumentSendsItAgain) {
    figure(BOX, 10, 10, 40, 120);
    figure(ELLIPSE, 100, 10, 40, 120);
    walk();
    EXPECT_EQ(count("width 3"), 1);
    EXPECT_EQ(calls[1], "width 3");
    walk();
    EXPECT_EQ(count("width 3"), 1);
}

TEST_F(LayerTest, OutlinesOfPathShapes) {
    figure(DIAMOND, 10, 20, 40, 120);
    walk();
    // (MY, L), (T, MX), (MY, R), (B, MX), (MY, L) with T 10, L 20, B 49, R 139.
    std::vector<std::string> want = {
        "line " + at(30, 20) + " " + at(10, 80), "line " + at(10, 80) + " " + at(30, 139),
        "line " + at(30, 139) + " " + at(49, 80), "line " + at(49, 80) + " " + at(30, 20)};
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.end() - 1), want);

    // The quadrilateral prints the trapezoid the screen shows: k7 = 5 beyond
    // the box at both ends of the top edge, 5 inside at the bottom.
    clear_test_diagram();
    figure(QUADRILATERAL, 10, 20, 40, 120);
    walk();
    want = {"line " + at(10, 15) + " " + at(10, 144), "line " + at(10, 144) + " " + at(49, 134),
            "line " + at(49, 134) + " " + at(49, 25), "line " + at(49, 25) + " " + at(10, 15)};
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.end() - 1), want);

    clear_test_diagram();
    figure(SHADOWED_BOX, 10, 20, 40, 120);
    walk();
    EXPECT_EQ(calls[2], "rect " + at(10, 20) + " 83.52 35.52");  // H - 3 by W - 4
    EXPECT_EQ(count("line"), 7);  // three shadow rows, four shadow columns
    EXPECT_EQ(calls[3], "line " + at(49, 24) + " " + at(49, 139));
    EXPECT_EQ(calls[9], "line " + at(13, 136) + " " + at(49, 136));

    clear_test_diagram();
    figure(SOLID_DOUBLE_LINED_BOX, 10, 20, 40, 120);
    figure(BARRED_ROUNDED_BOX, 100, 20, 40, 120);
    figure(INVISIBLE, 200, 20, 40, 120);
    walk();
    EXPECT_EQ(calls[2], "shaded " + at(13, 24) + " 80.64 32.64");
    EXPECT_EQ(calls[3], "rect " + at(10, 20) + " 86.40 38.40");
    EXPECT_EQ(calls[4], "line " + at(110, 20) + " " + at(110, 139));  // the bar, k = 10
    EXPECT_EQ(calls[5], "round " + at(100, 20) + " 86.40 38.40");
    EXPECT_EQ(calls.size(), 7u);
}

TEST_F(LayerTest, CirclesAreCentredOnlyWhereTheyPrintRound) {
    figure(CIRCLE, 10, 20, 40, 120);
    walk(PRINTER_POSTSCRIPT);  // capability 0x04: x moves by (86.40 - 38.40) / 2
    EXPECT_EQ(calls[2], "circle 38.40 710.40 86.40 38.40");
    walk(PRINTER_HPGL_SECOND);
    EXPECT_EQ(calls[2], "circle 14.40 710.40 86.40 38.40");
}

TEST_F(LayerTest, TextLinesSitOnTheirBaseLines) {
    // Three lines in the small font in a figure 40 high: the first base
    // line is 6 + (40 - 20) / 2 below the top, the next ones 7 further.
    Figure* f = figure(BOX, 10, 20, 40, 120, "one\rtwo\rthree", 1, 0);
    settings.text_cell_height = 11;
    settings.text_cell_width = 7;
    walk();
    EXPECT_EQ(calls[3], "text " + at(26, 80) + " one 7 0");
    EXPECT_EQ(calls[4], "text " + at(33, 80) + " two 7 0");
    EXPECT_EQ(calls[5], "text " + at(40, 80) + " three 7 0");
    EXPECT_EQ(settings.text_cell_height, 11);  // the cell is restored
    EXPECT_EQ(settings.text_cell_width, 7);

    // The large font: cell 8, gap 4; right alignment at the inset 8.
    store_figure_text(f, "big");
    f->font = 0;
    f->text_align = 1;
    walk();
    EXPECT_EQ(calls[3], "text " + at(10 + 8 + (40 - 8) / 2, 20 + 120 - 8) + " big 11 1");
}

TEST_F(LayerTest, TextInsetsFollowTheShape) {
    struct Case {
        int type, width, inset;
    } cases[] = {
        {ELLIPSE, 26, 10}, {ELLIPSE, 52, 13}, {CIRCLE, 104, 19}, {DIAMOND, 70, 18},
        {ROUNDED_BOX, 44, 10}, {BARRED_ROUNDED_BOX, 66, 11}, {LABEL, 50, 0}, {HEXAGON, 50, 8},
    };
    for (const Case& c : cases) {
        clear_test_diagram();
        figure(c.type, 10, 20, 40, c.width, "x", 1, 2);
        walk();
        ASSERT_EQ(count("text"), 1);
        for (const std::string& call : calls) {
            if (call.compare(0, 4, "text") == 0) {
                EXPECT_EQ(call, "text " + at(33, 20 + c.inset) + " x 7 2") << c.type;
            }
        }
    }
}

// Arrowheads at both ends of a vertical connector, one at the to end of a
// horizontal one; the lines run between the points 8 units from the tips.
TEST_F(LayerTest, ConnectorEndsArrowheadsAndStyles) {
    Figure* a = figure(BOX, 10, 20, 40, 120);
    Figure* b = figure(BOX, 200, 20, 40, 120);
    Figure* c = figure(BOX, 10, 300, 40, 120);
    connect(a, b, 1, 3);
    connect(a, c, 3, 1, 2);
    walk();
    std::vector<std::string> want = {
        "width 2",
        "arrow_up " + at(50, 80), "arrow_down " + at(199, 80), "line " + at(58, 80) + " " + at(191, 80),
        "arrow_right " + at(30, 299), "style 2", "line " + at(30, 140) + " " + at(30, 291),
        "style 0", "end"};
    EXPECT_EQ(std::vector<std::string>(calls.end() - (long)want.size(), calls.end()), want);
}

TEST_F(LayerTest, JunctionPointsAndCirclesMoveTheEnds) {
    Figure* point = figure(INVISIBLE, 100, 100, 8, 11);
    Figure* circle = figure(CIRCLE, 200, 300, 72, 100);
    Figure* box = figure(BOX, 90, 300, 40, 120);
    connect(point, box, 3);
    connect(circle, box, 4);
    walk();
    // The junction point ends at its centre column; the circle's left end
    // moves in by (71 - 69) / 2 / 0.72 units (100 x 0.72f truncates to 71).
    EXPECT_EQ(calls[calls.size() - 3], "line " + at(104, 105) + " " + at(110, 299));
    EXPECT_EQ(calls[calls.size() - 2], "line " + at(236, 300) + " " + at(110, 420));
    clear_test_diagram();
    circle = figure(CIRCLE, 200, 300, 72, 100);
    box = figure(BOX, 200, 600, 40, 120);
    connect(circle, box, 3);
    walk();
    EXPECT_EQ(calls[calls.size() - 2], "line " + at(236, 398) + " " + at(220, 599));
}

TEST_F(LayerTest, TheLineBreaksAroundALabelWithText) {
    Figure* a = figure(BOX, 10, 20, 40, 120);
    Figure* b = figure(BOX, 200, 20, 40, 120);
    Connector* c = connect(a, b, 1);
    Figure* label = figure(LABEL, 110, 60, 12, 40);
    attach_label(label, c);
    walk();
    EXPECT_EQ(count("line"), 1);  // an empty label leaves the line whole

    store_figure_text(label, "yes");
    walk();
    // Vertical line from row 50 to 199: midpoint 124, e = 12 / 2, f = 0.
    EXPECT_EQ(calls[calls.size() - 3], "line " + at(50, 80) + " " + at(118, 80));
    EXPECT_EQ(calls[calls.size() - 2], "line " + at(199, 80) + " " + at(130, 80));
    EXPECT_EQ(count("text"), 1);  // the label's text is printed with the figures

    // A slanted line: e and f from the label's box and the slope.
    clear_test_diagram();
    a = figure(BOX, 10, 20, 40, 120);
    b = figure(BOX, 30, 420, 40, 120);
    c = connect(a, b, 3);
    label = figure(LABEL, 20, 250, 12, 40, "lbl");
    attach_label(label, c);
    walk();
    // (30, 140) to (50, 419): dy 20, dx 279, e = min(6, 40 * 20 / 2 / 279) = 1,
    // f = min(20, 12 * 279 / 2 / 20) = 20; both negated (going down and right).
    EXPECT_EQ(calls[calls.size() - 3], "line " + at(30, 140) + " " + at(39, 259));
    EXPECT_EQ(calls[calls.size() - 2], "line " + at(50, 419) + " " + at(41, 299));
}

// Label gaps from the extreme geometry a damaged file can give: the products
// of the gap rule exceed 32 bits and are still exact.
TEST_F(LayerTest, LabelGapsOfFarApartEnds) {
    Figure* a = figure(BOX, 0, 0, 10, 10);
    Figure* b = figure(BOX, 0, 0, 10, 10);
    a->view_top = 32767;
    a->view_height = 32767;
    a->view_left = 0;
    a->view_width = 32767;
    b->view_top = -32768;
    b->view_height = 1;
    b->view_left = -32768;
    Connector* c = connect(a, b, 3);
    Figure* label = figure(LABEL, 0, 0, 10, 10, "far");
    label->view_height = 32767;
    label->view_width = 32767;
    attach_label(label, c);
    walk();
    // From (49150, 32767) to (-32768, -32769): dy 81918, dx 65536, so
    // e = min(16383, 32767 * 81918 / 2 / 65536) = 16383 (the product is
    // over 2^31) and f = min(16383, 32767 * 65536 / 2 / 81918) = 13107.
    const long long dy = 81918, dx = 65536;
    const long long e = std::min<long long>(16383, 32767LL * dy / 2 / dx);
    const long long f = std::min<long long>(16383, 32767LL * dx / 2 / dy);
    const int my = (49150 - 32768) / 2, mx = (32767 - 32769) / 2;
    auto point = [](long long row, long long col) {
        row -= settings.page_origin_y;
        col -= settings.page_origin_x;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f %.2f", (double)(float)(col * 0.72),
                      (double)(float)(720.0 - row * 0.96));
        return std::string(buffer);
    };
    EXPECT_EQ(calls[calls.size() - 3], "line " + point(49150, 32767) + " " + point(my + e, mx + f));
    EXPECT_EQ(calls[calls.size() - 2], "line " + point(-32768, -32769) + " " + point(my - e, mx - f));
}

TEST_F(LayerTest, AConnectorBeyondOneSideOfThePageDrawsNoLine) {
    Figure* a = figure(BOX, -300, 20, 40, 120);
    Figure* b = figure(BOX, -100, 20, 40, 120);
    connect(a, b, 1, 1);
    walk();
    EXPECT_EQ(count("line"), 0);
    EXPECT_EQ(count("arrow_down"), 1);  // the heads come before the test
}

TEST_F(LayerTest, GroupedEndsUseTheFigureLineWidth) {
    Figure* a = figure(BOX, 10, 20, 40, 120);
    Figure* b = figure(BOX, 200, 20, 40, 120);
    a->group = b->group = 4;
    connect(a, b, 1);
    walk();
    EXPECT_EQ(count("width"), 1);
}

TEST_F(LayerTest, CtrlBreakStopsTheWalkButEndsTheDocument) {
    figure(BOX, 10, 20, 40, 120);
    figure(BOX, 100, 20, 40, 120);
    Figure* a = figure(BOX, 200, 20, 40, 120);
    connect(a, a, 1);
    during_rectangle = ctrl_break_handler;
    walk();
    during_rectangle = nullptr;
    EXPECT_EQ(count("rect"), 1);
    EXPECT_EQ(count("line"), 0);
    EXPECT_EQ(calls.back(), "end");
    EXPECT_EQ(output_running, 0);
}

TEST_F(LayerTest, MifPositionsCountDownFromThePageTop) {
    figure(BOX, 0, 0, 40, 120);
    walk(PRINTER_MIF);
    EXPECT_EQ(calls[2], "rect 36.00 36.00 86.40 38.40");
}

}  // namespace
