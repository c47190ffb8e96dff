// The property dialogs, the preferences and the colour features, driven in
// process by scripted pointer moves, clicks and keys on both displays: which
// figures and connectors take the settings (the selected ones, all of them,
// none but the defaults), the lock rules of custom figures, the mutually
// exclusive connector locks, Esc and CANCEL discarding every change, the
// snapping rules and redraws of Preferences, and the colour arithmetic.
// After every change the screen equals a fresh full redraw.
#include "tests/display/screen_fixture.h"

#include <string>
#include <vector>

#include "core/panel.h"
#include "display/pointer.h"
#include "display/redraw.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "edit/selection.h"
#include "model/objects.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "ui/properties.h"

using namespace screen_fixture;
using diagram_fixture::add_figure;

namespace {

// The dialogs open with the pointer at this screen place, where their
// content's top-left corner then lies.
const int TOP = 20, LEFT = 20;
const int ORIGIN = 10000;

// Presses and releases the left button at a screen place.
void click_at(int row, int col) {
    script_move(row, col);
    script_buttons(1);
    script_buttons(0);
}
// A check box whose bottom row and first column are (row, col) in the
// dialog, and a push button created at (row, col).
void click_box(int row, int col) { click_at(TOP + row - 3, LEFT + col + 5); }
void click_button(int row, int col) { click_at(TOP + row - 2, LEFT + col + 10); }
void key(int code) { script_key(code); }
// The script was used up: the release of a last click that closed the
// dialog on its press is left.
bool script_used() {
    return script_done() || (steps().size() == 1 && steps().front().kind == Step::BUTTONS && steps().front().a == 0);
}

// Places of the Figure Properties controls.
void figure_ok() { click_button(143, 225); }
void figure_cancel() { click_button(143, 8); }
enum { F_LEFT = 25, F_CENTER = 35, F_RIGHT = 45 };  // rows of the TEXT boxes, column 51
enum { F_SMALL = 63, F_LARGE = 73 };                // rows of the FONT boxes, column 51
void figure_box(int row) { click_box(row, 51); }
// Lock boxes in the dialog's order: VERTICAL POSITION ... TEXT MODIFICATION.
void figure_lock(int index) { click_box(25 + 10 * index, 161); }
enum { L_VERTICAL, L_HORIZONTAL, L_HEIGHT, L_WIDTH, L_SELECTION, L_DELETION, L_TEXT };
void figure_new() { click_box(126, 128); }
void figure_all() { click_box(116, 128); }
void figure_selected() { click_box(106, 128); }

// Places of the Connector Properties controls.
void connector_ok() { click_button(105, 220); }
void connector_lock(int index) { click_box(26 + 10 * index, 49); }  // VERTICAL, HORIZONTAL, STIFF
void connector_style(int s) { click_box(26 + 10 * s, 209); }
void connector_all() { click_box(78, 128); }

// Preferences: the box rows in the dialog's order, and OK.
const int PREFERENCE_ROWS[14] = {23, 33, 51, 61, 71, 81, 91, 101, 111, 121, 139, 149, 159, 169};
enum {
    P_ALIGN, P_LOCK, P_DESELECT, P_CENTERED, P_END_CONNECT, P_PANEL, P_SCROLL, P_OUTLINES, P_END_TEXT,
    P_INVISIBLE, P_GRID, P_SNAP_CENTERS, P_SNAP_SIDES, P_FINER
};
void preference(int index) { click_box(PREFERENCE_ROWS[index], 10); }
void preferences_ok() { click_button(243, 216); }

const int KEY_O = 0x186F;

class Properties : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        start_display(GetParam());
        diagram_fixture::free_diagram();
        set_view_origin(ORIGIN, ORIGIN);
        auto_deselect = 1;
        auto_lock = 0;
        show_grid = 0;
        show_invisible = 0;
        snap_centers = snap_sides = 0;
        grid_size = 32;
        diagram.modified = 0;
        at_home();
    }
    void TearDown() override {
        diagram_fixture::free_diagram();
        panel_shown = 0;
        drawing_right = screen_width;
    }

    // The pointer where the dialogs open.
    static void at_home() {
        mouse_host_position(LEFT, TOP);
        read_pointer();
        last_mark() = mouse_read_count();
    }
    // A figure at a screen box.
    static Figure* figure(int row, int col, const char* text = "Text", int align = 0, int font = 1) {
        return add_figure(BOX, ORIGIN + row, ORIGIN + col, 40, 120, text, font, align);
    }
    static Connector* connect(Figure* a, Figure* b) { return new_connector(a, b, 1, 0); }
    // The screen, panel included, equals a fresh drawing of the panel and a
    // full redraw (the software pointer left out).
    static bool screen_and_panel_fresh() {
        soft_pointer_hide();
        Page now = snapshot(kit_display_page());
        panel_draw();
        redraw_view();
        soft_pointer_hide();
        return now == snapshot(kit_display_page());
    }
    // The screen from a full redraw, as the operation starts.
    static void start() {
        redraw_view();
        diagram.modified = 0;
    }
};

INSTANTIATE_TEST_SUITE_P(BothDisplays, Properties, ::testing::Values(false, true));

// ---------------------------------------------------------------- Figure Properties

TEST_P(Properties, SeveralSelectedShowNoAlignmentFontOrLocksAndOkChangesNothing) {
    Figure* a = figure(150, 100, "A", 2, 1);
    Figure* b = figure(150, 300, "B", 1, 0);
    a->locks = LOCK_DELETION;
    start();
    select_figure(a, false);
    select_figure(b, false);
    settings.default_align = 1;
    settings.default_font = 0;
    settings.default_locks = LOCK_WIDTH;
    // NEW FIGURES switched on: the defaults take only what the dialog shows.
    figure_new();
    figure_ok();
    figure_properties();
    EXPECT_TRUE(script_used());
    EXPECT_EQ(a->text_align, 2);
    EXPECT_EQ(b->text_align, 1);
    EXPECT_EQ(a->font, 1);
    EXPECT_EQ(b->font, 0);
    EXPECT_EQ(a->locks, LOCK_DELETION);
    EXPECT_EQ(b->locks, 0);
    EXPECT_EQ(settings.default_align, 1);
    EXPECT_EQ(settings.default_font, 0);
    EXPECT_EQ(settings.default_locks, 0) << "several selected figures show no locks";
    EXPECT_EQ(list_count(diagram.selected_figures), 0);
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_P(Properties, OneSelectedFigureTakesAlignmentFontAndTheTouchedLocks) {
    Figure* a = figure(150, 100, "Left\rtext");
    Figure* b = figure(150, 300, "Other");
    a->locks = LOCK_DELETION;
    connect(a, b);
    start();
    select_figure(a, false);
    figure_box(F_LEFT);
    figure_box(F_RIGHT);
    figure_box(F_LEFT);
    figure_box(F_LARGE);
    figure_lock(L_SELECTION);
    figure_lock(L_HEIGHT);
    figure_lock(L_HEIGHT);
    figure_ok();
    figure_properties();
    EXPECT_TRUE(script_used());
    EXPECT_EQ(a->text_align, 2);
    EXPECT_EQ(a->font, 0);
    EXPECT_EQ(a->locks, LOCK_DELETION | LOCK_SELECTION);
    EXPECT_EQ(b->text_align, 0);
    EXPECT_EQ(b->font, 1);
    EXPECT_EQ(list_count(diagram.selected_figures), 0);
    EXPECT_TRUE(edit_invariants_hold());
}

TEST_P(Properties, ACustomFigureKeepsItsSelectionLockAndItsFrameItsTextLock) {
    Figure* frame = figure(150, 100, "Frame");
    Figure* member = figure(160, 110, nullptr);
    member->type = INVISIBLE;
    frame->group = member->group = 1;
    frame->group_role = 2;
    member->group_role = 1;
    frame->locks = member->locks = LOCK_SELECTION;
    start();
    select_figure(frame, false);
    ASSERT_TRUE(member->selected);
    figure_lock(L_SELECTION);
    figure_lock(L_SELECTION);  // touched, shown off
    figure_lock(L_TEXT);
    figure_lock(L_WIDTH);
    figure_ok();
    figure_properties();
    EXPECT_EQ(frame->locks, LOCK_SELECTION | LOCK_WIDTH);
    EXPECT_EQ(member->locks, LOCK_SELECTION | LOCK_TEXT | LOCK_WIDTH);
    EXPECT_TRUE(edit_invariants_hold());
}

// ALL FIGURES reaches every figure: labels take the font but keep their
// alignment; a figure that its SELECTION lock keeps unselected is changed on
// the screen as well (erased before, drawn after).
TEST_P(Properties, AllFiguresReachesLabelsAndSelectionLockedFigures) {
    Figure* a = figure(150, 100, "Plain");
    Figure* locked = figure(150, 300, "Locked");
    locked->locks = LOCK_SELECTION;
    Connector* c = connect(a, locked);
    Figure* label = add_figure(LABEL, 0, 0, 17, 41, "Lbl");
    attach_label(label, c);
    Figure* other = figure(250, 100, "Other");
    start();
    select_figure(other, false);
    figure_selected();  // off: only ALL FIGURES applies
    figure_all();
    figure_box(F_RIGHT);
    figure_box(F_LARGE);
    figure_ok();
    figure_properties();
    for (Figure* f : {a, locked, other}) {
        EXPECT_EQ(f->text_align, 1);
        EXPECT_EQ(f->font, 0);
    }
    EXPECT_EQ(label->text_align, 0);
    EXPECT_EQ(label->font, 0);
    EXPECT_EQ(list_count(diagram.selected_figures), 0);
    EXPECT_EQ(list_count(diagram.selected_connectors), 0);
    EXPECT_TRUE(edit_invariants_hold());
}

// Every way of ending the dialog: Esc, another key, CANCEL and a press
// outside the popup discard every change; Enter, 'o' and OK apply.
TEST_P(Properties, EndingsOfFigureProperties) {
    struct Case {
        const char* what;
        void (*end)();
        bool applied;
    } cases[] = {
        {"Esc", [] { key(KEY_ESC); }, false},
        {"an extended key", [] { key(0x4800); }, false},
        {"another letter", [] { key(KEY_A); }, false},
        {"CANCEL", figure_cancel, false},
        {"a press outside", [] { click_at(TOP + 200, LEFT + 400); }, false},
        {"Enter", [] { key(KEY_ENTER); }, true},
        {"o", [] { key(KEY_O); }, true},
        {"OK", figure_ok, true},
    };
    for (const Case& t : cases) {
        SetUp();
        Figure* a = figure(200, 100, "Text");
        start();
        select_figure(a, false);
        figure_box(F_LEFT);
        figure_box(F_LARGE);
        figure_lock(L_DELETION);
        figure_new();
        t.end();
        figure_properties();
        EXPECT_TRUE(script_used()) << t.what;
        EXPECT_EQ(a->text_align, t.applied ? 2 : 0) << t.what;
        EXPECT_EQ(a->font, t.applied ? 0 : 1) << t.what;
        EXPECT_EQ(a->locks, t.applied ? LOCK_DELETION : 0) << t.what;
        EXPECT_EQ(settings.default_align, t.applied ? 2 : 0) << t.what;
        EXPECT_EQ(settings.default_locks, t.applied ? LOCK_DELETION : 0) << t.what;
        EXPECT_EQ(diagram.modified, t.applied ? 1 : 0) << t.what;
        EXPECT_EQ(a->selected, t.applied ? 0 : 1) << t.what << ": deselected after the operation only";
        EXPECT_TRUE(screen_matches_redraw()) << t.what;
        diagram_fixture::free_diagram();
    }
}

TEST_P(Properties, WithoutAutomaticDeselectTheSelectionStays) {
    auto_deselect = 0;
    Figure* a = figure(200, 100, "Text");
    start();
    select_figure(a, false);
    figure_box(F_CENTER);
    figure_ok();
    figure_properties();
    EXPECT_TRUE(a->selected);
    EXPECT_TRUE(edit_invariants_hold());
}

// ---------------------------------------------------------------- Connector Properties

TEST_P(Properties, AtMostOneConnectorLock) {
    struct Case {
        const char* what;
        std::vector<int> clicks;  // lock boxes: 0 VERTICAL, 1 HORIZONTAL, 2 STIFF
        uint8_t vertical, horizontal, stiff;
    } cases[] = {
        {"STIFF switches VERTICAL off", {2}, 0, 0, 1},
        {"STIFF off again leaves all three off", {2, 2}, 0, 0, 0},
        {"HORIZONTAL then VERTICAL", {1, 0}, 1, 0, 0},
        {"VERTICAL off", {0}, 0, 0, 0},
    };
    for (const Case& t : cases) {
        SetUp();
        Figure* a = figure(200, 100, "A");
        Figure* b = figure(200, 400, "B");
        Connector* c = connect(a, b);
        c->lock_vertical = 1;
        start();
        select_connector(c);
        for (int i : t.clicks) connector_lock(i);
        connector_ok();
        connector_properties();
        EXPECT_TRUE(script_used()) << t.what;
        EXPECT_EQ(c->lock_vertical, t.vertical) << t.what;
        EXPECT_EQ(c->lock_horizontal, t.horizontal) << t.what;
        EXPECT_EQ(c->stiff, t.stiff) << t.what;
        EXPECT_FALSE(c->selected) << t.what;
        EXPECT_TRUE(edit_invariants_hold()) << t.what;
        diagram_fixture::free_diagram();
    }
}

// ALL CONNECTORS with nothing selected: every connector but those inside a
// custom figure takes the style (erased, changed, drawn), and NEW
// CONNECTORS, on since nothing is selected, gives the defaults the locks and
// the style, which the panel's connector cells then show.
TEST_P(Properties, AllConnectorsAndTheDefaults) {
    panel_shown = 1;
    drawing_right = static_cast<int16_t>(screen_width - PANEL_WIDTH);
    Figure* a = figure(150, 60, "A");
    Figure* b = figure(150, 300, "B");
    Figure* m1 = figure(260, 60, "M1");
    Figure* m2 = figure(260, 300, "M2");
    m1->group = m2->group = 1;
    m1->group_role = 2;
    Connector* plain = connect(a, b);
    Connector* inside = connect(m1, m2);
    Connector* across = connect(a, m1);
    across->line_style = 1;
    panel_draw();
    start();
    connector_all();
    connector_style(2);
    connector_lock(1);
    connector_ok();
    connector_properties();
    EXPECT_TRUE(script_used());
    EXPECT_EQ(plain->line_style, 2);
    EXPECT_EQ(across->line_style, 2);
    EXPECT_EQ(inside->line_style, 0) << "a connector of a custom figure keeps its style";
    EXPECT_EQ(plain->lock_horizontal, 1);
    EXPECT_EQ(inside->lock_horizontal, 0);
    EXPECT_EQ(settings.default_line_style, 2);
    EXPECT_EQ(settings.default_lock_horizontal, 1);
    EXPECT_EQ(settings.default_lock_vertical, 0);
    EXPECT_TRUE(edit_invariants_hold());
    // The panel too equals a fresh drawing of it.
    EXPECT_TRUE(screen_and_panel_fresh()) << "the connector cells show the old style";
}

TEST_P(Properties, EscInConnectorPropertiesDiscardsEverything) {
    Figure* a = figure(200, 100, "A");
    Figure* b = figure(200, 400, "B");
    Connector* c = connect(a, b);
    start();
    connector_all();
    connector_style(1);
    connector_lock(2);
    key(KEY_ESC);
    connector_properties();
    EXPECT_EQ(c->line_style, 0);
    EXPECT_EQ(c->stiff, 0);
    EXPECT_EQ(settings.default_line_style, 0);
    EXPECT_EQ(settings.default_stiff, 0);
    EXPECT_EQ(diagram.modified, 0);
    EXPECT_TRUE(screen_matches_redraw());
}

// ---------------------------------------------------------------- Preferences

TEST_P(Properties, SnappingRules) {
    struct Case {
        const char* what;
        std::vector<int> clicks;
        uint8_t centers, sides;
        int16_t grid;
    } cases[] = {
        {"sides on switches centres on", {P_SNAP_SIDES}, 1, 1, 32},
        {"centres off switches sides off", {P_SNAP_SIDES, P_SNAP_CENTERS}, 0, 0, 32},
        {"sides off keeps centres", {P_SNAP_SIDES, P_SNAP_SIDES}, 1, 0, 32},
        {"centres alone", {P_SNAP_CENTERS}, 1, 0, 32},
        {"finer grid", {P_FINER}, 0, 0, 16},
        {"finer grid off again", {P_FINER, P_FINER}, 0, 0, 32},
    };
    for (const Case& t : cases) {
        SetUp();
        start();
        for (int i : t.clicks) preference(i);
        preferences_ok();
        preferences();
        EXPECT_TRUE(script_used()) << t.what;
        EXPECT_EQ(snap_centers, t.centers) << t.what;
        EXPECT_EQ(snap_sides, t.sides) << t.what;
        EXPECT_EQ(grid_size, t.grid) << t.what;
        EXPECT_EQ(diagram.modified, 0) << t.what;
        EXPECT_TRUE(screen_matches_redraw()) << t.what;
    }
}

// The picture is drawn anew when the grid changes at zoom 1.0 or the
// invisible boxes change; not for the grid while zoomed, nor for
// preferences the picture does not show.  A key closes the dialog keeping
// what the clicks changed.
TEST_P(Properties, PreferencesRedrawWhatTheyChange) {
    struct Case {
        const char* what;
        int click;
        float zoom;
        bool redrawn;
    } cases[] = {
        {"grid at zoom 1.0", P_GRID, 1.0f, true},
        {"grid while zoomed", P_GRID, 1.5f, false},
        {"invisible boxes", P_INVISIBLE, 1.5f, true},
        {"automatic align", P_ALIGN, 1.0f, false},
    };
    for (const Case& t : cases) {
        SetUp();
        Figure* inv = figure(150, 100, nullptr);
        inv->type = INVISIBLE;
        if (t.zoom != 1.0f) set_zoom(t.zoom, ORIGIN, ORIGIN);
        start();
        screen_redrawn = 0;
        preference(t.click);
        key(KEY_ESC);
        preferences();
        EXPECT_TRUE(script_used()) << t.what;
        EXPECT_EQ(screen_redrawn != 0, t.redrawn) << t.what;
        EXPECT_EQ(show_grid, t.click == P_GRID ? 1 : 0) << t.what;
        EXPECT_EQ(show_invisible, t.click == P_INVISIBLE ? 1 : 0) << t.what;
        EXPECT_EQ(auto_align, t.click == P_ALIGN ? 1 : 0) << t.what;
        if (t.redrawn) {
            EXPECT_TRUE(screen_matches_redraw()) << t.what;
        }
        auto_align = 0;
        zoom = 1.0f;
        diagram_fixture::free_diagram();
    }
}

TEST_P(Properties, MenuOnRightSwitchesThePanel) {
    panel_shown = 1;
    drawing_right = static_cast<int16_t>(screen_width - PANEL_WIDTH);
    panel_draw();
    start();
    preference(P_PANEL);
    preferences_ok();
    preferences();
    EXPECT_EQ(panel_shown, 0);
    EXPECT_EQ(drawing_right, screen_width);
    EXPECT_TRUE(screen_matches_redraw());
    at_home();
    preference(P_PANEL);
    preferences_ok();
    preferences();
    EXPECT_EQ(panel_shown, 1);
    EXPECT_EQ(drawing_right, screen_width - PANEL_WIDTH);
}

// ---------------------------------------------------------------- colour features

TEST_P(Properties, ColourFeatures) {
    const bool hercules = GetParam();
    struct Colours {
        uint16_t drawing, background, menu;
    };
    struct Case {
        const char* what;
        int (*feature)();
        Colours before, after;
    };
    // Hercules: black is 0 and white 1.
    const std::vector<Case> cases =
        hercules ? std::vector<Case>{
                       {"foreground swaps", foreground_colour_feature, {1, 1, 1}, {1, 0, 1}},
                       {"background swaps back", background_colour_feature, {1, 0, 1}, {1, 1, 1}},
                       {"menu to black", menu_colour_feature, {1, 1, 1}, {1, 1, 0}},
                       {"menu to white", menu_colour_feature, {1, 1, 0}, {1, 1, 1}},
                   }
                 : std::vector<Case>{
                       {"foreground steps", foreground_colour_feature, {14, 1, 0}, {15, 1, 0}},
                       {"foreground wraps", foreground_colour_feature, {15, 1, 0}, {0, 1, 0}},
                       {"background keeps the foreground seen", background_colour_feature, {9, 1, 0}, {10, 2, 0}},
                       {"background wraps", background_colour_feature, {1, 15, 3}, {14, 0, 3}},
                       {"menu steps", menu_colour_feature, {14, 1, 0}, {14, 1, 1}},
                       {"menu wraps", menu_colour_feature, {14, 1, 15}, {14, 1, 0}},
                   };
    for (const Case& t : cases) {
        SetUp();
        panel_shown = 1;
        drawing_right = static_cast<int16_t>(screen_width - PANEL_WIDTH);
        figure(150, 100, "Text");
        drawing_colour = t.before.drawing;
        background_colour = t.before.background;
        menu_colour = t.before.menu;
        current_colour = drawing_colour;
        panel_draw();
        start();
        t.feature();
        EXPECT_EQ(drawing_colour, t.after.drawing) << t.what;
        EXPECT_EQ(background_colour, t.after.background) << t.what;
        EXPECT_EQ(menu_colour, t.after.menu) << t.what;
        EXPECT_EQ(current_colour, drawing_colour) << t.what;
        // The view and the panel show the new colours: they equal a fresh
        // drawing of both; the background shows in an empty place.
        EXPECT_EQ(kit_page_pixels(kit_display_page())[300 * kit_width() + 300], background_colour) << t.what;
        EXPECT_TRUE(screen_and_panel_fresh()) << t.what;
        diagram_fixture::free_diagram();
    }
}

}  // namespace
