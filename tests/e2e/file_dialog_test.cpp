// The file selection dialog in the running editor (the test program
// filepick, in which Alt+O opens the dialog and logs what it returned):
// the lists of a fixture folder, mapped as drive D:, with its folders as
// [NAME], [..] in a subfolder and the drives; choosing by typing, by clicks,
// by keys and by the accelerator; entering folders and going up; the folder
// shown last remembered; a drive that is not ready; a folder of 200
// diagrams scrolled to its last, by keys, buttons and the wheel; cancelling.  The dialog's shots in both
// display modes match the reference images checked by eye
// (TANO_UPDATE_REFERENCE=1 writes them anew).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

namespace {

namespace fs = std::filesystem;

// The popup is opened with the pointer at screen (50, 50), where its
// content's top-left corner then lies.
const int TOP = 50, LEFT = 50;

// Screen places of the dialog's parts.
std::string click_at(int row, int col) { return "click left " + std::to_string(row) + " " + std::to_string(col) + "\n"; }
std::string file_item(int i) { return click_at(TOP + 58 + 9 * i - 3, LEFT + 151 + 10); }
std::string dir_item(int i) { return click_at(TOP + 58 + 9 * i - 3, LEFT + 20 + 10); }
std::string field() { return click_at(TOP + 28 - 3, LEFT + 59 + 20); }
std::string cancel_button() { return click_at(TOP + 160 - 2, LEFT + 17 + 10); }
std::string action_button(int label_length) { return click_at(TOP + 160 - 2, LEFT + 247 - 6 * label_length + 10); }
std::string file_down_button() { return click_at(TOP + 58 + 73 + 5, LEFT + 151 + 91 + 6); }
const char* OPEN = "move 50 50\nkey alt+o\n";
// Before a shot the pointer goes to screen (200, 190), inside the popup but
// out of the way of the texts that are searched for.

class FileDialogRun : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = scratch_dir("filedialog_" + name);
        drive = dir + "/D";
        fs::create_directories(drive + "/SUB");
        fs::create_directories(drive + "/PROJ.V2");
        fs::create_directories(drive + "/MANY");
        for (const char* f : {"A.TNO", "B.TNO", "zeta.tno", "notes.txt", "SUB/INNER.TNO", "PROJ.V2/CHART.TNO"})
            write_file(drive + "/" + f, "");
        for (int i = 0; i < 200; ++i) {
            char name_buffer[16];
            std::snprintf(name_buffer, sizeof name_buffer, "F%03d.TNO", i);
            write_file(drive + "/MANY/" + name_buffer, "");
        }
        fs::create_directories(dir + "/run");
    }
    bool hercules() const { return GetParam(); }

    // Runs filepick KIND DEFAULT on the script (ended by Ctrl+Esc); returns
    // the log.
    std::string run(const std::string& script, int kind = 1, const std::string& default_name = "D:\\CHART.TNO") {
        std::string run_dir = dir + "/run";
        std::ofstream(run_dir + "/script.txt", std::ios::binary) << script << "key ctrl+esc\n";
        std::string cmd = "cd " + shell_quote(run_dir) + " && env TANOUSER=" + shell_quote(run_dir) +
                          " TANODRAW_DRIVE_D=" + shell_quote(drive) +
                          " TANODRAW_SCRIPT=script.txt TANODRAW_LOG=log.txt " +
                          (hercules() ? "TANODRAW_DISPLAY=hercules " : "") + "timeout 120 " +
                          shell_quote(binary_path("tests/filepick")) + " " + std::to_string(kind) + " " +
                          shell_quote(default_name) + " > out.txt 2> err.txt";
        std::remove((run_dir + "/log.txt").c_str());
        int raw = std::system(cmd.c_str());
        EXPECT_TRUE(raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
        EXPECT_EQ(read_file(run_dir + "/err.txt"), "");
        return read_file(run_dir + "/log.txt");
    }

    // The "chosen" lines of a log, in order.
    static std::vector<std::string> chosen(const std::string& log) {
        std::vector<std::string> out;
        std::istringstream in(log);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("chosen ", 0) == 0) out.push_back(line.substr(7));
        return out;
    }
    static int beeps(const std::string& log) {
        int n = 0;
        std::istringstream in(log);
        std::string line;
        while (std::getline(in, line)) n += line == "beep";
        return n;
    }

    PngImage shot(const std::string& name) {
        return read_shot(dir + "/run/" + name);
    }
    // Black text on the white face (Hercules: dark on the lit popup).
    static uint32_t ink() { return 0x000000; }
    // Small text in the directory list, the file list or the field.
    bool in_dirs(const PngImage& image, const char* text) const {
        return find_text(image, text, TextFont::SMALL, 6, ink(), TOP + 58, LEFT + 20, TOP + 58 + 81, LEFT + 20).found;
    }
    bool in_files(const PngImage& image, const char* text) const {
        return find_text(image, text, TextFont::SMALL, 6, ink(), TOP + 58, LEFT + 151, TOP + 58 + 81, LEFT + 151)
            .found;
    }
    int file_row(const PngImage& image, const char* text) const {
        TextPlace p = find_text(image, text, TextFont::SMALL, 6, ink(), TOP + 58, LEFT + 151, TOP + 58 + 81, LEFT + 151);
        return p.found ? (p.base_row - TOP - 58) / 9 : -1;
    }
    int dir_row(const PngImage& image, const char* text) const {
        TextPlace p = find_text(image, text, TextFont::SMALL, 6, ink(), TOP + 58, LEFT + 20, TOP + 58 + 81, LEFT + 20);
        return p.found ? (p.base_row - TOP - 58) / 9 : -1;
    }
    bool field_shows(const PngImage& image, const char* text) const {
        return find_text(image, text, TextFont::SMALL, 6, ink(), TOP + 28, LEFT + 59, TOP + 28, LEFT + 59).found;
    }

    std::string dir, drive;
};

INSTANTIATE_TEST_SUITE_P(BothDisplays, FileDialogRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                             return param_info.param ? std::string("Hercules") : std::string("Colour");
                         });

// The folder's diagrams and subfolders, the drives after them, no [..] at
// the root of a drive and nothing that is not a diagram; the screen under
// the dialog comes back when it closes.
TEST_P(FileDialogRun, ListsTheFoldersDrivesAndDiagrams) {
    std::string log = run(std::string("move 50 50\nshot before.png\nkey alt+o\nshot open.png\nkey esc\nshot after.png\n"));
    EXPECT_EQ(chosen(log), std::vector<std::string>{""});
    PngImage open = shot("open.png");
    EXPECT_TRUE(field_shows(open, "D:\\CHART.TNO"));
    EXPECT_EQ(dir_row(open, "[MANY]"), 0);
    EXPECT_EQ(dir_row(open, "[PROJ.V2]"), 1);
    EXPECT_EQ(dir_row(open, "[SUB]"), 2);
    for (int i = 0; i < 4; ++i) {
        std::string drive_entry = std::string("[-") + static_cast<char>('A' + i) + "-]";
        EXPECT_EQ(dir_row(open, drive_entry.c_str()), 3 + i) << drive_entry;
    }
    EXPECT_FALSE(in_dirs(open, "[..]"));
    EXPECT_EQ(file_row(open, "A.TNO"), 0);
    EXPECT_EQ(file_row(open, "B.TNO"), 1);
    EXPECT_EQ(file_row(open, "ZETA.TNO"), 2);
    EXPECT_FALSE(in_files(open, "NOTES.TXT"));
    PngImage before = shot("before.png"), after = shot("after.png");
    EXPECT_EQ(before.pixels, after.pixels);

    std::string name = hercules() ? "file_dialog_hercules.png" : "file_dialog_colour.png";
    std::string reference = source_path("tests/model/reference/" + name);
    const char* update = std::getenv("TANO_UPDATE_REFERENCE");
    if (update && std::strcmp(update, "1") == 0) {
        fs::create_directories(fs::path(reference).parent_path());
        fs::copy_file(dir + "/run/open.png", reference, fs::copy_options::overwrite_existing);
    }
    PngImage want;
    std::string error;
    ASSERT_TRUE(png_read(reference, &want, &error)) << error;
    EXPECT_EQ(open.pixels, want.pixels) << "the shot differs from " << reference;
}

// The four kinds: each title, and its accelerator in either case accepts.
TEST_P(FileDialogRun, EachKindHasItsTitleAndAccelerator) {
    struct Case {
        int kind;
        const char* title;
        const char* letter;
    } cases[] = {
        {1, "Open File", "o"},
        {2, "Import File", "i"},
        {3, "Save As File", "s"},
        {4, "Write To File", "w"},
    };
    for (const Case& c : cases) {
        std::string log = run(std::string(OPEN) + "shot kind.png\nkey " + c.letter + "\n" + OPEN + "key shift+" +
                                  c.letter + "\n",
                              c.kind);
        // The second dialog starts in the folder shown last, without a name.
        EXPECT_EQ(chosen(log), (std::vector<std::string>{"D:\\CHART.TNO", "D:\\"})) << c.title;
        PngImage image = shot("kind.png");
        EXPECT_TRUE(find_text(image, c.title, TextFont::SCREEN, hercules() ? 9 : 8, ink(),
                              TOP, LEFT, TOP + 12, LEFT + 270)
                        .found)
            << c.title;
    }
}

// Enter and any extended key accept; Esc and any other character cancel,
// and so do CANCEL and a click outside the popup; the action button accepts.
TEST_P(FileDialogRun, KeysAndButtonsAcceptOrCancel) {
    std::string script = std::string(OPEN) + "key enter\n" + OPEN + "key f1\n" + OPEN + "key esc\n" + OPEN +
                         "key x\n" + OPEN + cancel_button() + OPEN + click_at(300, 500) + OPEN +
                         action_button(7);
    std::string log = run(script);
    EXPECT_EQ(chosen(log), (std::vector<std::string>{"D:\\CHART.TNO", "D:\\", "", "", "", "", "D:\\"}));
}

// An extended key of no meaning in the dialog chooses in Open and Import;
// Save As and Write, which write over the file chosen, ignore it.
TEST_P(FileDialogRun, OtherExtendedKeysChooseOnlyWhereNothingIsWritten) {
    for (int kind = 1; kind <= 4; ++kind) {
        std::string log = run(std::string(OPEN) + "key f1\nkey f10\nkey esc\n", kind);
        std::vector<std::string> want = kind <= 2 ? std::vector<std::string>{"D:\\CHART.TNO"} : std::vector<std::string>{""};
        EXPECT_EQ(chosen(log), want) << "kind " << kind;
    }
}

// A click on a file puts it into the field; a second click on it chooses it.
TEST_P(FileDialogRun, ClickingAFileTwiceChoosesIt) {
    std::string log = run(std::string(OPEN) + file_item(1) + "move 200 190\nshot once.png\n" + file_item(1));
    EXPECT_EQ(chosen(log), std::vector<std::string>{"D:\\B.TNO"});
    EXPECT_TRUE(field_shows(shot("once.png"), "D:\\B.TNO"));
}

// Into SUB: [..] first, its diagram; [..] goes back up; into PROJ.V2, a
// folder with an extension, whose diagram is chosen by two clicks.
TEST_P(FileDialogRun, EnteringFoldersAndGoingUp) {
    std::string log = run(std::string(OPEN) + dir_item(2) + "move 200 190\nshot sub.png\n" + dir_item(0) + "move 200 190\nshot up.png\n" +
                          dir_item(1) + "move 200 190\nshot proj.png\n" + file_item(0) + file_item(0));
    EXPECT_EQ(chosen(log), std::vector<std::string>{"D:\\PROJ.V2\\CHART.TNO"});
    PngImage sub = shot("sub.png"), up = shot("up.png"), proj = shot("proj.png");
    EXPECT_TRUE(field_shows(sub, "D:\\SUB\\"));
    EXPECT_EQ(dir_row(sub, "[..]"), 0);
    EXPECT_EQ(dir_row(sub, "[-A-]"), 1);
    EXPECT_EQ(file_row(sub, "INNER.TNO"), 0);
    EXPECT_TRUE(field_shows(up, "D:\\"));
    EXPECT_FALSE(in_dirs(up, "[..]"));
    EXPECT_EQ(dir_row(up, "[SUB]"), 2);
    EXPECT_TRUE(field_shows(proj, "D:\\PROJ.V2\\"));
    EXPECT_EQ(file_row(proj, "CHART.TNO"), 0);
}

// The folder shown last is where the next dialog starts, with no file name.
TEST_P(FileDialogRun, TheFolderShownLastIsRemembered) {
    std::string log = run(std::string(OPEN) + dir_item(2) + "key esc\n" + OPEN + "key enter\n");
    EXPECT_EQ(chosen(log), (std::vector<std::string>{"", "D:\\SUB\\"}));
}

// Typing into the field: a full path is split into folder and name and the
// lists follow the folder; the Insert Text key edits the field too; a text
// that is no valid path beeps and the text of before comes back.
TEST_P(FileDialogRun, TypingAPath) {
    std::string log = run(std::string(OPEN) + field() + "type \"d:\\\\sub\\\\new\"\nkey enter\nmove 200 190\nshot typed.png\n" +
                          "key enter\n" + OPEN + "key ins\ntype \"d:\\\\proj.v2\\\\x.tno\"\nkey enter\nkey o\n" + OPEN +
                          field() + "type \"d:\\\\toolongname\\\\x\"\nkey enter\nmove 200 190\nshot refused.png\nkey enter\n");
    EXPECT_EQ(chosen(log), (std::vector<std::string>{"D:\\SUB\\NEW", "D:\\PROJ.V2\\X.TNO", "D:\\PROJ.V2\\"}));
    EXPECT_EQ(beeps(log), 1);
    PngImage typed = shot("typed.png");
    EXPECT_TRUE(field_shows(typed, "D:\\SUB\\NEW"));
    EXPECT_EQ(file_row(typed, "INNER.TNO"), 0);
    EXPECT_TRUE(field_shows(shot("refused.png"), "D:\\PROJ.V2\\"));
}

// Drive A is not mapped: not ready.  Its lists are empty but for the drives,
// and drive D brings the folder back.
TEST_P(FileDialogRun, ADriveThatIsNotReadyGivesEmptyLists) {
    std::string log = run(std::string(OPEN) + dir_item(3) + "move 200 190\nshot a.png\n" + dir_item(3) + "move 200 190\nshot d.png\nkey enter\n");
    EXPECT_EQ(chosen(log), std::vector<std::string>{"D:\\"});
    PngImage a = shot("a.png"), d = shot("d.png");
    EXPECT_TRUE(field_shows(a, "A:\\"));
    EXPECT_EQ(dir_row(a, "[-A-]"), 0);
    EXPECT_EQ(dir_row(a, "[-D-]"), 3);
    EXPECT_FALSE(in_files(a, "A.TNO"));
    EXPECT_TRUE(field_shows(d, "D:\\"));
    EXPECT_EQ(file_row(d, "A.TNO"), 0);
}

// 200 diagrams: all of them are listed (not only 64); page down and the
// down button scroll to the last, which two clicks choose.
TEST_P(FileDialogRun, AFolderOf200DiagramsScrollsToItsLast) {
    std::string script = std::string(OPEN) + dir_item(0) + "move 200 190\nshot many.png\n";
    for (int i = 0; i < 18; ++i) script += "key pgdn\n";
    script += "move 200 190\nshot paged.png\n";
    for (int i = 0; i < 12; ++i) script += file_down_button();
    script += "move 200 190\nshot last.png\n" + file_item(9) + file_item(9);
    std::string log = run(script);
    EXPECT_EQ(chosen(log), std::vector<std::string>{"D:\\MANY\\F199.TNO"});
    EXPECT_EQ(file_row(shot("many.png"), "F000.TNO"), 0);
    PngImage paged = shot("paged.png"), last = shot("last.png");
    EXPECT_EQ(file_row(paged, "F180.TNO"), 0);
    EXPECT_EQ(file_row(last, "F190.TNO"), 0);
    EXPECT_EQ(file_row(last, "F199.TNO"), 9);
}

// The wheel scrolls the file list one diagram a step, held at both ends as
// the buttons are, wherever the pointer is but on the folder list, which
// the wheel scrolls instead (the few folders of MANY fit, so nothing moves);
// the diagram the wheel brought into view is chosen by two clicks.
TEST_P(FileDialogRun, TheWheelScrollsTheFileList) {
    std::string script = std::string(OPEN) + dir_item(0) + "move 200 190\nwheel down 5\nshot five.png\n";
    script += "wheel down 127\nwheel down 127\nshot end.png\nwheel up 3\nshot back.png\n";
    script += "move 110 80\nwheel up 50\nmove 200 190\nshot on_folders.png\nwheel up 127\nwheel up 127\n";
    script += "wheel down 2\nshot top.png\n" + file_item(1) + file_item(1);
    std::string log = run(script);
    EXPECT_EQ(file_row(shot("five.png"), "F005.TNO"), 0);
    PngImage end = shot("end.png");
    EXPECT_EQ(file_row(end, "F190.TNO"), 0);
    EXPECT_EQ(file_row(end, "F199.TNO"), 9);
    EXPECT_EQ(file_row(shot("back.png"), "F187.TNO"), 0);
    PngImage on_folders = shot("on_folders.png");
    EXPECT_EQ(file_row(on_folders, "F187.TNO"), 0);
    EXPECT_EQ(dir_row(on_folders, "[..]"), 0);
    EXPECT_EQ(file_row(shot("top.png"), "F002.TNO"), 0);
    EXPECT_EQ(chosen(log), std::vector<std::string>{"D:\\MANY\\F003.TNO"});
}

// Paths beyond 80 characters are refused with a beep and change nothing: a
// folder or a file whose full path would be too long.
TEST_P(FileDialogRun, PathsBeyondEightyCharactersBeep) {
    std::string host = drive, dos = "D:\\";
    for (int i = 1; i <= 8; ++i) {
        std::string name = "L" + std::string(7, static_cast<char>('0' + i));
        host += "/" + name;
        if (i <= 7) dos += name + "\\";
    }
    fs::create_directories(host + "/L9999999");
    write_file(host + "/LONGNAME.TNO", "");
    ASSERT_EQ(dos.size(), 66u);
    std::string deep = dos + "L8888888\\";  // 75 characters
    std::string log = run(std::string(OPEN) + dir_item(1) + dir_item(1) + file_item(0) + "key enter\n", 1,
                          dos + "X.TNO");
    EXPECT_EQ(chosen(log), std::vector<std::string>{deep});
    EXPECT_EQ(beeps(log), 2);
}

}  // namespace
