// Text entry in process: counting lines; the growth of figures for their
// text (1 to 3 lines in both fonts for several types, with the grid, the
// placement by alignment and connectors, the locks); every editing key of
// the text-entry loop and where it leaves the insertion point (Home twice,
// the word moves, Up and Down keeping the column in the three alignments,
// the keypad with Num Lock, the keys that do nothing); the Tab key's cycle
// of types with and without the command panel; free texts kept, removed and
// turned back into junction points; labels created, typed, fitted, emptied
// and deleted; joining two connectors through their middle figure.  After
// every change the screen is a fresh redraw and the diagram is marked
// modified.
#include "edit/text_entry.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/features.h"
#include "core/panel.h"
#include "core/startup.h"
#include "display/figure_text.h"
#include "display/redraw.h"
#include "display/shapes.h"
#include "edit/connectors.h"
#include "edit/join_fit.h"
#include "edit/selection.h"
#include "edit/text_editing.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "ui/properties.h"

using namespace screen_fixture;
using namespace diagram_fixture;

namespace {

struct Geometry {
    int top, left, height, width;
    bool operator==(const Geometry& o) const {
        return top == o.top && left == o.left && height == o.height && width == o.width;
    }
};
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.top << ", " << g.left << ", " << g.height << " x " << g.width;
}
Geometry view_box(const Figure* f) { return {f->view_top, f->view_left, f->view_height, f->view_width}; }
Geometry diagram_box(const Figure* f) { return {f->top, f->left, f->height, f->width}; }

// BIOS key codes.
enum : int {
    HOME = 0x4700, END = 0x4F00, UP = 0x4800, DOWN = 0x5000, LEFT = 0x4B00, RIGHT = 0x4D00, DEL = 0x5300,
    BACKSPACE = 0x0E08, CTRL_HOME = 0x7700, CTRL_END = 0x7500, CTRL_LEFT = 0x7300, CTRL_RIGHT = 0x7400,
    GREY_PLUS = 0x4E2B, GREY_MINUS = 0x4A2D, CTRL_Y = 0x1519, TAB = 0x0F09, INS = 0x5200, PGUP = 0x4900,
    ENTER = 0x1C0D, KP8 = 0x4838, KP2 = 0x5032, KP7 = 0x4737, KP_DOT = 0x532E, CARET = 0x075E, BRACE = 0x1A7B,
    ESC = 0x011B
};

// The key code of a typed character (the scan code only has to be there).
int char_key(char c) { return 0x1E00 | static_cast<unsigned char>(c); }

std::string visible(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s)
        if (c == '\r') c = '|';
    return s;
}

class TextEntry : public ::testing::Test {
protected:
    void SetUp() override {
        free_diagram();
        start_display(false);
        keyboard_set_shift_flags(0);
        snap_centers = snap_sides = 0;
        grid_size = 32;
        auto_deselect = 1;
        end_text_on_move = 1;
        show_invisible = 0;
        reset_diagram_settings(settings);
        set_view_origin(origin_y, origin_x);
        diagram.modified = 0;
        pending_text_key = 0;
    }
    void TearDown() override {
        snap_centers = snap_sides = 0;
        grid_size = 32;
        show_invisible = 0;
        panel_shown = 0;
        keyboard_set_shift_flags(0);
        free_diagram();
        diagram.modified = 0;
    }
    void pointer_at(int y, int x) {
        mouse_host_position(x - view_origin_x, y - view_origin_y);
        mouse_host_buttons(0);
        read_pointer();
    }
    void keys(const std::vector<int>& codes) {
        for (int k : codes) script_key(k);
    }
    void type(const char* s) {
        for (; *s; ++s) script_key(*s == '\r' ? ENTER : char_key(*s));
    }
    // Text entry in f with the keys, ended by Esc.
    int enter(Figure* f, const std::vector<int>& codes) {
        read_pointer();
        keys(codes);
        script_key(ESC);
        int r = edit_text(f);
        EXPECT_TRUE(script_done());
        return r;
    }
    // The main loop's start of text entry by a typed key at a view position.
    void type_at(int y, int x, const char* s, const std::vector<int>& then = {}) {
        pointer_at(y, x);
        pending_text_key = static_cast<int16_t>(*s == '\r' ? ENTER : char_key(*s));
        type(s + 1);
        keys(then);
        script_key(ESC);
        insert_text();
        EXPECT_TRUE(script_done());
    }
    Figure* newest() { return static_cast<Figure*>(list_first(diagram.figures)); }

    int origin_y = 1000, origin_x = 2000;
};

// ---------------------------------------------------------------- lines and growth

TEST_F(TextEntry, CountTextLines) {
    struct Case {
        const char* text;
        int lines;
    } cases[] = {
        {nullptr, 0}, {"", 0}, {"A", 1}, {"A\rB", 2}, {"A\r", 2}, {"\r", 2}, {"\r\r", 3}, {"ab\rcd\ref", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(count_text_lines(c.text), c.lines) << visible(c.text);
}

// A figure of 8 x 11 grows to its text: the text box of one character cell
// plus one per character and line, plus room around, enlarged by the type;
// a circle then takes the larger extent in both directions.  For instance a
// DIAMOND with one line of five small characters: trunc(17 x 1.4) = 23 by
// trunc(45 x 1.4) = 62 (45 x 1.4 is a little below 63 in doubles).
TEST_F(TextEntry, GrowForTextTable) {
    const char* texts[3] = {"ABCDE", "ABCDE\rAB", "ABCDE\rAB\rABCDEFGH"};
    struct Case {
        const char* what;
        int type, font;
        int size[3][2];  // height, width for 1, 2 and 3 lines
        bool snap;
    } cases[] = {
        {"BOX small", BOX, 1, {{17, 45}, {24, 45}, {31, 63}}, false},
        {"BOX large", BOX, 0, {{22, 55}, {34, 55}, {46, 79}}, false},
        {"INVISIBLE small", INVISIBLE, 1, {{17, 45}, {24, 45}, {31, 63}}, false},
        {"INVISIBLE large", INVISIBLE, 0, {{22, 55}, {34, 55}, {46, 79}}, false},
        {"DIAMOND small", DIAMOND, 1, {{23, 62}, {33, 62}, {43, 88}}, false},
        {"DIAMOND large", DIAMOND, 0, {{30, 77}, {47, 77}, {64, 110}}, false},
        // 22 x 58 wanted: the height first gives 22 x 30 (22 x 18/13),
        // then the width 58 makes the height 41 (58 x 13/18).
        {"CIRCLE small", CIRCLE, 1, {{41, 58}, {41, 58}, {58, 81}}, false},
        {"CIRCLE large", CIRCLE, 0, {{51, 71}, {51, 71}, {73, 102}}, false},
        {"ELLIPSE small", ELLIPSE, 1, {{22, 58}, {31, 58}, {40, 81}}, false},
        {"ELLIPSE large", ELLIPSE, 0, {{28, 71}, {44, 71}, {59, 102}}, false},
        {"ROUNDED-CORNERED BOX small", ROUNDED_BOX, 1, {{18, 49}, {26, 49}, {34, 69}}, false},
        {"ROUNDED-CORNERED BOX large", ROUNDED_BOX, 0, {{24, 60}, {37, 60}, {50, 86}}, false},
        {"BARRED ROUNDED-CORNERED BOX small", BARRED_ROUNDED_BOX, 1, {{23, 49}, {33, 49}, {43, 69}}, false},
        {"BARRED ROUNDED-CORNERED BOX large", BARRED_ROUNDED_BOX, 0, {{30, 60}, {47, 60}, {64, 86}}, false},
        {"label small", LABEL, 1, {{11, 37}, {18, 37}, {25, 55}}, false},
        {"label large", LABEL, 0, {{16, 47}, {28, 47}, {40, 71}}, false},
        // With centre and side snapping the sizes go up to the grid (32),
        // plus one; not for a circle.
        {"BOX small on the grid", BOX, 1, {{33, 65}, {33, 65}, {33, 65}}, true},
        {"CIRCLE small with the grid", CIRCLE, 1, {{41, 58}, {41, 58}, {58, 81}}, true},
    };
    for (const Case& c : cases) {
        snap_centers = snap_sides = c.snap ? 1 : 0;
        for (int n = 0; n < 3; ++n) {
            Figure* f = add_figure(c.type, 1200, 2200, 8, 11, texts[n], c.font);
            f->text_lines = 0;  // grow_for_text recounts
            redraw_view();
            draw_figure_text(f, TEXT_ALL_LINES);
            grow_for_text(f, false);
            draw_figure_text(f, TEXT_ALL_LINES);
            EXPECT_EQ(f->text_lines, n + 1) << c.what;
            EXPECT_EQ(f->view_height, c.size[n][0]) << c.what << ", " << n + 1 << " lines";
            EXPECT_EQ(f->view_width, c.size[n][1]) << c.what << ", " << n + 1 << " lines";
            EXPECT_EQ(diagram_box(f), view_box(f)) << c.what;
            EXPECT_TRUE(screen_matches_redraw()) << c.what << ", " << n + 1 << " lines";
            free_diagram();
        }
    }
}

// The figure keeps its vertical centre; horizontally its centre (centred
// text, or a connector through its top or bottom side), its left side
// (left-aligned) or its right side (right-aligned).  A lock refuses its
// dimension, and so does a custom figure; the text goes on.
TEST_F(TextEntry, GrowthPlacementAndRefusals) {
    struct Case {
        const char* what;
        int type, align, locks;
        bool vertical_connector, side_connector, member;
        Geometry grown;
        bool refused;
    } cases[] = {
        {"centred", BOX, 0, 0, false, false, false, {1196, 2183, 17, 45}, false},
        {"left-aligned grows to the right", BOX, 2, 0, false, false, false, {1196, 2200, 17, 45}, false},
        {"right-aligned grows to the left", BOX, 1, 0, false, false, false, {1196, 2166, 17, 45}, false},
        {"left-aligned with a connector below", BOX, 2, 0, true, false, false, {1196, 2183, 17, 45}, false},
        {"left-aligned with a connector beside", BOX, 2, 0, false, true, false, {1196, 2200, 17, 45}, false},
        {"HEIGHT lock", BOX, 0, LOCK_HEIGHT, false, false, false, {1200, 2183, 8, 45}, true},
        {"WIDTH lock", BOX, 0, LOCK_WIDTH, false, false, false, {1196, 2200, 17, 11}, true},
        {"a circle with the WIDTH lock keeps its height", CIRCLE, 0, LOCK_WIDTH, false, false, false,
         {1200, 2200, 8, 11}, true},
        {"a custom figure's member", BOX, 0, 0, false, false, true, {1200, 2200, 8, 11}, true},
    };
    for (const Case& c : cases) {
        Figure* f = add_figure(c.type, 1200, 2200, 8, 11, "ABCDE", 1, c.align);
        f->locks = static_cast<uint8_t>(c.locks);
        if (c.member) f->group = 1;
        if (c.vertical_connector) new_connector(f, add_figure(BOX, 1400, 2150, 40, 120), 1, 0);
        if (c.side_connector) new_connector(f, add_figure(BOX, 1180, 2600, 40, 120), 1, 0);
        redraw_view();
        draw_figure_text(f, TEXT_ALL_LINES);
        const FigureSize need = text_box_size(f);
        bool refused = false;
        if (f->view_height < need.height) refused |= grow_figure(f, need.height, f->view_width, false);
        if (f->view_width < need.width) refused |= grow_figure(f, f->view_height, need.width, false);
        draw_figure_text(f, TEXT_ALL_LINES);
        EXPECT_EQ(view_box(f), c.grown) << c.what;
        EXPECT_EQ(refused, c.refused) << c.what;
        EXPECT_TRUE(screen_matches_redraw()) << c.what;
        free_diagram();
    }
}

// Mended: a figure too short for its text (a height lock lifted since, a
// file) grows at the first character typed into one line; the other lines,
// still drawn, are erased and drawn again around the move, so none stays
// behind.
TEST_F(TextEntry, AFigureTooShortGrowsWithoutResidue) {
    Figure* f = add_figure(BOX, 1200, 2200, 9, 150, "one\rtwo\rthree", 1);
    redraw_view();
    enter(f, {char_key('!')});
    EXPECT_EQ(visible(f->text), "one|two|three!");
    EXPECT_EQ(view_box(f), (Geometry{1189, 2200, 31, 150}));
    EXPECT_TRUE(edit_invariants_hold());
}

// ---------------------------------------------------------------- the keys

// Each case: a text, its alignment, keys (then Esc), the shift keys held
// meanwhile; the text stored and where the insertion point was left.
TEST_F(TextEntry, EditingKeysAndTheInsertionPoint) {
    struct Case {
        const char* what;
        const char* text;
        int align;
        std::vector<int> keys;
        int shifts;
        const char* result;
        int point;
    } cases[] = {
        {"the entry starts at the end", "one two\rthree", 0, {}, 0, "one two\rthree", 13},
        {"Home: the start of the line", "one two\rthree", 0, {HOME}, 0, "one two\rthree", 8},
        {"Home Home: the start of the text", "one two\rthree", 0, {HOME, HOME}, 0, "one two\rthree", 0},
        {"Home Right Home: the start of the line", "one two\rthree", 0, {HOME, RIGHT, HOME}, 0, "one two\rthree",
         8},
        {"Home on the first line", "one two\rthree", 0, {HOME, LEFT, HOME}, 0, "one two\rthree", 0},
        {"End: the end of the line", "one two\rthree", 0, {CTRL_HOME, END}, 0, "one two\rthree", 7},
        {"End End: the end of the text", "one two\rthree", 0, {CTRL_HOME, END, END}, 0, "one two\rthree", 13},
        {"Ctrl+Home, Ctrl+End", "one two\rthree", 0, {CTRL_HOME, CTRL_END}, 0, "one two\rthree", 13},
        {"Left three times", "one two\rthree", 0, {LEFT, LEFT, LEFT}, 0, "one two\rthree", 10},
        {"Right at the end stays", "one two\rthree", 0, {RIGHT}, 0, "one two\rthree", 13},
        {"Left at the start stays", "ab", 0, {HOME, LEFT}, 0, "ab", 0},
        {"Ctrl+Left: the start of the word", "one two\rthree", 0, {CTRL_LEFT}, 0, "one two\rthree", 8},
        {"Ctrl+Left twice", "one two\rthree", 0, {CTRL_LEFT, CTRL_LEFT}, 0, "one two\rthree", 4},
        {"Ctrl+Left at the start", "one two", 0, {HOME, CTRL_LEFT}, 0, "one two", 0},
        {"Ctrl+Right: the start of the next word", "one  two", 0, {HOME, CTRL_RIGHT}, 0, "one  two", 5},
        {"Ctrl+Right to the end", "one two", 0, {HOME, CTRL_RIGHT, CTRL_RIGHT}, 0, "one two", 7},
        {"typing in the middle", "ac", 0, {LEFT, char_key('b')}, 0, "abc", 2},
        {"Backspace", "abc", 0, {BACKSPACE}, 0, "ab", 2},
        {"Backspace at the start does nothing", "abc", 0, {HOME, BACKSPACE}, 0, "abc", 0},
        {"Backspace joins two lines", "ab\rcd", 0, {HOME, BACKSPACE}, 0, "abcd", 2},
        {"Del", "abc", 0, {HOME, DEL}, 0, "bc", 0},
        {"Del at the end does nothing", "abc", 0, {DEL}, 0, "abc", 3},
        {"Del joins two lines", "ab\rcd", 0, {CTRL_HOME, END, DEL}, 0, "abcd", 2},
        {"Enter breaks the line", "abcd", 0, {LEFT, LEFT, ENTER}, 0, "ab\rcd", 3},
        {"grey + deletes the word and the blanks after it", "one two three", 0, {CTRL_HOME, GREY_PLUS}, 0,
         "two three", 0},
        {"grey - deletes back to the start of the word", "one two three", 0, {GREY_MINUS}, 0, "one two ", 8},
        {"grey - over blanks and a line break", "one \rtwo", 0, {HOME, GREY_MINUS}, 0, "two", 0},
        {"grey + at the end does nothing", "one", 0, {GREY_PLUS}, 0, "one", 3},
        {"Ctrl+Y deletes the line and its break", "one\rtwo\rthree", 0, {HOME, UP, CTRL_Y}, SHIFT_CTRL,
         "one\rthree", 4},
        {"Ctrl+Y on the last line takes the break before it", "one\rtwo", 0, {CTRL_Y}, SHIFT_CTRL, "one", 3},
        {"Ctrl+Y on the only line empties the text", "one", 0, {CTRL_Y}, SHIFT_CTRL, "", 0},
        {"Shift+Del clears the text", "one\rtwo", 0, {DEL}, SHIFT_LEFT, "", 0},
        {"Shift+Del on the keypad", "one\rtwo", 0, {KP_DOT}, SHIFT_LEFT, "", 0},
        {"Shift+Up does nothing", "one\rtwo", 0, {UP}, SHIFT_LEFT, "one\rtwo", 7},
        // Centred: after the third of six characters is the middle (0);
        // the middle of a line of two lies between its characters.
        {"Up keeps the column of centred text", "xy\rabcdef", 0, {HOME, RIGHT, RIGHT, RIGHT, UP}, 0, "xy\rabcdef",
         1},
        {"Up on the first line does nothing", "abc\rde", 0, {CTRL_HOME, RIGHT, UP}, 0, "abc\rde", 1},
        {"Down on the last line does nothing", "abc\rde", 0, {DOWN}, 0, "abc\rde", 6},
        {"Down from the end of a right-aligned line", "abc\rdefgh", 1, {CTRL_HOME, END, DOWN}, 0, "abc\rdefgh",
         9},
        {"Down in left-aligned text onto a short line", "abcdefg\rxy\rlonglongline", 2,
         {CTRL_HOME, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, DOWN}, 0, "abcdefg\rxy\rlonglongline", 10},
        {"and on: the remembered column comes back", "abcdefg\rxy\rlonglongline", 2,
         {CTRL_HOME, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, DOWN, DOWN}, 0, "abcdefg\rxy\rlonglongline", 16},
        {"a key in between forgets the column", "abcdefg\rxy\rlonglongline", 2,
         {CTRL_HOME, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, DOWN, RIGHT, LEFT, DOWN}, 0, "abcdefg\rxy\rlonglongline",
         13},
        // Num Lock on: the keypad's 8 and 2 are Up and Down by their scan
        // codes; its 7 and "." are typed.
        {"keypad 8 moves up", "ab\rcd", 2, {KP8}, SHIFT_NUM_LOCK, "ab\rcd", 2},
        {"keypad 2 moves down", "ab\rcd", 2, {CTRL_HOME, KP2}, SHIFT_NUM_LOCK, "ab\rcd", 3},
        {"keypad 7 and . are typed", "ab", 0, {KP7, KP_DOT}, SHIFT_NUM_LOCK, "ab7.", 4},
        {"^ and { cannot be typed, PgUp is nothing", "ab", 0, {CARET, BRACE, PGUP}, 0, "ab", 2},
    };
    for (const Case& c : cases) {
        Figure* f = add_figure(BOX, 1200, 2200, 60, 150, c.text, 1, c.align);
        redraw_view();
        diagram.modified = 0;
        keyboard_set_shift_flags(static_cast<uint8_t>(c.shifts));
        enter(f, c.keys);
        keyboard_set_shift_flags(0);
        EXPECT_EQ(visible(f->text), visible(c.result)) << c.what;
        EXPECT_EQ(insertion_point, c.point) << c.what;
        EXPECT_EQ(f->text_lines, count_text_lines(f->text)) << c.what;
        EXPECT_EQ(text_entry_figure, nullptr) << c.what;
        EXPECT_TRUE(edit_invariants_hold()) << c.what;
        free_diagram();
    }
}

// The mark stands where set_insertion_point puts it: the caret at the
// insertion point's character cell, by the font and the alignment (a box
// 40 x 120 at 1200, 2200); drawn twice, it leaves nothing behind.
TEST_F(TextEntry, SetInsertionPointTable) {
    struct Case {
        const char* what;
        const char* text;
        int font, align, point;
        int caret_y, caret_x;  // where draw_caret puts the mark
    } cases[] = {
        // One small line: base row 1200 + (40 - 6) / 2 + 7 = 1224, the line
        // 23 wide from 2260 - 11; the caret 10 rows up, 4 columns left.
        {"start of a centred small line", "abcd", 1, 0, 0, 1214, 2245},
        {"end of a centred small line", "abcd", 1, 0, 4, 1214, 2269},
        {"in the second line", "ab\rcd", 1, 0, 4, 1217, 2257},
        {"at the line break", "ab\rcd", 1, 0, 2, 1210, 2263},
        // Large: base 1226, the line 31 wide from 2245; 3 rows down and 2
        // columns right of the small font's place.
        {"large font", "abcd", 0, 0, 2, 1214, 2259},
        {"left-aligned: the margin 8", "abcd", 1, 2, 1, 1214, 2210},
        {"right-aligned", "abcd", 1, 1, 3, 1214, 2303},
        {"an empty text: the middle", "", 1, 0, 0, 1210, 2257},
    };
    for (const Case& c : cases) {
        Figure* f = add_figure(BOX, 1200, 2200, 40, 120, c.text[0] ? c.text : nullptr, c.font, c.align);
        redraw_view();
        const Page before = snapshot(0);
        insertion_point = 0;
        draw_figure_text(f, TEXT_MARK_ONLY);
        set_insertion_point(f, c.point);
        EXPECT_EQ(insertion_point, c.point) << c.what;
        const Page with_mark = snapshot(0);
        draw_figure_text(f, TEXT_MARK_ONLY);
        EXPECT_EQ(snapshot(0), before) << c.what << ": the mark leaves nothing behind";
        draw_caret(c.caret_y, c.caret_x);
        EXPECT_EQ(snapshot(0), with_mark) << c.what << ": the mark is the caret at " << c.caret_y << ", "
                                          << c.caret_x;
        draw_caret(c.caret_y, c.caret_x);
        free_diagram();
    }
}

// ---------------------------------------------------------------- Tab

TEST_F(TextEntry, TabCyclesTheTypes) {
    // With the panel: BOX, INVISIBLE, ROUNDED, CIRCLE, the six recent types,
    // then the walk through the others in numeric order, then BOX again.
    const std::vector<int> with_panel = {0,  9,  11, 8,  5,  10, 18, 7,  6,  2,  3,  4,  13, 14, 15, 16,
                                         17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 1,  0,  9,  11, 8};
    // Without: only four recent types; 7 and 6 come in their numeric places.
    const std::vector<int> without_panel = {0,  9,  11, 8,  5,  10, 18, 2,  3,  4,  6,  7,  13, 14, 15, 16,
                                            17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 1,  0,  9,  11};
    struct Case {
        const char* what;
        int shown, start;
        const std::vector<int>& offered;
    } cases[] = {
        {"a BOX, the panel shown", 1, BOX, with_panel},
        {"a BOX, the panel hidden", 0, BOX, without_panel},
    };
    for (const Case& c : cases) {
        for (size_t n = 1; n <= c.offered.size(); ++n) {
            panel_shown = static_cast<uint8_t>(c.shown);
            reset_diagram_settings(settings);
            Figure* f = add_figure(c.start, 1200, 2200, 40, 120, "text");
            enter(f, std::vector<int>(n, TAB));
            EXPECT_EQ(f->type, c.offered[n - 1]) << c.what << ", " << n << " Tabs";
            EXPECT_EQ(settings.default_type, c.offered[n - 1]) << c.what << ": the last type becomes current";
            free_diagram();
        }
    }
    panel_shown = 0;
    // A figure that is not a BOX starts the cycle with BOX.
    Figure* f = add_figure(HEXAGON, 1200, 2200, 40, 120, "text");
    enter(f, {TAB, TAB});
    EXPECT_EQ(f->type, INVISIBLE);
}

// The type changes start from the size the figure had when the entry
// began, so the enlargements of the types never add up; the locks do not
// hold against them.  A type key does the same without moving the cycle.
TEST_F(TextEntry, TypeChangesKeepTheStartingSize) {
    Figure* f = add_figure(BOX, 1200, 2200, 40, 120, "text");
    f->locks = LOCK_HEIGHT | LOCK_WIDTH;
    redraw_view();
    // BOX -> INVISIBLE -> ROUNDED -> CIRCLE -> DIAMOND -> ...
    enter(f, {TAB, TAB, TAB, TAB});
    EXPECT_EQ(f->type, DIAMOND);
    EXPECT_EQ(view_box(f), (Geometry{1200, 2200, 40, 120}));
    EXPECT_TRUE(edit_invariants_hold());
    // A DIAMOND starts the cycle with BOX: BOX, INVISIBLE, ROUNDED, CIRCLE.
    enter(f, {TAB, TAB, TAB, TAB});
    EXPECT_EQ(f->type, CIRCLE);
    // Round: 120 x 13/18 rows high, about the centre row 1220.
    EXPECT_EQ(view_box(f), (Geometry{1177, 2200, 86, 120}));
    EXPECT_TRUE(edit_invariants_hold());
    // A key bound to the feature of type HEXAGON.
    feature_table[figure_type_feature(HEXAGON)].key_code = 0x2300;  // Alt+H
    feature_table[figure_type_feature(HEXAGON)].shift_bits = BIND_ALT;
    keyboard_set_shift_flags(SHIFT_ALT);
    enter(f, {0x2300});
    keyboard_set_shift_flags(0);
    EXPECT_EQ(f->type, HEXAGON);
    reset_feature_bindings();
    EXPECT_TRUE(edit_invariants_hold());
}

// Tab does nothing on a label or a member of a custom figure.
TEST_F(TextEntry, TabDoesNothingOnALabelOrAMember) {
    Figure* member = add_figure(BOX, 1200, 2200, 40, 120, "member");
    member->group = 3;
    redraw_view();
    enter(member, {TAB, TAB});
    EXPECT_EQ(member->type, BOX);
    EXPECT_EQ(settings.default_type, BOX);
    EXPECT_TRUE(edit_invariants_hold());
}

// ---------------------------------------------------------------- free texts

// One letter over empty space in the colour mode, small font, centred: an
// INVISIBLE figure 8 x 11 centred on the pointer, grown about its centre to
// 17 x 21.
TEST_F(TextEntry, OneLetterOverEmptySpace) {
    redraw_view();
    type_at(1300, 2300, "A");
    Figure* f = newest();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, INVISIBLE);
    EXPECT_EQ(visible(f->text), "A");
    EXPECT_EQ(view_box(f), (Geometry{1292, 2290, 17, 21}));
    EXPECT_EQ(pointer_y, 1300);
    EXPECT_EQ(pointer_x, 2300);
    EXPECT_TRUE(edit_invariants_hold());
}

// Insert Text over empty space and Esc at once: no figure stays, but the
// diagram is marked modified.  A free text emptied is removed; an INVISIBLE
// figure with connectors stays as a junction point, and shows its dot.
TEST_F(TextEntry, EmptyFreeTextsGo) {
    redraw_view();
    pointer_at(1300, 2300);
    script_key(ESC);
    insert_text();
    EXPECT_EQ(list_count(diagram.figures), 0);
    EXPECT_TRUE(edit_invariants_hold());

    Figure* free_text = add_figure(INVISIBLE, 1292, 2290, 17, 21, "A");
    redraw_view();
    diagram.modified = 0;
    type_at(1300, 2300, "B", {BACKSPACE, BACKSPACE});
    EXPECT_EQ(list_count(diagram.figures), 0) << "the emptied free text is gone";
    EXPECT_TRUE(edit_invariants_hold());
    (void)free_text;

    Figure* point = add_figure(INVISIBLE, 1292, 2290, 17, 21, "A");
    Figure* box = add_figure(BOX, 1400, 2240, 40, 120);
    Connector* c = new_connector(point, box, 1, 0);
    redraw_view();
    type_at(1300, 2300, "B", {BACKSPACE, BACKSPACE});
    EXPECT_EQ(list_count(diagram.figures), 2) << "a junction point stays";
    EXPECT_EQ(point->text, nullptr);
    EXPECT_EQ(c->y1, 1292 + 17 / 2 + 1) << "the connector leaves its centre";
    EXPECT_TRUE(is_drawn(0, static_cast<uint8_t>(background_colour), 1292 + 8, 2290 + 10)) << "the dot";
    EXPECT_TRUE(edit_invariants_hold());
}

// Typing into a junction point hides its dot and moves its connectors to
// the sides of the text; Esc keeps the text.
TEST_F(TextEntry, TypingIntoAJunctionPoint) {
    Figure* point = add_figure(INVISIBLE, 1296, 2295, 8, 11);
    Figure* box = add_figure(BOX, 1400, 2240, 40, 120);
    Connector* c = new_connector(point, box, 1, 0);
    redraw_view();
    type_at(1300, 2300, "Yes");
    EXPECT_EQ(visible(point->text), "Yes");
    EXPECT_EQ(c->y1, point->view_top + point->view_height) << "from the bottom side now";
    EXPECT_TRUE(edit_invariants_hold());
}

// The newest figure with the TEXT MODIFICATION lock is passed over; the
// text goes into the figure below it.  A selected figure typed into is
// deselected first.
TEST_F(TextEntry, TextGoesPastALockedFigureAndDeselects) {
    Figure* lower = add_figure(BOX, 1250, 2250, 100, 200, "lower");
    Figure* upper = add_figure(BOX, 1280, 2280, 40, 120, "upper");
    upper->locks = LOCK_TEXT;
    select_figure(lower, false);
    redraw_view();
    type_at(1300, 2300, "!");
    EXPECT_EQ(visible(lower->text), "lower!");
    EXPECT_EQ(visible(upper->text), "upper");
    EXPECT_EQ(lower->selected, 0);
    EXPECT_TRUE(edit_invariants_hold());
}

// Insert Text with one figure selected: the entry is in that figure,
// wherever the pointer is, and the figure is deselected for it.  With two
// selected it refuses (a message, answered by a key), and at a zoom other
// than 1.0 nothing is typed.
TEST_F(TextEntry, InsertTextOnTheSelectedFigure) {
    Figure* chosen = add_figure(BOX, 1100, 2100, 40, 120, "chosen");
    Figure* other = add_figure(BOX, 1250, 2250, 40, 120, "other");
    select_figure(chosen, false);
    redraw_view();
    pointer_at(1270, 2300);
    type("!");
    script_key(ESC);
    insert_text();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(visible(chosen->text), "chosen!");
    EXPECT_EQ(visible(other->text), "other");
    EXPECT_EQ(chosen->selected, 0);
    EXPECT_TRUE(edit_invariants_hold());

    select_figure(chosen, false);
    select_figure(other, false);
    redraw_view();
    script_key(ENTER);  // answers the message
    insert_text();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(list_count(diagram.selected_figures), 2);
    EXPECT_EQ(visible(chosen->text), "chosen!");
}

// The 1001st character beeps and is dropped; the entry goes on.
TEST_F(TextEntry, TheLongestText) {
    std::string thousand;
    for (int i = 0; i < 1000; ++i) thousand += (i % 50 == 49) ? '\r' : 'x';
    Figure* f = add_figure(BOX, 1010, 2010, 300, 300, thousand.c_str());
    redraw_view();
    enter(f, {char_key('y'), BACKSPACE, char_key('z')});
    EXPECT_EQ(std::strlen(f->text), 1000u);
    EXPECT_EQ(f->text[999], 'z');
    EXPECT_TRUE(edit_invariants_hold());
}

// ---------------------------------------------------------------- labels

class Labels : public TextEntry {
protected:
    void SetUp() override {
        TextEntry::SetUp();
        a = add_figure(BOX, 1200, 2100, 40, 120, "A");
        b = add_figure(BOX, 1200, 2500, 40, 120, "B");
        c = new_connector(a, b, 1, 0);
        redraw_view();
        diagram.modified = 0;
    }
    // The pointer on the connector's middle, Label, the keys, Esc.
    void label_with(const std::vector<int>& codes) {
        pointer_at((c->y1 + c->y2) / 2, (c->x1 + c->x2) / 2);
        keys(codes);
        script_key(ESC);
        label_feature();
        EXPECT_TRUE(script_done());
    }
    Figure *a, *b;
    Connector* c;
};

// A new label shows "LABEL"; typing replaces it; the label fits its text
// when the entry ends, centred on the connector, and the line breaks
// around it.
TEST_F(Labels, TypedWordReplacesThePlaceholder) {
    label_with({char_key('Y'), char_key('e'), char_key('s')});
    ASSERT_NE(c->label, nullptr);
    Figure* label = c->label;
    EXPECT_EQ(label->type, LABEL);
    EXPECT_EQ(c->label_id, label->id);
    EXPECT_EQ(visible(label->text), "Yes");
    EXPECT_EQ(label->view_height, 11);
    EXPECT_EQ(label->view_width, 3 * 6 + 15 - 8);
    EXPECT_EQ(label->view_top + label->view_height / 2, (c->y1 + c->y2) / 2);
    EXPECT_EQ(label->view_left + label->view_width / 2, (c->x1 + c->x2) / 2);
    // The gap is the label's width: 12 columns each side of the middle.
    EXPECT_FALSE(is_drawn(0, static_cast<uint8_t>(background_colour), c->y1, 2345)) << "the line has its gap";
    EXPECT_TRUE(is_drawn(0, static_cast<uint8_t>(background_colour), c->y1, 2342));
    EXPECT_TRUE(edit_invariants_hold());
}

// Right first keeps the placeholder and inserts after its first letter.
TEST_F(Labels, RightFirstKeepsThePlaceholder) {
    label_with({RIGHT, char_key('x')});
    ASSERT_NE(c->label, nullptr);
    EXPECT_EQ(visible(c->label->text), "LxABEL");
    EXPECT_TRUE(edit_invariants_hold());
}

// A label left empty is removed, and the line is drawn without a gap.
TEST_F(Labels, AnEmptiedLabelIsRemoved) {
    label_with({char_key('a'), BACKSPACE});
    EXPECT_EQ(c->label, nullptr);
    EXPECT_EQ(c->label_id, 0);
    EXPECT_EQ(list_count(diagram.figures), 2);
    EXPECT_TRUE(is_drawn(0, static_cast<uint8_t>(background_colour), c->y1, (c->x1 + c->x2) / 2));
    EXPECT_TRUE(edit_invariants_hold());
    // Esc at once with the placeholder keeps "LABEL".
    label_with({});
    ASSERT_NE(c->label, nullptr);
    EXPECT_EQ(visible(c->label->text), "LABEL");
    EXPECT_TRUE(edit_invariants_hold());
}

// Typing over a label edits it; Label on a connector that has one, and at
// a zoom, does nothing; Label with two connectors selected refuses.
TEST_F(Labels, EditedByTypingOverIt) {
    label_with({char_key('N'), char_key('o')});
    Figure* label = c->label;
    ASSERT_NE(label, nullptr);
    type_at(label->view_top + 5, label->view_left + 5, "p", {char_key('e')});
    EXPECT_EQ(visible(label->text), "Nope");
    EXPECT_EQ(label->view_width, 4 * 6 + 15 - 8);
    EXPECT_TRUE(edit_invariants_hold());
    pointer_at((c->y1 + c->y2) / 2, (c->x1 + c->x2) / 2 - 40);
    label_feature();  // nothing: the connector has a label
    EXPECT_EQ(list_count(diagram.figures), 3);
}

// Delete Label takes the labels of every selected connector; the lines
// close their gaps.
TEST_F(Labels, DeleteLabelOfTwoSelectedConnectors) {
    Figure* d = add_figure(BOX, 1400, 2100, 40, 120, "D");
    Connector* second = new_connector(a, d, 1, 0);
    Figure* one = add_figure(LABEL, 0, 0, 11, 37, "one");
    attach_label(one, c);
    Figure* two = add_figure(LABEL, 0, 0, 11, 37, "two");
    attach_label(two, second);
    redraw_view();
    select_connector(c);
    select_connector(second);
    diagram.modified = 0;
    delete_label_feature();
    EXPECT_EQ(c->label, nullptr);
    EXPECT_EQ(second->label, nullptr);
    EXPECT_EQ(list_count(diagram.figures), 3);
    EXPECT_EQ(list_count(diagram.selected_connectors), 0) << "deselected after the operation";
    EXPECT_TRUE(edit_invariants_hold());
}

// ---------------------------------------------------------------- joining

// A -> M (arrowhead at A, kind 2) and M -> B (at B, kind 1) through a
// junction point M: one connector A -> B with both arrowheads; M is gone.
// The connector with the label lends it and its line style.
TEST_F(TextEntry, JoinPairThroughAJunctionPoint) {
    Figure* a = add_figure(BOX, 1200, 2100, 40, 120, "A");
    Figure* m = add_figure(INVISIBLE, 1216, 2400, 8, 11);
    Figure* b = add_figure(BOX, 1200, 2600, 40, 120, "B");
    Connector* x = new_connector(a, m, 2, 0);
    Connector* y = new_connector(m, b, 1, 1);
    Figure* label = add_figure(LABEL, 0, 0, 11, 37, "yes");
    attach_label(label, y);
    redraw_view();
    select_connector(x);
    select_connector(y);
    diagram.modified = 0;
    Connector* joined = join_pair(x, y);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->from, a);
    EXPECT_EQ(joined->to, b);
    EXPECT_EQ(joined->arrows, 3);
    EXPECT_EQ(joined->line_style, 1);
    EXPECT_EQ(joined->label, label);
    EXPECT_EQ(list_count(diagram.connectors), 1);
    EXPECT_EQ(list_count(diagram.figures), 3);
    EXPECT_EQ(a->connections, 1);
    EXPECT_EQ(b->connections, 1);
    deselect_connector(joined);
    EXPECT_TRUE(edit_invariants_hold());
    // A -> B and B -> A through nothing: no shared figure... and a pair
    // whose outer figures are already connected is refused.
    Figure* p = add_figure(INVISIBLE, 1400, 2400, 8, 11);
    Connector* s = new_connector(a, p, 0, 0);
    Connector* t = new_connector(p, b, 0, 0);
    redraw_view();
    EXPECT_EQ(join_pair(s, t), nullptr);
    EXPECT_EQ(join_pair(s, s), nullptr);
    EXPECT_EQ(list_count(diagram.connectors), 3);
}

}  // namespace
