// The screen redraw: both pages agree after a full redraw in the colour mode
// and the pages flip on the Hercules display; the grid stays on diagram
// coordinates and is drawn only at zoom 1.0; shared arrowheads survive a
// redraw; selected figures, the outline redraw and the hidden updates show
// what they should; and shots of the demonstration diagram match the
// reference images that were checked by eye (TANO_UPDATE_REFERENCE=1 writes
// them anew).
#include "tests/display/screen_fixture.h"

#include <cstring>
#include <filesystem>

#include "core/startup.h"
#include "display/pointer.h"
#include "display/shapes.h"
#include "edit/connectors.h"
#include "output/print_setup.h"
#include "platform/mouse.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "ui/properties.h"

using namespace screen_fixture;
using namespace diagram_fixture;

namespace {

class Redraw : public ::testing::Test {
protected:
    void SetUp() override { start(false); }
    void TearDown() override {
        free_diagram();
        show_grid = 0;
        show_invisible = 0;
        outline_scroll_active = 0;
    }
    void start(bool hercules) {
        free_diagram();
        start_display(hercules);
        display_page = 0;
        page_geometry_update();
        settings.page_origin_y = 0;
        settings.page_origin_x = 0;
        set_view_origin(1000, 2000);
    }
    uint8_t background() const { return static_cast<uint8_t>(background_colour); }
    std::set<Pixel> shown() { return drawn(kit_display_page(), background()); }
};

TEST_F(Redraw, BothPagesHoldTheSamePictureInTheColourMode) {
    load_demo();
    set_view_origin(10000, 10000);
    fill_noise(0);
    fill_noise(1);
    pointer_show();
    redraw_view();
    EXPECT_EQ(snapshot(0), snapshot(1));
    EXPECT_EQ(kit_display_page(), display_page);
    EXPECT_EQ(drawing_page, display_page);
    EXPECT_EQ(screen_redrawn, 1);
    EXPECT_GT(shown().size(), 1000u);
    EXPECT_TRUE(mouse_pointer_visible());
}

TEST_F(Redraw, HerculesFlipsThePages) {
    start(true);
    add_figure(BOX, 1100, 2100, 40, 120);
    redraw_view();
    soft_pointer_hide();
    EXPECT_EQ(display_page, 1);
    EXPECT_EQ(kit_display_page(), 1);
    EXPECT_EQ(drawing_page, 1);
    EXPECT_TRUE(is_drawn(1, background(), 1100, 2100));
    redraw_view();
    soft_pointer_hide();
    EXPECT_EQ(display_page, 0);
    EXPECT_EQ(kit_display_page(), 0);
    EXPECT_TRUE(is_drawn(0, background(), 1100, 2100));
}

// Grid dots lie on rows that are multiples of 32 every 8 columns, and on
// columns that are multiples of 32 every 8 rows; all of them stay on the
// same view coordinates when the view scrolls.
TEST_F(Redraw, GridStaysOnDiagramCoordinatesWhenTheViewScrolls) {
    show_grid = 1;
    set_view_origin(1003, 2005);
    redraw_view();
    std::set<Pixel> first = shown();
    ASSERT_FALSE(first.empty());
    for (const Pixel& p : first) {
        bool on_row = p.first % 32 == 0 && p.second % 8 == 0;
        bool on_column = p.second % 32 == 0 && (p.first - (screen_height + 3)) % 8 == 0;
        EXPECT_TRUE(on_row || on_column) << p.first << "," << p.second;
    }
    set_view_origin(1011, 2013);
    redraw_view();
    std::set<Pixel> second = shown();
    // Compare where both views overlap, away from the screen edges.
    auto inner = [](const std::set<Pixel>& s) {
        std::set<Pixel> out;
        for (const Pixel& p : s)
            if (p.first >= 1011 && p.first < 1003 + screen_height && p.second >= 2013 && p.second < 2005 + screen_width)
                out.insert(p);
        return out;
    };
    EXPECT_EQ(inner(first), inner(second));
    EXPECT_GT(inner(first).size(), 100u);
}

TEST_F(Redraw, NoGridAwayFromZoomOne) {
    show_grid = 1;
    zoom = 1.5f;
    redraw_view();
    EXPECT_TRUE(shown().empty());
    zoom = 1.0f;
    redraw_view();
    EXPECT_FALSE(shown().empty());
}

TEST_F(Redraw, BorderAndPageBoundary) {
    set_view_origin(90, 90);
    redraw_view();
    // The border's corner: 2 view units inside the diagram limit of 100.
    EXPECT_TRUE(is_drawn(display_page, background(), 102, 102));
    EXPECT_FALSE(is_drawn(display_page, background(), 101, 101));
    settings.page_origin_y = 150;
    settings.page_origin_x = 160;
    redraw_view();
    EXPECT_TRUE(is_drawn(display_page, background(), 149, 159));
    int16_t h, w;
    page_size_in_view(&h, &w);
    set_view_origin(static_cast<int16_t>(150 + h - 100), static_cast<int16_t>(160 + w - 100));
    redraw_view();
    EXPECT_TRUE(is_drawn(display_page, background(), 150 + h, 160 + w));
    EXPECT_FALSE(is_drawn(display_page, background(), 151 + h, 161 + w));
}

TEST_F(Redraw, TwoConnectorsOnOneSideShowOneArrowheadAlsoAfterARedraw) {
    Figure* a = add_figure(BOX, 1020, 2020, 40, 80);
    Figure* b = add_figure(BOX, 1020, 2140, 40, 80);
    Figure* c = add_figure(BOX, 1200, 2080, 40, 80);
    new_connector(a, c, 1, 0);
    new_connector(b, c, 1, 0);
    redraw_view();
    // The tip of the down-pointing arrowhead on c's top side, and the row
    // of its widest part.
    const int tip_y = 1200 - 1, x = 2080 + 40;
    EXPECT_TRUE(is_drawn(display_page, background(), tip_y, x));
    EXPECT_TRUE(is_drawn(display_page, background(), tip_y - 3, x - 3));
    EXPECT_EQ(c->arrows_top, 2);
    redraw_view();
    EXPECT_TRUE(is_drawn(display_page, background(), tip_y - 3, x - 3));
    EXPECT_EQ(c->arrows_top, 2);
}

TEST_F(Redraw, SelectedFigureIsADottedRectangleThatErasesCleanly) {
    Figure* f = add_figure(HEXAGON, 1100, 2100, 40, 120, "text");
    f->selected = 1;
    list_push_front(diagram.selected_figures, f);
    redraw_view();
    std::set<Pixel> picture = shown();
    clear_page(kit_display_page(), background());
    draw_patterned_frame(drawing_colour, 1100, 2100, 40, 120, 7);
    EXPECT_EQ(shown(), picture);
    draw_figure(f);
    EXPECT_TRUE(shown().empty());
}

TEST_F(Redraw, OutlinesLeaveOutLabelsAndInvisibleGroupMembers) {
    Figure* box = add_figure(BOX, 1020, 2020, 40, 80, "A");
    Figure* member = add_figure(INVISIBLE, 1020, 2300, 40, 80);
    member->group = 1;
    member->group_role = 1;
    Figure* other = add_figure(BOX, 1200, 2020, 40, 80);
    Connector* c = new_connector(box, other, 1, 0);
    Figure* label = add_figure(LABEL, 0, 0, 11, 20, "L");
    attach_label(label, c);
    redraw_view();  // the label takes its place on the connector
    outline_scroll_active = 1;
    redraw_outlines();
    std::set<Pixel> outline = shown();
    EXPECT_EQ(screen_redrawn, 1);
    clear_page(kit_display_page(), background());
    draw_patterned_frame(drawing_colour, 1020, 2020, 40, 80, 7);
    draw_patterned_frame(drawing_colour, 1200, 2020, 40, 80, 7);
    other->arrows_top = 0;  // what the redraw counted
    route_connector(c, true);
    std::set<Pixel> expected = shown();
    EXPECT_EQ(outline, expected);
    // The connector in the selection pattern: every other pixel of its line.
    EXPECT_TRUE(is_drawn(display_page, background(), c->y1, c->x1));
    EXPECT_FALSE(is_drawn(display_page, background(), c->y1 + 1, c->x1));
}

TEST_F(Redraw, HiddenUpdateShowsItsWorkAtTheEndInOneCopy) {
    redraw_view();
    pointer_hide();  // as while a feature runs
    Page before = snapshot(display_page);
    begin_hidden_update();
    EXPECT_EQ(current_pointer_shape(), POINTER_BUSY);
    begin_hidden_update();  // nested frames change nothing more
    add_figure(BOX, 1100, 2100, 40, 120);
    draw_figure(static_cast<Figure*>(list_first(diagram.figures)));
    end_hidden_update();
    EXPECT_EQ(snapshot(display_page), before);
    end_hidden_update();
    EXPECT_EQ(current_pointer_shape(), POINTER_NORMAL);
    EXPECT_EQ(drawing_page, display_page);
    EXPECT_TRUE(is_drawn(display_page, background(), 1100, 2100));
    EXPECT_EQ(snapshot(0), snapshot(1));
    pointer_show();
    EXPECT_FALSE(mouse_pointer_visible());  // the end hid the pointer the begin showed
    pointer_show();
    EXPECT_TRUE(mouse_pointer_visible());
}

// ---------------------------------------------------------------- reference shots

struct Shot {
    bool hercules;
    int zoom_steps_out;  // 0: zoom 1.0; 2: about 0.4444
    const char* name;
};

class DemoShots : public Redraw, public ::testing::WithParamInterface<Shot> {};

INSTANTIATE_TEST_SUITE_P(Demo, DemoShots,
                         ::testing::Values(Shot{false, 0, "demo_colour_1_0.png"},
                                           Shot{false, 2, "demo_colour_0_4444.png"},
                                           Shot{true, 0, "demo_hercules_1_0.png"},
                                           Shot{true, 2, "demo_hercules_0_4444.png"}),
                         [](const ::testing::TestParamInfo<Shot>& param_info) {
                             std::string n = param_info.param.name;
                             return n.substr(0, n.size() - 4);
                         });

TEST_P(DemoShots, MatchTheReferenceImages) {
    const Shot& s = GetParam();
    start(s.hercules);
    if (!s.hercules)
        kit_set_palette(program_palette, 16);
    load_demo();
    settings.page_origin_y = 10003;
    settings.page_origin_x = 10003;
    float z = 1.0f;
    const float step_out = static_cast<float>(1.0 / zoom_step);
    for (int i = 0; i < s.zoom_steps_out; ++i)
        z = static_cast<float>(z * step_out);
    int16_t origin = static_cast<int16_t>(z * 10000.0 - (z < 1.0f ? 12 : 0));
    set_zoom(z, origin, origin);
    EXPECT_FLOAT_EQ(zoom, z);
    soft_pointer_hide();
    while (mouse_pointer_visible())
        mouse_hide();

    std::string dir = scratch_dir(std::string("demo_shot_") + s.name);
    std::string shot = dir + "/" + s.name;
    ASSERT_TRUE(host_write_png(shot.c_str()));
    std::string reference = source_path(std::string("tests/display/reference/") + s.name);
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
    for (size_t i = 0; i < got.pixels.size(); ++i)
        differing += got.pixels[i] != want.pixels[i];
    EXPECT_EQ(differing, 0) << "the shot " << shot << " differs from " << reference;
}

}  // namespace
