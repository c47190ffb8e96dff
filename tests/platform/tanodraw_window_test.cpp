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

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int ms_left(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The full path of a program found through PATH, or "".
std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string full = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (access(full.c_str(), X_OK) == 0) return full;
    }
    return "";
}

// The test's environment with the given variables set (or, with an empty
// value, removed), as NAME=VALUE strings.
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool changed = std::any_of(changes.begin(), changes.end(), [&](const auto& c) { return c.first == name; });
        if (!changed) env.push_back(entry);
    }
    for (const auto& c : changes)
        if (!c.second.empty()) env.push_back(c.first + "=" + c.second);
    return env;
}

// A child process whose standard output and error the test reads, killed
// when the object goes away.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string pending;  // read but not yet taken as lines

    ~Child() { kill_now(); }

    // Starts argv[0] (a full path) with env in the folder cwd (none: the
    // test's).  keep_fd, when not -1, becomes descriptor 3 of the child.
    // out_file, when given, receives stdout and stderr instead of the pipe.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd = "",
               int keep_fd = -1, const std::string& out_file = "") {
        int pipe_fds[2] = {-1, -1};
        if (out_file.empty() && pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
        int file_fd = -1;
        if (!out_file.empty()) {
            file_fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (file_fd < 0) return false;
        }
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            int target = file_fd >= 0 ? file_fd : pipe_fds[1];
            dup2(target, 1);
            dup2(target, 2);
            if (keep_fd >= 0) dup2(keep_fd, 3);
            int devnull = open("/dev/null", O_RDONLY);
            if (devnull >= 0) dup2(devnull, 0);
            if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
            execve(args[0], args.data(), envp.data());
            _exit(127);
        }
        if (pipe_fds[1] >= 0) close(pipe_fds[1]);
        if (file_fd >= 0) close(file_fd);
        out = pipe_fds[0];
        return pid > 0;
    }

    // The next line of output, waiting until the deadline; false at the end
    // of the output or when the time is up.
    bool read_line(std::string* line, Clock::time_point deadline) {
        for (;;) {
            size_t nl = pending.find('\n');
            if (nl != std::string::npos) {
                *line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                return true;
            }
            if (out < 0) return false;
            pollfd p{out, POLLIN, 0};
            if (poll(&p, 1, ms_left(deadline)) <= 0) return false;
            char buffer[4096];
            ssize_t n = read(out, buffer, sizeof buffer);
            if (n <= 0) {
                close(out);
                out = -1;
                continue;
            }
            pending.append(buffer, static_cast<size_t>(n));
        }
    }

    // All remaining output until the child closes it; false when the
    // deadline came first.
    bool read_all(std::string* text, Clock::time_point deadline) {
        while (out >= 0) {
            pollfd p{out, POLLIN, 0};
            if (poll(&p, 1, ms_left(deadline)) <= 0) return false;
            char buffer[65536];
            ssize_t n = read(out, buffer, sizeof buffer);
            if (n <= 0) {
                close(out);
                out = -1;
            } else {
                pending.append(buffer, static_cast<size_t>(n));
            }
        }
        *text = pending;
        pending.clear();
        return true;
    }

    // The exit status once the output has ended; -1 when it was killed by a
    // signal.
    int wait_exit() {
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void kill_now() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (out >= 0) close(out);
        out = -1;
    }
};

// Runs a program to its end (at most timeout_ms) and gives its output and
// exit status (-1 when it did not end in time).
int run(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string* output,
        int timeout_ms = 20000) {
    Child child;
    if (!child.start(argv, env)) return -1;
    std::string text;
    if (!child.read_all(&text, Clock::now() + std::chrono::milliseconds(timeout_ms))) return -1;
    if (output) *output = text;
    return child.wait_exit();
}

// A private Xvfb server: it picks a free display number itself and writes
// it to the descriptor given by -displayfd once it accepts clients.
struct XServer {
    Child process;
    std::string display;  // ":N"
    std::string log;

    bool start(const std::string& xvfb, const std::string& dir) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        log = dir + "/xvfb.log";
        bool started = process.start({xvfb, "-displayfd", "3", "-screen", "0", "1280x1024x24", "-noreset", "-nolisten",
                                      "tcp"},
                                     environment_with({}), "", fds[1], log);
        close(fds[1]);
        Child reader;  // reads the display number from the pipe
        reader.out = fds[0];
        std::string number;
        bool ready = started && reader.read_line(&number, Clock::now() + std::chrono::seconds(30));
        if (!ready || number.empty()) return false;
        display = ":" + number;
        return true;
    }

    std::string log_text() const {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// A screenshot of the X screen as 0xRRGGBB pixels.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Parses a binary PPM (P6, maxval 255).
bool parse_ppm(const std::string& data, Screenshot* shot) {
    std::istringstream in(data);
    std::string magic;
    int maxval = 0;
    in >> magic >> shot->width >> shot->height >> maxval;
    if (magic != "P6" || maxval != 255 || shot->width <= 0 || shot->height <= 0 || shot->width > 16384 ||
        shot->height > 16384)
        return false;
    in.get();
    size_t count = static_cast<size_t>(shot->width) * static_cast<size_t>(shot->height);
    size_t start = static_cast<size_t>(in.tellg());
    if (data.size() < start + count * 3) return false;
    shot->pixels.resize(count);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data()) + start;
    for (size_t i = 0; i < count; ++i, p += 3)
        shot->pixels[i] = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    return true;
}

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
        dir_ = scratch_dir("tanodraw_window_" + std::to_string(getpid()));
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

    // The window appears when the graphics start.
    std::string out;
    ASSERT_EQ(xdo({"search", "--sync", "--onlyvisible", "--all", "--pid", std::to_string(editor.pid), "--name",
                   "^TANODRAW$"},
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

    // Ctrl+Esc ends the editor at once: status 0, nothing written.
    ASSERT_EQ(xdo({"windowfocus", "--sync", window_}), 0);
    ASSERT_EQ(xdo({"key", "ctrl+Escape"}), 0);
    std::string output;
    ASSERT_TRUE(editor.read_all(&output, Clock::now() + std::chrono::seconds(30))) << "the editor did not end";
    EXPECT_EQ(editor.wait_exit(), 0) << output;
    EXPECT_EQ(output, "");
    struct stat st;
    EXPECT_NE(stat((work_ + "/TANO.TNO").c_str(), &st), 0) << "the diagram was written";
}

}  // namespace
