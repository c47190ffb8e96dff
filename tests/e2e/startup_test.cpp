// The editor from its command line: the console messages of the start-up,
// the start on a diagram and the end by Ctrl+Esc, and the main loop's
// dispatch of keys and buttons, automatic scrolling and the configuration
// file's effects, each seen by what it does: the screen's shots and the
// diagram the editor saves (its figures, view origin and zoom).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/shapes.h"
#include "model/diagram_file.h"
#include "model/objects.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

namespace {

using Strings = std::vector<std::string>;

struct Result {
    int status = -1;     // exit status, or -1 when the program did not exit
    std::string out;     // standard output
    std::string log;     // the TANODRAW_LOG file
};

class Editor : public ::testing::Test {
protected:
    void TearDown() override { diagram_fixture::free_diagram(); }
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
        std::string err = read_file(dir + "/err.txt");
        EXPECT_EQ(err, "") << "standard error of " << program;
        return r;
    }

    // Reads a diagram file of the scratch folder into the diagram (its
    // figures, connectors and settings); false when it is missing or bad.
    bool load(const std::string& name) {
        diagram_fixture::free_diagram();
        reset_diagram_settings(settings);
        std::string bytes = read_file(dir + "/" + name);
        if (bytes.empty()) return false;
        std::vector<uint8_t> data(bytes.begin(), bytes.end());
        return read_diagram_bytes(data.data(), data.size(), false, false) == READ_OK;
    }

    PngImage picture(const std::string& name) {
        return read_shot(dir + "/" + name);
    }
    // Text in the screen font, black (menu titles and labels).
    bool shows(const std::string& name, const std::string& text) {
        PngImage image = picture(name);
        return screen_text_shown(image, text, 0x000000);
    }
    bool same_picture(const std::string& a, const std::string& b) {
        PngImage x = picture(a), y = picture(b);
        return x.width == y.width && x.height == y.height && x.pixels == y.pixels;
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

    // The diagram's file name shows in the name the save writes.
    struct Case {
        Strings args;
        std::string file;
    } cases[] = {
        {{}, "TANO.TNO"},
        {{"chart"}, "CHART.TNO"},
        {{"chart.tno"}, "CHART.TNO"},
        {{"sub\\chart"}, "sub/CHART.TNO"},
        {{"chart.tno", "second.doc"}, "CHART.TNO"},
    };
    std::filesystem::create_directories(dir + "/sub");
    for (const Case& c : cases) {
        std::filesystem::remove(dir + "/" + c.file);
        Result t = run("tanodraw", c.args, "key alt+s\nkey ctrl+esc\n");
        expect_clean_end(t);
        EXPECT_TRUE(load(c.file)) << c.file;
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

// A quit request of the host (here the end of the script) acts as Exit:
// with the diagram unchanged the program ends at once.
TEST_F(Editor, QuitRequestOfTheHostEnds) {
    Result r = run("tanodraw", {}, "move 100 100\n");
    expect_clean_end(r);
}

// Keys reach their features; keys that are bound to none and do not start
// text entry ("^", characters above "z", Esc) do nothing.  Ins: Insert Text
// (a new text figure); the keypad's "*": View (a click in the overview moves
// the view); Alt+Space: the Main Menu; F2: Connect (over empty space a chain
// of junction points that the select button ends).
TEST_F(Editor, KeysReachTheirFeatures) {
    // The first save is the backup copy the second one leaves.
    write("TANO.CFG", "BACKUP = 1\r\n");
    Result r = run("tanodraw", {"chart"},
                   "move 100 100\nshot before.png\nkey ^\nkey {\nkey ~\nkey esc\nshot unbound.png\n"
                   "key alt+s\n"
                   "key ins\ntype \"AB\"\nkey esc\n"
                   "key kp*\nclick left 60 60\n"
                   "key alt+space\nshot menu.png\nkey esc\n"
                   "move 100 100\nkey f2\nclick right 100 300\n"
                   "key alt+s\nkey ctrl+esc\n");
    expect_clean_end(r);
    ASSERT_TRUE(load("CHART.BAK"));
    EXPECT_EQ(list_count(diagram.figures), 0) << "the unbound keys added nothing";
    EXPECT_TRUE(same_picture("before.png", "unbound.png")) << "the unbound keys changed the screen";
    EXPECT_TRUE(shows("menu.png", "Main Menu"));
    EXPECT_EQ(settings.view_origin_y, 10000);
    EXPECT_EQ(settings.view_origin_x, 10000);
    ASSERT_TRUE(load("CHART.TNO"));
    int texts = 0, junctions = 0;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        const Figure* f = static_cast<const Figure*>(n->data);
        if (is_junction_point(f)) junctions++;
        else if (f->text && std::string(f->text) == "AB") texts++;
    }
    EXPECT_EQ(texts, 1) << "Ins: the typed text";
    EXPECT_EQ(junctions, 2) << "F2: the chain's ends";
    EXPECT_EQ(list_count(diagram.figures), 3);
    EXPECT_EQ(list_count(diagram.connectors), 1) << "F2: the chain's segment";
    EXPECT_LT(settings.view_origin_y, 10000) << "keypad *: the overview's place above";
    EXPECT_LT(settings.view_origin_x, 10000) << "keypad *: the overview's place to the left";
}

// The table is searched in index order for the key and the Ctrl and Alt
// bits; Shift is not part of a binding; a bound key never starts text.  The
// bindings come from the user's key file.
TEST_F(Editor, BindingLookupOrderAndShiftBits) {
    // 0: Ctrl+Esc, as by default; 79 Save: Alt+S, as by default.
    // 11 Zoom In: Ctrl + the code Alt+F2 gives; 12 Zoom Out: Alt + that code.
    // 2 Scroll Down and 3 Scroll Up: the code of Shift+F2 without shift
    // bits; 2 comes first.  5 Scroll Right: the letter a.  Every other entry
    // has no key.
    std::string keys(472, '\0');
    auto bind = [&](int entry, int shift_bits, int code) {
        keys[4 * entry] = static_cast<char>(shift_bits);
        keys[4 * entry + 2] = static_cast<char>(code & 0xFF);
        keys[4 * entry + 3] = static_cast<char>(code >> 8);
    };
    bind(0, 4, 0x011B);
    bind(79, 8, 0x1F00);
    bind(11, 4, 0x6900);
    bind(12, 8, 0x6900);
    bind(2, 0, 0x5500);
    bind(3, 0, 0x5500);
    bind(5, 0, 0x1e61);
    write("TANO.KEY", keys);
    Result r = run("tanodraw", {"chart"}, "move 100 100\nkey shift+f2\nkey a\nkey alt+s\nkey ctrl+esc\n");
    expect_clean_end(r);
    ASSERT_TRUE(load("CHART.TNO"));
    EXPECT_GT(settings.view_origin_y, 10000) << "Shift+F2 scrolled down";
    EXPECT_GT(settings.view_origin_x, 10000) << "a scrolled right";
    EXPECT_EQ(list_count(diagram.figures), 0) << "a started no text";
    EXPECT_EQ(settings.zoom, 1.0f);

    r = run("tanodraw", {"chart"}, "move 100 100\nkey alt+f2\nkey alt+s\nkey ctrl+esc\n");
    expect_clean_end(r);
    ASSERT_TRUE(load("CHART.TNO"));
    EXPECT_LT(settings.zoom, 1.0f) << "Alt+F2 zoomed out";
}

// Selecting (the right button; Ctrl: select all), moving, creating and
// sizing (the left button; Ctrl: sizing, else splitting a connector; Alt:
// quick copy) act for real here and are shown by their effects in the
// selecting, figure editing, connecting and copying tests; a left click on
// empty space creates nothing, a right click there selects nothing, Ctrl
// with a left click on empty space neither sizes nor splits anything, and
// Alt with it copies nothing: the screen stays as it was.  The middle button
// opens the Main Menu; the left and the right button on the panel act on
// the panel (here its figure type cells: the ellipse, then the diamond).
TEST_F(Editor, ButtonRolesByDefault) {
    const std::string rest = "move 200 300\n";
    Result r = run("tanodraw", {"chart"},
                   rest + "shot start.png\n"
                   "click left 100 100\nclick right 100 100\n"
                   "hold ctrl on\nclick right 100 100\nclick left 100 100\nhold ctrl off\n"
                   "hold alt on\nclick left 100 100\nhold alt off\n" + rest + "shot empty.png\n"
                   "click middle 100 100\nshot menu.png\nkey esc\n" + rest + "shot closed.png\n"
                   "click left 107 610\n" + rest + "shot left.png\n"
                   "click right 107 560\n" + rest + "shot right.png\n"
                   "key alt+s\nkey ctrl+esc\n");
    expect_clean_end(r);
    EXPECT_TRUE(same_picture("start.png", "empty.png")) << "a click on empty space did something";
    EXPECT_TRUE(shows("menu.png", "Main Menu"));
    EXPECT_TRUE(same_picture("start.png", "closed.png"));
    PngImage start = picture("start.png"), left = picture("left.png"), right = picture("right.png");
    const uint32_t WHITE = 0xFFFFFF;
    // The chosen cell is shown white behind its figure.
    EXPECT_NE(start.at(107, 620), WHITE);
    EXPECT_EQ(left.at(107, 620), WHITE) << "the left button on the ellipse cell";
    EXPECT_NE(left.at(107, 570), WHITE);
    EXPECT_EQ(right.at(107, 570), WHITE) << "the right button on the diamond cell";
    EXPECT_NE(right.at(107, 620), WHITE);
    ASSERT_TRUE(load("CHART.TNO"));
    EXPECT_EQ(list_count(diagram.figures), 0);
    EXPECT_EQ(list_count(diagram.connectors), 0);
}

// A malformed line is reported with its number, waits for a key, and the
// rest of the file is still read.
TEST_F(Editor, MalformedConfigurationLine) {
    // The last two lines leave the left button the menu role alone.
    write("TANO.CFG", "BACKUP = 0\r\nHELP = \"x y\"\r\n= 3\r\nLEFT_BUTTON = menu\r\nMIDDLE_BUTTON = drag\r\n");
    Result r = run("tanodraw", {"chart"},
                   "key x\nclick left 100 100\nshot menu.png\nkey esc\nkey alt+s\nkey ctrl+esc\n");
    expect_clean_end(r);
    EXPECT_EQ(r.out, "Error in configuration file, line 3 ignored.\n<Press a key to continue.>\n");
    EXPECT_TRUE(shows("menu.png", "Main Menu")) << "the left button has the menu role";
    ASSERT_TRUE(load("CHART.TNO"));
    EXPECT_EQ(list_count(diagram.figures), 0) << "the key went to the console wait, not to text entry";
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

// Automatic scrolling switched on in Preferences (its box, then SAVE).
const char* const AUTO_SCROLL_ON = "move 20 20\nkey kp-\nclick left 109 33\nkey s\n";

// With automatic scrolling on, each motion against a border scrolls one
// step, held inside the diagram area.  The view origin is the saved one
// after each motion.
TEST_F(Editor, AutomaticScrollingAtTheBorders) {
    write("TANO.CFG", "SCROLL_RATE_VERT = 30\r\nSCROLL_RATE_HORZ = 20000\r\n");
    struct Step {
        const char* move;
        int y, x;
    } steps[] = {
        {"move 0 300\n", 9970, 10000}, {"move 0 301\n", 9940, 10000},  {"move 349 300\n", 9970, 10000},
        {"move 200 0\n", 9970, 100},   {"move 200 639\n", 9970, 13861},
    };
    // Switched on once: the preferences file keeps it for the next runs.
    Result on = run("tanodraw", {"chart"}, AUTO_SCROLL_ON + std::string("key ctrl+esc\n"));
    expect_clean_end(on);
    std::string moves;
    for (const Step& s : steps) {
        moves += s.move;
        std::filesystem::remove(dir + "/CHART.TNO");  // each run starts at the program's origin
        Result r = run("tanodraw", {"chart"}, moves + "key alt+s\nkey ctrl+esc\n");
        expect_clean_end(r);
        ASSERT_TRUE(load("CHART.TNO")) << s.move;
        EXPECT_EQ(settings.view_origin_y, s.y) << s.move;
        EXPECT_EQ(settings.view_origin_x, s.x) << s.move;
    }
}

// Without automatic scrolling a motion at the border does not scroll; the
// drag button pressed at the border scrolls while held: one step, then after
// a pause continuously.  Pressed on row 4 it acts normally (on empty space
// it creates nothing).  The view origin is the saved one after each part.
TEST_F(Editor, ScrollWhileTheDragButtonIsHeld) {
    const std::string parts[] = {
        "move 0 300\n",
        "move 2 300\npress left\nwait 100\nrelease left\nmove 4 300\npress left\nrelease left\n",
        "move 2 300\npress left\nwait 3000\nrelease left\n",
    };
    std::string script;
    int y[3] = {0, 0, 0}, x[3] = {0, 0, 0};
    for (int i = 0; i < 3; i++) {
        script += parts[i];
        std::filesystem::remove(dir + "/CHART.TNO");  // each run starts at the program's origin
        Result r = run("tanodraw", {"chart"}, script + "key alt+s\nkey ctrl+esc\n");
        expect_clean_end(r);
        ASSERT_TRUE(load("CHART.TNO")) << parts[i];
        EXPECT_EQ(list_count(diagram.figures), 0) << parts[i];
        y[i] = settings.view_origin_y;
        x[i] = settings.view_origin_x;
    }
    EXPECT_EQ(y[0], 10000);
    EXPECT_EQ(x[0], 10000);
    EXPECT_EQ(y[1], 9980);
    EXPECT_EQ(x[1], 10000);
    EXPECT_LT(y[2], 9980 - 2 * 20) << "scrolls on after the pause";
    EXPECT_EQ((9980 - y[2]) % 20, 0);
    EXPECT_EQ(x[2], 10000);
}

}  // namespace
