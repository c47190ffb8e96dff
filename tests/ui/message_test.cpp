// The message box: it shows its text with a beep, waits for buttons held at
// the start to be released, closes on any key (an extended key taken whole)
// or any button change wherever the pointer is, and restores the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/controls.h"
#include "display/redraw.h"
#include "display/view.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/kit.h"
#include "platform/mouse.h"
#include "ui/input.h"
#include "ui/message.h"

namespace {

std::function<void()> pump_hook;
std::vector<uint32_t> tones;

const HostBackend test_backend = {
    "test",
    [](int, int) { return true; },
    [] {},
    [](uint32_t) {
        if (pump_hook) pump_hook();
    },
    [] {},
    [] {},
    [] {},
    [](uint32_t hz) { tones.push_back(hz); },
};

class MessageBox : public ::testing::Test {
protected:
    void SetUp() override {
        host_set_backend(&test_backend);
        clock_set_virtual(true);
        pump_hook = nullptr;
        tones.clear();
        keyboard_clear();
        ASSERT_EQ(kit_init_colour(), KIT_COLOUR);
        set_display_mode_constants(KIT_COLOUR);
        background_colour = 1;
        drawing_colour = 15 ^ 1;
        menu_colour = 0;
        current_colour = drawing_colour;
        set_view_origin(10000, 10000);
        clear_screen();
        draw_line(10050, 10000, 10300, 10600);  // something under the box
        mouse_reset();
        mouse_host_buttons(0);
        mouse_host_position(200, 100);
        read_pointer();
        before = page();
    }
    void TearDown() override {
        pump_hook = nullptr;
        kit_restore_text_display();
    }

    static std::vector<uint8_t> page() {
        const uint8_t* p = kit_page_pixels(kit_display_page());
        return std::vector<uint8_t>(p, p + kit_width() * kit_height());
    }

    std::vector<uint8_t> before;
};

TEST_F(MessageBox, ExtendedKeyClosesAndScreenComesBack) {
    bool shown = false;
    pump_hook = [&] {
        if (!shown && page() != before) {
            shown = true;
            keyboard_push_code(0x3B00);  // F1
        }
    };
    show_message("Disk full");
    EXPECT_TRUE(shown);
    EXPECT_FALSE(dos_char_waiting()) << "both bytes of the extended key are taken";
    EXPECT_EQ(page(), before);
    ASSERT_GE(tones.size(), 1u);
    EXPECT_EQ(tones[0], 1193182u / 6500u);
}

// The box is one text line high and as wide as its text plus the button's
// 34 columns; the button and the text follow the frame where it went when
// it had to be moved to stay on the screen.
TEST_F(MessageBox, BoxFitsTheTextAndFollowsTheFrame) {
    struct Case {
        const char* text;
        int row, col;   // pointer on the screen
        int t, l;       // content's top-left on the screen
    } cases[] = {
        {"Disk full", 100, 200, 88, 205},
        {"Invalid file name", 345, 630, 349 - 24, 639 - (17 * 8 - 1 + 34 + 13)},
    };
    for (const Case& c : cases) {
        mouse_host_position(c.col, c.row);
        read_pointer();
        int n = static_cast<int>(std::strlen(c.text));
        int width = n * (char_width + 1) - 1 + 34;
        bool shown = false;
        int16_t top = 0, left = 0, height = 0, outer_width = 0;
        int text_white = 0, gap_white = 0;
        pump_hook = [&] {
            if (shown || page() == before) return;
            shown = true;
            top = popup_top;
            left = popup_left;
            height = popup_height;
            outer_width = popup_width;
            std::vector<uint8_t> p = page();
            for (int r = c.t + 1; r <= c.t + 15; r++) {
                for (int x = c.l + 27; x < c.l + 34; x++) gap_white += p[r * kit_width() + x] == 15;
                for (int x = c.l + 34; x < c.l + width; x++) text_white += p[r * kit_width() + x] == 15;
            }
            keyboard_push_code(0x1C0D);
        };
        show_message(c.text);
        pump_hook = nullptr;
        ASSERT_TRUE(shown) << c.text;
        EXPECT_EQ(height, 15 + 10) << c.text;
        EXPECT_EQ(outer_width, width + 16) << c.text;
        EXPECT_EQ(top, c.t - 5) << c.text;
        EXPECT_EQ(left, c.l - 8) << c.text;
        EXPECT_GT(text_white, 3 * n) << c.text << ": the text in the foreground colour right of the button";
        EXPECT_EQ(gap_white, 0) << c.text << ": nothing between the button and the text";
        EXPECT_EQ(page(), before) << c.text;
    }
}

// A button held when the box opens is waited for; its release does not
// close the box; the next press does, with the pointer far from the button.
TEST_F(MessageBox, HeldButtonIsWaitedForThenAnyPressCloses) {
    mouse_host_buttons(1);
    read_pointer();
    int pumps = 0;
    bool open_after_release = false;
    pump_hook = [&] {
        ++pumps;
        if (pumps == 5) mouse_host_buttons(0);
        if (pumps == 10) {
            open_after_release = page() != before;
            mouse_host_position(600, 340);
        }
        if (pumps == 15) mouse_host_buttons(2);
    };
    show_message("File is improper format for load");
    EXPECT_TRUE(open_after_release);
    EXPECT_GE(pumps, 15);
    EXPECT_EQ(pointer_buttons, 2);
    EXPECT_EQ(page(), before);
}

}  // namespace
