// The mouse wheel in the running editor, headless: a step scrolls the view as
// an arrow key does (Shift: sideways), with Ctrl it zooms at the pointer as
// PgUp and PgDn do there, never with the Scroll Lock announcement, never
// while a menu is open, and not at all with a driver without the wheel.
// What the editor did is read from the settings it saves and from its shots.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/diagram_file.h"
#include "model/objects.h"
#include "platform/memory.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

namespace {

constexpr int START = 10000;  // the view origin of a new diagram, both axes
constexpr uint32_t BLACK = 0x000000;

// A diagram of one box near the view origin, so that a scroll shows.
std::string one_box_diagram() {
    reset_diagram_settings(settings);
    settings.view_origin_y = settings.view_origin_x = START;
    Figure* f = new_figure();
    f->top = f->view_top = START + 150;
    f->left = f->view_left = START + 100;
    f->height = f->view_height = 40;
    f->width = f->view_width = 120;
    std::vector<uint8_t> out;
    write_diagram_bytes(out);
    free_figure(f);
    return std::string(out.begin(), out.end());
}

// The view settings of a saved diagram.
struct View {
    bool saved = false;
    int origin_y = 0, origin_x = 0;
    float zoom = 0;
    int anchor_y = 0, anchor_x = 0;
};

class Wheel : public ::testing::Test {
protected:
    void SetUp() override {
        dir = scratch_dir(std::string("wheel_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Runs "tanodraw CHART" on the script, which the pointer starts at
    // (100, 200) and Alt+S ends (unless not save), and reads back the saved
    // view.  chart, when given, is the diagram file the editor opens, and
    // read-only.
    View run(const std::string& name, const std::string& script, const std::string& env = "", bool save = true,
             const std::string& chart = "") {
        std::string folder = dir + "/" + name;
        std::string command = "cd " + shell_quote(folder) +
                              " && env -u TANODRAW_MOUSE -u TANODRAW_DISPLAY TANOUSER=" + shell_quote(folder) +
                              " TANODRAW_SCRIPT=script.txt TANODRAW_LOG=log.txt " + env + " timeout 120 " +
                              shell_quote(binary_path("tanodraw")) + " CHART > out.txt 2> err.txt";
        std::string full = "move 100 200\n" + script + (save ? "key alt+s\n" : "");
        std::system(("mkdir -p " + shell_quote(folder)).c_str());
        write_file(folder + "/script.txt", full);
        if (!chart.empty()) {
            write_file(folder + "/CHART.TNO", chart);
            chmod((folder + "/CHART.TNO").c_str(), 0444);
        }
        int raw = std::system(command.c_str());
        EXPECT_TRUE(raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
        EXPECT_EQ(read_file(folder + "/err.txt"), "") << name;
        EXPECT_EQ(read_file(folder + "/log.txt").find("script-end"), std::string::npos) << name;
        View view;
        std::string file = read_file(folder + "/CHART.TNO");
        if (file.empty()) return view;
        reset_diagram_settings(settings);
        view.saved = read_diagram_bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size(), false, false) ==
                     READ_OK;
        view.origin_y = settings.view_origin_y;
        view.origin_x = settings.view_origin_x;
        view.zoom = settings.zoom;
        view.anchor_y = settings.zoom_anchor_y;
        view.anchor_x = settings.zoom_anchor_x;
        return view;
    }

    PngImage shot(const std::string& name, const std::string& file) {
        return read_shot(dir + "/" + name + "/" + file);
    }

    std::string dir;
};

void expect_same_view(const View& a, const View& b) {
    EXPECT_TRUE(a.saved && b.saved);
    EXPECT_EQ(a.origin_y, b.origin_y);
    EXPECT_EQ(a.origin_x, b.origin_x);
    EXPECT_EQ(a.zoom, b.zoom);
    EXPECT_EQ(a.anchor_y, b.anchor_y);
    EXPECT_EQ(a.anchor_x, b.anchor_x);
}

// One arrow step each way gives the steps; the wheel moves by them: three
// down and one up is two steps down, and two with Shift two to the right.
TEST_F(Wheel, StepsScrollByTheArrowKeysStep) {
    View keys = run("keys", "key down\nkey right\n");
    ASSERT_TRUE(keys.saved);
    int step_y = keys.origin_y - START, step_x = keys.origin_x - START;
    EXPECT_GT(step_y, 0);
    EXPECT_GT(step_x, 0);

    View wheel = run("wheel", "wheel down 3\nwheel up\nhold shift on\nwheel down 2\nhold shift off\n");
    ASSERT_TRUE(wheel.saved);
    EXPECT_EQ(wheel.origin_y, START + 2 * step_y);
    EXPECT_EQ(wheel.origin_x, START + 2 * step_x);
    EXPECT_EQ(wheel.zoom, 1.0f);

    View back = run("back", "hold shift on\nwheel up 1\nhold shift off\nwheel down 3\n");
    EXPECT_EQ(back.origin_y, START + 3 * step_y);
    EXPECT_EQ(back.origin_x, START - step_x);
}

// Ctrl and the wheel zoom in (away from the user) and out at the pointer,
// exactly as PgUp and PgDn do with the pointer at the same places: the same
// zoom, origin and anchor are saved, and the screen is the same.
TEST_F(Wheel, CtrlZoomsAtThePointerAsPageUpAndDown) {
    View keys = run("keys", "key pgup\nmove 60 300\nkey pgdn\nkey pgdn\nshot zoomed.png\n");
    View wheel = run("wheel",
                     "hold ctrl on\nwheel up\nhold ctrl off\nmove 60 300\nhold ctrl on\nwheel down 2\n"
                     "hold ctrl off\nshot zoomed.png\n");
    expect_same_view(keys, wheel);
    EXPECT_NE(wheel.zoom, 1.0f);
    EXPECT_NE(wheel.anchor_y, 0);
    PngImage a = shot("keys", "zoomed.png"), b = shot("wheel", "zoomed.png");
    EXPECT_EQ(a.pixels, b.pixels);
}

// With Scroll Lock on, a key's feature is announced for two seconds; the
// wheel's never is: the shot taken at once shows the scrolled view, as
// without Scroll Lock.
TEST_F(Wheel, NeverAnnouncedWithScrollLock) {
    View plain = run("plain", "wheel down\nshot view.png\n");
    View locked = run("locked", "scrolllock on\nwheel down\nshot view.png\nscrolllock off\n");
    expect_same_view(plain, locked);
    EXPECT_NE(locked.origin_y, START);
    PngImage a = shot("plain", "view.png"), b = shot("locked", "view.png");
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_FALSE(find_text(b, "Executing feature:", TextFont::SCREEN, 8, BLACK, 0, 0, b.height - 1, b.width - 1).found);

    // The same key is announced (the check above can see a popup).
    run("key", "scrolllock on\nkey down\nshot view.png\nscrolllock off\n");
    PngImage c = shot("key", "view.png");
    EXPECT_TRUE(find_text(c, "Executing feature:", TextFont::SCREEN, 8, BLACK, 0, 0, c.height - 1, c.width - 1).found);
}

// A message box does not use the wheel: its steps are dropped, not kept
// for later (Alt+S on a read-only diagram shows one).
TEST_F(Wheel, NotWhileAMessageIsShown) {
    std::string chart = one_box_diagram();
    run("still", "key alt+s\nkey esc\nshot after.png\n", "", false, chart);
    run("wheel", "key alt+s\nwheel down 3\nkey esc\nshot after.png\n", "", false, chart);
    run("moved", "key alt+s\nkey esc\nwheel down\nshot after.png\n", "", false, chart);
    PngImage still = shot("still", "after.png"), wheel = shot("wheel", "after.png"), moved = shot("moved", "after.png");
    ASSERT_FALSE(still.pixels.empty());
    EXPECT_EQ(still.pixels, wheel.pixels);
    EXPECT_NE(still.pixels, moved.pixels);
}

// A driver without the wheel extension reports no steps.
TEST_F(Wheel, NoneWithADriverWithoutTheWheel) {
    View none = run("none", "wheel down 3\nhold shift on\nwheel down\nhold shift off\n", "TANODRAW_MOUSE=nowheel");
    ASSERT_TRUE(none.saved);
    EXPECT_EQ(none.origin_y, START);
    EXPECT_EQ(none.origin_x, START);
}

}  // namespace
