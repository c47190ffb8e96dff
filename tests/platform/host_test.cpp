// The host poll: an idle program waits in the backend instead of spinning,
// the picture is presented when it changed and only then, delays run on
// virtual time, quit requests are taken once; and the BIOS data the
// program detects its adapter with.
#include "platform/host.h"

#include <gtest/gtest.h>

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
void count_present() { ++counts.presents; }
void nothing() {}
void no_tone(uint32_t) {}
// A backend that only counts (its waits do not sleep).
const HostBackend COUNTING = {"counting", count_open, count_close, count_pump, count_present, nothing, nothing,
                              no_tone};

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

TEST_F(Host, PresentsOnlyWhenThePictureOrThePointerChanged) {
    host_poll();
    EXPECT_EQ(counts.presents, 1);  // a new mode is shown once
    polls_that_waited(20);
    EXPECT_EQ(counts.presents, 1);

    kit_fill_box(4, KIT_REPLACE, 0xFFFF, KitBox{0, 0, 10, 10});
    polls_that_waited(20);
    EXPECT_EQ(counts.presents, 2);

    mouse_host_position(100, 100);  // hidden pointer: nothing to show
    polls_that_waited(20);
    EXPECT_EQ(counts.presents, 2);
    mouse_show();
    polls_that_waited(20);
    EXPECT_EQ(counts.presents, 3);
    mouse_host_position(101, 100);
    polls_that_waited(20);
    EXPECT_EQ(counts.presents, 4);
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
