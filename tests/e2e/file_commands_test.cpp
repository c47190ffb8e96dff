// The file commands in the running editor, headless, as a person uses them:
// the File Menu from the command panel's FILE button, Open through the file
// dialog with the "Save Changes?" question and each answer, Import merging
// another diagram, Save As and Write (their bytes are Save's, the foot shows
// the new name, another existing file is written over only after a yes),
// Revert and Clear with their "Are you sure?", Exit and the end of a script
// on a modified diagram, About, Help's program, File Properties, and the
// refusals (read-only files, names that are no diagram, files that cannot be
// read or written), after which nothing is lost.  Files are read back with
// the real reader; what the screen shows is read off the shots.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "model/diagram_file.h"
#include "model/objects.h"
#include "platform/kit.h"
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

// ---------------------------------------------------------------- where things are on the screen
// The colour display: 640 x 350, the command panel from column 533.

// The panel's FILE button; the File Menu opens at the pointer there and is
// pushed up and left into the drawing area: 13 items in 4 columns and 4 rows.
const char FILE_BUTTON[] = "click left 308 560\n";
enum FileItem { SAVE, SAVEAS, WRITE, PROPS, OPEN, IMPORT, CLEAR, REVERT, DOS, PRINT, ABOUT, HELP, EXIT };
std::string click(int row, int col) { return "click left " + std::to_string(row) + " " + std::to_string(col) + "\n"; }
std::string file_menu(FileItem item) {
    int i = static_cast<int>(item);
    return std::string(FILE_BUTTON) + click(266 + 15 + 15 * (i / 4) + 7, 279 + 60 * (i % 4) + 30);
}
// A two-item confirmation opened at the pointer (row, col), where nothing
// pushes it aside: its first and second item.
std::string first_item(int row, int col) { return click(row + 15 + 7, col + 30); }
std::string second_item(int row, int col) { return click(row + 15 + 7, col + 90); }
// The confirmations of the File Menu's items open where the menu opened
// (their items put the pointer back there) and are pushed left.
const std::string CONFIRM = first_item(308, 399), CANCEL = second_item(308, 399);
// "Save Changes?" after Alt+X with the pointer at (100, 100).
const char POINTER[] = "move 100 100\n";
const std::string SAVE_ANSWER = first_item(100, 100), NOSAVE_ANSWER = second_item(100, 100);
const std::string OUTSIDE = click(250, 400);
// Typing a name into the file dialog's field and choosing it.
std::string choose(const std::string& name) {
    std::string typed;
    for (char c : name) typed += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return "key ins\ntype \"" + typed + "\"\nkey enter\nkey enter\n";
}
// A new figure made by dragging over empty space: the diagram is modified.
const char NEW_FIGURE[] = "drag left 100 100 160 220\n";
const char END[] = "key ctrl+esc\n";

// ---------------------------------------------------------------- diagrams

// A file of figures with texts at (row, col) of the screen at the start
// view (origin 10000, 10000); optionally the first two joined.
std::string diagram_file(const std::vector<std::string>& texts, bool joined = false, int group = 0) {
    empty_diagram();
    reset_diagram_settings(settings);
    std::vector<Figure*> made;
    int row = 40;
    for (const std::string& t : texts) {
        Figure* f = add_figure(BOX, 10000 + row, 10200, 40, 120, t.c_str());
        f->group = static_cast<int16_t>(group);
        made.push_back(f);
        row += 80;
    }
    if (joined && made.size() >= 2) {
        Connector* c = blank_connector();
        c->from = made[0];
        c->to = made[1];
        c->from_id = made[0]->id;
        c->to_id = made[1]->id;
    }
    std::vector<uint8_t> out;
    write_diagram_bytes(out);
    empty_diagram();
    return std::string(out.begin(), out.end());
}

// The figure texts of a diagram file, sorted ("" for a figure without
// text); "unreadable" when the reader refuses it.
std::vector<std::string> texts_of(const std::string& path) {
    std::vector<std::string> texts;
    if (!load_diagram_file(path)) return {"unreadable"};
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        auto* f = static_cast<Figure*>(n->data);
        texts.push_back(f->text ? f->text : "");
    }
    empty_diagram();
    std::sort(texts.begin(), texts.end());
    return texts;
}

struct Outcome {
    int status = -1;
    std::string log;
    bool exited() const { return status == 0 && log.find("exit\n") != std::string::npos; }
    bool asked_at_the_end() const { return log.size() >= 11 && log.compare(log.size() - 11, 11, "script-end\n") == 0; }
    int beeps() const {
        int n = 0;
        std::istringstream in(log);
        std::string line;
        while (std::getline(in, line)) n += line == "beep";
        return n;
    }
};

class FileCommandRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = scratch_dir(std::string("file_run_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir + "/user");
        fs::create_directories(dir + "/home");
    }
    void TearDown() override { empty_diagram(); }

    std::string path(const std::string& name) const { return dir + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const { write_file(path(name), bytes); }

    // Runs "tanodraw ARG" in the scratch folder (mapped as D: too) on the
    // script, with user and home folders of its own.  file_limit, when not
    // 0, is the largest file the editor may write (as on a full disk).
    Outcome run(const std::string& script, const std::string& arg = "CHART", rlim_t file_limit = 0) {
        write("script.txt", script);
        std::remove(path("log.txt").c_str());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "TANO", 4) != 0) env.push_back(*e);
        env.push_back("TANOUSER=" + dir + "/user");
        env.push_back("TANOHOME=" + dir + "/home");
        env.push_back("TANODRAW_DRIVE_D=" + dir);
        env.push_back("TANODRAW_SCRIPT=script.txt");
        env.push_back("TANODRAW_LOG=log.txt");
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
            if (file_limit) {
                struct rlimit limit = {file_limit, file_limit};
                setrlimit(RLIMIT_FSIZE, &limit);
                signal(SIGXFSZ, SIG_IGN);
            }
            alarm(120);
            if (arg.empty())
                execle(program.c_str(), program.c_str(), static_cast<char*>(nullptr), envp.data());
            else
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

    PngImage shot(const std::string& name) const {
        return read_shot(path(name));
    }
    // A message (white in the screen font) anywhere on the shot.
    bool shows_message(const std::string& name, const std::string& text) const {
        PngImage image = shot(name);
        return screen_text_shown(image, text);
    }
    // A title or a menu label (black, the menu colour, in the screen font).
    bool shows_label(const std::string& name, const std::string& text, uint32_t ink = 0x000000) const {
        PngImage image = shot(name);
        return screen_text_shown(image, text, ink);
    }
    // Small text (black) anywhere, as in popups.
    bool shows_small(const std::string& name, const std::string& text) const {
        PngImage image = shot(name);
        return find_text(image, text, TextFont::SMALL, 6, 0x000000, 0, 0, image.height - 1, image.width - 1).found;
    }
    // The file name at the foot of the command panel.
    bool foot_shows(const std::string& name, const std::string& file) const {
        PngImage image = shot(name);
        return find_text(image, file, TextFont::SMALL, 6, 0x000000, 335, 533, 349, 639).found;
    }

    std::string dir;
};

// ---------------------------------------------------------------- Open

// Open replaces the diagram by the file chosen in the dialog, and the foot
// shows its name; the next Open starts from the diagram open before.
TEST_F(FileCommandRun, OpenReplacesTheDiagram) {
    const std::string chart = diagram_file({"chart"}), other = diagram_file({"other"});
    write("CHART.TNO", chart);
    write("OTHER.TNO", other);
    Outcome r = run(std::string("move 50 50\nkey alt+o\n") + choose("OTHER") + "move 60 60\nshot other.png\n" +
                    "key alt+o\nmove 55 55\nshot dialog.png\nkey enter\nmove 60 60\nshot back.png\nkey alt+s\n" + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_EQ(r.beeps(), 0) << r.log;
    EXPECT_TRUE(foot_shows("other.png", "OTHER.TNO"));
    EXPECT_TRUE(shows_small("dialog.png", "CHART.TNO")) << "the dialog starts from the diagram open before";
    EXPECT_TRUE(foot_shows("back.png", "CHART.TNO"));
    EXPECT_EQ(read_file(path("OTHER.TNO")), other);
    EXPECT_EQ(texts_of(path("CHART.TNO")), std::vector<std::string>{"chart"});
}

// On a modified diagram Open asks first: NOSAVE opens without saving, SAVE
// saves and opens, a click outside the question keeps the diagram as it is.
TEST_F(FileCommandRun, OpenAsksAboutUnsavedChanges) {
    const std::string chart = diagram_file({"chart"}), other = diagram_file({"other"});
    const std::string ask = std::string(NEW_FIGURE) + "move 50 50\nkey alt+o\n" + choose("OTHER") +
                            "move 250 450\nshot ask.png\n";
    struct Case {
        const char* name;
        std::string answer;
        std::vector<std::string> chart_after;
        const char* foot;
    } cases[] = {
        {"nosave", second_item(50, 50), {"chart"}, "OTHER.TNO"},
        {"save", first_item(50, 50), {"", "chart"}, "OTHER.TNO"},
        {"outside", OUTSIDE, {"chart"}, "CHART.TNO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("CHART.TNO", chart);
        write("OTHER.TNO", other);
        Outcome r = run(ask + c.answer + "move 60 60\nshot after.png\n" + END);
        EXPECT_TRUE(r.exited()) << r.log;
        EXPECT_TRUE(shows_label("ask.png", "Save Changes?"));
        EXPECT_TRUE(shows_label("ask.png", "NOSAVE"));
        EXPECT_TRUE(foot_shows("after.png", c.foot));
        EXPECT_EQ(texts_of(path("CHART.TNO")), c.chart_after);
        EXPECT_EQ(read_file(path("OTHER.TNO")), other);
    }
}

// Names that are no diagram, and files that cannot be read, are refused
// with their messages, and the diagram stays: a folder named like a
// diagram is not a new diagram that a later Save would write over.
TEST_F(FileCommandRun, OpenRefusesWhatIsNoDiagram) {
    const std::string chart = diagram_file({"chart"});
    write("CHART.TNO", chart);
    write("JUNK.TNO", "NOT A DIAGRAM");
    fs::create_directories(path("FOLDER.TNO"));
    fs::create_directories(path("SUB"));
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"NOTE.DOC", "File must have .TNO extension"},
        {"D:\\SUB\\", "Invalid file name"},
        {"JUNK", "File is improper format for load"},
        {"FOLDER", "Unable to access file"},
        {"A:\\CHART.TNO", "Unable to access file"},  // a drive that is not ready
    };
    std::string script;
    for (size_t i = 0; i < std::size(cases); ++i)
        script += std::string("move 50 50\nkey alt+o\n") + choose(cases[i].typed) + "move 51 51\nshot refused" +
                  std::to_string(i) + ".png\nkey esc\n";
    Outcome r = run(script + "move 60 60\nshot after.png\n" + NEW_FIGURE + "key alt+s\n" + END);
    EXPECT_TRUE(r.exited()) << r.log;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(shows_message("refused" + std::to_string(i) + ".png", cases[i].message)) << cases[i].typed;
    EXPECT_TRUE(foot_shows("after.png", "CHART.TNO"));
    EXPECT_EQ(texts_of(path("CHART.TNO")), (std::vector<std::string>{"", "chart"}));
    EXPECT_EQ(read_file(path("JUNK.TNO")), "NOT A DIAGRAM");
    EXPECT_TRUE(fs::is_directory(path("FOLDER.TNO")));

    // Started on the folder, the editor shows the message and ends.
    r = run("move 50 50\nshot start.png\nkey esc\n" + std::string(END), "FOLDER");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(shows_message("start.png", "Unable to access file"));
    EXPECT_TRUE(fs::is_directory(path("FOLDER.TNO")));
}

// ---------------------------------------------------------------- Import

// The file's figures come in centred on the pointer (where the File Menu
// was opened) with ids after the diagram's own and their own group, exactly
// as the reader's merge places them; the screen is a fresh redraw.
TEST_F(FileCommandRun, ImportMergesADiagramAroundThePointer) {
    const std::string chart = diagram_file({"base"}, false, 1);
    const std::string parts = diagram_file({"part one", "part two"}, true, 1);
    write("CHART.TNO", chart);
    write("PARTS.TNO", parts);
    EditRun run = run_edit_script(dir, file_menu(IMPORT) + choose("PARTS"), false, "chart", "TANODRAW_DRIVE_D=" + dir);
    EXPECT_TRUE(edit_run_invariants_hold(run));
    EXPECT_EQ(run.log.find("beep"), std::string::npos) << run.log;

    // The reference: the same merge in this process, at the FILE button's
    // place in diagram units.
    using Shape = std::tuple<std::string, int, int, int, int, int>;
    auto shapes = [] {
        std::set<Shape> out;
        for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
            auto* f = static_cast<Figure*>(n->data);
            out.insert({f->text ? f->text : "", f->top, f->left, f->height, f->width, f->group});
        }
        return out;
    };
    ASSERT_TRUE(load_diagram_file(path("CHART.TNO")));
    std::set<Shape> saved = shapes();
    std::set<int> ids;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n))
        ids.insert(static_cast<Figure*>(n->data)->id);
    EXPECT_EQ(ids, (std::set<int>{1, 2, 3}));
    ASSERT_EQ(list_count(diagram.connectors), 1);
    auto* c = static_cast<Connector*>(list_first(diagram.connectors));
    std::set<std::string> ends = {c->from->text, c->to->text};
    EXPECT_EQ(ends, (std::set<std::string>{"part one", "part two"}));

    load_diagram_file(path("CHART.TNO"));
    empty_diagram();
    std::string chart_bytes = chart;
    ASSERT_EQ(read_diagram_bytes(reinterpret_cast<const uint8_t*>(chart_bytes.data()), chart_bytes.size(), false,
                                 false),
              READ_OK);
    ASSERT_EQ(read_diagram_bytes(reinterpret_cast<const uint8_t*>(parts.data()), parts.size(), true, false,
                                 MergePlace{10000 + 308, 10000 + 560}),
              READ_OK);
    std::vector<uint8_t> reference;
    write_diagram_bytes(reference);
    ASSERT_EQ(read_diagram_bytes(reference.data(), reference.size(), false, true), READ_OK);
    empty_diagram();
    ASSERT_EQ(read_diagram_bytes(reference.data(), reference.size(), false, false), READ_OK);
    EXPECT_EQ(saved, shapes());
    // Centred on the pointer: the parts' box (rows 10040 to 10159, columns
    // 10200 to 10319, half sizes 59 and 59) has its middle at the FILE
    // button; the groups differ.
    std::set<int> groups;
    for (const Shape& s : saved) {
        groups.insert(std::get<5>(s));
        if (std::get<0>(s) == "part one") {
            EXPECT_EQ(std::get<1>(s), 10308 - 59);
            EXPECT_EQ(std::get<2>(s), 10560 - 59);
        }
    }
    EXPECT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.count(0), 0u);
}

// A name whose file is missing where it was typed is taken from the
// installation (TANOHOME); missing there too, or no diagram, it is refused
// and the diagram stays as it was.
TEST_F(FileCommandRun, ImportFallsBackOnTheHomeFolderAndRefusesWhatIsNoDiagram) {
    write("CHART.TNO", diagram_file({"chart"}));
    write("home/LIBRARY.TNO", diagram_file({"from home"}));
    write("JUNK.TNO", "NOT A DIAGRAM");
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"MISSING", "Could not open file to import"},
        {"JUNK", "File is improper format for load"},
        {"LIST.DOC", "File must have .TNO extension"},
        {"TOOLONGNAME", "Invalid file name"},
    };
    std::string script;
    for (size_t i = 0; i < std::size(cases); ++i)
        script += file_menu(IMPORT) + choose(cases[i].typed) + "move 150 150\nshot refused" + std::to_string(i) +
                  ".png\nkey esc\n";
    Outcome r = run(script + file_menu(IMPORT) + choose("D:\\NOWHERE\\LIBRARY") + "key alt+s\n" + END);
    EXPECT_TRUE(r.exited()) << r.log;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(shows_message("refused" + std::to_string(i) + ".png", cases[i].message)) << cases[i].typed;
    EXPECT_EQ(texts_of(path("CHART.TNO")), (std::vector<std::string>{"chart", "from home"}));
}

// ---------------------------------------------------------------- Save As and Write

// Save As writes exactly the bytes Save writes, the diagram takes the new
// name (the foot shows it, the next Save goes there), and the old file
// stays as it was.
TEST_F(FileCommandRun, SaveAsWritesSavesBytesUnderTheNewName) {
    const std::string chart = diagram_file({"first", "second"}, true);
    write("CHART.TNO", chart);
    Outcome r = run(file_menu(SAVEAS) + choose("D:\\NEW") + "move 200 300\nshot foot.png\n" + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_EQ(r.beeps(), 0) << r.log;
    EXPECT_TRUE(foot_shows("foot.png", "NEW.TNO"));
    EXPECT_EQ(read_file(path("CHART.TNO")), chart);
    const std::string saved_as = read_file(path("NEW.TNO"));

    // Save itself, from the same start.
    std::remove(path("NEW.TNO").c_str());
    r = run("key alt+s\n" + std::string(END));
    EXPECT_EQ(saved_as, read_file(path("CHART.TNO")));

    // After Save As the diagram lives under its new name.
    write("CHART.TNO", chart);
    r = run(file_menu(SAVEAS) + choose("D:\\NEW") + NEW_FIGURE + "key alt+s\n" + END);
    EXPECT_EQ(read_file(path("CHART.TNO")), chart);
    EXPECT_EQ(texts_of(path("NEW.TNO")), (std::vector<std::string>{"", "first", "second"}));
}

// With backups on (BACKUP = 1), Save copies the file saved before; Save As
// and Write make no backup.
TEST_F(FileCommandRun, OnlySaveMakesTheBackupCopy) {
    const std::string chart = diagram_file({"chart"});
    write("CHART.TNO", chart);
    write("user/TANO.CFG", "BACKUP = 1\r\n");
    Outcome r = run(file_menu(SAVEAS) + choose("NEW") + POINTER + "key alt+w\n" + choose("COPY") + NEW_FIGURE +
                    "key alt+s\n" + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_EQ(r.beeps(), 0) << r.log;
    EXPECT_FALSE(fs::exists(path("CHART.BAK")));
    EXPECT_FALSE(fs::exists(path("COPY.BAK")));
    EXPECT_EQ(texts_of(path("NEW.BAK")), std::vector<std::string>{"chart"});
    EXPECT_EQ(texts_of(path("NEW.TNO")), (std::vector<std::string>{"", "chart"}));
}

// Another file that exists is written over only after Y; the diagram's own
// read-only file is refused, while a new name works and makes the diagram
// writable under it.
TEST_F(FileCommandRun, SaveAsAsksBeforeWritingOverAnotherFile) {
    const std::string chart = diagram_file({"chart"}), other = diagram_file({"other"});
    write("CHART.TNO", chart);
    write("OTHER.TNO", other);
    const std::string to_other = file_menu(SAVEAS) + choose("OTHER") + "move 150 150\nshot ask.png\n";
    Outcome r = run(to_other + "key n\nmove 200 300\nshot no.png\n" + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_TRUE(shows_message("ask.png", "File exists - overwrite? (Y/N)"));
    EXPECT_EQ(read_file(path("OTHER.TNO")), other);
    EXPECT_TRUE(foot_shows("no.png", "CHART.TNO"));

    r = run(to_other + "key y\nmove 200 300\nshot yes.png\n" + END);
    EXPECT_EQ(texts_of(path("OTHER.TNO")), std::vector<std::string>{"chart"});
    EXPECT_TRUE(foot_shows("yes.png", "OTHER.TNO"));

    write("OTHER.TNO", other);
    chmod(path("CHART.TNO").c_str(), 0444);
    r = run(file_menu(SAVEAS) + choose("CHART") + "move 150 150\nshot own.png\nkey esc\n" + file_menu(SAVEAS) +
            choose("FREE") + NEW_FIGURE + "key alt+s\n" + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_TRUE(shows_message("own.png", "Read-only file"));
    EXPECT_EQ(read_file(path("CHART.TNO")), chart);
    EXPECT_EQ(texts_of(path("FREE.TNO")), (std::vector<std::string>{"", "chart"}));
    chmod(path("CHART.TNO").c_str(), 0644);
}

// A Save As that cannot write leaves neither a file nor a changed name:
// a folder in the way, a drive that is not ready, a full disk.
TEST_F(FileCommandRun, AFailedSaveAsLeavesNoFileAndTheName) {
    const std::string big = diagram_file(std::vector<std::string>(100, std::string(990, 'x')));
    write("CHART.TNO", big);
    fs::create_directories(path("PLACE.TNO"));
    const std::string after = "move 200 300\nshot after.png\n" + std::string(NEW_FIGURE) + "key alt+s\n" + END;
    struct Case {
        const char* typed;
        const char* message;
        rlim_t limit;
    } cases[] = {
        {"PLACE", "Could not open file for saving", 0},
        {"A:\\NEW", "Could not open file for saving", 0},
        {"D:\\NEW", "Could not save file - check disk", 32 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        write("CHART.TNO", big);
        Outcome r = run(file_menu(SAVEAS) + choose(c.typed) + "move 150 150\nshot failed.png\nkey esc\n" +
                            (c.limit ? std::string(END) : after),
                        "CHART", c.limit);
        EXPECT_TRUE(r.exited()) << r.log;
        EXPECT_TRUE(shows_message("failed.png", c.message));
        EXPECT_FALSE(fs::exists(path("NEW.TNO")));
        EXPECT_TRUE(fs::is_directory(path("PLACE.TNO")));
        if (c.limit) {
            EXPECT_EQ(read_file(path("CHART.TNO")), big);
        } else {
            EXPECT_TRUE(foot_shows("after.png", "CHART.TNO"));
            EXPECT_EQ(texts_of(path("CHART.TNO")).size(), 101u) << "the next Save still writes the diagram's own file";
        }
    }
}

// Write saves a copy with Save's bytes; the diagram keeps its name and
// stays modified (Exit asks), unless the copy went to its own file.  A
// read-only diagram cannot be written onto its own file.
TEST_F(FileCommandRun, WriteSavesACopyAndKeepsTheName) {
    const std::string chart = diagram_file({"chart"});
    write("CHART.TNO", chart);
    Outcome r = run(std::string(NEW_FIGURE) + POINTER + "key alt+w\n" + choose("COPY") +
                    "move 200 300\nshot written.png\n" + POINTER + "key alt+x\nmove 250 450\nshot ask.png\n" +
                    NOSAVE_ANSWER);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_TRUE(foot_shows("written.png", "CHART.TNO"));
    EXPECT_TRUE(shows_label("ask.png", "Save Changes?"));
    EXPECT_EQ(read_file(path("CHART.TNO")), chart);
    const std::string copy = read_file(path("COPY.TNO"));
    r = run(std::string(NEW_FIGURE) + "key alt+s\n" + END);
    EXPECT_EQ(copy, read_file(path("CHART.TNO"))) << "the copy holds Save's bytes";

    // Onto its own file: saved, nothing left to ask about.
    write("CHART.TNO", chart);
    r = run(std::string(NEW_FIGURE) + POINTER + "key alt+w\n" + choose("CHART") + "key alt+x\n");
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_EQ(texts_of(path("CHART.TNO")), (std::vector<std::string>{"", "chart"}));

    write("CHART.TNO", chart);
    chmod(path("CHART.TNO").c_str(), 0444);
    r = run(std::string(POINTER) + "key alt+w\n" + choose("CHART") + "move 101 101\nshot own.png\nkey esc\n" + END);
    chmod(path("CHART.TNO").c_str(), 0644);
    EXPECT_TRUE(shows_message("own.png", "Read-only file"));
    EXPECT_EQ(read_file(path("CHART.TNO")), chart);
}

// ---------------------------------------------------------------- Revert and Clear

// Revert brings back the file's content after "Are you sure?"; CANCEL keeps
// the changes.  Either way the screen is a fresh redraw.
TEST_F(FileCommandRun, RevertBringsBackTheFile) {
    const std::string chart = diagram_file({"chart"}, false);
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        write("CHART.TNO", chart);
        EditRun run = run_edit_script(dir, std::string(NEW_FIGURE) + file_menu(REVERT) +
                                               "move 309 561\nshot sure.png\n" + (confirm ? CONFIRM : CANCEL),
                                      false, "chart");
        EXPECT_TRUE(edit_run_invariants_hold(run));
        EXPECT_TRUE(shows_label("sure.png", "Are you sure?"));
        EXPECT_TRUE(shows_label("sure.png", "CONFRM"));
        const std::vector<std::string> want =
            confirm ? std::vector<std::string>{"chart"} : std::vector<std::string>{"", "chart"};
        EXPECT_EQ(texts_of(path("CHART.TNO")), want);
    }
}

// Clear empties the diagram (into the deleted lists, which a file does not
// hold) after "Are you sure?"; CANCEL keeps it.
TEST_F(FileCommandRun, ClearEmptiesTheDiagram) {
    const std::string chart = diagram_file({"one", "two"}, true);
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        write("CHART.TNO", chart);
        EditRun run = run_edit_script(dir, file_menu(CLEAR) + (confirm ? CONFIRM : CANCEL), false, "chart");
        EXPECT_TRUE(edit_run_invariants_hold(run));
        const std::vector<std::string> want =
            confirm ? std::vector<std::string>{} : std::vector<std::string>{"one", "two"};
        EXPECT_EQ(texts_of(path("CHART.TNO")), want);
    }
}

// ---------------------------------------------------------------- Exit

// Exit ends at once on an unchanged diagram; on a modified one it asks:
// NOSAVE ends without writing, SAVE writes and ends, a click outside goes
// on editing.  The end of a script (the window's close button) takes the
// same path: on a modified diagram the question waits.
TEST_F(FileCommandRun, ExitAsksAboutUnsavedChanges) {
    const std::string chart = diagram_file({"chart"});
    struct Case {
        const char* name;
        std::string script;
        bool exits;                  // by the answer, before the script's end
        std::vector<std::string> after;
    } cases[] = {
        {"unchanged", std::string(POINTER) + "key alt+x\n", true, {"chart"}},
        {"nosave", std::string(NEW_FIGURE) + POINTER + "key alt+x\nmove 250 450\nshot ask.png\n" + NOSAVE_ANSWER,
         true, {"chart"}},
        {"save", std::string(NEW_FIGURE) + POINTER + "key alt+x\n" + SAVE_ANSWER, true, {"", "chart"}},
        {"outside", std::string(NEW_FIGURE) + POINTER + "key alt+x\n" + OUTSIDE + "move 60 60\nshot going.png\n" + END,
         true, {"chart"}},
        {"menu", std::string(NEW_FIGURE) + file_menu(EXIT) + first_item(308, 399), true, {"", "chart"}},
        {"script end, unchanged", "move 60 60\n", true, {"chart"}},
        {"script end, modified", NEW_FIGURE, false, {"chart"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("CHART.TNO", chart);
        Outcome r = run(c.script);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.exited(), c.exits) << r.log;
        EXPECT_EQ(r.asked_at_the_end(), !c.exits) << r.log;
        EXPECT_EQ(texts_of(path("CHART.TNO")), c.after);
        if (std::string(c.name) == "nosave") {
            EXPECT_TRUE(shows_label("ask.png", "Save Changes?"));
        }
        if (std::string(c.name) == "outside") {
            EXPECT_NE(r.log.find("shot going.png\nexit\n"), std::string::npos);
        }
    }
}

// A read-only diagram with changes asks too, and its SAVE saves under
// another name through the Save As dialog; Save & Exit whose save fails
// stays, with the message, and nothing is lost.
TEST_F(FileCommandRun, ExitKeepsChangesThatCannotBeSavedWhereTheyCameFrom) {
    const std::string chart = diagram_file({"chart"});
    write("CHART.TNO", chart);
    chmod(path("CHART.TNO").c_str(), 0444);
    Outcome r = run(std::string(NEW_FIGURE) + POINTER + "key alt+x\n" + SAVE_ANSWER + choose("SAFE"));
    chmod(path("CHART.TNO").c_str(), 0644);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_EQ(read_file(path("CHART.TNO")), chart);
    EXPECT_EQ(texts_of(path("SAFE.TNO")), (std::vector<std::string>{"", "chart"}));

    // The Save As dialog cancelled: the editor goes on.
    chmod(path("CHART.TNO").c_str(), 0444);
    r = run(std::string(NEW_FIGURE) + POINTER + "key alt+x\n" + SAVE_ANSWER + "key esc\nmove 60 60\nshot going.png\n" +
            END);
    chmod(path("CHART.TNO").c_str(), 0644);
    EXPECT_NE(r.log.find("shot going.png\nexit\n"), std::string::npos) << r.log;

    // A full disk: the message, and the editor goes on with the diagram.
    const std::string big = diagram_file(std::vector<std::string>(100, std::string(990, 'x')));
    write("CHART.TNO", big);
    r = run(std::string(NEW_FIGURE) + POINTER + "key alt+x\n" + SAVE_ANSWER + "move 101 101\nshot failed.png\n" +
                "key esc\nmove 60 60\nshot going.png\n" + END,
            "CHART", 32 * 1024);
    EXPECT_TRUE(shows_message("failed.png", "Could not save file - check disk"));
    EXPECT_NE(r.log.find("shot going.png\nexit\n"), std::string::npos) << r.log;
    EXPECT_EQ(read_file(path("CHART.TNO")), big);
}

// ---------------------------------------------------------------- About, Help, File Properties

// About shows the program, the file (its last 32 characters) and the
// counts, and closes on a key with the screen as it was.
TEST_F(FileCommandRun, AboutShowsTheFileAndItsCounts) {
    fs::create_directories(path("AAAAAAAA/BBBBBBBB/CCCCCCCC"));
    const std::string name = "D:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\LONGNAME.TNO";
    write("AAAAAAAA/BBBBBBBB/CCCCCCCC/LONGNAME.TNO", diagram_file({"one", "two", "three"}, true));
    Outcome r = run("move 60 60\nshot before.png\nkey alt+i\nmove 61 61\nshot about.png\nkey x\nmove 60 60\n"
                    "shot after.png\n" + std::string(END),
                    name);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_TRUE(shows_label("about.png", "About TANO"));
    EXPECT_TRUE(shows_small("about.png", "TANO  Version 5.0"));
    EXPECT_TRUE(shows_small("about.png", "File:  " + name.substr(name.size() - 32)));
    EXPECT_FALSE(shows_small("about.png", name.substr(name.size() - 33)));
    EXPECT_TRUE(shows_small("about.png", "Number of figures:       3"));
    EXPECT_TRUE(shows_small("about.png", "Number of connectors:    1"));
    EXPECT_TRUE(shows_small("about.png", "Available memory:"));
    EXPECT_EQ(shot("before.png").pixels, shot("after.png").pixels);
}

// Help runs the configured program on TANO.HLP of the installation, with
// the options written after its name; its exit code is no failure.  A
// program that cannot run, or none configured, gives the message.
TEST_F(FileCommandRun, HelpRunsTheConfiguredProgram) {
    write("home/TANO.HLP", "help text\n");
    write("SHOWHELP.SH", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args.txt\"\nexit 3\n");
    chmod(path("SHOWHELP.SH").c_str(), 0755);
    struct Case {
        const char* config;
        const char* run_line;  // after "run "; empty: no program runs
        const char* args;      // what the program got; empty: not run
        bool message;
    } cases[] = {
        {"HELP = D:\\SHOWHELP.SH\r\nEDITOR = D:\\OTHER.SH\r\n", "D:\\SHOWHELP.SH ", "", false},
        {"EDITOR = \"D:\\SHOWHELP.SH -r\"\r\n", "D:\\SHOWHELP.SH -r ", "-r ", false},
        {"HELP = D:\\MISSING.EXE\r\n", "D:\\MISSING.EXE ", nullptr, true},
        {"", nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        write("user/TANO.CFG", c.config);
        std::remove(path("args.txt").c_str());
        Outcome r = run(std::string(POINTER) + "key f1\nmove 101 101\nshot help.png\n" + (c.message ? "key esc\n" : "") +
                        END);
        EXPECT_TRUE(r.exited()) << r.log;
        EXPECT_EQ(r.beeps(), c.message ? 1 : 0) << r.log;
        if (c.message) {
            EXPECT_TRUE(shows_message("help.png", "See file TANO.HLP for help information"));
        }
        size_t at = r.log.find("run ");
        if (!c.run_line) {
            EXPECT_EQ(at, std::string::npos) << r.log;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << r.log;
        std::string line = r.log.substr(at + 4, r.log.find('\n', at) - at - 4);
        EXPECT_EQ(line.substr(0, std::strlen(c.run_line)), c.run_line);
        EXPECT_EQ(line.substr(line.size() - 14), "\\HOME\\TANO.HLP") << line;
        if (c.args) {
            EXPECT_EQ(read_file(path("args.txt")), std::string(c.args) + dir + "/home/TANO.HLP\n");
        }
    }
}

// File Properties sets the file's read-only attribute (and the diagram's
// state) when the box is ticked and accepted; Save then refuses.  Unticked
// and accepted with "o", the file is writable again; Esc changes nothing.
TEST_F(FileCommandRun, FilePropertiesWriteProtectsTheFile) {
    const std::string chart = diagram_file({"chart"});
    write("CHART.TNO", chart);
    // The popup opens where the File Menu opened and is pushed up and left.
    const int top = 350 - 57, left = 532 - 213;
    const std::string box = click(top + 20, left + 115), ok = click(top + 40, left + 150);
    auto mode = [&] {
        struct stat st;
        return stat(path("CHART.TNO").c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    };
    Outcome r = run(file_menu(PROPS) + "move 309 561\nshot props.png\n" + box + ok + NEW_FIGURE + POINTER +
                    "key alt+s\nmove 101 101\nshot refused.png\nkey esc\n" + END);
    EXPECT_TRUE(r.exited()) << r.log;
    EXPECT_TRUE(shows_label("props.png", "File Properties"));
    EXPECT_TRUE(shows_small("props.png", "WRITE PROTECT:"));
    EXPECT_TRUE(shows_message("refused.png", "Read-only file"));
    EXPECT_EQ(mode(), 0444);
    EXPECT_EQ(read_file(path("CHART.TNO")), chart);

    r = run(file_menu(PROPS) + box + "key esc\n" + NEW_FIGURE + "key alt+s\n" + END);
    EXPECT_EQ(mode(), 0444);
    EXPECT_EQ(read_file(path("CHART.TNO")), chart);

    r = run(file_menu(PROPS) + box + "key o\n" + NEW_FIGURE + "key alt+s\n" + END);
    EXPECT_EQ(r.beeps(), 0) << r.log;
    EXPECT_EQ(mode(), 0644);
    EXPECT_EQ(texts_of(path("CHART.TNO")), (std::vector<std::string>{"", "chart"}));
}

// The File Menu: its items in order, SAVE lit while the diagram is
// modified, PRINT only while no figure is selected.
TEST_F(FileCommandRun, FileMenuOffersItsItems) {
    write("CHART.TNO", diagram_file({"chart"}));
    Outcome r = run(std::string(FILE_BUTTON) + "move 250 300\nshot plain.png\nkey esc\n" + NEW_FIGURE + FILE_BUTTON +
                    "move 250 300\nshot modified.png\nkey esc\nhold ctrl on\nclick right 100 100\nhold ctrl off\n" +
                    FILE_BUTTON + "move 250 300\nshot selected.png\nkey esc\n" + END);
    EXPECT_TRUE(r.exited()) << r.log;
    PngImage plain = shot("plain.png");
    EXPECT_TRUE(shows_label("plain.png", "File Menu"));
    const char* labels[] = {"SAVE",   "SAVEAS", "WRITE", "PROPS", "OPEN", "IMPORT", "CLEAR",
                            "REVERT", "DOS",    "PRINT", "ABOUT", "HELP", "EXIT"};
    for (int i = 0; i < 13; ++i) {
        int row = 281 + 15 * (i / 4), col = 279 + 60 * (i % 4);
        EXPECT_TRUE(find_text(plain, labels[i], TextFont::SCREEN, 8, 0x000000, row, col, row + 14, col + 59).found)
            << labels[i];
    }
    const uint32_t lit = kit_ega_rgb(56);  // dark grey: the highlight of black
    EXPECT_TRUE(find_text(shot("modified.png"), "SAVE", TextFont::SCREEN, 8, lit, 281, 279, 295, 338).found);
    EXPECT_FALSE(find_text(plain, "SAVE", TextFont::SCREEN, 8, lit, 281, 279, 295, 338).found);
    EXPECT_TRUE(shows_label("selected.png", "HELP"));
    EXPECT_FALSE(shows_label("selected.png", "PRINT"));
}

}  // namespace
