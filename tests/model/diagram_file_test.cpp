// The diagram file: the exact bytes the writer produces, a hand-made file
// read and written back, merging, and damaged input of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <iterator>
#include <string>
#include <vector>

#include "model/diagram_file.h"
#include "model/objects.h"
#include "platform/memory.h"

namespace {

using Bytes = std::vector<uint8_t>;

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
    settings.zoom_anchor_y = settings.zoom_anchor_x = 0;
    reset_diagram_settings(settings);
}

// Limits the free DOS memory to about kb kilobytes; 0 restores the budget.
void limit_free_memory(uint32_t kb) {
    if (kb == 0) {
        dos_memory_set_budget_kb(0);
        return;
    }
    dos_memory_set_budget_kb(1u << 20);
    uint32_t used = (1u << 30) - dos_free_bytes();
    dos_memory_set_budget_kb((used + 1023) / 1024 + kb);
}

class DiagramFile : public ::testing::Test {
protected:
    void SetUp() override { clear_diagram(); }
    void TearDown() override {
        clear_diagram();
        limit_free_memory(0);
    }
};

Bytes cat(std::initializer_list<const Bytes*> parts) {
    Bytes out;
    for (const Bytes* p : parts) out.insert(out.end(), p->begin(), p->end());
    return out;
}

Bytes text_bytes(const char* s) { return Bytes(s, s + std::strlen(s)); }

bool contains(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

Bytes written() {
    Bytes out;
    write_diagram_bytes(out);
    return out;
}

int check(const Bytes& b, bool merge = false) { return read_diagram_bytes(b.data(), b.size(), merge, true); }
int load(const Bytes& b) { return read_diagram_bytes(b.data(), b.size(), false, false); }
int merge(const Bytes& b, int16_t y, int16_t x) { return read_diagram_bytes(b.data(), b.size(), true, false, {y, x}); }

// The figures or connectors of a list, in list order.
template <class T>
std::vector<T*> objects(ObjectList& list) {
    std::vector<T*> out;
    for (ListNode* n = list_next_node(list, nullptr); n; n = list_next_node(list, n)) out.push_back(static_cast<T*>(n->data));
    return out;
}

// Every live connector has both ends among the live figures, and every
// figure's connection count matches the connectors.
void expect_consistent() {
    std::map<const Figure*, int> ends;
    for (Figure* f : objects<Figure>(diagram.figures)) ends[f] = 0;
    for (Connector* c : objects<Connector>(diagram.connectors)) {
        ASSERT_NE(c->from, nullptr);
        ASSERT_NE(c->to, nullptr);
        EXPECT_TRUE(ends.count(c->from));
        EXPECT_TRUE(ends.count(c->to));
        if (c->label) {
            EXPECT_TRUE(ends.count(c->label));
        }
        ++ends[c->from];
        ++ends[c->to];
    }
    for (Figure* f : objects<Figure>(diagram.figures)) EXPECT_EQ(f->connections, ends[f]);
}

// ---------------------------------------------------------------- the header

// "TANO", the notice, a blank, the version, ^Z and a line feed.
const Bytes kHeader = text_bytes("TANO Diagram file (c) TANO Software, all rights reserved. Version 5.0\x1A\n");

// ---------------------------------------------------------------- empty diagram

const Bytes kEmptyCounts = {
    '{', '#',  // count record
    0, 0,      // no figures
    0, 0,      // no connectors
    '}',
};

const Bytes kEmptySettings = {
    '{', 'G',                     // settings record
    1, 'i', 0x10, 0x27,           // view_origin_y 10000
    2, 'i', 0x10, 0x27,           // view_origin_x 10000
    3, 'i', 1, 0,                 // default_type BOX
    4, 'i', 1, 0,                 // default_arrows 1
    6, 'f', 0, 0, 0x80, 0x3F,     // zoom 1.0
    8, 'i', 0, 0,                 // zoom_anchor_y 0
    9, 'i', 0, 0,                 // zoom_anchor_x 0
    10, 's', 0, 0,                // parent_file empty: length 0, terminator
    11, 'i', 1, 0,                // default_font small
    12, 'i', 6, 0,                // text_cell_height 6
    13, 'i', 5, 0,                // text_cell_width 5
    14, 'i', 0x13, 0x27,          // page_origin_y 10003
    15, 'i', 0x13, 0x27,          // page_origin_x 10003
    16, 'i', 0, 0,                // orientation portrait
    17, 'i', 1, 0,                // next_id 1
    18, 'i', 0, 0,                // default_align centre
    19, 'b', 0, 20, 'b', 0, 21, 'b', 0, 22, 'b', 0,  // default lock bits 1, 2, 4, 8: clear
    23, 'b', 0, 24, 'b', 0, 25, 'b', 0,              // default lock bits 32, 16, 64: clear
    26, 'i', 8, 0,                // recent_types 1: DIAMOND
    27, 'i', 5, 0,                // recent_types 2: ELLIPSE
    28, 'i', 10, 0,               // recent_types 3: PARALLELOGRAM
    29, 'i', 18, 0,               // recent_types 4: QUADRILATERAL
    30, 'i', 0, 0, 31, 'i', 0, 0, 32, 'i', 0, 0, 33, 'i', 0, 0,  // recent_stamps 1-4
    34, 'i', 7, 0,                // recent_types 5: SHADOWED BOX
    35, 'i', 6, 0,                // recent_types 6: DOCUMENT
    38, 'i', 0, 0, 39, 'i', 0, 0, // recent_stamps 5, 6
    45, 'f', 0, 0, 0x80, 0x3F,    // page_scale 1.0
    49, 'i', 40, 0,               // default_height 40
    50, 'i', 120, 0,              // default_width 120
    53, 'f', 0, 0, 0, 0x3F,       // margin_left 0.5
    54, 'f', 0, 0, 0, 0x3F,       // margin_right 0.5
    55, 'f', 0, 0, 0, 0x3F,       // margin_bottom 0.5
    56, 'f', 0, 0, 0, 0x3F,       // margin_top 0.5
    57, 'i', 0xFE, 0x7F,          // box top 32766 (no figures)
    58, 'i', 0xFE, 0x7F,          // box left 32766
    59, 'i', 0, 0,                // box bottom 0
    60, 'i', 0, 0,                // box right 0
    61, 'i', 1, 0,                // next_group 1
    '}',
};

TEST_F(DiagramFile, EmptyDiagramWritesHeaderCountsAndSettings) {
    EXPECT_EQ(written(), cat({&kHeader, &kEmptyCounts, &kEmptySettings}));
}

// ---------------------------------------------------------------- strings

TEST_F(DiagramFile, StringLengthsBelowHundredTakeOneByteOthersTheLongForm) {
    struct Case {
        size_t length;
        Bytes prefix;  // tag, type, length
    } cases[] = {
        {99, {17, 's', 99}},
        {100, {17, 's', 'e', 100, 0}},
        {1000, {17, 's', 'e', 0xE8, 0x03}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.length);
        clear_diagram();
        Figure* f = new_figure();
        std::string text(k.length, 'x');
        ASSERT_TRUE(store_figure_text(f, text.c_str()));
        Bytes file = written();
        Bytes field = k.prefix;
        field.insert(field.end(), text.begin(), text.end());
        field.push_back(0);
        field.insert(field.end(), {18, 'b', 1});  // then text_lines
        EXPECT_TRUE(contains(file, field));
        clear_diagram();
        ASSERT_EQ(load(file), READ_OK);
        Figure* back = static_cast<Figure*>(list_first(diagram.figures));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::string(back->text), text);
    }
}

TEST_F(DiagramFile, NullTextIsWrittenEmptyAndReadBackNull) {
    new_figure();
    Bytes file = written();
    EXPECT_TRUE(contains(file, {15, 's', 0, 0, 16, 's', 0, 0, 17, 's', 0, 0, 18, 'b', 0}));
    clear_diagram();
    ASSERT_EQ(load(file), READ_OK);
    Figure* back = static_cast<Figure*>(list_first(diagram.figures));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text, nullptr);
    EXPECT_EQ(back->exec_command, nullptr);
    EXPECT_EQ(back->explode_file, nullptr);
}

TEST_F(DiagramFile, DefaultLocksAreOneFieldPerBit) {
    settings.default_locks = LOCK_VERTICAL_POSITION | LOCK_DELETION | LOCK_TEXT;
    Bytes file = written();
    EXPECT_TRUE(contains(file, {19, 'b', 1, 20, 'b', 0, 21, 'b', 0, 22, 'b', 0, 23, 'b', 0, 24, 'b', 16, 25, 'b', 64}));
    clear_diagram();
    settings.default_locks = LOCK_WIDTH;  // cleared by the settings record
    ASSERT_EQ(load(file), READ_OK);
    EXPECT_EQ(settings.default_locks, LOCK_VERTICAL_POSITION | LOCK_DELETION | LOCK_TEXT);
}

// ---------------------------------------------------------------- a hand-made file
//
// Three figures (a label, a junction point, a shadowed box) and two
// connectors.  Their ids are those the writer gives after a load, whose
// lists hold the records in reverse order: the file read and written back
// holds the same records, each list in reverse.

const Bytes kCounts = {
    '{', '#',
    3, 0,  // three live figures
    2, 0,  // two live connectors
    '}',
};

const Bytes kSettings = {
    '{', 'G',
    1, 'i', 0x42, 0x27,           // view_origin_y 10050
    2, 'i', 0x74, 0x27,           // view_origin_x 10100
    3, 'i', 8, 0,                 // default_type DIAMOND
    4, 'i', 3, 0,                 // default_arrows both ends
    6, 'f', 0, 0, 0x80, 0x3F,     // zoom 1.0
    8, 'i', 0xD8, 0x27,           // zoom_anchor_y 10200
    9, 'i', 0x3C, 0x28,           // zoom_anchor_x 10300
    10, 's', 8, 'M', 'A', 'I', 'N', '.', 'T', 'N', 'O', 0,  // parent_file "MAIN.TNO"
    11, 'i', 0, 0,                // default_font large
    12, 'i', 11, 0,               // text_cell_height 11
    13, 'i', 7, 0,                // text_cell_width 7
    14, 'i', 0x13, 0x27,          // page_origin_y 10003
    15, 'i', 0x13, 0x27,          // page_origin_x 10003
    16, 'i', 1, 0,                // orientation landscape
    17, 'i', 4, 0,                // next_id: 3 figures + 1
    18, 'i', 2, 0,                // default_align left
    19, 'b', 0,                   // default lock bit 1 clear
    20, 'b', 2,                   // default lock bit 2 (horizontal position) set
    21, 'b', 0,                   // bit 4 clear
    22, 'b', 0,                   // bit 8 clear
    23, 'b', 32,                  // bit 32 (selection) set
    24, 'b', 0,                   // bit 16 clear
    25, 'b', 0,                   // bit 64 clear
    26, 'i', 8, 0,                // recent_types 1: DIAMOND
    27, 'i', 5, 0,                // recent_types 2: ELLIPSE
    28, 'i', 10, 0,               // recent_types 3: PARALLELOGRAM
    29, 'i', 18, 0,               // recent_types 4: QUADRILATERAL
    30, 'i', 4, 0,                // recent_stamps 1: 4
    31, 'i', 3, 0,                // recent_stamps 2: 3
    32, 'i', 2, 0,                // recent_stamps 3: 2
    33, 'i', 1, 0,                // recent_stamps 4: 1
    34, 'i', 7, 0,                // recent_types 5: SHADOWED BOX
    35, 'i', 21, 0,               // recent_types 6: SLD0
    38, 'i', 0, 0,                // recent_stamps 5: 0
    39, 'i', 5, 0,                // recent_stamps 6: 5
    45, 'f', 0, 0, 0x40, 0x3F,    // page_scale 0.75
    49, 'i', 40, 0,               // default_height 40
    50, 'i', 120, 0,              // default_width 120
    53, 'f', 0, 0, 0, 0x3F,       // margin_left 0.5
    54, 'f', 0, 0, 0x80, 0x3F,    // margin_right 1.0
    55, 'f', 0, 0, 0, 0x3F,       // margin_bottom 0.5
    56, 'f', 0, 0, 0x40, 0x3F,    // margin_top 0.75
    57, 'i', 0x74, 0x27,          // box top 10100: the shadowed box
    58, 'i', 0xD8, 0x27,          // box left 10200: the shadowed box
    59, 'i', 0xDC, 0x27,          // box bottom 10204: the junction's centre
    60, 'i', 0x4F, 0x28,          // box right 10319: the shadowed box
    61, 'i', 2, 0,                // next_group: one group + 1
    '}',
};

// The label of the first connector (id 3).
const Bytes kLabel = {
    '{', 'F',
    1, 'i', 0xA6, 0x27,           // view_top 10150
    2, 'i', 0x00, 0x28,           // view_left 10240
    3, 'i', 8, 0,                 // view_height 8
    4, 'i', 20, 0,                // view_width 20
    5, 'i', 8, 0,                 // height 8
    6, 'i', 20, 0,                // width 20
    7, 'i', 0xA6, 0x27,           // top 10150
    8, 'i', 0x00, 0x28,           // left 10240
    9, 'b', 12,                   // type: label
    10, 'i', 3, 0,                // id 3
    11, 'b', 0, 12, 'b', 0, 13, 'b', 0, 14, 'b', 0,  // no arrowheads on any side
    15, 's', 0, 0,                // exec_command null
    16, 's', 0, 0,                // explode_file null
    17, 's', 3, 'y', 'e', 's', 0, // text "yes"
    18, 'b', 1,                   // text_lines 1
    20, 'b', 1,                   // font small
    21, 'b', 0,                   // text_align centre
    22, 'b', 0, 23, 'b', 0, 24, 'b', 0, 25, 'b', 0,  // no locks
    26, 'b', 0, 27, 'b', 0, 28, 'b', 0,
    29, 'b', 0,                   // auto_exec off
    30, 'b', 0,                   // auto_explode off
    31, 'i', 0, 0,                // group 0
    32, 'b', 0,                   // group_role ordinary
    33, 'i', 0, 0, 34, 'i', 0, 0, 35, 'i', 0, 0, 36, 'i', 0, 0,  // group gaps 0
    '}',
};

// A junction point between the connectors (id 2).
const Bytes kJunction = {
    '{', 'F',
    1, 'i', 0xD8, 0x27,           // view_top 10200
    2, 'i', 0x0A, 0x28,           // view_left 10250
    3, 'i', 8, 0,                 // view_height 8
    4, 'i', 10, 0,                // view_width 10
    5, 'i', 8, 0,                 // height 8
    6, 'i', 10, 0,                // width 10
    7, 'i', 0xD8, 0x27,           // top 10200
    8, 'i', 0x0A, 0x28,           // left 10250
    9, 'b', 0,                    // type INVISIBLE
    10, 'i', 2, 0,                // id 2
    11, 'b', 0,                   // arrows_top 0
    12, 'b', 0,                   // arrows_bottom 0
    13, 'b', 0,                   // arrows_right 0
    14, 'b', 1,                   // arrows_left 1
    15, 's', 0, 0,                // exec_command null
    16, 's', 0, 0,                // explode_file null
    17, 's', 0, 0,                // text null
    18, 'b', 0,                   // text_lines 0
    20, 'b', 1,                   // font small
    21, 'b', 0,                   // text_align centre
    22, 'b', 0, 23, 'b', 0, 24, 'b', 0, 25, 'b', 0,  // no locks
    26, 'b', 0, 27, 'b', 0, 28, 'b', 0,
    29, 'b', 0,                   // auto_exec off
    30, 'b', 0,                   // auto_explode off
    31, 'i', 0, 0,                // group 0
    32, 'b', 0,                   // group_role ordinary
    33, 'i', 0, 0, 34, 'i', 0, 0, 35, 'i', 0, 0, 36, 'i', 0, 0,  // group gaps 0
    '}',
};

// A shadowed box with two lines of text, both links, two locks, the frame of
// group 1 (id 1).
const Bytes kBox = {
    '{', 'F',
    1, 'i', 0x74, 0x27,           // view_top 10100
    2, 'i', 0xD8, 0x27,           // view_left 10200
    3, 'i', 40, 0,                // view_height 40
    4, 'i', 120, 0,               // view_width 120
    5, 'i', 40, 0,                // height 40
    6, 'i', 120, 0,               // width 120
    7, 'i', 0x74, 0x27,           // top 10100
    8, 'i', 0xD8, 0x27,           // left 10200
    9, 'b', 7,                    // type SHADOWED BOX
    10, 'i', 1, 0,                // id 1
    11, 'b', 0,                   // arrows_top 0
    12, 'b', 1,                   // arrows_bottom 1
    13, 'b', 0,                   // arrows_right 0
    14, 'b', 0,                   // arrows_left 0
    15, 's', 3, 'D', 'I', 'R', 0, // exec_command "DIR"
    16, 's', 7, 'S', 'U', 'B', '.', 'T', 'N', 'O', 0,  // explode_file "SUB.TNO"
    17, 's', 10, 'S', 't', 'a', 'r', 't', 13, 'H', 'e', 'r', 'e', 0,  // text "Start", CR, "Here"
    18, 'b', 2,                   // text_lines 2
    20, 'b', 0,                   // font large
    21, 'b', 1,                   // text_align right
    22, 'b', 1,                   // lock: vertical position
    23, 'b', 0, 24, 'b', 0, 25, 'b', 0, 26, 'b', 0, 27, 'b', 0,  // bits 2, 4, 8, 32, 16 clear
    28, 'b', 64,                  // lock: text modification
    29, 'b', 1,                   // auto_exec on
    30, 'b', 0,                   // auto_explode off
    31, 'i', 1, 0,                // group 1
    32, 'b', 2,                   // group_role: the group's frame
    33, 'i', 0, 0,                // group_top_gap 0
    34, 'i', 0, 0,                // group_left_gap 0
    35, 'i', 40, 0,               // group_bottom_gap 40
    36, 'i', 120, 0,              // group_right_gap 120
    '}',
};

// From the box to the junction, labelled.
const Bytes kConnectorOut = {
    '{', 'C',
    1, 'i', 1, 0,                 // from_id: the box
    2, 'i', 2, 0,                 // to_id: the junction
    3, 'b', 1,                    // arrows at the to end
    5, 'b', 3,                    // orientation: from left of to
    6, 'i', 3, 0,                 // label_id: the label
    7, 'i', 0x88, 0x27,           // y1 10120
    8, 'i', 0x4F, 0x28,           // x1 10319
    9, 'i', 0xDC, 0x27,           // y2 10204
    10, 'i', 0x0F, 0x28,          // x2 10255
    11, 'b', 1,                   // lock_horizontal on
    12, 'b', 0,                   // lock_vertical off
    13, 'b', 0,                   // stiff off
    14, 'b', 0,                   // line_style solid
    '}',
};

// From the junction back to the box.
const Bytes kConnectorBack = {
    '{', 'C',
    1, 'i', 2, 0,                 // from_id: the junction
    2, 'i', 1, 0,                 // to_id: the box
    3, 'b', 3,                    // arrows at both ends
    5, 'b', 4,                    // orientation: from right of to
    6, 'i', 0, 0,                 // no label
    7, 'i', 0xDC, 0x27,           // y1 10204
    8, 'i', 0x0F, 0x28,           // x1 10255
    9, 'i', 0x8B, 0x27,           // y2 10123
    10, 'i', 0x14, 0x28,          // x2 10260
    11, 'b', 0,                   // lock_horizontal off
    12, 'b', 1,                   // lock_vertical on
    13, 'b', 1,                   // stiff on
    14, 'b', 2,                   // line_style: the second broken style
    '}',
};

Bytes fixture() {
    return cat({&kHeader, &kCounts, &kSettings, &kLabel, &kJunction, &kBox, &kConnectorOut, &kConnectorBack});
}

TEST_F(DiagramFile, HandMadeFileLoadsAndWritesBackReversed) {
    Bytes file = fixture();
    ASSERT_EQ(check(file), READ_OK);
    EXPECT_EQ(list_count(diagram.figures), 0);  // the check creates nothing
    ASSERT_EQ(load(file), READ_OK);

    auto figures = objects<Figure>(diagram.figures);
    auto connectors = objects<Connector>(diagram.connectors);
    ASSERT_EQ(figures.size(), 3u);
    ASSERT_EQ(connectors.size(), 2u);
    Figure *box = figures[0], *junction = figures[1], *label = figures[2];
    EXPECT_EQ(box->type, SHADOWED_BOX);
    EXPECT_STREQ(box->text, "Start\rHere");
    EXPECT_STREQ(box->exec_command, "DIR");
    EXPECT_EQ(box->locks, LOCK_VERTICAL_POSITION | LOCK_TEXT);
    EXPECT_EQ(box->view_width, 120);
    EXPECT_EQ(junction->connections, 2);
    EXPECT_EQ(box->connections, 2);
    Connector *back = connectors[0], *out = connectors[1];
    EXPECT_EQ(out->from, box);
    EXPECT_EQ(out->to, junction);
    EXPECT_EQ(out->label, label);
    EXPECT_EQ(back->from, junction);
    EXPECT_EQ(back->line_style, 2);
    EXPECT_EQ(settings.view_origin_y, 10050);
    EXPECT_EQ(settings.page_scale, 0.75f);
    EXPECT_STREQ(settings.parent_file, "MAIN.TNO");
    EXPECT_EQ(settings.default_locks, LOCK_HORIZONTAL_POSITION | LOCK_SELECTION);
    EXPECT_EQ(settings.recent_types[5], SLD0);
    EXPECT_EQ(settings.recent_stamps[5], 5);
    expect_consistent();

    EXPECT_EQ(written(), cat({&kHeader, &kCounts, &kSettings, &kBox, &kJunction, &kLabel, &kConnectorBack,
                              &kConnectorOut}));
}

// ---------------------------------------------------------------- merging

// A file of the figures given (top, left, height, width, group) saved at
// zoom; the open diagram is cleared afterwards.
struct Shape {
    int16_t top, left, height, width, group;
};
Bytes saved_file(std::initializer_list<Shape> shapes, float zoom = 1.0f) {
    clear_diagram();
    settings.zoom = zoom;
    for (const Shape& s : shapes) {
        Figure* f = new_figure();
        f->top = s.top;
        f->left = s.left;
        f->height = s.height;
        f->width = s.width;
        f->view_top = static_cast<int16_t>(s.top * zoom);
        f->view_left = static_cast<int16_t>(s.left * zoom);
        f->view_height = static_cast<int16_t>(s.height * zoom);
        f->view_width = static_cast<int16_t>(s.width * zoom);
        f->group = s.group;
    }
    Bytes file = written();
    clear_diagram();
    return file;
}

// The place that leaves a single figure where it is: the centre of its box.
MergePlace centre_of(const Shape& s) {
    return {static_cast<int16_t>(s.top + (s.height - 1) / 2), static_cast<int16_t>(s.left + (s.width - 1) / 2)};
}

TEST_F(DiagramFile, MergeOffsetsGroupsButKeepsGroupZero) {
    Bytes file = saved_file({{1000, 1000, 40, 120, 0}, {2000, 1000, 40, 120, 1}, {3000, 1000, 40, 120, 2}});
    settings.next_group = 5;
    ASSERT_EQ(merge(file, 2019, 1059), READ_OK);
    std::vector<int> groups;
    for (Figure* f : objects<Figure>(diagram.figures)) groups.push_back(f->group);
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (std::vector<int>{0, 6, 7}));
    EXPECT_EQ(settings.next_group, 3 + 5 + 1);
}

TEST_F(DiagramFile, MergeOffsetsIdsAndLinksTheMergedConnectors) {
    Bytes file;
    {
        Figure* a = new_figure();
        Figure* b = new_figure();
        a->top = b->top = 1000;
        a->left = 1000;
        b->left = 1400;
        a->height = b->height = a->width = b->width = 40;
        blank_connector();
        Connector* c = static_cast<Connector*>(list_first(diagram.connectors));
        c->from = a;
        c->to = b;
        file = written();
        c->from = c->to = nullptr;
        clear_diagram();
    }
    Figure* mine1 = new_figure();
    Figure* mine2 = new_figure();
    ASSERT_EQ(settings.next_id, 3);
    ASSERT_EQ(merge(file, 1019, 1219), READ_OK);
    auto figures = objects<Figure>(diagram.figures);
    ASSERT_EQ(figures.size(), 4u);
    std::vector<int> ids;
    for (Figure* f : figures) ids.push_back(f->id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(settings.next_id, 3 + 2);  // the file's next_id plus the offset
    auto connectors = objects<Connector>(diagram.connectors);
    ASSERT_EQ(connectors.size(), 1u);
    EXPECT_NE(connectors[0]->from, mine1);
    EXPECT_NE(connectors[0]->to, mine2);
    EXPECT_GE(connectors[0]->from->id, 3);
    EXPECT_EQ(mine1->connections, 0);
    expect_consistent();
}

TEST_F(DiagramFile, MergeRescalesFromZoomOneToTheDiagramsZoom) {
    Shape s{1000, 2000, 40, 120, 0};
    Bytes file = saved_file({s}, 1.0f);
    settings.zoom = 0.5f;
    ASSERT_EQ(merge(file, centre_of(s).y, centre_of(s).x), READ_OK);
    Figure* f = static_cast<Figure*>(list_first(diagram.figures));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->top, 1000);
    EXPECT_EQ(f->left, 2000);
    EXPECT_EQ(f->height, 40);
    EXPECT_EQ(f->width, 120);
    EXPECT_EQ(f->view_top, 500);
    EXPECT_EQ(f->view_left, 1000);
    EXPECT_EQ(f->view_height, 20);
    EXPECT_EQ(f->view_width, 60);
}

// The merged box is centred on the place, but never leaves 100..14500.
TEST_F(DiagramFile, MergePlacementIsClampedToTheDiagramLimits) {
    Bytes file = saved_file({{5000, 5000, 200, 400, 0}});
    struct Case {
        int16_t y, x;
        int top, left;  // where the figure lands
    } cases[] = {
        {6000, 7000, 6000 - 99, 7000 - 199},  // centred on the place
        {0, 0, 100, 100},                      // clamped at the top left
        {14490, 14490, 14500 - 99 - 99, 14500 - 199 - 199},  // clamped at the bottom right
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.y);
        clear_diagram();
        ASSERT_EQ(merge(file, k.y, k.x), READ_OK);
        Figure* f = static_cast<Figure*>(list_first(diagram.figures));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->top, k.top);
        EXPECT_EQ(f->left, k.left);
        EXPECT_EQ(f->view_top, k.top);
        EXPECT_GE(f->top, 100);
        EXPECT_GE(f->left, 100);
    }
}

TEST_F(DiagramFile, MergeKeepsTheDiagramsOwnSettings) {
    Bytes file = fixture();
    settings.view_origin_y = 3333;
    settings.default_type = HEXAGON;
    ASSERT_EQ(merge(file, 10150, 10260), READ_OK);
    EXPECT_EQ(settings.view_origin_y, 3333);
    EXPECT_EQ(settings.default_type, HEXAGON);
    EXPECT_STREQ(settings.parent_file, "");
    EXPECT_EQ(list_count(diagram.figures), 3);
    expect_consistent();
}

// ---------------------------------------------------------------- damaged input

TEST_F(DiagramFile, FilesNotStartingWithTanoAreImproper) {
    const Bytes cases[] = {{}, text_bytes("TAN"), text_bytes("XANO{#"), text_bytes("tano")};
    for (const Bytes& b : cases) {
        EXPECT_EQ(check(b), READ_IMPROPER_FORMAT);
        EXPECT_EQ(load(b), READ_IMPROPER_FORMAT);
    }
    EXPECT_EQ(list_count(diagram.figures), 0);
    EXPECT_EQ(check(text_bytes("TANO")), READ_OK);
}

// Every prefix of a good file loads what it holds, and never keeps a
// connector without both ends.  Once the count record has begun, a prefix
// says that it is only part of the file: it ends inside a record or before
// the objects the count record declares.
TEST_F(DiagramFile, TruncatedFilesLoadWhatTheyHave) {
    Bytes file = fixture();
    for (size_t n = 4; n <= file.size(); ++n) {
        SCOPED_TRACE(n);
        clear_diagram();
        Bytes part(file.begin(), file.begin() + static_cast<long>(n));
        ASSERT_EQ(check(part), READ_OK);
        bool cut = n > kHeader.size() && n < file.size();
        ASSERT_EQ(load(part), cut ? READ_PARTIAL : READ_OK);
        expect_consistent();
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(list_count(diagram.figures), 3);
}

TEST_F(DiagramFile, ConnectorsWithUnknownIdsAreDropped) {
    Bytes bad = {'{', 'C', 1, 'i', 2, 0, 2, 'i', 99, 0, '}',    // to a figure that does not exist
                 '{', 'C', 1, 'i', 0, 0, 2, 'i', 1, 0, '}',     // from id 0
                 '{', 'C', 1, 'i', 3, 0, 2, 'i', 2, 0, '}'};    // to the label
    Bytes file = cat({&kHeader, &kSettings, &kLabel, &kJunction, &kBox, &kConnectorOut, &bad});
    ASSERT_EQ(load(file), READ_OK);
    EXPECT_EQ(list_count(diagram.connectors), 1);
    EXPECT_EQ(list_count(diagram.figures), 3);
    expect_consistent();
}

TEST_F(DiagramFile, OverLongStringsRejectTheFile) {
    auto with_text_of = [](int length) {
        // Sized once and filled in place: growing a vector from a short
        // literal makes GCC 12 at -O3 warn of bounds it never crosses.
        Bytes rec(static_cast<size_t>(length) + 9, 'a');
        const uint8_t head[] = {'{', 'F', 17, 's', 'e', static_cast<uint8_t>(length & 0xFF),
                                static_cast<uint8_t>(length >> 8)};
        std::copy(std::begin(head), std::end(head), rec.begin());
        rec[rec.size() - 2] = 0;
        rec.back() = '}';
        return cat({&kHeader, &kEmptyCounts, &rec});
    };
    EXPECT_EQ(check(with_text_of(1000)), READ_OK);
    EXPECT_EQ(check(with_text_of(1001)), READ_IMPROPER_FORMAT);
    EXPECT_EQ(check(with_text_of(65535)), READ_IMPROPER_FORMAT);
    EXPECT_EQ(list_count(diagram.figures), 0);
    // The load refuses it too, and leaves what it read consistent.
    EXPECT_EQ(load(with_text_of(1001)), READ_IMPROPER_FORMAT);
    expect_consistent();
    Bytes settings_string = {'{', 'G', 10, 's', 'e', 0xE9, 0x03};
    EXPECT_EQ(check(cat({&kHeader, &settings_string})), READ_IMPROPER_FORMAT);
}

// Fields of the wrong type, unknown tags and type bytes, and values outside
// their ranges are skipped or brought into range.
TEST_F(DiagramFile, OddFieldsAreSkippedOrTamed) {
    Bytes settings_rec = {'{', 'G', 6, 'f', 0, 0, 0xC0, 0x7F,  // zoom NaN
                          3, 'i', 12, 0,                        // default_type label
                          7, 'i', 1, 2,                         // tag not used
                          '}'};
    Bytes figure_rec = {'{', 'F', 17, 'i', 5, 0,             // text with an integer: skipped
                        9, 's', 2, 'x', 'y', 0,              // type with a string: skipped
                        16, 'z',                             // unknown type byte: no value
                        5, 'i', 40, 0,                       // height 40
                        9, 'b', 200,                         // type 200
                        21, 'b', 9,                          // text_align 9
                        18, 'b', 7,                          // text_lines that do not match the text
                        '{', 'b', 1,                         // an unknown tag inside the record
                        '}'};
    Bytes file = cat({&kHeader, &settings_rec, &figure_rec});
    ASSERT_EQ(load(file), READ_OK);
    EXPECT_EQ(settings.zoom, 1.0f);
    EXPECT_EQ(settings.default_type, BOX);
    Figure* f = static_cast<Figure*>(list_first(diagram.figures));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->text, nullptr);
    EXPECT_EQ(f->height, 40);
    EXPECT_EQ(f->view_height, 40);
    EXPECT_EQ(f->type, BOX);
    EXPECT_EQ(f->text_align, 0);
    EXPECT_EQ(f->text_lines, 0);
}

// ---------------------------------------------------------------- memory

TEST_F(DiagramFile, CheckRefusesFilesThatDoNotFitInMemory) {
    auto counts = [](int figures, int connectors) {
        Bytes b = {'{', '#', static_cast<uint8_t>(figures & 0xFF), static_cast<uint8_t>(figures >> 8),
                   static_cast<uint8_t>(connectors & 0xFF), static_cast<uint8_t>(connectors >> 8), '}'};
        return cat({&kHeader, &b});
    };
    limit_free_memory(100);
    // (10000 + 74 x 1000 + 48 x 1000) / 1024 = 128 KB; 500 and 500 need 69.
    EXPECT_EQ(check(counts(1000, 1000)), READ_NO_MEMORY);
    EXPECT_EQ(check(counts(1000, 1000), true), READ_NO_MEMORY);
    EXPECT_EQ(check(counts(500, 500)), READ_OK);
    EXPECT_EQ(check(counts(65535, 65535)), READ_NO_MEMORY);  // computed without overflow
    // A count record that understates what follows does not get past.
    Bytes many = counts(0, 0);
    for (int i = 0; i < 2000; ++i) many.insert(many.end(), {'{', 'F', '}'});
    EXPECT_EQ(check(many), READ_NO_MEMORY);
    EXPECT_EQ(list_count(diagram.figures), 0);
}

// When the memory runs out during the load itself, what was read stays
// consistent.
TEST_F(DiagramFile, LoadRunningOutOfMemoryStaysConsistent) {
    Bytes many = kHeader;
    for (int i = 0; i < 3000; ++i) {
        uint8_t id_low = static_cast<uint8_t>((i + 1) & 0xFF), id_high = static_cast<uint8_t>((i + 1) >> 8);
        many.insert(many.end(), {'{', 'F', 10, 'i', id_low, id_high, '}'});
        many.insert(many.end(), {'{', 'C', 1, 'i', id_low, id_high, 2, 'i', id_low, id_high, '}'});
    }
    limit_free_memory(64);
    EXPECT_EQ(load(many), READ_NO_MEMORY);
    EXPECT_GT(list_count(diagram.figures), 0);
    expect_consistent();
}

// ---------------------------------------------------------------- the format's limits

// A diagram of figures in a column, each joined to the next, and extra
// connectors between figures two apart until there are connectors of them.
void build(int figures, int connectors) {
    std::vector<Figure*> made;
    for (int i = 0; i < figures; ++i) {
        Figure* f = new_figure();
        ASSERT_NE(f, nullptr);
        f->top = f->view_top = static_cast<int16_t>(100 + (i / 100) * 50);
        f->left = f->view_left = static_cast<int16_t>(100 + (i % 100) * 140);
        f->height = f->view_height = 40;
        f->width = f->view_width = 120;
        made.push_back(f);
    }
    for (int i = 0; i < connectors; ++i) {
        int gap = i < figures - 1 ? 1 : 2;
        int from = i < figures - 1 ? i : i - (figures - 1);
        Connector* c = blank_connector();
        ASSERT_NE(c, nullptr);
        c->from = made[static_cast<size_t>(from)];
        c->to = made[static_cast<size_t>(from + gap)];
        c->from_id = c->from->id;
        c->to_id = c->to->id;
        c->orientation = 3;
        count_end(c->from);
        count_end(c->to);
    }
}

// The most a file can hold: 32766 figures (ids and next_id are 16-bit
// signed) and 32767 connectors.  Such a file round-trips byte for byte
// (two loads and saves, since each load reverses the lists); one object
// more, of either kind, is refused by the check.
TEST_F(DiagramFile, AFileAtTheLimitRoundTripsAndOneMoreIsRefused) {
    build(MAX_DIAGRAM_FIGURES, MAX_DIAGRAM_CONNECTORS);
    ASSERT_EQ(list_count(diagram.figures), 32766);
    ASSERT_EQ(list_count(diagram.connectors), 32767);
    EXPECT_TRUE(diagram_within_limits());
    Bytes first = written();
    clear_diagram();
    ASSERT_EQ(check(first), READ_OK);
    ASSERT_EQ(load(first), READ_OK);
    ASSERT_EQ(list_count(diagram.connectors), 32767);
    Bytes second = written();
    clear_diagram();
    ASSERT_EQ(load(second), READ_OK);
    EXPECT_TRUE(written() == first);
    expect_consistent();
    // A deleted figure more takes an id too.
    Figure* extra = new_figure();
    list_remove(diagram.figures, extra);
    extra->list_state = STATE_DELETED;
    list_append(diagram.deleted_figures, extra);
    EXPECT_FALSE(diagram_within_limits());
    clear_diagram();

    // One figure more (its record and its count), or one connector more.
    Bytes more_figures = first, more_connectors = first;
    size_t counts = 0;
    while (more_figures[counts] != '{' || more_figures[counts + 1] != '#') ++counts;
    more_figures[counts + 2] = 0xFF;  // 32767
    more_figures.insert(more_figures.end(), {'{', 'F', '}'});
    more_connectors[counts + 4] = 0x00, more_connectors[counts + 5] = 0x80;  // 32768
    more_connectors.insert(more_connectors.end(), {'{', 'C', 1, 'i', 1, 0, 2, 'i', 2, 0, '}'});
    EXPECT_EQ(check(more_figures), READ_TOO_MANY);
    EXPECT_EQ(check(more_connectors), READ_TOO_MANY);
    EXPECT_EQ(list_count(diagram.figures), 0);
    EXPECT_STREQ(read_result_message(READ_TOO_MANY), "Too many objects for one diagram");
    // A load that meets more records than it was checked for stops at the
    // limit and says so.
    EXPECT_EQ(load(more_figures), READ_TOO_MANY);
    EXPECT_EQ(list_count(diagram.figures), MAX_DIAGRAM_FIGURES);
    expect_consistent();
}

// An open keeps the deleted figures, which take ids after the loaded ones:
// together they must fit.
TEST_F(DiagramFile, OpeningCountsTheDeletedFiguresThatStay) {
    build(MAX_DIAGRAM_FIGURES - 10, 0);
    Bytes file = written();
    clear_diagram();
    build(11, 0);
    for (int i = 0; i < 11; ++i) {
        Figure* f = static_cast<Figure*>(list_first(diagram.figures));
        list_remove(diagram.figures, f);
        f->list_state = STATE_DELETED;
        list_append(diagram.deleted_figures, f);
    }
    EXPECT_EQ(check(file), READ_TOO_MANY);
    Figure* f = static_cast<Figure*>(list_first(diagram.deleted_figures));
    list_remove(diagram.deleted_figures, f);
    free_figure(f);
    EXPECT_EQ(check(file), READ_OK);
}

// A merge that would pass the limit is refused by its check, which changes
// nothing; one that just fits is merged with ids that no other figure has.
TEST_F(DiagramFile, AMergeThatWouldPassTheLimitIsRefused) {
    build(6, 5);
    Bytes six = written();
    clear_diagram();
    build(MAX_DIAGRAM_FIGURES - 6, 0);
    EXPECT_EQ(check(six, true), READ_OK);
    Figure* one_more = new_figure();
    EXPECT_EQ(check(six, true), READ_TOO_MANY);
    EXPECT_EQ(list_count(diagram.figures), MAX_DIAGRAM_FIGURES - 5);
    EXPECT_FALSE(make_room_for(6, 0));
    EXPECT_TRUE(make_room_for(5, 0));
    free_figure(one_more);

    ASSERT_EQ(merge(six, 5000, 5000), READ_OK);
    EXPECT_EQ(list_count(diagram.figures), MAX_DIAGRAM_FIGURES);
    std::set<int16_t> ids;
    for (Figure* f : objects<Figure>(diagram.figures)) ids.insert(f->id);
    EXPECT_EQ(ids.size(), static_cast<size_t>(MAX_DIAGRAM_FIGURES));
    EXPECT_EQ(list_count(diagram.connectors), 5);
    expect_consistent();
    EXPECT_TRUE(diagram_within_limits());
}

// When figures were made and freed the id counter runs ahead of the
// figures; a merge then numbers the diagram densely first instead of
// wrapping its ids, and so does a maker of new figures that asks for room.
TEST_F(DiagramFile, IdsThatRanAheadAreNumberedAgainInsteadOfWrapping) {
    build(100, 0);
    Bytes hundred = written();
    clear_diagram();
    build(3, 2);
    settings.next_id = 32700;
    ASSERT_EQ(check(hundred, true), READ_OK);
    ASSERT_EQ(merge(hundred, 5000, 5000), READ_OK);
    std::set<int16_t> ids;
    for (Figure* f : objects<Figure>(diagram.figures)) {
        EXPECT_GT(f->id, 0);
        ids.insert(f->id);
    }
    EXPECT_EQ(ids.size(), 103u);
    EXPECT_EQ(list_count(diagram.connectors), 2);
    expect_consistent();

    settings.next_id = 32760;
    ASSERT_TRUE(make_room_for(10, 0));
    EXPECT_EQ(settings.next_id, 104);
    // A file whose ids pass what the diagram can give is refused.
    Bytes far = cat({&kHeader, &kEmptyCounts});
    far.insert(far.end(), {'{', 'F', 10, 'i', 0xBC, 0x7F, '}'});  // id 32700
    EXPECT_EQ(check(far, true), READ_TOO_MANY);
    clear_diagram();
    EXPECT_EQ(check(far, true), READ_OK);
}

}  // namespace
