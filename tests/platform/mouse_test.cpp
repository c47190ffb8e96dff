// The mouse driver: show counter, ranges, an absent driver, and the pointer
// as the presenter composites it over the display page.
#include "platform/mouse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host.h"
#include "platform/kit.h"

namespace {

class Mouse : public ::testing::Test {
protected:
    void SetUp() override {
        host_set_backend(&host_null_backend());
        unsetenv("TANODRAW_MOUSE");
        ASSERT_EQ(kit_init_colour(), KIT_COLOUR);
        ASSERT_EQ(mouse_reset(), -1);
        mouse_host_buttons(0);
    }
    void TearDown() override {
        kit_restore_text_display();
        unsetenv("TANODRAW_MOUSE");
    }
};

void expect_state(const MouseState& got, uint16_t buttons, int col, int row) {
    EXPECT_EQ(got.buttons, buttons);
    EXPECT_EQ(got.col, col);
    EXPECT_EQ(got.row, row);
}

TEST_F(Mouse, ResetHidesCentresAndCoversTheScreen) {
    EXPECT_TRUE(mouse_vector_present());
    EXPECT_FALSE(mouse_pointer_visible());
    expect_state(mouse_read(), 0, 320, 175);
    mouse_host_position(10000, 10000);
    expect_state(mouse_read(), 0, 639, 349);
    mouse_host_position(-5, -5);
    expect_state(mouse_read(), 0, 0, 0);
}

TEST_F(Mouse, ShowCounterNeverGoesAboveZero) {
    mouse_show();
    EXPECT_TRUE(mouse_pointer_visible());
    mouse_show();  // stays at 0
    mouse_hide();
    EXPECT_FALSE(mouse_pointer_visible());
    mouse_hide();
    mouse_show();
    EXPECT_FALSE(mouse_pointer_visible());  // -1
    mouse_show();
    EXPECT_TRUE(mouse_pointer_visible());
    mouse_reset();
    EXPECT_FALSE(mouse_pointer_visible());
}

TEST_F(Mouse, NoPointerOfTheDriverInTheHerculesMode) {
    ASSERT_EQ(kit_init_hercules(), KIT_HERCULES);
    mouse_reset();
    mouse_show();
    EXPECT_FALSE(mouse_pointer_visible());
    std::vector<uint32_t> rgb(static_cast<size_t>(kit_width()) * kit_height());
    host_compose_rgb(rgb.data());
    for (uint32_t p : rgb) ASSERT_EQ(p, 0u);
}

TEST_F(Mouse, RangesClampThePointerAndTakeEitherOrder) {
    mouse_host_position(300, 200);
    mouse_set_col_range(100, 50);
    mouse_set_row_range(10, 20);
    expect_state(mouse_read(), 0, 100, 20);
    mouse_set_position(0, 0);
    expect_state(mouse_read(), 0, 50, 10);
    mouse_host_position(75, 15);
    mouse_host_buttons(5);
    expect_state(mouse_read(), 5, 75, 15);
    int col = 0, row = 0;
    mouse_take_program_move(&col, &row);
    mouse_set_position(60, 12);
    ASSERT_TRUE(mouse_take_program_move(&col, &row));
    EXPECT_EQ(col, 60);
    EXPECT_EQ(row, 12);
    EXPECT_FALSE(mouse_take_program_move(&col, &row));
}

TEST_F(Mouse, AbsentDriverAnswersZeroToEverything) {
    setenv("TANODRAW_MOUSE", "none", 1);
    EXPECT_EQ(mouse_reset(), 0);
    EXPECT_FALSE(mouse_vector_present());
    mouse_host_position(100, 100);
    mouse_host_buttons(1);
    mouse_set_position(50, 50);
    mouse_show();
    EXPECT_FALSE(mouse_pointer_visible());
    uint32_t reads = mouse_read_count();
    expect_state(mouse_read(), 0, 0, 0);
    EXPECT_EQ(mouse_read_count(), reads + 1);
    unsetenv("TANODRAW_MOUSE");
    EXPECT_EQ(mouse_reset(), -1);
}

// The wheel extension: nothing is counted before the program asks for it;
// then each read hands over the steps since the last one, at most 127 at a
// time (BH is a signed byte), and a reset drops what was not read.
TEST_F(Mouse, WheelStepsComeOnceWithEachReadAfterTheCheck) {
    mouse_host_wheel(3);
    EXPECT_EQ(mouse_read().wheel, 0);
    EXPECT_TRUE(mouse_wheel_support());
    EXPECT_EQ(mouse_read().wheel, 0);
    mouse_host_wheel(2);
    mouse_host_wheel(-5);
    MouseState m = mouse_read();
    EXPECT_EQ(m.wheel, -3);
    expect_state(m, 0, 320, 175);
    EXPECT_EQ(mouse_read().wheel, 0);
    mouse_host_wheel(300);
    EXPECT_EQ(mouse_read().wheel, 127);
    EXPECT_EQ(mouse_read().wheel, 127);
    EXPECT_EQ(mouse_read().wheel, 46);
    EXPECT_EQ(mouse_read().wheel, 0);
    mouse_host_wheel(4);
    ASSERT_EQ(mouse_reset(), -1);
    EXPECT_EQ(mouse_read().wheel, 0);
    mouse_host_wheel(1);
    EXPECT_EQ(mouse_read().wheel, 1);
}

TEST_F(Mouse, DriversWithoutTheWheelReportNone) {
    for (const char* setting : {"nowheel", "none"}) {
        SCOPED_TRACE(setting);
        setenv("TANODRAW_MOUSE", setting, 1);
        EXPECT_EQ(mouse_reset(), std::strcmp(setting, "none") == 0 ? 0 : -1);
        EXPECT_FALSE(mouse_wheel_support());
        mouse_host_wheel(3);
        EXPECT_EQ(mouse_read().wheel, 0);
    }
}

// The pointer is drawn over the picture like a hardware cursor: screen mask
// AND, pointer mask XOR on the colour index, then the palette; video memory
// keeps the page as the program drew it.
TEST_F(Mouse, PointerIsCompositedOverThePageNotIntoIt) {
    kit_fill_box(1, KIT_REPLACE, 0xFFFF, kit_display_box());  // blue
    uint16_t masks[32];
    for (int i = 0; i < 16; ++i) {
        masks[i] = 0xFFFF;
        masks[16 + i] = 0;
    }
    masks[0] = 0x3FFF;       // row 0: columns 0, 1 cleared by the screen mask
    masks[16] = 0x5000;      // row 0: columns 1 and 3 inverted
    mouse_set_pointer_shape(2, 1, masks);  // hot spot: column 2, row 1
    mouse_host_position(100, 50);
    mouse_show();

    const uint8_t* page = kit_page_pixels(kit_display_page());
    std::vector<uint8_t> before(page, page + kit_width() * kit_height());
    std::vector<uint32_t> rgb(before.size());
    host_compose_rgb(rgb.data());
    EXPECT_EQ(std::memcmp(before.data(), page, before.size()), 0);

    auto at = [&](int row, int col) { return rgb[static_cast<size_t>(row) * kit_width() + col]; };
    const uint32_t blue = kit_ega_rgb(1), black = kit_ega_rgb(0), white = kit_ega_rgb(63),
                   yellow = kit_ega_rgb(62);
    EXPECT_EQ(at(49, 98), black);   // screen 0, pointer 0
    EXPECT_EQ(at(49, 99), white);   // screen 0, pointer 1: 0 ^ 15
    EXPECT_EQ(at(49, 100), blue);   // screen 1, pointer 0
    EXPECT_EQ(at(49, 101), yellow); // screen 1, pointer 1: 1 ^ 15 = 14
    EXPECT_EQ(at(48, 99), blue);    // above the shape
    EXPECT_EQ(at(50, 99), blue);    // transparent rows

    uint8_t palette[16];
    kit_read_palette(palette, 16);
    palette[15] = 4;  // index 15 shown red
    kit_set_palette(palette, 16);
    host_compose_rgb(rgb.data());
    EXPECT_EQ(at(49, 99), kit_ega_rgb(4));

    mouse_hide();
    host_compose_rgb(rgb.data());
    EXPECT_EQ(at(49, 98), blue);
    EXPECT_EQ(at(49, 99), blue);
}

// Pointer at the screen's corner: the shape is cut at the edges.
TEST_F(Mouse, PointerAtTheEdgeIsCut) {
    kit_fill_box(1, KIT_REPLACE, 0xFFFF, kit_display_box());
    mouse_host_position(639, 349);
    mouse_show();
    std::vector<uint32_t> rgb(static_cast<size_t>(kit_width()) * kit_height());
    host_compose_rgb(rgb.data());
    EXPECT_EQ(rgb.back(), 0u);  // the arrow's tip is its black outline
    EXPECT_EQ(rgb[rgb.size() - 2], kit_ega_rgb(1));
    mouse_host_position(0, 0);
    host_compose_rgb(rgb.data());
    EXPECT_EQ(rgb[static_cast<size_t>(3) * kit_width() + 1], 0xFFFFFFu);  // inside the default arrow
    EXPECT_EQ(rgb[static_cast<size_t>(3) * kit_width() + 12], kit_ega_rgb(1));  // beside it
}

}  // namespace
