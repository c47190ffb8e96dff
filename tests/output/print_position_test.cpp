// The printed page shows every figure where the screen shows it.  Rendered
// at 100 x 75 dots per inch, one point is 1/0.72 dot across and 1/0.96 dot
// down, so a view position of the printed page falls on the dot of the
// same position (shifted by the margins); the screen picture comes from
// the screen's own drawing of the figures at the page origin.
#include <algorithm>
#include <vector>

#include "display/shapes.h"
#include "model/diagram_file.h"
#include "tests/output/print_fixture.h"
#include "tests/support/png_read.h"

namespace {

struct Box {
    int top = 1 << 30, left = 1 << 30, bottom = -1, right = -1;
    bool empty() const { return bottom < 0; }
};

class PositionTest : public PrintTest {
protected:
    // Compares the ink of every figure wholly on the screen at the page
    // origin, in the screen picture and in the rendered page.
    void compare_positions(const std::string& name) {
        // Only the figures are compared: connectors are set aside.
        ObjectList connectors = diagram.connectors;
        diagram.connectors = ObjectList{};

        enter_test_screen();
        drawing_right = screen_width;
        settings.view_origin_y = settings.page_origin_y;
        settings.view_origin_x = settings.page_origin_x;
        set_view_origin(settings.view_origin_y, settings.view_origin_x);
        clear_drawing_area();
        list_first(diagram.figures);
        while (Figure* f = static_cast<Figure*>(list_next(diagram.figures))) draw_figure(f, false);
        const uint8_t* screen = kit_page_pixels(drawing_page);
        const int screen_w = kit_width();

        std::string dir = scratch_dir("position_" + name);
        write_file(dir + "/page.ps", print(PRINTER_POSTSCRIPT));
        std::string log;
        ASSERT_EQ(run_capture("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sPAPERSIZE=letter -r100x75 "
                              "-sOutputFile=" + dir + "/page.png " + dir + "/page.ps",
                              &log),
                  0)
            << log;
        PngImage page;
        std::string error;
        ASSERT_TRUE(png_read(dir + "/page.png", &page, &error)) << error;
        ASSERT_EQ(page.width, 850);
        ASSERT_EQ(page.height, 825);

        int compared = 0;
        list_first(diagram.figures);
        while (Figure* f = static_cast<Figure*>(list_next(diagram.figures))) {
            if (f->type == INVISIBLE || f->type == LABEL || f->type > 28) continue;
            int top = f->view_top - settings.page_origin_y, left = f->view_left - settings.page_origin_x;
            // Shapes that reach beyond their box by up to a seventh of it.
            int reach = std::max(f->view_height, f->view_width) / 7 + 2;
            if (top - reach < 0 || left - reach < 0 || top + f->view_height + reach > screen_height ||
                left + f->view_width + reach > screen_width)
                continue;
            Box on_screen, on_page;
            for (int r = top - reach; r <= top + f->view_height + reach; r++) {
                for (int c = left - reach; c <= left + f->view_width + reach; c++) {
                    if (screen[r * screen_w + c] != background_colour) add(&on_screen, r, c);
                    // The printable area starts half an inch in: 50 dots
                    // across, 37.5 dots down.
                    int pr = 37 + r, pc = 50 + c;
                    if (page.at(pr, pc) != 0xFFFFFF) add(&on_page, r, c);
                }
            }
            ASSERT_FALSE(on_screen.empty()) << "type " << (int)f->type;
            ASSERT_FALSE(on_page.empty()) << "type " << (int)f->type;
            EXPECT_NEAR(on_page.top, on_screen.top, 2) << "type " << (int)f->type << " at " << top << "," << left;
            EXPECT_NEAR(on_page.bottom, on_screen.bottom, 2) << "type " << (int)f->type;
            EXPECT_NEAR(on_page.left, on_screen.left, 2) << "type " << (int)f->type;
            EXPECT_NEAR(on_page.right, on_screen.right, 2) << "type " << (int)f->type;
            compared++;
        }
        EXPECT_GT(compared, 3);
        diagram.connectors = connectors;
    }
    static void add(Box* b, int r, int c) {
        b->top = std::min(b->top, r);
        b->bottom = std::max(b->bottom, r);
        b->left = std::min(b->left, c);
        b->right = std::max(b->right, c);
    }
};

TEST_F(PositionTest, FiguresPrintWhereTheScreenShowsThem) {
    const int types[] = {BOX, SOLID_BOX, DOUBLE_LINED_BOX, ELLIPSE, DOCUMENT, SHADOWED_BOX, DIAMOND,
                         ROUNDED_BOX, PARALLELOGRAM, CIRCLE, HEXAGON, HOME_PLATE, TWO_LINES, 21, 25, 27};
    int i = 0;
    for (int type : types) {
        // A circle keeps the proportions the screen gives it (50 x 1.3846).
        figure(type, 20 + (i / 5) * 80, 20 + (i % 5) * 120, 50, type == CIRCLE ? 69 : 90, "Text", 1);
        i++;
    }
    compare_positions("own");
}

TEST_F(PositionTest, TheDemonstrationDiagramPrintsWhereTheScreenShowsIt) {
    std::string bytes = read_file(source_path("data/DEMO.TNO"));
    if (bytes.empty()) GTEST_SKIP() << "no demonstration diagram";
    ASSERT_EQ(read_diagram_bytes((const uint8_t*)bytes.data(), bytes.size(), false, false), READ_OK);
    settings.zoom = 1.0f;
    list_first(diagram.figures);
    while (Figure* f = static_cast<Figure*>(list_next(diagram.figures))) {
        f->view_top = f->top;
        f->view_left = f->left;
        f->view_height = f->height;
        f->view_width = f->width;
    }
    ASSERT_NE(settings.page_origin_y, 0);
    compare_positions("demo");
}

}  // namespace
