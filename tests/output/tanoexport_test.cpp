// The command-line exporter end to end: for every printer type it writes
// what Print writes after the editor's Open of the same file, also for a
// file written without routing, and it fails with one clear line and a
// non-zero status on bad input.
#include <cstring>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/panel.h"
#include "model/diagram_file.h"
#include "model/file_commands.h"
#include "output/export_command.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "tests/output/print_fixture.h"

namespace {

class ExportTest : public PrintTest {
protected:
    std::string dir, chart;
    void (*saved_file_message)(const char*) = nullptr;
    void SetUp() override {
        PrintTest::SetUp();
        // The exporter opens and prints on the display without a window.
        host_set_backend(&host_null_backend());
        dir = scratch_dir(std::string("export_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("TANODRAW_DRIVE_D", dir.c_str(), 1);
        setenv("TANODRAW_LPT1", (dir + "/LPT1.OUT").c_str(), 1);
        dos_reinitialize();
        chart = dir + "/chart.tno";
        saved_file_message = file_message;
    }
    void TearDown() override {
        file_message = saved_file_message;
        unsetenv("TANODRAW_DRIVE_D");
        unsetenv("TANODRAW_LPT1");
        dos_reinitialize();
        PrintTest::TearDown();
    }
    // A diagram with most kinds of objects, saved to chart.tno.
    void save_chart() {
        Figure* a = figure(BOX, 10, 20, 40, 120, "Start (here)", 1, 0);
        Figure* b = figure(DIAMOND, 100, 20, 60, 120, "Ok?", 0, 0);
        Figure* c = figure(CIRCLE, 100, 300, 72, 100, "Round", 1, 1);
        Figure* d = figure(SOLID_BOX, 250, 20, 40, 120, "it's `so' >", 1, 2);
        Connector* ab = connect(a, b, 1, 1);
        connect(b, c, 3, 3, 1);
        connect(b, d, 1, 2, 2);
        Figure* label = figure(LABEL, 70, 60, 12, 40, "yes");
        attach_label(label, ab);
        save_diagram("chart.tno");
    }
    // The open diagram written to a file of the scratch folder, and freed.
    void save_diagram(const std::string& name) {
        std::vector<uint8_t> bytes;
        write_diagram_bytes(bytes);
        write_file(dir + "/" + name, std::string(bytes.begin(), bytes.end()));
        clear_test_diagram();
        reset_diagram_settings(settings);
    }
    // What Print writes to LPT1 (a host file) after the editor's Open of
    // the file, on the colour display without a window.  The printer type
    // is chosen before the open, as start-up loads it from the set-up file.
    // page_layout, when given, changes the page as the page layout dialog
    // would before the print.
    std::string print_after_open(int type, const char* dos_name = "D:\\CHART.TNO", void (*page_layout)() = nullptr) {
        enter_test_screen();
        panel_shown = 0;
        drawing_right = screen_width;
        reset_diagram_settings(settings);
        printer_setup.printer_type = (int16_t)type;
        static const char* open_message;
        open_message = nullptr;
        file_message = [](const char* text) { open_message = text; };
        EXPECT_TRUE(open_diagram(dos_name));
        EXPECT_EQ(open_message, nullptr);
        if (page_layout) page_layout();
        std::strcpy(printer_setup.port, "LPT1");
        std::remove((dir + "/LPT1.OUT").c_str());
        EXPECT_EQ(print_diagram(), nullptr);
        clear_test_diagram();
        return read_file(dir + "/LPT1.OUT");
    }
    std::string print_of_chart(int type) { return print_after_open(type); }
    int tanoexport(const std::string& arguments, std::string* output) {
        return run_capture(binary_path("tanoexport") + " " + arguments, output);
    }
};

TEST_F(ExportTest, EveryTypeWritesWhatPrintWrites) {
    save_chart();
    for (const char* name : {"ps", "eps", "pcl5", "hpgl2", "hpgl", "hpgl-old", "mif", "escp", "pclraster"}) {
        int type = export_type_by_name(name);
        std::string out = dir + "/out." + name, log;
        ASSERT_EQ(tanoexport("-T " + std::string(name) + " " + chart + " " + out, &log), 0) << name << log;
        EXPECT_EQ(log, "");
        std::string exported = read_file(out);
        ASSERT_FALSE(exported.empty()) << name;
        EXPECT_TRUE(exported == print_of_chart(type)) << name;
    }
    EXPECT_TRUE(ghostscript_renders(read_file(dir + "/out.ps"), "export_ps"));
    Hp2xxResult r = run_hp2xx(read_file(dir + "/out.hpgl2"), "export_hpgl2");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.unexpected, 0);
}

// The output may not be the diagram file itself, by its name, another
// spelling of it, a link to it or another name of the same file: the
// exporter says so in one line, ends with status 1 and writes nothing.
TEST_F(ExportTest, TheDiagramFileIsNeverWrittenOver) {
    save_chart();
    const std::string before = read_file(chart);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(symlink(chart.c_str(), (dir + "/link.tno").c_str()), 0);
    ASSERT_EQ(link(chart.c_str(), (dir + "/hard.tno").c_str()), 0);
    std::string folder = chart.substr(0, chart.rfind('/'));
    std::string name = chart.substr(chart.rfind('/') + 1);
    for (const std::string& output : {chart, folder + "/./" + name, dir + "/link.tno", dir + "/hard.tno"}) {
        std::string log;
        EXPECT_EQ(tanoexport("-T ps " + chart + " " + output, &log), 1) << output;
        EXPECT_EQ(log, "tanoexport: " + output + ": is the diagram file itself; not written over\n");
        EXPECT_TRUE(read_file(chart) == before) << output;
    }
    std::string log;
    EXPECT_EQ(tanoexport("-T ps " + dir + "/link.tno " + dir + "/out.ps", &log), 0) << log;
    EXPECT_TRUE(read_file(chart) == before);
}

// The output file is replaced whole through the DOS layer's replace
// service: an export that fails leaves it as it was, one that succeeds
// keeps its permissions and a link to it; a new file gets the name it was
// given; a read-only one is refused.  No other file is ever left.
TEST_F(ExportTest, TheOutputIsReplacedWholeOrLeftAsItWas) {
    save_chart();
    write_file(dir + "/notes.txt", "just some text\n");
    auto names = [&] {
        std::set<std::string> found;
        if (DIR* d = opendir(dir.c_str())) {
            while (struct dirent* e = readdir(d))
                if (e->d_name[0] != '.' || std::strncmp(e->d_name, DOS_REPLACE_TEMP_PREFIX, 5) == 0) found.insert(e->d_name);
            closedir(d);
        }
        return found;
    };
    const std::string out = dir + "/out.ps";
    write_file(out, "the old document");
    chmod(out.c_str(), 0640);
    std::string log;
    EXPECT_EQ(tanoexport("-T ps " + dir + "/notes.txt " + out, &log), 1);
    EXPECT_EQ(read_file(out), "the old document");
    const std::set<std::string> before = names();

    ASSERT_EQ(tanoexport("-T ps " + chart + " " + out, &log), 0) << log;
    const std::string document = read_file(out);
    EXPECT_EQ(document.compare(0, 15, "%!PS-Adobe-2.0\r"), 0);
    struct stat st;
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(names(), before);

    ASSERT_EQ(symlink("out.ps", (dir + "/latest.ps").c_str()), 0);
    write_file(out, "older");
    ASSERT_EQ(tanoexport("-T ps " + chart + " " + dir + "/latest.ps", &log), 0) << log;
    EXPECT_TRUE(read_file(out) == document);
    struct stat link_st;
    ASSERT_EQ(lstat((dir + "/latest.ps").c_str(), &link_st), 0);
    EXPECT_TRUE(S_ISLNK(link_st.st_mode));

    // New files under names DOS would shorten, beside names that share
    // their short forms.
    for (const char* name : {"My Chart (final).eps", "my chart.eps", "out.hpgl2", "out.hpgl"}) {
        ASSERT_EQ(tanoexport("-T eps " + chart + " '" + dir + "/" + name + "'", &log), 0) << name << log;
        EXPECT_EQ(read_file(dir + "/" + name).compare(0, 14, "%!PS-Adobe-2.0"), 0) << name;
    }
    std::set<std::string> expected = before;
    expected.insert({"latest.ps", "My Chart (final).eps", "my chart.eps", "out.hpgl2", "out.hpgl"});
    EXPECT_EQ(names(), expected);

    write_file(out, "kept");
    chmod(out.c_str(), 0444);
    EXPECT_EQ(tanoexport("-T ps " + chart + " " + out, &log), 1);
    EXPECT_EQ(log, "tanoexport: cannot write " + out + ": Permission denied\n");
    EXPECT_EQ(read_file(out), "kept");
    EXPECT_EQ(names(), expected);
}

TEST_F(ExportTest, PageOptionsMatchPrintWithTheSameSettings) {
    save_chart();
    std::string out = dir + "/page.eps", log;
    ASSERT_EQ(tanoexport("--paper=a4 --landscape --margins=1,0.5,0.75,2 --scale 150 " + chart + " " + out, &log), 0)
        << log;
    printer_setup.paper = PAPER_A4;
    const std::string printed = print_after_open(PRINTER_EPS, "D:\\CHART.TNO", [] {
        settings.orientation = 1;
        settings.margin_left = 1.0f;
        settings.margin_right = 0.5f;
        settings.margin_top = 0.75f;
        settings.margin_bottom = 2.0f;
        settings.page_scale = 1.5f;
        page_geometry_update();
    });
    EXPECT_TRUE(read_file(out) == printed);
    EXPECT_NE(read_file(out).find("\r\n%%Orientation: Landscape\r\n"), std::string::npos);
    EXPECT_TRUE(ghostscript_renders(read_file(out), "export_page"));

    std::string helvetica;
    ASSERT_EQ(tanoexport("-T eps --font=Helvetica " + chart, &helvetica), 0);
    EXPECT_NE(helvetica.find("\r\n  /Helvetica findfont 7 scalefont setfont\r\n"), std::string::npos);
    EXPECT_TRUE(ghostscript_renders(helvetica, "export_font"));
}

TEST_F(ExportTest, StandardOutputExtensionsAndTheBoundingBox) {
    save_chart();
    std::string to_file = dir + "/chart.mif", piped, log;
    ASSERT_EQ(tanoexport(chart + " " + to_file, &log), 0) << log;
    ASSERT_EQ(tanoexport("-Tmif " + chart + " -", &piped), 0);
    EXPECT_TRUE(piped == read_file(to_file));
    ASSERT_EQ(tanoexport("--type=mif " + chart, &piped), 0);
    EXPECT_TRUE(piped == read_file(to_file));
    EXPECT_EQ(piped.compare(0, 16, "<MIFFile 2.00>\r\n"), 0);

    // With the page boundaries off the page starts at the figures' top left.
    std::string bytes = read_file(chart);
    reset_diagram_settings(settings);
    read_diagram_bytes((const uint8_t*)bytes.data(), bytes.size(), false, false);
    settings.page_origin_y = settings.page_origin_x = 0;
    std::vector<uint8_t> off;
    write_diagram_bytes(off);
    clear_test_diagram();
    write_file(dir + "/off.tno", std::string(off.begin(), off.end()));
    std::string with_origin, without;
    ASSERT_EQ(tanoexport("-T ps " + chart, &with_origin), 0);
    ASSERT_EQ(tanoexport("-T ps " + dir + "/off.tno", &without), 0);
    // The first figure, 10 rows and 20 columns from the page origin of the
    // file, is at the top left of the page that starts at the figures'.
    EXPECT_NE(with_origin.find("newpath\r\n14.40 710.40 moveto\r\n"), std::string::npos);
    EXPECT_NE(without.find("newpath\r\n0.00 720.00 moveto\r\n"), std::string::npos)
        << without;
}

// A file written by another program without routing: every connector's
// orientation and end points 0, the label far from its connector, the
// arrowhead counters stale, at zoom 1.0 and at zoom 0.5.  The exporter
// writes what Print writes after the editor opened the file, whose redraw
// routes the connectors, places the label on its connector's middle and
// counts the arrowheads; the records as the file holds them would print
// otherwise.
TEST_F(ExportTest, AFileWrittenWithoutRoutingExportsAsPrintPrintsIt) {
    for (float file_zoom : {1.0f, 0.5f}) {
        Figure* a = figure(BOX, 10, 20, 40, 120, "Start");
        Figure* b = figure(DIAMOND, 120, 20, 60, 120, "Ok?");
        Figure* c = figure(CIRCLE, 120, 300, 72, 100, "Round");
        Figure* j = figure(INVISIBLE, 300, 77, 4, 6);  // a junction point below b
        Figure* d = figure(BOX, 300, 300, 40, 100, "End");
        Connector* ab = connect(a, b, 0, 1);
        connect(b, c, 0, 3, 1);
        connect(b, j, 0, 0);
        connect(j, d, 0, 1, 2);
        Figure* label = figure(LABEL, 700, 700, 12, 40, "yes");
        attach_label(label, ab);
        settings.zoom = file_zoom;
        for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
            Figure* f = static_cast<Figure*>(n->data);
            f->view_top = (int16_t)(f->top * file_zoom);
            f->view_left = (int16_t)(f->left * file_zoom);
            f->view_height = (int16_t)(f->height * file_zoom);
            f->view_width = (int16_t)(f->width * file_zoom);
            f->arrows_top = 2;
            f->arrows_bottom = f->arrows_right = f->arrows_left = 0;
        }
        for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
            Connector* k = static_cast<Connector*>(n->data);
            k->orientation = 0;
            k->y1 = k->x1 = k->y2 = k->x2 = 0;
        }
        save_diagram("raw.tno");

        // The file holds the records so.
        std::string raw = read_file(dir + "/raw.tno");
        ASSERT_EQ(read_diagram_bytes((const uint8_t*)raw.data(), raw.size(), false, false), READ_OK);
        for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
            Connector* k = static_cast<Connector*>(n->data);
            ASSERT_EQ(k->orientation, 0);
            ASSERT_EQ(k->y1 | k->x1 | k->y2 | k->x2, 0);
        }
        // Printed from the records as they stand, without the open.
        std::string as_stored;
        printer_setup.printer_type = PRINTER_POSTSCRIPT;
        page_geometry_update();
        output_capture = &as_stored;
        print_document(nullptr);
        output_capture = nullptr;
        clear_test_diagram();

        for (const char* name : {"ps", "hpgl2", "pclraster"}) {
            const std::string out = dir + "/raw." + name;
            std::string log;
            ASSERT_EQ(tanoexport("-T " + std::string(name) + " " + dir + "/raw.tno " + out, &log), 0) << name << log;
            const std::string exported = read_file(out);
            EXPECT_TRUE(exported == print_after_open(export_type_by_name(name), "D:\\RAW.TNO"))
                << name << " at zoom " << file_zoom;
        }
        const std::string ps = read_file(dir + "/raw.ps");
        EXPECT_TRUE(ps != text_mode_bytes(as_stored));
        // The label on the middle of the line from a's bottom to 8 rows
        // above b's top, rows 50 to 111: its box rows 74 to 85, its base
        // line on row 83, its middle on column 80.
        EXPECT_NE(ps.find("57.60 640.32 moveto\r\n(yes) 0 text\r\n"), std::string::npos) << ps;
        EXPECT_TRUE(ghostscript_renders(ps, "export_raw"));
        Hp2xxResult r = run_hp2xx(read_file(dir + "/raw.hpgl2"), "export_raw");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.unexpected, 0);
    }
}

// With the page boundaries off, an outline that reaches beyond its box
// still starts on the page: the page begins where the printed outline does.
TEST_F(ExportTest, TheBoundingBoxHoldsOutlinesBeyondTheirBoxes) {
    struct Case {
        int type, width;
        const char* first_line;  // the edge that touches the page's top or left side
    } cases[] = {
        {PARALLELOGRAM, 140, "newpath\r\n14.40 720.00 moveto\r\n0.00 653.76 lineto\r\n"},
        {QUADRILATERAL, 80, "newpath\r\n0.00 720.00 moveto\r\n71.28 720.00 lineto\r\n"},
        {SLANT_TOPPED_BOX, 80, "newpath\r\n56.88 720.00 moveto\r\n0.00 700.80 lineto\r\n"},
        {BOX, 80, "newpath\r\n0.00 720.00 moveto\r\n57.60 0 rlineto\r\n"},
    };
    for (const Case& c : cases) {
        clear_test_diagram();
        reset_diagram_settings(settings);
        figure(c.type, 50, 60, 70, c.width);
        settings.page_origin_y = settings.page_origin_x = 0;
        std::vector<uint8_t> bytes;
        write_diagram_bytes(bytes);
        write_file(dir + "/box.tno", std::string(bytes.begin(), bytes.end()));
        ExportOptions options;
        options.printer_type = PRINTER_POSTSCRIPT;
        std::string document, error;
        ASSERT_TRUE(export_document(options, "D:\\BOX.TNO", &document, &error)) << error;
        EXPECT_NE(document.find(c.first_line), std::string::npos) << c.type << "\n" << document;
    }
}

TEST_F(ExportTest, ErrorsAreOneLineWithANonZeroStatus) {
    save_chart();
    write_file(dir + "/notes.txt", "just some text\n");
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {dir + "/missing.tno out.ps", 1, "tanoexport: cannot read " + dir + "/missing.tno: No such file or directory\n"},
        {"-T ps " + dir + "/notes.txt", 1, "tanoexport: " + dir + "/notes.txt: not a diagram file\n"},
        {"-T postscript " + chart, 2,
         "tanoexport: unknown output type 'postscript' (ps, eps, pcl5, hpgl2, hpgl, hpgl-old, mif, escp, pclraster, svg, "
         "pdf, png)\n"},
        {"-T pcl " + chart + " " + dir + "/out.pcl", 2,
         "tanoexport: output type 'pcl' is ambiguous: -T pcl5 for HP-GL/2 in a PCL 5 printer (as the .pcl "
         "extension), -T pclraster for PCL raster graphics\n"},
        {"--type=PCL " + chart, 2,
         "tanoexport: output type 'pcl' is ambiguous: -T pcl5 for HP-GL/2 in a PCL 5 printer (as the .pcl "
         "extension), -T pclraster for PCL raster graphics\n"},
        {chart + " " + dir + "/out.doc", 2, "tanoexport: cannot tell the output type from '" + dir +
                                               "/out.doc': give it with -T\n"},
        {chart, 2, "tanoexport: cannot tell the output type from '-': give it with -T\n"},
        {"-T ps " + chart + " " + dir + "/no/such/dir/out.ps", 1,
         "tanoexport: cannot write " + dir + "/no/such/dir/out.ps: No such file or directory\n"},
        {"-T ps " + chart + " /dev/full", 1,
         "tanoexport: /dev/full: Error writing print file - check printer or disk\n"},
        {"-T mif --landscape " + chart, 1, "tanoexport: " + chart + ": --landscape is not available for mif output\n"},
        {"-T escp --paper=a4 " + chart, 1, "tanoexport: " + chart + ": --paper is not available for escp output\n"},
        {"-T hpgl-old --scale=50 " + chart, 1,
         "tanoexport: " + chart + ": --scale is not available for hpgl-old output\n"},
        {"-T ps --margins=0.2 " + chart, 2,
         "tanoexport: margins must be one number or LEFT,RIGHT,TOP,BOTTOM, in inches, each at least 0.5\n"},
        {"-T ps --scale=300 " + chart, 2, "tanoexport: scale must be a whole percentage from 25 to 250\n"},
        {"-T ps --paper=b5 " + chart, 2,
         "tanoexport: unknown paper 'b5' (letter, ledger, a4, a3, a2, or WIDTHxHEIGHT in inches from 1.5 to 17)\n"},
        {"--colours " + chart, 2, "tanoexport: unknown option '--colours' (see --help)\n"},
        {"-T ps --colour " + chart, 1, "tanoexport: " + chart + ": --colour is not available for ps output\n"},
        {"-T svg --zoom=0.5 " + chart, 1, "tanoexport: " + chart + ": --zoom is not available for svg output\n"},
        {"-T png --zoom=2 " + chart, 2, "tanoexport: zoom must be a number from 0.0878 to 1.5\n"},
        {"-T png --zoom=0.08 " + chart, 2, "tanoexport: zoom must be a number from 0.0878 to 1.5\n"},
        {"-T png --scale=50 " + chart, 1, "tanoexport: " + chart + ": --scale is not available for png output\n"},
        {"-T", 2, "tanoexport: option -T needs a value\n"},
        {"-T ps --font='Times Roman' " + chart, 2,
         "tanoexport: the font must be a PostScript name of 1 to 49 characters, without blanks or ()<>[]{}/%\n"},
        {"-T ps /dev/zero", 1, "tanoexport: /dev/zero: too large for a diagram file\n"},
        {"", 2, "tanoexport: no diagram file given (see --help)\n"},
        {"-T ps a b c", 2, "tanoexport: too many arguments: 'c' (see --help)\n"},
    };
    for (const Case& c : cases) {
        std::string output;
        EXPECT_EQ(tanoexport(c.arguments, &output), c.status) << c.arguments;
        EXPECT_EQ(output, c.message) << c.arguments;
    }
    std::string usage;
    EXPECT_EQ(tanoexport("--help", &usage), 0);
    const std::string first_line = "Usage: tanoexport [options] FILE.TNO [OUTPUT]\n";
    EXPECT_EQ(usage.compare(0, first_line.size(), first_line), 0) << usage;
}

// The file types from the exporter and from Print: the same bytes for the
// same settings (the PNG at its zoom and in colour too); a file type whose
// port is a printer writes its own default file instead.
TEST_F(ExportTest, FileTypesWriteWhatPrintWrites) {
    save_chart();
    std::string log;
    for (const char* name : {"chart.svg", "chart.pdf", "chart.png"}) {
        ASSERT_EQ(tanoexport(chart + " " + dir + "/" + name, &log), 0) << log;
        EXPECT_EQ(log, "");
    }
    EXPECT_EQ(read_file(dir + "/chart.svg").compare(0, 5, "<?xml"), 0);
    EXPECT_EQ(read_file(dir + "/chart.pdf").compare(0, 5, "%PDF-"), 0);
    EXPECT_EQ(read_file(dir + "/chart.png").compare(1, 3, "PNG"), 0);

    // Print with the port LPT1 writes TANO.SVG, TANO.PDF, TANO.PNG in the
    // current folder, and nothing goes to the printer.
    const int drive = dos_get_current_drive();
    ASSERT_GE(dos_select_disk(3), 4);
    ASSERT_EQ(dos_set_current_directory("\\"), 0);
    struct Printed {
        int type;
        const char *file, *exported;
    } printed[] = {{PRINTER_SVG, "TANO.SVG", "chart.svg"},
                   {PRINTER_PDF, "TANO.PDF", "chart.pdf"},
                   {PRINTER_PNG, "TANO.PNG", "chart.png"}};
    for (const Printed& p : printed) {
        enter_test_screen();
        panel_shown = 0;
        drawing_right = screen_width;
        reset_diagram_settings(settings);
        printer_setup.printer_type = (int16_t)p.type;
        file_message = [](const char*) {};
        EXPECT_TRUE(open_diagram("D:\\CHART.TNO"));
        std::strcpy(printer_setup.port, "LPT1");
        EXPECT_EQ(print_diagram(), nullptr);
        clear_test_diagram();
        const std::string file = read_file(dir + "/" + p.file);
        ASSERT_FALSE(file.empty()) << p.file;
        EXPECT_TRUE(file == read_file(dir + "/" + p.exported)) << p.file;
    }
    EXPECT_EQ(read_file(dir + "/LPT1.OUT"), "");
    dos_select_disk(drive);

    // In colour, and the picture at another zoom.
    ASSERT_EQ(tanoexport("--colour " + chart + " " + dir + "/colour.svg", &log), 0) << log;
    EXPECT_NE(read_file(dir + "/colour.svg").find(" fill=\"#0000aa\"/>"), std::string::npos);
    ASSERT_EQ(tanoexport("--color --zoom 0.4444 " + chart + " " + dir + "/zoomed.png", &log), 0) << log;
    const std::string zoomed = read_file(dir + "/zoomed.png");
    ASSERT_GT(zoomed.size(), 26u);
    EXPECT_EQ((int)(unsigned char)zoomed[24], 4) << "colours: 4 bits";
    EXPECT_EQ(zoomed.substr(16, 8), std::string("\0\0\x01\x4d\0\0\x01\x4d", 8)) << "333 x 333";
}

TEST(ExportArguments, TypesByNameAndByExtension) {
    // Every name and the printer type it chooses; the two that speak PCL
    // by names that say which, and .pcl agreeing with pcl5.
    const struct {
        const char* name;
        int type;
    } names[] = {
        {"ps", PRINTER_POSTSCRIPT}, {"eps", PRINTER_EPS},         {"pcl5", PRINTER_PCL5_HPGL2},
        {"hpgl2", PRINTER_HPGL2},   {"hpgl", PRINTER_HPGL_FIRST}, {"hpgl-old", PRINTER_HPGL_SECOND},
        {"mif", PRINTER_MIF},       {"escp", PRINTER_DOT_MATRIX}, {"pclraster", PRINTER_PCL_RASTER},
        {"svg", PRINTER_SVG},       {"pdf", PRINTER_PDF},         {"png", PRINTER_PNG},
        {"pcl", -1},
    };
    for (const auto& n : names) EXPECT_EQ(export_type_by_name(n.name), n.type) << n.name;
    for (const char* listed : {"pcl5 (HP-GL/2 in a PCL 5 printer)", "pclraster (PCL laser\n"})
        EXPECT_NE(std::string(export_usage()).find(listed), std::string::npos) << listed;
    EXPECT_EQ(export_type_by_extension("page.pcl"), export_type_by_name("pcl5"));
    EXPECT_EQ(export_type_by_name("EPS"), PRINTER_EPS);
    EXPECT_EQ(export_type_by_name("x"), -1);
    EXPECT_EQ(export_type_by_extension("a/b.PS"), PRINTER_POSTSCRIPT);
    EXPECT_EQ(export_type_by_extension("plot.plt"), PRINTER_HPGL2);
    EXPECT_EQ(export_type_by_extension("page.pcl"), PRINTER_PCL5_HPGL2);
    // The usage names every extension that chooses a type.
    const std::string usage = export_usage();
    for (const char* ext : {".ps ", ".eps ", ".mif ", ".svg\n", ".pdf ", ".png ", ".hpgl ", ".hgl ", ".hpg ", ".plt,",
                            ".pcl\n"}) {
        EXPECT_NE(usage.find(ext), std::string::npos) << ext;
        const std::string name = std::string("x") + ext;
        EXPECT_NE(export_type_by_extension(name.substr(0, name.size() - 1)), -1) << ext;
    }
    EXPECT_EQ(export_type_by_extension("dir.x/name"), -1);
    EXPECT_EQ(export_type_by_extension("a.SVG"), PRINTER_SVG);
    EXPECT_EQ(text_mode_bytes("a\nb\n"), "a\r\nb\r\n");
}

}  // namespace
