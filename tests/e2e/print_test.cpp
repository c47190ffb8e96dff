// Printing from the running editor, headless, as a person does it: Alt+P
// opens "Print and Page Layout", S its "Print Set-Up", a printer is clicked
// in the list from PRINTERS.LST, P prints.  What Print writes to LPT1 (a
// host file) or to a file named in the dialog is exactly what tanoexport
// writes for the same printer type and page; the print command's refusals
// show their messages and leave the editor as it was; Ctrl+Break stops a
// long raster print after the pass under way and still ends the page.  The
// dialogs' pictures are reference shots that were checked by eye
// (TANO_UPDATE_REFERENCE=1 writes them anew).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

namespace {

const uint32_t WHITE = 0xFFFFFF;

// The shipped printer list, line by line: the printer type of each line and
// the name tanoexport gives that type.
struct ListedPrinter {
    int line;
    int type;
    const char* export_name;
};
const ListedPrinter shipped[] = {
    {0, 2, "ps"},   {1, 7, "eps"},      {2, 4, "pcl5"},     {3, 5, "pclraster"}, {4, 6, "hpgl2"},
    {5, 8, "hpgl"}, {6, 9, "hpgl-old"}, {7, 0, "escp"},     {8, 3, "mif"},       {9, 10, "svg"},
    {10, 11, "pdf"}, {11, 12, "png"},
};
// The types written only to files write their default file in place of a
// printer port.
std::string written_for(int type) {
    switch (type) {
    case 10: return "TANO.SVG";
    case 11: return "TANO.PDF";
    case 12: return "TANO.PNG";
    default: return "lpt1.out";
    }
}

// Where the dialogs stand when they open with the pointer at screen row 20,
// column 20 (the popups are not clamped there): their content's top-left.
const int TOP = 20, LEFT = 20;

// Script lines, each ending in a line feed.
std::string line(const std::string& text) { return text + "\n"; }
std::string click(int row, int col) { return line("click left " + std::to_string(row) + " " + std::to_string(col)); }
// Back to the dialogs' place: the next dialog opens there.
const std::string HOME = line("move 20 20");

// In "Print Set-Up": the list scrolled (Down keys) so that the line shows,
// and a click on it.
std::string choose_printer_line(int index) {
    std::string s;
    int first = std::max(0, index - 5);
    for (int i = 0; i < first; i++) s += line("key down");
    int row = TOP + 46 + 9 * (index - first) - 3;
    return s + click(row, LEFT + 66 + 40);
}
// In "Print Set-Up": the FILE box, then the file field with the name typed.
std::string choose_file(const std::string& name) {
    return click(TOP + 215 - 2, LEFT + 65 + 5) + click(TOP + 218 - 2, LEFT + 118 + 60) + line("type \"" + name + "\"") +
           line("key enter");
}
// From the main loop: Set-Up, the steps given, OK; back in the page layout
// dialog, P prints.  The move after the print is taken when the print is
// over (the editor reads the pointer again then), so that no later step
// falls into the print.
std::string set_up_and_print(const std::string& setup_steps) {
    return HOME + line("key alt+p") + line("key s") + setup_steps + HOME + line("key o") + line("key p") + HOME;
}
std::string print_now() { return HOME + line("key alt+p") + line("key p") + HOME; }

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = scratch_dir("print_" + name);
        std::filesystem::create_directories(dir + "/user");
        std::filesystem::create_directories(dir + "/home");
        write_file(dir + "/home/PRINTERS.LST", read_file(source_path("data/PRINTERS.LST")));
        write_file(dir + "/DEMO.TNO", read_file(source_path("data/DEMO.TNO")));
    }

    // Runs "tanodraw ARGS" in the scratch folder on the script (Ctrl+Esc
    // added at its end).  With lpt1, LPT1 goes to the host file lpt1.out.
    std::string run(const std::string& script, bool lpt1 = true, const std::string& args = "DEMO",
                    bool hercules = false) {
        write_file(dir + "/script.txt", script + line("key ctrl+esc"));
        std::remove((dir + "/log.txt").c_str());
        std::string cmd = "cd " + shell_quote(dir) + " && env -u TANODRAW_LPT1 -u TANODRAW_DISPLAY TANOUSER=" +
                          shell_quote(dir + "/user") + " TANOHOME=" + shell_quote(dir + "/home") +
                          " TANODRAW_SCRIPT=script.txt TANODRAW_LOG=log.txt " +
                          (lpt1 ? "TANODRAW_LPT1=" + shell_quote(dir + "/lpt1.out") + " " : std::string()) +
                          (hercules ? "TANODRAW_DISPLAY=hercules " : "") + "timeout 120 " +
                          shell_quote(binary_path("tanodraw")) + " " + args + " > out.txt 2> err.txt";
        int raw = std::system(cmd.c_str());
        EXPECT_TRUE(raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
        EXPECT_EQ(read_file(dir + "/err.txt"), "");
        std::string log = read_file(dir + "/log.txt");
        EXPECT_NE(log.find("exit\n"), std::string::npos) << "the editor did not end by itself:\n" << log;
        return log;
    }

    // What tanoexport writes for the demonstration diagram and the type.
    std::string exported(const std::string& type_name) {
        std::string out = dir + "/export." + type_name;
        std::string cmd = shell_quote(binary_path("tanoexport")) + " -T " + type_name + " " +
                          shell_quote(dir + "/DEMO.TNO") + " " + shell_quote(out) + " > " +
                          shell_quote(dir + "/export.txt") + " 2>&1";
        int raw = std::system(cmd.c_str());
        EXPECT_TRUE(raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << read_file(dir + "/export.txt");
        return read_file(out);
    }

    std::string file(const std::string& name) const { return read_file(dir + "/" + name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }

    PngImage shot(const std::string& name) const {
        return read_shot(dir + "/" + name);
    }
    // The message box's text in the screen font, anywhere on the screen.
    static bool shows_message(const PngImage& image, const std::string& text) {
        return find_text(image, text, TextFont::SCREEN, 8, WHITE, 0, 0, image.height - 1, image.width - 1).found;
    }

    std::string dir;
};

// Every printer type the list offers, chosen in Print Set-Up by a click on
// its line: LPT1 receives exactly tanoexport's document of that type (the types
// written only to files write their default output file instead).
TEST_F(Printing, EveryPrinterTypeWritesWhatTanoexportWrites) {
    for (const ListedPrinter& p : shipped) {
        std::remove((dir + "/lpt1.out").c_str());
        // Each run starts from the printer set-up of a new user: the one
        // that the last run's OK saved would scroll the list elsewhere.
        std::remove((dir + "/user/TANO.PRT").c_str());
        std::string log = run(set_up_and_print(choose_printer_line(p.line)));
        EXPECT_EQ(log.find("beep"), std::string::npos) << p.export_name << "\n" << log;
        std::string printed = file(written_for(p.type));
        std::string want = exported(p.export_name);
        ASSERT_FALSE(want.empty()) << p.export_name;
        EXPECT_TRUE(printed == want) << p.export_name << ": " << printed.size() << " bytes printed, "
                                     << want.size() << " exported";
    }
}

// The command panel's PRINT button is the Print feature too: the page
// layout dialog opens beside it, and P prints.
TEST_F(Printing, ThePanelsPrintButtonOpensThePageLayoutDialog) {
    // The button: rows 302 to 314 and 46 columns from column 56 of the
    // panel, at the right of the colour display's 640 columns.
    run(click(308, 640 - 108 + 56 + 20) + line("shot dialog.png") + line("key p") + line("move 308 628"));
    PngImage dialog = shot("dialog.png");
    EXPECT_TRUE(find_text(dialog, "Print and Page Layout", TextFont::SCREEN, 8, 0x000000, 0, 0, dialog.height - 1,
                          dialog.width - 1)
                    .found);
    EXPECT_TRUE(file("lpt1.out") == exported("ps"));
}

// One run: Print on the printer the editor starts with (PostScript) to
// LPT1, then Set-Up chooses the MIF line and an output file typed into the
// dialog, and Print writes MIF there.
TEST_F(Printing, SetUpChangesTheFormatAndTheFileNamedInTheDialogReceivesIt) {
    run(print_now() + set_up_and_print(choose_printer_line(8) + choose_file("chart.mif")));
    std::string postscript = file("lpt1.out");
    EXPECT_TRUE(postscript == exported("ps")) << postscript.size() << " bytes";
    EXPECT_EQ(postscript.compare(0, 4, "%!PS"), 0);
    ASSERT_TRUE(exists("CHART.MIF"));
    EXPECT_TRUE(file("CHART.MIF") == exported("mif")) << file("CHART.MIF").size() << " bytes";
    EXPECT_EQ(file("CHART.MIF").compare(0, 14, "<MIFFile 2.00>"), 0);
}

// The print command's refusals: each shows its message (with the warning
// beep), writes nothing, and the editor goes on.
TEST_F(Printing, RefusalsShowTheirMessageAndWriteNothing) {
    struct Case {
        const char* what;
        std::string steps;  // from the main loop, up to the message
        bool lpt1;
        const char* message;
    } cases[] = {
        {"LPT1 not mapped", print_now(), false, "Check printer and try again"},
        {"page boundaries off",
         HOME + line("key alt+p") + click(TOP + 69 - 3, LEFT + 13 + 5) + line("key p") + HOME, true,
         "Page boundaries must be enabled to print"},
        {"a file name DOS refuses", set_up_and_print(choose_file("A..B")), true, "Invalid file name"},
        {"a folder that does not exist", set_up_and_print(choose_file("NOSUCH\\\\OUT.PS")), true,
         "Unable to open print file - check printer or disk"},
    };
    for (const Case& c : cases) {
        std::string log = run(c.steps + line("shot message.png") + line("key enter"), c.lpt1);
        EXPECT_TRUE(shows_message(shot("message.png"), c.message)) << c.what;
        EXPECT_NE(log.find("beep\nshot message.png\n"), std::string::npos) << c.what << "\n" << log;
        EXPECT_FALSE(exists("lpt1.out")) << c.what;
        EXPECT_FALSE(exists("OUT.PS")) << c.what;
        EXPECT_FALSE(exists("NOSUCH")) << c.what;
    }
}

// LPT1 without a destination: the printer message, then the screen is the
// one of before, and the same settings print to a file chosen next.
TEST_F(Printing, AnUnmappedPortLosesNothing) {
    run(HOME + line("shot before.png") + print_now() + line("shot message.png") + line("key enter") + HOME +
            line("shot after.png") + set_up_and_print(choose_file("chart.ps")),
        false);
    EXPECT_TRUE(shows_message(shot("message.png"), "Check printer and try again"));
    PngImage before = shot("before.png"), after = shot("after.png");
    EXPECT_TRUE(before.pixels == after.pixels) << "the screen after the message differs from the one before";
    EXPECT_TRUE(file("CHART.PS") == exported("ps"));
}

// Ctrl+Break while the PCL raster printer prints (711 passes of two rows):
// the pass under way is written whole, no other pass starts, the end of the
// page follows, and the editor goes on: its screen is the one of before,
// and the next print is complete.
TEST_F(Printing, CtrlBreakStopsARasterPrintAndEndsThePage) {
    run(HOME + line("shot before.png") + HOME + line("key alt+p") + line("key s") + choose_printer_line(3) +
        choose_file("broken.pcl") + HOME + line("key o") + line("key p") + line("break") + HOME +
        line("shot after.png") + set_up_and_print(click(TOP + 185 - 2, LEFT + 65 + 5)));
    const std::string full = exported("pclraster");
    ASSERT_EQ(full.size(), 34u + 711u * 2u * 127u + 5u);
    std::string broken = file("BROKEN.PCL");
    ASSERT_GT(broken.size(), 34u + 5u);
    size_t rows = (broken.size() - 34 - 5) / 254;
    EXPECT_EQ(broken.size(), 34 + rows * 254 + 5) << "whole passes only";
    EXPECT_GT(rows, 0u);
    EXPECT_LT(rows, 711u);
    EXPECT_TRUE(broken.compare(0, 34 + rows * 254, full, 0, 34 + rows * 254) == 0) << "the passes printed";
    EXPECT_EQ(broken.substr(broken.size() - 5), "\x1b*rB\x0c") << "the end of the page";
    PngImage before = shot("before.png"), after = shot("after.png");
    EXPECT_TRUE(before.pixels == after.pixels) << "the screen after the print differs from the one before";
    EXPECT_TRUE(file("lpt1.out") == full) << "the next print is complete";
}

// The two dialogs as they open on a new diagram, on both displays, against
// the reference shots that were checked by eye.
TEST_F(Printing, DialogsLookAsTheReferenceShots) {
    for (bool hercules : {false, true}) {
        std::string display = hercules ? "hercules" : "colour";
        run(HOME + line("key alt+p") + line("shot layout.png") + line("key s") + line("shot setup.png") +
                line("key esc") + line("key esc"),
            true, "", hercules);
        for (const char* dialog : {"layout", "setup"}) {
            std::string name = std::string("print_") + dialog + "_" + display + ".png";
            std::string reference = source_path("tests/e2e/reference/" + name);
            std::string taken = dir + "/" + dialog + ".png";
            if (std::getenv("TANO_UPDATE_REFERENCE")) {
                std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
                std::filesystem::copy_file(taken, reference, std::filesystem::copy_options::overwrite_existing);
            }
            PngImage got = shot(std::string(dialog) + ".png"), want;
            std::string error;
            ASSERT_TRUE(png_read(reference, &want, &error)) << error;
            ASSERT_EQ(got.width, want.width) << name;
            ASSERT_EQ(got.height, want.height) << name;
            int differing = 0;
            for (size_t i = 0; i < got.pixels.size(); i++) differing += got.pixels[i] != want.pixels[i];
            EXPECT_EQ(differing, 0) << "the shot " << taken << " differs from " << reference;
        }
    }
}

}  // namespace
