// The printed page shows every figure where the screen shows it.  Rendered
// at 100 x 75 dots per inch, one point is 1/0.72 dot across and 1/0.96 dot
// down, so a view position of the printed page falls on the dot of the
// same position (shifted by the margins); the screen picture comes from
// the screen's own drawing of the figures at the page origin.  The
// PostScript is rendered by Ghostscript, the SVG by rsvg-convert; the PDF,
// rendered by pdftoppm and by Ghostscript, puts every figure where the
// Encapsulated PostScript puts it, upright and across the page.
#include <algorithm>
#include <cmath>
#include <functional>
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

// A renderer of a printed page: the printer type, the command line that
// turns the document into a PNG of the letter page, and its dots per inch
// across and down; a rendering with smoothed edges counts a pixel as ink
// when it is clearly darker than the paper.
struct Renderer {
    const char* name;
    int type;
    const char* extension;
    std::function<std::string(const std::string& document, const std::string& png)> command;
    int dpi_x, dpi_y;
    int ink_below;  // a pixel is ink when a channel is below this (256: any pixel not white)
};

const Renderer ghostscript_eps{"eps", PRINTER_POSTSCRIPT, "ps",
                               [](const std::string& in, const std::string& out) {
                                   return "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sPAPERSIZE=letter "
                                          "-r100x75 -sOutputFile=" + out + " " + in;
                               },
                               100, 75, 256};
// rsvg-convert keeps the page's proportions, so it renders at one
// resolution both ways, twice the screen's.
const Renderer rsvg_svg{"svg", PRINTER_SVG, "svg",
                        [](const std::string& in, const std::string& out) {
                            return "rsvg-convert --dpi-x 144 --dpi-y 144 -b white -o " + out + " " + in;
                        },
                        144, 144, 0xE0};

bool is_ink(uint32_t rgb, int ink_below) {
    if (ink_below >= 256) return rgb != 0xFFFFFF;
    return (int)((rgb >> 16) & 0xFF) < ink_below || (int)((rgb >> 8) & 0xFF) < ink_below ||
           (int)(rgb & 0xFF) < ink_below;
}

class PositionTest : public PrintTest {
protected:
    // Compares the ink of every figure wholly on the screen at the page
    // origin, in the screen picture and in the rendered page.
    void compare_positions(const std::string& name, const Renderer& renderer = ghostscript_eps) {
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

        std::string dir = scratch_dir("position_" + name + "_" + renderer.name);
        const std::string document = dir + "/page." + renderer.extension;
        write_file(document, print(renderer.type));
        std::string log;
        ASSERT_EQ(run_capture(renderer.command(document, dir + "/page.png"), &log), 0) << log;
        EXPECT_EQ(log, "");
        PngImage page;
        std::string error;
        ASSERT_TRUE(png_read(dir + "/page.png", &page, &error)) << error;
        ASSERT_EQ(page.width, 612 * renderer.dpi_x / 72);
        ASSERT_EQ(page.height, 792 * renderer.dpi_y / 72);
        // The dots of the printable area, which starts half an inch in, and
        // the view position of a dot's middle (at 100 x 75 dots per inch a
        // view unit is a dot: 50 dots across, 37.5 down).
        const double per_row = 0.96 * renderer.dpi_y / 72, per_col = 0.72 * renderer.dpi_x / 72;
        const double area_top = 0.5 * renderer.dpi_y, area_left = 0.5 * renderer.dpi_x;
        auto page_row = [&](int r) { return (int)(area_top + r * per_row); };
        auto page_col = [&](int c) { return (int)(area_left + c * per_col); };
        auto view_row = [&](int pr) { return (int)std::floor((pr + 0.5 - area_top) / per_row); };
        auto view_col = [&](int pc) { return (int)std::floor((pc + 0.5 - area_left) / per_col); };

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
            const int r1 = top - reach, r2 = top + f->view_height + reach;
            const int c1 = left - reach, c2 = left + f->view_width + reach;
            for (int r = r1; r <= r2; r++)
                for (int c = c1; c <= c2; c++)
                    if (screen[r * screen_w + c] != background_colour) add(&on_screen, r, c);
            for (int pr = page_row(r1); pr <= page_row(r2); pr++)
                for (int pc = page_col(c1); pc <= page_col(c2); pc++)
                    if (is_ink(page.at(pr, pc), renderer.ink_below)) add(&on_page, view_row(pr), view_col(pc));
            ASSERT_FALSE(on_screen.empty()) << "type " << (int)f->type;
            ASSERT_FALSE(on_page.empty()) << "type " << (int)f->type;
            EXPECT_NEAR(on_page.top, on_screen.top, 2)
                << renderer.name << " type " << (int)f->type << " at " << top << "," << left;
            EXPECT_NEAR(on_page.bottom, on_screen.bottom, 2) << renderer.name << " type " << (int)f->type;
            EXPECT_NEAR(on_page.left, on_screen.left, 2) << renderer.name << " type " << (int)f->type;
            EXPECT_NEAR(on_page.right, on_screen.right, 2) << renderer.name << " type " << (int)f->type;
            compared++;
        }
        EXPECT_GT(compared, 3);
        diagram.connectors = connectors;
    }
    // Renders the diagram as Encapsulated PostScript (Ghostscript) and as PDF
    // (pdftoppm and Ghostscript) at 72 dots per inch, and compares the ink
    // of every figure that lies wholly on the printed page.  The PostScript
    // turns a landscape drawing on the upright sheet; the PDF page itself is
    // landscape, so the EPS rendering is turned back before the comparison.
    void compare_pdf_with_eps(const std::string& name) {
        std::string dir = scratch_dir("pdf_eps_" + name);
        write_file(dir + "/page.eps", print(PRINTER_EPS));
        write_file(dir + "/page.pdf", print(PRINTER_PDF));
        const bool landscape = settings.orientation == 1;
        std::string log;
        // The upright sheet of the EPS, in dots at 72 per inch.
        const long sheet_w = std::lround((landscape ? paper_height : paper_width) * 72);
        const long sheet_h = std::lround((landscape ? paper_width : paper_height) * 72);
        ASSERT_EQ(run_capture("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -dFIXEDMEDIA -g" +
                                  std::to_string(sheet_w) + "x" + std::to_string(sheet_h) + " -sOutputFile=" + dir +
                                  "/eps.png " + dir + "/page.eps",
                              &log),
                  0)
            << log;
        EXPECT_EQ(log, "");
        ASSERT_EQ(run_capture("pdftoppm -r 72 -aa no -aaVector no -png -singlefile " + dir + "/page.pdf " + dir +
                                  "/poppler",
                              &log),
                  0)
            << log;
        EXPECT_EQ(log, "");
        ASSERT_EQ(run_capture("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -sOutputFile=" + dir +
                                  "/gs.png " + dir + "/page.pdf",
                              &log),
                  0)
            << log;
        EXPECT_EQ(log, "");
        PngImage eps, poppler, gs;
        std::string error;
        ASSERT_TRUE(png_read(dir + "/eps.png", &eps, &error)) << error;
        ASSERT_TRUE(png_read(dir + "/poppler.png", &poppler, &error)) << error;
        ASSERT_TRUE(png_read(dir + "/gs.png", &gs, &error)) << error;
        // The PDF page is the paper as it lies.
        const double page_w = paper_width * 72.0, page_h = paper_height * 72.0;
        for (const PngImage* image : {&poppler, &gs}) {
            ASSERT_NEAR(image->width, page_w, 1);
            ASSERT_NEAR(image->height, page_h, 1);
        }
        // The EPS pixel under a pixel of the upright page.
        auto eps_at = [&](int r, int c) { return landscape ? eps.at(eps.height - 1 - c, r) : eps.at(r, c); };

        int16_t page_rows, page_columns;
        page_size_in_view(&page_rows, &page_columns);
        const double s = settings.page_scale;
        const double area_top = settings.margin_top * 72.0, area_left = settings.margin_left * 72.0;
        int compared = 0;
        list_first(diagram.figures);
        while (Figure* f = static_cast<Figure*>(list_next(diagram.figures))) {
            if (f->type == INVISIBLE || f->type == LABEL || f->type > 28) continue;
            int top = f->view_top - settings.page_origin_y, left = f->view_left - settings.page_origin_x;
            int reach = std::max(f->view_height, f->view_width) / 7 + 2;
            if (top - reach < 0 || left - reach < 0 || top + f->view_height + reach > page_rows ||
                left + f->view_width + reach > page_columns)
                continue;
            const int r1 = (int)(area_top + (top - reach) * 0.96 * s), r2 = (int)(area_top + (top + f->view_height + reach) * 0.96 * s);
            const int c1 = (int)(area_left + (left - reach) * 0.72 * s), c2 = (int)(area_left + (left + f->view_width + reach) * 0.72 * s);
            Box in_eps, in_poppler, in_gs;
            for (int r = r1; r <= r2; r++) {
                for (int c = c1; c <= c2; c++) {
                    if (eps_at(r, c) != 0xFFFFFF) add(&in_eps, r, c);
                    if (poppler.at(r, c) != 0xFFFFFF) add(&in_poppler, r, c);
                    if (gs.at(r, c) != 0xFFFFFF) add(&in_gs, r, c);
                }
            }
            ASSERT_FALSE(in_eps.empty()) << "type " << (int)f->type;
            for (const Box* b : {&in_poppler, &in_gs}) {
                const char* by = b == &in_gs ? "gs" : "pdftoppm";
                ASSERT_FALSE(b->empty()) << by << " type " << (int)f->type;
                EXPECT_NEAR(b->top, in_eps.top, 2) << by << " type " << (int)f->type << " at " << top << "," << left;
                EXPECT_NEAR(b->bottom, in_eps.bottom, 2) << by << " type " << (int)f->type;
                EXPECT_NEAR(b->left, in_eps.left, 2) << by << " type " << (int)f->type;
                EXPECT_NEAR(b->right, in_eps.right, 2) << by << " type " << (int)f->type;
            }
            compared++;
        }
        EXPECT_GT(compared, 3);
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
    compare_positions("own", rsvg_svg);
    compare_pdf_with_eps("own");
    // Across the page, on another paper, with other margins, enlarged.
    settings.orientation = 1;
    printer_setup.paper = PAPER_A4;
    settings.margin_left = 1.0f;
    settings.margin_right = 0.5f;
    settings.margin_top = 0.75f;
    settings.margin_bottom = 2.0f;
    settings.page_scale = 1.5f;
    compare_pdf_with_eps("own_landscape");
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
    compare_positions("demo", rsvg_svg);
    compare_pdf_with_eps("demo");

    // The SVG is well-formed XML to xmllint and to Python's parser; the
    // PDF's text, as pdftotext reads it, holds every line of every text.
    const std::string dir = scratch_dir("demo_documents");
    write_file(dir + "/demo.svg", print(PRINTER_SVG));
    write_file(dir + "/demo.pdf", print(PRINTER_PDF));
    std::string log;
    EXPECT_EQ(run_capture("xmllint --noout " + dir + "/demo.svg", &log), 0) << log;
    EXPECT_EQ(log, "");
    EXPECT_EQ(run_capture("python3 -c 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])' " + dir +
                              "/demo.svg",
                          &log),
              0)
        << log;
    std::string text;
    ASSERT_EQ(run_capture("pdftotext " + dir + "/demo.pdf -", &text), 0) << text;
    int lines = 0;
    list_first(diagram.figures);
    while (Figure* f = static_cast<Figure*>(list_next(diagram.figures))) {
        if (!f->text) continue;
        std::string all = f->text;
        for (size_t start = 0; start <= all.size();) {
            size_t end = all.find('\r', start);
            if (end == std::string::npos) end = all.size();
            const std::string line = all.substr(start, end - start);
            if (!line.empty()) {
                EXPECT_NE(text.find(line), std::string::npos) << line;
                lines++;
            }
            start = end + 1;
        }
    }
    EXPECT_GT(lines, 50);
}

}  // namespace
