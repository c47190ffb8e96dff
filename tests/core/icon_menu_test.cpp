// Icon menus: the grid layout for the number of available items, choosing
// an item by a click (the feature's result comes back), by a key while it is
// highlighted, and choosing nothing by a click outside, by Escape, or by a
// key with nothing highlighted; the screen under the menu comes back.
#include "tests/display/screen_fixture.h"

#include "core/controls.h"
#include "core/features.h"
#include "display/pointer.h"

using namespace screen_fixture;

namespace {

std::vector<int>& icons_drawn() {
    static std::vector<int> calls;
    return calls;
}
std::vector<int>& features_run() {
    static std::vector<int> calls;
    return calls;
}

int offered() { return 1; }
int withheld() { return 0; }
// Icons remember which cell they were drawn in by its column.
void icon(int, int col) { icons_drawn().push_back(col); }
int feature_a() {
    features_run().push_back(1);
    return 42;
}
int feature_b() {
    features_run().push_back(2);
    return 7;
}

enum { CODE_A = 84, CODE_B = 83 };

class IconMenu : public ::testing::Test {
protected:
    void SetUp() override {
        start_display();
        fill_noise(0);
        saved_a = feature_table[CODE_A];
        saved_b = feature_table[CODE_B];
        feature_table[CODE_A].handler = feature_a;
        feature_table[CODE_B].handler = feature_b;
        icons_drawn().clear();
        features_run().clear();
        set_view_origin(0, 0);
        pointer_at(100, 100);
    }
    void TearDown() override {
        feature_table[CODE_A] = saved_a;
        feature_table[CODE_B] = saved_b;
        for (int i = 0; i < list.count; ++i)
            menu_item_free(list.items[i]);
        mouse_host_buttons(0);
    }
    void pointer_at(int row, int col) {
        mouse_host_position(col, row);
        read_pointer();
    }
    void add(int feature, int (*available)() = offered, bool restore = false) {
        MenuItem* item = menu_item_create(nullptr, feature, available, icon, restore);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(menu_list_add(list, item));
    }
    Feature saved_a{}, saved_b{};
    MenuItemList list{};
};

TEST_F(IconMenu, GridHasColumnsAndRowsForTheAvailableItems) {
    struct Case {
        int items, columns, rows;
    } cases[] = {{0, 2, 1}, {1, 2, 1}, {2, 2, 1}, {3, 3, 1}, {4, 2, 2},
                 {5, 3, 2}, {9, 3, 3}, {10, 4, 3}, {13, 4, 4}};
    for (const Case& c : cases) {
        for (int i = 0; i < list.count; ++i)
            menu_item_free(list.items[i]);
        list.count = 0;
        add(CODE_B, withheld);  // never shown, never counted
        for (int i = 0; i < c.items; ++i)
            add(CODE_A);
        icons_drawn().clear();
        keyboard_push_code(KEY_A);  // ends the menu at once, with nothing chosen
        EXPECT_EQ(icon_menu_run(list, "Menu"), 0);
        EXPECT_EQ(popup_height, (c.rows + 1) * 15 + 10) << c.items;
        EXPECT_EQ(popup_width, c.columns * 60 + 16) << c.items;
        EXPECT_EQ(static_cast<int>(icons_drawn().size()), c.items);
        EXPECT_EQ(list.items[0]->available, 0);
        int top = popup_top + 5, left = popup_left + 8;
        for (int i = 0; i < c.items; ++i) {
            const MenuItem* item = list.items[i + 1];
            EXPECT_EQ(item->row, top + 15 + (i / c.columns) * 15) << c.items << " item " << i;
            EXPECT_EQ(item->col, left + (i % c.columns) * 60) << c.items << " item " << i;
        }
        EXPECT_TRUE(features_run().empty());
    }
}

TEST_F(IconMenu, ClickOnAnItemRunsItsFeatureAndReturnsItsResult) {
    add(CODE_B);
    add(CODE_A);
    Page before = snapshot(0);
    // The menu opens at the pointer (100, 100); the second cell is at
    // rows 115..129, columns 160..219.
    mouse_host_buttons(1);  // the press that opened the menu ...
    read_pointer();
    script_buttons(0);      // ... is released outside every cell: ignored
    script_move(120, 130);  // first cell
    script_move(125, 200);  // second cell
    script_buttons(1);
    EXPECT_EQ(icon_menu_run(list, "Choose"), 42);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(features_run(), std::vector<int>{1});
    EXPECT_EQ(snapshot(0), before);
}

TEST_F(IconMenu, ClickOutsideChoosesNothing) {
    add(CODE_A);
    add(CODE_B);
    Page before = snapshot(0);
    script_move(120, 130);  // highlighted ...
    script_move(300, 500);  // ... and left again
    script_buttons(1);
    EXPECT_EQ(icon_menu_run(list, ""), 0);
    EXPECT_TRUE(script_done());
    EXPECT_TRUE(features_run().empty());
    EXPECT_EQ(snapshot(0), before);
}

TEST_F(IconMenu, KeysChooseTheHighlightedItemExceptEscape) {
    add(CODE_A);
    add(CODE_B, offered, true);
    script_move(125, 200);
    script_key(KEY_ESC);
    EXPECT_EQ(icon_menu_run(list, ""), 0);
    EXPECT_TRUE(features_run().empty());
    EXPECT_EQ(keyboard_buffer_count(), 0);

    pointer_at(100, 100);
    script_move(125, 200);
    script_key(KEY_ENTER);
    EXPECT_EQ(icon_menu_run(list, ""), 7);
    EXPECT_EQ(features_run(), std::vector<int>{2});
    // That item puts the pointer back where the menu opened.
    EXPECT_EQ(pointer_y, 100);
    EXPECT_EQ(pointer_x, 100);
    EXPECT_EQ(keyboard_buffer_count(), 0);
}

// Pictures of the screen taken while the menu runs: one each time the
// program has taken in a step and waits for the next, without the software
// pointer.
std::vector<Page>& shots() {
    static std::vector<Page> pictures;
    return pictures;
}
void capturing_pump(uint32_t wait_ms) {
    if (!steps().empty() && keyboard_buffer_count() == 0 && mouse_read_count() != last_mark()) {
        bool drawn = soft_pointer_drawn();
        soft_pointer_hide();
        shots().push_back(snapshot(kit_display_page()));
        if (drawn)
            soft_pointer_show();
    }
    scripted_pump(wait_ms);
}
const HostBackend& capturing_backend() {
    static HostBackend backend = scripted_backend();
    backend.pump = capturing_pump;
    return backend;
}

// Colour: the cell under the pointer becomes a sunken white box two columns
// and one row inside it; Hercules: the whole 15 x 60 cell is inverted.
// Leaving the cell puts it back.
TEST_F(IconMenu, HighlightMarksTheCellUnderThePointerAndLeavingPutsItBack) {
    for (bool hercules : {false, true}) {
        start_display(hercules);
        host_set_backend(&capturing_backend());
        clear_screen();
        pointer_at(100, 100);
        add(CODE_A);
        add(CODE_B);
        shots().clear();
        script_move(105, 110);  // inside the popup, over no cell
        script_move(125, 200);  // the second cell
        script_move(300, 500);  // off the menu
        script_key(KEY_ESC);
        EXPECT_EQ(icon_menu_run(list, ""), 0);
        host_set_backend(&scripted_backend());
        // The last three pictures follow the three moves.
        ASSERT_GE(shots().size(), 3u);
        size_t n = shots().size();
        const Page& plain = shots()[n - 3];
        const Page& lit_cell = shots()[n - 2];
        EXPECT_TRUE(shots()[n - 1] == plain) << "the cell is not put back";
        const MenuItem* item = list.items[1];
        int row = item->row, col = item->col;
        const KitColours& c = kit_colour_values();
        auto expected = [&](int y, int x) -> int {
            uint8_t under = plain[y * kit_width() + x];
            if (hercules)
                return y >= row && y < row + 15 && x >= col && x < col + 60 ? under ^ 1 : under;
            if (y < row + 1 || y > row + 14 || x < col + 2 || x > col + 57)
                return under;
            if (y == row + 14 || x == col + 57)
                return c.entry[15];
            if (y == row + 1 || x == col + 2)
                return c.entry[0];
            return c.entry[15];
        };
        int wrong = 0;
        for (int y = 0; y < kit_height(); ++y)
            for (int x = 0; x < kit_width(); ++x)
                wrong += lit_cell[y * kit_width() + x] != expected(y, x);
        EXPECT_EQ(wrong, 0) << (hercules ? "Hercules" : "colour");
        for (int i = 0; i < list.count; ++i)
            menu_item_free(list.items[i]);
        list.count = 0;
    }
}

TEST_F(IconMenu, ListsHoldAtMostSixtyItems) {
    MenuItem items[MENU_LIST_MAX + 1];
    MenuItemList full{};
    for (int i = 0; i < MENU_LIST_MAX; ++i)
        EXPECT_TRUE(menu_list_add(full, menu_item_create(&items[i], CODE_A, offered, icon, false)));
    EXPECT_FALSE(menu_list_add(full, &items[MENU_LIST_MAX]));
    EXPECT_EQ(full.count, MENU_LIST_MAX);
}

}  // namespace
