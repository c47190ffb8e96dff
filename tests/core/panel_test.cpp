// The command panel on both displays: its zones in their test order and the
// features a click runs (overlapping rows and columns go to the zone tested
// first), the figure slots, the recent figure types, the highlights of both
// palettes, the zoom label, the foot with the maker's banner and the file
// name, hiding and showing, and the whole screen with the panel against
// reference images checked by eye (TANO_UPDATE_REFERENCE=1 writes them anew).
#include "tests/display/screen_fixture.h"

#include <cstring>
#include <filesystem>
#include <utility>

#include "core/feature_menus.h"
#include "core/features.h"
#include "core/panel.h"
#include "core/startup.h"
#include "display/pointer.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

using namespace screen_fixture;

namespace {

std::vector<int>& ran() {
    static std::vector<int> codes;
    return codes;
}

template <int N>
int recorder() {
    ran().push_back(N);
    return 1000 + N;
}

template <size_t... I>
void install_recorders(std::index_sequence<I...>) {
    ((feature_table[I].handler = recorder<static_cast<int>(I)>), ...);
}

// Pictures compared by their pixels: the number that differ and the first.
::testing::AssertionResult same_picture(const Page& a, const Page& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && differing++ == 0) first = i;
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at index " << first;
}

class Panel : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        start_display(GetParam());
        reset_feature_bindings();
        ran().clear();
        panel_shown = 1;
        drawing_right = static_cast<int16_t>(screen_width - PANEL_WIDTH);
        maker_banner_pending = 0;
        std::strcpy(diagram.file_name, "TANO.TNO");
        recent_clock = 0;
        if (!hercules()) kit_set_palette(program_palette, 16);
        clear_screen();
        kit_copy_page(kit_display_box(), 0, 0, 1, 0);
    }
    // The redraw leaves the Hercules pointer drawn; it is taken off before
    // the next test starts the display afresh.
    void TearDown() override {
        soft_pointer_hide();
        reset_feature_bindings();
        panel_shown = 0;
        drawing_right = screen_width;
        maker_banner_pending = 1;
        std::strcpy(diagram.file_name, "TANO.TNO");
    }
    bool hercules() const { return GetParam(); }
    // The screen column of a column of the panel's layout.
    int layout_col(int col) const { return panel_left() + (hercules() ? 3 : 0) + col; }
    void pointer_at(int row, int col) {
        mouse_host_position(col, row);
        read_pointer();
    }
    // The panel's columns of a page.
    Page panel_of(int page) const {
        Page all = snapshot(page), part;
        for (int row = 0; row < kit_height(); ++row)
            for (int col = panel_left(); col < kit_width(); ++col) part.push_back(all[row * kit_width() + col]);
        return part;
    }
    // The panel as a fresh full drawing of the present state shows it.
    Page fresh_panel() {
        Page page0 = snapshot(0), page1 = snapshot(1);
        int shown = kit_display_page();
        panel_draw();
        Page fresh = panel_of(shown);
        restore(0, page0);
        restore(1, page1);
        return fresh;
    }
    static void restore(int page, const Page& pixels) {
        for (int row = 0; row < kit_height(); ++row)
            for (int col = 0; col < kit_width(); ++col)
                video_write_pixel(page, row, col, pixels[row * kit_width() + col], KIT_REPLACE);
    }
    static PngImage image_of(int page) {
        PngImage image;
        image.width = kit_width();
        image.height = kit_height();
        Page p = snapshot(page);
        image.pixels.assign(p.begin(), p.end());
        return image;
    }
    // The text (small font) on a page exactly at a base row and left column.
    bool small_text_on_at(int page, const char* text, int row, int col) const {
        return find_text(image_of(page), text, TextFont::SMALL, 6, 0, row, col, row, col).found;
    }
    // Where the text lies on a page (small font), searched in the panel.
    TextPlace small_text_on(int page, const char* text, uint32_t ink, int r1, int r2) const {
        return find_text(image_of(page), text, TextFont::SMALL, 6, ink, r1, panel_left(), r2, kit_width() - 1);
    }
};

INSTANTIATE_TEST_SUITE_P(BothDisplays, Panel, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                             return param_info.param ? std::string("Hercules") : std::string("Colour");
                         });

// ---------------------------------------------------------------- zones

struct Zone {
    int row, col, height, width;
};
const Zone ZONES[PANEL_ZONE_COUNT] = {
    {62, 5, 19, 49},   {62, 53, 19, 49},  {80, 5, 19, 49},   {80, 53, 19, 49},  {264, 5, 13, 26},
    {264, 31, 13, 43}, {286, 5, 13, 97},  {264, 74, 13, 27}, {231, 5, 13, 97},  {195, 5, 19, 49},
    {195, 53, 19, 49}, {213, 5, 19, 49},  {213, 53, 19, 49}, {242, 5, 13, 97},  {163, 5, 13, 97},
    {152, 5, 13, 97},  {318, 56, 13, 46}, {318, 5, 13, 46},  {302, 5, 13, 46},  {302, 56, 13, 46},
    {32, 5, 13, 97},   {98, 5, 19, 49},   {98, 53, 19, 49},  {116, 5, 19, 49},  {116, 53, 19, 49},
    {134, 5, 19, 49},  {134, 53, 19, 49},
};

TEST_P(Panel, ZonesLieWhereTheLayoutPutsThem) {
    panel_draw();
    for (int i = 0; i < PANEL_ZONE_COUNT; ++i) {
        EXPECT_EQ(panel_zones[i].row, ZONES[i].row) << "zone " << i + 1;
        EXPECT_EQ(panel_zones[i].col, layout_col(ZONES[i].col)) << "zone " << i + 1;
        EXPECT_EQ(panel_zones[i].height, ZONES[i].height) << "zone " << i + 1;
        EXPECT_EQ(panel_zones[i].width, ZONES[i].width) << "zone " << i + 1;
    }
}

// A click runs the feature of the first zone that holds it; the slots hold
// the recent types 8, 5, 10, 18, 7 and 6.
TEST_P(Panel, ClickRunsTheFeatureOfTheFirstZoneTested) {
    panel_draw();
    install_recorders(std::make_index_sequence<FEATURE_COUNT>());
    set_view_origin(1000, 2000);
    struct Case {
        int row, col, code;
    } cases[] = {
        {163, 50, 66}, {164, 50, 66}, {162, 50, 48}, {152, 50, 48}, {175, 50, 66}, {176, 50, 0},
        {80, 20, 16},  {81, 20, 24},  {70, 53, 16},  {70, 54, 15},  {90, 53, 24},  {90, 101, 26},
        {270, 30, 11}, {270, 31, 13}, {270, 73, 13}, {270, 74, 12}, {270, 100, 12}, {290, 50, 1},
        {242, 50, 107}, {243, 50, 107}, {244, 50, 67}, {200, 20, 44}, {200, 70, 45}, {220, 20, 43},
        {220, 70, 46}, {320, 60, 68}, {320, 20, 79}, {305, 20, 47}, {305, 60, 88}, {35, 50, 103},
        {100, 20, 23}, {100, 70, 20}, {120, 20, 25}, {120, 70, 32}, {140, 20, 22}, {140, 70, 21},
        {10, 50, 0},   {50, 4, 0},    {300, 50, 0},
    };
    for (const Case& c : cases) {
        ran().clear();
        pointer_at(c.row, layout_col(c.col));
        int result = panel_click();
        if (c.code == 0) {
            EXPECT_TRUE(ran().empty()) << c.row << ", " << c.col;
            EXPECT_EQ(result, 0);
        } else {
            EXPECT_EQ(ran(), std::vector<int>({c.code})) << c.row << ", " << c.col;
            EXPECT_EQ(result, 1000 + c.code);
        }
    }
}

TEST_P(Panel, SlotCellsRunTheFeatureOfTheirType) {
    panel_draw();
    install_recorders(std::make_index_sequence<FEATURE_COUNT>());
    struct Case {
        int type, code;
    } cases[] = {{12, 26}, {13, 27}, {2, 17}, {11, 26}, {28, 42}, {-1, 0}, {29, 0}, {200, 0}};
    for (const Case& c : cases) {
        ran().clear();
        settings.recent_types[3] = static_cast<int16_t>(c.type);
        pointer_at(120, layout_col(70));
        panel_click();
        EXPECT_EQ(ran(), c.code ? std::vector<int>({c.code}) : std::vector<int>()) << "type " << c.type;
    }
}

// ---------------------------------------------------------------- recent types

// The clock stands at 20 before each use, so the new stamp is 21.
TEST(RecentTypes, RestampOrReplaceTheLeastRecentSlot) {
    struct Case {
        const char* what;
        bool shown;
        int16_t types[6], stamps[6];
        int type;
        int16_t want_types[6], want_stamps[6];
    } cases[] = {
        {"ellipse restamps slot 1", true, {8, 5, 10, 18, 7, 6}, {0, 0, 0, 0, 0, 0}, ELLIPSE,
         {8, 5, 10, 18, 7, 6}, {0, 21, 0, 0, 0, 0}},
        {"hexagon replaces the smallest stamp, lowest index", true, {8, 5, 10, 18, 7, 6}, {3, 1, 4, 1, 5, 9},
         HEXAGON, {8, 17, 10, 18, 7, 6}, {3, 21, 4, 1, 5, 9}},
        {"hidden: only slots 0 to 3 are replaced", false, {8, 5, 10, 18, 7, 6}, {5, 6, 7, 8, 1, 2}, HEXAGON,
         {17, 5, 10, 18, 7, 6}, {21, 6, 7, 8, 1, 2}},
        {"hidden: a type of slot 4 moves in, the replaced one takes its place", false, {8, 5, 10, 18, 7, 6},
         {5, 6, 7, 8, 1, 2}, SHADOWED_BOX, {7, 5, 10, 18, 8, 6}, {21, 6, 7, 8, 5, 2}},
        {"shown: a type of slot 5 is restamped", true, {8, 5, 10, 18, 7, 6}, {5, 6, 7, 8, 1, 2}, DOCUMENT,
         {8, 5, 10, 18, 7, 6}, {5, 6, 7, 8, 1, 21}},
    };
    for (const Case& c : cases) {
        panel_shown = c.shown;
        recent_clock = 20;
        std::memcpy(settings.recent_types, c.types, sizeof c.types);
        std::memcpy(settings.recent_stamps, c.stamps, sizeof c.stamps);
        recent_type_use(c.type);
        EXPECT_EQ(std::vector<int16_t>(settings.recent_types, settings.recent_types + 6),
                  std::vector<int16_t>(c.want_types, c.want_types + 6))
            << c.what;
        EXPECT_EQ(std::vector<int16_t>(settings.recent_stamps, settings.recent_stamps + 6),
                  std::vector<int16_t>(c.want_stamps, c.want_stamps + 6))
            << c.what;
        EXPECT_EQ(recent_clock, 21) << c.what;
    }
    for (int ignored : {0, 1, 9, 11, 12, -1}) {
        recent_clock = 20;
        int16_t before[6];
        std::memcpy(before, settings.recent_types, sizeof before);
        recent_type_use(ignored);
        EXPECT_EQ(recent_clock, 20) << ignored;
        EXPECT_EQ(std::memcmp(before, settings.recent_types, sizeof before), 0) << ignored;
    }
    panel_shown = 0;
    recent_clock = 0;
    reset_diagram_settings(settings);
}

// ---------------------------------------------------------------- palettes

// The highlight: a white face (colour) or an inverted rectangle (Hercules)
// behind the cell of the current type or arrow kind, and behind no other.
TEST_P(Panel, PalettesHighlightTheCurrentTypeAndArrowKind) {
    const int figure_cells[10][2] = {{62, 5},  {62, 53},  {80, 5},  {80, 53},  {98, 5},
                                     {98, 53}, {116, 5}, {116, 53}, {134, 5}, {134, 53}};
    const int connector_cells[4][2] = {{213, 5}, {195, 5}, {195, 53}, {213, 53}};  // kinds 0 to 3
    auto highlighted = [&](int row, int col) {
        // Rows and columns inside the highlight on both displays.
        int count = 0, inked = 0;
        for (int r = row + 4; r <= row + 15; ++r)
            for (int c = col + 5; c <= col + 45; ++c) {
                uint16_t v = video_read_pixel(kit_display_page(), r, layout_col(c));
                ++count;
                inked += hercules() ? v == 0 : v == 15;
            }
        return inked * 2 > count;
    };
    struct Case {
        int type, cell;
    } cases[] = {{BOX, 0}, {INVISIBLE, 1}, {ROUNDED_BOX, 2}, {CIRCLE, 3}, {DIAMOND, 4}, {DOCUMENT, 9}, {SOLID_BOX, -1}};
    for (const Case& c : cases) {
        settings.default_type = static_cast<int16_t>(c.type);
        settings.default_arrows = static_cast<int16_t>(c.cell >= 0 && c.cell < 4 ? c.cell : 1);
        panel_draw();
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(highlighted(figure_cells[i][0], figure_cells[i][1]), i == c.cell)
                << "type " << c.type << ", cell " << i;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(highlighted(connector_cells[k][0], connector_cells[k][1]), k == settings.default_arrows)
                << "arrow kind " << k;
        EXPECT_TRUE(same_picture(panel_of(0), panel_of(1))) << "both pages show the same panel";
        EXPECT_EQ(settings.default_type, c.type);
    }
}

// A type feature moves the highlight and the slot: both pages show what a
// fresh drawing of the panel shows (on the Hercules display the palette is
// drawn twice in exclusive-or).
TEST_P(Panel, TypeFeatureRedrawsThePaletteOnBothPages) {
    panel_draw();
    for (int code : {31, 20, 16, 42, 29, 15}) {
        execute_feature(code);
        EXPECT_TRUE(same_picture(panel_of(0), panel_of(1))) << "feature " << code;
        EXPECT_TRUE(same_picture(panel_of(kit_display_page()), fresh_panel())) << "feature " << code;
    }
    EXPECT_EQ(settings.recent_types[0], HEXAGON);
    EXPECT_EQ(settings.recent_types[2], 28);
    EXPECT_EQ(settings.recent_types[3], 15);
}

// The Hercules pointer resting on a palette while the whole panel is drawn
// (as after a dialog closed over it) is neither copied over nor left behind.
TEST_P(Panel, PointerOnAPaletteStaysWholeThroughTheDrawing) {
    panel_draw();
    for (int row : {100, 140, 200, 220}) {
        pointer_at(row, layout_col(30));
        soft_pointer_show();
        panel_draw();
        EXPECT_EQ(soft_pointer_drawn(), hercules()) << row;
        soft_pointer_hide();
        EXPECT_TRUE(same_picture(panel_of(kit_display_page()), fresh_panel())) << "row " << row;
        EXPECT_TRUE(same_picture(panel_of(0), panel_of(1))) << "row " << row;
    }
}

// ---------------------------------------------------------------- zoom label

TEST_P(Panel, ZoomLabelFollowsTheZoom) {
    pointer_at(100, 100);
    panel_draw();
    // The label's pieces at their places on both pages (the separators run
    // through the blanks at columns 30 and 74, so those are left out).
    auto at = [&](int page, const char* text, int col) {
        return small_text_on_at(page, text, 273, layout_col(col));
    };
    auto label_is = [&](const char* text) {
        bool zoomed = std::strcmp(text, " IN  UNZOOM OUT") == 0;
        for (int page = 0; page < 2; ++page) {
            EXPECT_TRUE(at(page, "IN", 12)) << text << ", page " << page;
            EXPECT_TRUE(at(page, "OUT", 78)) << text << ", page " << page;
            EXPECT_EQ(at(page, "UNZOOM", 36), zoomed) << text << ", page " << page;
            EXPECT_EQ(at(page, " ZOOM ", 36), !zoomed) << text << ", page " << page;
        }
    };
    label_is(" IN   ZOOM  OUT");
    const float levels[] = {1.5f, 1.0f, static_cast<float>(1.0 / 1.5), 1.0f, static_cast<float>(1.0 / 1.5),
                            static_cast<float>(1.0 / 1.5 / 1.5)};
    for (float level : levels) {
        set_zoom(level, 0, 0);
        ASSERT_EQ(zoom, level);
        label_is(level == 1.0f ? " IN   ZOOM  OUT" : " IN  UNZOOM OUT");
        EXPECT_TRUE(same_picture(panel_of(0), panel_of(1))) << "zoom " << level;
    }
    set_zoom(1.0f, 0, 0);
}

// ---------------------------------------------------------------- foot

TEST_P(Panel, FootShowsTheBannerUntilTheFirstEventThenTheFileName) {
    const uint32_t banner_ink = 1;  // colour 1 of the kit: blue, or lit on the Hercules display
    const uint32_t name_ink = hercules() ? 1 : 0;
    maker_banner_pending = 1;
    std::strcpy(diagram.file_name, "C:\\WORK\\CHART.TNO");
    panel_draw();
    int foot = screen_height - 5;
    for (int page = 0; page < 2; ++page) {
        EXPECT_TRUE(small_text_on(page, "QUORVALE", banner_ink, foot, foot).found) << page;
        EXPECT_FALSE(small_text_on(page, "CHART.TNO", name_ink, foot, foot).found) << page;
    }
    maker_banner_pending = 0;
    panel_draw_foot();
    EXPECT_STREQ(shown_file_name, "CHART.TNO");
    for (int page = 0; page < 2; ++page) {
        TextPlace name = small_text_on(page, "CHART.TNO", name_ink, foot, foot);
        EXPECT_TRUE(name.found) << page;
        EXPECT_EQ(name.left_col, panel_left() + 58 - 3 * 9);
    }
    EXPECT_TRUE(same_picture(panel_of(kit_display_page()), fresh_panel())) << "the banner and its logo are gone";
    EXPECT_TRUE(same_picture(panel_of(0), panel_of(1)));

    std::strcpy(diagram.file_name, "A:NEW.TNO");
    panel_draw_foot();
    EXPECT_STREQ(shown_file_name, "NEW.TNO");
    EXPECT_TRUE(small_text_on(kit_display_page(), "NEW.TNO", name_ink, foot, foot).found);
    EXPECT_TRUE(same_picture(panel_of(kit_display_page()), fresh_panel()));
    EXPECT_TRUE(same_picture(panel_of(0), panel_of(1)));
}

// ---------------------------------------------------------------- on and off

// As in the main loop, the Hercules pointer is off while a feature runs (the
// redraw shows it again at its end).
TEST_P(Panel, ToggleHidesThePanelAndBringsItBack) {
    pointer_at(150, panel_left() + 50);
    panel_draw();
    Page shown = panel_of(kit_display_page());
    EXPECT_TRUE(pointer_over_panel());
    panel_toggle();
    soft_pointer_hide();
    EXPECT_EQ(panel_shown, 0);
    EXPECT_EQ(drawing_right, screen_width);
    EXPECT_FALSE(pointer_over_panel());
    EXPECT_FALSE(pointer_near_panel());
    EXPECT_FALSE(same_picture(panel_of(kit_display_page()), shown)) << "the view covers the panel's columns";
    panel_toggle();
    soft_pointer_hide();
    EXPECT_EQ(panel_shown, 1);
    EXPECT_EQ(drawing_right, screen_width - PANEL_WIDTH);
    EXPECT_TRUE(pointer_over_panel());
    EXPECT_TRUE(same_picture(panel_of(kit_display_page()), shown));
    EXPECT_TRUE(same_picture(panel_of(0), panel_of(1)));
}

TEST_P(Panel, PointerOverAndNearThePanel) {
    struct Case {
        int col;
        bool over, near;
    } cases[] = {{-13, false, false}, {-12, false, true}, {-1, false, true}, {0, true, true}, {107, true, true}};
    set_view_origin(500, 900);
    for (const Case& c : cases) {
        pointer_at(100, panel_left() + c.col);
        EXPECT_EQ(pointer_over_panel(), c.over) << c.col;
        EXPECT_EQ(pointer_near_panel(), c.near) << c.col;
    }
    panel_shown = 0;
    EXPECT_FALSE(pointer_over_panel());
    EXPECT_FALSE(pointer_near_panel());
}

// ---------------------------------------------------------------- the whole screen

// The shown screen against a reference image.
void expect_reference(const std::string& name) {
    std::string shot = scratch_dir("panel_" + name) + "/" + name;
    ASSERT_TRUE(host_write_png(shot.c_str()));
    std::string reference = source_path("tests/core/reference/" + name);
    const char* update = std::getenv("TANO_UPDATE_REFERENCE");
    if (update && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
    }
    PngImage got, want;
    std::string error;
    ASSERT_TRUE(png_read(shot, &got, &error)) << error;
    ASSERT_TRUE(png_read(reference, &want, &error)) << error;
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int differing = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i) differing += got.pixels[i] != want.pixels[i];
    EXPECT_EQ(differing, 0) << "the shot " << shot << " differs from " << reference;
}

TEST_P(Panel, WholeScreenMatchesTheReference) {
    mouse_hide();
    maker_banner_pending = 1;
    panel_draw();
    expect_reference(hercules() ? "panel_banner_hercules.png" : "panel_banner_colour.png");
    maker_banner_pending = 0;
    panel_draw_foot();
    expect_reference(hercules() ? "panel_hercules.png" : "panel_colour.png");
}

// The Main Menu opened over the screen with the panel: no type, connector
// or library items, VIEW twice.
bool menu_shot_taken = false;
void menu_pump(uint32_t) {
    if (!menu_shot_taken) {
        menu_shot_taken = true;
        expect_reference(hercules_display() ? "main_menu_hercules.png" : "main_menu_colour.png");
        keyboard_push_code(0x011B);
    }
}
bool menu_open(int, int) { return true; }
void menu_nothing() {}
void menu_tone(uint32_t) {}
const HostBackend MENU_BACKEND = {"menu", menu_open, menu_nothing, menu_pump, menu_nothing, menu_nothing,
                                  menu_nothing, menu_tone};

TEST_P(Panel, MainMenuOverThePanelScreen) {
    mouse_hide();
    panel_draw();
    build_feature_menus();
    pointer_at(120, 200);
    menu_shot_taken = false;
    host_set_backend(&MENU_BACKEND);
    Page before = snapshot(kit_display_page());
    EXPECT_EQ(icon_menu_run(main_menu_list, "Main Menu"), 0);
    EXPECT_TRUE(menu_shot_taken);
    soft_pointer_hide();  // the menu's wait shows the Hercules pointer
    EXPECT_TRUE(same_picture(snapshot(kit_display_page()), before));
    host_set_backend(&scripted_backend());
}

}  // namespace
