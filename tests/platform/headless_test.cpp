// The headless backend end to end: scripts drive the inputprobe program
// through keys, clicks and drags; its output, the log and the shots show
// what it saw and what a person would have seen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/paths.h"
#include "tests/support/png_read.h"

namespace {

struct ProbeRun {
    int status = -1;
    std::string out, err, log;
    std::string dir;
};

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs inputprobe in a scratch folder under the script, with extra
// environment settings ("NAME=value ...") and arguments.
ProbeRun run_probe(const std::string& name, const std::string& script, const std::string& env = "",
              const std::string& args = "") {
    ProbeRun run;
    run.dir = scratch_dir("headless_" + name);
    std::ofstream(run.dir + "/script.txt") << script;
    std::string command = "cd '" + run.dir +
                          "' && env -u TANODRAW_DISPLAY -u TANODRAW_MOUSE -u TANODRAW_BACKEND"
                          " TANODRAW_SCRIPT=script.txt TANODRAW_LOG=log.txt " +
                          env + " '" + binary_path("tests/inputprobe") + "' " + args +
                          " >out.txt 2>err.txt; echo $? >status.txt";
    int shell = std::system(command.c_str());
    EXPECT_EQ(shell, 0);
    run.status = std::atoi(read_text(run.dir + "/status.txt").c_str());
    run.out = read_text(run.dir + "/out.txt");
    run.err = read_text(run.dir + "/err.txt");
    run.log = read_text(run.dir + "/log.txt");
    return run;
}

PngImage shot(const ProbeRun& run, const std::string& file) {
    return read_shot(run.dir + "/" + file);
}

constexpr uint32_t BLACK = 0x000000, WHITE = 0xFFFFFF, YELLOW = 0xFFFF55, LIGHT_GREEN = 0x55FF55;

TEST(Headless, KeysClicksAndDragsReachTheProgramInOrder) {
    ProbeRun run = run_probe("input",
                        "# the editor's kinds of input\n"
                        "key alt+s\n"
                        "key F2\n"
                        "key kp*\n"
                        "key ctrl+a\n"
                        "type \"aB?\"\n"
                        "click left 100 200\n"
                        "hold ctrl on\n"
                        "click right 20 30\n"
                        "hold ctrl off\n"
                        "drag middle 50 50 60 90 2\n"
                        "move 200 300\n"
                        "shot shot.png\n"
                        "key b\n"
                        "key esc\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "ready\n"
              "key 1F00 flags 08\n"
              "key 3C00 flags 00\n"
              "key 372A flags 00\n"
              "key 1E01 flags 04\n"
              "key 1E61 flags 00\n"
              "key 3042 flags 02\n"
              "key 353F flags 02\n"
              "move 100 200\n"
              "buttons 1 at 100 200 flags 00\n"
              "buttons 0 at 100 200 flags 00\n"
              "move 20 30\n"
              "buttons 2 at 20 30 flags 04\n"
              "buttons 0 at 20 30 flags 04\n"
              "move 50 50\n"
              "buttons 4 at 50 50 flags 00\n"
              "move 55 70\n"
              "move 60 90\n"
              "buttons 0 at 60 90 flags 00\n"
              "move 200 300\n"
              "key 3062 flags 00\n"
              "key 011B flags 00\n"
              "bye\n");
    EXPECT_EQ(run.log, "shot shot.png\nbeep\nexit\n");

    PngImage image = shot(run, "shot.png");
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 350);
    // The marks of the presses, in yellow through the palette.
    EXPECT_EQ(png_count_colour(image, YELLOW, 98, 198, 102, 202), 25);
    EXPECT_EQ(png_count_colour(image, YELLOW, 18, 28, 22, 32), 25);
    EXPECT_EQ(image.at(97, 200), BLACK);
    // The drag: mark at its start, line to its end.
    EXPECT_GE(png_count_colour(image, YELLOW, 48, 48, 52, 52), 20);
    EXPECT_EQ(image.at(60, 90), LIGHT_GREEN);
    EXPECT_GT(png_count_colour(image, LIGHT_GREEN, 50, 53, 60, 90), 30);
    // The driver's arrow at the pointer: black tip, white inside, picture
    // beside it.
    EXPECT_EQ(image.at(200, 300), BLACK);
    EXPECT_EQ(image.at(203, 301), WHITE);
    EXPECT_GT(png_count_colour(image, WHITE, 200, 300, 215, 315), 30);
    EXPECT_EQ(png_count_colour(image, WHITE, 200, 310, 215, 315), 0);
}

// The wheel's steps reach the driver as one count for the next read; a
// driver without the wheel extension reports none, and the script goes on.
TEST(Headless, WheelStepsReachTheMouseDriver) {
    const char* script = "wheel down 3\nwheel up\nmove 10 10\nwheel UP 2\nkey esc\n";
    ProbeRun run = run_probe("wheel", script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "ready\nwheel 3\nwheel -1\nmove 10 10\nwheel -2\nkey 011B flags 00\nbye\n");
    ProbeRun none = run_probe("nowheel", script, "TANODRAW_MOUSE=nowheel");
    EXPECT_EQ(none.err, "");
    EXPECT_EQ(none.out, "ready\nmove 10 10\nkey 011B flags 00\nbye\n");
}

TEST(Headless, HerculesShotIsMonochromeWithoutTheDriversPointer) {
    ProbeRun run = run_probe("hercules", "click left 100 200\nmove 200 300\nshot herc.png\nkey esc\n",
                        "TANODRAW_DISPLAY=hercules");
    EXPECT_EQ(run.status, 0) << run.err;
    PngImage image = shot(run, "herc.png");
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 348);
    EXPECT_EQ(png_count_colour(image, WHITE, 98, 198, 102, 202), 25);
    EXPECT_EQ(png_count_colour(image, WHITE, 190, 290, 220, 320), 0);
    for (uint32_t p : image.pixels) ASSERT_TRUE(p == BLACK || p == WHITE);
}

// Waiting costs no real time: ten virtual minutes pass between the two
// readings of the clock (a real wait would outlast the test's time limit).
TEST(Headless, WaitPassesVirtualTime) {
    ProbeRun run = run_probe("wait", "key t\nwait 600000\nkey t\nkey esc\n");
    EXPECT_EQ(run.status, 0) << run.err;
    unsigned first = 0, second = 0;
    size_t at = run.out.find("time ");
    ASSERT_NE(at, std::string::npos);
    first = static_cast<unsigned>(std::stoul(run.out.substr(at + 5)));
    at = run.out.find("time ", at + 5);
    ASSERT_NE(at, std::string::npos);
    second = static_cast<unsigned>(std::stoul(run.out.substr(at + 5)));
    EXPECT_GE(second - first, 60000u);
    EXPECT_LT(second - first, 60100u);
}

TEST(Headless, EndOfScriptAsksTheProgramToQuit) {
    ProbeRun run = run_probe("quit", "key a\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "ready\nkey 1E61 flags 00\nbye\n");
    EXPECT_EQ(run.log, "exit\n");
}

// A program that answers the quit request with a question is ended by the
// backend once it waits for the answer.
TEST(Headless, QuestionAfterTheScriptEndsTheRun) {
    ProbeRun run = run_probe("question", "key a\n", "", "ask");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "ready\nkey 1E61 flags 00\nasked\n");
    EXPECT_EQ(run.log, "script-end\n");
}

// A pause on the way out is no wait for input: the program ends by itself.
TEST(Headless, PauseAfterTheQuitRequestLetsTheProgramEnd) {
    ProbeRun run = run_probe("pause", "key a\n", "", "pause");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "ready\nkey 1E61 flags 00\nbye\n");
    EXPECT_EQ(run.log, "exit\n");
}

TEST(Headless, BadScriptLineStopsBeforeTheProgramRuns) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"key a\nfrobnicate 3\n", "line 2: unknown command 'frobnicate'"},
        {"# fine\nkey alt+nokey\n", "line 2: unknown key name 'alt+nokey'"},
        {"click left 10\n", "line 1: wrong number of arguments for 'click'"},
        {"move 10 x\n", "line 1: bad coordinate 'x'"},
        {"press thumb\n", "line 1: unknown button 'thumb'"},
        {"type \"open\n", "line 1: type needs one text in double quotes"},
        {"wait -5\n", "line 1: bad wait time '-5'"},
        {"wheel sideways\n", "line 1: wheel takes up or down, not 'sideways'"},
        {"wheel down 0\n", "line 1: bad number of wheel steps '0' (1 to 127)"},
        {"wheel up 2 3\n", "line 1: wrong number of arguments for 'wheel'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ProbeRun run = run_probe("bad", c.script);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.log, "");
    }
}

TEST(Headless, MissingScriptIsReported) {
    ProbeRun run = run_probe("missing", "", "TANODRAW_SCRIPT=no-such-script.txt");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("cannot read no-such-script.txt"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
