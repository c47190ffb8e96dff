// Hypertext links in process: which figure a selection's links belong to;
// the link name the dialog proposes, probed in a folder without ever
// touching what is there; and the Hypertext dialog driven by scripted
// clicks and keys: its check-box rules, the fields typed into, the name
// checks on OK, and CANCEL, Esc or a press outside changing nothing.  After
// every change the screen equals a fresh full redraw.
#include "tests/display/screen_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "display/pointer.h"
#include "edit/hypertext.h"
#include "edit/selection.h"
#include "model/objects.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "ui/properties.h"

using namespace screen_fixture;
using diagram_fixture::add_figure;

namespace {

namespace fs = std::filesystem;

const int ORIGIN = 10000;

// The test runs in a scratch folder of its own, the DOS current directory.
class InFolder : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::current_path().string();
        dir = dos_scratch_dir(std::string("HT") + std::to_string(++serial));
        ASSERT_EQ(chdir(dir.c_str()), 0);
        dos_reinitialize();
        diagram_fixture::free_diagram();
        std::snprintf(diagram.file_name, sizeof diagram.file_name, "CHART.TNO");
    }
    void TearDown() override {
        diagram_fixture::free_diagram();
        if (chdir(home.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << home;
        dos_reinitialize();
    }

public:
    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

protected:
    static int serial;
    std::string home, dir;
};
int InFolder::serial = 0;

// ---------------------------------------------------------------- the target

// Puts figures into the selected list as selected (nothing is drawn).
void select_only(const std::vector<Figure*>& figures) {
    list_clear(diagram.selected_figures);
    for (Figure* f : figures) {
        f->selected = 1;
        list_push_front(diagram.selected_figures, f);
    }
}

TEST(HypertextTarget, TheLinksBelongToOneFigureOrToACustomFiguresFrame) {
    diagram_fixture::free_diagram();
    auto figure = [](int group, int role) {
        Figure* f = add_figure(BOX, 100, 100, 40, 120);
        f->group = static_cast<int16_t>(group);
        f->group_role = static_cast<uint8_t>(role);
        return f;
    };
    Figure* plain = figure(0, 0);
    Figure* other = figure(0, 0);
    Figure* frame = figure(3, 2);
    Figure* member = figure(3, 0);
    Figure* hidden = figure(3, 1);
    Figure* frameless = figure(4, 0);
    Figure* frameless_too = figure(4, 0);
    Figure* stranger = figure(5, 0);
    struct Case {
        const char* what;
        std::vector<Figure*> selected;
        Figure* target;
    } cases[] = {
        {"nothing selected", {}, nullptr},
        {"one figure", {plain}, plain},
        {"one member of a custom figure alone", {member}, member},
        {"two unrelated figures", {plain, other}, nullptr},
        {"a whole custom figure", {frame, member, hidden}, frame},
        {"members without their frame", {member, hidden}, frame},
        {"the frame last selected", {member, frame}, frame},
        {"a custom figure and another figure", {frame, member, plain}, nullptr},
        {"members of two custom figures", {member, stranger}, nullptr},
        {"a custom figure without a frame", {frameless, frameless_too}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select_only(c.selected);
        EXPECT_EQ(target_of_selection(), c.target);
        EXPECT_EQ(has_single_target(), c.target != nullptr);
    }
    // The menus offer Exec and Explode only for a target with that link.
    select_only({frame, member});
    EXPECT_FALSE(exec_available());
    store_figure_string(member->exec_command, "A");
    EXPECT_FALSE(exec_available()) << "the frame carries the links";
    store_figure_string(frame->exec_command, "B");
    store_figure_string(frame->explode_file, "C.TNO");
    EXPECT_TRUE(exec_available());
    EXPECT_TRUE(explode_available());
    select_only({plain, other});
    EXPECT_FALSE(exec_available());
    settings.parent_file[0] = 0;
    EXPECT_FALSE(parent_available());
    std::snprintf(settings.parent_file, sizeof settings.parent_file, "UP.TNO");
    EXPECT_TRUE(parent_available());
    settings.parent_file[0] = 0;
    select_only({});
    diagram_fixture::free_diagram();
}

// ---------------------------------------------------------------- the proposed link name

// The first free "@nnnnn.TNO" in the current directory that is not the
// diagram's own name; whatever is there stays exactly as it was, and no
// probe file is left behind.
TEST_F(InFolder, TheProposedLinkNameIsTheFirstFreeOneAndTouchesNothing) {
    struct Case {
        const char* what;
        std::function<void(InFolder&)> prepare;
        const char* proposed;
    } cases[] = {
        {"an empty folder", [](InFolder&) {}, "@00001.TNO"},
        {"a file of the first name", [](InFolder& t) { write_file(t.path("@00001.TNO"), "keep"); }, "@00002.TNO"},
        {"a file of the first name in small letters",
         [](InFolder& t) { write_file(t.path("@00001.tno"), "keep"); }, "@00002.TNO"},
        {"a read-only file, then a folder, then a link to nowhere",
         [](InFolder& t) {
             write_file(t.path("@00001.TNO"), "keep");
             chmod(t.path("@00001.TNO").c_str(), 0444);
             fs::create_directory(t.path("@00002.TNO"));
             fs::create_symlink(t.path("gone"), t.path("@00003.TNO"));
         },
         "@00004.TNO"},
        {"the diagram's own name, not saved yet",
         [](InFolder&) { std::snprintf(diagram.file_name, sizeof diagram.file_name, "@00001.TNO"); }, "@00002.TNO"},
        {"the diagram's own name in full",
         [](InFolder&) {
             char full[81];
             ASSERT_EQ(dos_full_path("@00001.TNO", full, sizeof full), 0);
             std::snprintf(diagram.file_name, sizeof diagram.file_name, "%s", full);
         },
         "@00002.TNO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        std::snprintf(diagram.file_name, sizeof diagram.file_name, "CHART.TNO");
        c.prepare(*this);
        std::vector<std::string> before = names();
        std::vector<std::string> contents;
        for (const std::string& n : before) contents.push_back(read_file(path(n)));
        char name[81] = "junk";
        EXPECT_TRUE(default_link_name(name));
        EXPECT_STREQ(name, c.proposed);
        EXPECT_EQ(names(), before) << "no file is left behind";
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(read_file(path(before[i])), contents[i]) << before[i];
    }
}

// Where no file can be made, the probe stops at once and proposes nothing.
TEST_F(InFolder, NoNameIsProposedWhereNothingCanBeCreated) {
    ASSERT_TRUE(fs::remove(dir));
    char name[81] = "junk";
    EXPECT_FALSE(default_link_name(name));
    EXPECT_STREQ(name, "");
    fs::create_directory(dir);
}

// ---------------------------------------------------------------- the dialog

// The dialog opens with the pointer at this screen place, where its
// content's top-left corner then lies.
const int TOP = 20, LEFT = 20;

void click_at(int row, int col) {
    script_move(row, col);
    script_buttons(1);
    script_buttons(0);
}
// A check box whose bottom row and first column are (row, col) in the
// dialog, a push button created at (row, col), a text field at (row, col).
void click_box(int row, int col) { click_at(TOP + row - 3, LEFT + col + 5); }
void click_button(int row, int col) { click_at(TOP + row - 2, LEFT + col + 10); }
void click_field(int row, int col) { click_at(TOP + row - 3, LEFT + col + 30); }
void exec_box() { click_box(25, 10); }
void auto_exec_box() { click_box(38, 40); }
void command_field() { click_field(51, 95); }
void explode_box() { click_box(71, 10); }
void auto_explode_box() { click_box(84, 40); }
void link_field() { click_field(97, 95); }
void ok() { click_button(119, 224); }
void cancel() { click_button(119, 8); }

enum : int { KEY_DEL = 0x5300, KEY_UP = 0x4800, KEY_INS = 0x5200 };
void key(int code) { script_key(code); }
void type(const std::string& text) {
    for (char c : text) key((us_key_of_char(static_cast<uint8_t>(c)) << 8) | static_cast<uint8_t>(c));
}
// Deletes n characters at the cursor (the start of the field).
void delete_chars(int n) {
    for (int i = 0; i < n; ++i) key(KEY_DEL);
}
bool script_used() {
    return script_done() || (steps().size() == 1 && steps().front().kind == Step::BUTTONS && steps().front().a == 0);
}

class HypertextDialog : public InFolder {
protected:
    void SetUp() override {
        InFolder::SetUp();
        start_display(false);
        set_view_origin(ORIGIN, ORIGIN);
        auto_deselect = 1;
        show_invisible = 0;
        diagram.modified = 0;
    }

    // A figure with links, selected, on a freshly redrawn screen, the
    // pointer where the dialog opens.
    Figure* target(const char* command = nullptr, const char* link = nullptr, int auto_exec = 0,
                   int auto_explode = 0) {
        Figure* f = add_figure(BOX, ORIGIN + 200, ORIGIN + 200, 40, 120, "Text");
        store_figure_string(f->exec_command, command ? command : "");
        store_figure_string(f->explode_file, link ? link : "");
        f->auto_exec = static_cast<uint8_t>(auto_exec);
        f->auto_explode = static_cast<uint8_t>(auto_explode);
        redraw_view();
        select_figure(f, false);
        diagram.modified = 0;
        mouse_host_position(LEFT, TOP);
        read_pointer();
        last_mark() = mouse_read_count();
        return f;
    }
};

std::string text_of(const char* s) { return s ? s : "(null)"; }

// 100 characters; and a path of 84 whose first 80 are a valid name too.
const char LONG_COMMAND[] =
    "echo 0123456789012345678901234567890123456789012345678901234567890123456789 && del notes.bak";
const char LONG_LINK[] = "ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH.TNO";

// Each case: the figure's links before, what is done in the dialog, and
// the links after OK.
TEST_F(HypertextDialog, TheBoxesAndFieldsSetTheLinks) {
    struct Case {
        const char* what;
        const char* command;
        const char* link;
        int auto_exec, auto_explode;
        std::function<void()> actions;
        const char* command_after;
        const char* link_after;
        int auto_exec_after, auto_explode_after;
    } cases[] = {
        {"typing a command and a link name", nullptr, nullptr, 0, 0,
         [] {
             command_field();
             type("type notes");
             key(KEY_ENTER);
             link_field();
             type("chart");
             key(KEY_ENTER);
         },
         "type notes", "CHART.TNO", 0, 0},  // the command keeps its case, the link is a DOS name
        {"the link field starts from the proposed name", nullptr, nullptr, 0, 0,
         [] {
             link_field();
             key(KEY_ENTER);
         },
         nullptr, "@00001.TNO", 0, 0},
        {"EXPLODE on fills the proposed name", nullptr, nullptr, 0, 0, [] { explode_box(); }, nullptr,
         "@00001.TNO", 0, 0},
        {"AUTO-EXPLODE on switches EXPLODE on with the proposed name", "RUN", nullptr, 1, 0,
         [] { auto_explode_box(); }, "RUN", "@00001.TNO", 0, 1},
        {"AUTO-EXEC on switches AUTO-EXPLODE off and EXEC on", "RUN", "B.TNO", 0, 1, [] { auto_exec_box(); }, "RUN",
         "B.TNO", 1, 0},
        {"AUTO-EXEC without a command sets nothing", nullptr, nullptr, 0, 0, [] { auto_exec_box(); }, nullptr,
         nullptr, 0, 0},
        {"emptying the command switches EXEC and AUTO-EXEC off", "RUN", nullptr, 1, 0,
         [] {
             command_field();
             delete_chars(3);
             key(KEY_ENTER);
         },
         nullptr, nullptr, 0, 0},
        {"EXEC off clears the command and AUTO-EXEC", "RUN", "B.TNO", 1, 0, [] { exec_box(); }, nullptr, "B.TNO", 0,
         0},
        {"EXPLODE off clears the link and AUTO-EXPLODE", "RUN", "B.TNO", 0, 1, [] { explode_box(); }, "RUN", nullptr,
         0, 0},
        {"emptying the link switches EXPLODE and AUTO-EXPLODE off", nullptr, "B.TNO", 0, 1,
         [] {
             link_field();
             delete_chars(5);
             key(KEY_ENTER);
         },
         nullptr, nullptr, 0, 0},
        {"Up steps through the diagrams of the folder", nullptr, nullptr, 0, 0,
         [] {
             link_field();
             key(KEY_UP);
             key(KEY_UP);
             key(KEY_ENTER);
         },
         nullptr, "OTHER.TNO", 0, 0},
        {"the key of Insert Text edits the field under the pointer", nullptr, nullptr, 0, 0,
         [] {
             script_move(TOP + 51 - 3, LEFT + 95 + 30);
             key(KEY_INS);
             type("dir");
             key(KEY_ENTER);
         },
         "dir", nullptr, 0, 0},
        {"a name of another type is refused and the old link stays", nullptr, "B.TNO", 0, 1,
         [] {
             link_field();
             type("notes.doc");
             key(KEY_ENTER);
         },
         nullptr, "B.TNO", 0, 1},
        {"an invalid name is refused and the old link stays", nullptr, nullptr, 0, 0,
         [] {
             link_field();
             type("toolongname");
             key(KEY_ENTER);
         },
         nullptr, nullptr, 0, 0},
        // Texts read from a file may be longer than the 80-character fields.
        {"a command longer than its field is kept whole", LONG_COMMAND, nullptr, 0, 0, [] { auto_exec_box(); },
         LONG_COMMAND, nullptr, 1, 0},
        {"a link longer than its field is refused and kept whole", nullptr, LONG_LINK, 0, 0, [] {}, nullptr,
         LONG_LINK, 0, 0},
    };
    write_file(path("ANOTHER.TNO"), "x");
    write_file(path("OTHER.TNO"), "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        diagram_fixture::free_diagram();
        Figure* f = target(c.command, c.link, c.auto_exec, c.auto_explode);
        c.actions();
        ok();
        // A refused name: its message, which any key closes.
        if (std::string(c.what).find("refused") != std::string::npos) key(KEY_ENTER);
        hypertext_dialog();
        EXPECT_TRUE(script_used());
        EXPECT_EQ(text_of(f->exec_command), text_of(c.command_after));
        EXPECT_EQ(text_of(f->explode_file), text_of(c.link_after));
        EXPECT_EQ(f->auto_exec, c.auto_exec_after);
        EXPECT_EQ(f->auto_explode, c.auto_explode_after);
        EXPECT_EQ(list_count(diagram.selected_figures), 0) << "deselected after the operation";
        EXPECT_TRUE(edit_invariants_hold());
        EXPECT_FALSE(fs::exists(path("@00001.TNO"))) << "the probe file is gone";
    }
}

// CANCEL, a press outside, Esc and any key but Enter or O leave the figure
// and the diagram as they were, after any changes in the dialog.
TEST_F(HypertextDialog, CancellingChangesNothing) {
    struct Case {
        const char* what;
        std::function<void()> end;
    } cases[] = {
        {"CANCEL", [] { cancel(); }},
        {"a press outside", [] { click_at(300, 500); }},
        {"Esc", [] { key(KEY_ESC); }},
        {"another key", [] { type("x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        diagram_fixture::free_diagram();
        Figure* f = target("RUN", "B.TNO", 1, 0);
        auto_explode_box();
        command_field();
        type("other");
        key(KEY_ENTER);
        c.end();
        hypertext_dialog();
        EXPECT_TRUE(script_used());
        EXPECT_EQ(text_of(f->exec_command), "RUN");
        EXPECT_EQ(text_of(f->explode_file), "B.TNO");
        EXPECT_EQ(f->auto_exec, 1);
        EXPECT_EQ(f->auto_explode, 0);
        EXPECT_EQ(diagram.modified, 0);
        EXPECT_TRUE(screen_matches_redraw());
    }
    // O confirms as Enter does.
    diagram_fixture::free_diagram();
    Figure* f = target("RUN");
    exec_box();
    type("o");
    hypertext_dialog();
    EXPECT_TRUE(script_used());
    EXPECT_EQ(f->exec_command, nullptr);
    EXPECT_TRUE(edit_invariants_hold());
}

}  // namespace
