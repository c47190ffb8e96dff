// The installer in a real terminal: tmux gives it a pseudo-terminal of
// 80 x 25, so that the text display runs on its ncurses backend.  The test
// reads the terminal's picture back and waits for each screen (with a
// deadline) before it types the next key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/x_session.h"

namespace {

namespace fs = std::filesystem;

class Terminal : public ::testing::Test {
protected:
    std::string tmux, socket;

    void SetUp() override {
        tmux = find_program("tmux");
        if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
        socket = "tano-install-" + std::to_string(getpid());
    }

    void TearDown() override {
        if (!tmux.empty()) tmux_run({"kill-server"});
    }

    std::string tmux_run(const std::vector<std::string>& words) {
        std::vector<std::string> argv = {tmux, "-L", socket};
        argv.insert(argv.end(), words.begin(), words.end());
        std::string out;
        run(argv, environment_with({{"TMUX", ""}}), &out);
        return out;
    }

    std::string picture() { return tmux_run({"capture-pane", "-p", "-t", "install"}); }

    // Waits until the terminal shows text; false after a minute (a deadline
    // that only a failing run ever reaches).
    bool shows(const std::string& text) {
        Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
        while (ms_left(deadline) > 0) {
            if (picture().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

TEST_F(Terminal, ShowsTheTitleBoxAndTakesTypedKeys) {
    std::string dir = scratch_dir("terminal_ShowsTheTitleBoxAndTakesTypedKeys");
    fs::create_directories(dir + "/c/home/me");
    std::string dist = binary_path("dist");
    std::string command = "cd " + shell_quote(dist) + " && env -u TANOHOME -u TANODRAW_SCRIPT TERM=xterm-256color" +
                          " SDL_AUDIODRIVER=dummy TANODRAW_DRIVE_A=" + shell_quote(dist) +
                          " TANODRAW_DRIVE_C=" + shell_quote(dir + "/c") + " HOME=" + shell_quote(dir + "/c/home/me") +
                          " ./install; echo \"ended with $?\"; sleep 60";
    tmux_run({"new-session", "-d", "-s", "install", "-x", "80", "-y", "25", command});
    ASSERT_TRUE(shows("Installation")) << picture();
    std::string title = picture();
    size_t row_2 = title.find('\n', title.find('\n') + 1) + 1;
    EXPECT_EQ(title.find("TANODRAW"), row_2 + 36) << title;  // row 2, column 36
    ASSERT_TRUE(shows("Press any key to install TANODRAW on your hard disk.")) << picture();
    tmux_run({"send-keys", "-t", "install", "Enter"});
    ASSERT_TRUE(shows("Enter the full name (including drive) of the install directory:")) << picture();
    ASSERT_TRUE(shows("C:\\HOME\\ME\\TANO")) << picture();
    // Ctrl+C at a question is Ctrl-Break, which does nothing there; the
    // first key typed replaces the proposal.
    tmux_run({"send-keys", "-t", "install", "C-c"});
    tmux_run({"send-keys", "-t", "install", "-l", "d:\\x"});
    ASSERT_TRUE(shows("   d:\\x\n")) << picture();
    EXPECT_EQ(picture().find("C:\\HOME\\ME\\TANO"), std::string::npos);
    tmux_run({"send-keys", "-t", "install", "Escape"});
    ASSERT_TRUE(shows("ended with 0")) << picture();
    EXPECT_EQ(picture().find("installed"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir + "/c/X"));
}

}  // namespace
