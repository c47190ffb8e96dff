// The file types: SVG read back by an XML parser (Python's) and xmllint and
// rendered by rsvg-convert; PDF rendered by pdftoppm and Ghostscript and
// read by pdftotext; the PNG picture against the screen's own drawing.
#include <cstring>
#include <vector>

#include "core/panel.h"
#include "core/startup.h"
#include "display/view.h"
#include "output/png_export.h"
#include "output/raster_driver.h"
#include "tests/output/print_fixture.h"
#include "tests/support/png_read.h"

namespace {

// Reads an SVG with Python's XML parser and lists, in document order, one
// line per diagram object's group: "group", its stroke width, its data-
// attributes, then the texts, dash patterns and nested groups inside it,
// every text as the code page 437 bytes of its characters in hex (a
// character outside the code page as U+XXXX in hex).
const char kReadSvg[] = R"(import sys, xml.etree.ElementTree as ET
S = '{http://www.w3.org/2000/svg}'
def cp437(s):
    out = b''
    for ch in s:
        try:
            out += ch.encode('cp437')
        except UnicodeEncodeError:
            out += ('U+%04X' % ord(ch)).encode()
    return out.hex()
def walk(g, depth):
    line = ['group' if depth == 0 else 'inner', g.get('stroke-width', '-')]
    for a in ('data-exec', 'data-explode'):
        if a in g.attrib:
            line.append(a + '=' + cp437(g.get(a)))
    for e in g:
        tag = e.tag.replace(S, '')
        if tag == 'text':
            line.append('text=' + cp437(e.text or ''))
        elif tag == 'g':
            line.append('[' + walk(e, depth + 1) + ']')
        elif e.get('stroke-dasharray'):
            line.append('dash=' + e.get('stroke-dasharray'))
    return ' '.join(line)
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == S + 'svg', root.tag
drawing = root.find(S + 'g').find(S + 'g')
for g in drawing:
    print(walk(g, 0))
)";

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class FileTypesTest : public PrintTest {
protected:
    std::string dir;
    void SetUp() override {
        PrintTest::SetUp();
        dir = scratch_dir(std::string("file_types_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        output_in_colour = 0;
        png_zoom = 1.0f;
        PrintTest::TearDown();
    }
    // The SVG's groups as kReadSvg lists them; also checks that xmllint
    // and rsvg-convert take the document without a word.
    std::vector<std::string> read_svg(const std::string& svg, const std::string& name) {
        const std::string file = dir + "/" + name + ".svg", script = dir + "/read_svg.py";
        write_file(file, svg);
        write_file(script, kReadSvg);
        std::string log;
        EXPECT_EQ(run_capture("xmllint --noout " + file, &log), 0) << log;
        EXPECT_EQ(log, "");
        EXPECT_EQ(run_capture("rsvg-convert -o " + dir + "/" + name + ".png " + file, &log), 0) << log;
        EXPECT_EQ(log, "");
        std::string listing;
        EXPECT_EQ(run_capture("python3 " + script + " " + file, &listing), 0) << listing;
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t at; (at = listing.find('\n', start)) != std::string::npos; start = at + 1)
            lines.push_back(listing.substr(start, at - start));
        return lines;
    }
    void a_bit_of_everything() {
        Figure* a = figure(BOX, 10, 20, 40, 120, "Box", 1, 0);
        Figure* b = figure(CIRCLE, 200, 20, 72, 100, "Round\rtwo", 0, 1);
        Figure* c = figure(SOLID_BOX, 10, 400, 40, 120, "Left", 1, 2);
        figure(ROUNDED_BOX, 300, 400, 60, 120, "Rounded");
        figure(ELLIPSE, 400, 20, 50, 150, "Oval");
        figure(HEXAGON, 500, 300, 50, 120);
        Connector* ab = connect(a, b, 1, 3, 1);
        connect(a, c, 3, 1, 2);
        connect(c, a, 4, 2);
        connect(b, c, 2, 1);
        attach_label(figure(LABEL, 100, 60, 12, 40, "yes"), ab);
    }
    // The PNG of the page area, decoded, with its bit depth and colour type.
    struct Picture {
        PngImage image;
        int depth = 0, colour_type = 0;
    };
    Picture picture(const std::string& name) {
        const std::string png = print(PRINTER_PNG);
        Picture p;
        if (png.size() < 26 || png.compare(1, 3, "PNG") != 0) {
            ADD_FAILURE() << "not a PNG";
            return p;
        }
        p.depth = (unsigned char)png[24];
        p.colour_type = (unsigned char)png[25];
        const std::string file = dir + "/" + name + ".png";
        write_file(file, png);
        std::string error;
        EXPECT_TRUE(png_read(file, &p.image, &error)) << error;
        return p;
    }
    // The screen's picture of the view at an origin, as colours.
    std::vector<uint32_t> screen_at(int16_t origin_y, int16_t origin_x) {
        set_view_origin(origin_y, origin_x);
        raster_redraw();
        const uint8_t* page = kit_page_pixels(drawing_page);
        std::vector<uint32_t> rgb((size_t)kit_width() * kit_height());
        for (size_t i = 0; i < rgb.size(); i++) rgb[i] = kit_ega_rgb(kit_palette_registers()[page[i] & 15]);
        return rgb;
    }
    void enter_screen() {
        enter_test_screen();
        kit_set_palette(program_palette, 16);
        panel_shown = 0;
        drawing_right = screen_width;
        settings.view_origin_y = settings.page_origin_y;
        settings.view_origin_x = settings.page_origin_x;
    }
};

TEST_F(FileTypesTest, SvgIsValidRenderedAndGroupedByObject) {
    a_bit_of_everything();
    Figure* linked = figure(BOX, 600, 20, 40, 120, "Linked", 1, 0);
    store_figure_string(linked->exec_command, "dir");
    store_figure_string(linked->explode_file, "NEXT.TNO");
    std::vector<std::string> groups = read_svg(print(PRINTER_SVG), "everything");
    const std::string yes = hex("yes"), dashed = "dash=6", dotted = "dash=1 3";
    EXPECT_EQ(groups, std::vector<std::string>({
                          "group 0.72 text=" + hex("Box"),
                          "group 0.72 text=" + hex("Round") + " text=" + hex("two"),
                          "group 0.72 text=" + hex("Left"),
                          "group 0.72 text=" + hex("Rounded"),
                          "group 0.72 text=" + hex("Oval"),
                          "group 0.72",
                          "group 0.72 data-exec=" + hex("dir") + " data-explode=" + hex("NEXT.TNO") +
                              " text=" + hex("Linked"),
                          // The connectors: the label inside the first one's
                          // group, the dashes of the broken lines.
                          "group 0.48 " + dashed + " " + dashed + " [inner 0.72 text=" + yes + "]",
                          "group 0.48 " + dotted,
                          "group 0.48",
                          "group 0.48",
                      }));
}

// Every special character of XML, and bytes that are no ASCII: a byte
// above 127 is its code page 437 character, a control byte the PC's
// graphic character of that code.
TEST_F(FileTypesTest, SvgTextArrivesIntactInCodePage437) {
    const std::string texts[] = {"a<b>c", "Tom & Jerry", "say \"hi\"", "it's", "caf\x82 \x9c" "5 \xe1",
                                 "\xc9\xcd\xbb \xb0\xdb", "  two  spaces  "};
    int row = 10;
    for (const std::string& t : texts) {
        figure(BOX, row, 20, 30, 200, t.c_str(), 1, 2);
        row += 40;
    }
    Figure* f = figure(BOX, row, 20, 30, 200, "\x01 and \x1a", 1, 2);
    store_figure_string(f->exec_command, "copy \"a&b\" <x> 'y'");
    store_figure_string(f->explode_file, "\x8e\x99.TNO");
    std::vector<std::string> groups = read_svg(print(PRINTER_SVG), "texts");
    ASSERT_EQ(groups.size(), 8u);
    for (size_t i = 0; i < 7; i++) EXPECT_EQ(groups[i], "group 0.72 text=" + hex(texts[i])) << texts[i];
    EXPECT_EQ(groups[7], "group 0.72 data-exec=" + hex("copy \"a&b\" <x> 'y'") + " data-explode=" +
                             hex("\x8e\x99.TNO") + " text=" + hex("U+263A and U+2192"));
}

TEST_F(FileTypesTest, SvgPageIsThePrintedPage) {
    figure(BOX, 10, 20, 40, 120);
    std::string svg = print(PRINTER_SVG);
    EXPECT_NE(svg.find(" width=\"612pt\" height=\"792pt\" viewBox=\"0 0 612 792\">"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<clipPath id=\"printable-area\"><rect x=\"36\" y=\"36\" width=\"540\" height=\"720\"/>"),
              std::string::npos);
    EXPECT_NE(svg.find("<g transform=\"translate(36 36) scale(1)\""), std::string::npos);
    // The box: 10 rows and 20 columns into the page, 0.72 point a column
    // and 0.96 a row.
    EXPECT_NE(svg.find("<path d=\"M14.4 9.6 h86.4 v38.4 h-86.4 Z\"/>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<rect width=\"612\" height=\"792\" fill=\"#ffffff\"/>"), std::string::npos);

    // Across an A4 sheet, other margins, enlarged: the drawing is in units
    // of the enlarged page, its top row at the top of the printable area.
    settings.orientation = 1;
    printer_setup.paper = PAPER_A4;
    settings.margin_left = 1.0f;
    settings.margin_right = 0.5f;
    settings.margin_top = 0.75f;
    settings.margin_bottom = 2.0f;
    settings.page_scale = 1.5f;
    svg = print(PRINTER_SVG);
    EXPECT_NE(svg.find(" width=\"842.4pt\" height=\"597.6pt\" viewBox=\"0 0 842.4 597.6\">"), std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<rect x=\"72\" y=\"54\" width=\"734.4\" height=\"399.6\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<g transform=\"translate(72 54) scale(1.5)\""), std::string::npos);
    EXPECT_NE(svg.find("<path d=\"M14.4 9.6 h86.4 v38.4 h-86.4 Z\"/>"), std::string::npos);
    read_svg(svg, "landscape");
}

TEST_F(FileTypesTest, SvgInTheScreensColours) {
    enter_screen();
    a_bit_of_everything();
    output_in_colour = 1;
    std::string svg = print(PRINTER_SVG);
    // White lines and texts on the blue of the screen, solid boxes a tenth
    // of the way from the blue to the white.
    EXPECT_NE(svg.find("<rect width=\"612\" height=\"792\" fill=\"#0000aa\"/>"), std::string::npos);
    EXPECT_NE(svg.find(" fill=\"none\" stroke=\"#ffffff\""), std::string::npos);
    EXPECT_NE(svg.find(" fill=\"#ffffff\" stroke=\"none\">Box</text>"), std::string::npos);
    EXPECT_NE(svg.find(" fill=\"#1a1ab3\"/>"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("#000000"), std::string::npos);
    read_svg(svg, "colour");
}

TEST_F(FileTypesTest, PdfIsRenderedAndHoldsEveryText) {
    a_bit_of_everything();
    figure(BOX, 600, 20, 40, 200, "caf\x82 \x9c" "5 & <more>", 1, 2);
    const std::string pdf = print(PRINTER_PDF);
    EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    EXPECT_TRUE(pdf == print(PRINTER_PDF)) << "the same diagram gives the same bytes";
    const std::string file = dir + "/page.pdf";
    write_file(file, pdf);
    std::string log;
    EXPECT_EQ(run_capture("pdftoppm -r 50 -png " + file + " " + dir + "/poppler", &log), 0) << log;
    EXPECT_EQ(log, "");
    EXPECT_EQ(run_capture("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r50 -sOutputFile=" + dir + "/gs.png " +
                              file,
                          &log),
              0)
        << log;
    EXPECT_EQ(log, "");
    std::string info;
    ASSERT_EQ(run_capture("pdfinfo " + file, &info), 0) << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       612 x 792 pts (letter)\n"), std::string::npos) << info;
    std::string fonts;
    ASSERT_EQ(run_capture("pdffonts " + file, &fonts), 0) << fonts;
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    std::string text;
    ASSERT_EQ(run_capture("pdftotext " + file + " -", &text), 0) << text;
    for (const char* t : {"Box", "Round", "two", "Left", "Rounded", "Oval", "yes", "café £5 & <more>"})
        EXPECT_NE(text.find(t), std::string::npos) << t << " in:\n" << text;

    settings.orientation = 1;
    write_file(file, print(PRINTER_PDF));
    ASSERT_EQ(run_capture("pdfinfo " + file, &info), 0) << info;
    EXPECT_NE(info.find("Page size:       792 x 612 pts (letter)\n"), std::string::npos) << info;
}

TEST_F(FileTypesTest, PdfInTheScreensColours) {
    enter_screen();
    a_bit_of_everything();
    output_in_colour = 1;
    write_file(dir + "/colour.pdf", print(PRINTER_PDF));
    std::string log;
    ASSERT_EQ(run_capture("pdftoppm -r 36 -aa no -aaVector no -png -singlefile " + dir + "/colour.pdf " + dir +
                              "/colour",
                          &log),
              0)
        << log;
    PngImage page;
    std::string error;
    ASSERT_TRUE(png_read(dir + "/colour.png", &page, &error)) << error;
    // The blue of the screen over the whole sheet, the white of its ink.
    EXPECT_EQ(page.at(0, 0), 0x0000AAu);
    EXPECT_EQ(page.at(page.height - 1, page.width - 1), 0x0000AAu);
    EXPECT_GT(png_count_colour(page, 0xFFFFFF, 0, 0, page.height - 1, page.width - 1), 200);
    EXPECT_EQ(png_count_colour(page, 0x000000, 0, 0, page.height - 1, page.width - 1), 0);
}

// The picture of the page area is the screen's drawing at every place of
// it, the seams between two screens of the page included: a box and a
// connector cross the right side of the first screen and its bottom.
TEST_F(FileTypesTest, PngIsThePageAreaAsTheScreenDrawsIt) {
    enter_screen();
    a_bit_of_everything();
    Figure* across = figure(ELLIPSE, 330, 600, 50, 90, "Across", 0, 0);
    Figure* below = figure(DIAMOND, 620, 680, 60, 60);
    connect(across, below, 1, 3, 1);
    figure(SOLID_BOX, 700, 700, 40, 45);
    output_in_colour = 1;
    Picture p = picture("colour");
    EXPECT_EQ(p.colour_type, 3) << "palette";
    EXPECT_EQ(p.depth, 4);
    // The page of a letter sheet with margins of half an inch: 750 x 750.
    ASSERT_EQ(p.image.width, 750);
    ASSERT_EQ(p.image.height, 750);
    const int origin_y = settings.page_origin_y, origin_x = settings.page_origin_x;
    const int w = kit_width(), h = kit_height();
    for (int dy : {0, 200, 400}) {
        for (int dx : {0, 300, 110}) {
            std::vector<uint32_t> screen = screen_at((int16_t)(origin_y + dy), (int16_t)(origin_x + dx));
            int differ = 0;
            for (int r = 0; r < h && dy + r < 750; r++)
                for (int c = 0; c < w && dx + c < 750; c++)
                    if (p.image.at(dy + r, dx + c) != screen[(size_t)r * w + c]) differ++;
            EXPECT_EQ(differ, 0) << "screen at " << dy << ", " << dx;
        }
    }

    // Black on white: black exactly where the colour picture is not the
    // background.
    output_in_colour = 0;
    Picture bw = picture("black_on_white");
    EXPECT_EQ(bw.colour_type, 3);
    EXPECT_EQ(bw.depth, 1);
    ASSERT_EQ(bw.image.pixels.size(), p.image.pixels.size());
    const uint32_t blue = kit_ega_rgb(program_palette[1]);
    int black = 0;
    for (size_t i = 0; i < p.image.pixels.size(); i++) {
        const uint32_t expected = p.image.pixels[i] == blue ? 0xFFFFFF : 0x000000;
        ASSERT_EQ(bw.image.pixels[i], expected) << i;
        black += expected == 0;
    }
    EXPECT_GT(black, 2000);
}

// At another zoom the picture is the screen's picture at that zoom, the
// page area shrunk with it, and the zoom and the figures come back.
TEST_F(FileTypesTest, PngAtAZoomIsTheScreenAtThatZoom) {
    enter_screen();
    a_bit_of_everything();
    const float z = (float)((float)(1.0 / 1.5) * (float)(1.0 / 1.5));  // 0.4444, two steps out
    png_zoom = z;
    output_in_colour = 1;
    Picture p = picture("zoomed");
    EXPECT_EQ(zoom, 1.0f);
    const Figure* first = static_cast<Figure*>(list_first(diagram.figures));
    EXPECT_EQ(first->view_width, 120);
    ASSERT_EQ(p.image.width, (int)(750 * (double)z));
    ASSERT_EQ(p.image.height, (int)(750 * (double)z));

    set_zoom(z, (int16_t)(settings.page_origin_y * (double)z), (int16_t)(settings.page_origin_x * (double)z));
    std::vector<uint32_t> screen = screen_at(view_origin_y, view_origin_x);
    int differ = 0;
    for (int r = 0; r < p.image.height; r++)
        for (int c = 0; c < p.image.width; c++)
            if (p.image.at(r, c) != screen[(size_t)r * kit_width() + c]) differ++;
    EXPECT_EQ(differ, 0);
    set_zoom(1.0f, settings.page_origin_y, settings.page_origin_x);

    // The smallest zoom: a letter page is 65 pixels square.
    png_zoom = 0.0878f;
    Picture small = picture("smallest");
    EXPECT_EQ(small.image.width, 65);
    EXPECT_EQ(small.image.height, 65);
}

// On the Hercules display the picture is the monochrome screen: lit
// pixels white, the others black, across its seam after column 719 too.
TEST_F(FileTypesTest, PngOfTheHerculesScreen) {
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
    panel_shown = 0;
    drawing_right = screen_width;
    a_bit_of_everything();
    figure(BOX, 100, 700, 40, 45, "Seam", 1, 0);
    for (uint8_t colour : {1, 0}) {
        output_in_colour = colour;
        Picture p = picture(colour ? "hercules" : "hercules_plain");
        EXPECT_EQ(p.depth, 1);
        ASSERT_EQ(p.image.width, 750);
        set_view_origin(settings.page_origin_y, settings.page_origin_x);
        raster_redraw();
        const uint8_t* page = kit_page_pixels(drawing_page);
        int differ = 0, black = 0;
        for (int r = 0; r < kit_height(); r++) {
            for (int col = 0; col < kit_width() && col < 750; col++) {
                const uint32_t shown = page[(size_t)r * kit_width() + col] ? 0xFFFFFF : 0x000000;
                differ += p.image.at(r, col) != shown;
                black += shown == 0;
            }
        }
        EXPECT_EQ(differ, 0) << (int)colour;
        EXPECT_GT(black, 1000);
        // The box across the seam: its top side unbroken from column 700 to 744.
        for (int col = 700; col < 745; col++) EXPECT_EQ(p.image.at(100, col), 0x000000u) << col;
        EXPECT_EQ(p.image.at(100, 745), 0xFFFFFFu);
    }
}

// Ctrl-Break stops the drawing between two screens of the page; the file
// is still a whole picture, the rest of it blank.
TEST_F(FileTypesTest, PngBreakLeavesAWholePicture) {
    enter_screen();
    a_bit_of_everything();
    figure(BOX, 600, 600, 40, 100, "Late", 1, 0);
    static int screens;
    screens = 0;
    output_discard_key = [] {
        if (++screens == 2) ctrl_break_handler();
    };
    Picture p = picture("broken");
    EXPECT_EQ(screens, 2);
    EXPECT_EQ(output_running, 0);
    ASSERT_EQ(p.image.width, 750);
    ASSERT_EQ(p.image.height, 750);
    // The first screen is drawn; the box on a later one is not.
    EXPECT_EQ(p.image.at(10, 30), 0x000000u);
    EXPECT_EQ(png_count_colour(p.image, 0x000000, 350, 0, 749, 749), 0);
    EXPECT_EQ(png_count_colour(p.image, 0x000000, 0, 640, 349, 749), 0);
}

TEST_F(FileTypesTest, TheFileTypesAndTheirFiles) {
    for (int type = 0; type < PRINTER_TYPE_COUNT; type++)
        EXPECT_EQ(printer_type_has_output(type), type != PRINTER_NO_DRIVER) << type;
    EXPECT_FALSE(printer_type_has_output(13));
    EXPECT_STREQ(default_output_file_of(PRINTER_SVG), "TANO.SVG");
    EXPECT_STREQ(default_output_file_of(PRINTER_PDF), "TANO.PDF");
    EXPECT_STREQ(default_output_file_of(PRINTER_PNG), "TANO.PNG");
    EXPECT_STREQ(default_output_file_of(PRINTER_EPS), "TANO.OUT");

    // A printer port is no place for a file type: its default file is
    // written instead; a named file is written as named.
    struct Case {
        int type;
        const char* port;
        const char* destination;
    } cases[] = {
        {PRINTER_SVG, "LPT1", "TANO.SVG"}, {PRINTER_PDF, "LPT3", "TANO.PDF"}, {PRINTER_PNG, "", "TANO.PNG"},
        {PRINTER_PNG, "C:\\OUT\\CHART.PNG", "C:\\OUT\\CHART.PNG"}, {PRINTER_EPS, "LPT1", "LPT1"},
        {PRINTER_SVG, "LPT4", "LPT4"},
    };
    for (const Case& c : cases) {
        printer_setup.printer_type = (int16_t)c.type;
        std::strcpy(printer_setup.port, c.port);
        EXPECT_STREQ(print_destination(), c.destination) << c.type << " " << c.port;
    }
}

}  // namespace
