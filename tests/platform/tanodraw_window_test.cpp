// The editor itself in a real window: tanodraw started on a private Xvfb
// server in an empty folder opens its window on the empty TANO.TNO, the X
// screen shows its frame (the blue drawing area and the grey command panel
// with its texts), and Ctrl+Esc typed through xdotool ends it with status 0
// without writing the diagram.  The window's title names the diagram and
// marks unsaved changes, its icon is set, Alt+Enter fills the screen and
// gives the window back, and German and French keyboards type their letters
// and save with Alt+S.  The mouse driver's pointer is the X cursor, and the
// pointer's moves leave the window's picture as the headless editor shows
// it.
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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "display/pointer.h"
#include "model/diagram_file.h"
#include "model/objects.h"
#include "platform/kit.h"
#include "platform/mouse.h"
#include "tests/support/files.h"
#include "tests/support/png_read.h"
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

    // Starts "tanodraw args" in the work folder and finds its window.
    void start_editor(Child* editor, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& more = {}) {
        std::string lsan = "suppressions=" + source_path("tests/platform/lsan.supp") + ":print_suppressions=0";
        if (const char* old = std::getenv("LSAN_OPTIONS")) lsan = std::string(old) + ":" + lsan;
        std::vector<std::pair<std::string, std::string>> changes = {{"DISPLAY", server_.display},
                                                                    {"SDL_VIDEODRIVER", "x11"},
                                                                    {"SDL_AUDIODRIVER", "dummy"},
                                                                    {"LSAN_OPTIONS", lsan},
                                                                    {"TANOUSER", work_},
                                                                    {"TANODRAW_BACKEND", ""},
                                                                    {"TANODRAW_SCRIPT", ""},
                                                                    {"TANODRAW_LOG", ""},
                                                                    {"TANODRAW_DISPLAY", ""},
                                                                    {"TANODRAW_MOUSE", ""},
                                                                    {"TANODRAW_FULLSCREEN", ""}};
        changes.insert(changes.end(), more.begin(), more.end());
        std::vector<std::string> argv = {binary_path("tanodraw")};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(editor->start(argv, environment_with(changes), work_));
        std::string out;
        ASSERT_EQ(xdo({"search", "--sync", "--onlyvisible", "--all", "--pid", std::to_string(editor->pid), "--name",
                       "TANODRAW$"},
                      &out, 60000),
                  0)
            << "no editor window";
        window_ = out.substr(0, out.find('\n'));
        ASSERT_FALSE(window_.empty());
    }

    // Waits until the window's name is the given one; false when the time
    // is up (*name then holds the last one).
    bool wait_for_name(const std::string& want, std::string* name) {
        Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
        do {
            if (xdo({"getwindowname", window_}, name) == 0 && !name->empty() && name->back() == '\n') name->pop_back();
            if (*name == want) return true;
            usleep(20000);
        } while (ms_left(deadline) > 0);
        return false;
    }

    bool wait_for_geometry(int x, int y, int w, int h) {
        Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
        do {
            read_geometry();
            if (win_x_ == x && win_y_ == y && win_w_ == w && win_h_ == h) return true;
            usleep(20000);
        } while (ms_left(deadline) > 0);
        return false;
    }

    // Clicks the left button on display pixel (row, col) where the window
    // shows it now.
    void click_display(int row, int col) {
        read_geometry();
        int x = 0, y = 0;
        screen_point(row, col, &x, &y);
        ASSERT_EQ(xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y)}), 0);
        ASSERT_EQ(xdo({"click", "1"}), 0);
    }

    // Types key with modifier (an X key name, as "Control_L") held until
    // done() says the editor has acted on it; false when it has not.  The
    // editor takes Ctrl and Alt from the shift state of the moment it reads
    // the key, as the BIOS keeps it, so a chord typed and let go at once can
    // be over before a busy editor reads its key, which is then a plain key.
    bool chord(const std::string& modifier, const std::string& key, const std::function<bool()>& done) {
        if (xdo({"keydown", modifier}) != 0) return false;
        bool acted = xdo({"key", key}) == 0 && done();
        EXPECT_EQ(xdo({"keyup", modifier}), 0);
        return acted;
    }

    // Alt+S saves: the title loses its mark of unsaved changes.
    void save_with_alt_s(const std::string& saved_name) {
        std::string name;
        EXPECT_TRUE(chord("Alt_L", "s", [&] { return wait_for_name(saved_name, &name); })) << name;
    }

    // Ctrl+Esc ends the editor, status 0, nothing on its output.
    void end_editor(Child* editor) {
        ASSERT_EQ(xdo({"windowfocus", "--sync", window_}), 0);
        std::string output;
        ASSERT_TRUE(chord("Control_L", "Escape",
                          [&] { return editor->read_all(&output, Clock::now() + std::chrono::seconds(60)); }))
            << "the editor did not end";
        EXPECT_EQ(editor->wait_exit(), 0) << output;
        EXPECT_EQ(output, "");
    }

    // The CIRCLE cell of the panel's figure palette: a click there makes the
    // circle the current figure type, a change of the diagram.
    static constexpr int CIRCLE_ROW = 89, CIRCLE_COL = PANEL_LEFT + 77;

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

    // Ctrl+Esc ends the editor at once: status 0, nothing written.
    end_editor(&editor);
    ASSERT_FALSE(HasFatalFailure());
    struct stat st;
    EXPECT_NE(stat((work_ + "/TANO.TNO").c_str(), &st), 0) << "the diagram was written";
}

// "CHART.TNO - TANODRAW" at the start, "*CHART.TNO - TANODRAW" after a
// change, the name alone again once Alt+S has saved; the icon is set.
TEST_F(EditorWindow, TitleNamesTheDiagramAndMarksUnsavedChangesAndTheIconIsSet) {
    Child editor;
    start_editor(&editor, {"CHART"});
    ASSERT_FALSE(HasFatalFailure());
    std::string name;
    EXPECT_TRUE(wait_for_name("CHART.TNO - TANODRAW", &name)) << name;

    std::string xprop = find_program("xprop"), icon;
    ASSERT_FALSE(xprop.empty()) << "xprop is needed for the icon";
    ASSERT_EQ(run({xprop, "-id", window_, "-notype", "32c", "_NET_WM_ICON"}, x_env_, &icon), 0);
    EXPECT_EQ(icon.rfind("_NET_WM_ICON = 64, 64, ", 0), 0u) << icon.substr(0, 80);

    click_display(CIRCLE_ROW, CIRCLE_COL);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(wait_for_name("*CHART.TNO - TANODRAW", &name)) << name;
    ASSERT_EQ(xdo({"windowfocus", "--sync", window_}), 0);
    save_with_alt_s("CHART.TNO - TANODRAW");
    struct stat st;
    EXPECT_EQ(stat((work_ + "/CHART.TNO").c_str(), &st), 0) << "Alt+S wrote nothing";
    end_editor(&editor);
}

// With a window manager, as on a desktop: Alt+Enter gives the window the
// whole screen, a click there still reaches the pixel it shows (the palette
// cell), and Alt+Enter gives the window its place and size back;
// TANODRAW_FULLSCREEN=1 starts on the full screen.
TEST_F(EditorWindow, AltEnterFillsTheScreenAndGivesTheWindowBack) {
    WindowManager wm;
    if (!wm.start(server_.display)) GTEST_SKIP() << "evilwm and xprop are needed for the full screen";
    Child editor;
    start_editor(&editor, {"CHART"});
    ASSERT_FALSE(HasFatalFailure());
    std::string name;
    ASSERT_TRUE(wait_for_name("CHART.TNO - TANODRAW", &name)) << name;
    read_geometry();
    int x = win_x_, y = win_y_, w = win_w_, h = win_h_;

    ASSERT_EQ(xdo({"windowfocus", "--sync", window_}), 0);
    ASSERT_EQ(xdo({"key", "alt+Return"}), 0);
    EXPECT_TRUE(wait_for_geometry(0, 0, 1280, 1024)) << win_x_ << "," << win_y_ << " " << win_w_ << "x" << win_h_;
    click_display(CIRCLE_ROW, CIRCLE_COL);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(wait_for_name("*CHART.TNO - TANODRAW", &name)) << name;

    ASSERT_EQ(xdo({"key", "alt+Return"}), 0);
    EXPECT_TRUE(wait_for_geometry(x, y, w, h)) << win_x_ << "," << win_y_ << " " << win_w_ << "x" << win_h_;
    save_with_alt_s("CHART.TNO - TANODRAW");
    end_editor(&editor);

    Child full;
    start_editor(&full, {"CHART"}, {{"TANODRAW_FULLSCREEN", "1"}});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(wait_for_geometry(0, 0, 1280, 1024)) << win_x_ << "," << win_y_ << " " << win_w_ << "x" << win_h_;
    end_editor(&full);
}

// The texts of the free texts of a saved diagram, read by the real reader.
std::vector<std::string> saved_texts(const std::string& path) {
    std::string file = read_file(path);
    std::vector<std::string> texts;
    if (file.empty()) return texts;
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    if (read_diagram_bytes(data, file.size(), false, false) != READ_OK) return {"(unreadable)"};
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n))
        texts.push_back(static_cast<Figure*>(n->data)->text ? static_cast<Figure*>(n->data)->text : "");
    while (auto* f = static_cast<Figure*>(list_first(diagram.figures))) free_figure(f);
    return texts;
}

// On German and French keyboards: "z" and "y" typed into a free text are
// the keys labelled so; the a-umlaut between them reaches the program as
// code page 437 0x84 (the probe's test shows it) but text entry takes only
// the characters from the blank to "z"; Alt+S is the key labelled S, and
// saves.
TEST_F(EditorWindow, TypingAndAltSOnGermanAndFrenchKeyboards) {
    struct Layout {
        const char* name;
        std::vector<std::vector<std::string>> typing;
    };
    const Layout layouts[] = {
        {"de", {{"type", "z\xC3\xA4y"}}},
        {"fr", {{"type", "z"}, {"key", "dead_diaeresis", "a"}, {"type", "y"}}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        if (!set_keyboard_layout(server_.display, layout.name)) GTEST_SKIP() << "setxkbmap is needed";
        std::string chart = std::string("CHART") + (layout.name[0] == 'd' ? "DE" : "FR");
        Child editor;
        start_editor(&editor, {chart});
        ASSERT_FALSE(HasFatalFailure());
        std::string name;
        ASSERT_TRUE(wait_for_name(chart + ".TNO - TANODRAW", &name)) << name;
        read_geometry();
        int x = 0, y = 0;
        screen_point(100, 100, &x, &y);
        ASSERT_EQ(xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y)}), 0);
        ASSERT_EQ(xdo({"windowfocus", "--sync", window_}), 0);
        for (const std::vector<std::string>& typing : layout.typing) ASSERT_EQ(xdo(typing), 0);
        ASSERT_EQ(xdo({"key", "Escape"}), 0);
        ASSERT_TRUE(wait_for_name("*" + chart + ".TNO - TANODRAW", &name)) << name;
        save_with_alt_s(chart + ".TNO - TANODRAW");
        EXPECT_EQ(saved_texts(work_ + "/" + chart + ".TNO"), std::vector<std::string>{"zy"});
        end_editor(&editor);
    }
}

// The X cursor as xcursor reports it.
struct XCursor {
    int width = 0, height = 0, hot_x = 0, hot_y = 0;
    std::vector<std::string> rows;  // '.' transparent, 'X' black, 'o' white
};

bool parse_xcursor(const std::string& text, XCursor* c) {
    std::istringstream in(text);
    if (!(in >> c->width >> c->height >> c->hot_x >> c->hot_y)) return false;
    std::string row;
    std::getline(in, row);
    while (std::getline(in, row)) c->rows.push_back(row);
    return static_cast<int>(c->rows.size()) == c->height;
}

// The driver's pointer is the X cursor while the pointer moves over the
// window (200 moves): the shape the editor gives the driver, scaled as the
// window shows the picture, with its hot spot on the pointer's pixel; and
// the window's picture after the moves is the one the editor shows
// headless after a move to the same place (the pointer left out of both:
// the X screen's picture never holds the cursor).  In the Hercules mode
// the X cursor is hidden: the program draws its own pointer.
TEST_F(EditorWindow, ThePointerIsTheXCursorAndItsMovesLeaveThePictureAsHeadless) {
    ASSERT_FALSE(import_.empty()) << "ImageMagick's import is needed for the screenshot";
    const std::string xcursor = binary_path("tests/xcursor");
    struct stat st;
    if (stat(xcursor.c_str(), &st) != 0) GTEST_SKIP() << "xcursor (X11 and XFIXES) is needed for the cursor";
    write_file(work_ + "/DEMO.TNO", read_file(source_path("data/DEMO.TNO")));
    constexpr int ROW = 200, COL = 300;  // where the pointer ends

    // The headless picture after a move there.
    write_file(work_ + "/look.scr", "move " + std::to_string(ROW) + " " + std::to_string(COL) + "\nshot look.png\n");
    std::string out;
    Child headless;
    ASSERT_TRUE(headless.start({binary_path("tanodraw"), "DEMO"},
                               environment_with({{"TANODRAW_SCRIPT", work_ + "/look.scr"},
                                                 {"TANODRAW_LOG", ""},
                                                 {"TANODRAW_BACKEND", ""},
                                                 {"TANODRAW_DISPLAY", ""},
                                                 {"TANODRAW_MOUSE", ""},
                                                 {"TANOUSER", work_}}),
                               work_));
    ASSERT_TRUE(headless.read_all(&out, Clock::now() + std::chrono::seconds(60))) << "the headless editor did not end";
    ASSERT_EQ(headless.wait_exit(), 0) << out;
    PngImage look;
    std::string error;
    // The headless editor writes its shot where it runs: the test's folder.
    ASSERT_TRUE(png_read(work_ + "/look.png", &look, &error)) << error;
    ASSERT_EQ(look.width, DISPLAY_W);
    ASSERT_EQ(look.height, DISPLAY_H);

    Child editor;
    start_editor(&editor, {"DEMO"});
    ASSERT_FALSE(HasFatalFailure());
    std::string name;
    ASSERT_TRUE(wait_for_name("DEMO.TNO - TANODRAW", &name)) << name;
    read_geometry();
    ASSERT_FALSE(HasFatalFailure());
    // 200 moves across the drawing area, 5 ms apart, ending on the place.
    std::vector<std::string> moves;
    for (int i = 0; i <= 200; ++i) {
        int row = i == 200 ? ROW : 20 + (i * 37) % 300, col = i == 200 ? COL : 20 + (i * 53) % 480;
        int x = 0, y = 0;
        screen_point(row, col, &x, &y);
        for (const std::string& word : {std::string("mousemove"), std::to_string(x), std::to_string(y)})
            moves.push_back(word);
        if (i < 200) moves.insert(moves.end(), {"sleep", "0.005"});
    }
    ASSERT_EQ(xdo(moves, nullptr, 60000), 0);

    // The driver's pointer where it is now: its shape, as the editor sets it.
    set_pointer_shape(POINTER_NORMAL);
    int16_t hot_col = 0, hot_row = 0;
    uint16_t masks[32];
    mouse_pointer_shape(&hot_col, &hot_row, masks);
    // The window's picture, away from the pointer, until it is the headless
    // one or the time is up.
    const int top = ROW - hot_row, left = COL - hot_col;
    auto differences = [&](const Screenshot& shot) {
        int different = 0;
        for (int row = 0; row < DISPLAY_H; ++row)
            for (int col = 0; col < DISPLAY_W; ++col) {
                if (row >= top && row < top + 16 && col >= left && col < left + 16) continue;
                int x = 0, y = 0;
                screen_point(row, col, &x, &y);
                different += shot.at(x, y) != look.at(row, col);
            }
        return different;
    };
    Screenshot shot;
    int different = -1;
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    do {
        ASSERT_TRUE(screenshot(&shot));
        different = differences(shot);
    } while (different != 0 && Clock::now() < deadline);
    EXPECT_EQ(different, 0) << "pixels that differ from the headless picture";
    if (different) {
        std::ofstream dump(work_ + "/window.ppm", std::ios::binary);
        dump << "P6\n" << DISPLAY_W << " " << DISPLAY_H << "\n255\n";
        for (int row = 0; row < DISPLAY_H; ++row)
            for (int col = 0; col < DISPLAY_W; ++col) {
                int x = 0, y = 0;
                screen_point(row, col, &x, &y);
                uint32_t p = shot.at(x, y);
                dump.put((char)(p >> 16)).put((char)(p >> 8)).put((char)p);
            }
        ADD_FAILURE() << "window picture in " << work_ << "/window.ppm";
    }

    // The X cursor: the driver's 16 x 16 pixels scaled as the picture is.
    // The editor hands the shape to the window as it polls, and X shows it
    // once the request arrives: look again until it is the driver's shape
    // or the time is up.
    const SdlViewport v = sdl_viewport(win_w_, win_h_);
    const double sx = static_cast<double>(v.w) / DISPLAY_W, sy = static_cast<double>(v.h) / DISPLAY_H;
    auto cursor_faults = [&](const XCursor& cursor) {
        std::ostringstream faults;
        if (std::abs(cursor.width - 16 * sx) > 1.0 || std::abs(cursor.height - 16 * sy) > 1.0)
            faults << "size " << cursor.width << "x" << cursor.height << " for " << 16 * sx << "x" << 16 * sy << "\n";
        if (std::abs(cursor.hot_x - (hot_col + 0.5) * sx) > 1.0 || std::abs(cursor.hot_y - (hot_row + 0.5) * sy) > 1.0)
            faults << "hot spot " << cursor.hot_x << "," << cursor.hot_y << " for " << (hot_col + 0.5) * sx << ","
                   << (hot_row + 0.5) * sy << "\n";
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                // The middle of the pointer pixel's cells in the cursor.
                int x = static_cast<int>((c + 0.5) * sx), y = static_cast<int>((r + 0.5) * sy);
                if (y >= cursor.height || x >= cursor.width) continue;
                uint16_t bit = static_cast<uint16_t>(0x8000u >> c);
                char want = (masks[r] & bit) ? '.' : (masks[16 + r] & bit) ? 'o' : 'X';
                char got = cursor.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
                if (got != want)
                    faults << "pointer pixel " << r << "," << c << " at " << x << "," << y << ": " << got << " for "
                           << want << "\n";
            }
        return faults.str();
    };
    std::string faults;
    deadline = Clock::now() + std::chrono::seconds(30);
    do {
        ASSERT_EQ(run({xcursor}, x_env_, &out), 0);
        XCursor cursor;
        ASSERT_TRUE(parse_xcursor(out, &cursor)) << out;
        faults = cursor_faults(cursor);
    } while (!faults.empty() && Clock::now() < deadline);
    EXPECT_EQ(faults, "") << out;
    end_editor(&editor);
    ASSERT_FALSE(HasFatalFailure());

    // The Hercules mode: no X cursor to be seen.
    Child hercules;
    start_editor(&hercules, {"DEMO"}, {{"TANODRAW_DISPLAY", "hercules"}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wait_for_name("DEMO.TNO - TANODRAW", &name)) << name;
    read_geometry();
    XCursor cursor;
    int x = 0, y = 0;
    screen_point(ROW, COL, &x, &y);
    ASSERT_EQ(xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y)}), 0);
    // The editor hides the X cursor when it takes the pointer: wait for it.
    bool hidden = false;
    deadline = Clock::now() + std::chrono::seconds(30);
    do {
        ASSERT_EQ(run({xcursor}, x_env_, &out), 0);
        cursor = XCursor{};
        ASSERT_TRUE(parse_xcursor(out, &cursor)) << out;
        hidden = std::all_of(cursor.rows.begin(), cursor.rows.end(),
                             [](const std::string& row) { return row.find_first_not_of('.') == std::string::npos; });
    } while (!hidden && Clock::now() < deadline);
    EXPECT_TRUE(hidden) << out;
    end_editor(&hercules);
}

}  // namespace
