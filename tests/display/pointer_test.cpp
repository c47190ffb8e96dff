// The pointer: the driver's pointer and its three shapes in the colour mode,
// the program's exclusive-or pointer in the Hercules mode.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "display/pointer.h"
#include "display/redraw.h"
#include "display/view.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/kit.h"
#include "platform/mouse.h"
#include "ui/input.h"

namespace {

// Compares copies of the display page taken before and after pointer calls, so any stray or
// leftover pixel shows up. SetUp() chooses no display mode, so a test calls enter() before it
// looks at pixels or moves the pointer. The shape, the suppress flag and the drawn state are
// globals that outlive a test, hence the resets in TearDown().
class Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        host_set_backend(&host_null_backend());
        clock_set_virtual(true);
        soft_pointer_suppress = 0;
    }
    void TearDown() override {
        soft_pointer_hide();
        soft_pointer_suppress = 0;
        set_pointer_shape(POINTER_NORMAL);
        kit_restore_text_display();
    }

    void enter(bool hercules) {
        ASSERT_NE(hercules ? kit_init_hercules() : kit_init_colour(), 0);
        set_display_mode_constants(hercules ? KIT_HERCULES : KIT_COLOUR);
        drawing_colour = 1;
        set_view_origin(10000, 10000);
        mouse_reset();
    }
    // The host call takes the column first, so the arguments change places; read_pointer() then
    // lets the program take up the new position.
    void point_at(int row, int col) {
        mouse_host_position(col, row);
        read_pointer();
    }
    static std::vector<uint8_t> page() {
        const uint8_t* p = kit_page_pixels(kit_display_page());
        return std::vector<uint8_t>(p, p + kit_width() * kit_height());
    }
    // Lit pixels of the display page outside the 9 x 13 box at (row, col),
    // and inside it.
    static void count(int row, int col, int* inside, int* outside) {
        *inside = *outside = 0;
        // The box is half open: for (50, 60) it holds rows 50 to 62 and columns 60 to 68. Pixels
        // lit before the pointer was drawn are counted too.
        std::vector<uint8_t> p = page();
        for (int r = 0; r < kit_height(); r++)
            for (int c = 0; c < kit_width(); c++)
                if (p[r * kit_width() + c])
                    (r >= row && r < row + 13 && c >= col && c < col + 9 ? *inside : *outside) += 1;
    }
};

TEST_F(Pointer, ColourModeUsesTheDriverWithThreeShapes) {
    enter(false);
    std::vector<uint8_t> before = page();
    EXPECT_FALSE(mouse_pointer_visible());
    pointer_show();
    EXPECT_TRUE(mouse_pointer_visible());
    soft_pointer_show();
    EXPECT_FALSE(soft_pointer_drawn()) << "no software pointer in the colour mode";
    EXPECT_EQ(page(), before) << "the driver's pointer is not in video memory";
    pointer_hide();
    EXPECT_FALSE(mouse_pointer_visible());

    std::set<std::vector<uint16_t>> seen;
    for (PointerShape s : {POINTER_NORMAL, POINTER_BUSY, POINTER_CONNECT}) {
        set_pointer_shape(s);
        EXPECT_EQ(current_pointer_shape(), s);
        int16_t hot_col = -1, hot_row = -1;
        uint16_t masks[32];
        mouse_pointer_shape(&hot_col, &hot_row, masks);
        EXPECT_EQ(hot_col, 0);
        EXPECT_EQ(hot_row, 0);
        // Bit 15 is the leftmost pixel of row 0, which is the hot spot. The driver ANDs the screen
        // with words 0 to 15, then exclusive-ors words 16 to 31, so a 0 here makes the pixel
        // independent of the background.
        EXPECT_EQ(masks[0] & 0x8000, 0) << "the hot spot pixel belongs to the shape";
        for (int r = 0; r < 16; r++)
            EXPECT_EQ(masks[16 + r] & masks[r], 0) << "white pixels are cleared by the screen mask first";
        seen.insert(std::vector<uint16_t>(masks, masks + 32));
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Pointer, HerculesSoftwarePointerIsRemovedWhereItWasDrawn) {
    enter(true);
    std::vector<uint8_t> before = page();
    point_at(50, 60);
    soft_pointer_show();
    ASSERT_TRUE(soft_pointer_drawn());
    int inside = 0, outside = 0;
    count(50, 60, &inside, &outside);
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0) << "the pointer's top-left is the pointer position";
    EXPECT_TRUE(page()[50 * kit_width() + 60]) << "the hot spot is lit";
    // A second exclusive-or drawing would erase the first with the drawn flag still set; the later
    // hide would then bring the picture back and the comparison with the first copy would fail.
    soft_pointer_show();
    EXPECT_TRUE(soft_pointer_drawn()) << "showing twice draws once";

    // Moved and given another shape meanwhile: the old picture still goes.
    point_at(200, 300);
    set_pointer_shape(POINTER_CONNECT);
    // Hiding has to repeat the picture at (50, 60) in its old shape; using the present position
    // and shape would leave it there and add another.
    soft_pointer_hide();
    EXPECT_EQ(page(), before);
    soft_pointer_toggle();
    count(200, 300, &inside, &outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    soft_pointer_toggle();
    EXPECT_EQ(page(), before);

    // A shape of its own for each use.
    std::set<std::vector<uint8_t>> pictures;
    for (PointerShape s : {POINTER_NORMAL, POINTER_BUSY, POINTER_CONNECT}) {
        set_pointer_shape(s);
        soft_pointer_show();
        pictures.insert(page());
        soft_pointer_hide();
    }
    EXPECT_EQ(pictures.size(), 3u);
    EXPECT_EQ(page(), before);
}

TEST_F(Pointer, SuppressedSoftwarePointerIsNotDrawn) {
    enter(true);
    std::vector<uint8_t> before = page();
    point_at(100, 100);
    soft_pointer_suppress = 1;
    // With the pointer hidden, a toggle would normally draw it. The suppress flag must stop both
    // the pixels and the drawn state, or a later hide would exclusive-or a picture that is not
    // there.
    soft_pointer_toggle();
    EXPECT_FALSE(soft_pointer_drawn());
    EXPECT_EQ(page(), before);
    pointer_show();
    EXPECT_FALSE(mouse_pointer_visible()) << "the driver draws nothing in the Hercules mode";
}

}  // namespace
