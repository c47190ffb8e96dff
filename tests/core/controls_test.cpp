// The controls and the pop-up frame: a popup opened and closed leaves the
// screen as it was; its place is clamped into the drawing area; controls
// change their picture only when their state changes and go back to the
// same picture; hit tests cover their stated rows and columns; and shots of
// every control in both display modes match the reference images that were
// checked by eye (TANO_UPDATE_REFERENCE=1 writes them anew).
#include "tests/display/screen_fixture.h"

#include <cstring>
#include <filesystem>

#include "core/controls.h"
#include "display/pointer.h"
#include "platform/memory.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"

using namespace screen_fixture;

namespace {

// Runs each test once per display; the parameter is true for Hercules. With the view origin set to
// row 1000 and column 2000, view point (1100, 2100) is screen row 100, column 100, which is how
// the numbers in the tests are to be read.
class Controls : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        start_display(GetParam());
        clear_screen();
        set_view_origin(1000, 2000);
    }
    bool hercules() const { return GetParam(); }
    // Takes view coordinates, row first, and places the mouse at the matching screen point.
    // read_pointer must follow, since the hit tests work from the pointer it reads.
    void pointer_at_view(int y, int x) {
        mouse_host_position(x - view_origin_x, y - view_origin_y);
        read_pointer();
    }
    // The picture on the screen: the shown page.
    Page screen() { return snapshot(kit_display_page()); }
};

INSTANTIATE_TEST_SUITE_P(BothDisplays, Controls, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                             // The names become part of the test names, where gtest allows only
                             // letters, digits and underscores.
                             return param_info.param ? std::string("Hercules") : std::string("Colour");
                         });

TEST_P(Controls, PopupOpenedAndClosedLeavesTheScreenAsItWas) {
    // Over noise, a pixel that is not restored shows up; over a cleared screen it could pass
    // unnoticed. On Hercules the noise is then reduced to its lowest bit.
    fill_noise(0);
    if (hercules())
        for (int row = 0; row < kit_height(); ++row)
            for (int col = 0; col < kit_width(); ++col)
                video_write_pixel(0, row, col, video_read_pixel(0, row, col) & 1, KIT_REPLACE);
    Page before = screen();
    int shown = kit_display_page();
    uint16_t colour = current_colour;
    // Variables and not plain numbers, because popup_open writes the place it really used back
    // into them.
    int16_t top = 1100, left = 2100;
    popup_open(top, left, 60, 150, "Title");
    EXPECT_NE(screen(), before);
    CheckBox box;
    // Something is drawn and changed inside the popup, so closing has to remove more than the
    // frame.
    checkbox_create(&box, top + 20, left + 10, "CHOICE", 1);
    control_toggle(&box);
    popup_close(false);
    EXPECT_EQ(kit_display_page(), shown);
    EXPECT_EQ(drawing_page, shown);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(current_colour, colour);
    // The colour comes back as it was, but the drawing mode is always XOR after closing. Code that
    // draws next must set its own mode.
    EXPECT_EQ(current_mode, KIT_XOR);
}

TEST_P(Controls, SoftwarePointerLeavesNoStaleImageBehindAPopup) {
    fill_noise(0);
    if (hercules())
        for (int row = 0; row < kit_height(); ++row)
            for (int col = 0; col < kit_width(); ++col)
                video_write_pixel(0, row, col, video_read_pixel(0, row, col) & 1, KIT_REPLACE);
    Page before = screen();
    // Screen position (20, 20). The popup's frame begins at row 95 and column 92, so the pointer
    // picture lies wholly outside it.
    pointer_at_view(1020, 2020);  // outside the popup
    soft_pointer_show();
    int16_t top = 1100, left = 2100;
    popup_open(top, left, 60, 150, "");
    pointer_at_view(1130, 2150);  // moved into the popup while it is open
    // The pointer has moved to (130, 150) since it was drawn, so hiding must clean up the old
    // place and not the new one.
    soft_pointer_hide();
    soft_pointer_show();
    Page open = screen();
    // Checks the 13 rows and 9 columns at the pointer's first place: the noise must be back there
    // while the popup is still open.
    for (int row = 20; row < 20 + 13; ++row)
        for (int col = 20; col < 20 + 9; ++col)
            ASSERT_EQ(open[row * kit_width() + col], before[row * kit_width() + col]) << row << "," << col;
    popup_close(false);
    // Closing happens with the pointer inside the popup. On Hercules it must still be drawn
    // afterwards, and is hidden before the last comparison so that only the background counts.
    EXPECT_EQ(soft_pointer_drawn(), hercules());
    soft_pointer_hide();
    EXPECT_EQ(screen(), before);
}

TEST_P(Controls, SecondPopupReplacesTheFirst) {
    fill_noise(0);
    Page before = screen();
    int16_t top = 1100, left = 2100;
    popup_open(top, left, 60, 150, "");
    int16_t top2 = 1150, left2 = 2300;
    // The first popup is not closed by the test. The single popup_close below must still bring
    // back the noise under both places, which do not overlap: the first frame ends at column 257
    // and the second begins at 292.
    popup_open(top2, left2, 20, 50, "");
    popup_close(false);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(current_mode, KIT_XOR);
}

TEST_P(Controls, PopupIsClampedIntoTheDrawingArea) {
    // The right limit is the drawing area and not the screen: the clamped frame ends 5 columns
    // before drawing_right. For the corner case the left edge is limit - 113 - 8, and adding the
    // width of 116 gives limit - 5.
    drawing_right = static_cast<int16_t>(screen_width - 108);
    struct Case {
        int ask_row, ask_col, height, width, row, col;
    } cases[] = {
        {100, 200, 50, 100, 100, 200},                                           // fits: unchanged
        {-40, -40, 50, 100, 6, 9},                                               // top-left limits
        {340, 620, 50, 100, screen_height - 59, screen_width - 108 - 113},       // bottom-right corner
        {100, 200, 400, 600, screen_height - 409, screen_width - 108 - 613},     // larger than the screen
    };
    // When the popup is too large for both limits, the bottom and right ones decide: a height of
    // 400 gives row screen_height - 409 and not the top limit of 6.
    for (const Case& c : cases) {
        int16_t top = static_cast<int16_t>(c.ask_row + view_origin_y);
        int16_t left = static_cast<int16_t>(c.ask_col + view_origin_x);
        popup_open(top, left, c.height, c.width, "");
        EXPECT_EQ(top - view_origin_y, c.row);
        EXPECT_EQ(left - view_origin_x, c.col);
        // The asked size is the inside. The frame adds 5 rows above and below and 8 columns on
        // each side, so 50 by 100 becomes 60 by 116.
        EXPECT_EQ(popup_top, c.row - 5);
        EXPECT_EQ(popup_left, c.col - 8);
        EXPECT_EQ(popup_height, c.height + 10);
        EXPECT_EQ(popup_width, c.width + 16);
        pointer_at_view(view_origin_y + popup_top, view_origin_x + popup_left);
        EXPECT_TRUE(pointer_in_popup());
        // The last row and column still belong to the popup; the row after them, tried below, does
        // not.
        pointer_at_view(view_origin_y + popup_top + popup_height - 1, view_origin_x + popup_left + popup_width - 1);
        EXPECT_TRUE(pointer_in_popup());
        if (popup_top + popup_height <= screen_height) {
            pointer_at_view(view_origin_y + popup_top + popup_height, view_origin_x + popup_left);
            EXPECT_FALSE(pointer_in_popup());
        }
        popup_close(false);
    }
}

TEST_P(Controls, ClosingCanPutThePointerBack) {
    pointer_at_view(1100, 2100);
    int16_t top = 1100, left = 2100;
    popup_open(top, left, 30, 30, "");
    // Moves the pointer after opening, so that closing with true has something to undo: the place
    // to return to is the one at opening.
    pointer_at_view(1150, 2180);
    popup_close(true);
    MouseState m = mouse_read();
    // mouse_read gives screen positions and pointer_y and pointer_x give view positions, so 100
    // and 1100 are the same row. Both must be put back.
    EXPECT_EQ(m.row, 100);
    EXPECT_EQ(m.col, 100);
    EXPECT_EQ(pointer_y, 1100);
    EXPECT_EQ(pointer_x, 2100);
}

// A control changes its picture only when its state changes, and its two
// states have pictures of their own.
TEST_P(Controls, StateChangesRedrawOnlyWhenTheStateFlips) {
    current_mode = hercules() ? KIT_XOR : KIT_REPLACE;
    current_colour = menu_colour;
    // Given no storage, checkbox_create allocates the box, which must be released by control_free
    // at the end. The button lies in a local variable and is not freed.
    CheckBox* box = checkbox_create(nullptr, 1050, 2050, "LOCK", 0);
    PushButton button;
    pushbutton_create(&button, 1100, 2050, " OK ", 0, 13);
    ASSERT_NE(box, nullptr);
    // Six columns for each character and 7 more: the four characters of " OK ", blanks included,
    // give 31.
    EXPECT_EQ(button.width, 6 * 4 + 7);
    Control* controls[] = {box, &button};
    for (Control* c : controls) {
        Page off = screen();
        // The control is off already, so this must draw nothing. The same is asked of control_set
        // with true below, once it is on.
        control_set_off(c);
        EXPECT_EQ(screen(), off);
        control_set_on(c);
        EXPECT_EQ(control_state(c), 1);
        Page on = screen();
        EXPECT_NE(on, off);
        control_set(c, true);
        EXPECT_EQ(screen(), on);
        control_toggle(c);
        EXPECT_EQ(control_state(c), 0);
        // Going back must give exactly the first picture, with no trace of the on state left.
        EXPECT_EQ(screen(), off);
        control_toggle(c);
        EXPECT_EQ(screen(), on);
        control_set(c, false);
        EXPECT_EQ(screen(), off);
    }
    // A scroll button keeps the base operation: its state flips, its picture
    // stays.
    ScrollButton* scroll = scrollbutton_create(nullptr, 1200, 2050);
    ASSERT_NE(scroll, nullptr);
    Page still = screen();
    control_toggle(scroll);
    EXPECT_EQ(control_state(scroll), 1);
    EXPECT_EQ(screen(), still);
    control_free(scroll);
    control_free(box);
}

// The cases sit on both sides of each edge. For the check box at 1050, 2050 rows 1044 to 1051 and
// columns 2050 to 2061 hit. The button covers rows 1092 to 1104, its 13 rows, and columns 2050 to
// 2068. The scroll button covers 12 rows and 13 columns from its own corner.
TEST_P(Controls, HitTestsCoverTheirRowsAndColumns) {
    CheckBox box;
    checkbox_create(&box, 1050, 2050, "X", 0);
    PushButton button;
    pushbutton_create(&button, 1100, 2050, "AB", 0, 13);  // 19 wide
    ScrollButton scroll;
    scrollbutton_create(&scroll, 1200, 2050);
    struct Case {
        int y, x;
        bool box, button, scroll;
    } cases[] = {
        {1050 - 6, 2050, true, false, false},      {1050 - 7, 2050, false, false, false},
        {1050 + 1, 2061, true, false, false},      {1050 + 2, 2061, false, false, false},
        {1050, 2062, false, false, false},         {1100 - 13 + 5, 2050, false, true, false},
        {1100 - 13 + 4, 2050, false, false, false}, {1100 + 4, 2050 + 18, false, true, false},
        {1100 + 5, 2050, false, false, false},     {1100, 2050 + 19, false, false, false},
        {1200, 2050, false, false, true},          {1211, 2062, false, false, true},
        {1212, 2062, false, false, false},         {1211, 2063, false, false, false},
    };
    for (const Case& c : cases) {
        pointer_at_view(c.y, c.x);
        EXPECT_EQ(checkbox_hit(&box), c.box) << c.y << "," << c.x;
        EXPECT_EQ(pushbutton_hit(&button), c.button) << c.y << "," << c.x;
        EXPECT_EQ(scrollbutton_hit(&scroll), c.scroll) << c.y << "," << c.x;
    }
    pointer_at_view(1100, 2055);
    // Tracking sets the state from the pointer's place alone: on while it is over the button, off
    // once it has left.
    pushbutton_track(&button);
    EXPECT_EQ(control_state(&button), 1);
    pointer_at_view(1100, 2150);
    pushbutton_track(&button);
    EXPECT_EQ(control_state(&button), 0);
}

// A groove: black, then bright white one row lower (one column further right
// for a vertical line), drawn beyond the drawing area too.
TEST_P(Controls, EtchedLinesAreGroovesNotClippedToTheDrawingArea) {
    // The limit falls inside the horizontal line, which runs from column 280 to 320, and the
    // vertical line at column 310 lies wholly beyond it.
    drawing_right = 300;
    etched_line(1040, 2280, 1040, 2320);
    etched_line(1060, 2310, 1070, 2310);
    const KitColours& colours = kit_colour_values();
    Page shown = screen();
    auto at = [&](int row, int col) { return shown[row * kit_width() + col]; };
    // Both ends are included, so 280 and 320 must be drawn as well.
    for (int col = 280; col <= 320; ++col) {
        EXPECT_EQ(at(40, col), colours.entry[0]) << col;
        EXPECT_EQ(at(41, col), colours.entry[15]) << col;
    }
    for (int row = 60; row <= 70; ++row) {
        EXPECT_EQ(at(row, 310), colours.entry[0]) << row;
        EXPECT_EQ(at(row, 311), colours.entry[15]) << row;
    }
}

TEST_P(Controls, ConstructionWithoutMemoryGivesNull) {
    // Leaves little memory, which the loop then uses up. Going from 256 bytes down to 1 also fills
    // the gaps too small for the larger sizes.
    dos_memory_set_budget_kb(1);
    std::vector<void*> hog;
    for (size_t size : {256, 16, 1})
        while (void* p = dos_alloc(size))
            hog.push_back(p);
    // Null as the first argument makes each control ask for its own storage, which must fail here.
    // EXPECT and not ASSERT, so that the memory and the budget are given back even after a failed
    // check.
    EXPECT_EQ(checkbox_create(nullptr, 1050, 2050, "X", 0), nullptr);
    EXPECT_EQ(pushbutton_create(nullptr, 1050, 2050, "X", 0, 13), nullptr);
    EXPECT_EQ(scrollbutton_create(nullptr, 1050, 2050), nullptr);
    for (void* p : hog)
        dos_free(p);
    dos_memory_set_budget_kb(0);
}

// Every control in both states inside a titled popup, as the dialogs show
// them.
void draw_gallery() {
    // popup_open may move the popup and change these two, so everything inside is placed relative
    // to them after the call.
    int16_t top = static_cast<int16_t>(view_origin_y + 30), left = static_cast<int16_t>(view_origin_x + 30);
    popup_open(top, left, 150, 330, "Controls");
    bevel_box(top + 25, left + 10, 30, 60, 0, 1, BEVEL_RAISED);
    bevel_box(top + 25, left + 90, 30, 60, 0, 1, BEVEL_SUNKEN);
    bevel_box(top + 25, left + 170, 30, 60, 1, 2, BEVEL_RAISED);
    bevel_box(top + 25, left + 250, 30, 60, 0, 1, BEVEL_SUNKEN_WHITE);
    etched_line(top + 65, left + 10, top + 65, left + 310);
    // The controls are static and so outlive this function, as the popup does: it stays open for
    // the shot and the caller closes it.
    static CheckBox off, on;
    checkbox_create(&off, top + 85, left + 10, "CHECK BOX OFF", 0);
    checkbox_create(&on, top + 85, left + 170, "CHECK BOX ON", 1);
    static PushButton unlit, lit_button;
    pushbutton_create(&unlit, top + 115, left + 10, " CANCEL ", 0, 13);
    pushbutton_create(&lit_button, top + 115, left + 170, "  OK  ", 0, 13);
    control_set_on(&lit_button);
    static ScrollButton scroll;
    scrollbutton_create(&scroll, top + 130, left + 290);
}

TEST_P(Controls, ShotsMatchTheReferenceImages) {
    clear_screen();
    draw_gallery();
    // Repeated until the pointer is reported as hidden, since one call need not be enough; a
    // visible pointer would become part of the shot.
    while (mouse_pointer_visible())
        mouse_hide();
    std::string name = hercules() ? "controls_hercules.png" : "controls_colour.png";
    std::string shot = scratch_dir(hercules() ? "controls_hercules" : "controls_colour") + "/" + name;
    ASSERT_TRUE(host_write_png(shot.c_str()));
    std::string reference = source_path("tests/core/reference/" + name);
    const char* update = std::getenv("TANO_UPDATE_REFERENCE");
    // Only the exact value 1 rewrites the reference. The comparison then runs against the file
    // just copied, so such a run says nothing about the picture; the new image has to be looked
    // at.
    if (update && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
    }
    PngImage got, want;
    std::string error;
    ASSERT_TRUE(png_read(shot, &got, &error)) << error;
    ASSERT_TRUE(png_read(reference, &want, &error)) << error;
    // The sizes must agree before the pixels are compared, because the loop uses the shot's size
    // to index both images.
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    // Differing pixels are counted to the end, so a failure tells a stray dot from a changed
    // layout.
    int differing = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i)
        differing += got.pixels[i] != want.pixels[i];
    EXPECT_EQ(differing, 0) << "the shot " << shot << " differs from " << reference;
    popup_close(false);
}

}  // namespace
