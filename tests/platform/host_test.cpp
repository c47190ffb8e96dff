// The host poll: an idle program waits in the backend instead of spinning,
// the picture is presented when it changed and only then, delays run on
// virtual time, quit requests are taken once; and the BIOS data the
// program detects its adapter with.
#include "platform/host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/kit.h"
#include "platform/mouse.h"

namespace {

struct Counts {
    int opens = 0, closes = 0, presents = 0, pumps = 0;
    uint32_t last_wait = 0;
    uint64_t waited = 0;
};
Counts counts;

bool count_open(int, int) { return ++counts.opens, true; }
void count_close() { ++counts.closes; }
void count_pump(uint32_t wait_ms) {
    ++counts.pumps;
    counts.last_wait = wait_ms;
    counts.waited += wait_ms;
}
// What a present shows: the rows that changed, and the picture.
std::vector<int> presented_rows;
std::vector<uint32_t> presented;
void count_present() {
    ++counts.presents;
    const uint8_t* changed = nullptr;
    const uint32_t* picture = host_picture(&changed);
    presented_rows.clear();
    if (!picture) return;
    presented.resize(static_cast<size_t>(kit_width()) * static_cast<size_t>(kit_height()));
    for (int y = 0; y < kit_height(); ++y) {
        if (!changed[y]) continue;
        presented_rows.push_back(y);
        std::copy(picture + y * kit_width(), picture + (y + 1) * kit_width(), presented.begin() + y * kit_width());
    }
}
void nothing() {}
void no_tone(uint32_t) {}
// A backend that only counts (its waits do not sleep).
const HostBackend COUNTING = {"counting", count_open, count_close, count_pump, count_present, nothing, nothing,
                              no_tone};
// The same with a cursor of its own for the driver's pointer.
int cursor_calls = 0;
HostPointer cursor_given{};
bool take_cursor(const HostPointer& p) {
    ++cursor_calls;
    cursor_given = p;
    return true;
}
const HostBackend WITH_CURSOR = {"cursor", count_open, count_close, count_pump, count_present, nothing, nothing,
                                 no_tone, nullptr, take_cursor};

class Host : public ::testing::Test {
protected:
    void SetUp() override {
        host_set_backend(&COUNTING);
        ASSERT_EQ(kit_init_colour(), KIT_COLOUR);
        mouse_reset();
        counts = Counts{};
    }
    void TearDown() override {
        kit_restore_text_display();
        clock_set_virtual(false);
        host_set_backend(&host_null_backend());
    }
    // Polls for ms milliseconds of real time, sleeping the pump's waits (the
    // picture is presented at most once per display refresh).
    static void polls_for(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            host_poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(counts.last_wait, 5)));
        }
    }
    // Polls until the count of presents reaches n (or a second has gone).
    static void polls_until_presents(int n) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (counts.presents < n && std::chrono::steady_clock::now() < end) {
            host_poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Polls n times; returns how many of those pumps waited.
    static int polls_that_waited(int n) {
        int waited = 0;
        for (int i = 0; i < n; ++i) {
            host_poll();
            if (counts.last_wait > 0) ++waited;
        }
        return waited;
    }
};

TEST_F(Host, IdlePollsWaitInTheBackendAndInputOrDrawingEndsTheWait) {
    EXPECT_GE(polls_that_waited(100), 90);
    EXPECT_EQ(counts.pumps, 100);
    EXPECT_GE(counts.last_wait, 5u);

    host_note_input();
    host_poll();
    EXPECT_EQ(counts.last_wait, 0u);
    EXPECT_GE(polls_that_waited(100), 90);

    kit_fill_box(4, KIT_REPLACE, 0xFFFF, KitBox{0, 0, 10, 10});
    host_poll();
    EXPECT_EQ(counts.last_wait, 0u);
}

// A change is shown within a display refresh, and only a change: the
// picture drawn, the composited pointer shown or moved.
TEST_F(Host, PresentsOnlyWhenThePictureOrThePointerChanged) {
    host_poll();
    EXPECT_EQ(counts.presents, 1);  // a new mode is shown at once
    polls_for(50);
    EXPECT_EQ(counts.presents, 1);

    kit_fill_box(4, KIT_REPLACE, 0xFFFF, KitBox{0, 0, 10, 10});
    polls_until_presents(2);
    polls_for(50);
    EXPECT_EQ(counts.presents, 2);

    mouse_host_position(100, 100);  // hidden pointer: nothing to show
    polls_for(50);
    EXPECT_EQ(counts.presents, 2);
    mouse_show();
    polls_until_presents(3);
    mouse_host_position(101, 100);
    polls_until_presents(4);
    polls_for(50);
    EXPECT_EQ(counts.presents, 4);
}

// The changes of one refresh interval come in one present, with only the
// rows that changed: those drawn into and those the composited pointer
// left and reached.  (A refresh of half a second here, so that the
// interval surely holds both changes.)
TEST_F(Host, ChangesWithinARefreshComeInOnePresentOfTheirRows) {
    host_set_refresh_interval_us(500000);
    host_poll();
    ASSERT_EQ(counts.presents, 1);
    kit_fill_box(1, KIT_REPLACE, 0xFFFF, KitBox{0, 200, 20, 200});
    polls_until_presents(2);  // the first change after a quiet interval comes at once
    // Kit y counts from the bottom: kit rows 340..349 are screen rows 0..9.
    kit_fill_box(2, KIT_REPLACE, 0xFFFF, KitBox{0, 340, 20, 349});
    host_poll();
    kit_fill_box(4, KIT_REPLACE, 0xFFFF, KitBox{0, 0, 20, 0});
    host_poll();
    EXPECT_EQ(counts.presents, 2);
    polls_until_presents(3);
    polls_for(40);
    ASSERT_EQ(counts.presents, 3);
    std::vector<int> expected;
    for (int y = 0; y < 10; ++y) expected.push_back(y);
    expected.push_back(349);
    EXPECT_EQ(presented_rows, expected);
    EXPECT_EQ(presented[0], kit_ega_rgb(kit_palette_registers()[2]));
    EXPECT_EQ(presented[349 * 640], kit_ega_rgb(kit_palette_registers()[4]));
    host_set_refresh_interval_us(0);

    mouse_show();
    mouse_host_position(50, 200);
    polls_until_presents(4);
    mouse_host_position(50, 210);
    polls_until_presents(5);
    int16_t hot_col, hot_row;
    uint16_t masks[32];
    mouse_pointer_shape(&hot_col, &hot_row, masks);
    // The rows of the pointer at 200 and at 210.
    ASSERT_FALSE(presented_rows.empty());
    EXPECT_EQ(presented_rows.front(), 200 - hot_row);
    EXPECT_EQ(presented_rows.back(), 210 - hot_row + 15);
    // The whole picture, as a shot composes it.
    std::vector<uint32_t> shot(presented.size());
    host_compose_rgb(shot.data());
    EXPECT_TRUE(shot == presented);
}

// A backend that shows the driver's pointer as its own cursor gets its
// shape and visibility, and the pointer's motion alone presents nothing.
TEST_F(Host, AHostCursorTakesThePointerAndItsMotionPresentsNothing) {
    host_set_backend(&WITH_CURSOR);
    kit_restore_text_display();
    ASSERT_EQ(kit_init_colour(), KIT_COLOUR);
    mouse_reset();
    counts = Counts{};
    cursor_calls = 0;
    host_poll();
    polls_for(40);
    EXPECT_EQ(counts.presents, 1);
    EXPECT_GE(cursor_calls, 1);
    EXPECT_FALSE(cursor_given.visible);
    mouse_show();
    polls_for(40);
    EXPECT_TRUE(cursor_given.visible);
    int16_t hot_col, hot_row;
    uint16_t masks[32];
    mouse_pointer_shape(&hot_col, &hot_row, masks);
    EXPECT_EQ(std::vector<uint16_t>(masks, masks + 32), std::vector<uint16_t>(cursor_given.masks, cursor_given.masks + 32));
    EXPECT_EQ(counts.presents, 1) << "showing the host's cursor changes no picture";
    const int calls = cursor_calls;
    for (int i = 0; i < 50; ++i) {
        mouse_host_position(100 + i, 100 + i);
        polls_for(2);
    }
    EXPECT_EQ(counts.presents, 1);
    EXPECT_EQ(cursor_calls, calls);
    // The picture the presenter keeps leaves the pointer out.
    kit_fill_box(2, KIT_REPLACE, 0xFFFF, KitBox{0, 0, 639, 349});
    polls_until_presents(2);
    std::vector<uint32_t> page(presented.size(), kit_ega_rgb(kit_palette_registers()[2]));
    EXPECT_TRUE(presented == page);
    mouse_hide();
    polls_for(40);
    EXPECT_FALSE(cursor_given.visible);
}

TEST_F(Host, KitModesOpenAndCloseTheDisplay) {
    kit_restore_text_display();
    EXPECT_EQ(counts.closes, 1);
    EXPECT_EQ(bios_data_byte(0x49), 3);
    ASSERT_EQ(kit_init_colour(), KIT_COLOUR);
    EXPECT_EQ(counts.opens, 1);
    EXPECT_EQ(bios_data_byte(0x49), 0x10);
}

TEST_F(Host, VirtualDelayPumpsWithoutRealWaiting) {
    clock_set_virtual(true);
    uint64_t start = clock_monotonic_ms();
    uint32_t hundredths = clock_hundredths();
    clock_delay_ms(2000);
    EXPECT_EQ(clock_monotonic_ms() - start, 2000u);
    EXPECT_EQ(counts.waited, 2000u);
    EXPECT_GE(clock_hundredths() - hundredths, 200u);
    EXPECT_LT(clock_hundredths() - hundredths, 205u);
}

TEST_F(Host, QuitRequestIsTakenOnce) {
    EXPECT_FALSE(host_quit_pending());
    host_request_quit();
    EXPECT_TRUE(host_quit_pending());
    EXPECT_TRUE(host_take_quit_request());
    EXPECT_FALSE(host_take_quit_request());
    EXPECT_FALSE(host_quit_pending());
}

// The EGA information the program checks: bit 3 of byte 0x87 clear, and
// the video BIOS answering with the mono bit and memory size of that byte.
TEST(Bios, ReportsAnActiveColourEga) {
    uint8_t info = bios_data_byte(0x87);
    EgaInformation ega = video_bios_ega_information();
    EXPECT_EQ(info & 0x08, 0);
    EXPECT_EQ(ega.bh, (info >> 1) & 1);
    EXPECT_EQ(ega.bh, 0);
    EXPECT_EQ(ega.bl, (info >> 5) & 3);
    bios_set_data_byte(0x17, 0x08);
    EXPECT_EQ(bios_data_byte(0x17), 0x08);
    bios_set_data_byte(0x17, 0);
}

}  // namespace
