// The feature table: the default bindings and names; every default key
// reaches its feature through the main loop; the figure-type features set
// the right types and change the right figures; the Scroll Lock
// announcement and its two seconds; the type pictures; and which items the
// Main Menu and the Miscellaneous Features Menu offer in which situation.
#include "tests/display/screen_fixture.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/feature_menus.h"
#include "core/features.h"
#include "core/panel.h"
#include "core/startup.h"
#include "edit/connectors.h"
#include "edit/delete_paste.h"
#include "edit/text_entry.h"
#include "platform/clock.h"
#include "ui/menus.h"
#include "tests/support/text_search.h"

using namespace screen_fixture;

namespace {

// ---------------------------------------------------------------- recording handlers

std::vector<int>& ran() {
    // Built on first use and shared by the recorders and the tests, so it outlives a single test;
    // SetUp empties it, or codes from an earlier test would stand in front of the new ones.
    static std::vector<int> codes;
    return codes;
}

// Records its code; the handler of 0 also ends the main loop, as the real
// one does.
template <int N>
int recorder() {
    // A handler takes no arguments and cannot be told which feature it serves, so the code is
    // fixed in the function itself: recorder<6> is a different function from recorder<7>.
    ran().push_back(N);
    if (N == 0) exit_flag = 1;
    return 1000 + N;
}

template <size_t... I>
void install_recorders(std::index_sequence<I...>) {
    ((feature_table[I].handler = recorder<static_cast<int>(I)>), ...);
}

// ---------------------------------------------------------------- keys with their shift flags

struct KeyStep {
    // The key code as the keyboard buffer holds it, and below it the shift state that has to be in
    // force when the main loop takes that key.
    uint16_t code;
    uint8_t flags;
};

// The queue is reached through a function because a pump is a plain function pointer and carries
// no data of its own; the test fills the queue and key_pump drains it from the front.
std::deque<KeyStep>& key_steps() {
    static std::deque<KeyStep> steps;
    return steps;
}

// Gives the next key, with its shift flags, once the previous one is taken
// (the main loop reads the flags right after the key, without polling).
void key_pump(uint32_t) {
    // Counts pumps since the last key was delivered, as the delivery below sets it back to zero.
    // Being static, it keeps its value between calls.
    static long idle = 0;
    if (key_steps().empty()) {
        // A loop that misses its exit key would pump for ever. After 200000 pumps with an empty
        // queue the next one records a failure and aborts, since recording a failure alone would
        // not make the main loop return.
        if (++idle > 200000) {
            ADD_FAILURE() << "the program still waits for keys after the last one";
            std::abort();
        }
        return;
    }
    // Holds the next step back while a key is still unread. Feature 1 needs flags 8 and feature 2
    // needs 0: delivering the second step early would clear the flags before the first key was
    // looked up.
    if (keyboard_buffer_count() > 0) return;
    KeyStep k = key_steps().front();
    key_steps().pop_front();
    keyboard_set_shift_flags(k.flags);
    keyboard_push_code(k.code);
    idle = 0;
}

// Reports success without opening anything, so the tests that use it need no window.
bool key_open(int, int) { return true; }
void key_nothing() {}
void key_tone(uint32_t) {}
// The members are filled by position, so the order has to follow HostBackend: after the name come
// open, close and the pump. Only the pump does any work here; the others are stubs.
const HostBackend KEY_BACKEND = {"keys", key_open, key_nothing, key_pump, key_nothing, key_nothing, key_nothing, key_tone};

// The bindings of the feature table as the program is delivered.
struct Binding {
    // Index into feature_table, with the shift bits and the key code that this entry must hold
    // after a reset.
    int code;
    int shift_bits;
    uint16_t key;
};
// The order matters as well as the contents, because the main loop test presses the keys from top
// to bottom. Feature 0 has to stay last: its recorder sets exit_flag, and keys queued after it
// would never be taken. A feature without a row here is expected to have no key.
const Binding DEFAULT_BINDINGS[] = {
    {1, 8, 0x3920},  {2, 0, 0x5000},  {3, 0, 0x4800},   {4, 0, 0x4B00},  {5, 0, 0x4D00},  {6, 0, 0x3C00},
    {7, 8, 0x2100},  {8, 8, 0x3000},  {9, 8, 0x3200},   {10, 8, 0x2000}, {11, 0, 0x4900}, {12, 0, 0x5100},
    {13, 0, 0x4F00}, {14, 0, 0x5300}, {58, 0, 0x5200},  {59, 0, 0x3D00}, {60, 8, 0x1600}, {61, 8, 0x2E00},
    {62, 8, 0x1E00}, {63, 8, 0x2600}, {65, 0, 0x372A},  {66, 0, 0x4300}, {67, 0, 0x4400}, {68, 8, 0x2D00},
    {79, 8, 0x1F00}, {81, 8, 0x1100}, {86, 8, 0x1800},  {88, 8, 0x1900}, {89, 8, 0x1700}, {90, 0, 0x3B00},
    {93, 0, 0x4200}, {94, 0, 0x4100}, {95, 0, 0x3F00},  {96, 0, 0x4000}, {97, 8, 0x1300}, {100, 0, 0x4E2B},
    {101, 8, 0x2500}, {102, 0, 0x4700}, {103, 0, 0x4A2D}, {105, 8, 0x2400}, {0, 4, 0x011B},
};

class Features : public ::testing::Test {
protected:
    // The feature table, the diagram and the settings are globals, so what one test leaves behind
    // would change the next one's bindings, menus or modified flag. The current type is not set
    // here; tests that depend on it choose their own.
    void SetUp() override {
        start_display();
        reset_feature_bindings();
        ran().clear();
        exit_flag = 0;
        diagram.modified = 0;
        // A figure left in text entry would take the type from the next type feature.
        text_entry_figure = nullptr;
        buffer_full = 0;
        paste_mode = 0;
        keyboard_set_shift_flags(0);
    }
    void TearDown() override {
        reset_feature_bindings();
        exit_flag = 0;
        // Dropped before the figures are freed below, so that it does not go on pointing at a
        // freed one.
        text_entry_figure = nullptr;
        keyboard_set_shift_flags(0);
        // The selection lists hold pointers to figures and connectors, so they are emptied before
        // the loop below frees the figures.
        list_clear(diagram.selected_figures);
        list_clear(diagram.selected_connectors);
        while (Figure* f = static_cast<Figure*>(list_first(diagram.figures))) free_figure(f);
        settings.parent_file[0] = 0;
        // Some tests turn the panel on; hiding it goes together with giving the drawing area the
        // full screen width again.
        panel_shown = 0;
        drawing_right = screen_width;
        // The announcement test switches to the virtual clock and to a backend of its own; both
        // are put back here, so it also happens when an assertion ends the test early.
        clock_set_virtual(false);
        host_set_backend(&scripted_backend());
    }
};

// ---------------------------------------------------------------- the table

TEST_F(Features, DefaultBindingsAreThoseOfTheDeliveredProgram) {
    // Starts each feature with key 0 and no shift bits, then overwrites those that have a row.
    // Features that are absent from the rows, such as 15, are thereby checked to be unbound rather
    // than skipped.
    std::vector<Binding> want(FEATURE_COUNT, Binding{0, 0, 0});
    for (const Binding& b : DEFAULT_BINDINGS) want[b.code] = b;
    for (int code = 0; code < FEATURE_COUNT; ++code) {
        EXPECT_EQ(static_cast<uint16_t>(feature_table[code].key_code), want[code].key) << "feature " << code;
        EXPECT_EQ(feature_table[code].shift_bits, want[code].shift_bits) << "feature " << code;
    }
}

TEST_F(Features, NamesCarryTheirCodeAndOnlyReservedCodesDoNothing) {
    // The codes whose name must be "Reserved" and whose handler must be null. The loop starts at 1
    // because feature 0 has an empty name, which is checked after it.
    const int reserved[] = {51, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 84, 98, 99, 106};
    for (int code = 1; code < FEATURE_COUNT; ++code) {
        std::string name = feature_name(code);
        std::string number = std::to_string(code);
        // Has to stop the test: substr(4) below throws on a name shorter than four characters.
        ASSERT_GT(name.size(), 4u) << code;
        // The number is padded with blanks to four columns, so 6 gives "6" and three blanks, and
        // 100 gives "100" and one.
        EXPECT_EQ(name.substr(0, 4), number + std::string(4 - number.size(), ' ')) << name;
        bool is_reserved = std::find(std::begin(reserved), std::end(reserved), code) != std::end(reserved);
        // Comparing two truth values checks both directions: a reserved code with a real name
        // fails, and so does an ordinary code called "Reserved". The handler check below works the
        // same way.
        EXPECT_EQ(name.substr(4) == "Reserved", is_reserved) << name;
        EXPECT_EQ(feature_table[code].handler == nullptr, is_reserved) << name;
    }
    // Code 0 and the code just past the last one, 117, both give an empty string rather than a
    // null pointer.
    EXPECT_STREQ(feature_name(0), "");
    EXPECT_STREQ(feature_name(118), "");
    EXPECT_STREQ(feature_name(1), "1   Main Menu");
    EXPECT_STREQ(feature_name(6), "6   Connect");
    EXPECT_STREQ(feature_name(10), "10  DOS Shell");
    EXPECT_STREQ(feature_name(15), "15  Type: INVISIBLE");
    EXPECT_STREQ(feature_name(27), "27  Type: BOX - DOUBLE LINES ON SIDES");
    EXPECT_STREQ(feature_name(42), "42  Type: SLD7");
    EXPECT_STREQ(feature_name(49), "49  Miscellaneous Features Menu");
    EXPECT_STREQ(feature_name(100), "100 Choose Feature");
    EXPECT_STREQ(feature_name(117), "117 Custom #8");
    // A code below the table, one above it and a reserved one with no handler all give 0, so
    // callers need not check the code first.
    EXPECT_EQ(execute_feature(-1), 0);
    EXPECT_EQ(execute_feature(118), 0);
    EXPECT_EQ(execute_feature(51), 0);
}

// Each default key, pressed in the main loop with its Ctrl or Alt, runs its
// own feature; Ctrl+Esc comes last and ends the loop.
TEST_F(Features, EveryDefaultKeyRunsItsFeatureFromTheMainLoop) {
    // Replaces the whole table of handlers, so no real feature opens a menu or waits for input
    // while the loop runs.
    install_recorders(std::make_index_sequence<FEATURE_COUNT>());
    key_steps().clear();
    std::vector<int> want;
    for (const Binding& b : DEFAULT_BINDINGS) {
        key_steps().push_back({b.key, static_cast<uint8_t>(b.shift_bits)});
        want.push_back(b.code);
    }
    host_set_backend(&KEY_BACKEND);
    // Returns once recorder<0> has set exit_flag; if that key were not recognised, key_pump would
    // end the run instead.
    main_loop();
    // Comparing the whole sequence catches a wrong feature, a missing one, one that ran twice and
    // a change of order.
    EXPECT_EQ(ran(), want);
    EXPECT_TRUE(key_steps().empty());
}

// ---------------------------------------------------------------- figure types

TEST_F(Features, TypeFeaturesSetTheirFigureTypes) {
    // The row goes from 11 to 13, as no feature sets type 12. Features 15 to 26 therefore give
    // code - 15 and features 27 to 42 give code - 14: 26 gives 11, 27 gives 13 and 42 gives 28.
    const int want[28] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
    for (int code = 15; code <= 42; ++code) {
        // 99 is none of the expected types, so a feature that leaves the setting alone is noticed.
        settings.default_type = 99;
        execute_feature(code);
        EXPECT_EQ(settings.default_type, want[code - 15]) << "feature " << code;
        // The two lookups must be inverses of each other across the whole range.
        EXPECT_EQ(feature_figure_type(code), want[code - 15]);
        EXPECT_EQ(figure_type_feature(want[code - 15]), code);
    }
    for (int code = 0; code < FEATURE_COUNT; ++code) EXPECT_NE(feature_figure_type(code), LABEL) << code;
    EXPECT_EQ(figure_type_feature(LABEL), -1);
    // 14 and 43 lie just outside the range of type features at either end.
    EXPECT_EQ(feature_figure_type(14), -1);
    EXPECT_EQ(feature_figure_type(43), -1);
}

// The view_ fields get the same numbers as their plain counterparts, so the two sets agree from
// the start. The size is a fixed 30 by 60.
Figure* add_figure(int type, int top, int left) {
    Figure* f = new_figure();
    f->type = static_cast<uint8_t>(type);
    f->view_top = f->top = static_cast<int16_t>(top);
    f->view_left = f->left = static_cast<int16_t>(left);
    f->view_height = f->height = 30;
    f->view_width = f->width = 60;
    return f;
}

// A selection is recorded twice, as a flag in the figure and as an entry in the list; the two have
// to be changed together.
void select(Figure* f) {
    f->selected = 1;
    list_append(diagram.selected_figures, f);
}

// Selected figures take the type, members of custom figures keep theirs;
// with nothing selected only the current type changes, or the figure in
// text entry takes it unless it is a label.
TEST_F(Features, TypeFeatureChangesSelectedFiguresButNotCustomMembers) {
    Figure* plain = add_figure(BOX, 50, 50);
    Figure* member = add_figure(BOX, 50, 150);
    // A group other than 0 makes the figure a member of a custom figure.
    member->group = 3;
    Figure* other = add_figure(BOX, 150, 50);
    select(plain);
    select(member);
    execute_feature(31);  // HEXAGON
    EXPECT_EQ(settings.default_type, HEXAGON);
    EXPECT_EQ(plain->type, HEXAGON);
    EXPECT_EQ(member->type, BOX);
    EXPECT_EQ(other->type, BOX);
    EXPECT_EQ(diagram.modified, 1);

    // Ends the selection in both places, the list and the flags, so that the next feature finds
    // nothing to change.
    list_clear(diagram.selected_figures);
    plain->selected = member->selected = 0;
    execute_feature(23);  // DIAMOND
    EXPECT_EQ(settings.default_type, DIAMOND);
    EXPECT_EQ(plain->type, HEXAGON);
    EXPECT_EQ(other->type, BOX);

    text_entry_figure = other;
    execute_feature(20);  // ELLIPSE
    EXPECT_EQ(other->type, ELLIPSE);
    Figure* label = add_figure(LABEL, 250, 50);
    text_entry_figure = label;
    // Feature 16 stands for BOX (16 - 15 = 1). The label refuses it, yet the current type still
    // changes.
    execute_feature(16);
    EXPECT_EQ(label->type, LABEL);
    EXPECT_EQ(settings.default_type, BOX);
}

// ---------------------------------------------------------------- the announcement

struct Capture {
    // The moment on the monotonic clock from which a picture may be taken; the test sets it after
    // clearing the rest.
    uint64_t at_ms = 0;
    bool taken = false;
    Page page;
};
Capture& capture() {
    static Capture c;
    return c;
}

// While time passes, the shown page is taken once the given moment is
// reached.
void capturing_pump(uint32_t) {
    Capture& c = capture();
    // The clock may step past the moment without hitting it, hence >= and not ==. The flag keeps
    // later pumps from overwriting the picture.
    if (!c.taken && clock_monotonic_ms() >= c.at_ms) {
        c.page = snapshot(kit_display_page());
        c.taken = true;
    }
}
const HostBackend CAPTURE_BACKEND = {"capture", key_open, key_nothing, capturing_pump, key_nothing, key_nothing,
                                     key_nothing, key_tone};

// What the replaced Connect handler saw when it was called: the time, the page shown and how often
// it ran.
struct HandlerView {
    uint64_t ms = 0;
    Page page;
    int runs = 0;
};
HandlerView& handler_view() {
    static HandlerView v;
    return v;
}
int watching_connect() {
    handler_view().ms = clock_monotonic_ms();
    handler_view().page = snapshot(kit_display_page());
    handler_view().runs++;
    return 0;
}

TEST_F(Features, ScrollLockAnnouncesTheFeatureForTwoSecondsFirst) {
    // Noise under the popup makes an incomplete restore visible; on a blank page leftover
    // background would go unnoticed.
    fill_noise(0);
    mouse_host_position(150, 200);
    read_pointer();
    clock_set_virtual(true);
    host_set_backend(&CAPTURE_BACKEND);
    feature_table[FEATURE_CONNECT].handler = watching_connect;
    // This record and the capture are static, so both are reset before use.
    handler_view() = HandlerView{};
    Page before = snapshot(kit_display_page());
    uint64_t start = clock_monotonic_ms();
    capture() = Capture{};
    // 100 ms before the two seconds are over, when the popup must still be up.
    capture().at_ms = start + 1900;

    keyboard_set_shift_flags(SHIFT_SCROLL_LOCK);
    execute_feature(FEATURE_CONNECT);

    ASSERT_TRUE(capture().taken);
    // The page's colour indexes stand for the colours in the text search.
    PngImage during;
    during.width = kit_width();
    during.height = kit_height();
    during.pixels.assign(capture().page.begin(), capture().page.end());
    TextPlace title = find_text(during, "Executing feature:", TextFont::SCREEN, 8, menu_colour, 150, 150, 220, 260);
    TextPlace name = find_text(during, "6   Connect", TextFont::SCREEN, 8, menu_colour, 150, 150, 240, 260);
    EXPECT_TRUE(title.found);
    EXPECT_TRUE(name.found);
    EXPECT_GT(name.base_row, title.base_row);
    EXPECT_EQ(handler_view().runs, 1);
    // The handler must start from 2000 up to 2099 ms after the call: not before the announcement
    // is over, and not long after it.
    EXPECT_GE(handler_view().ms, start + 2000);
    EXPECT_LT(handler_view().ms, start + 2100);
    EXPECT_EQ(handler_view().page, before) << "the popup is closed before the feature runs";
    EXPECT_EQ(pointer_y, 200);
    EXPECT_EQ(pointer_x, 150);

    // Feature 0 ends the program at once.
    uint64_t before_exit = clock_monotonic_ms();
    // The test has not cleared the Scroll Lock flag, so this shows that feature 0 is exempt from
    // the announcement: the clock does not move and the page stays as it was.
    execute_feature(FEATURE_EXIT_AT_ONCE);
    EXPECT_EQ(exit_flag, 1);
    EXPECT_EQ(clock_monotonic_ms(), before_exit);
    EXPECT_EQ(snapshot(kit_display_page()), before);
}

// ---------------------------------------------------------------- type pictures

TEST_F(Features, TypePicturesStayInTheirCellAndDrawnTwiceVanish) {
    clear_page(0);
    set_view_origin(500, 700);
    // With the view origin at row 500 and column 700, the cell's corner falls on screen row 100,
    // column 100. The cell is 15 rows by 60 columns, so the lit pixels must lie in rows 100 to 114
    // and columns 100 to 159.
    const int row = 600, col = 800;  // view coordinates of the cell
    // No type is current, so no brackets are added to the pictures.
    settings.default_type = 99;
    for (int t = 0; t < FIGURE_TYPE_COUNT; ++t) {
        Page empty = snapshot(0);
        draw_type_icon(t, row, col);
        std::set<Pixel> pixels = lit(0);
        EXPECT_EQ(pixels.empty(), t == LABEL) << "type " << t;
        for (const Pixel& p : pixels) {
            EXPECT_GE(p.first, row - 500);
            EXPECT_LE(p.first, row - 500 + 14);
            EXPECT_GE(p.second, col - 700);
            EXPECT_LE(p.second, col - 700 + 59);
        }
        // The second drawing has to undo the first pixel for pixel, which lets a picture be
        // removed without saving what was under it.
        draw_type_icon(t, row, col);
        EXPECT_EQ(snapshot(0), empty) << "type " << t;
    }
}

// The current type is bracketed while the panel is hidden and nothing is
// selected.
TEST_F(Features, CurrentTypeIsBracketedOnlyWithoutPanelAndSelection) {
    clear_page(0);
    settings.default_type = DIAMOND;
    // Looks for the two brackets of the cell at (100, 100): uprights at columns 105 and 154, five
    // inside either edge of columns 100 to 159, lit without a gap from row 101 to 113. One pixel
    // on an arm of each, three columns inward, tells a bracket from a plain line.
    auto bracketed = [] {
        clear_page(0);
        draw_type_icon(DIAMOND, 100, 100);
        bool left = true, right = true;
        for (int r = 101; r <= 113; ++r) {
            left = left && video_read_pixel(0, r, 105) != 0;
            right = right && video_read_pixel(0, r, 154) != 0;
        }
        return left && right && video_read_pixel(0, 101, 108) && video_read_pixel(0, 113, 151);
    };
    EXPECT_TRUE(bracketed());
    settings.default_type = BOX;
    EXPECT_FALSE(bracketed());
    settings.default_type = DIAMOND;
    panel_shown = 1;
    EXPECT_FALSE(bracketed());
    panel_shown = 0;
    Figure f{};
    list_append(diagram.selected_figures, &f);
    EXPECT_FALSE(bracketed());
}

// ---------------------------------------------------------------- menus

std::vector<int> offered(MenuItemList& list) {
    // Asks the items themselves, in menu order. A feature carried by two items, such as 65, can
    // therefore appear twice in the result.
    std::vector<int> codes;
    for (int i = 0; i < list.count; ++i)
        if (list.items[i]->is_available()) codes.push_back(list.items[i]->feature);
    return codes;
}

using Codes = std::vector<int>;

// What each item of the two menus shows and whether the pointer goes back
// after it: a figure type's picture, a connector kind's picture or a label.
struct ItemWant {
    int feature;
    // Whether the pointer returns to where it was after the item has run. Of the three members
    // below, exactly one is set in each row.
    bool restore_pointer;
    int type;           // figure type of the picture, or -1
    int kind;           // connector kind of the picture, or -1
    const char* label;  // or null
};

void expect_items(const MenuItemList& list, const std::vector<ItemWant>& want) {
    // Must stop here on a mismatch, as the loop indexes the list by the number of wanted rows.
    ASSERT_EQ(list.count, static_cast<int>(want.size()));
    const int row = 100, col = 100;
    for (size_t i = 0; i < want.size(); ++i) {
        const MenuItem* item = list.items[i];
        const ItemWant& w = want[i];
        EXPECT_EQ(item->feature, w.feature) << "item " << i;
        EXPECT_EQ(item->restore_pointer != 0, w.restore_pointer) << "item " << i << ", feature " << w.feature;
        clear_page(0);
        // The item's own picture is kept, the page cleared and the expected picture drawn in the
        // same place. Comparing the two pages checks that the item is wired to the right drawing
        // without describing any pixels.
        item->draw_icon(row, col);
        Page shown = snapshot(0);
        clear_page(0);
        if (w.type >= 0) draw_type_icon(w.type, row, col);
        if (w.kind >= 0) draw_connector_icon(w.kind, row, col);
        if (w.label) draw_menu_label(w.label, row, col);
        EXPECT_EQ(shown, snapshot(0)) << "icon of item " << i << ", feature " << w.feature;
    }
}

TEST_F(Features, MenuItemsShowTheirIconsAndPutThePointerBackOrNot) {
    build_feature_menus();
    settings.default_type = 99;
    // With this mode the buffer item reads PASTE; mode 0, tried at the end, makes it UNDEL.
    paste_mode = 2;
    std::vector<ItemWant> main = {
        {16, false, 1, -1, nullptr}, {24, false, 9, -1, nullptr}, {26, false, 11, -1, nullptr},
        {15, false, 0, -1, nullptr},
    };
    const int types[] = {17, 18, 20, 19, 22, 21, 25, 23, 27, 28, 29, 30, 31, 32, 33, 34,
                         35, 36, 37, 38, 39, 40, 41, 42};
    // The same jump over type 12 as in the type features: 26 gives 11, 27 gives 13.
    for (int code : types) main.push_back({code, false, code <= 26 ? code - 15 : code - 14, -1, nullptr});
    // VIEW stands here twice for feature 65: the earlier item puts the pointer back, the later one
    // does not. Which of them is offered depends on the panel and the selection.
    const std::vector<ItemWant> rest = {
        {44, true, -1, 1, nullptr},      {45, true, -1, 2, nullptr},      {43, true, -1, 0, nullptr},
        {46, true, -1, 3, nullptr},      {48, true, -1, -1, "LIB"},       {65, true, -1, -1, "VIEW"},
        {103, true, -1, -1, "PREFS"},    {14, false, -1, -1, "DELETE"},   {60, true, -1, -1, "PASTE"},
        {61, true, -1, -1, "COPY"},      {62, true, -1, -1, "ALIGN"},     {52, false, -1, -1, "SIZE"},
        {63, false, -1, -1, "LABEL"},    {64, false, -1, -1, "DELLBL"},   {66, true, -1, -1, "FPROPS"},
        {67, true, -1, -1, "CPROPS"},    {55, true, -1, -1, "XPLODE"},    {54, true, -1, -1, "EXEC"},
        {59, true, -1, -1, "STRGHT"},    {65, false, -1, -1, "VIEW"},     {105, false, -1, -1, "JOIN"},
        {47, true, -1, -1, "FILE\x1a"}, {68, true, -1, -1, "EXIT"},      {49, true, -1, -1, "MISC\x1a"},
    };
    main.insert(main.end(), rest.begin(), rest.end());
    expect_items(main_menu_list, main);
    expect_items(misc_menu_list, {
                                     {100, true, -1, -1, "CHOOSE"},
                                     {102, false, -1, -1, "HOME"},
                                     {50, false, -1, -1, "REPAGE"},
                                     {101, true, -1, -1, "SETKEY"},
                                     {58, false, -1, -1, "TEXT"},
                                     {57, true, -1, -1, "HYPER"},
                                     {53, false, -1, -1, "FIT"},
                                     {56, false, -1, -1, "PARENT"},
                                     {108, false, -1, -1, "CUSTOM"},
                                     {109, false, -1, -1, "DECUST"},
                                 });
    // The buffer item names what it brings back: deleted objects undeleted.
    paste_mode = 0;
    clear_page(0);
    // Index 36 is the buffer item: 4 leading types, 24 further types and the 8 items from 44 to 14
    // come before it.
    main_menu_list.items[36]->draw_icon(100, 100);
    Page shown = snapshot(0);
    clear_page(0);
    draw_menu_label("UNDEL", 100, 100);
    EXPECT_EQ(shown, snapshot(0));
}

TEST_F(Features, MainMenuWithThePanelHasNoTypesConnectorsOrLibraryAndViewTwice) {
    build_feature_menus();
    panel_shown = 1;
    EXPECT_EQ(offered(main_menu_list), Codes({65, 103, 66, 67, 65, 47, 68, 49}));
    panel_shown = 0;
    // The recent types 8, 5, 10 and 18 bring DIAMOND, ELLIPSE, PARALLELOGRAM
    // and QUADRILATERAL, in the menu's order of types.
    EXPECT_EQ(offered(main_menu_list),
              Codes({16, 24, 26, 15, 20, 25, 23, 32, 44, 45, 43, 46, 48, 65, 103, 66, 67, 47, 68, 49}));
    // Slot 0 held 8 and slot 3 held 18, so features 23 and 32 give way to 42 (28 + 14) and 27 (13
    // + 14). 27 comes before 42 although its slot is later: the menu's order counts, not that of
    // the recent types.
    settings.recent_types[0] = 28;
    settings.recent_types[3] = 13;
    EXPECT_EQ(offered(main_menu_list),
              Codes({16, 24, 26, 15, 20, 25, 27, 42, 44, 45, 43, 46, 48, 65, 103, 66, 67, 47, 68, 49}));
}

TEST_F(Features, MenuItemsFollowTheSelection) {
    build_feature_menus();
    // With the panel shown, the type, connector and library items stay away and the expected lists
    // hold little besides what the selection changes.
    panel_shown = 1;
    Figure a{}, b{};
    Connector c{}, d{};
    Figure label{};

    // One figure with a link file.
    list_append(diagram.selected_figures, &a);
    // A selection brings DELETE, COPY and ALIGN (14, 61, 62) and takes away FILE and EXIT (47,
    // 68).
    EXPECT_EQ(offered(main_menu_list), Codes({65, 103, 14, 61, 62, 66, 67, 65, 49}));
    char file[] = "NEXT.TNO";
    a.explode_file = file;
    EXPECT_EQ(offered(main_menu_list), Codes({65, 103, 14, 61, 62, 66, 67, 55, 65, 49}));
    EXPECT_EQ(offered(misc_menu_list), Codes({100, 102, 50, 101, 58, 57, 53}));
    // Away from zoom 1.0 only TEXT (58) goes; the others do not depend on the zoom.
    zoom = 1.5f;
    EXPECT_EQ(offered(misc_menu_list), Codes({100, 102, 50, 101, 57, 53}));
    zoom = 1.0f;
    a.explode_file = nullptr;

    // Two figures of one custom figure, its frame among them.
    list_append(diagram.selected_figures, &b);
    a.group = b.group = 4;
    // Role 2 marks the frame. With it selected inside a single custom figure, SIZE (52) is
    // offered, and the other menu has both CUSTOM and DECUST.
    b.group_role = 2;
    EXPECT_EQ(offered(main_menu_list), Codes({65, 103, 14, 61, 62, 52, 66, 67, 65, 49}));
    EXPECT_EQ(offered(misc_menu_list), Codes({100, 102, 50, 101, 57, 53, 108, 109}));
    // The two figures now belong to different custom figures, so HYPER (57) and DECUST (109) go
    // while FIT and CUSTOM stay.
    b.group = 5;
    EXPECT_EQ(offered(misc_menu_list), Codes({100, 102, 50, 101, 53, 108}));
    list_clear(diagram.selected_figures);

    // One connector: LABEL at zoom 1.0 only; with a label DELLBL.
    list_append(diagram.selected_connectors, &c);
    EXPECT_EQ(offered(main_menu_list), Codes({65, 103, 14, 63, 66, 67, 59, 65, 49}));
    zoom = 1.5f;
    EXPECT_EQ(offered(main_menu_list), Codes({65, 103, 14, 66, 67, 59, 65, 49}));
    zoom = 1.0f;
    c.label = &label;
    EXPECT_EQ(offered(main_menu_list), Codes({65, 103, 14, 64, 66, 67, 59, 65, 49}));
    // A second connector removes the label items, which need exactly one, and brings JOIN (105).
    list_append(diagram.selected_connectors, &d);
    EXPECT_EQ(offered(main_menu_list), Codes({65, 103, 14, 66, 67, 59, 65, 105, 49}));
    list_clear(diagram.selected_connectors);

    // Nothing selected: PASTE when the buffer holds something; PARENT when
    // the diagram has a parent.
    buffer_full = 1;
    EXPECT_EQ(offered(main_menu_list), Codes({65, 103, 60, 66, 67, 65, 47, 68, 49}));
    // A non-empty name is what makes PARENT (56) appear; TearDown empties it again.
    std::strcpy(settings.parent_file, "TOP.TNO");
    EXPECT_EQ(offered(misc_menu_list), Codes({100, 102, 50, 101, 56}));
}

}  // namespace
