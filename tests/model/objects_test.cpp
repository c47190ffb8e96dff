// The object lists and the diagram records: walking while removing, order
// of insertion, linking by ids, numbering for the file, strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/objects.h"
#include "platform/memory.h"
#include "tests/display/screen_fixture.h"

namespace {

// Frees every object of the diagram and starts the settings afresh.
void clear_diagram() {
    // Records are freed directly, so that no connector is erased from a
    // screen that was never set up.
    for (ObjectList* list : {&diagram.connectors, &diagram.deleted_connectors}) {
        while (void* c = list_first(*list)) {
            list_remove(*list, c);
            dos_free(c);
        }
    }
    list_clear(diagram.selected_connectors);
    while (auto* f = static_cast<Figure*>(list_first(diagram.figures))) free_figure(f);
    while (auto* f = static_cast<Figure*>(list_first(diagram.deleted_figures))) free_figure(f);
    list_clear(diagram.selected_figures);
    reset_diagram_settings(settings);
}

class Objects : public ::testing::Test {
protected:
    void SetUp() override { clear_diagram(); }
    void TearDown() override { clear_diagram(); }
};

// The objects of a list, by walking it with list_first and list_next.
std::vector<int> walk(ObjectList& list) {
    std::vector<int> seen;
    list_first(list);
    while (void* p = list_next(list)) seen.push_back(*static_cast<int*>(p));
    return seen;
}

TEST(ObjectList, EmptyListWalksNothing) {
    ObjectList list{};
    EXPECT_EQ(list_first(list), nullptr);
    EXPECT_EQ(list_next(list), nullptr);
    EXPECT_EQ(list.cursor, nullptr);
    EXPECT_EQ(list_next_node(list, nullptr), nullptr);
    int x = 1;
    EXPECT_EQ(list_remove(list, &x), 1);
}

TEST(ObjectList, PushFrontPutsFirstAppendPutsLast) {
    int v[3] = {1, 2, 3};
    ObjectList front{}, back{};
    for (int& x : v) {
        ASSERT_EQ(list_push_front(front, &x), 0);
        ASSERT_EQ(list_append(back, &x), 0);
    }
    EXPECT_EQ(walk(front), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(walk(back), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(*static_cast<int*>(list_first(front)), 3);
    EXPECT_EQ(list_count(front), 3);
    // A push in the middle of a walk restarts it at the new head.
    list_first(back);
    list_next(back);
    int y = 9;
    list_push_front(back, &y);
    EXPECT_EQ(*static_cast<int*>(list_next(back)), 9);
    list_clear(front);
    list_clear(back);
    EXPECT_EQ(front.count, 0);
    EXPECT_EQ(front.tail, nullptr);
}

// Removing the object just handed out by the walk: the walk goes on with
// the object that followed it, wherever the removed one stood.
TEST(ObjectList, WalkingWhileRemoving) {
    struct Case {
        const char* name;
        int size;
        int remove;  // value removed when the walk reaches it
    } cases[] = {{"head", 4, 1}, {"middle", 4, 2}, {"tail", 4, 4}, {"only node", 1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<int> values(static_cast<size_t>(k.size));
        ObjectList list{};
        for (int i = 0; i < k.size; ++i) {
            values[static_cast<size_t>(i)] = i + 1;
            list_append(list, &values[static_cast<size_t>(i)]);
        }
        std::vector<int> seen;
        list_first(list);
        while (void* p = list_next(list)) {
            int x = *static_cast<int*>(p);
            seen.push_back(x);
            if (x == k.remove) {
                ASSERT_EQ(list_remove(list, p), 0);
            }
        }
        std::vector<int> all, rest;
        for (int i = 1; i <= k.size; ++i) {
            all.push_back(i);
            if (i != k.remove) rest.push_back(i);
        }
        EXPECT_EQ(seen, all);
        EXPECT_EQ(walk(list), rest);
        EXPECT_EQ(list_count(list), k.size - 1);
        if (k.size == 1) {
            EXPECT_EQ(list.tail, nullptr);
            EXPECT_EQ(list.cursor, nullptr);
            int z = 7;  // the zeroed header works as an empty list
            list_push_front(list, &z);
            EXPECT_EQ(walk(list), std::vector<int>{7});
        }
        list_clear(list);
    }
}

// Removing another object than the current one leaves the walk where it is.
TEST(ObjectList, RemovingAnotherObjectKeepsTheWalk) {
    int v[4] = {1, 2, 3, 4};
    ObjectList list{};
    for (int& x : v) list_append(list, &x);
    list_first(list);
    list_next(list);
    list_next(list);  // at 2
    list_remove(list, &v[0]);
    list_remove(list, &v[3]);
    EXPECT_EQ(*static_cast<int*>(list_next(list)), 3);
    EXPECT_EQ(list_next(list), nullptr);
    EXPECT_EQ(list_next_node(list, list.tail), nullptr);
    list_clear(list);
}

TEST_F(Objects, NewFigureTakesTheDefaultsAndTheNextId) {
    settings.default_type = DIAMOND;
    settings.default_align = 2;
    settings.default_font = 0;
    settings.next_id = 7;
    Figure* f = new_figure();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, DIAMOND);
    EXPECT_EQ(f->text_align, 2);
    EXPECT_EQ(f->font, 0);
    EXPECT_EQ(f->id, 7);
    EXPECT_EQ(settings.next_id, 8);
    EXPECT_EQ(f->list_state, STATE_LIVE);
    EXPECT_EQ(f->text, nullptr);
    EXPECT_EQ(list_first(diagram.figures), f);
}

TEST_F(Objects, CreatingFailsCleanlyWhenMemoryIsExhausted) {
    Figure* existing = new_figure();
    // A budget just above what is in use, then filled up.
    dos_memory_set_budget_kb(16384);
    uint32_t used = 16384u * 1024u - dos_free_bytes();
    dos_memory_set_budget_kb((used + 4096) / 1024 + 1);
    std::vector<void*> filler;
    while (void* p = dos_alloc(16)) filler.push_back(p);
    int16_t next = settings.next_id;
    EXPECT_EQ(new_figure(), nullptr);
    EXPECT_EQ(blank_connector(), nullptr);
    EXPECT_FALSE(store_figure_text(existing, "text"));
    EXPECT_EQ(existing->text, nullptr);
    EXPECT_EQ(settings.next_id, next);
    EXPECT_EQ(list_count(diagram.figures), 1);
    EXPECT_EQ(list_count(diagram.connectors), 0);
    int x = 0;
    ObjectList list{};
    EXPECT_EQ(list_push_front(list, &x), 1);
    EXPECT_EQ(list.count, 0);
    for (void* p : filler) dos_free(p);
    dos_memory_set_budget_kb(0);
}

TEST_F(Objects, BlankConnectorTakesTheDefaultArrowsAndStyle) {
    settings.default_arrows = 3;
    settings.default_line_style = 2;
    Connector* c = blank_connector();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->arrows, 3);
    EXPECT_EQ(c->line_style, 2);
    EXPECT_EQ(c->from, nullptr);
    EXPECT_EQ(list_first(diagram.connectors), c);
}

TEST_F(Objects, NewConnectorCountsBothEnds) {
    screen_fixture::start_display();  // a new connector is routed on the screen
    Figure* a = new_figure();
    Figure* b = new_figure();
    settings.default_stiff = 1;
    Connector* c = new_connector(a, b, 2, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->from_id, a->id);
    EXPECT_EQ(c->to_id, b->id);
    EXPECT_EQ(c->arrows, 2);
    EXPECT_EQ(c->line_style, 1);
    EXPECT_EQ(c->stiff, 1);
    EXPECT_EQ(a->connections, 1);
    EXPECT_EQ(b->connections, 1);
    free_connector(c);
    EXPECT_EQ(a->connections, 0);
    EXPECT_EQ(b->connections, 0);
    EXPECT_EQ(list_count(diagram.connectors), 0);
    uncount_end(a);
    EXPECT_EQ(a->connections, 0);  // never below 0
}

TEST_F(Objects, LinkingEqualIdsGivesOneFigureTwoConnections) {
    Figure* f = new_figure();
    Figure* other = new_figure();
    Connector* c = blank_connector();
    c->from_id = c->to_id = f->id;
    link_after_load();
    EXPECT_EQ(c->from, f);
    EXPECT_EQ(c->to, f);
    EXPECT_EQ(f->connections, 2);
    EXPECT_EQ(other->connections, 0);
}

TEST_F(Objects, LinkingDropsConnectorsWithAMissingEnd) {
    Figure* a = new_figure();
    Figure* b = new_figure();
    Connector* good = blank_connector();
    good->from_id = a->id;
    good->to_id = b->id;
    Connector* bad_to = blank_connector();
    bad_to->from_id = a->id;
    bad_to->to_id = 99;
    Connector* bad_from = blank_connector();
    bad_from->from_id = -5;
    bad_from->to_id = b->id;
    link_after_load();
    ASSERT_EQ(list_count(diagram.connectors), 1);
    EXPECT_EQ(list_first(diagram.connectors), good);
    EXPECT_EQ(a->connections, 1);
    EXPECT_EQ(b->connections, 1);
}

// A label belongs to one connector; a label no connector owns is dropped.
TEST_F(Objects, LinkingGivesEachLabelOneOwner) {
    screen_fixture::start_display();  // freeing a connector erases it
    Figure* a = new_figure();
    Figure* b = new_figure();
    Figure* label = new_figure();
    label->type = LABEL;
    Figure* orphan = new_figure();
    orphan->type = LABEL;
    Connector* first = blank_connector();
    Connector* second = blank_connector();
    for (Connector* c : {first, second}) {
        c->from_id = a->id;
        c->to_id = b->id;
        c->label_id = label->id;
    }
    Connector* to_label = blank_connector();  // a label is never a connector's end
    to_label->from_id = a->id;
    to_label->to_id = label->id;
    link_after_load();
    EXPECT_EQ(list_count(diagram.connectors), 2);
    // The connectors list holds the last pushed first: second is linked first.
    EXPECT_EQ(second->label, label);
    EXPECT_EQ(first->label, nullptr);
    EXPECT_EQ(first->label_id, 0);
    EXPECT_EQ(list_count(diagram.figures), 3);
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n))
        EXPECT_NE(n->data, orphan);
    free_connector(second);  // frees its label with it
    EXPECT_EQ(list_count(diagram.figures), 2);
}

TEST_F(Objects, NumberingMakesGroupsDenseAndIdsFollowTheLists) {
    const int16_t groups[] = {0, 4, 9, 4};
    std::vector<Figure*> figures;
    for (int16_t g : groups) {
        Figure* f = new_figure();
        f->group = g;
        figures.push_back(f);
    }
    // One deleted figure continues the count.
    Figure* gone = new_figure();
    list_remove(diagram.figures, gone);
    gone->list_state = STATE_DELETED;
    list_append(diagram.deleted_figures, gone);
    gone->group = 30;  // deleted figures keep their group
    Connector* c = blank_connector();
    c->from = figures[0];
    c->to = figures[3];
    number_for_file();
    EXPECT_EQ(figures[0]->group, 0);
    EXPECT_EQ(figures[1]->group, 1);
    EXPECT_EQ(figures[2]->group, 2);
    EXPECT_EQ(figures[3]->group, 1);
    EXPECT_EQ(settings.next_group, 3);
    EXPECT_EQ(gone->group, 30);
    // The list holds the figures in the reverse order of creation.
    EXPECT_EQ(figures[3]->id, 1);
    EXPECT_EQ(figures[0]->id, 4);
    EXPECT_EQ(gone->id, 5);
    EXPECT_EQ(settings.next_id, 6);
    EXPECT_EQ(c->from_id, 4);
    EXPECT_EQ(c->to_id, 1);
    c->from = c->to = nullptr;  // the connector was never counted
}

TEST_F(Objects, TextLinesCountCarriageReturns) {
    struct Case {
        const char* text;
        int lines;
    } cases[] = {{nullptr, 0}, {"", 0}, {"A", 1}, {"A\rB", 2}, {"A\r", 2}, {"\r\r\r", 4}};
    Figure* f = new_figure();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text ? k.text : "(null)");
        EXPECT_EQ(count_text_lines(k.text), k.lines);
        ASSERT_TRUE(store_figure_text(f, k.text));
        EXPECT_EQ(f->text_lines, k.lines);
        if (k.lines == 0) {
            EXPECT_EQ(f->text, nullptr);
        } else {
            EXPECT_STREQ(f->text, k.text);
        }
    }
}

TEST_F(Objects, IdsShiftAndRefresh) {
    Figure* a = new_figure();
    Figure* b = new_figure();
    Figure* label = new_figure();
    Connector* c = blank_connector();
    c->from = a;
    c->to = b;
    attach_label(label, c);
    EXPECT_EQ(c->label_id, label->id);
    shift_ids(c, 10);
    EXPECT_EQ(c->from_id, 10);
    EXPECT_EQ(c->label_id, label->id + 10);
    refresh_ids(c);
    EXPECT_EQ(c->from_id, a->id);
    EXPECT_EQ(c->to_id, b->id);
    EXPECT_EQ(c->label_id, label->id);
    detach_label(c);
    shift_ids(c, 10);
    EXPECT_EQ(c->label_id, 0);  // no label, no label id
    c->from = c->to = nullptr;
}

// A temporary copy shares its strings with its original: freeing it frees
// the record alone.  A deleted figure leaves the deleted list.
TEST_F(Objects, FreeingFollowsTheListState) {
    Figure* original = new_figure();
    ASSERT_TRUE(store_figure_text(original, "shared"));
    auto* copy = static_cast<Figure*>(dos_alloc(sizeof(Figure)));
    *copy = *original;
    copy->list_state = STATE_TEMPORARY;
    free_figure(copy);
    EXPECT_STREQ(original->text, "shared");

    list_remove(diagram.figures, original);
    original->list_state = STATE_DELETED;
    list_push_front(diagram.deleted_figures, original);
    free_figure(original);
    EXPECT_EQ(list_count(diagram.deleted_figures), 0);
}

TEST(DiagramSettings, StartValues) {
    DiagramSettings s{};
    s.zoom_anchor_y = 5;
    s.next_id = 40;
    reset_diagram_settings(s);
    EXPECT_EQ(s.zoom_anchor_y, 5);
    EXPECT_EQ(s.view_origin_y, 10000);
    EXPECT_EQ(s.zoom, 1.0f);
    EXPECT_EQ(s.default_type, BOX);
    EXPECT_EQ(s.default_arrows, 1);
    EXPECT_EQ(s.default_font, 1);
    EXPECT_EQ(s.default_height, 40);
    EXPECT_EQ(s.default_width, 120);
    EXPECT_EQ(s.page_origin_x, 10003);
    EXPECT_EQ(s.margin_bottom, 0.5f);
    const int16_t types[6] = {8, 5, 10, 18, 7, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.recent_types[i], types[i]);
    EXPECT_EQ(s.next_id, 1);
    EXPECT_EQ(s.next_group, 1);
    EXPECT_STREQ(diagram.file_name, "TANO.TNO");
}

}  // namespace
