// DOS Shell in a real window: tanodraw on a private Xvfb server, started
// without a terminal (its input is /dev/null, as from a desktop launcher).
// Alt+D typed through xdotool hides the window while the shell runs, and the
// shell runs in a terminal window of its own: a stand-in x-terminal-emulator
// on PATH notes how it was called and runs the command after its -e.  The
// shell (a script standing in for the host shell) waits until the test
// lets it end; then the window comes back, as large as it was, showing the
// editor's picture, and Ctrl+Esc ends the editor.
#include "platform/sdl/sdl_backend.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/x_session.h"

namespace {

class DosShellWindow : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = find_program("Xvfb");
        xdotool_ = find_program("xdotool");
        import_ = find_program("import");
        if (xvfb_.empty() || xdotool_.empty() || import_.empty())
            GTEST_SKIP() << "Xvfb, xdotool and import are needed for the window test";
        dir_ = scratch_dir("dos_shell_window");
        work_ = dir_ + "/work";
        bin_ = dir_ + "/bin";
        ASSERT_EQ(mkdir(work_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(bin_.c_str(), 0755), 0);
        ASSERT_TRUE(server_.start(xvfb_, dir_)) << "Xvfb did not start:\n" << server_.log_text();
        x_env_ = environment_with({{"DISPLAY", server_.display}});
    }

    int xdo(std::vector<std::string> args, std::string* out = nullptr, int timeout_ms = 20000) {
        args.insert(args.begin(), xdotool_);
        return run(args, x_env_, out, timeout_ms);
    }

    // The editor's window while it is mapped ("" when none is); its title
    // names the diagram before the program's name.
    std::string visible_window(pid_t pid, int timeout_ms) {
        std::string out;
        std::vector<std::string> args = {"search", "--onlyvisible", "--all", "--pid", std::to_string(pid), "--name",
                                         "TANODRAW$"};
        if (timeout_ms > 0) args.insert(args.begin() + 1, "--sync");
        if (xdo(args, &out, timeout_ms > 0 ? timeout_ms : 20000) != 0) return "";
        return out.substr(0, out.find('\n'));
    }

    // Waits until a file exists (or the time is up).
    static bool wait_for_file(const std::string& path, int seconds) {
        Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
        struct stat st;
        while (stat(path.c_str(), &st) != 0) {
            if (ms_left(deadline) == 0) return false;
            usleep(20000);
        }
        return true;
    }

    std::string geometry(const std::string& window) {
        std::string out;
        xdo({"getwindowgeometry", window}, &out);
        size_t g = out.find("Geometry: ");
        return g == std::string::npos ? "" : out.substr(g, out.find('\n', g) - g);
    }

    // The X screen shows the command panel's grey somewhere (the editor's
    // picture is on the screen).
    bool shows_panel_grey() {
        std::string data;
        Screenshot shot;
        if (run({import_, "-display", server_.display, "-window", "root", "-depth", "8", "ppm:-"}, x_env_, &data) != 0 ||
            !parse_ppm(data, &shot))
            return false;
        const uint32_t grey = kit_ega_rgb(7);
        long count = 0;
        for (uint32_t p : shot.pixels) count += p == grey;
        return count > 5000;
    }

    std::string xvfb_, xdotool_, import_, dir_, work_, bin_;
    XServer server_;
    std::vector<std::string> x_env_;
};

TEST_F(DosShellWindow, TheWindowHidesWhileTheShellRunsInATerminalWindowAndComesBack) {
    std::string started = dir_ + "/started", release = dir_ + "/release", ended = dir_ + "/ended";
    std::string called = dir_ + "/terminal";
    std::string terminal = bin_ + "/x-terminal-emulator";
    write_file(terminal, "#!/bin/sh\necho \"$@\" > " + shell_quote(called) + "\nshift\nexec \"$@\"\n");
    chmod(terminal.c_str(), 0755);
    std::string shell = dir_ + "/shell.sh";
    write_file(shell, "#!/bin/sh\ntouch " + shell_quote(started) + "\nn=0\nwhile [ ! -e " + shell_quote(release) +
                          " ] && [ $n -lt 3000 ]; do sleep 0.02; n=$((n+1)); done\ntouch " + shell_quote(ended) + "\n");
    chmod(shell.c_str(), 0755);

    std::string lsan = "suppressions=" + source_path("tests/platform/lsan.supp") + ":print_suppressions=0";
    if (const char* old = std::getenv("LSAN_OPTIONS")) lsan = std::string(old) + ":" + lsan;
    const char* path = std::getenv("PATH");
    std::vector<std::string> env = environment_with({{"DISPLAY", server_.display},
                                                     {"SDL_VIDEODRIVER", "x11"},
                                                     {"SDL_AUDIODRIVER", "dummy"},
                                                     {"LSAN_OPTIONS", lsan},
                                                     {"TANOUSER", work_},
                                                     {"PATH", bin_ + ":" + (path ? path : "/usr/bin:/bin")},
                                                     {"SHELL", shell},
                                                     {"COMSPEC", ""},
                                                     {"TANODRAW_BACKEND", ""},
                                                     {"TANODRAW_SCRIPT", ""},
                                                     {"TANODRAW_LOG", ""},
                                                     {"TANODRAW_DISPLAY", ""},
                                                     {"TANODRAW_MOUSE", ""}});
    Child editor;
    ASSERT_TRUE(editor.start({binary_path("tanodraw")}, env, work_));
    std::string window = visible_window(editor.pid, 60000);
    ASSERT_FALSE(window.empty()) << "no editor window";
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    bool grey = false;
    while (!(grey = shows_panel_grey()) && ms_left(deadline) > 0) {
    }
    ASSERT_TRUE(grey) << "the editor's picture did not reach the screen";
    std::string size = geometry(window);

    // The editor takes Alt and Ctrl from the shift state of the moment it
    // reads a key, as the BIOS keeps it: the modifier is held until the
    // editor has acted, since a chord typed and let go at once can be over
    // before a busy editor reads the key.
    ASSERT_EQ(xdo({"windowfocus", "--sync", window}), 0);
    ASSERT_EQ(xdo({"keydown", "Alt_L"}), 0);
    ASSERT_EQ(xdo({"key", "d"}), 0);
    bool shell_started = wait_for_file(started, 60);
    EXPECT_EQ(xdo({"keyup", "Alt_L"}), 0);
    ASSERT_TRUE(shell_started) << "the shell did not start";
    EXPECT_EQ(read_file(called), "-e " + shell + "\n") << "the shell runs in a terminal window of its own";
    // Hidden while the shell runs.
    deadline = Clock::now() + std::chrono::seconds(30);
    while (!visible_window(editor.pid, 0).empty() && ms_left(deadline) > 0) usleep(20000);
    EXPECT_TRUE(visible_window(editor.pid, 0).empty()) << "the window stays shown while the shell runs";

    write_file(release, "");
    ASSERT_TRUE(wait_for_file(ended, 30)) << "the shell did not end";
    std::string again = visible_window(editor.pid, 30000);
    ASSERT_FALSE(again.empty()) << "the window did not come back";
    EXPECT_EQ(again, window) << "the same window comes back";
    EXPECT_EQ(geometry(again), size);
    deadline = Clock::now() + std::chrono::seconds(60);
    while (!(grey = shows_panel_grey()) && ms_left(deadline) > 0) {
    }
    EXPECT_TRUE(grey) << "the editor's picture is not on the screen again";

    ASSERT_EQ(xdo({"windowfocus", "--sync", again}), 0);
    ASSERT_EQ(xdo({"keydown", "Control_L"}), 0);
    ASSERT_EQ(xdo({"key", "Escape"}), 0);
    std::string output;
    bool editor_ended = editor.read_all(&output, Clock::now() + std::chrono::seconds(60));
    EXPECT_EQ(xdo({"keyup", "Control_L"}), 0);
    ASSERT_TRUE(editor_ended) << "the editor did not end";
    EXPECT_EQ(editor.wait_exit(), 0) << output;
    EXPECT_EQ(output, "");
}

}  // namespace
