// Text entry in the running editor, headless, as a person types: letters
// and Enter over empty space make a free text that grows to its text
// exactly as the growth rule says (both fonts, the three alignments, both
// displays); an existing text edited with Home, End, the arrows, Backspace,
// Del, the word keys, Ctrl+Y and Shift+Del; the ways an entry ends (Esc,
// Ins, a click, the pointer moved away) each keeping the text; the longest
// text refusing one more character with a beep; Tab changing the type while
// typing, the last type becoming the current one; a figure typed into a
// connector, and one left empty giving the connector back; empty free texts
// removed; a label added to a connector, edited and taken off again with
// Delete Label from the Main Menu; the messages of text entry on the
// screen.  Every run leaves the screen a fresh redraw and the save a screen
// that a fresh load of the file draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/features.h"
#include "display/view.h"
#include "model/objects.h"
#include "model/settings_files.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

namespace {

using diagram_fixture::add_figure;

struct Box {
    int top, left, height, width;
    bool operator==(const Box& o) const {
        return top == o.top && left == o.left && height == o.height && width == o.width;
    }
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << b.top << ", " << b.left << ", " << b.height << " x " << b.width;
}
Box box_of(const Figure* f) { return f ? Box{f->top, f->left, f->height, f->width} : Box{}; }

std::string visible(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s)
        if (c == '\r') c = '|';
    return s;
}

// The saved figure whose text reads so ("|" for a line break), or null.
const Figure* saved_figure(const std::string& text) {
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        const Figure* f = static_cast<const Figure*>(n->data);
        if (visible(f->text) == text) return f;
    }
    return nullptr;
}

// The texts of the saved figures in alphabetical order, each in brackets.
std::string saved_texts() {
    std::vector<std::string> texts;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n))
        texts.push_back(visible(static_cast<const Figure*>(n->data)->text));
    std::sort(texts.begin(), texts.end());
    std::string out;
    for (const std::string& t : texts) out += "[" + t + "]";
    return out;
}

int count_lines(const std::string& log, const std::string& line) {
    int n = 0;
    for (size_t at = 0; (at = log.find(line + "\n", at)) != std::string::npos; at += line.size() + 1)
        if (at == 0 || log[at - 1] == '\n') ++n;
    return n;
}

class TextEntryRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = scratch_dir("text_entry_" + name);
        start();
    }
    void TearDown() override { empty_diagram(); }

    // An empty diagram in memory, the view origin at 10000, 10000; figures
    // are added at screen places, then write() saves it as CHART.TNO.
    void start() {
        screen_fixture::start_display(false);
        set_view_origin(10000, 10000);
        empty_diagram();
    }
    static Figure* figure(const char* text, int row, int col, int height = 40, int width = 120, int type = BOX) {
        return add_figure(type, 10000 + row, 10000 + col, height, width, text);
    }
    // A and B side by side, joined by a connector with its arrowhead at B:
    // the line runs on row 120 from column 220 to 291.
    void two_connected() {
        a = figure("A", 100, 100);
        b = figure("B", 100, 300);
        new_connector(a, b, 1, 0);
    }
    void write() {
        write_diagram_file(dir + "/CHART.TNO");
        empty_diagram();
    }
    EditRun run(const std::string& script, bool hercules = false) {
        EditRun r = run_edit_script(dir, script, hercules, "chart");
        EXPECT_TRUE(r.ran) << r.log;
        EXPECT_TRUE(load_diagram_file(r.file)) << r.log;
        return r;
    }
    PngImage shot(const std::string& name) {
        return read_shot(dir + "/" + name);
    }
    bool shows(const std::string& name, const char* text) {
        PngImage image = shot(name);
        return screen_text_shown(image, text);
    }

    std::string dir;
    Figure *a = nullptr, *b = nullptr;
};

// Typed over empty space at screen 100, 100 (view 10100, 10100): an
// INVISIBLE figure 8 x 11 (Hercules: 8 x 13) centred on the pointer grows
// with every character about its centre, or from its left or right side
// for left- or right-aligned text.  Small font: a line is 7 rows, a
// character 6 columns, plus 10 and 15 around; large font: 12 rows and 8
// columns (9 on the Hercules display).  "Hello", Enter, "World": 2 lines of
// 5 characters.
TEST_F(TextEntryRun, AFreeTextGrowsToItsText) {
    struct Case {
        const char* what;
        int font, align;
        bool hercules;
        Box box;
    } cases[] = {
        {"small, centred", 1, 0, false, {10088, 10078, 24, 45}},
        {"small, left-aligned: grows to the right", 1, 2, false, {10088, 10095, 24, 45}},
        {"small, right-aligned: grows to the left", 1, 1, false, {10088, 10061, 24, 45}},
        {"large, centred", 0, 0, false, {10083, 10073, 34, 55}},
        {"Hercules, small", 1, 0, true, {10088, 10078, 24, 45}},
        {"Hercules, large", 0, 0, true, {10083, 10070, 34, 60}},
    };
    for (const Case& c : cases) {
        start();
        settings.default_font = static_cast<int16_t>(c.font);
        settings.default_align = static_cast<int16_t>(c.align);
        write();
        EditRun r = run("move 100 100\ntype \"Hello\"\nkey enter\ntype \"World\"\nkey esc\n", c.hercules);
        EXPECT_TRUE(edit_run_invariants_hold(r)) << c.what;
        ASSERT_EQ(list_count(diagram.figures), 1) << c.what;
        const Figure* f = static_cast<const Figure*>(list_first(diagram.figures));
        EXPECT_EQ(f->type, INVISIBLE) << c.what;
        EXPECT_EQ(visible(f->text), "Hello|World") << c.what;
        EXPECT_EQ(f->text_lines, 2) << c.what;
        EXPECT_EQ(f->font, c.font) << c.what;
        EXPECT_EQ(box_of(f), c.box) << c.what;
    }
}

// Editing a text: typing a key over the figure starts at the end of its
// text; Home twice goes to the start; the arrows, End, Backspace, Del,
// Ctrl+Right and the grey "+" edit it in place.
TEST_F(TextEntryRun, EditingAnExistingText) {
    figure("one two\rthree", 100, 100, 60, 200);
    write();
    EditRun r = run(
        "move 130 200\n"
        "type \"!\"\n"                      // one two|three!
        "key home\nkey home\ntype \"A\"\n"  // Aone two|three!
        "key end\nkey backspace\n"          // Aone tw|three!
        "key right\nkey del\n"              // Aone tw|hree!
        "key up\ntype \"B\"\n"              // ABone tw|hree!  (centred: the middle column kept)
        "key ctrl+right\nkey kp+\n"         // ABone hree!
        "key left\nkey left\ntype \"_\"\n"  // ABon_e hree!
        "key esc\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    ASSERT_EQ(list_count(diagram.figures), 1);
    const Figure* f = static_cast<const Figure*>(list_first(diagram.figures));
    EXPECT_EQ(visible(f->text), "ABon_e hree!");
    EXPECT_EQ(f->text_lines, 1);
    EXPECT_EQ(box_of(f), (Box{10100, 10100, 60, 200})) << "a figure never shrinks while text is entered";
}

// Insert Text (Ins) on the figure under the pointer; Up, Ctrl+Y deletes
// the line, Shift+Del clears everything, and typing goes on.
TEST_F(TextEntryRun, LineDeletionAndClearing) {
    figure("first\rsecond\rthird", 100, 100, 60, 200);
    write();
    EditRun r = run("move 130 200\nkey ins\nkey up\nkey ctrl+y\nshot deleted.png\n"
                    "key shift+del\ntype \"new\"\nkey esc\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(saved_texts(), "[new]");
}

// An unbound key starts text entry when it is Enter or a character from
// the blank to "z" other than "^", and becomes the first character; "^",
// "{" and "~" start nothing.  Each entry here is ended by Esc at once, one
// free text per key, apart on the screen.
TEST_F(TextEntryRun, WhichKeysStartTextEntry) {
    write();
    EditRun r = run("move 50 50\nkey a\nkey esc\nmove 50 150\nkey enter\nkey esc\n"
                    "move 50 250\nkey space\nkey esc\nmove 50 350\nkey z\nkey esc\n"
                    "move 150 50\nkey shift+a\nkey esc\n"
                    "move 150 250\nkey ^\nkey {\nkey ~\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(saved_texts(), "[ ][A][a][z][|]");
}

// A figure whose WIDTH lock refuses the growth clicks the speaker at every
// character that needs more room; the text goes on past its outline.
TEST_F(TextEntryRun, ALockRefusingTheGrowthClicks) {
    figure("ab", 100, 100, 40, 30)->locks = LOCK_WIDTH;
    write();
    EditRun r = run("move 120 115\ntype \"cdef\"\nkey esc\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(count_lines(r.log, "click"), 4) << r.log;
    const Figure* f = saved_figure("abcdef");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(box_of(f), (Box{10100, 10100, 40, 30}));
}

// Each way of ending an entry keeps the text typed so far.  The pointer
// moved by less than 16 rows, or 16 x 18/13 = 22.15 columns, does not end
// it (the preference "terminate text entry when mouse moves" is on).
TEST_F(TextEntryRun, EveryEndingKeepsTheText) {
    struct Case {
        const char* what;
        const char* ending;
        const char* texts;
    } cases[] = {
        {"Esc", "key esc\n", "[ab]"},
        {"Ins", "key ins\n", "[ab]"},
        {"a click", "click left 100 100\n", "[ab]"},
        {"16 rows down", "move 116 100\ntype \"cd\"\nkey esc\n", "[ab][cd]"},
        {"15 rows down", "move 115 100\ntype \"cd\"\nkey esc\n", "[abcd]"},
        {"22 columns right", "move 100 122\ntype \"cd\"\nkey esc\n", "[abcd]"},
        {"23 columns right", "move 100 123\ntype \"cd\"\nkey esc\n", "[ab][cd]"},
    };
    for (const Case& c : cases) {
        start();
        write();
        EditRun r = run(std::string("move 100 100\ntype \"ab\"\n") + c.ending);
        EXPECT_TRUE(edit_run_invariants_hold(r)) << c.what;
        EXPECT_EQ(saved_texts(), c.texts) << c.what;
    }
}

// The 1001st character beeps and is dropped; the entry goes on.
TEST_F(TextEntryRun, TheLongestTextRefusesOneMore) {
    write();
    std::string script = "move 175 300\n";
    const std::string line(49, 'x');
    for (int i = 0; i < 20; ++i) script += "type \"" + line + "\"\nkey enter\n";  // 20 x 50 = 1000
    script += "type \"y\"\nkey backspace\ntype \"z\"\nkey esc\n";
    EditRun r = run(script);
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(count_lines(r.log, "beep"), 1) << r.log;
    ASSERT_EQ(list_count(diagram.figures), 1);
    const Figure* f = static_cast<const Figure*>(list_first(diagram.figures));
    ASSERT_NE(f->text, nullptr);
    EXPECT_EQ(std::strlen(f->text), 1000u);
    EXPECT_EQ(f->text[999], 'z');
    EXPECT_EQ(f->text_lines, 20);
}

// Tab while typing: a free text (not a BOX) offers BOX, INVISIBLE,
// ROUNDED-CORNERED BOX, CIRCLE; typing goes on in the circle, which grows
// round; the last type offered becomes the current type, saved with the
// diagram.
TEST_F(TextEntryRun, TabCyclesTheTypeWhileTyping) {
    write();
    EditRun r = run("move 100 100\ntype \"ab\"\nkey tab\nshot box.png\nkey tab\nkey tab\nkey tab\n"
                    "type \"c\"\nkey esc\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    ASSERT_EQ(list_count(diagram.figures), 1);
    const Figure* f = static_cast<const Figure*>(list_first(diagram.figures));
    EXPECT_EQ(f->type, CIRCLE);
    EXPECT_EQ(visible(f->text), "abc");
    // "ab" in a circle: 22 x 35, made round 25 x 35; "abc" needs 42
    // columns: 30 x 42.
    EXPECT_EQ(f->height, 30);
    EXPECT_EQ(f->width, 42);
    EXPECT_EQ(settings.default_type, CIRCLE);
}

// Ins over a connector puts a figure of the current type into it; Esc at
// once joins the two halves back into one connector between A and B with
// its arrowhead still at B.  Typed over the connector, the new figure keeps
// the text and both halves.
TEST_F(TextEntryRun, AFigureInAConnector) {
    two_connected();
    write();
    EditRun r = run("move 120 255\nkey ins\nshot inserted.png\nkey esc\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(list_count(diagram.figures), 2);
    ASSERT_EQ(list_count(diagram.connectors), 1);
    const Connector* c = static_cast<const Connector*>(list_first(diagram.connectors));
    const Figure* at_b = c->arrows == 1 ? c->to : c->arrows == 2 ? c->from : nullptr;
    ASSERT_NE(at_b, nullptr) << "one arrowhead";
    EXPECT_EQ(visible(at_b->text), "B");

    start();
    two_connected();
    write();
    r = run("move 120 255\ntype \"go\"\nkey esc\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    const Figure* f = saved_figure("go");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, BOX);
    EXPECT_EQ(f->connections, 2);
    EXPECT_EQ(list_count(diagram.connectors), 2);
}

// Ins over empty space and Esc leaves no figure; a free text whose text is
// deleted goes; a free text that has a connector stays as a junction point.
TEST_F(TextEntryRun, EmptyFreeTextsAreRemoved) {
    figure("gone", 200, 100, 17, 33, INVISIBLE);
    Figure* kept = figure("kept", 200, 300, 17, 33, INVISIBLE);
    new_connector(kept, figure("X", 280, 260), 1, 0);
    write();
    EditRun r = run("move 60 300\nkey ins\nkey esc\n"
                    "move 208 116\nkey ins\nkey shift+del\nkey esc\n"
                    "move 208 316\nkey ins\nkey ctrl+y\nkey esc\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(saved_texts(), "[][X]");
    const Figure* point = saved_figure("");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->type, INVISIBLE);
    EXPECT_EQ(point->connections, 1);
}

// Alt+L with the pointer on a connector: a label in its middle showing
// "LABEL", which the first typed character replaces; the label fits its
// text about the line's middle.  Typing over the label edits it; emptied,
// it goes, and the line is whole again.
TEST_F(TextEntryRun, ALabelAddedEditedAndDeleted) {
    two_connected();
    write();
    EditRun r = run("move 120 225\nkey alt+l\nshot placeholder.png\ntype \"Yes\"\nkey esc\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    PngImage placeholder = shot("placeholder.png");
    EXPECT_TRUE(find_text(placeholder, "LABEL", TextFont::SMALL, 6, 0xFFFFFF, 110, 230, 130, 250).found);
    ASSERT_EQ(list_count(diagram.connectors), 1);
    const Connector* c = static_cast<const Connector*>(list_first(diagram.connectors));
    ASSERT_NE(c->label, nullptr);
    EXPECT_EQ(c->label->type, LABEL);
    EXPECT_EQ(visible(c->label->text), "Yes");
    // 1 line of 3 small characters: 7 + 10 - 6 = 11 rows, 18 + 15 - 8 = 25
    // columns, centred on the line's middle 10120, 10255.
    EXPECT_EQ(box_of(c->label), (Box{10115, 10243, 11, 25}));

    r = run("move 120 252\ntype \"!\"\nkey esc\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    c = static_cast<const Connector*>(list_first(diagram.connectors));
    ASSERT_NE(c->label, nullptr);
    EXPECT_EQ(visible(c->label->text), "Yes!");
    EXPECT_EQ(box_of(c->label), (Box{10115, 10240, 11, 31}));

    r = run("move 120 252\nkey ins\nkey shift+del\nkey esc\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    c = static_cast<const Connector*>(list_first(diagram.connectors));
    EXPECT_EQ(c->label, nullptr);
    EXPECT_EQ(c->label_id, 0);
    EXPECT_EQ(list_count(diagram.figures), 2);
}

// Delete Label has no key of its own: the user's key file binds it to F12
// here.  With both connectors selected (the figure they start from
// selected), both labels go and both lines are whole again.
TEST_F(TextEntryRun, DeleteLabelTakesTheLabelsOfTheSelectedConnectors) {
    feature_table[64].shift_bits = 0;
    feature_table[64].key_code = static_cast<int16_t>(0x8600);
    uint8_t bindings[KEY_FILE_SIZE];
    format_key_bindings(bindings);
    reset_feature_bindings();
    write_file(dir + "/TANO.KEY", std::string(reinterpret_cast<const char*>(bindings), sizeof bindings));
    two_connected();
    Figure* c = figure("C", 250, 100);
    new_connector(a, c, 1, 0);
    write();
    EditRun r = run("move 120 225\nkey alt+l\ntype \"one\"\nkey esc\n"
                    "move 200 160\nkey alt+l\ntype \"two\"\nkey esc\nmove 300 400\nshot labelled.png\n"
                    "click right 120 160\nkey f12\n");
    EXPECT_TRUE(edit_run_invariants_hold(r));
    EXPECT_EQ(saved_texts(), "[A][B][C]");
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
        EXPECT_EQ(static_cast<const Connector*>(n->data)->label, nullptr);
        EXPECT_EQ(static_cast<const Connector*>(n->data)->label_id, 0);
    }
    PngImage labelled = shot("labelled.png");
    EXPECT_TRUE(find_text(labelled, "one", TextFont::SMALL, 6, 0xFFFFFF, 110, 230, 130, 280).found);
    EXPECT_TRUE(find_text(labelled, "two", TextFont::SMALL, 6, 0xFFFFFF, 180, 140, 220, 180).found);
}

// The messages of text entry, on the screen.
TEST_F(TextEntryRun, Messages) {
    struct Case {
        const char* what;
        const char* script;
        const char* message;
        int locks, default_locks;
    } cases[] = {
        {"zoomed", "key pgup\nmove 100 100\ntype \"a\"\nshot message.png\nkey enter\n",
         "Text cannot be added while ZOOMed", 0, 0},
        {"two selected", "click right 120 160\nclick right 120 360\nkey ins\nshot message.png\nkey enter\n",
         "Exactly one figure should be selected", 0, 0},
        {"locked text", "move 120 160\ntype \"a\"\nshot message.png\nkey enter\n", "Text is locked for this figure",
         LOCK_TEXT, 0},
        {"locked new figures", "move 250 250\ntype \"a\"\nshot message.png\nkey enter\n",
         "Text is locked for new figures", 0, LOCK_TEXT},
        {"two connectors selected", "click right 120 160\nkey alt+l\nshot message.png\nkey enter\n",
         "Exactly one connector should be selected", 0, 0},
    };
    for (const Case& c : cases) {
        start();
        Figure* first = figure("A", 100, 100);
        Figure* second = figure("B", 100, 300);
        Figure* third = figure("C", 200, 100);
        new_connector(first, second, 1, 0);
        new_connector(first, third, 1, 0);
        first->locks = static_cast<uint8_t>(c.locks);
        settings.default_locks = static_cast<uint8_t>(c.default_locks);
        write();
        EditRun r = run_edit_script(dir, c.script, false, "chart");
        EXPECT_TRUE(r.ran) << c.what << "\n" << r.log;
        EXPECT_TRUE(shows("message.png", c.message)) << c.what;
        EXPECT_TRUE(load_diagram_file(r.file));
        EXPECT_EQ(saved_texts(), "[A][B][C]") << c.what << ": nothing typed in";
    }
}

}  // namespace
