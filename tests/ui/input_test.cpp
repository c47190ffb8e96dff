// Input events: the checks of typed file names, the order of reports of
// wait_event, automatic scrolling at the borders with its clamps, scrolling
// while the drag button is held, waiting for the buttons, placing the
// pointer and the beep.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/startup.h"
#include "display/view.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "ui/input.h"
#include "ui/properties.h"

namespace {

// ---------------------------------------------------------------- file names

TEST(PathCheck, Cases) {
    // A part has 1 to 8 characters and up to 3 after a point. "CHART." passes but "DIR.\\A" does
    // not, so an empty extension is accepted at the end of the path only. Dots as folders count
    // only before a backslash: "..\\A" is valid, ".." and "..X" are not. "C:" and "DIR\\" lack a
    // final name.
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"C:\\DIAGRAMS\\CHART.TNO", true},
        {"chart", true},
        {"CHART.", true},
        {"\\ROOT.TNO", true},
        {"..\\A", true},
        {".\\A.TNO", true},
        {"..\\..\\DIR\\A", true},
        {"a:x", true},
        {"12345678.123", true},
        {"!#$%&'()@^_`{}~.TNO", false},  // 15 name characters
        {"!#$%&'(.)@^", true},
        {"1:\\X", false},
        {"C:", false},
        {"", false},
        {"123456789", false},
        {"CHART.TNOX", false},
        {"A..B", false},
        {"A.\\B", false},
        {"..", false},
        {".", false},
        {"..X", false},
        {".TNO", false},
        {"DIR\\", false},
        {"DIR\\\\A", false},
        {"DIR.EXT\\A", true},  // a folder with an extension
        {"C:\\HOME\\ME\\PROJ.V2\\CHART.TNO", true},
        {"C:\\A.B\\C.D\\E", true},
        {"DIR.\\A", false},
        {"DIR.EXTX\\A", false},
        {"DIR.E.X\\A", false},
        {"DIR.EXT\\", false},
        {"123456789.A\\B", false},
        {"A B", false},
        {"A-B", true},  // the hyphen, as DOS takes it
        {"C:\\HOME\\JOHN-DOE\\MY-CHART.TNO", true},
        {"A*", false},
        {"A?", false},
        {"\xE9T\xE9", false},
        {"A/B", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_valid_path(c.name), c.valid) << c.name;

    // Components of at most 8 characters: 80 characters in all pass, 81 do not.
    std::string path80 = "ABCDEFGH";
    // Each round adds a backslash and seven letters: 8 + 9 x 8 = 80. The last part thus has room
    // for one more letter, and the path of 81 fails by its total length alone.
    for (int i = 0; i < 9; i++) path80 += "\\ABCDEFG";
    ASSERT_EQ(path80.size(), 80u);
    EXPECT_TRUE(is_valid_path(path80.c_str()));
    EXPECT_FALSE(is_valid_path((path80 + "A").c_str()));
}

TEST(ForceExtension, Cases) {
    // True means that the name now has the wanted extension, or had it already in any mix of
    // capitals. Another extension gives false and leaves the name as it was, and a bare point at
    // the end counts as another one.
    struct Case {
        const char* name;
        bool ok;
        const char* result;
    } cases[] = {
        {"chart", true, "chart.TNO"},
        {"chart.tno", true, "chart.tno"},
        {"CHART.TnO", true, "CHART.TnO"},
        {"chart.doc", false, "chart.doc"},
        {"chart.tn", false, "chart.tn"},
        {"chart.tnox", false, "chart.tnox"},
        {"chart.", false, "chart."},
        {"..\\chart", true, "..\\chart.TNO"},
        {".\\chart.tno", true, ".\\chart.tno"},
        {"..\\..\\a", true, "..\\..\\a.TNO"},
        {"..x", false, "..x"},
        {"dir.x\\chart", true, "dir.x\\chart.TNO"},  // only the last component counts
        {"C:\\PROJ.V2\\CHART.tno", true, "C:\\PROJ.V2\\CHART.tno"},
        {"C:\\PROJ.V2\\CHART.V2", false, "C:\\PROJ.V2\\CHART.V2"},
        {"a:chart", true, "a:chart.TNO"},
        {"dir\\..", false, "dir\\.."},
    };
    for (const Case& c : cases) {
        // The extension is added in place, so each case needs a writable copy with room for 80
        // characters and the zero.
        char name[81];
        std::strcpy(name, c.name);
        EXPECT_EQ(force_extension(name, "TNO"), c.ok) << c.name;
        EXPECT_STREQ(name, c.result) << c.name;
    }
    // Nothing is appended when the result would exceed 80 characters.
    char name[81];
    // The point and three letters add 4: 77 would become 81 and is left alone, though the result
    // is still true, while 76 becomes exactly 80.
    std::string n77(77, 'A');
    std::strcpy(name, n77.c_str());
    EXPECT_TRUE(force_extension(name, "TNO"));
    EXPECT_EQ(std::string(name), n77);
    std::string n76(76, 'A');
    std::strcpy(name, n76.c_str());
    EXPECT_TRUE(force_extension(name, "TNO"));
    EXPECT_EQ(std::string(name), n76 + ".TNO");
}

// ---------------------------------------------------------------- events

// A backend that delivers nothing by itself; each pump runs the test's hook
// and the tones are recorded.
std::function<void()> pump_hook;
// The frequencies in the order they were set, with the 0 that silences the speaker included.
std::vector<uint32_t> tones;

const HostBackend test_backend = {
    "test",
    [](int, int) { return true; },
    [] {},
    [](uint32_t) {
        // Calling an empty std::function throws, and most of the time no hook is set.
        if (pump_hook) pump_hook();
    },
    [] {},
    [] {},
    [] {},
    [](uint32_t hz) { tones.push_back(hz); },
};

class Events : public ::testing::Test {
protected:
    // The view, scroll and button settings are globals, so each test begins by setting them all.
    // Keys and mouse are cleared before the first position is read, and tests that need other
    // values change them afterwards.
    void SetUp() override {
        host_set_backend(&test_backend);
        clock_set_virtual(true);
        pump_hook = nullptr;
        tones.clear();
        keyboard_clear();
        mouse_reset();
        // These are the numbers of the last row and column, counted from 0, and not the size of
        // the screen.
        screen_height = 349;
        screen_width = 639;
        drawing_right = 639;
        zoom = 1.0f;
        auto_scroll = 0;
        outline_scroll = 0;
        outline_scroll_active = 0;
        // The steps differ between the axes, so a scroll by the wrong one is seen in the result:
        // 40 columns or 20 rows.
        scroll_step_x = 40;
        scroll_step_y = 20;
        drag_buttons = 1;
        place(1000, 1000, 100, 100, 0);
    }
    // Hooks capture locals of their test by reference and must not be called once it is over.
    void TearDown() override { pump_hook = nullptr; }

    // View origin and a pointer at screen (row, col) with the buttons,
    // known to the program.
    void place(int origin_y, int origin_x, int row, int col, uint16_t buttons) {
        set_view_origin(static_cast<int16_t>(origin_y), static_cast<int16_t>(origin_x));
        mouse_host_position(col, row);
        mouse_host_buttons(buttons);
        // After this read the position and buttons are known, so the next event can only come from
        // a later change.
        read_pointer();
    }
};

TEST_F(Events, KeyIsReportedFirstAndStaysInTheBuffer) {
    keyboard_push_code(0x1E61);
    mouse_host_buttons(1);
    mouse_host_position(200, 200);
    // A key and two mouse changes are pending together. The key is reported without being taken,
    // so it would be reported again until read_key removes it.
    EXPECT_EQ(wait_event(true, false), KEY);
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(pointer_buttons, 0) << "the mouse is not read while a key waits";
    EXPECT_EQ(read_key(), 0x1E61);
    // The button change goes out alone, and the move made at the same time stays pending for the
    // next call.
    EXPECT_EQ(wait_event(true, false), BUTTONS);
    EXPECT_EQ(pointer_buttons, 1);
    EXPECT_EQ(wait_event(true, false), MOTION);
    EXPECT_EQ(pointer_y, 1200);
    EXPECT_EQ(pointer_x, 1200);
}

TEST_F(Events, AutomaticScrollingAtTheBorders) {
    // The origin is kept between 100 x zoom and 14500 x zoom less the last row or column: 14500 -
    // 349 = 14151 and 14500 - 639 = 13861. At zoom 0.5 the ends are 50 and 7250 - 349 = 6901; at
    // 0.1975309 the low end is 19.75, cut to 19. From 110 a step up would give 90, so 100 is
    // taken.
    struct Case {
        const char* name;
        float zoom;
        int origin_y, origin_x, row, col;
        bool no_autoscroll;
        int expect_y, expect_x;
    } cases[] = {
        {"top row", 1.0f, 1000, 1000, 0, 300, false, 980, 1000},
        {"row 1 is inside", 1.0f, 1000, 1000, 1, 300, false, 1000, 1000},
        {"next to the bottom row", 1.0f, 1000, 1000, 348, 300, false, 1020, 1000},
        {"bottom row", 1.0f, 1000, 1000, 349, 300, false, 1020, 1000},
        {"left column", 1.0f, 1000, 1000, 200, 0, false, 1000, 960},
        {"next to the right column", 1.0f, 1000, 1000, 200, 638, false, 1000, 1040},
        {"corner", 1.0f, 1000, 1000, 0, 0, false, 980, 960},
        {"scrolling off", 1.0f, 1000, 1000, 0, 0, true, 1000, 1000},
        {"held at the low limit", 1.0f, 110, 1000, 0, 300, false, 100, 1000},
        {"at the low limit stays", 1.0f, 100, 1000, 0, 300, false, 100, 1000},
        {"held at the high limit", 1.0f, 14141, 1000, 348, 300, false, 14151, 1000},
        {"right limit", 1.0f, 1000, 13850, 200, 638, false, 1000, 13861},
        {"left limit", 1.0f, 1000, 120, 200, 0, false, 1000, 100},
        {"zoomed low limit", 0.5f, 55, 1000, 0, 300, false, 50, 1000},
        {"zoomed high limit", 0.5f, 6900, 1000, 348, 300, false, 6901, 1000},
        {"zoomed out limit truncates", 0.1975309f, 30, 1000, 0, 300, false, 19, 1000},
        {"the other axis comes inside too", 1.0f, 50, 1000, 200, 0, false, 100, 960},
        {"and at the high side", 1.0f, 1000, 14000, 0, 300, false, 980, 13861},
    };
    for (const Case& c : cases) {
        zoom = c.zoom;
        // Starts well inside, so that going to the border is a real move and no scroll comes from
        // the case before.
        place(c.origin_y, c.origin_x, 150, 150, 0);
        mouse_host_position(c.col, c.row);
        EXPECT_EQ(wait_event(c.no_autoscroll, false), MOTION) << c.name;
        EXPECT_EQ(view_origin_y, c.expect_y) << c.name;
        EXPECT_EQ(view_origin_x, c.expect_x) << c.name;
        // The reported position already includes the scroll: screen row 0 with the new origin 980
        // is 980.
        EXPECT_EQ(pointer_y, c.row + c.expect_y) << c.name;
        EXPECT_EQ(pointer_x, c.col + c.expect_x) << c.name;
    }
}

// One scroll per reported motion: after a scroll the pointer's screen
// position is known again, so holding it still reports nothing more; moving
// along the border scrolls once more.
TEST_F(Events, OneScrollPerMotion) {
    mouse_host_position(300, 0);
    EXPECT_EQ(wait_event(false, false), MOTION);
    EXPECT_EQ(view_origin_y, 980);
    mouse_host_buttons(2);
    EXPECT_EQ(wait_event(false, false), BUTTONS);
    EXPECT_EQ(view_origin_y, 980) << "a button change does not scroll";
    // One column further along the same border is enough for the next step, from 980 to 960.
    mouse_host_position(301, 0);
    EXPECT_EQ(wait_event(false, false), MOTION);
    EXPECT_EQ(view_origin_y, 960);
}

// With outline scrolling, the scroll marks itself active and the next
// report that is not a scroll ends it, even without a move.
TEST_F(Events, OutlineScrollEndsAtTheNextReport) {
    outline_scroll = 1;
    mouse_host_position(300, 0);
    EXPECT_EQ(wait_event(false, false), MOTION);
    EXPECT_EQ(outline_scroll_active, 1);
    // Nothing was changed since the last report, so without the active outline scroll this call
    // would have nothing to return.
    EXPECT_EQ(wait_event(false, false), MOTION) << "the pointer held still ends the scroll";
    EXPECT_EQ(outline_scroll_active, 0);
    mouse_host_position(301, 0);
    wait_event(false, false);
    ASSERT_EQ(outline_scroll_active, 1);
    mouse_host_buttons(1);
    EXPECT_EQ(wait_event(false, false), BUTTONS);
    EXPECT_EQ(outline_scroll_active, 0);
}

TEST_F(Events, ScrollWhileHeldNeedsABorder) {
    // Rows 4 and 344 and column 629 are the last places that do not scroll. Although the button is
    // down the whole time, the call has to return at once: no hook is set here that would ever
    // release it.
    place(1000, 1000, 4, 300, 1);
    EXPECT_FALSE(scroll_while_held());
    EXPECT_EQ(view_origin_y, 1000);
    place(1000, 1000, 200, 629, 1);
    EXPECT_FALSE(scroll_while_held()) << "column 629 is not beyond width - 10";
    place(1000, 1000, 344, 300, 1);
    EXPECT_FALSE(scroll_while_held()) << "row 344 is not beyond height - 5";
}

// Scrolling while held moves only the axes at a border: an origin outside
// the diagram area on the other axis stays where it is.
TEST_F(Events, ScrollWhileHeldMovesOnlyTheScrollingAxis) {
    place(50, 1000, 200, 2, 1);
    int pumps = 0;
    // The button is let go at the third pump, as the call under test goes on for as long as it is
    // held.
    pump_hook = [&pumps] {
        if (++pumps == 3) mouse_host_buttons(0);
    };
    EXPECT_TRUE(scroll_while_held());
    pump_hook = nullptr;
    // 50 lies below the low limit of 100, but the rows were not scrolled and so are not brought
    // inside, unlike with wait_event.
    EXPECT_EQ(view_origin_y, 50);
    EXPECT_EQ(view_origin_x, 960);
}

// A short press scrolls one step when automatic scrolling is off; a longer
// hold pauses 0.6 s and then scrolls on every pass.
TEST_F(Events, ScrollWhileHeldPausesAfterTheFirstStep) {
    // A hold of 300 ms ends within the pause and leaves one step; 2000 ms outlasts it. With
    // automatic scrolling on there is no pause, so 300 ms already gives several. The upper bound
    // of 1000 is loose, since the number of steps depends on how often the loop runs.
    struct Case {
        uint8_t auto_on;
        int row, col;
        uint32_t hold_ms;
        int min_y_steps, max_y_steps;
        int x_sign;
    } cases[] = {
        {0, 2, 300, 300, 1, 1, 0},
        {0, 2, 4, 300, 1, 1, -1},
        {0, 346, 300, 2000, 2, 1000, 0},
        {1, 2, 631, 300, 2, 1000, 1},
    };
    for (const Case& c : cases) {
        auto_scroll = c.auto_on;
        place(5000, 5000, c.row, c.col, 1);
        uint64_t release_at = clock_monotonic_ms() + c.hold_ms;
        // Time passes only here, 5 ms a pump, so a hold of 300 ms ends after about 60 pumps and
        // takes no real waiting.
        pump_hook = [release_at] {
            clock_advance_ms(5);
            if (clock_monotonic_ms() >= release_at) mouse_host_buttons(0);
        };
        EXPECT_TRUE(scroll_while_held());
        pump_hook = nullptr;
        int dy = view_origin_y - 5000;
        int sign = c.row < 10 ? -1 : 1;
        // The direction is divided out, so steps is positive both ways: a dy of -20 at the top and
        // of 20 at the bottom are both one step.
        int steps = dy / (20 * sign);
        EXPECT_EQ(dy % 20, 0);
        EXPECT_GE(steps, c.min_y_steps) << c.row << " " << c.hold_ms;
        EXPECT_LE(steps, c.max_y_steps) << c.row << " " << c.hold_ms;
        int dx = view_origin_x - 5000;
        // Covers the cases without sideways scrolling too: with x_sign 0 the columns must not have
        // moved at all.
        EXPECT_EQ(dx, c.x_sign * 40 * steps) << "both axes step together";
        EXPECT_EQ(pointer_buttons, 0);
    }
}

TEST_F(Events, WaitButtonsReleasedTakesAKey) {
    place(1000, 1000, 100, 100, 1);
    keyboard_push_code(0x2D78);
    // The low byte of the key's code is returned, 0x78 being 'x'. The button is still down, so it
    // was the key that ended the wait.
    EXPECT_EQ(wait_buttons_released(true, false), 'x');
    EXPECT_FALSE(key_waiting());
    keyboard_push_code(0x3B00);
    // An extended key has no character and gives 0, the same as a release of the buttons, so a
    // caller cannot tell the two apart by the result.
    EXPECT_EQ(wait_buttons_released(true, false), 0);
    EXPECT_FALSE(dos_char_waiting()) << "both bytes of an extended key are taken";
    int pumps = 0;
    pump_hook = [&pumps] {
        if (++pumps == 3) mouse_host_buttons(0);
    };
    EXPECT_EQ(wait_buttons_released(true, false), 0);
    EXPECT_EQ(pointer_buttons, 0);
}

TEST_F(Events, SetPointerPositionTellsTheDriverTheScreenPosition) {
    set_view_origin(2000, 3000);
    set_pointer_position(2100, 3200);
    EXPECT_EQ(pointer_y, 2100);
    EXPECT_EQ(pointer_x, 3200);
    // Reads the mouse itself, past the program's own variables: 2100 - 2000 is row 100 and 3200 -
    // 3000 column 200.
    MouseState m = mouse_read();
    EXPECT_EQ(m.row, 100);
    EXPECT_EQ(m.col, 200);
}

TEST_F(Events, BeepIsTheWarningTone) {
    beep();
    ASSERT_EQ(tones.size(), 2u);
    // The PC timer's clock divided by the count 6500 gives the frequency, cut to 183 Hz. The 0
    // that follows ends the tone; without it the speaker would go on sounding.
    EXPECT_EQ(tones[0], 1193182u / 6500u);
    EXPECT_EQ(tones[1], 0u);
}

}  // namespace
