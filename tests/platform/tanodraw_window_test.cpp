// The editor itself in a real window: tanodraw started on a private Xvfb
// server in an empty folder opens its window on the empty TANO.TNO, the X
// screen shows its frame (the blue drawing area and the grey command panel
// with its texts), and Ctrl+Esc typed through xdotool ends it with status 0
// without writing the diagram.
#include "platform/sdl/sdl_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit.h"
#include "tests/support/paths.h"
#include "tests/support/x_session.h"

namespace {


constexpr int DISPLAY_W = 640, DISPLAY_H = 350;
// The command panel: the last 108 columns of the colour display.
constexpr int PANEL_LEFT = DISPLAY_W - 108;

// What the X screen shows of the editor's display, sampled on a grid.
struct FrameLook {
    int drawing_samples = 0, drawing_blue = 0;
    int panel_samples = 0, panel_grey = 0, panel_black = 0;

    // The frame: the drawing area is the background (clear of the pointer,
    // nearly all blue), the panel is mostly the grey of its boxes and has
    // black texts and outlines on it.
    bool shows_frame() const {
        return drawing_blue * 10 >= drawing_samples * 9 && panel_grey * 2 >= panel_samples &&
               panel_black * 50 >= panel_samples;
    }
};

class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = find_program("Xvfb");
        xdotool_ = find_program("xdotool");
        if (xvfb_.empty() || xdotool_.empty()) GTEST_SKIP() << "Xvfb and xdotool are needed for the window test";
        import_ = find_program("import");
        dir_ = scratch_dir("tanodraw_window");
        work_ = dir_ + "/work";
        ASSERT_EQ(mkdir(work_.c_str(), 0755), 0);
        ASSERT_TRUE(server_.start(xvfb_, dir_)) << "Xvfb did not start:\n" << server_.log_text();
        x_env_ = environment_with({{"DISPLAY", server_.display}});
    }

    int xdo(std::vector<std::string> args, std::string* out = nullptr, int timeout_ms = 20000) {
        args.insert(args.begin(), xdotool_);
        return run(args, x_env_, out, timeout_ms);
    }

    void read_geometry() {
        std::string out;
        ASSERT_EQ(xdo({"getwindowgeometry", window_}, &out), 0);
        size_t p = out.find("Position: "), g = out.find("Geometry: ");
        ASSERT_NE(p, std::string::npos) << out;
        ASSERT_NE(g, std::string::npos) << out;
        ASSERT_EQ(std::sscanf(out.c_str() + p, "Position: %d,%d", &win_x_, &win_y_), 2) << out;
        ASSERT_EQ(std::sscanf(out.c_str() + g, "Geometry: %dx%d", &win_w_, &win_h_), 2) << out;
    }

    // Where display pixel (row, col) appears on the X screen.
    void screen_point(int row, int col, int* x, int* y) const {
        sdl_display_to_window(sdl_viewport(win_w_, win_h_), DISPLAY_W, DISPLAY_H, col, row, x, y);
        *x += win_x_;
        *y += win_y_;
    }

    bool screenshot(Screenshot* shot) {
        std::string data;
        return run({import_, "-display", server_.display, "-window", "root", "-depth", "8", "ppm:-"}, x_env_, &data) ==
                   0 &&
               parse_ppm(data, shot);
    }

    // Samples the display every 6 rows and columns: the drawing area away
    // from the pointer (the X pointer starts at the middle of the screen,
    // where the window is centred) and the panel.
    FrameLook look_at(const Screenshot& shot) const {
        const uint32_t blue = kit_ega_rgb(1), grey = kit_ega_rgb(7), black = kit_ega_rgb(0);
        FrameLook look;
        for (int row = 3; row < DISPLAY_H; row += 6)
            for (int col = 3; col < DISPLAY_W; col += 6) {
                int x = 0, y = 0;
                screen_point(row, col, &x, &y);
                uint32_t pixel = shot.at(x, y);
                if (col >= PANEL_LEFT + 2) {
                    ++look.panel_samples;
                    look.panel_grey += pixel == grey;
                    look.panel_black += pixel == black;
                } else if (col < PANEL_LEFT - 2 && (row < 120 || col < 200 || col > 440)) {
                    ++look.drawing_samples;
                    look.drawing_blue += pixel == blue;
                }
            }
        return look;
    }

    std::string xvfb_, xdotool_, import_, dir_, work_;
    XServer server_;
    std::vector<std::string> x_env_;
    std::string window_;
    int win_x_ = 0, win_y_ = 0, win_w_ = 0, win_h_ = 0;
};

TEST_F(EditorWindow, OpensOnTheEmptyDiagramShowsItsFrameAndCtrlEscEnds) {
    ASSERT_FALSE(import_.empty()) << "ImageMagick's import is needed for the screenshot";
    // SDL's session bus connection is left to the end of the process; the
    // list of suppressions used would otherwise land in the output.
    std::string lsan = "suppressions=" + source_path("tests/platform/lsan.supp") + ":print_suppressions=0";
    if (const char* old = std::getenv("LSAN_OPTIONS")) lsan = std::string(old) + ":" + lsan;
    std::vector<std::string> env = environment_with({{"DISPLAY", server_.display},
                                                     {"SDL_VIDEODRIVER", "x11"},
                                                     {"SDL_AUDIODRIVER", "dummy"},
                                                     {"LSAN_OPTIONS", lsan},
                                                     {"TANOUSER", work_},
                                                     {"TANODRAW_BACKEND", ""},
                                                     {"TANODRAW_SCRIPT", ""},
                                                     {"TANODRAW_LOG", ""},
                                                     {"TANODRAW_DISPLAY", ""},
                                                     {"TANODRAW_MOUSE", ""}});
    Child editor;
    ASSERT_TRUE(editor.start({binary_path("tanodraw")}, env, work_));

    // The window appears when the graphics start, named after the diagram.
    std::string out;
    ASSERT_EQ(xdo({"search", "--sync", "--onlyvisible", "--all", "--pid", std::to_string(editor.pid), "--name",
                   "^TANO\\.TNO - TANODRAW$"},
                  &out, 60000),
              0)
        << "no editor window";
    window_ = out.substr(0, out.find('\n'));
    ASSERT_FALSE(window_.empty());
    read_geometry();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(win_w_ * 3, win_h_ * 4) << win_w_ << "x" << win_h_;

    // The picture reaches the screen asynchronously: look again until the
    // frame is there or the time is up.
    Screenshot shot;
    FrameLook look;
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    do {
        ASSERT_TRUE(screenshot(&shot));
        look = look_at(shot);
    } while (!look.shows_frame() && Clock::now() < deadline);
    EXPECT_TRUE(look.shows_frame()) << "drawing area blue " << look.drawing_blue << "/" << look.drawing_samples
                                    << ", panel grey " << look.panel_grey << " black " << look.panel_black << "/"
                                    << look.panel_samples;

    // Ctrl+Esc ends the editor at once: status 0, nothing written.  The
    // editor takes Ctrl from the shift state of the moment it reads the key,
    // as the BIOS keeps it, so Ctrl is held until the editor has ended: a
    // chord typed and let go at once can be over before a busy editor reads
    // its Esc, which is then a plain Esc.
    ASSERT_EQ(xdo({"windowfocus", "--sync", window_}), 0);
    ASSERT_EQ(xdo({"keydown", "Control_L"}), 0);
    ASSERT_EQ(xdo({"key", "Escape"}), 0);
    std::string output;
    bool ended = editor.read_all(&output, Clock::now() + std::chrono::seconds(60));
    EXPECT_EQ(xdo({"keyup", "Control_L"}), 0);
    ASSERT_TRUE(ended) << "the editor did not end";
    EXPECT_EQ(editor.wait_exit(), 0) << output;
    EXPECT_EQ(output, "");
    struct stat st;
    EXPECT_NE(stat((work_ + "/TANO.TNO").c_str(), &st), 0) << "the diagram was written";
}

}  // namespace
