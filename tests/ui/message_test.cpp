// The message box: it shows its text with a beep, waits for buttons held at
// the start to be released, closes on any key (an extended key taken whole)
// or any button change wherever the pointer is, and restores the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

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
