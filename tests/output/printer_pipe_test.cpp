// Printing into a printer port that pipes into a command: a command that
// never reads, or never ends, holds the print only until Ctrl-Break (from
// the window or from the terminal), which ends it at once; a command that
// ends early gives the write error.
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/startup.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "tests/output/print_fixture.h"

namespace {

// A backend whose pumps count, and whose pump number break_at raises a
// Ctrl-Break, the window's way or the terminal's (SIGINT).
int pumps = 0;
int break_at = 0;
bool by_signal = false;
std::chrono::steady_clock::time_point broken_at;

void counting_pump(uint32_t) {
    if (++pumps != break_at) return;
    broken_at = std::chrono::steady_clock::now();
    if (by_signal) std::raise(SIGINT);
    else raise_ctrl_break();
}
bool quiet_open(int, int) { return true; }
void quiet_nothing() {}
void quiet_tone(uint32_t) {}
const HostBackend COUNTING = {"counting", quiet_open, quiet_nothing, counting_pump, quiet_nothing,
                              quiet_nothing, quiet_nothing, quiet_tone};

class PrinterPipe : public PrintTest {
protected:
    CtrlBreakHandler previous = nullptr;

    void SetUp() override {
        PrintTest::SetUp();
        host_set_backend(&COUNTING);
        previous = set_ctrl_break_handler(ctrl_break_handler);
        pumps = 0;
        break_at = 0;
        by_signal = false;
        std::strcpy(printer_setup.port, "LPT1");
        printer_setup.printer_type = PRINTER_POSTSCRIPT;
    }
    void TearDown() override {
        set_ctrl_break_handler(previous);
        host_set_backend(&host_null_backend());
        unsetenv("TANODRAW_LPT1");
        dos_reinitialize();
        PrintTest::TearDown();
    }

    void port(const char* destination) {
        setenv("TANODRAW_LPT1", destination, 1);
        dos_reinitialize();
    }
};

// A command that never reads: with a document larger than the pipe holds
// the writes wait, with a small one the wait for the command to end does.
// Either way the break, the window's or the terminal's, ends the print at
// once: the walk stops, the command is ended, and the print is reported as
// not written.
TEST_F(PrinterPipe, CtrlBreakEndsAPrintIntoACommandThatNeverReads) {
    struct Case {
        int figures;
        bool by_signal;
    } cases[] = {{1, false}, {1, true}, {3000, false}, {3000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.figures) + (c.by_signal ? " SIGINT" : " window"));
        clear_test_diagram();
        for (int i = 0; i < c.figures; ++i)
            figure(BOX, 10 + (i / 20) * 5, 10 + (i % 20) * 30, 40, 120, "a figure with a text to print");
        port("|sleep 30");
        pumps = 0;
        break_at = 3;  // the print has been waiting a while first
        by_signal = c.by_signal;
        auto start = std::chrono::steady_clock::now();
        const char* message = print_diagram();
        auto end = std::chrono::steady_clock::now();
        // No wait step follows the break: the print waited on nothing more.
        // The command, which would sleep for 30 seconds, was ended instead of
        // waited for; the clock's bounds are far below those 30 seconds, so
        // that no loaded machine fails them.
        EXPECT_EQ(pumps, break_at) << "the print went on waiting after the break";
        EXPECT_STREQ(message, "Error writing print file - check printer or disk");
        EXPECT_EQ(output_running, 0);
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(end - broken_at).count(), 15000);
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count(), 20000);
    }
}

// A command that ends at once, before or while it is written to; and one
// that reads everything and ends well, which prints without a word.
TEST_F(PrinterPipe, ACommandThatEndsEarlyGivesTheWriteError) {
    for (int figures : {1, 3000}) {
        SCOPED_TRACE(figures);
        clear_test_diagram();
        for (int i = 0; i < figures; ++i) figure(BOX, 10 + (i / 20) * 5, 10 + (i % 20) * 30, 40, 120, "text");
        port("|false");
        EXPECT_STREQ(print_diagram(), "Error writing print file - check printer or disk");
        EXPECT_STREQ(last_message, "Error writing print file - check printer or disk");
        port("|cat > /dev/null");
        last_message = nullptr;
        EXPECT_EQ(print_diagram(), nullptr);
        EXPECT_EQ(last_message, nullptr);
    }
}

}  // namespace
