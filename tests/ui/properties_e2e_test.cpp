// The property dialogs, the preferences and the colour features in the
// running editor, headless, as a person uses them: Figure Properties on a
// selected figure (opened by its key and by the panel's PROPERTIES button)
// changing alignment, font and locks, which the saved record then holds;
// with nothing selected changing the defaults saved with the diagram;
// Connector Properties changing a connector's locks and line style; Esc
// leaving everything as it was; Preferences switching the grid on (the
// picture shows it, also after a redraw) and the snapping that the next
// figure created by dragging follows; each colour feature changing the
// colours the screen shows, which a redraw keeps.  The shots of the three
// dialogs in both display modes match the reference images checked by eye
// (TANO_UPDATE_REFERENCE=1 writes them anew).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "core/startup.h"
#include "display/view.h"
#include "model/objects.h"
#include "platform/kit.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "ui/properties.h"

namespace {

using diagram_fixture::add_figure;

// The diagram: A and B side by side, a connector from A to B.  Screen places
// (the view origin is 10000, 10000).
const int A_ROW = 150, A_COL = 60, B_ROW = 150, B_COL = 300, HEIGHT = 40, WIDTH = 120;

// A dialog's content top-left corner when it is opened with the pointer at
// a screen place: the popup is kept 6 rows from the top, 9 columns from the
// left, 9 rows above the bottom and 13 columns left of the drawing area's
// right end (here the panel is shown).
struct Origin {
    int top, left;
};
Origin dialog_at(int row, int col, int height, int width, bool hercules) {
    const int bottom = hercules ? 347 : 349;
    const int right = (hercules ? 719 : 639) - 108;
    int t = row < 6 ? 6 : row, l = col < 9 ? 9 : col;
    if (t > bottom - (height + 9)) t = bottom - (height + 9);
    if (l > right - (width + 13)) l = right - (width + 13);
    return {t, l};
}

std::string click(const char* button, int row, int col) {
    return std::string("click ") + button + " " + std::to_string(row) + " " + std::to_string(col) + "\n";
}
// A check box at (row, col) of the dialog, and a push button there.
std::string box(Origin o, int row, int col) { return click("left", o.top + row - 3, o.left + col + 5); }
std::string button(Origin o, int row, int col) { return click("left", o.top + row - 2, o.left + col + 10); }

enum { FIGURE_H = 149, FIGURE_W = 295, CONNECTOR_H = 111, CONNECTOR_W = 290, PREFERENCES_H = 249,
       PREFERENCES_W = 275 };

class PropertiesRun : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = scratch_dir("properties_" + name);
        write_chart();
    }
    // CHART.TNO, written afresh before each run.
    void write_chart() {
        screen_fixture::start_display(hercules());
        set_view_origin(10000, 10000);
        empty_diagram();
        Figure* a = add_figure(BOX, 10000 + A_ROW, 10000 + A_COL, HEIGHT, WIDTH, "Alpha");
        Figure* b = add_figure(BOX, 10000 + B_ROW, 10000 + B_COL, HEIGHT, WIDTH, "Beta");
        new_connector(a, b, 1, 0);
        write_diagram_file(dir + "/CHART.TNO");
        empty_diagram();
    }
    void TearDown() override {
        empty_diagram();
        show_grid = 0;
    }
    bool hercules() const { return GetParam(); }

    EditRun run(const std::string& script) {
        write_chart();
        return run_edit_script(dir, script, hercules(), "chart");
    }

    // The saved diagram's figures A and B and its connector (loaded into
    // this process).
    struct Saved {
        Figure* a = nullptr;
        Figure* b = nullptr;
        Connector* c = nullptr;
    };
    Saved load(const EditRun& r) {
        Saved s;
        EXPECT_TRUE(load_diagram_file(r.file));
        for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
            auto* f = static_cast<Figure*>(n->data);
            if (f->text && std::strcmp(f->text, "Alpha") == 0) s.a = f;
            if (f->text && std::strcmp(f->text, "Beta") == 0) s.b = f;
        }
        s.c = static_cast<Connector*>(list_first(diagram.connectors));
        EXPECT_TRUE(s.a && s.b && s.c);
        return s;
    }
    PngImage shot(const std::string& name) {
        return read_shot(dir + "/" + name);
    }
    // The panel's first screen column and its zone columns (3 further right
    // on the Hercules display).
    int panel_col(int col) const { return (hercules() ? 719 : 639) - 107 + col + (hercules() ? 3 : 0); }

    std::string dir;
};

INSTANTIATE_TEST_SUITE_P(BothDisplays, PropertiesRun, ::testing::Values(false, true));

const std::string SELECT_A = click("right", A_ROW + 10, A_COL + 10);

// ---------------------------------------------------------------- Figure Properties

TEST_P(PropertiesRun, FigurePropertiesOnTheSelectedFigureReachTheSavedRecord) {
    struct Case {
        const char* what;
        std::string open;
        Origin at;
    } cases[] = {
        {"the key F9", "move 40 40\nkey f9\n", dialog_at(40, 40, FIGURE_H, FIGURE_W, hercules())},
        {"the panel's PROPERTIES button", click("left", 168, panel_col(25)),
         dialog_at(168, panel_col(25), FIGURE_H, FIGURE_W, hercules())},
    };
    for (const Case& t : cases) {
        const Origin o = t.at;
        EditRun r = run(SELECT_A + t.open + box(o, 25, 51) /* LEFT */ + box(o, 73, 51) /* LARGE */ +
                        box(o, 75, 161) /* DELETION */ + box(o, 85, 161) /* TEXT MODIFICATION */ +
                        button(o, 143, 225) /* OK */);
        EXPECT_TRUE(edit_run_invariants_hold(r)) << t.what;
        Saved s = load(r);
        ASSERT_TRUE(s.a && s.b) << t.what;
        EXPECT_EQ(s.a->text_align, 2) << t.what;
        EXPECT_EQ(s.a->font, 0) << t.what;
        EXPECT_EQ(s.a->locks, LOCK_DELETION | LOCK_TEXT) << t.what;
        EXPECT_EQ(s.b->text_align, 0) << t.what;
        EXPECT_EQ(s.b->font, 1) << t.what;
        EXPECT_EQ(s.b->locks, 0) << t.what;
        EXPECT_EQ(settings.default_align, 0) << t.what;
        EXPECT_EQ(settings.default_locks, 0) << t.what;
    }
}

TEST_P(PropertiesRun, FigurePropertiesWithoutSelectionChangeTheSavedDefaults) {
    const Origin o = dialog_at(40, 40, FIGURE_H, FIGURE_W, hercules());
    EditRun r = run("move 40 40\nkey f9\n" + box(o, 45, 51) /* RIGHT */ + box(o, 73, 51) /* LARGE */ +
                    box(o, 45, 161) /* HEIGHT */ + box(o, 65, 161) /* SELECTION */ + button(o, 143, 225));
    EXPECT_TRUE(edit_run_invariants_hold(r));
    Saved s = load(r);
    ASSERT_TRUE(s.a && s.b);
    EXPECT_EQ(settings.default_align, 1);
    EXPECT_EQ(settings.default_font, 0);
    EXPECT_EQ(settings.default_locks, LOCK_HEIGHT | LOCK_SELECTION);
    for (Figure* f : {s.a, s.b}) {
        EXPECT_EQ(f->text_align, 0);
        EXPECT_EQ(f->font, 1);
        EXPECT_EQ(f->locks, 0);
    }
}

// ---------------------------------------------------------------- Connector Properties

TEST_P(PropertiesRun, ConnectorPropertiesOnTheSelectedConnectorReachTheSavedRecord) {
    const std::string select_connector = click("right", A_ROW + HEIGHT / 2, (A_COL + WIDTH + B_COL) / 2);
    struct Case {
        const char* what;
        std::string open;
        Origin at;
    } cases[] = {
        {"the key F10", "move 40 40\nkey f10\n", dialog_at(40, 40, CONNECTOR_H, CONNECTOR_W, hercules())},
        {"the panel's PROPERTIES button", click("left", 247, panel_col(25)),
         dialog_at(247, panel_col(25), CONNECTOR_H, CONNECTOR_W, hercules())},
    };
    for (const Case& t : cases) {
        const Origin o = t.at;
        EditRun r = run(select_connector + t.open + box(o, 46, 49) /* STIFF */ + box(o, 36, 49) /* HORIZONTAL */ +
                        box(o, 36, 209) /* dashed */ + button(o, 105, 220) /* OK */);
        EXPECT_TRUE(edit_run_invariants_hold(r)) << t.what;
        Saved s = load(r);
        ASSERT_TRUE(s.c) << t.what;
        EXPECT_EQ(s.c->lock_horizontal, 1) << t.what;
        EXPECT_EQ(s.c->lock_vertical, 0) << t.what;
        EXPECT_EQ(s.c->stiff, 0) << t.what << ": HORIZONTAL switched STIFF off";
        EXPECT_EQ(s.c->line_style, 1) << t.what;
        EXPECT_EQ(s.c->arrows, 1) << t.what;
    }
}

// Esc after changing every box: the saved records are those of the file
// opened, and the screen is as before.
TEST_P(PropertiesRun, EscLeavesEverythingUnchanged) {
    const Origin f = dialog_at(40, 40, FIGURE_H, FIGURE_W, hercules());
    const Origin c = dialog_at(40, 40, CONNECTOR_H, CONNECTOR_W, hercules());
    EditRun r = run(SELECT_A + "move 40 40\nkey f9\n" + box(f, 45, 51) + box(f, 73, 51) + box(f, 25, 161) +
                    box(f, 126, 128) + box(f, 116, 128) + "key esc\n" + "move 40 40\nkey f10\n" + box(c, 46, 49) +
                    box(c, 46, 209) + box(c, 88, 128) + box(c, 78, 128) + "key esc\n" + SELECT_A);
    EXPECT_TRUE(edit_run_invariants_hold(r));
    Saved s = load(r);
    ASSERT_TRUE(s.a && s.b && s.c);
    for (Figure* fig : {s.a, s.b}) {
        EXPECT_EQ(fig->text_align, 0);
        EXPECT_EQ(fig->font, 1);
        EXPECT_EQ(fig->locks, 0);
    }
    EXPECT_EQ(s.c->stiff, 0);
    EXPECT_EQ(s.c->line_style, 0);
    EXPECT_EQ(settings.default_align, 0);
    EXPECT_EQ(settings.default_font, 1);
    EXPECT_EQ(settings.default_locks, 0);
}

// ---------------------------------------------------------------- Preferences

// Pixels of a region that differ from its most frequent colour.
int drawn_pixels(const PngImage& image, int r1, int c1, int r2, int c2) {
    std::map<uint32_t, int> counts;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) ++counts[image.at(r, c)];
    int most = 0, all = 0;
    for (const auto& [colour, n] : counts) {
        all += n;
        if (n > most) most = n;
    }
    return all - most;
}

// The panel's PREFERENCES button opens the dialog; SHOW GRID and OK put the
// dotted grid on the screen, which a full redraw draws alike.
TEST_P(PropertiesRun, PreferencesShowTheGrid) {
    const Origin o = dialog_at(37, panel_col(25), PREFERENCES_H, PREFERENCES_W, hercules());
    EditRun r = run(click("left", 37, panel_col(25)) + box(o, 139, 10) + button(o, 243, 216) + "move 40 40\n");
    show_grid = 1;  // the fresh redraw of the invariants shows the grid too
    EXPECT_TRUE(edit_run_invariants_hold(r));
    show_grid = 0;
    // An empty part of the drawing area holds the grid's dots: 8 columns
    // apart on rows 32 apart.  On the Hercules display the dots are set in
    // the drawing colour, which in the black-on-white scheme is lit like
    // the background: there the grid shows only on a black background.
    if (hercules()) return;
    PngImage image = shot("edit.png");
    int dots = drawn_pixels(image, 220, 100, 339, 419);
    EXPECT_GT(dots, 4 * 40 / 2) << "no grid on the screen";
    EXPECT_LT(dots, 500);
}

// The snapping preferences decide the box of the next figure created by a
// drag over empty space (from screen 250, 100 to 283, 161).
TEST_P(PropertiesRun, SnappingPreferencesDecideTheNextFigureCreated) {
    const Origin o = dialog_at(40, 40, PREFERENCES_H, PREFERENCES_W, hercules());
    struct Case {
        const char* what;
        std::string clicks;
        int grid;  // 0: no snapping
        bool sides;
    } cases[] = {
        {"no snapping", "", 0, false},
        {"centres", box(o, 149, 10), 32, false},
        {"centres and sides", box(o, 159, 10), 32, true},
        {"centres and sides on the finer grid", box(o, 159, 10) + box(o, 169, 10), 16, true},
    };
    for (const Case& t : cases) {
        EditRun r = run("move 40 40\nkey kp-\n" + t.clicks + button(o, 243, 216) + "drag left 250 100 283 161\n");
        EXPECT_TRUE(edit_run_invariants_hold(r)) << t.what;
        EXPECT_TRUE(load_diagram_file(r.file)) << t.what;
        Figure* made = nullptr;
        for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
            auto* f = static_cast<Figure*>(n->data);
            if (!f->text) made = f;
        }
        ASSERT_NE(made, nullptr) << t.what << ": nothing was created";
        const int centre_y = made->top + made->height / 2, centre_x = made->left + made->width / 2;
        if (t.grid == 0) {
            EXPECT_EQ(made->top, 10250) << t.what;
            EXPECT_EQ(made->left, 10100) << t.what;
            EXPECT_EQ(made->height, 34) << t.what;
            EXPECT_EQ(made->width, 62) << t.what;
            continue;
        }
        EXPECT_EQ(centre_y % (t.grid / 2), 0) << t.what << " " << made->top << " " << made->height;
        EXPECT_EQ(centre_x % (t.grid / 2), 0) << t.what << " " << made->left << " " << made->width;
        if (t.sides) {
            EXPECT_EQ((made->height - 1) % t.grid, 0) << t.what << " " << made->height;
            EXPECT_EQ((made->width - 1) % t.grid, 0) << t.what << " " << made->width;
        }
    }
}

// ---------------------------------------------------------------- colours

// The colour a shot shows for a kit colour value of the colour display.
uint32_t shown_colour(int value) { return kit_ega_rgb(program_palette[value & 15]); }

// Each colour feature in turn, with a shot after each, then two full
// redraws (the panel off and on) and a last shot equal to the one before.
TEST_P(PropertiesRun, ColourFeaturesChangeTheScreenAndSurviveARedraw) {
    const std::string park = "move 300 450\n";
    EditRun r = run(park + "shot start.png\nkey alt+f\n" + park + "shot fore.png\nkey alt+b\n" + park +
                    "shot back.png\nkey alt+m\n" + park + "shot menu.png\nkey alt+r\nkey alt+r\n" + park +
                    "shot again.png\n");
    ASSERT_TRUE(r.ran) << r.log;
    PngImage start = shot("start.png"), fore = shot("fore.png"), back = shot("back.png"), menu = shot("menu.png"),
             again = shot("again.png");
    // A's top side, an empty place, and the PREFERENCES label of the panel.
    auto outline = [](const PngImage& i) { return i.at(A_ROW, A_COL + WIDTH / 2); };
    auto ground = [](const PngImage& i) { return i.at(250, 250); };
    auto label_pixels = [&](const PngImage& i, uint32_t colour) {
        return png_count_colour(i, colour, 33, panel_col(8), 44, panel_col(100));
    };
    if (hercules()) {
        // White ground, black drawing; Foreground makes the ground black
        // and the drawing white, Background back again; Menu blackens the
        // panel's face.
        const uint32_t white = ground(start), black = outline(start);
        EXPECT_NE(white, black);
        EXPECT_EQ(ground(fore), black);
        EXPECT_EQ(outline(fore), white);
        EXPECT_EQ(ground(back), white);
        EXPECT_EQ(outline(back), black);
        EXPECT_LT(png_count_colour(menu, white, 60, panel_col(10), 150, panel_col(95)),
                  png_count_colour(back, white, 60, panel_col(10), 150, panel_col(95)) / 2);
    } else {
        // Start: foreground 15 (seen as drawing 14 XOR background 1), menu 0.
        EXPECT_EQ(outline(start), shown_colour(15));
        EXPECT_EQ(ground(start), shown_colour(1));
        EXPECT_EQ(outline(fore), shown_colour(14));  // drawing 15 over background 1
        EXPECT_EQ(ground(fore), shown_colour(1));
        EXPECT_EQ(outline(back), shown_colour(14));  // the seen foreground stays
        EXPECT_EQ(ground(back), shown_colour(2));
        EXPECT_EQ(label_pixels(back, shown_colour(1)), 0);
        EXPECT_GT(label_pixels(menu, shown_colour(1)), 20) << "the panel's texts are not in the new menu colour";
    }
    EXPECT_EQ(menu.pixels, again.pixels) << "a redraw changed the colours";
}

// ---------------------------------------------------------------- reference shots

// Each dialog with A selected (left-aligned large text, a DELETION lock) and
// its connector (stiff, dotted): the dialogs show those values.  The pointer
// rests on an empty part of each dialog.
TEST_P(PropertiesRun, ShotsMatchTheReferenceImages) {
    load_diagram_file(dir + "/CHART.TNO");
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        auto* f = static_cast<Figure*>(n->data);
        if (std::strcmp(f->text, "Alpha") == 0) {
            f->text_align = 2;
            f->font = 0;
            f->locks = LOCK_DELETION;
        }
    }
    auto* c = static_cast<Connector*>(list_first(diagram.connectors));
    c->stiff = 1;
    c->line_style = 2;
    write_diagram_file(dir + "/CHART.TNO");
    empty_diagram();
    const std::string shots[] = {"figure_properties", "connector_properties", "preferences"};
    EditRun r = run_edit_script(dir, SELECT_A + "move 40 40\nkey f9\nmove 130 60\nshot figure_properties.png\nkey esc\n" +
                    "move 40 40\nkey f10\nmove 88 120\nshot connector_properties.png\nkey esc\n" +
                    "move 40 40\nkey kp-\nmove 168 290\nshot preferences.png\nkey esc\n",
                                hercules(), "chart");
    ASSERT_TRUE(r.ran) << r.log;
    for (const std::string& name : shots) {
        const std::string file = name + (hercules() ? "_hercules.png" : "_colour.png");
        const std::string reference = source_path("tests/ui/reference/" + file);
        const char* update = std::getenv("TANO_UPDATE_REFERENCE");
        if (update && std::strcmp(update, "1") == 0)
            std::filesystem::copy_file(dir + "/" + name + ".png", reference,
                                       std::filesystem::copy_options::overwrite_existing);
        PngImage got = shot(name + ".png"), want;
        std::string error;
        ASSERT_TRUE(png_read(reference, &want, &error)) << error;
        EXPECT_EQ(got.pixels, want.pixels) << dir << "/" << name << ".png differs from " << reference;
    }
}

}  // namespace
