// Page geometry, the printed page in view units, the printer list and the
// checks and messages of the print command.
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tests/output/print_fixture.h"
#include "platform/dos.h"

namespace {

struct MarginCase {
    int paper, orientation;
    float left, right, top, bottom;
    bool changed;
    float want_left, want_right, want_top, want_bottom, want_width, want_height;
};

TEST_F(PrintTest, GeometryCorrectsMarginsThatDoNotFit) {
    const MarginCase cases[] = {
        // LETTER portrait: the right margin is cut down to leave half an inch.
        {PAPER_LETTER, 0, 4.0f, 4.5f, 0.5f, 0.5f, true, 4.0f, 4.0f, 0.5f, 0.5f, 8.5f, 11.0f},
        // The left margin alone leaves less than half an inch: both become 0.5.
        {PAPER_LETTER, 0, 8.2f, 0.5f, 0.5f, 0.5f, true, 0.5f, 0.5f, 0.5f, 0.5f, 8.5f, 11.0f},
        // The bottom margin is the one corrected vertically.
        {PAPER_LETTER, 0, 0.5f, 0.5f, 6.0f, 5.0f, true, 0.5f, 0.5f, 6.0f, 4.5f, 8.5f, 11.0f},
        // Landscape LEDGER swaps the sides.
        {PAPER_LEDGER, 1, 0.5f, 0.5f, 0.5f, 0.5f, false, 0.5f, 0.5f, 0.5f, 0.5f, 17.0f, 11.0f},
        {PAPER_A4, 0, 1.0f, 1.0f, 1.0f, 1.0f, false, 1.0f, 1.0f, 1.0f, 1.0f, 8.3f, 11.7f},
    };
    for (const MarginCase& c : cases) {
        printer_setup.paper = (int16_t)c.paper;
        settings.orientation = (int16_t)c.orientation;
        settings.margin_left = c.left;
        settings.margin_right = c.right;
        settings.margin_top = c.top;
        settings.margin_bottom = c.bottom;
        EXPECT_EQ(page_geometry_update(), c.changed) << c.left << " " << c.right;
        EXPECT_FLOAT_EQ(settings.margin_left, c.want_left);
        EXPECT_FLOAT_EQ(settings.margin_right, c.want_right);
        EXPECT_FLOAT_EQ(settings.margin_top, c.want_top);
        EXPECT_FLOAT_EQ(settings.margin_bottom, c.want_bottom);
        EXPECT_FLOAT_EQ(paper_width, c.want_width);
        EXPECT_FLOAT_EQ(paper_height, c.want_height);
        EXPECT_FLOAT_EQ(printable_width_pt, (c.want_width - c.want_left - c.want_right) * 72);
    }
}

TEST_F(PrintTest, CustomPaperIsAtLeastOneAndAHalfInches) {
    printer_setup.paper = PAPER_CUSTOM;
    printer_setup.custom_width = 1.0f;
    printer_setup.custom_height = 20.0f;
    settings.margin_left = settings.margin_right = 0.5f;
    page_geometry_update();
    EXPECT_FLOAT_EQ(paper_width, 1.5f);
    EXPECT_FLOAT_EQ(paper_height, 20.0f);
    EXPECT_FLOAT_EQ(printable_width, 0.5f);
}

TEST_F(PrintTest, PageSizeInViewUnits) {
    struct Case {
        int type;
        float scale, zoom;
        int height, width;
    } cases[] = {
        {PRINTER_POSTSCRIPT, 1.0f, 1.0f, 750, 750},
        {PRINTER_POSTSCRIPT, 2.0f, 1.0f, 375, 375},
        {PRINTER_POSTSCRIPT, 0.5f, 1.0f, 1500, 1500},
        {PRINTER_POSTSCRIPT, 1.0f, 0.5f, 375, 375},
        {PRINTER_DOT_MATRIX, 1.0f, 1.0f, 646, 900},
        {PRINTER_PCL_RASTER, 1.0f, 1.0f, 646, 900},
    };
    for (const Case& c : cases) {
        printer_setup.printer_type = (int16_t)c.type;
        settings.page_scale = c.scale;
        settings.zoom = c.zoom;
        page_geometry_update();
        int16_t h = 0, w = 0;
        page_size_in_view(&h, &w);
        EXPECT_EQ(h, c.height) << c.type << " at " << c.scale;
        EXPECT_EQ(w, c.width) << c.type << " at " << c.scale;
    }
    // The raster window is at most 711 by 960 however large the paper.
    printer_setup.printer_type = PRINTER_DOT_MATRIX;
    settings.page_scale = 1.0f;
    settings.zoom = 1.0f;
    printer_setup.paper = PAPER_A2;
    page_geometry_update();
    int16_t h = 0, w = 0;
    page_size_in_view(&h, &w);
    EXPECT_EQ(h, 711);
    EXPECT_EQ(w, 960);
}

TEST(PrinterTypes, CapabilityBytes) {
    // Types 10 to 12, the SVG, PDF and PNG files, are this program's own.
    const uint8_t want[] = {0x20, 0x40, 0x5F, 0x44, 0x57, 0x20, 0x1F, 0x5F, 0x1D, 0x00, 0x9F, 0x9F, 0x9A};
    for (int t = 0; t < 13; t++) EXPECT_EQ(printer_capabilities(t), want[t]) << t;
    EXPECT_EQ(printer_capabilities(13), 0);
    EXPECT_EQ(printer_capabilities(-1), 0);
}

// A DOS drive D: on a scratch folder of the test.
class DriveTest : public PrintTest {
protected:
    std::string dir;
    void SetUp() override {
        PrintTest::SetUp();
        dir = scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("TANODRAW_DRIVE_D", dir.c_str(), 1);
        unsetenv("TANODRAW_LPT1");
        dos_reinitialize();
    }
    void TearDown() override {
        unsetenv("TANODRAW_DRIVE_D");
        unsetenv("TANODRAW_LPT1");
        dos_reinitialize();
        PrintTest::TearDown();
    }
    void read_list(const std::string& text, PrinterList* list) {
        write_file(dir + "/PRINTERS.LST", text);
        DosFile* f = dos_fopen("D:\\PRINTERS.LST", "r");
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(read_printer_list(f, list));
        dos_fclose(f);
    }
};

TEST_F(DriveTest, PrinterListReadsTypeTabName) {
    PrinterList list;
    read_list("7\tEPS file\r\n2\tA PostScript printer\r\n  6\t\tPlotter  \r\n", &list);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.types[0], 7);
    EXPECT_STREQ(list.names[0], "EPS file");
    EXPECT_STREQ(list.names[1], "A PostScript printer");
    EXPECT_EQ(list.types[2], 6);
    EXPECT_STREQ(list.names[2], "Plotter  ");
    free_printer_list(&list);
}

TEST_F(DriveTest, PrinterListStopsAtTheFirstBadLine) {
    PrinterList list;
    read_list("2\tFirst\nnot a printer\n3\tNever read\n", &list);
    ASSERT_EQ(list.count, 1);
    EXPECT_STREQ(list.names[0], "First");
    free_printer_list(&list);

    // A number with no name after it ends the list too.
    read_list("2\tFirst\n4", &list);
    EXPECT_EQ(list.count, 1);
    free_printer_list(&list);

    read_list("", &list);
    EXPECT_EQ(list.count, 0);
    free_printer_list(&list);
}

TEST_F(DriveTest, PrinterListHoldsAtMost512Printers) {
    std::string text;
    for (int i = 0; i < 600; i++) text += std::to_string(i % 10) + "\tPrinter " + std::to_string(i) + "\n";
    PrinterList list;
    read_list(text, &list);
    ASSERT_EQ(list.count, PRINTER_LIST_MAX);
    EXPECT_STREQ(list.names[511], "Printer 511");
    EXPECT_EQ(list.types[511], 1);
    free_printer_list(&list);
}

TEST_F(DriveTest, TheShippedPrinterListNamesEveryUsableType) {
    std::string text = read_file(source_path("data/PRINTERS.LST"));
    PrinterList list;
    read_list(text, &list);
    ASSERT_GT(list.count, 0);
    bool seen[PRINTER_TYPE_COUNT] = {};
    int lines = 0;
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        lines++;
        if (text.find('\n', at) == std::string::npos) break;
    }
    for (int i = 0; i < list.count; i++) {
        ASSERT_GE(list.types[i], 0);
        ASSERT_LT(list.types[i], PRINTER_TYPE_COUNT);
        seen[list.types[i]] = true;
        EXPECT_GT(std::strlen(list.names[i]), 0u);
    }
    EXPECT_FALSE(seen[PRINTER_NO_DRIVER]);
    for (int t : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) EXPECT_TRUE(seen[t]) << t;
    free_printer_list(&list);
}

// ---------------------------------------------------------------- the print command

TEST_F(DriveTest, PrintChecksFailInOrderAndWriteNothing) {
    figure(BOX, 10, 10, 40, 120);
    std::strcpy(printer_setup.port, "D:\\A..B");
    EXPECT_EQ(print_diagram(), MSG_INVALID_FILE_NAME);
    EXPECT_STREQ(last_message, "Invalid file name");

    std::strcpy(printer_setup.port, "D:\\OUT.PS");
    settings.page_origin_y = 0;
    EXPECT_STREQ(print_diagram(), "Page boundaries must be enabled to print");
    settings.page_origin_y = 10003;

    std::strcpy(printer_setup.port, "LPT1");  // no destination for the port: not ready
    EXPECT_STREQ(print_diagram(), "Check printer and try again");

    std::strcpy(printer_setup.port, "D:\\NOSUCH\\OUT.PS");
    EXPECT_STREQ(print_diagram(), "Unable to open print file - check printer or disk");

    std::strcpy(printer_setup.port, "D:\\OUT.PS");
    printer_setup.printer_type = PRINTER_NO_DRIVER;
    EXPECT_STREQ(print_diagram(), MSG_NO_OUTPUT_DRIVER);

    EXPECT_FALSE(std::ifstream(dir + "/OUT.PS").good());
}

// The document as a file holds it: the types opened in text mode (the
// PostScript types, MIF and PCL 5) have CR LF line ends.
std::string as_written(int type, const std::string& document) {
    if (!(printer_capabilities(type) & CAP_TEXT_MODE)) return document;
    std::string crlf;
    for (char c : document) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

TEST_F(DriveTest, PrintWritesTheDocumentToTheFileOrThePort) {
    figure(BOX, 10, 10, 40, 120, "Hello");
    for (int type : {PRINTER_POSTSCRIPT, PRINTER_MIF, PRINTER_HPGL_FIRST}) {
        std::string document = print(type);
        std::strcpy(printer_setup.port, "D:\\OUT.TXT");
        EXPECT_EQ(print_diagram(), nullptr);
        EXPECT_EQ(read_file(dir + "/OUT.TXT"), as_written(type, document)) << type;
    }
    EXPECT_EQ(as_written(PRINTER_HPGL_FIRST, "a\nb"), "a\nb");

    // A printer port goes where the host maps it.
    setenv("TANODRAW_LPT1", (dir + "/lpt1.out").c_str(), 1);
    dos_reinitialize();
    std::string hpgl = print(PRINTER_HPGL2);
    std::strcpy(printer_setup.port, "LPT1");
    EXPECT_EQ(print_diagram(), nullptr);
    EXPECT_EQ(read_file(dir + "/lpt1.out"), hpgl);

    // A binary type switches the port to raw mode: a ^Z in a label does not
    // end the output there.
    figure(BOX, 100, 10, 40, 120, "ctrl \x1a z");
    hpgl = print(PRINTER_HPGL2);
    ASSERT_NE(hpgl.find("LBctrl \x1a z\x03"), std::string::npos);
    EXPECT_EQ(print_diagram(), nullptr);
    EXPECT_EQ(read_file(dir + "/lpt1.out"), hpgl);
}

TEST_F(DriveTest, AFailedWriteIsReported) {
    figure(BOX, 10, 10, 40, 120, "Hello");
    setenv("TANODRAW_LPT1", "/dev/full", 1);
    dos_reinitialize();
    std::strcpy(printer_setup.port, "LPT1");
    printer_setup.printer_type = PRINTER_POSTSCRIPT;
    EXPECT_STREQ(print_diagram(), "Error writing print file - check printer or disk");
    EXPECT_STREQ(last_message, "Error writing print file - check printer or disk");
}

// A print into a file that already holds something replaces it whole: when
// any host call of the write fails, the file holds either its old bytes or
// the whole new document, and the new one only when the print reports no
// failure.
TEST_F(DriveTest, AFailedPrintLeavesTheOutputFileAsItWas) {
    figure(BOX, 10, 10, 40, 120, "Hello");
    const std::string document = as_written(PRINTER_POSTSCRIPT, print(PRINTER_POSTSCRIPT));
    const std::string old = "the bytes the file held before\r\n";
    std::strcpy(printer_setup.port, "D:\\OUT.PS");
    write_file(dir + "/OUT.PS", old);
    dos_test_count_host_calls();
    ASSERT_EQ(print_diagram(), nullptr);
    int calls = dos_test_host_call_count();
    dos_test_host_calls_off();
    ASSERT_GT(calls, 2);
    ASSERT_TRUE(read_file(dir + "/OUT.PS") == document);
    for (int n = 1; n <= calls; n++) {
        write_file(dir + "/OUT.PS", old);
        dos_test_fail_host_call(n, n % 2 ? EIO : ENOSPC);
        const char* message = print_diagram();
        std::string name = dos_test_host_call_name(n) ? dos_test_host_call_name(n) : "?";
        dos_test_host_calls_off();
        std::string now = read_file(dir + "/OUT.PS");
        EXPECT_TRUE(now == old || now == document) << "call " << n << " " << name;
        if (message == nullptr) {
            EXPECT_TRUE(now == document) << "call " << n << " " << name;
        } else {
            EXPECT_TRUE(message == MSG_WRITE_FAILED || message == MSG_CANNOT_OPEN_OUTPUT) << message;
        }
    }
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

// A zoomed view is printed at zoom 1.0 and comes back as it was.
TEST_F(DriveTest, PrintRestoresZoomAndViewOrigin) {
    Figure* f = figure(BOX, 10, 10, 40, 120, "Zoomed");
    std::string at_one = as_written(PRINTER_POSTSCRIPT, print(PRINTER_POSTSCRIPT));
    settings.zoom = 0.5f;
    f->view_top = (int16_t)(f->top / 2);
    f->view_left = (int16_t)(f->left / 2);
    f->view_height = 20;
    f->view_width = 60;
    settings.view_origin_y = 6000;
    settings.view_origin_x = 5500;
    std::strcpy(printer_setup.port, "D:\\OUT.PS");
    EXPECT_EQ(print_diagram(), nullptr);
    EXPECT_EQ(read_file(dir + "/OUT.PS"), at_one);
    EXPECT_FLOAT_EQ(settings.zoom, 0.5f);
    EXPECT_EQ(settings.view_origin_y, 6000);
    EXPECT_EQ(settings.view_origin_x, 5500);
    EXPECT_EQ(f->view_height, 20);
    EXPECT_EQ(printing_in_progress, 0);
}

}  // namespace
