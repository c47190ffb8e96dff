// Custom figures in process: Make with its group numbers, roles, gaps,
// locks and frame (selected with the members), and its four refusals (100
// figures made into one, 101 refused); a click on a member selecting the
// whole group through its frame, and the group moving as one; Decompose
// with the frame selected or not (no frame stays behind to catch clicks),
// destroying the connectors drawn to the frame, live and deleted; Align
// moving the group as one block, also straight after Make, and taking its
// box as the model;
// a library figure inserted at the pointer with its ids and groups offset
// as a merge gives them, dragged alone and dropped with a button, and
// nothing inserted or dragged when the library file cannot be used; the
// labels of the Figure Library's items.  Every change leaves the screen a
// fresh redraw and the diagram marked modified.
#include "edit/custom_figures.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/config.h"
#include "display/redraw.h"
#include "display/view.h"
#include "edit/align.h"
#include "edit/connectors.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "model/file_commands.h"
#include "platform/dos.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "ui/message.h"
#include "ui/properties.h"

using namespace screen_fixture;
using namespace diagram_fixture;

namespace {

const uint16_t DRAG = 1;

std::vector<std::string> messages;
void record_message(const char* text) { messages.push_back(text); }

struct Box {
    int top, left, height, width;
    bool operator==(const Box& o) const {
        return top == o.top && left == o.left && height == o.height && width == o.width;
    }
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << b.top << ", " << b.left << ", " << b.height << " x " << b.width;
}
Box box_of(const Figure* f) { return {f->top, f->left, f->height, f->width}; }

struct Gaps {
    int top, left, bottom, right;
    bool operator==(const Gaps& o) const {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
};
std::ostream& operator<<(std::ostream& out, const Gaps& g) {
    return out << "gaps " << g.top << ", " << g.left << ", " << g.bottom << ", " << g.right;
}
Gaps gaps_of(const Figure* f) {
    return {f->group_top_gap, f->group_left_gap, f->group_bottom_gap, f->group_right_gap};
}

std::vector<Figure*> live_figures() {
    std::vector<Figure*> out;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n))
        out.push_back(static_cast<Figure*>(n->data));
    return out;
}

class CustomFigures : public ::testing::Test {
protected:
    void SetUp() override {
        free_diagram();
        start_display(false);
        keyboard_set_shift_flags(0);
        snap_centers = snap_sides = 0;
        auto_deselect = 1;
        reset_diagram_settings(settings);
        set_view_origin(1000, 2000);
        diagram.modified = 0;
        messages.clear();
        file_message = record_message;
        custom_count = 0;
    }
    void TearDown() override {
        file_message = show_message;
        custom_count = 0;
        zoom = 1.0f;
        clear_move_sets();
        free_diagram();
        diagram.modified = 0;
        unsetenv("TANODRAW_DRIVE_D");
        dos_reinitialize();
    }
    void pointer_at(int y, int x, int buttons = 0) {
        mouse_host_position(x - view_origin_x, y - view_origin_y);
        mouse_host_buttons(static_cast<uint16_t>(buttons));
        read_pointer();
    }
    void script_to(int y, int x) { script_move(y - view_origin_y, x - view_origin_x); }

    // The group of the issue: two boxes joined by a connector, a free text
    // (an INVISIBLE figure with text and no connections) and a junction
    // point hanging from the second box, which counts as its centre.
    void four_figures() {
        a = add_figure(BOX, 1100, 2100, 40, 80);
        b = add_figure(BOX, 1100, 2300, 40, 80);
        text = add_figure(INVISIBLE, 1200, 2150, 17, 45, "note");
        j = add_figure(INVISIBLE, 1248, 2337, 4, 6);
        ab = new_connector(a, b, 1, 0);
        bj = new_connector(b, j, 0, 0);
    }
    void select(std::initializer_list<Figure*> figures) {
        for (Figure* f : figures) select_figure(f, false);
    }
    Figure* frame_of(int16_t group) {
        for (Figure* f : live_figures())
            if (f->group == group && f->group_role == 2) return f;
        return nullptr;
    }
    // D: mapped to a scratch folder for the library files.
    std::string library_folder() {
        std::string dir = scratch_dir(std::string("custom_figures_") +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("TANODRAW_DRIVE_D", dir.c_str(), 1);
        dos_reinitialize();
        return dir;
    }

    Figure *a = nullptr, *b = nullptr, *text = nullptr, *j = nullptr;
    Connector *ab = nullptr, *bj = nullptr;
};

// The box of the four is rows 1100 (the boxes' top) to 1250 (the junction
// point's centre), columns 2100 (A's left) to 2379 (B's right).
TEST_F(CustomFigures, MakeGivesTheGroupNumberRolesGapsLocksAndFrame) {
    four_figures();
    settings.next_group = 3;
    redraw_view();
    select({a, b, text, j});
    diagram.modified = 0;
    make_custom_figure();
    EXPECT_TRUE(edit_invariants_hold());
    EXPECT_EQ(settings.next_group, 4);
    Figure* frame = frame_of(4);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(live_figures().front(), frame) << "the newest figure";
    EXPECT_EQ(frame->type, INVISIBLE);
    EXPECT_EQ(box_of(frame), (Box{1100, 2100, 151, 280}));
    EXPECT_EQ(box_of(frame), (Box{frame->view_top, frame->view_left, frame->view_height, frame->view_width}));
    EXPECT_EQ(gaps_of(frame), (Gaps{0, 0, 150, 279}));
    EXPECT_EQ(frame->locks, LOCK_TEXT);
    EXPECT_EQ(frame->selected, 1) << "the frame is selected with its members";
    struct Expected {
        Figure* f;
        Gaps gaps;
        int role;
    } members[] = {
        {a, {0, 0, 150, 279}, 0},
        {b, {0, 200, 150, 79}, 0},
        {text, {100, 50, 50, 229}, 1},
        {j, {148, 237, 2, 42}, 0},
    };
    for (const Expected& m : members) {
        EXPECT_EQ(m.f->group, 4);
        EXPECT_EQ(gaps_of(m.f), m.gaps) << m.f->top << ", " << m.f->left;
        EXPECT_EQ(m.f->group_role, m.role) << m.f->top << ", " << m.f->left;
        EXPECT_EQ(m.f->locks, LOCK_SELECTION);
        EXPECT_EQ(m.f->selected, 1) << "members stay selected";
    }
    EXPECT_EQ(list_count(diagram.selected_figures), 5);
    EXPECT_TRUE(same_group(ab));
    EXPECT_TRUE(same_group(bj));
}

// A click on any member, even the free text, selects the whole group and
// its frame; the drag button then moves it all as one, connectors with it,
// and each member keeps its place in the group.
TEST_F(CustomFigures, AClickOnAMemberSelectsTheGroupWhichMovesAsOne) {
    four_figures();
    Figure* outside = add_figure(BOX, 1400, 2100, 40, 80);
    redraw_view();
    select({a, b, text, j});
    make_custom_figure();
    deselect_all();
    Figure* frame = frame_of(2);
    ASSERT_NE(frame, nullptr);
    for (Figure* member : {a, text, j}) {
        pointer_at(member->top + member->height / 2, member->left + member->width / 2);
        EXPECT_TRUE(figure_hit(frame));
        EXPECT_FALSE(figure_hit(member)) << "a member is reached through its frame";
        click_select();
        EXPECT_EQ(list_count(diagram.selected_figures), 5);
        EXPECT_EQ(outside->selected, 0);
        EXPECT_TRUE(screen_matches_redraw());
        deselect_all();
    }
    const Box before_a = box_of(a), before_j = box_of(j), before_frame = box_of(frame);
    const Gaps gaps_b = gaps_of(b);
    diagram.modified = 0;
    // With nothing selected the drag button on a member moves the group.
    pointer_at(1120, 2320, DRAG);
    for (int i = 1; i <= 4; ++i) script_to(1120 + 30 * i / 4, 2320 + 50 * i / 4);
    script_buttons(0);
    EXPECT_EQ(drag_selection(0), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(box_of(a), (Box{before_a.top + 30, before_a.left + 50, 40, 80}));
    EXPECT_EQ(box_of(j), (Box{before_j.top + 30, before_j.left + 50, 4, 6}));
    EXPECT_EQ(box_of(frame), (Box{before_frame.top + 30, before_frame.left + 50, 151, 280}));
    EXPECT_EQ(gaps_of(b), gaps_b);
    EXPECT_EQ(box_of(outside), (Box{1400, 2100, 40, 80}));
    EXPECT_EQ(list_count(diagram.selected_figures), 0) << "selected by the drag, dropped after it";
    EXPECT_TRUE(edit_invariants_hold());
}

// Align moves a custom figure selected through its frame as one block, its
// members keeping their places in it; a member as the model gives the
// whole group's box.
TEST_F(CustomFigures, AlignMovesTheGroupAsOne) {
    four_figures();
    Figure* d = add_figure(BOX, 1150, 2420, 40, 60);
    redraw_view();
    // The group's places before it is made, its gaps once it is.
    std::vector<Figure*> members = {a, b, text, j};
    std::vector<Box> before;
    for (Figure* f : members) before.push_back(box_of(f));
    before.insert(before.begin(), Box{1100, 2100, 151, 280});

    // Straight after Make, with D selected last as the model: the group's
    // top and left go to D's.
    select({a, b, text, j});
    make_custom_figure();
    select({d});
    Figure* frame = frame_of(2);
    ASSERT_NE(frame, nullptr);
    std::vector<Figure*> group = {frame, a, b, text, j};
    std::vector<Gaps> gaps;
    for (Figure* f : group) gaps.push_back(gaps_of(f));
    diagram.modified = 0;
    EXPECT_EQ(align(diagram.selected_figures, ALIGN_LEFT_EDGES, ALIGN_TOP_EDGES), 0);
    EXPECT_TRUE(edit_invariants_hold());
    const int dy = 1150 - 1100, dx = 2420 - 2100;
    for (size_t i = 0; i < group.size(); ++i) {
        EXPECT_EQ(box_of(group[i]), (Box{before[i].top + dy, before[i].left + dx, before[i].height, before[i].width}));
        EXPECT_EQ(gaps_of(group[i]), gaps[i]);
    }
    EXPECT_EQ(box_of(d), (Box{1150, 2420, 40, 60}));

    // The group selected last: a member is the model, and D goes to the
    // bottom and right of the group's box.
    deselect_all();
    select({d});
    pointer_at(1180 + dy, 2250 + dx);
    click_select();
    ASSERT_NE(static_cast<Figure*>(list_first(diagram.selected_figures))->group, 0);
    EXPECT_EQ(align(diagram.selected_figures, ALIGN_RIGHT_EDGES, ALIGN_BOTTOM_EDGES), 0);
    EXPECT_TRUE(edit_invariants_hold());
    EXPECT_EQ(box_of(d), (Box{1100 + dy + 151 - 40, 2100 + dx + 280 - 60, 40, 60}));
    EXPECT_EQ(box_of(frame), (Box{1100 + dy, 2100 + dx, 151, 280}));
}

// Each refusal shows its message (a key closes it) and changes nothing;
// exactly 100 figures make one custom figure.
TEST_F(CustomFigures, MakeRefusalsAndOneHundredFigures) {
    std::vector<Figure*> many;
    for (int i = 0; i < 101; ++i) many.push_back(add_figure(BOX, 1100 + 20 * (i / 10), 2100 + 30 * (i % 10), 16, 24));
    redraw_view();
    auto refused = [&](const char* what, bool at_zoom_one = true) {
        const int16_t group = settings.next_group;
        const int figures = list_count(diagram.figures);
        diagram.modified = 0;
        script_key(KEY_ENTER);
        make_custom_figure();
        EXPECT_TRUE(script_done()) << what << ": the message waits for a key";
        EXPECT_EQ(settings.next_group, group) << what;
        EXPECT_EQ(list_count(diagram.figures), figures) << what;
        EXPECT_EQ(diagram.modified, 0) << what;
        for (Figure* f : many) EXPECT_EQ(f->group, 0) << what;
        if (at_zoom_one) {
            EXPECT_TRUE(screen_matches_redraw()) << what;
        }
    };
    for (Figure* f : many) select_figure(f, false);
    refused("101 figures");
    deselect_figure(many.back(), false);
    zoom = 0.5f;
    refused("zoomed", false);
    zoom = 1.0f;
    deselect_all();
    select({many[0]});
    refused("one figure");
    Connector* c = new_connector(many[0], many[1], 1, 0);
    Figure* label = add_figure(LABEL, 0, 0, 11, 20, "yes");
    attach_label(label, c);
    redraw_view();
    select({many[1]});
    refused("a labelled connector between two of them");
    deselect_all();
    redraw_view();
    for (int i = 0; i < 101; ++i)
        if (i != 1) select_figure(many[i], false);
    diagram.modified = 0;
    make_custom_figure();
    EXPECT_TRUE(edit_invariants_hold());
    EXPECT_EQ(many[0]->group, 2);
    EXPECT_EQ(many[100]->group, 2);
    EXPECT_EQ(many[1]->group, 0);
}

// Decompose of members whose frame is not selected: the frame, found by
// its group number, goes all the same, so nothing invisible is left to
// catch a click; the members are plain figures where they were, unlocked
// and unselected.
TEST_F(CustomFigures, DecomposeLeavesNoFrameEvenAnUnselectedOne) {
    four_figures();
    redraw_view();
    select({a, b, text, j});
    make_custom_figure();
    deselect_figure(frame_of(2), true);
    ASSERT_EQ(list_count(diagram.selected_figures), 4);
    const Box boxes[] = {box_of(a), box_of(b), box_of(text), box_of(j)};
    diagram.modified = 0;
    decompose_custom_figure();
    EXPECT_TRUE(edit_invariants_hold());
    EXPECT_EQ(list_count(diagram.figures), 4);
    EXPECT_EQ(frame_of(2), nullptr);
    Figure* members[] = {a, b, text, j};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(box_of(members[i]), boxes[i]);
        EXPECT_EQ(members[i]->group, 0);
        EXPECT_EQ(members[i]->locks, 0);
        EXPECT_EQ(members[i]->selected, 0);
    }
    EXPECT_EQ(text->group_role, 1) << "an INVISIBLE member without connections";
    EXPECT_EQ(a->group_role, 0);
    EXPECT_EQ(j->group_role, 0);
    EXPECT_EQ(list_count(diagram.selected_figures), 0);
    EXPECT_EQ(list_count(diagram.connectors), 2);
    // Where the frame was, between the members, nothing is hit.
    pointer_at(1180, 2250);
    for (Figure* f : live_figures()) EXPECT_FALSE(figure_hit(f));
}

// Decompose of a group selected through its frame: the frame goes with the
// connectors drawn to it, live and deleted; connectors between members and
// to other figures stay.
TEST_F(CustomFigures, DecomposeDestroysTheFrameAndItsConnectors) {
    four_figures();
    Figure* d = add_figure(BOX, 1400, 2100, 40, 80);
    redraw_view();
    select({a, b, text, j});
    make_custom_figure();
    deselect_all();
    Figure* frame = frame_of(2);
    ASSERT_NE(frame, nullptr);
    new_connector(d, frame, 1, 0);
    Connector* to_a = new_connector(d, a, 0, 0);
    // A connector to the frame from a deleted figure, in the deleted lists.
    Figure* gone = add_figure(BOX, 1500, 2400, 40, 80);
    Connector* deleted = new_connector(gone, frame, 0, 0);
    list_remove(diagram.connectors, deleted);
    uncount_end(gone);
    uncount_end(frame);
    deleted->list_state = STATE_DELETED;
    list_append(diagram.deleted_connectors, deleted);
    list_remove(diagram.figures, gone);
    gone->list_state = STATE_DELETED;
    list_append(diagram.deleted_figures, gone);
    redraw_view();
    pointer_at(1180, 2250);
    click_select();
    EXPECT_EQ(frame->selected, 1);
    diagram.modified = 0;
    decompose_custom_figure();
    EXPECT_TRUE(edit_invariants_hold());
    EXPECT_EQ(frame_of(2), nullptr);
    EXPECT_EQ(list_count(diagram.figures), 5);
    EXPECT_EQ(list_count(diagram.connectors), 3) << "A-B, B-junction, D-A";
    EXPECT_EQ(list_count(diagram.deleted_connectors), 0);
    EXPECT_EQ(list_count(diagram.deleted_figures), 1);
    bool kept = false;
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n))
        kept = kept || n->data == to_a;
    EXPECT_TRUE(kept);
    EXPECT_EQ(d->connections, 1);
    EXPECT_EQ(list_count(diagram.selected_figures), 0);
    EXPECT_EQ(list_count(diagram.selected_connectors), 0);
}

// The library file: a custom figure of two boxes and a connector, saved
// (ids 1 to 3 with the frame first, group 1, next_id 4, next_group 2).  The
// open diagram has its own group 5 and ids to 6: the merge adds 6 to the
// ids and 5 to the group, and next_group becomes 2 + 5 + 1.  The figure is
// centred on the pointer, follows it and stays where the button is pressed;
// the user's figures never move.
TEST_F(CustomFigures, InsertFromTheLibraryAtThePointer) {
    const std::string dir = library_folder();
    Figure* p = add_figure(BOX, 1000, 1000, 40, 80, "one");
    Figure* q = add_figure(BOX, 1000, 1200, 40, 80, "two");
    new_connector(p, q, 1, 0);
    select({p, q});
    make_custom_figure();
    write_diagram_file(dir + "/LIB.TNO");
    free_diagram();
    reset_diagram_settings(settings);
    set_view_origin(1000, 2000);

    Figure* mine = add_figure(BOX, 1100, 2100, 40, 80, "mine");
    for (int i = 0; i < 5; ++i) add_figure(BOX, 1300, 2100 + 100 * i, 40, 80)->group = 5;
    settings.next_group = 5;
    ASSERT_EQ(settings.next_id, 7);
    std::strcpy(custom_files[0], "D:\\LIB");
    custom_count = 1;
    redraw_view();
    select({mine});
    diagram.modified = 0;
    // The file's box is rows 1000 to 1039, columns 1000 to 1279: centred on
    // the pointer (1200, 2300) its top-left is 1200 - 19, 2300 - 139.
    pointer_at(1200, 2300);
    script_to(1210, 2320);
    script_to(1220, 2340);
    script_buttons(DRAG);
    EXPECT_EQ(insert_custom(1), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(pointer_buttons, DRAG) << "the press that dropped it";
    EXPECT_TRUE(messages.empty());
    std::vector<Figure*> all = live_figures();
    ASSERT_EQ(all.size(), 9u);
    // Read in the file's order, each pushed at the front of the list.
    Figure* one = all[0];
    Figure* two = all[1];
    Figure* frame = all[2];
    ASSERT_TRUE(one->text && two->text);
    EXPECT_STREQ(one->text, "one");
    EXPECT_STREQ(two->text, "two");
    EXPECT_EQ(frame->group_role, 2);
    EXPECT_EQ(frame->id, 1 + 6);
    EXPECT_EQ(two->id, 2 + 6);
    EXPECT_EQ(one->id, 3 + 6);
    for (Figure* f : {frame, one, two}) EXPECT_EQ(f->group, 1 + 5);
    EXPECT_EQ(settings.next_group, 2 + 5 + 1);
    EXPECT_EQ(settings.next_id, 4 + 6);
    EXPECT_EQ(box_of(frame), (Box{1181 + 20, 2161 + 40, 40, 280}));
    EXPECT_EQ(box_of(one), (Box{1181 + 20, 2161 + 40, 40, 80}));
    EXPECT_EQ(box_of(two), (Box{1181 + 20, 2361 + 40, 40, 80}));
    EXPECT_EQ(box_of(mine), (Box{1100, 2100, 40, 80}));
    EXPECT_EQ(mine->selected, 0) << "everything was deselected first";
    EXPECT_EQ(list_count(diagram.selected_figures), 0) << "dropped and deselected";
    mouse_host_buttons(0);
    read_pointer();
    EXPECT_TRUE(edit_invariants_hold());
}

// A library file that cannot be used gives the import's (or the name
// check's) message and inserts nothing; nothing is dragged, not even the
// user's figure under the pointer.
TEST_F(CustomFigures, NothingInsertedNothingDragged) {
    const std::string dir = library_folder();
    write_file(dir + "/JUNK.TNO", "NOT A DIAGRAM");
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"D:\\MISSING.TNO", "Could not open file to import"},
        {"D:\\JUNK.TNO", "File is improper format for load"},
        {"D:\\TOOLONGNAME.TNO", "Invalid file name"},
        {"D:\\LIB.DOC", "File must have .TNO extension"},
    };
    Figure* mine = add_figure(BOX, 1100, 2100, 40, 80, "mine");
    redraw_view();
    for (const Case& c : cases) {
        std::strcpy(custom_files[0], c.name);
        custom_count = 1;
        messages.clear();
        pointer_at(1120, 2140);
        EXPECT_EQ(insert_custom(1), 0) << c.name;
        EXPECT_TRUE(script_done());
        EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(list_count(diagram.figures), 1) << c.name;
        EXPECT_EQ(box_of(mine), (Box{1100, 2100, 40, 80})) << c.name;
        EXPECT_EQ(list_count(diagram.selected_figures), 0) << c.name;
        EXPECT_TRUE(screen_matches_redraw()) << c.name;
    }
    // Beyond the names read, or an empty name: nothing at all.
    custom_count = 1;
    messages.clear();
    EXPECT_EQ(insert_custom(2), 0);
    custom_files[0][0] = 0;
    EXPECT_EQ(insert_custom(1), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(list_count(diagram.figures), 1);
}

TEST(CustomFigureLibrary, MenuLabelsAndAvailability) {
    struct Case {
        const char* name;
        const char* label;
    } cases[] = {
        {"DECIDE.TNO", "DECIDE"},
        {"C:\\LIBS\\DECISION.TNO", "DECISI"},
        {"A:FLOW.TNO", "FLOW"},
        {"C:\\PROJ.V2\\CHART.TNO", "PROJ"},
        {"NOEXT", "NOEXT"},
        {"D:\\X\\ABCDEFGH.TNO", "ABCDEF"},
        {"..\\UP.TNO", ""},
        {"C:\\LIB\\", ""},
    };
    for (const Case& c : cases) {
        char label[7];
        custom_menu_label(c.name, label);
        EXPECT_STREQ(label, c.label) << c.name;
    }
    std::strcpy(custom_files[0], "A.TNO");
    std::strcpy(custom_files[1], "");
    std::strcpy(custom_files[2], "C.TNO");
    custom_count = 3;
    EXPECT_TRUE(custom_available(1));
    EXPECT_FALSE(custom_available(2)) << "an empty name";
    EXPECT_TRUE(custom_available(3));
    EXPECT_FALSE(custom_available(4)) << "only three CUSTOM lines";
    EXPECT_FALSE(custom_available(0));
    custom_count = 2;
    EXPECT_FALSE(custom_available(3)) << "only two CUSTOM lines";
    custom_count = 0;
}

}  // namespace
