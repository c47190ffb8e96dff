// The command panel in the running editor, on both displays: the screen
// with the panel as the reference shows it, the maker's banner until the
// first event, the panel hidden and shown again by Alt+R, the zoom label
// after zooming, and the Scroll Lock announcement of a feature (Ctrl+Esc is
// never announced).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/startup.h"
#include "platform/kit.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

namespace {

const uint32_t BLACK = 0x000000;

class PanelRun : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = scratch_dir("panel_" + name);
    }
    bool hercules() const { return GetParam(); }
    int width() const { return hercules() ? 720 : 640; }
    int panel_left() const { return width() - 108; }
    int layout_col(int col) const { return panel_left() + (hercules() ? 3 : 0) + col; }
    int screen_font_advance() const { return hercules() ? 9 : 8; }

    // Runs tanodraw on the script in the scratch folder; returns the log.
    std::string run(const std::string& script) {
        std::ofstream(dir + "/script.txt", std::ios::binary) << script;
        std::string cmd = "cd " + shell_quote(dir) + " && env TANOUSER=" + shell_quote(dir) +
                          " TANODRAW_SCRIPT=script.txt TANODRAW_LOG=log.txt " +
                          (hercules() ? "TANODRAW_DISPLAY=hercules " : "") + "timeout 120 " +
                          shell_quote(binary_path("tanodraw")) + " > out.txt 2> err.txt";
        std::remove((dir + "/log.txt").c_str());
        int raw = std::system(cmd.c_str());
        EXPECT_TRUE(raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
        EXPECT_EQ(read_file(dir + "/err.txt"), "");
        return read_file(dir + "/log.txt");
    }

    PngImage shot(const std::string& name) {
        return read_shot(dir + "/" + name);
    }

    // The small-font text exactly at its base row and left column.
    static bool small_at(const PngImage& image, const char* text, uint32_t ink, int row, int col) {
        return find_text(image, text, TextFont::SMALL, 6, ink, row, col, row, col).found;
    }
    // The small-font text anywhere in the panel's columns.
    bool small_in_panel(const PngImage& image, const char* text, uint32_t ink) const {
        return find_text(image, text, TextFont::SMALL, 6, ink, 0, panel_left(), image.height - 1, width() - 1).found;
    }

    // The panel's columns of two pictures agree, pixel by pixel.
    ::testing::AssertionResult same_panel(const PngImage& a, const PngImage& b) const {
        if (a.width != b.width || a.height != b.height) return ::testing::AssertionFailure() << "sizes differ";
        int differing = 0;
        for (int row = 0; row < a.height; ++row)
            for (int col = panel_left(); col < a.width; ++col) differing += a.at(row, col) != b.at(row, col);
        if (differing == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differing << " pixels of the panel differ";
    }

    std::string dir;
};

INSTANTIATE_TEST_SUITE_P(BothDisplays, PanelRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                             return param_info.param ? std::string("Hercules") : std::string("Colour");
                         });

// The first picture carries the maker's banner; after the first motion the
// foot shows the diagram's name, and the panel is the one of the reference
// shot that was checked by eye.
TEST_P(PanelRun, ScreenShowsThePanelWithTheBannerThenTheFileName) {
    std::string log = run("shot banner.png\nmove 150 200\nshot panel.png\nkey ctrl+esc\n");
    EXPECT_NE(log.find("exit"), std::string::npos) << log;
    PngImage banner = shot("banner.png"), panel = shot("panel.png");
    uint32_t banner_ink = hercules() ? 0xFFFFFF : kit_ega_rgb(program_palette[1]);
    uint32_t name_ink = hercules() ? 0xFFFFFF : BLACK;
    int foot = banner.height - 1 - 5;
    EXPECT_TRUE(small_at(banner, "QUORVALE", banner_ink, foot, panel_left() + (hercules() ? 58 : 62) - 24));
    EXPECT_FALSE(small_in_panel(banner, "TANO.TNO", name_ink));
    EXPECT_TRUE(small_at(panel, "TANO.TNO", name_ink, foot, panel_left() + 58 - 24));
    EXPECT_FALSE(small_in_panel(panel, "QUORVALE", banner_ink));

    PngImage reference;
    std::string error;
    ASSERT_TRUE(png_read(source_path(std::string("tests/core/reference/") +
                                     (hercules() ? "panel_hercules.png" : "panel_colour.png")),
                         &reference, &error))
        << error;
    EXPECT_TRUE(same_panel(panel, reference));
}

TEST_P(PanelRun, AltRHidesThePanelAndShowsItAgain) {
    run("move 150 200\nshot shown.png\nkey alt+r\nshot hidden.png\nkey alt+r\nshot again.png\nkey ctrl+esc\n");
    PngImage shown = shot("shown.png"), hidden = shot("hidden.png"), again = shot("again.png");
    EXPECT_TRUE(small_in_panel(shown, "PREFERENCES", BLACK));
    EXPECT_FALSE(small_in_panel(hidden, "PREFERENCES", BLACK));
    // The drawing area reaches the right side: its background fills the
    // panel's columns (only the dotted diagram border may cross them).
    uint32_t background = hidden.at(100, 10);
    int other = 0;
    for (int row = 0; row < hidden.height; ++row)
        for (int col = panel_left(); col < width(); ++col) other += hidden.at(row, col) != background;
    EXPECT_LT(other, hidden.height) << "the panel's columns show the drawing area";
    EXPECT_TRUE(same_panel(again, shown));
}

// The label's pieces at their places (the separators run through the
// blanks between them).
TEST_P(PanelRun, ZoomLabelReadsZoomOrUnzoom) {
    run("move 150 200\nshot one.png\nkey pgup\nshot in.png\nkey pgdn\nshot back.png\nkey ctrl+esc\n");
    struct Case {
        const char* shot;
        bool zoomed;
    } cases[] = {{"one.png", false}, {"in.png", true}, {"back.png", false}};
    for (const Case& c : cases) {
        PngImage image = shot(c.shot);
        EXPECT_TRUE(small_at(image, "IN", BLACK, 273, layout_col(12))) << c.shot;
        EXPECT_TRUE(small_at(image, "OUT", BLACK, 273, layout_col(78))) << c.shot;
        EXPECT_EQ(small_at(image, "UNZOOM", BLACK, 273, layout_col(36)), c.zoomed) << c.shot;
        EXPECT_EQ(small_at(image, " ZOOM ", BLACK, 273, layout_col(36)), !c.zoomed) << c.shot;
    }
}

// With Scroll Lock on, F2 first shows its name for two seconds of the
// virtual clock; Ctrl+Esc ends the program at once.
TEST_P(PanelRun, ScrollLockAnnouncesConnectForTwoSecondsButNotCtrlEsc) {
    run("move 150 200\nscrolllock on\nkey f2\nwait 1900\nshot during.png\nwait 300\nshot after.png\n"
        "scrolllock off\nkey esc\nkey ctrl+esc\n");
    PngImage during = shot("during.png"), after = shot("after.png");
    int advance = screen_font_advance();
    TextPlace title = find_text(during, "Executing feature:", TextFont::SCREEN, advance, BLACK, 120, 150, 200, 300);
    TextPlace name = find_text(during, "6   Connect", TextFont::SCREEN, advance, BLACK, 120, 150, 220, 300);
    EXPECT_TRUE(title.found);
    EXPECT_TRUE(name.found);
    EXPECT_FALSE(find_text(after, "Executing feature:", TextFont::SCREEN, advance, BLACK, 0, 0, after.height - 1,
                           after.width - 1)
                     .found);

    std::string log = run("move 150 200\nscrolllock on\nkey ctrl+esc\nwait 500\nshot late.png\n");
    EXPECT_NE(log.find("exit"), std::string::npos) << log;
    EXPECT_EQ(log.find("shot"), std::string::npos) << "the program ended before half a second had passed";
}

}  // namespace
