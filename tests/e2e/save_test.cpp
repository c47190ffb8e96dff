// Saving from the editor, headless: Alt+S on a new diagram creates its file;
// a file that is not a diagram stops the start; a read-only file refuses the
// save; the backup copy holds the old bytes; a write that fails half-way
// leaves the saved diagram as it was.  Files are read back with the real
// reader, messages are read off the screen.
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
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/diagram_file.h"
#include "model/objects.h"
#include "platform/memory.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

extern char** environ;

namespace {

using Bytes = std::string;
using Names = std::set<std::string>;

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

Names names_in(const std::string& dir) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Empties the in-process diagram; records are freed directly, as no screen
// was ever set up here.
void clear_diagram() {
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

// The file of a diagram of the given figure texts and zoom anchor, made by
// the real writer; the figures stand in a column.
Bytes diagram_file(const std::vector<std::string>& texts, int16_t anchor_y = 0, int16_t anchor_x = 0) {
    clear_diagram();
    settings.zoom_anchor_y = anchor_y;
    settings.zoom_anchor_x = anchor_x;
    int16_t top = 10100;
    for (const std::string& text : texts) {
        Figure* f = new_figure();
        f->top = f->view_top = top;
        f->left = f->view_left = 10100;
        f->height = f->view_height = 40;
        f->width = f->view_width = 120;
        store_figure_text(f, text.c_str());
        top = static_cast<int16_t>(top + 60);
    }
    std::vector<uint8_t> out;
    write_diagram_bytes(out);
    clear_diagram();
    return Bytes(out.begin(), out.end());
}

// The figure texts of a file read back by the real reader, in list order;
// false when the reader refuses it.
bool texts_of(const Bytes& file, std::vector<std::string>* texts) {
    clear_diagram();
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    bool ok = read_diagram_bytes(data, file.size(), false, true) == READ_OK &&
              read_diagram_bytes(data, file.size(), false, false) == READ_OK;
    texts->clear();
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        auto* f = static_cast<Figure*>(n->data);
        texts->push_back(f->text ? f->text : "");
    }
    ok = ok && list_count(diagram.connectors) == 0;
    clear_diagram();
    return ok;
}

struct Outcome {
    int status = -1;  // exit status, -1 when the editor did not exit
    std::string log;
};

class Saving : public ::testing::Test {
protected:
    void SetUp() override {
        dir = scratch_dir(std::string("save_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        user = dir + "/user";
        std::filesystem::create_directories(user);
        std::filesystem::create_directories(dir + "/home");
    }
    void TearDown() override { clear_diagram(); }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    // Runs "tanodraw CHART" in the scratch folder on a script, with user and
    // home folders of its own.  file_limit, when not 0, is the largest file
    // the editor may write (a write beyond it fails as on a full disk).
    Outcome run(const std::string& script, rlim_t file_limit = 0) {
        write_file(path("script.txt"), script);
        std::remove(path("log.txt").c_str());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "TANO", 4) != 0) env.push_back(*e);
        env.push_back("TANOUSER=" + user);
        env.push_back("TANOHOME=" + dir + "/home");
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
            if (o < 0 || e < 0 || chdir(dir.c_str()) != 0) _exit(126);
            dup2(o, 1);
            dup2(e, 2);
            if (file_limit) {
                struct rlimit limit = {file_limit, file_limit};
                setrlimit(RLIMIT_FSIZE, &limit);
                signal(SIGXFSZ, SIG_IGN);  // writes fail with an error instead
            }
            alarm(120);  // the backend ends every script; this only guards the test
            execle(program.c_str(), program.c_str(), "CHART", static_cast<char*>(nullptr), envp.data());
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

    // Ended by itself with exit status 0, not by the end of the script.
    static void expect_clean_end(const Outcome& r) {
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.log.find("exit\n"), std::string::npos) << r.log;
        EXPECT_EQ(r.log.find("script-end"), std::string::npos) << r.log;
    }

    // Whether the shot shows the message in the screen font, white (the
    // colour mode's foreground) on the box.
    bool shows(const std::string& shot, const std::string& message) {
        PngImage image;
        std::string error;
        if (!png_read(path(shot), &image, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        return screen_text_shown(image, message);
    }

    std::string dir, user;
};

// The pointer stays left of the box's text.  The save pauses (the busy
// pointer shows for a second), and steps go on during such pauses: the shot
// waits until the program reads the mouse again, which it does in the
// message box.
const char kSaveScript[] = "move 100 100\nkey alt+s\nmove 101 101\nshot screen.png\nkey esc\nkey ctrl+esc\n";

TEST_F(Saving, NewDiagramIsSavedAsAnEmptyFile) {
    Outcome r = run("move 100 100\nkey alt+s\nkey ctrl+esc\n");
    expect_clean_end(r);
    EXPECT_EQ(r.log.find("beep"), std::string::npos) << "no message: " << r.log;
    ASSERT_TRUE(std::filesystem::exists(path("CHART.TNO"))) << "Alt+S creates the file";
    Bytes saved = read_file(path("CHART.TNO"));
    std::vector<std::string> texts;
    EXPECT_TRUE(texts_of(saved, &texts));
    EXPECT_TRUE(texts.empty());
    // The zoom anchor is where the pointer was at the start: the middle of
    // the screen (where the mouse driver's reset puts it), in view units
    // from the view origin of 10000, 10000.
    EXPECT_EQ(saved, diagram_file({}, 10000 + 350 / 2, 10000 + 640 / 2)) << "the bytes of an empty diagram";
}

TEST_F(Saving, FileOfOtherBytesStopsTheStartAndStaysAsItWas) {
    const Bytes junk = "TANX Diagram file\x1a\n{#\0\0\0\0}";
    write_file(path("CHART.TNO"), junk);
    // The message box waits for a key; then the editor ends at once: no
    // main loop or second message takes the steps after the key.
    Outcome r = run("move 100 100\nshot screen.png\nkey esc\nshot after.png\nkey alt+s\nkey ctrl+esc\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.log, "beep\nshot screen.png\nexit\n");
    EXPECT_TRUE(shows("screen.png", "File is improper format for load"));
    EXPECT_EQ(read_file(path("CHART.TNO")), junk);
    EXPECT_EQ(names_in(dir), Names({"CHART.TNO", "script.txt", "log.txt", "out.txt", "err.txt", "screen.png", "user",
                                    "home"}));
}

TEST_F(Saving, ReadOnlyFileRefusesTheSave) {
    const Bytes file = diagram_file({"second", "first"});
    write_file(path("CHART.TNO"), file);
    chmod(path("CHART.TNO").c_str(), 0444);
    Outcome r = run(kSaveScript);
    expect_clean_end(r);
    EXPECT_TRUE(shows("screen.png", "Read-only file"));
    EXPECT_EQ(read_file(path("CHART.TNO")), file);
    struct stat st;
    ASSERT_EQ(stat(path("CHART.TNO").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// A file cut short opens with what it holds, says so, and refuses Alt+S; the
// cut file stays as it was, and no file is made beside it.
TEST_F(Saving, CutFileOpensReadOnlyAndRefusesTheSave) {
    const Bytes whole = diagram_file({"third", "second", "first"});
    const Bytes cut = whole.substr(0, whole.size() - 20);
    write_file(path("CHART.TNO"), cut);
    Names before = names_in(dir);
    Outcome r = run("move 100 100\nshot opened.png\nkey esc\nkey alt+s\nmove 101 101\nshot saved.png\nkey esc\n"
                    "key ctrl+esc\n");
    expect_clean_end(r);
    EXPECT_TRUE(shows("opened.png", "Only part of file loaded - read-only"));
    EXPECT_TRUE(shows("saved.png", "Read-only file"));
    EXPECT_EQ(read_file(path("CHART.TNO")), cut);
    Names after = before;
    after.insert({"script.txt", "log.txt", "out.txt", "err.txt", "opened.png", "saved.png"});
    EXPECT_EQ(names_in(dir), after);
}

// A file of two figures is saved with them in the other order (a load
// reverses the list), so the backup is told apart from the new file.
TEST_F(Saving, BackupCopyHoldsTheBytesBeforeTheSave) {
    write_file(user + "/TANO.CFG", "BACKUP = 1\r\n");
    const Bytes old = diagram_file({"second", "first"});
    write_file(path("CHART.TNO"), old);
    Outcome r = run("move 100 100\nkey alt+s\nkey ctrl+esc\n");
    expect_clean_end(r);
    EXPECT_EQ(r.log.find("beep"), std::string::npos) << "no message: " << r.log;
    ASSERT_TRUE(std::filesystem::exists(path("CHART.BAK")));
    EXPECT_EQ(read_file(path("CHART.BAK")), old);
    Bytes saved = read_file(path("CHART.TNO"));
    EXPECT_NE(saved, old);
    std::vector<std::string> texts;
    EXPECT_TRUE(texts_of(saved, &texts));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, std::vector<std::string>({"first", "second"}));
}

// Without BACKUP there is no copy.
TEST_F(Saving, NoBackupCopyByDefault) {
    write_file(path("CHART.TNO"), diagram_file({"second", "first"}));
    Outcome r = run("move 100 100\nkey alt+s\nkey ctrl+esc\n");
    expect_clean_end(r);
    EXPECT_EQ(names_in(dir), Names({"CHART.TNO", "script.txt", "log.txt", "out.txt", "err.txt", "user", "home"}));
}

// The editor may write no file beyond 32 KB (the log and a shot fit), so
// saving a diagram of some 100 KB fails part-way as on a full disk.
TEST_F(Saving, FailedWriteKeepsTheSavedFile) {
    const rlim_t limit = 32 * 1024;
    const Bytes old = diagram_file(std::vector<std::string>(100, std::string(990, 'x')));
    ASSERT_GT(old.size(), 3 * limit);
    write_file(path("CHART.TNO"), old);
    Names before = names_in(dir);
    Outcome r = run(kSaveScript, limit);
    expect_clean_end(r);
    EXPECT_TRUE(shows("screen.png", "Could not save file - check disk"));
    EXPECT_EQ(read_file(path("CHART.TNO")), old);
    Names after = before;
    after.insert({"script.txt", "log.txt", "out.txt", "err.txt", "screen.png"});
    EXPECT_EQ(names_in(dir), after) << "nothing left behind";
}

}  // namespace
