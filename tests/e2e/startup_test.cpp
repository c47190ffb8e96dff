// The editor from its command line: the console messages of the start-up,
// the start on a diagram and the end by Ctrl+Esc, and, through the trace
// program, the main loop's dispatch of keys and buttons, automatic
// scrolling and the configuration file's effects.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"

namespace {

using Strings = std::vector<std::string>;

struct Result {
    int status = -1;     // exit status, or -1 when the program did not exit
    std::string out;     // standard output
    std::string log;     // the TANODRAW_LOG file
    std::vector<std::string> traces;  // the log's "trace ..." lines, without "trace "
};

class Editor : public ::testing::Test {
protected:
    void SetUp() override { dir = scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name()); }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }

    // Runs a program in the scratch folder, with the scratch folder as the
    // user directory and the given script (none: no window at all) and
    // environment settings ("NAME=value" words).
    Result run(const std::string& program, const Strings& args, const std::string& script,
               const std::string& env = "", const std::string& terminal_input = "") {
        std::string cmd = "cd " + shell_quote(dir) + " && env TANOUSER=" + shell_quote(dir) + " TANODRAW_LOG=log.txt ";
        if (script.empty()) {
            cmd += "TANODRAW_BACKEND=none ";
        } else {
            write("script.txt", script);
            cmd += "TANODRAW_SCRIPT=script.txt ";
        }
        cmd += env + " timeout 120 " + shell_quote(binary_path(program));
        for (const std::string& a : args) cmd += " " + shell_quote(a);
        write("in.txt", terminal_input);
        cmd += " < in.txt > out.txt 2> err.txt";
        std::remove((dir + "/log.txt").c_str());
        int raw = std::system(cmd.c_str());
        Result r;
        if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
        r.out = read_file(dir + "/out.txt");
        r.log = read_file(dir + "/log.txt");
        std::istringstream lines(r.log);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("trace ", 0) == 0) r.traces.push_back(line.substr(6));
        std::string err = read_file(dir + "/err.txt");
        EXPECT_EQ(err, "") << "standard error of " << program;
        return r;
    }

    // The trace program's actions without the view origin.
    static std::vector<std::string> actions(const Result& r) {
        std::vector<std::string> a;
        for (const std::string& t : r.traces) a.push_back(t.substr(0, t.find(" origin")));
        return a;
    }

    // Ended by itself (not by the end of the script) with exit status 0.
    static void expect_clean_end(const Result& r) {
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.log.find("exit\n"), std::string::npos) << r.log;
        EXPECT_EQ(r.log.find("script-end"), std::string::npos) << r.log;
    }

    std::string dir;
};

// Console-phase endings: the message on standard output, exit status 0,
// and no display: without a window the program would otherwise wait.
TEST_F(Editor, ConsoleMessagesEndTheProgramBeforeAnyWindow) {
    struct Case {
        Strings args;
        std::string env, out;
    } cases[] = {
        {{"chart.doc"}, "", "Invalid parameter, extension must be .TNO\n"},
        {{std::string(81, 'A')}, "", "Filename invalid or exceeds allowed length.\n"},
        {{"1:\\X"}, "", "Filename invalid or exceeds allowed length.\n"},
        {{""}, "", "Filename invalid or exceeds allowed length.\n"},
        {{}, "TANODRAW_MOUSE=none",
         "\n\n\nCannot detect mouse.  Please check that a compatible\n"
         "mouse is connected and has a properly configured driver.\n"},
    };
    for (const Case& c : cases) {
        Result r = run("tanodraw", c.args, "", c.env);
        EXPECT_EQ(r.status, 0) << c.out;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.log.find("shot"), std::string::npos);
    }
}

TEST_F(Editor, StartsOnTheDiagramAndCtrlEscEnds) {
    Result r = run("tanodraw", {}, "key ctrl+esc\n");
    expect_clean_end(r);
    EXPECT_EQ(r.out, "");

    struct Case {
        Strings args;
        std::string file;
    } cases[] = {
        {{}, "TANO.TNO"},
        {{"chart"}, "CHART.TNO"},
        {{"chart.tno"}, "CHART.TNO"},
        {{"sub\\chart"}, "SUB\\CHART.TNO"},
        {{"chart.tno", "second.doc"}, "CHART.TNO"},
    };
    for (const Case& c : cases) {
        Result t = run("tests/tanotrace", c.args, "key ctrl+esc\n");
        expect_clean_end(t);
        EXPECT_EQ(actions(t), Strings({"feature 0"})) << c.file;
        EXPECT_NE(t.log.find("file " + c.file + "\n"), std::string::npos) << t.log;
    }
}

// The display follows the adapter the BIOS reports; the colour mode shows
// the program's palette (the background is palette register 1, blue).  A
// Ctrl+Break is ignored outside printing.
TEST_F(Editor, DisplayChoiceAndCtrlBreak) {
    struct Case {
        std::string env;
        int width, height;
        uint32_t background;
    } cases[] = {
        {"", 640, 350, 0x0000AA},
        {"TANODRAW_DISPLAY=hercules", 720, 348, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        Result r = run("tanodraw", {}, "break\nmove 100 100\nshot screen.png\nkey ctrl+esc\n", c.env);
        expect_clean_end(r);
        PngImage image;
        std::string error;
        ASSERT_TRUE(png_read(dir + "/screen.png", &image, &error)) << error;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.at(200, 50), c.background) << c.env;
    }
}

// A quit request of the host (here the end of the script) acts as Exit.
TEST_F(Editor, QuitRequestOfTheHostEnds) {
    Result r = run("tests/tanotrace", {}, "move 100 100\n");
    expect_clean_end(r);
    EXPECT_EQ(actions(r), Strings({"quit 0"}));
}

// Keys reach their features; keys that are bound to none and do not start
// text entry ("^", characters above "z", Esc) do nothing.  Which keys start
// text entry, and what it does, the text entry tests show by its effects.
TEST_F(Editor, KeysReachTheirFeatures) {
    Result r = run("tests/tanotrace", {},
                "key ^\nkey {\nkey ~\nkey esc\nkey ins\nkey kp*\nkey alt+space\nkey f2\nkey ctrl+esc\n");
    expect_clean_end(r);
    EXPECT_EQ(actions(r), Strings({"feature 3a", "feature 41", "feature 1", "feature 6", "feature 0"}));
}

// The table is searched in index order for the key and the Ctrl and Alt
// bits; Shift is not part of a binding; a bound key never starts text.  The
// bindings come from the user's key file.
TEST_F(Editor, BindingLookupOrderAndShiftBits) {
    // 0: Ctrl+Esc, as by default.
    // 51: Ctrl + the code Alt+F2 gives; 69: Alt + that code.
    // 98 and 99: the code of Shift+F2 without shift bits; 98 comes first.
    // 106: the letter a.  Every other entry has no key.
    std::string keys(472, '\0');
    auto bind = [&](int entry, int shift_bits, int code) {
        keys[4 * entry] = static_cast<char>(shift_bits);
        keys[4 * entry + 2] = static_cast<char>(code & 0xFF);
        keys[4 * entry + 3] = static_cast<char>(code >> 8);
    };
    bind(0, 4, 0x011B);
    bind(51, 4, 0x6900);
    bind(69, 8, 0x6900);
    bind(98, 0, 0x5500);
    bind(99, 0, 0x5500);
    bind(106, 0, 0x1e61);
    write("TANO.KEY", keys);
    Result r = run("tests/tanotrace", {}, "key alt+f2\nkey shift+f2\nkey a\nkey ctrl+esc\n");
    expect_clean_end(r);
    EXPECT_EQ(actions(r), Strings({"feature 45", "feature 62", "feature 6a", "feature 0"}));
}

// Selecting (the right button; Ctrl: select all), moving, creating and
// sizing (the left button; Ctrl: sizing, else splitting a connector; Alt:
// quick copy) act for real here and are shown by their effects in the
// selecting, figure editing, connecting and copying tests; a left click on
// empty space creates nothing, a right click there selects nothing, Ctrl
// with a left click on empty space neither sizes nor splits anything, and
// Alt with it copies nothing.
TEST_F(Editor, ButtonRolesByDefault) {
    Result r = run("tests/tanotrace", {},
                "click left 100 100\nclick right 100 100\nclick middle 100 100\n"
                "click left 100 600\nclick right 100 600\n"
                "hold ctrl on\nclick right 100 100\nclick left 100 100\nhold ctrl off\n"
                "hold alt on\nclick left 100 100\nhold alt off\n"
                "key ctrl+esc\n");
    expect_clean_end(r);
    EXPECT_EQ(actions(r), Strings({"feature 1", "panel 0", "panel 0", "feature 0"}));
}

// A malformed line is reported with its number, waits for a key, and the
// rest of the file is still read.
TEST_F(Editor, MalformedConfigurationLine) {
    // The last two lines leave the left button the menu role alone.
    write("TANO.CFG", "BACKUP = 0\r\nHELP = \"x y\"\r\n= 3\r\nLEFT_BUTTON = menu\r\nMIDDLE_BUTTON = drag\r\n");
    Result r = run("tests/tanotrace", {}, "key x\nclick left 100 100\nkey ctrl+esc\n");
    expect_clean_end(r);
    EXPECT_EQ(r.out, "Error in configuration file, line 3 ignored.\n<Press a key to continue.>\n");
    EXPECT_EQ(actions(r), Strings({"feature 1", "feature 0"})) << "the key went to the console wait";
}

// Without a script the console wait of a malformed line reads the terminal:
// a typed line answers it, and a terminal with nothing to give (end of
// input) answers it at once, so the start goes on instead of hanging.
TEST_F(Editor, MalformedConfigurationLineReadsTheTerminal) {
    write("TANO.CFG", "= 3\r\n");
    const std::string message = "Error in configuration file, line 1 ignored.\n<Press a key to continue.>\n";
    const std::string no_mouse =
        "\n\n\nCannot detect mouse.  Please check that a compatible\n"
        "mouse is connected and has a properly configured driver.\n";
    for (const std::string input : {"x\n", ""}) {
        Result r = run("tanodraw", {}, "", "TANODRAW_MOUSE=none", input);
        EXPECT_EQ(r.status, 0) << "input \"" << input << "\"";
        EXPECT_EQ(r.out, message + no_mouse) << "input \"" << input << "\"";
    }
}

// With automatic scrolling on, each motion against a border scrolls one
// step, held inside the diagram area.
TEST_F(Editor, AutomaticScrollingAtTheBorders) {
    write("TANO.CFG", "SCROLL_RATE_VERT = 30\r\nSCROLL_RATE_HORZ = 20000\r\n");
    Result r = run("tests/tanotrace", {},
                "move 0 300\nkey f2\nmove 0 301\nkey f2\nmove 349 300\nkey f2\n"
                "move 200 0\nkey f2\nmove 200 639\nkey f2\nkey ctrl+esc\n",
                "TANOTRACE_AUTO_SCROLL=1");
    expect_clean_end(r);
    EXPECT_EQ(r.traces, Strings({"feature 6 origin 9970 10000", "feature 6 origin 9940 10000",
                                 "feature 6 origin 9970 10000", "feature 6 origin 9970 100",
                                 "feature 6 origin 9970 13861", "feature 0 origin 9970 13861"}));
}

// Without automatic scrolling a motion at the border does not scroll; the
// drag button pressed at the border scrolls while held: one step, then after
// a pause continuously.  Pressed on row 4 it acts normally.
TEST_F(Editor, ScrollWhileTheDragButtonIsHeld) {
    Result r = run("tests/tanotrace", {},
                "move 0 300\nkey f2\n"
                "move 2 300\npress left\nwait 100\nrelease left\n"
                "move 4 300\npress left\nrelease left\n"
                "move 2 300\npress left\nwait 3000\nrelease left\n"
                "key ctrl+esc\n");
    expect_clean_end(r);
    // The press on row 4 is a click on empty space (it creates nothing).
    ASSERT_EQ(r.traces.size(), 4u) << r.log;
    EXPECT_EQ(r.traces[0], "feature 6 origin 10000 10000");
    EXPECT_EQ(r.traces[1], "scroll 0 origin 9980 10000");
    int y = 0, x = 0;
    ASSERT_EQ(std::sscanf(r.traces[2].c_str(), "scroll 0 origin %d %d", &y, &x), 2) << r.traces[2];
    EXPECT_LT(y, 9980 - 2 * 20) << "scrolls on after the pause";
    EXPECT_EQ((9980 - y) % 20, 0);
    EXPECT_EQ(x, 10000);
}

}  // namespace
