// The window's title and icon as the program hands them to the host: the
// diagram's file name without its folder, "*" while modified, sent again
// only when one of them changed; the icon is the program's icon of the
// panel's logo.
#include "core/window_title.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/logo.h"
#include "core/startup.h"
#include "model/objects.h"
#include "platform/host.h"
#include "platform/kit.h"

namespace {

TEST(WindowTitle, NameWithoutItsFolderAndAStarWhileModified) {
    struct Case {
        const char* path;
        bool modified;
        const char* title;
    };
    const Case cases[] = {
        {"TANO.TNO", false, "TANO.TNO - TANODRAW"},
        {"CHART.TNO", true, "*CHART.TNO - TANODRAW"},
        {"C:\\WORK\\FLOW\\CHART.TNO", false, "CHART.TNO - TANODRAW"},
        {"A:CHART.TNO", true, "*CHART.TNO - TANODRAW"},
        {"..\\SUB\\X.TNO", false, "X.TNO - TANODRAW"},
    };
    for (const Case& c : cases) {
        char title[100];
        window_title_text(c.path, c.modified, title, sizeof title);
        EXPECT_STREQ(title, c.title) << c.path;
    }
}

// The title follows the name and the flag; between changes nothing is sent.
int decorations = 0;
void count_decoration() { ++decorations; }

TEST(WindowTitle, FollowsTheFileNameAndTheModifiedFlag) {
    HostBackend watching = host_null_backend();
    watching.decorate = count_decoration;
    host_set_backend(&watching);
    std::strcpy(diagram.file_name, "CHART.TNO");
    diagram.modified = 0;
    window_title_update();
    EXPECT_STREQ(host_window_title(), "CHART.TNO - TANODRAW");
    EXPECT_EQ(decorations, 1);
    window_title_update();
    EXPECT_EQ(decorations, 1);
    diagram.modified = 1;
    window_title_update();
    EXPECT_STREQ(host_window_title(), "*CHART.TNO - TANODRAW");
    std::strcpy(diagram.file_name, "C:\\OTHER.TNO");
    window_title_update();
    EXPECT_STREQ(host_window_title(), "*OTHER.TNO - TANODRAW");
    diagram.modified = 0;
    window_title_update();
    EXPECT_STREQ(host_window_title(), "OTHER.TNO - TANODRAW");
    EXPECT_EQ(decorations, 4);
    host_set_backend(&host_null_backend());
}

// The window's icon is the desktop entry's, opaque.
TEST(WindowIcon, IsTheProgramsIconOfTheLogo) {
    host_set_backend(&host_null_backend());
    window_icon_install();
    const uint32_t* icon = nullptr;
    int w = 0, h = 0;
    ASSERT_TRUE(host_window_icon(&icon, &w, &h));
    ASSERT_EQ(w, WINDOW_ICON_SIZE);
    ASSERT_EQ(h, WINDOW_ICON_SIZE);
    std::vector<uint32_t> desktop = logo_icon_pixels(WINDOW_ICON_SIZE);
    ASSERT_EQ(desktop.size(), static_cast<size_t>(w * h));
    int logo = 0;
    for (int i = 0; i < w * h; ++i) {
        ASSERT_EQ(icon[i], 0xFF000000u | desktop[i]) << i;
        logo += desktop[i] == kit_ega_rgb(program_palette[1]);
    }
    EXPECT_GT(logo, 100);  // the logo's blue is there
}

}  // namespace
