// Hypertext links in the running editor, headless, as a person uses them:
// Exec, Explode and Parent from the menus (the command run with the screen
// given back as it was, the linked diagram opened and left again, the
// "Save Changes?" question first on a modified diagram), the Hypertext
// dialog typed into and saved, with the link name it proposes; a press of
// the drag button on a figure with an automatic link opens the linked
// diagram (no choice at the question changes nothing) or, once the user
// has said yes for that diagram file, runs the figure's command; the
// messages of the features; a command that cannot be started reported with
// its cause.  Files are read back with the real reader; what the screen
// shows is read off the shots; the commands leave marker files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "model/diagram_file.h"
#include "model/objects.h"
#include "tests/edit/diagram_fixture.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using diagram_fixture::add_figure;

// ---------------------------------------------------------------- diagrams

// A figure of a diagram file, at a screen box of the start view (origin
// 10000, 10000), 40 rows high and 120 columns wide.
struct FigureAt {
    explicit FigureAt(const std::string& t, int r = 40, int c = 200) : text(t), row(r), col(c) {}
    std::string text;
    int row, col;
    std::string command, link;
    int auto_exec = 0, auto_explode = 0;
};
const int ORIGIN = 10000;

std::string diagram_file(const std::vector<FigureAt>& figures, const std::string& parent = "") {
    empty_diagram();
    reset_diagram_settings(settings);
    std::snprintf(settings.parent_file, sizeof settings.parent_file, "%s", parent.c_str());
    for (const FigureAt& s : figures) {
        Figure* f = add_figure(BOX, ORIGIN + s.row, ORIGIN + s.col, 40, 120, s.text.c_str());
        store_figure_string(f->exec_command, s.command.c_str());
        store_figure_string(f->explode_file, s.link.c_str());
        f->auto_exec = static_cast<uint8_t>(s.auto_exec);
        f->auto_explode = static_cast<uint8_t>(s.auto_explode);
    }
    std::vector<uint8_t> out;
    write_diagram_bytes(out);
    empty_diagram();
    reset_diagram_settings(settings);
    return std::string(out.begin(), out.end());
}

// What a saved diagram holds: its parent and its figures' texts, sorted.
struct Saved {
    std::string parent;
    std::vector<std::string> texts;
};
Saved saved(const std::string& path) {
    Saved s;
    if (!load_diagram_file(path)) return {"unreadable", {}};
    s.parent = settings.parent_file;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        auto* f = static_cast<Figure*>(n->data);
        s.texts.push_back(f->text ? f->text : "");
    }
    std::sort(s.texts.begin(), s.texts.end());
    empty_diagram();
    reset_diagram_settings(settings);
    return s;
}

// ---------------------------------------------------------------- script pieces

std::string click(int row, int col) { return "click left " + std::to_string(row) + " " + std::to_string(col) + "\n"; }
// The drag button pressed and let go on the middle of a figure.
std::string press_on(const FigureAt& s) { return click(s.row + 20, s.col + 60); }
// "Save Changes?" opened at the pointer (row, col), where nothing pushes it
// aside: its SAVE and NOSAVE items.
std::string save_item(int row, int col) { return click(row + 15 + 7, col + 30); }
std::string nosave_item(int row, int col) { return click(row + 15 + 7, col + 90); }
const std::string OUTSIDE = click(250, 400);
// A new figure made by dragging over empty space: the diagram is modified.
const char NEW_FIGURE[] = "drag left 200 60 240 160\n";
const char END[] = "key ctrl+esc\n";
// Menus and dialogs open at the pointer; here at screen row 150, column 20,
// where nothing moves them and no figure lies.  Their content's top-left
// lies there.
const int AT_ROW = 150, AT_COL = 20;
const std::string HOME = "move 150 20\n";
// An icon menu opened there, holding these labels in this order (2 columns
// for up to 2 items or for 4, 3 for 3 and for 5 to 9, 4 for 10 and more, in
// cells of 15 rows by 60 columns below the title row): a click on one.
std::string menu_item(const std::vector<std::string>& labels, const std::string& label) {
    int k = static_cast<int>(labels.size());
    int columns = (k < 3 || k == 4) ? 2 : (k < 10 ? 3 : 4);
    int i = static_cast<int>(std::find(labels.begin(), labels.end(), label) - labels.begin());
    EXPECT_LT(i, k) << label;
    return click(AT_ROW + 15 + 15 * (i / columns) + 7, AT_COL + 60 * (i % columns) + 30);
}
const std::string MAIN_MENU = "click middle 150 20\n";
// The Main Menu with the panel shown: one figure selected (with its links),
// and nothing selected.
const std::vector<std::string> ONE_FIGURE = {"VIEW", "PREFS", "DELETE", "COPY", "ALIGN", "FPROPS", "CPROPS", "VIEW", "MISC"};
const std::vector<std::string> WITH_EXEC = {"VIEW",   "PREFS",  "DELETE", "COPY", "ALIGN",
                                            "FPROPS", "CPROPS", "EXEC",   "VIEW", "MISC"};
const std::vector<std::string> WITH_XPLODE = {"VIEW",   "PREFS",  "DELETE", "COPY", "ALIGN",
                                              "FPROPS", "CPROPS", "XPLODE", "VIEW", "MISC"};
const std::vector<std::string> NOTHING = {"VIEW", "PREFS", "FPROPS", "CPROPS", "VIEW", "FILE", "EXIT", "MISC"};
// The Miscellaneous menu: one figure selected; nothing selected in a
// diagram with a parent.
const std::vector<std::string> MISC_ONE = {"CHOOSE", "HOME", "REPAGE", "SETKEY", "TEXT", "HYPER", "FIT"};
const std::vector<std::string> MISC_PARENT = {"CHOOSE", "HOME", "REPAGE", "SETKEY", "PARENT"};
// The right button selects the figure under the pointer.
std::string select(const FigureAt& s) {
    return "click right " + std::to_string(s.row + 20) + " " + std::to_string(s.col + 60) + "\n";
}
// A feature chosen by its code in Choose Feature (keypad +): the CODE field
// clicked, the code typed, Enter to end the typing and Enter to confirm.
std::string by_code(int code) {
    return HOME + "key kp+\n" + click(AT_ROW + 28 - 2, AT_COL + 48 + 20) + "type \"" + std::to_string(code) +
           "\"\nkey enter\nkey enter\n";
}
// In the Hypertext dialog opened at the menus' place: the COMMAND field,
// the EXPLODE box and OK.
const std::string COMMAND_FIELD = click(AT_ROW + 51 - 3, AT_COL + 95 + 30);
const std::string EXPLODE_BOX = click(AT_ROW + 71 - 3, AT_COL + 10 + 5);
const std::string DIALOG_OK = click(AT_ROW + 119 - 2, AT_COL + 224 + 10);

// A shot with the pointer at the left foot of the drawing area, where
// messages and questions open to its right.
std::string shot(const std::string& name) { return "move 300 40\nshot " + name + "\n"; }

struct Outcome {
    int status = -1;
    std::string log;
    bool exited() const { return status == 0 && log.find("exit\n") != std::string::npos; }
    int count(const std::string& line) const {
        int n = 0;
        std::istringstream in(log);
        std::string l;
        while (std::getline(in, l)) n += l == line;
        return n;
    }
};

class HypertextRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = scratch_dir(std::string("hypertext_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir + "/user");
        fs::create_directories(dir + "/home");
    }
    void TearDown() override {
        empty_diagram();
        reset_diagram_settings(settings);
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const { write_file(path(name), bytes); }

    // Runs "tanodraw CHART" in the scratch folder on the script, with user
    // and home folders of its own and no terminal; the command interpreter
    // is /bin/sh.
    Outcome run(const std::string& script, const std::string& arg = "CHART") {
        write("script.txt", script);
        std::remove(path("log.txt").c_str());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "TANO", 4) != 0 && std::strncmp(*e, "COMSPEC=", 8) != 0 &&
                std::strncmp(*e, "SHELL=", 6) != 0)
                env.push_back(*e);
        env.push_back("TANOUSER=" + dir + "/user");
        env.push_back("TANOHOME=" + dir + "/home");
        env.push_back("TANODRAW_SCRIPT=script.txt");
        env.push_back("TANODRAW_LOG=log.txt");
        env.push_back("SHELL=/bin/sh");
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(&s[0]);
        envp.push_back(nullptr);
        std::string program = binary_path("tanodraw");
        std::string out = path("out.txt"), err = path("err.txt");
        pid_t pid = fork();
        if (pid == 0) {
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int in = open("/dev/null", O_RDONLY);
            if (o < 0 || e < 0 || in < 0 || chdir(dir.c_str()) != 0) _exit(126);
            dup2(in, 0);
            dup2(o, 1);
            dup2(e, 2);
            alarm(120);
            execle(program.c_str(), program.c_str(), arg.c_str(), static_cast<char*>(nullptr), envp.data());
            _exit(127);
        }
        Outcome r;
        int raw = 0;
        if (pid > 0 && waitpid(pid, &raw, 0) == pid && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
        r.log = read_file(path("log.txt"));
        EXPECT_EQ(read_file(err), "") << "standard error";
        EXPECT_EQ(read_file(out), "") << "standard output";
        return r;
    }

    PngImage image(const std::string& name) const {
        PngImage picture;
        std::string error;
        EXPECT_TRUE(png_read(path(name), &picture, &error)) << error;
        return picture;
    }
    // A message (white in the screen font) anywhere on the shot.
    bool shows_message(const std::string& name, const std::string& text) const {
        PngImage p = image(name);
        return find_text(p, text, TextFont::SCREEN, 8, 0xFFFFFF, 0, 0, p.height - 1, p.width - 1).found;
    }
    // A title, a question or a menu label (black, the menu colour, in the
    // screen font).
    bool shows_label(const std::string& name, const std::string& text) const {
        PngImage p = image(name);
        return find_text(p, text, TextFont::SCREEN, 8, 0x000000, 0, 0, p.height - 1, p.width - 1).found;
    }
    // Small text (black) anywhere, as in popups.
    bool shows_small(const std::string& name, const std::string& text) const {
        PngImage p = image(name);
        return find_text(p, text, TextFont::SMALL, 6, 0x000000, 0, 0, p.height - 1, p.width - 1).found;
    }
    // The file name at the foot of the command panel.
    bool foot_shows(const std::string& name, const std::string& file) const {
        PngImage p = image(name);
        return find_text(p, file, TextFont::SMALL, 6, 0x000000, 335, 533, 349, 639).found;
    }
    // Two shots are the same picture.
    bool same_screen(const std::string& a, const std::string& b) const {
        PngImage first = image(a), second = image(b);
        return first.pixels.size() == second.pixels.size() && first.pixels == second.pixels;
    }

    std::string dir;
};

// ---------------------------------------------------------------- Exec

// Exec chosen from the Main Menu runs the command through the command
// interpreter with "/c" at once, without the question of automatic
// commands; the figure is left unselected and the screen is as before.
TEST_F(HypertextRun, ExecFromTheMenuRunsTheCommand) {
    FigureAt figure("run it");
    figure.command = "echo ran >> marker.txt";
    write("CHART.TNO", diagram_file({figure}));
    Outcome r = run(shot("before.png") + select(figure) + MAIN_MENU + shot("menu.png") + menu_item(WITH_EXEC, "EXEC") +
                    shot("after.png") + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_TRUE(shows_label("menu.png", "EXEC"));
    EXPECT_EQ(r.count("run c:\\command.com /c echo ran >> marker.txt"), 1) << r.log;
    EXPECT_EQ(r.count("beep"), 0) << r.log;
    EXPECT_EQ(read_file(path("marker.txt")), "ran\n");
    EXPECT_TRUE(same_screen("before.png", "after.png"));
}

// With an EDITOR program configured, Exec runs that program (with the
// options written after its name) on the command text.
TEST_F(HypertextRun, ExecRunsTheConfiguredEditorProgram) {
    FigureAt figure("notes");
    figure.command = "notes.txt";
    write("CHART.TNO", diagram_file({figure}));
    write("user/TANO.CFG", "EDITOR = \"MYED -r\"\r\n");
    write("MYED", "#!/bin/sh\necho \"edited $*\" > marker.txt\n");
    chmod(path("MYED").c_str(), 0755);
    Outcome r = run(shot("before.png") + select(figure) + MAIN_MENU + menu_item(WITH_EXEC, "EXEC") +
                    shot("after.png") + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_EQ(r.count("run MYED -r notes.txt"), 1) << r.log;
    EXPECT_EQ(read_file(path("marker.txt")), "edited -r notes.txt\n");
    EXPECT_TRUE(same_screen("before.png", "after.png"));
}

// ---------------------------------------------------------------- Explode and Parent

// Explode opens the figure's link file (".TNO" added to a name without
// one); the opened diagram's parent is the diagram left, saved with it;
// Parent, offered only while the diagram has a parent, goes back.
TEST_F(HypertextRun, ExplodeOpensTheLinkAndParentReturns) {
    FigureAt figure("link");
    figure.link = "OTHER";
    const std::string chart = diagram_file({figure});
    write("CHART.TNO", chart);
    write("OTHER.TNO", diagram_file({FigureAt("other")}));
    Outcome r = run(select(figure) + MAIN_MENU + shot("menu.png") + menu_item(WITH_XPLODE, "XPLODE") +
                    shot("other.png") + "key alt+s\n" + HOME + MAIN_MENU + menu_item(NOTHING, "MISC") +
                    shot("misc.png") + menu_item(MISC_PARENT, "PARENT") + shot("back.png") + HOME + MAIN_MENU +
                    menu_item(NOTHING, "MISC") + shot("misc_chart.png") + "key esc\n" + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_EQ(r.count("beep"), 0) << r.log;
    EXPECT_TRUE(shows_label("menu.png", "XPLODE"));
    EXPECT_TRUE(foot_shows("other.png", "OTHER.TNO"));
    EXPECT_TRUE(shows_label("misc.png", "PARENT"));
    EXPECT_TRUE(foot_shows("back.png", "CHART.TNO"));
    EXPECT_FALSE(shows_label("misc_chart.png", "PARENT")) << "the top diagram has no parent";
    Saved other = saved(path("OTHER.TNO"));
    EXPECT_EQ(other.parent, "CHART.TNO");
    EXPECT_EQ(other.texts, std::vector<std::string>{"other"});
    EXPECT_EQ(read_file(path("CHART.TNO")), chart) << "Parent leaves the parent's own parent alone";
}

// Explode and Parent ask about unsaved changes first; a click outside the
// question stays, NOSAVE goes without saving.  (The question opens where
// the pointer is: for Parent, on the PARENT item at row 187, column 110.)
TEST_F(HypertextRun, ExplodeAndParentAskAboutUnsavedChanges) {
    FigureAt figure("link");
    figure.link = "OTHER.TNO";
    const std::string chart = diagram_file({figure}), other = diagram_file({FigureAt("other")}, "CHART.TNO");
    write("CHART.TNO", chart);
    write("OTHER.TNO", other);
    Outcome r = run(std::string(NEW_FIGURE) + select(figure) + MAIN_MENU + menu_item(WITH_XPLODE, "XPLODE") +
                    shot("ask.png") + OUTSIDE + shot("stayed.png") + "key alt+s\n" + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_TRUE(shows_label("ask.png", "Save Changes?"));
    EXPECT_TRUE(foot_shows("stayed.png", "CHART.TNO"));
    EXPECT_EQ(saved(path("CHART.TNO")).texts, (std::vector<std::string>{"", "link"}));

    write("CHART.TNO", chart);
    r = run(std::string(NEW_FIGURE) + HOME + MAIN_MENU + menu_item(NOTHING, "MISC") +
                menu_item(MISC_PARENT, "PARENT") + shot("ask.png") + nosave_item(187, 110) +
                shot("parent.png") + END,
            "OTHER");
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_TRUE(shows_label("ask.png", "Save Changes?"));
    EXPECT_TRUE(foot_shows("parent.png", "CHART.TNO"));
    EXPECT_EQ(read_file(path("OTHER.TNO")), other);
    EXPECT_EQ(read_file(path("CHART.TNO")), chart);
}

// The messages of the features chosen where they have nothing to act on.
TEST_F(HypertextRun, TheFeaturesSayWhatIsMissing) {
    FigureAt figure("plain");
    write("CHART.TNO", diagram_file({figure}));
    struct Case {
        std::string steps;
        const char* message;
    } cases[] = {
        {by_code(56), "This file has no parent"},
        {by_code(55), "At most one figure should be selected"},
        {by_code(54), "Exactly one figure should be selected"},
        {by_code(57), "Exactly one figure should be selected"},
        {select(figure) + by_code(54), "EXEC command not defined - Use HYPER"},
        {by_code(55), "At most one figure should be selected"},
    };
    std::string script;
    for (size_t i = 0; i < std::size(cases); ++i)
        script += cases[i].steps + "move 151 21\nshot message" + std::to_string(i) + ".png\nkey esc\n";
    Outcome r = run(script + END);
    EXPECT_TRUE(r.exited()) << r.log;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(shows_message("message" + std::to_string(i) + ".png", cases[i].message)) << cases[i].message;
    EXPECT_EQ(r.log.find("run "), std::string::npos) << r.log;
}

// ---------------------------------------------------------------- the Hypertext dialog

// The dialog from the Miscellaneous menu: a command typed, EXPLODE switched
// on with the name it proposes (the first free "@nnnnn.TNO" beside the
// diagram, probed without leaving a file or touching one that is there),
// OK; the links are saved in the figure's record.
TEST_F(HypertextRun, TheDialogSetsACommandAndALink) {
    FigureAt figure("plain");
    const std::string steps = select(figure) + MAIN_MENU + menu_item(ONE_FIGURE, "MISC") + shot("misc.png") +
                              menu_item(MISC_ONE, "HYPER") + COMMAND_FIELD + "type \"type notes\"\nkey enter\n" +
                              EXPLODE_BOX + "move 300 40\nshot dialog.png\n" + DIALOG_OK;
    struct Case {
        bool taken;  // a file of the first name is there
        const char* proposed;
    } cases[] = {{false, "@00001.TNO"}, {true, "@00002.TNO"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        std::string here = dir + (c.taken ? "/taken" : "/free");
        fs::create_directories(here);
        write_file(here + "/CHART.TNO", diagram_file({figure}));
        if (c.taken) write_file(here + "/@00001.TNO", "keep");
        EditRun run = run_edit_script(here, steps, false, "chart");
        EXPECT_TRUE(run.ran) << run.log;
        EXPECT_TRUE(edit_run_invariants_hold(run));
        EXPECT_EQ(run.log.find("beep"), std::string::npos) << run.log;
        PngImage misc, dialog;
        std::string error;
        ASSERT_TRUE(png_read(here + "/misc.png", &misc, &error)) << error;
        ASSERT_TRUE(png_read(here + "/dialog.png", &dialog, &error)) << error;
        EXPECT_TRUE(find_text(misc, "HYPER", TextFont::SCREEN, 8, 0x000000, 0, 0, 349, 639).found);
        EXPECT_TRUE(find_text(dialog, "Hypertext", TextFont::SCREEN, 8, 0x000000, 0, 0, 349, 639).found);
        EXPECT_TRUE(find_text(dialog, "type notes", TextFont::SMALL, 6, 0x000000, 0, 0, 349, 639).found);
        EXPECT_TRUE(find_text(dialog, c.proposed, TextFont::SMALL, 6, 0x000000, 0, 0, 349, 639).found);

        ASSERT_TRUE(load_diagram_file(here + "/CHART.TNO"));
        ASSERT_EQ(list_count(diagram.figures), 1);
        auto* f = static_cast<Figure*>(list_first(diagram.figures));
        EXPECT_STREQ(f->exec_command, "type notes");  // as typed, for a case-sensitive shell
        EXPECT_STREQ(f->explode_file, c.proposed);
        EXPECT_EQ(f->auto_exec, 0);
        EXPECT_EQ(f->auto_explode, 0);
        empty_diagram();
        EXPECT_FALSE(fs::exists(here + "/" + c.proposed)) << "the probe leaves no file";
        if (c.taken) {
            EXPECT_EQ(read_file(here + "/@00001.TNO"), "keep");
        }
    }
}

// ---------------------------------------------------------------- automatic explode

// A press on an auto-explode figure opens its link; the opened diagram
// records the way back, which is saved with it.
TEST_F(HypertextRun, APressOnAnAutoExplodeFigureOpensTheLinkedDiagram) {
    FigureAt link("link");
    link.link = "OTHER.TNO";
    link.auto_explode = 1;
    const std::string chart = diagram_file({link});
    write("CHART.TNO", chart);
    write("OTHER.TNO", diagram_file({FigureAt("other")}));
    Outcome r = run(press_on(link) + shot("other.png") + "key alt+s\n" + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_EQ(r.count("beep"), 0) << r.log;
    EXPECT_TRUE(foot_shows("other.png", "OTHER.TNO"));
    Saved other = saved(path("OTHER.TNO"));
    EXPECT_EQ(other.parent, "CHART.TNO");
    EXPECT_EQ(other.texts, std::vector<std::string>{"other"});
    EXPECT_EQ(read_file(path("CHART.TNO")), chart);
}

// On a modified diagram the press asks first: NOSAVE opens the link
// without saving, SAVE saves and opens it, and a click outside the
// question leaves the diagram as it is (and still modified).
TEST_F(HypertextRun, AnAutomaticExplodeAsksAboutUnsavedChanges) {
    FigureAt link("link");
    link.link = "OTHER";
    link.auto_explode = 1;
    const std::string chart = diagram_file({link}), other = diagram_file({FigureAt("other")});
    const int row = link.row + 20, col = link.col + 60;
    struct Case {
        const char* name;
        std::string answer;
        std::vector<std::string> chart_after;
        const char* foot;
    } cases[] = {
        {"nosave", nosave_item(row, col), {"link"}, "OTHER.TNO"},
        {"save", save_item(row, col), {"", "link"}, "OTHER.TNO"},
        {"outside", OUTSIDE, {"link"}, "CHART.TNO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("CHART.TNO", chart);
        write("OTHER.TNO", other);
        Outcome r = run(std::string(NEW_FIGURE) + press_on(link) + shot("ask.png") + c.answer + shot("after.png") +
                        END);
        EXPECT_TRUE(r.exited()) << r.log;
        EXPECT_TRUE(shows_label("ask.png", "Save Changes?"));
        EXPECT_TRUE(foot_shows("after.png", c.foot));
        EXPECT_EQ(saved(path("CHART.TNO")).texts, c.chart_after);
        EXPECT_EQ(read_file(path("OTHER.TNO")), other);
    }
    // Left without a choice, the edits are still there to be saved.
    write("CHART.TNO", chart);
    Outcome r = run(std::string(NEW_FIGURE) + press_on(link) + OUTSIDE + "key alt+s\n" + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_EQ(saved(path("CHART.TNO")).texts, (std::vector<std::string>{"", "link"}));
}

// ---------------------------------------------------------------- automatic exec

// The first automatic command of a diagram file asks, showing the command;
// Y runs it, and later automatic commands of that file run without asking.
// The screen comes back as it was.
TEST_F(HypertextRun, AnAutomaticCommandAsksOnceAndRunsOnYes) {
    FigureAt run_it("run it");
    run_it.command = "echo ran >> marker.txt";
    run_it.auto_exec = 1;
    FigureAt again("again", 120, 200);
    again.command = "echo again >> marker.txt";
    again.auto_exec = 1;
    write("CHART.TNO", diagram_file({run_it, again}));
    Outcome r = run(shot("before.png") + press_on(run_it) + shot("ask.png") + "key y\n" + shot("after.png") +
                    press_on(again) + shot("again.png") + press_on(run_it) + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_TRUE(shows_label("ask.png", "Run the command of this figure?"));
    EXPECT_TRUE(shows_small("ask.png", "echo ran >> marker.txt"));
    EXPECT_EQ(r.count("run c:\\command.com /c echo ran >> marker.txt"), 2) << r.log;
    EXPECT_EQ(r.count("run c:\\command.com /c echo again >> marker.txt"), 1) << r.log;
    EXPECT_EQ(r.count("beep"), 1) << "only the question" << r.log;
    EXPECT_EQ(read_file(path("marker.txt")), "ran\nagain\nran\n");
    EXPECT_TRUE(same_screen("before.png", "after.png"));
    EXPECT_TRUE(same_screen("before.png", "again.png"));
}

// The answer holds for the diagram file it was given in: another diagram
// opened by Explode asks again, and back in the first one its commands run
// without asking.  (Exec marks the diagram modified, and the opened one
// takes its parent: each move asks "Save Changes?", answered NOSAVE.)
TEST_F(HypertextRun, EachDiagramFileIsAskedAboutOnce) {
    FigureAt a("a");
    a.command = "echo a >> marker.txt";
    a.auto_exec = 1;
    FigureAt b("b", 120, 200);
    b.link = "OTHER";
    b.auto_explode = 1;
    FigureAt c("c");
    c.command = "echo c >> marker.txt";
    c.auto_exec = 1;
    write("CHART.TNO", diagram_file({a, b}));
    write("OTHER.TNO", diagram_file({c}));
    Outcome r = run(press_on(a) + "key y\n" + press_on(b) + nosave_item(b.row + 20, b.col + 60) + shot("other.png") +
                    press_on(c) + shot("ask.png") + "key n\n" + by_code(56) + nosave_item(AT_ROW, AT_COL) +
                    shot("back.png") + press_on(a) + shot("after.png") + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_TRUE(foot_shows("other.png", "OTHER.TNO"));
    EXPECT_TRUE(shows_label("ask.png", "Run the command of this figure?"));
    EXPECT_TRUE(shows_small("ask.png", "echo c >> marker.txt"));
    EXPECT_TRUE(foot_shows("back.png", "CHART.TNO"));
    EXPECT_FALSE(shows_label("after.png", "Run the command of this figure?"));
    EXPECT_EQ(r.count("run c:\\command.com /c echo a >> marker.txt"), 2) << r.log;
    EXPECT_EQ(r.log.find("echo c"), std::string::npos) << r.log;
    EXPECT_EQ(read_file(path("marker.txt")), "a\na\n");
}

// N (or any key but Y, or a press) runs nothing automatic in that diagram
// file for the rest of the run, and asks no more; the figure is left
// unselected.
TEST_F(HypertextRun, AnAutomaticCommandRefusedRunsNothingAutomaticInThatFile) {
    FigureAt run_it("run it");
    run_it.command = "echo ran >> marker.txt";
    run_it.auto_exec = 1;
    write("CHART.TNO", diagram_file({run_it}));
    for (const char* answer : {"key n\n", "key esc\n", "click left 300 60\n"}) {
        SCOPED_TRACE(answer);
        Outcome r = run(shot("before.png") + press_on(run_it) + answer + shot("after.png") + press_on(run_it) +
                        shot("again.png") + END);
        EXPECT_TRUE(r.exited()) << r.log;
        EXPECT_EQ(r.log.find("run "), std::string::npos) << r.log;
        EXPECT_EQ(r.count("beep"), 1) << "asked once" << r.log;
        EXPECT_FALSE(fs::exists(path("marker.txt")));
        EXPECT_TRUE(same_screen("before.png", "after.png"));
        EXPECT_TRUE(same_screen("before.png", "again.png"));
    }
}

// A command that cannot be started is reported after the screen is back:
// the configured EDITOR program that does not exist gives the cause "No
// such file or directory"; a command too long for DOS gives no cause.
TEST_F(HypertextRun, ACommandThatCannotStartIsReported) {
    FigureAt run_it("run it");
    run_it.command = "notes.txt";
    run_it.auto_exec = 1;
    write("CHART.TNO", diagram_file({run_it}));
    write("user/TANO.CFG", "EDITOR = NOSUCHED\r\n");
    Outcome r = run(press_on(run_it) + "key y\n" + shot("failed.png") + "key esc\n" + shot("cause.png") +
                    "key esc\n" + shot("after.png") + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_EQ(r.count("run NOSUCHED notes.txt"), 1) << r.log;
    EXPECT_TRUE(shows_message("failed.png", "Could not execute the EXEC command"));
    EXPECT_TRUE(shows_message("cause.png", "CAUSE: No such file or directory"));
    EXPECT_FALSE(shows_message("after.png", "CAUSE"));

    std::remove(path("user/TANO.CFG").c_str());
    run_it.command = "echo " + std::string(130, 'x');
    write("CHART.TNO", diagram_file({run_it}));
    r = run(press_on(run_it) + "key y\n" + shot("failed.png") + "key esc\n" + shot("after.png") + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_TRUE(shows_message("failed.png", "Could not execute the EXEC command"));
    EXPECT_FALSE(shows_message("after.png", "CAUSE"));
    EXPECT_EQ(r.count("beep"), 2) << "the question and one message" << r.log;
}

}  // namespace
