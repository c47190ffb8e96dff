// DOS Shell (Alt+D) in the running editor on both displays, started without
// a terminal and without a window: the command interpreter (COMSPEC, else
// c:\command.com; a COMSPEC too long for its buffer is not used) runs as
// the host shell, here a script that writes a marker; its input is at end
// of file and its output goes nowhere; the editor comes back with the panel
// and the diagram exactly as before.  An interpreter that cannot be started
// gives the same screen back at once, without a message.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"

namespace {

class DosShellRun : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = scratch_dir("dosshell_" + name);
        write_file(dir + "/CHART.TNO", read_file(source_path("data/DEMO.TNO")));
        marker = dir + "/marker.txt";
        shell = dir + "/shell.sh";
    }
    bool hercules() const { return GetParam(); }

    void make_shell(const std::string& body) {
        write_file(shell, body);
        chmod(shell.c_str(), 0755);
    }

    // Runs the editor on CHART.TNO: a shot, Alt+D, the pointer back where it
    // was, a second shot.  comspec "" leaves COMSPEC unset.  Returns the log.
    std::string run(const std::string& comspec) {
        std::ofstream(dir + "/script.txt", std::ios::binary)
            << "move 200 300\nshot before.png\nkey alt+d\nmove 200 300\nshot after.png\nkey ctrl+esc\n";
        std::string cmd = "cd " + shell_quote(dir) + " && env -u COMSPEC TANOUSER=" + shell_quote(dir) +
                          " SHELL=" + shell_quote(shell) + (comspec.empty() ? "" : " COMSPEC=" + shell_quote(comspec)) +
                          " TANODRAW_SCRIPT=script.txt TANODRAW_LOG=log.txt " +
                          (hercules() ? "TANODRAW_DISPLAY=hercules " : "") + "timeout 120 " +
                          shell_quote(binary_path("tanodraw")) + " CHART.TNO < /dev/null > out.txt 2> err.txt";
        int raw = std::system(cmd.c_str());
        EXPECT_TRUE(raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
        EXPECT_EQ(read_file(dir + "/out.txt"), "");
        EXPECT_EQ(read_file(dir + "/err.txt"), "");
        return read_file(dir + "/log.txt");
    }

    // The screen after the shell is the screen before it.
    void expect_same_screen() {
        PngImage before, after;
        std::string error;
        ASSERT_TRUE(png_read(dir + "/before.png", &before, &error)) << error;
        ASSERT_TRUE(png_read(dir + "/after.png", &after, &error)) << error;
        int differing = 0;
        for (size_t i = 0; i < before.pixels.size() && i < after.pixels.size(); ++i)
            differing += before.pixels[i] != after.pixels[i];
        EXPECT_EQ(before.pixels.size(), after.pixels.size());
        EXPECT_EQ(differing, 0) << "pixels differ after the shell";
    }

    std::string dir, marker, shell;
};

INSTANTIATE_TEST_SUITE_P(BothDisplays, DosShellRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                             return param_info.param ? std::string("Hercules") : std::string("Colour");
                         });

TEST_P(DosShellRun, TheShellRunsWithoutATerminalAndTheScreenComesBack) {
    std::string longest(90, 'X');
    struct Case {
        std::string comspec;
        std::string logged;
    } cases[] = {
        {"", "run c:\\command.com"},
        {"C:\\TOOLS\\SH.COM", "run C:\\TOOLS\\SH.COM"},
        {"C:\\" + longest, "run c:\\command.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comspec);
        // The shell reads its input (at its end at once), writes to its
        // output and error (which go nowhere), and leaves its marker.
        make_shell("#!/bin/sh\nread line\necho \"read $? args $#\" > '" + marker +
                   "'\necho child output\necho child error >&2\n");
        std::remove(marker.c_str());
        std::string log = run(c.comspec);
        EXPECT_NE(log.find(c.logged + "\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("beep"), std::string::npos) << log;
        EXPECT_EQ(read_file(marker), "read 1 args 0\n");
        expect_same_screen();
    }
}

TEST_P(DosShellRun, AnInterpreterThatCannotStartGivesTheScreenBackAtOnce) {
    make_shell("this is not a program\n");
    std::string log = run("");
    EXPECT_NE(log.find("run c:\\command.com\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("beep"), std::string::npos) << log;
    expect_same_screen();
}

}  // namespace
