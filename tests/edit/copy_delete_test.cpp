// Copying, deleting, pasting and undeleting in process: a copied figure's
// fields; fresh group numbers for copies of custom figures, also copies of
// copies near the end of the numbers; the memory estimate asked for large
// selections too, and a copy that runs out of memory part-way taken away
// whole; Copy leaving the diagram unmodified and the buffer's states
// through Paste and Ctrl+Paste; a refused copy deleting nothing; Delete and
// Undelete at zoom 0.5 and with Shift; the DELETION lock with Shift held;
// the file's object limit refusing copies and new figures; a freed figure
// taking the deleted connectors that end on it along.  Every operation
// leaves the screen a fresh redraw and the arrowhead counts a fresh load's.
#include <cstring>
#include <vector>

#include "display/redraw.h"
#include "display/shapes.h"
#include "edit/connectors.h"
#include "edit/copy.h"
#include "edit/delete_paste.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "model/diagram_file.h"
#include "platform/memory.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "ui/properties.h"

using namespace screen_fixture;
using namespace diagram_fixture;

namespace {

const int ORIGIN_Y = 1000, ORIGIN_X = 2000;

template <typename T>
std::vector<T*> all(ObjectList& list) {
    std::vector<T*> out;
    for (ListNode* n = list_next_node(list, nullptr); n; n = list_next_node(list, n)) out.push_back(static_cast<T*>(n->data));
    return out;
}

std::vector<Figure*> with_text(const char* text) {
    std::vector<Figure*> out;
    for (Figure* f : all<Figure>(diagram.figures))
        if (f->text && std::strcmp(f->text, text) == 0) out.push_back(f);
    return out;
}

class CopyDelete : public ::testing::Test {
protected:
    void SetUp() override {
        free_diagram();
        start_display(false);
        set_view_origin(ORIGIN_Y, ORIGIN_X);
        keyboard_set_shift_flags(0);
        snap_centers = snap_sides = 0;
        grid_size = 32;
        auto_deselect = 1;
        buffer_full = paste_mode = buffer_is_copy = 0;
        diagram.modified = 0;
        reset_diagram_settings(settings);
        set_view_origin(ORIGIN_Y, ORIGIN_X);
    }
    void TearDown() override {
        keyboard_set_shift_flags(0);
        steps().clear();
        dos_free(filler);
        filler = nullptr;
        dos_memory_set_budget_kb(0);
        settings.zoom = 1.0f;
        clear_move_sets();
        free_diagram();
        buffer_full = paste_mode = buffer_is_copy = 0;
        diagram.modified = 0;
    }
    void pointer_at(int y, int x) {
        mouse_host_position(x - view_origin_x, y - view_origin_y);
        mouse_host_buttons(0);
        read_pointer();
    }
    // A key for the message box an operation shows.
    static void answer_message() {
        script_key(KEY_ENTER);
        last_mark() = mouse_read_count();
    }
    // Leaves about `bytes` of DOS memory free (a filler block takes the
    // rest of a budget a little larger).
    void leave_free(uint32_t bytes) {
        dos_memory_set_budget_kb(16384);
        const uint32_t used = 16384u * 1024u - dos_free_bytes();
        dos_memory_set_budget_kb((used + bytes) / 1024 + 2);
        const uint32_t extra = dos_free_bytes() - bytes;
        filler = dos_alloc(extra - 16);
        ASSERT_NE(filler, nullptr);
        ASSERT_LE(dos_free_bytes(), bytes);
        ASSERT_GE(dos_free_bytes() + 16, bytes);
    }
    // A -> B labelled "L", B -> C, C -> D.
    void chain() {
        a = add_figure(BOX, 1100, 2100, 40, 80, "A");
        b = add_figure(DIAMOND, 1100, 2300, 40, 80, "B");
        c = add_figure(BOX, 1250, 2100, 40, 80, "C");
        d = add_figure(BOX, 1250, 2400, 40, 80, "D");
        ab = new_connector(a, b, 1, 0);
        Figure* label = add_figure(LABEL, 1116, 2230, 8, 12, "L");
        erase_connector(ab);
        attach_label(label, ab);
        route_connector(ab);
        bc = new_connector(b, c, 3, 1);
        cd = new_connector(c, d, 2, 0);
        redraw_view();
    }

    void* filler = nullptr;
    Figure *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    Connector *ab = nullptr, *bc = nullptr, *cd = nullptr;
};

// ---------------------------------------------------------------- copy_figure

TEST_F(CopyDelete, ACopiedFigureKeepsEverythingButItsIdAndItsPlace) {
    Figure* s = add_figure(HEXAGON, 1100, 2100, 44, 90, "two\rlines", 0, 2);
    store_figure_string(s->exec_command, "DIR");
    store_figure_string(s->explode_file, "SUB.TNO");
    s->locks = LOCK_HEIGHT | LOCK_TEXT;
    s->auto_exec = 1;
    s->group = 4;
    s->group_role = 2;
    s->group_top_gap = 3;
    s->group_bottom_gap = 50;
    s->group_left_gap = 5;
    s->group_right_gap = 95;
    s->drag_offset_y = 20;
    s->drag_offset_x = 30;
    s->connections = 2;
    s->arrows_left = 1;
    redraw_view();
    const int16_t id = settings.next_id;
    Figure* f = copy_figure(s, 1220, 2330);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->id, id);
    EXPECT_EQ(settings.next_id, id + 1);
    EXPECT_EQ(list_first(diagram.figures), f);
    EXPECT_EQ(f->selected, 1);
    EXPECT_EQ(list_first(diagram.selected_figures), f);
    EXPECT_EQ(f->top, 1200);
    EXPECT_EQ(f->left, 2300);
    EXPECT_EQ(f->view_top, 1200);
    EXPECT_EQ(f->height, 44);
    EXPECT_EQ(f->view_width, 90);
    EXPECT_EQ(f->type, HEXAGON);
    EXPECT_EQ(f->font, 0);
    EXPECT_EQ(f->text_align, 2);
    EXPECT_EQ(f->locks, LOCK_HEIGHT | LOCK_TEXT);
    EXPECT_EQ(f->auto_exec, 1);
    EXPECT_EQ(f->group, 4);
    EXPECT_EQ(f->group_role, 2);
    EXPECT_EQ(f->group_right_gap, 95);
    EXPECT_EQ(f->text_lines, 2);
    EXPECT_EQ(f->connections, 0);
    EXPECT_EQ(f->arrows_left, 0);
    ASSERT_NE(f->text, nullptr);
    EXPECT_NE(f->text, s->text) << "a string of its own";
    EXPECT_STREQ(f->text, "two\rlines");
    EXPECT_STREQ(f->exec_command, "DIR");
    EXPECT_STREQ(f->explode_file, "SUB.TNO");
    deselect_all();
    free_figure(s);
    EXPECT_STREQ(f->text, "two\rlines") << "the copy outlives its source";

    Figure* label = add_figure(LABEL, 1300, 2300, 8, 12, "L");
    Figure* l = copy_figure(label, 1300, 2300);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->selected, 0);
    EXPECT_EQ(l->highlighted, 1) << "hidden, as the label of a selected connector";
}

// ---------------------------------------------------------------- groups

// Copies of a custom figure form one new group above every group in use,
// and copies of copies go on from there without running past the 16-bit
// numbers: near the end the groups are numbered densely first.
TEST_F(CopyDelete, CopiesOfACustomFigureGetFreshGroupNumbers) {
    Figure* m1 = add_figure(BOX, 1100, 2100, 40, 80, "m1");
    Figure* m2 = add_figure(BOX, 1100, 2200, 40, 80, "m2");
    Figure* other = add_figure(BOX, 1300, 2100, 40, 80, "other");
    m1->group = m2->group = 30000;
    other->group = 29000;
    settings.next_group = 32760;
    redraw_view();
    for (int round = 0; round < 9; ++round) {
        SCOPED_TRACE(round);
        deselect_all();
        // The newest copy of m1 (with its group) is copied each round.
        select_figure(with_text("m1").front(), false);
        pointer_at(1120, 2120);
        ASSERT_TRUE(copy_selection(false));
        const std::vector<Figure*> copies = all<Figure>(diagram.selected_figures);
        ASSERT_EQ(copies.size(), 2u);
        const int16_t g = copies[0]->group;
        EXPECT_EQ(copies[1]->group, g) << "the members stay together";
        EXPECT_GT(g, 0);
        EXPECT_EQ(g, settings.next_group) << "next_group is the largest number made";
        for (Figure* f : all<Figure>(diagram.figures)) {
            if (f != copies[0] && f != copies[1]) {
                EXPECT_NE(f->group, g) << "a group of its own";
            }
        }
    }
    EXPECT_NE(other->group, 0);
    EXPECT_EQ(list_count(diagram.figures), 21);
    EXPECT_TRUE(edit_invariants_hold());
}

// ---------------------------------------------------------------- memory

// 800 figures ask for 67200 bytes: more than 64000, and asked for all the
// same.  Without them nothing is copied and the selection stays.
TEST_F(CopyDelete, TheEstimateIsAskedForLargeSelectionsToo) {
    for (int i = 0; i < 800; ++i) add_figure(BOX, 1100 + (i / 40) * 12, 2010 + (i % 40) * 12, 10, 10);
    redraw_view();
    select_all();
    leave_free(800 * COPY_BYTES_PER_FIGURE - 100);
    pointer_at(1105, 2015);
    answer_message();
    EXPECT_FALSE(copy_selection(false));
    EXPECT_TRUE(script_done()) << "the message took the key";
    EXPECT_EQ(list_count(diagram.figures), 800);
    EXPECT_EQ(list_count(diagram.selected_figures), 800);
    EXPECT_TRUE(screen_matches_redraw());
}

// The estimate does not count texts: figures with long texts pass it and
// then run out of memory part-way.  The copies made so far are taken away
// again, the message says so, and the diagram is as it was (unmodified).
TEST_F(CopyDelete, ACopyThatRunsOutPartWayIsTakenAwayWhole) {
    std::string text(900, 'X');
    for (int i = 0; i < 6; ++i) add_figure(BOX, 1100, 2100 + 100 * i, 40, 80, text.c_str());
    Figure* first = static_cast<Figure*>(list_first(diagram.figures));
    new_connector(first, static_cast<Figure*>(diagram.figures.tail->data), 1, 0);
    redraw_view();
    select_all();
    const int16_t next_group = settings.next_group;
    leave_free(3 * 1200);  // room for three copies, not for six
    pointer_at(1120, 2120);
    answer_message();
    EXPECT_FALSE(copy_selection(false));
    EXPECT_TRUE(script_done()) << "the message took the key";
    EXPECT_EQ(list_count(diagram.figures), 6);
    EXPECT_EQ(list_count(diagram.connectors), 1);
    EXPECT_EQ(settings.next_group, next_group);
    EXPECT_EQ(diagram.modified, 0);
    EXPECT_TRUE(screen_matches_redraw());

    // With Copy: nothing copied, and nothing deleted either.
    select_all();
    answer_message();
    copy_feature();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(list_count(diagram.figures), 6);
    EXPECT_EQ(list_count(diagram.deleted_figures), 0);
    EXPECT_EQ(buffer_full, 0);
    EXPECT_EQ(paste_mode, 0);
    EXPECT_EQ(diagram.modified, 0);
    EXPECT_TRUE(screen_matches_redraw());
}

// A copy refused by its estimate before anything changed: Copy deletes
// nothing and the selection stays.
TEST_F(CopyDelete, ARefusedCopyDeletesNothing) {
    chain();
    select_figure(a, false);
    select_figure(b, false);
    leave_free(100);
    answer_message();
    copy_feature();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(list_count(diagram.figures), 5);
    EXPECT_EQ(list_count(diagram.deleted_figures), 0);
    EXPECT_EQ(a->selected, 1);
    EXPECT_EQ(b->selected, 1);
    EXPECT_EQ(paste_mode, 0);
    EXPECT_EQ(buffer_is_copy, 0);
    EXPECT_TRUE(screen_matches_redraw());
}

// A quick copy that leaves less than 10000 bytes free warns.
TEST_F(CopyDelete, QuickCopyWarnsWhenMemoryIsLow) {
    Figure* f = add_figure(BOX, 1100, 2100, 40, 80, "f");
    redraw_view();
    leave_free(9000);
    pointer_at(1120, 2120);
    mouse_host_buttons(1);
    read_pointer();
    script_move(1200 - ORIGIN_Y, 2300 - ORIGIN_X);
    script_buttons(0);
    // Moves for the message box to read before its key, so that the key
    // does not reach the drag, which a key would end too.
    script_move(1210 - ORIGIN_Y, 2300 - ORIGIN_X);
    script_move(1220 - ORIGIN_Y, 2300 - ORIGIN_X);
    script_key(KEY_ENTER);
    quick_copy();
    EXPECT_TRUE(script_done()) << "WARNING: memory is low";
    EXPECT_EQ(keyboard_buffer_count(), 0) << "the message took the key";
    const std::vector<Figure*> two = with_text("f");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0]->top, 1180);
    EXPECT_EQ(two[0]->left, 2280);
    EXPECT_EQ(f->top, 1100);
    EXPECT_EQ(f->selected, 0);
    EXPECT_TRUE(edit_invariants_hold());
}

// ---------------------------------------------------------------- the buffer

// Copy fills the buffer with copies and leaves the diagram unmodified;
// Paste places them at the pointer; Ctrl+Paste places them and keeps fresh
// copies in the buffer, so they paste again.
TEST_F(CopyDelete, CopyPasteAndCtrlPaste) {
    chain();
    select_figure(a, false);
    select_figure(b, false);
    pointer_at(1120, 2120);
    copy_feature();
    EXPECT_EQ(diagram.modified, 0);
    EXPECT_EQ(buffer_full, 1);
    EXPECT_EQ(paste_mode, 2);
    EXPECT_EQ(buffer_is_copy, 1);
    EXPECT_EQ(list_count(diagram.figures), 5);
    EXPECT_EQ(list_count(diagram.deleted_figures), 3) << "A, B and the label";
    EXPECT_EQ(list_count(diagram.deleted_connectors), 1) << "A -> B only";
    EXPECT_TRUE(screen_matches_redraw());

    // The box of A and B: (1100, 2100) to (1139, 2379), centre (1119, 2239).
    keyboard_set_shift_flags(SHIFT_CTRL);
    pointer_at(1219, 2339);
    undelete_or_paste_feature();
    keyboard_set_shift_flags(0);
    EXPECT_EQ(with_text("A").size(), 2u);
    EXPECT_EQ(buffer_full, 1) << "Ctrl+Paste keeps copies";
    EXPECT_EQ(paste_mode, 2);
    EXPECT_EQ(list_count(diagram.deleted_figures), 3);
    bool placed = false;
    for (Figure* f : with_text("A")) placed |= f->top == 1200 && f->left == 2200;
    EXPECT_TRUE(placed);

    pointer_at(1319, 2439);
    undelete_or_paste_feature();
    EXPECT_EQ(with_text("A").size(), 3u);
    EXPECT_EQ(with_text("B").size(), 3u);
    EXPECT_EQ(with_text("L").size(), 3u);
    EXPECT_EQ(list_count(diagram.connectors), 5);
    EXPECT_EQ(buffer_full, 0);
    EXPECT_EQ(paste_mode, 0);
    EXPECT_EQ(buffer_is_copy, 0);
    for (Figure* f : with_text("A")) EXPECT_EQ(f->selected, 0);
    EXPECT_TRUE(edit_invariants_hold());

    answer_message();
    undelete_or_paste_feature();
    EXPECT_TRUE(script_done()) << "Nothing to UNDELETE";
}

// Pasted near the diagram's edge the copies stay inside it, and on the half
// grid with centre snapping.
TEST_F(CopyDelete, PasteKeepsTheCopiesInsideTheDiagram) {
    set_view_origin(0, 0);
    Figure* f = add_figure(BOX, 200, 300, 41, 81, "f");
    redraw_view();
    select_figure(f, false);
    pointer_at(220, 340);
    copy_feature();
    pointer_at(20, 30);
    undelete_or_paste_feature();
    std::vector<Figure*> two = with_text("f");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0]->top, 100);
    EXPECT_EQ(two[0]->left, 100);

    snap_centers = 1;
    select_figure(f, false);
    pointer_at(220, 340);
    copy_feature();
    pointer_at(307, 403);
    undelete_or_paste_feature();
    two = with_text("f");
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(two[0]->top + 20, 304);
    EXPECT_EQ(two[0]->left + 40, 400);
    EXPECT_TRUE(edit_invariants_hold());
}

// Delete at zoom 0.5 keeps the diagram geometry; Undelete recomputes the
// view from it, and with Shift the objects come back selected.
TEST_F(CopyDelete, DeleteAndUndeleteZoomedAndWithShift) {
    chain();
    settings.zoom = 0.5f;
    for (Figure* f : all<Figure>(diagram.figures)) {
        f->view_top = static_cast<int16_t>(f->top / 2);
        f->view_left = static_cast<int16_t>(f->left / 2);
        f->view_height = static_cast<int16_t>(f->height / 2);
        f->view_width = static_cast<int16_t>(f->width / 2);
    }
    set_view_origin(500, 1000);
    redraw_view();
    select_figure(b, false);
    delete_feature();
    EXPECT_EQ(b->list_state, STATE_DELETED);
    EXPECT_EQ(ab->list_state, STATE_DELETED);
    EXPECT_EQ(bc->list_state, STATE_DELETED);
    EXPECT_EQ(ab->label->list_state, STATE_DELETED);
    EXPECT_EQ(cd->list_state, STATE_LIVE);
    EXPECT_EQ(a->connections, 0);
    EXPECT_EQ(c->connections, 1);
    EXPECT_TRUE(edit_invariants_hold());

    b->view_top = 0;  // recomputed on the way back
    keyboard_set_shift_flags(SHIFT_LEFT);
    undelete_or_paste_feature();
    keyboard_set_shift_flags(0);
    EXPECT_EQ(b->list_state, STATE_LIVE);
    EXPECT_EQ(b->top, 1100);
    EXPECT_EQ(b->view_top, 550);
    EXPECT_EQ(b->selected, 1);
    EXPECT_EQ(ab->selected, 1);
    EXPECT_EQ(bc->selected, 1);
    EXPECT_EQ(ab->label->highlighted, 1);
    EXPECT_EQ(a->connections, 1);
    EXPECT_EQ(b->connections, 2);
    EXPECT_EQ(buffer_full, 0);
    EXPECT_TRUE(edit_invariants_hold());
}

// A figure with the DELETION lock stays; with Shift held (and automatic
// deselection off) it stays selected too, so that its connectors go.
TEST_F(CopyDelete, TheDeletionLockWithShiftHeld) {
    chain();
    c->locks = LOCK_DELETION;
    select_figure(b, false);
    select_figure(c, false);
    auto_deselect = 0;
    keyboard_set_shift_flags(SHIFT_LEFT);
    answer_message();
    delete_feature();
    keyboard_set_shift_flags(0);
    EXPECT_TRUE(script_done()) << "Some objects were not deleted due to locks";
    EXPECT_EQ(c->list_state, STATE_LIVE);
    EXPECT_EQ(c->selected, 1);
    EXPECT_EQ(b->list_state, STATE_DELETED);
    EXPECT_EQ(cd->list_state, STATE_DELETED) << "selected with C, deleted as a connector";
    EXPECT_EQ(c->connections, 0);
    EXPECT_TRUE(edit_invariants_hold());
}

// ---------------------------------------------------------------- the file's limit

// A diagram as full as its file can be refuses copies and new figures.
TEST_F(CopyDelete, TheFilesLimitRefusesCopiesAndNewFigures) {
    for (int i = 0; i < MAX_DIAGRAM_FIGURES - 1; ++i) new_figure();
    Figure* f = add_figure(BOX, 1100, 2100, 40, 80, "f");
    redraw_view();
    select_figure(f, false);
    pointer_at(1120, 2140);
    answer_message();
    EXPECT_FALSE(copy_selection(false));
    EXPECT_TRUE(script_done()) << "Too many objects for one diagram";
    EXPECT_EQ(list_count(diagram.figures), MAX_DIAGRAM_FIGURES);
    EXPECT_EQ(create_figure(1300, 2100, 40, 80, BOX), nullptr);
    EXPECT_STREQ(figure_failure_message(), MSG_TOO_MANY_OBJECTS);
    deselect_all();
    free_figure(f);
    EXPECT_STREQ(figure_failure_message(), "Out of memory");
}

// ---------------------------------------------------------------- freeing

// A deleted connector does not outlive a live figure at its end that is
// freed: Undelete then brings back only what can stand.
TEST_F(CopyDelete, FreeingAFigureTakesItsDeletedConnectorsAlong) {
    chain();
    select_connector(cd);
    delete_feature();
    ASSERT_EQ(list_count(diagram.deleted_connectors), 1);
    EXPECT_EQ(d->list_state, STATE_LIVE) << "a box is no junction point";
    // D leaves the diagram some other way (as text entry removes a figure).
    draw_figure(d);
    free_figure(d);
    EXPECT_EQ(list_count(diagram.deleted_connectors), 0);
    undelete_or_paste_feature();
    EXPECT_EQ(list_count(diagram.connectors), 2);
    EXPECT_EQ(c->connections, 1);
    EXPECT_TRUE(edit_invariants_hold());
}

}  // namespace
