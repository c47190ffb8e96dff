// The "Print and Page Layout" and "Print Set-Up" dialogs driven by pointer
// and keys in this process: which keys confirm and which cancel, what
// CANCEL puts back, the ranges of the margin, scale and custom size fields,
// the choices a printer type refuses with the warning beep, what choosing
// another printer type forces, the page origin taken while zoomed, the
// printer list looked for in the user's folder first, list lines of a type
// the program has no printer for, a remembered printer index beyond the
// list, and the port or output file chosen.
#include "tests/display/screen_fixture.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>

#include "core/features.h"
#include "display/pointer.h"
#include "model/objects.h"
#include "output/print_setup.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "tests/support/files.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/paths.h"

using namespace screen_fixture;

namespace {

// ---------------------------------------------------------------- input

// One step: a key, a pointer move (screen position) or a button change,
// each given once the previous key was taken and the mouse read since.
struct Input {
    enum Kind { KEY, MOVE, BUTTONS } kind;
    int a = 0, b = 0;
};
std::deque<Input> inputs;
uint32_t input_mark = 0;
int tones = 0;
long idle = 0;

void input_pump(uint32_t) {
    if (inputs.empty()) {
        if (++idle > 200000) {
            ADD_FAILURE() << "still waiting for input after the last step";
            std::abort();
        }
        return;
    }
    if (keyboard_buffer_count() > 0 || mouse_read_count() == input_mark) return;
    Input s = inputs.front();
    inputs.pop_front();
    switch (s.kind) {
    case Input::KEY: keyboard_push_code(static_cast<uint16_t>(s.a)); break;
    case Input::MOVE: mouse_host_position(s.b, s.a); break;
    case Input::BUTTONS: mouse_host_buttons(static_cast<uint16_t>(s.a)); break;
    }
    input_mark = mouse_read_count();
    idle = 0;
}

const HostBackend input_backend = {"input", [](int, int) { return true; }, [] {}, input_pump, [] {}, [] {}, [] {},
                                   [](uint32_t hz) { tones += hz != 0; }};

const uint16_t ENTER = 0x1C0D, ESC = 0x011B, F1 = 0x3B00, INS = 0x5200;
uint16_t letter(char c) {
    static const uint8_t scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (c >= '0' && c <= '9') return static_cast<uint16_t>((c == '0' ? 0x0B : c - '0' + 1) << 8 | c);
    if (c == '.') return 0x342E;
    char lower = static_cast<char>(c | 0x20);
    return static_cast<uint16_t>(scans[lower - 'a'] << 8 | c);
}

void key(uint16_t code) { inputs.push_back({Input::KEY, code, 0}); }
void type(const char* text) {
    for (const char* c = text; *c; c++) key(letter(*c));
}
void move(int row, int col) { inputs.push_back({Input::MOVE, row, col}); }
void click(int row, int col) {
    move(row, col);
    inputs.push_back({Input::BUTTONS, 1, 0});
    inputs.push_back({Input::BUTTONS, 0, 0});
}

// Both dialogs open with the pointer at screen row 20, column 20, where
// the popups are not moved: their content's top-left is there.
const int T = 20, L = 20;
void home() { move(T, L); }

// Page layout controls (hit points relative to the dialog's top-left).
void click_layout(int row, int col) { click(T + row, L + col); }
void click_landscape() { click_layout(138 - 3, 95); }
void click_portrait() { click_layout(128 - 3, 95); }
void click_boundaries() { click_layout(69 - 3, 18); }
void click_margin(int i) { click_layout(39 - 2, 75 + 54 * i + 10); }  // left, right, top, bottom
void click_scale() { click_layout(106 - 2, 150); }

// Set-up controls.
void click_line(int i) { click(T + 46 + 9 * i - 3, L + 106); }
const int PAPER_ROW[PAPER_COUNT] = {114, 124, 164, 134, 144, 154};
void click_paper(int p) { click(T + PAPER_ROW[p] - 3, L + 70); }
void click_custom_width() { click(T + 167 - 2, L + 140); }
const int PORT_ROW[4] = {215, 185, 195, 205};  // FILE, LPT1, LPT2, LPT3
void click_port(int p) { click(T + PORT_ROW[p] - 3, L + 70); }
void click_file_field() { click(T + 218 - 2, L + 180); }

class PrintDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        start_display(false);
        host_set_backend(&input_backend);
        clock_set_virtual(true);
        inputs.clear();
        tones = 0;
        idle = 0;
        reset_feature_bindings();
        dir = scratch_dir(std::string("print_dialogs_") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir + "/user");
        std::filesystem::create_directories(dir + "/home");
        setenv("TANOUSER", (dir + "/user").c_str(), 1);
        setenv("TANOHOME", (dir + "/home").c_str(), 1);
        dos_reinitialize();
        write_file(dir + "/home/PRINTERS.LST", "2\tPostScript printer\n0\tDot matrix\n42\tA printer of later days\n"
                                               "3\tMIF text\n9\tOld plotter\n");
        printer_setup = PrinterSetup{0, PRINTER_POSTSCRIPT, PAPER_LETTER, 8.5f, 11.0f, ""};
        reset_diagram_settings(settings);
        set_view_origin(10000, 10000);
        diagram.modified = 0;
        page_geometry_update();
        messages.clear();
        print_show_message = [](const char* text) { messages += std::string(text) + "\n"; };
        mouse_host_position(L, T);
        read_pointer();
        input_mark = mouse_read_count();
        redraw_view();
    }
    void TearDown() override {
        unsetenv("TANOUSER");
        unsetenv("TANOHOME");
        dos_reinitialize();
        print_show_message = nullptr;
        EXPECT_TRUE(inputs.empty()) << inputs.size() << " input steps were not taken";
    }
    int layout() { return page_layout_dialog(); }

    std::string dir;
    static inline std::string messages;
};

// ---------------------------------------------------------------- page layout

TEST_F(PrintDialogs, PageLayoutKeysConfirmOrCancel) {
    struct Case {
        uint16_t key;
        int result;
        bool kept;
    } cases[] = {
        {letter('o'), 0, true}, {letter('O'), 0, true}, {letter('s'), 1, true}, {letter('x'), 0, false},
        {F1, 0, false},         {ESC, 0, false},
    };
    for (const Case& c : cases) {
        settings.orientation = 0;
        page_geometry_update();
        diagram.modified = 0;
        click_landscape();
        home();
        key(c.key);
        EXPECT_EQ(layout(), c.result) << c.key;
        EXPECT_EQ(settings.orientation, c.kept ? 1 : 0) << c.key;
        // OK recomputes the page at once; SET-UP leaves that to the next
        // page layout dialog.
        EXPECT_EQ(diagram.modified, c.kept && c.result == 0) << c.key;
        EXPECT_FLOAT_EQ(paper_width, c.kept && c.result == 0 ? 11.0f : 8.5f) << c.key;
    }
    EXPECT_EQ(tones, 0);
    // The first use sets an empty port to LPT1.
    EXPECT_STREQ(printer_setup.port, "LPT1");
}

TEST_F(PrintDialogs, MarginAndScaleFieldsAreHeldToTheirRanges) {
    // The left margin may leave half an inch beside the right one: 9 on
    // LETTER becomes 7.5, with the beep.
    click_margin(0);
    type("9");
    key(ENTER);
    // The key of Insert Text edits the field under the pointer.
    move(T + 37, L + 183 + 10);
    key(INS);
    type("2.25");
    key(ENTER);
    click_scale();
    type("300");
    key(ENTER);
    home();
    key(letter('o'));
    EXPECT_EQ(layout(), 0);
    EXPECT_EQ(tones, 2);
    EXPECT_FLOAT_EQ(settings.margin_left, 7.5f);
    EXPECT_FLOAT_EQ(settings.margin_top, 2.25f);
    EXPECT_FLOAT_EQ(settings.page_scale, 2.5f);
    EXPECT_FLOAT_EQ(printable_width, 0.5f);
    EXPECT_FLOAT_EQ(printable_height, 11.0f - 2.25f - 0.5f);
    EXPECT_EQ(diagram.modified, 1);

    // The scale field shows a factor held to 25 .. 250 percent.
    click_scale();
    type("10");
    key(ENTER);
    home();
    key(letter('o'));
    EXPECT_EQ(layout(), 0);
    EXPECT_FLOAT_EQ(settings.page_scale, 0.25f);
}

TEST_F(PrintDialogs, ChoicesThePrinterTypeDoesNotOfferBeepAndChangeNothing) {
    struct Case {
        int type;
        int beeps;  // landscape, a margin, the scale: three presses
    } cases[] = {{PRINTER_DOT_MATRIX, 3}, {PRINTER_MIF, 3}, {PRINTER_HPGL_SECOND, 3}, {PRINTER_HPGL2, 0}};
    for (const Case& c : cases) {
        printer_setup.printer_type = static_cast<int16_t>(c.type);
        reset_diagram_settings(settings);
        set_view_origin(10000, 10000);
        diagram.modified = 0;
        tones = 0;
        click_landscape();
        click_margin(1);
        if (c.beeps == 0) {
            type("1");
            key(ENTER);
        }
        click_scale();
        if (c.beeps == 0) {
            type("50");
            key(ENTER);
        }
        home();
        key(letter('o'));
        EXPECT_EQ(layout(), 0);
        EXPECT_EQ(tones, c.beeps) << c.type;
        bool changed = c.beeps == 0;
        EXPECT_EQ(settings.orientation, changed ? 1 : 0) << c.type;
        EXPECT_FLOAT_EQ(settings.margin_right, changed ? 1.0f : 0.5f) << c.type;
        EXPECT_FLOAT_EQ(settings.page_scale, changed ? 0.5f : 1.0f) << c.type;
        EXPECT_EQ(diagram.modified, changed) << c.type;
    }
    // Portrait is always taken, and the two boxes follow the orientation.
    click_portrait();
    home();
    key(letter('o'));
    EXPECT_EQ(layout(), 0);
    EXPECT_EQ(settings.orientation, 0);
}

// Turned on while zoomed, the page starts at the screen's top-left corner in
// diagram units (the view origin divided by the zoom); turned off, the page
// origin is 0.
TEST_F(PrintDialogs, PageBoundariesTurnedOnWhileZoomedStartAtTheScreenCornerInDiagramUnits) {
    settings.zoom = 0.5f;
    set_view_origin(5000, 5101);
    read_pointer();
    input_mark = mouse_read_count();
    redraw_view();
    ASSERT_NE(settings.page_origin_y, 0);
    click_boundaries();
    home();
    key(letter('o'));
    EXPECT_EQ(layout(), 0);
    EXPECT_EQ(settings.page_origin_y, 0);
    EXPECT_EQ(settings.page_origin_x, 0);
    click_boundaries();
    home();
    key(letter('o'));
    EXPECT_EQ(layout(), 0);
    EXPECT_EQ(settings.page_origin_y, 10000);
    EXPECT_EQ(settings.page_origin_x, 10202);
    EXPECT_EQ(diagram.modified, 1);
    // With page boundaries off PRINT refuses.
    click_boundaries();
    home();
    key(letter('p'));
    EXPECT_EQ(layout(), 0);
    EXPECT_EQ(messages, "Page boundaries must be enabled to print\n");
}

// The page boundary on the screen follows a changed orientation, printer
// type or paper at once; a cancelled dialog leaves the screen as it was.
TEST_F(PrintDialogs, ThePageBoundaryOnTheScreenFollowsTheChanges) {
    // Zoomed out, the whole page is on the screen.
    settings.zoom = 0.4f;
    set_view_origin(4000, 3990);
    read_pointer();
    input_mark = mouse_read_count();
    redraw_view();
    const Page portrait = snapshot(kit_display_page());

    click_landscape();
    home();
    key(ESC);
    EXPECT_EQ(layout(), 0);
    EXPECT_TRUE(snapshot(kit_display_page()) == portrait);

    click_landscape();
    home();
    key(letter('o'));
    EXPECT_EQ(layout(), 0);
    EXPECT_TRUE(screen_matches_redraw());
    const Page landscape = snapshot(kit_display_page());
    EXPECT_FALSE(landscape == portrait);

    // The dot-matrix printer prints portrait, and its page is the raster
    // window.
    click_line(1);
    home();
    key(ENTER);
    print_setup_dialog();
    EXPECT_TRUE(screen_matches_redraw());
    const Page raster = snapshot(kit_display_page());
    EXPECT_FALSE(raster == landscape);
    EXPECT_FALSE(raster == portrait);

    // Back to PostScript, then A3 paper.
    click_line(0);
    click_paper(PAPER_A3);
    home();
    key(ENTER);
    print_setup_dialog();
    EXPECT_TRUE(screen_matches_redraw());
    EXPECT_FALSE(snapshot(kit_display_page()) == portrait);
    EXPECT_FLOAT_EQ(paper_height, 16.6f);
}

// ---------------------------------------------------------------- set-up

TEST_F(PrintDialogs, ARasterPrinterForcesLetterHalfInchMarginsPortraitAndFullSize) {
    printer_setup.paper = PAPER_A4;
    settings.margin_left = settings.margin_right = settings.margin_top = settings.margin_bottom = 1.0f;
    settings.orientation = 1;
    settings.page_scale = 1.5f;
    page_geometry_update();
    for (uint16_t confirm : {ESC, ENTER}) {
        diagram.modified = 0;
        click_line(1);
        home();
        key(confirm);
        print_setup_dialog();
        bool ok = confirm == ENTER;
        EXPECT_EQ(printer_setup.printer_type, ok ? PRINTER_DOT_MATRIX : PRINTER_POSTSCRIPT);
        EXPECT_EQ(printer_setup.printer_index, ok ? 1 : 0);
        EXPECT_EQ(printer_setup.paper, ok ? PAPER_LETTER : PAPER_A4);
        EXPECT_FLOAT_EQ(settings.margin_left, ok ? 0.5f : 1.0f);
        EXPECT_FLOAT_EQ(settings.margin_bottom, ok ? 0.5f : 1.0f);
        EXPECT_EQ(settings.orientation, ok ? 0 : 1);
        EXPECT_FLOAT_EQ(settings.page_scale, ok ? 1.0f : 1.5f);
        // The page geometry is that of the values kept.
        EXPECT_FLOAT_EQ(paper_width, ok ? 8.5f : 11.7f);
        EXPECT_FLOAT_EQ(printable_height, ok ? 10.0f : 6.3f);
        EXPECT_EQ(diagram.modified, ok);
    }
    // The raster printer takes LETTER only; another type takes A4 and a
    // custom size held to 1.5 .. 17 inches.
    click_paper(PAPER_A4);
    home();
    key(ENTER);
    print_setup_dialog();
    EXPECT_EQ(tones, 1);
    EXPECT_EQ(printer_setup.paper, PAPER_LETTER);
    click_line(0);
    click_paper(PAPER_A4);
    click_custom_width();
    type("20");
    key(ENTER);
    home();
    key(F1);  // any extended key other than the scroll keys is OK
    print_setup_dialog();
    EXPECT_EQ(printer_setup.printer_type, PRINTER_POSTSCRIPT);
    EXPECT_EQ(printer_setup.paper, PAPER_CUSTOM);
    EXPECT_FLOAT_EQ(printer_setup.custom_width, 17.0f);
    EXPECT_FLOAT_EQ(paper_width, 17.0f);
    EXPECT_EQ(tones, 2);
}

TEST_F(PrintDialogs, ALineOfAnUnknownTypeIsRefusedAndAnIndexBeyondTheListShowsNoPrinter) {
    click_line(2);  // type 42
    home();
    key(ENTER);
    print_setup_dialog();
    EXPECT_EQ(tones, 1);
    EXPECT_EQ(printer_setup.printer_type, PRINTER_POSTSCRIPT);
    EXPECT_EQ(printer_setup.printer_index, 0);

    // A remembered index beyond the five lines: no printer is shown, and a
    // click on any line chooses it.
    printer_setup.printer_index = 600;
    printer_setup.printer_type = 77;
    key(ENTER);
    print_setup_dialog();
    EXPECT_EQ(printer_setup.printer_index, 600);
    click_line(0);
    home();
    key(ENTER);
    print_setup_dialog();
    EXPECT_EQ(printer_setup.printer_index, 0);
    EXPECT_EQ(printer_setup.printer_type, PRINTER_POSTSCRIPT);
    printer_setup.printer_index = -3;
    click_line(4);
    home();
    key(ENTER);
    print_setup_dialog();
    EXPECT_EQ(printer_setup.printer_index, 4);
    EXPECT_EQ(printer_setup.printer_type, PRINTER_HPGL_SECOND);
    EXPECT_EQ(tones, 1);
}

TEST_F(PrintDialogs, ThePrinterListIsLookedForInTheUsersFolderFirst) {
    write_file(dir + "/user/PRINTERS.LST", "2\tPostScript printer\n3\tThe user's MIF\n");
    click_line(1);
    home();
    key(ENTER);
    print_setup_dialog();
    EXPECT_EQ(printer_setup.printer_type, PRINTER_MIF);

    std::filesystem::remove(dir + "/user/PRINTERS.LST");
    click_line(4);
    home();
    key(ENTER);
    print_setup_dialog();
    EXPECT_EQ(printer_setup.printer_type, PRINTER_HPGL_SECOND);

    // Without a list anywhere the dialog does not open.
    std::filesystem::remove(dir + "/home/PRINTERS.LST");
    PrinterSetup before = printer_setup;
    screen_fixture::Page screen = snapshot(kit_display_page());
    print_setup_dialog();
    EXPECT_EQ(messages, "Can't find printers.lst file\n");
    EXPECT_EQ(std::memcmp(&before, &printer_setup, sizeof before), 0);
    EXPECT_TRUE(snapshot(kit_display_page()) == screen);
}

TEST_F(PrintDialogs, ThePortOrTheOutputFileIsChosen) {
    std::strcpy(printer_setup.port, "LPT1");
    click_port(3);
    home();
    key(letter('o'));
    print_setup_dialog();
    EXPECT_STREQ(printer_setup.port, "LPT3");

    // A click on the file field chooses FILE; the field held TANO.OUT, and
    // the first key typed replaces it.
    click_file_field();
    type("out.ps");
    key(ENTER);
    home();
    key(ENTER);
    print_setup_dialog();
    EXPECT_STREQ(printer_setup.port, "OUT.PS");

    // Cancelled, the choice stays as it was.
    click_port(1);
    home();
    key(letter('q'));
    print_setup_dialog();
    EXPECT_STREQ(printer_setup.port, "OUT.PS");
    click_port(1);
    home();
    key(letter('O'));
    print_setup_dialog();
    EXPECT_STREQ(printer_setup.port, "LPT1");
}

// Print runs the page layout dialog, and Print Set-Up each time the user
// asks for it; the page layout dialog then opens again.
TEST_F(PrintDialogs, PrintOpensTheSetUpAsOftenAsAskedThenThePageLayoutAgain) {
    key(letter('s'));
    click_line(3);
    home();
    key(ENTER);
    home();
    key(letter('S'));
    key(ESC);
    click_margin(2);  // MIF keeps the margins at 0.5
    home();
    key(letter('o'));
    print_feature();
    EXPECT_EQ(printer_setup.printer_type, PRINTER_MIF);
    EXPECT_EQ(tones, 1);
    EXPECT_FLOAT_EQ(settings.margin_top, 0.5f);
}

}  // namespace
