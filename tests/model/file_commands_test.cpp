// Opening and saving diagrams on a drive D: mapped to a scratch folder:
// refusals that leave the diagram alone, the deleted lists across an open,
// the read-only attribute, the backup copy, and saves that fail without
// losing the file saved before; where the program's own files are looked
// for; Clear's move of everything into the deleted lists; and the quit
// request of the window's close button, which asks as Exit does.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "core/config.h"
#include "core/startup.h"
#include "display/redraw.h"
#include "edit/delete_paste.h"
#include "model/diagram_file.h"
#include "model/file_commands.h"
#include "model/file_menu.h"
#include "model/objects.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "tests/display/screen_fixture.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "ui/message.h"

namespace {

std::vector<std::string> messages;
void record_message(const char* text) { messages.push_back(text); }

// The questions asked, and the answer they all get.
std::vector<std::string> questions;
bool answer = true;
bool record_question(const char* text) {
    questions.push_back(text);
    return answer;
}
bool (*const real_question)(const char*) = file_question;

bool host_exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void clear_diagram() {
    while (auto* c = static_cast<Connector*>(list_first(diagram.connectors))) free_connector(c);
    while (auto* c = static_cast<Connector*>(list_first(diagram.deleted_connectors))) free_connector(c);
    while (auto* f = static_cast<Figure*>(list_first(diagram.figures))) free_figure(f);
    while (auto* f = static_cast<Figure*>(list_first(diagram.deleted_figures))) free_figure(f);
    list_clear(diagram.selected_figures);
    list_clear(diagram.selected_connectors);
    reset_diagram_settings(settings);
    std::strcpy(diagram.file_name, "TANO.TNO");
    diagram.modified = diagram.read_only = 0;
}

Figure* box_at(int16_t top, int16_t left, const char* text = nullptr) {
    Figure* f = new_figure();
    f->top = f->view_top = top;
    f->left = f->view_left = left;
    f->height = f->view_height = 40;
    f->width = f->view_width = 120;
    if (text) store_figure_text(f, text);
    return f;
}

// Moves a live figure into the deleted list.
void move_to_deleted(Figure* f) {
    list_remove(diagram.figures, f);
    f->list_state = STATE_DELETED;
    list_append(diagram.deleted_figures, f);
}

Connector* join(Figure* a, Figure* b) {
    Connector* c = blank_connector();
    c->from = a;
    c->to = b;
    c->from_id = a->id;
    c->to_id = b->id;
    count_end(a);
    count_end(b);
    return c;
}

class FileCommands : public ::testing::Test {
protected:
    std::string root;

    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = scratch_dir(std::string("file_commands_") + info->name());
        for (char c = 'A'; c <= 'Z'; ++c) unsetenv((std::string("TANODRAW_DRIVE_") + c).c_str());
        setenv("TANODRAW_DRIVE_D", root.c_str(), 1);
        dos_reinitialize();
        screen_fixture::start_display();
        clock_set_virtual(true);  // the second a save waits costs no time
        clear_diagram();
        messages.clear();
        file_message = record_message;
        questions.clear();
        answer = true;
        file_question = record_question;
        backup_enabled = 0;
    }
    void TearDown() override {
        dos_test_host_calls_off();
        file_question = real_question;
        file_message = show_message;
        backup_enabled = 0;
        clear_diagram();
        dos_memory_set_budget_kb(0);
    }

    std::string host(const char* name) const { return root + "/" + name; }

    // The file the writer makes of the diagram as it is now.
    static std::string file_of_diagram() {
        std::vector<uint8_t> bytes;
        write_diagram_bytes(bytes);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(FileCommands, MissingFileGivesAnEmptyDiagramThatSaveCreates) {
    box_at(1000, 1000, "old");
    diagram.modified = 1;
    ASSERT_TRUE(open_diagram("D:\\CHART.TNO"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(list_count(diagram.figures), 0);
    EXPECT_STREQ(diagram.file_name, "D:\\CHART.TNO");
    EXPECT_EQ(diagram.modified, 0);
    EXPECT_EQ(diagram.read_only, 0);
    EXPECT_FALSE(host_exists(host("CHART.TNO")));

    box_at(2000, 2000, "new");
    diagram.modified = 1;
    EXPECT_EQ(save_feature(), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(diagram.modified, 0);
    EXPECT_EQ(read_file(host("CHART.TNO")), file_of_diagram());
    EXPECT_FALSE(host_exists(host("TANOSAVE.$$$")));
    EXPECT_FALSE(host_exists(host("TANOSAVE.OLD")));
    EXPECT_FALSE(host_exists(host("CHART.$$$")));
    EXPECT_FALSE(host_exists(host("CHART.$$O")));
}

TEST_F(FileCommands, FilesThatCannotBeLoadedLeaveTheDiagramAlone) {
    write_file(host("OTHER.TNO"), "OTHER BYTES");
    std::string big = std::string("TANO\n{#") + '\xFF' + '\x7F' + '\xFF' + '\x7F' + "}";
    write_file(host("BIG.TNO"), big);
    Figure* f = box_at(1000, 1000, "mine");
    std::strcpy(diagram.file_name, "MINE.TNO");
    diagram.modified = 1;
    dos_memory_set_budget_kb(2048);
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"D:\\OTHER.TNO", "File is improper format for load"},
        {"D:\\BIG.TNO", "Not enough memory to load file"},
    };
    for (const Case& k : cases) {
        messages.clear();
        EXPECT_FALSE(open_diagram(k.name));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], k.message);
        EXPECT_EQ(list_first(diagram.figures), f);
        EXPECT_STREQ(diagram.file_name, "MINE.TNO");
        EXPECT_EQ(diagram.modified, 1);
    }
}

// The live objects go, the deleted ones stay (renumbered after the loaded
// diagram), except deleted connectors attached to a live figure.
TEST_F(FileCommands, OpenKeepsTheDeletedLists) {
    box_at(1000, 1000, "one");
    box_at(1000, 1400, "two");
    box_at(1000, 1800, "three");
    write_file(host("THREE.TNO"), file_of_diagram());
    clear_diagram();

    Figure* live = box_at(3000, 3000);
    Figure* gone_a = box_at(4000, 4000);
    Figure* gone_b = box_at(4000, 4400);
    gone_a->group = 2;
    Connector* between = join(gone_a, gone_b);
    Connector* to_live = join(live, gone_a);
    for (Connector* c : {between, to_live}) {
        list_remove(diagram.connectors, c);
        c->list_state = STATE_DELETED;
        list_append(diagram.deleted_connectors, c);
    }
    move_to_deleted(gone_a);
    move_to_deleted(gone_b);
    buffer_full = 1;
    buffer_is_copy = 1;

    ASSERT_TRUE(open_diagram("D:\\THREE.TNO"));
    EXPECT_EQ(list_count(diagram.figures), 3);
    EXPECT_EQ(list_count(diagram.deleted_figures), 2);
    ASSERT_EQ(list_count(diagram.deleted_connectors), 1);
    EXPECT_EQ(list_first(diagram.deleted_connectors), between);
    EXPECT_EQ(undelete_available, 1);
    // The file's next_id is 4 and the load counts three figures on.
    EXPECT_EQ(gone_a->id, 7);
    EXPECT_EQ(gone_b->id, 8);
    EXPECT_EQ(settings.next_id, 9);
    EXPECT_EQ(between->from_id, 7);
    EXPECT_EQ(between->to_id, 8);
    EXPECT_EQ(gone_a->group, 2 + 1);  // moved past the loaded groups
    EXPECT_EQ(settings.next_group, 3);

    // Undelete puts them into the opened diagram where they were: the
    // buffer no longer counts as copies to place at the pointer.
    EXPECT_EQ(buffer_full, 1);
    EXPECT_EQ(buffer_is_copy, 0);
    undelete_or_paste_feature();
    EXPECT_EQ(list_count(diagram.figures), 5);
    EXPECT_EQ(list_count(diagram.connectors), 1);
    EXPECT_EQ(gone_a->top, 4000);
    EXPECT_EQ(buffer_full, 0);
}

// Texts take memory the check does not count: a load that runs out of it
// keeps what it read, says so, and marks the diagram read-only, so that a
// plain Save cannot put the part in the place of the whole file.
TEST_F(FileCommands, PartlyLoadedFileIsReadOnly) {
    std::string text(1000, 'x');
    for (int i = 0; i < 60; ++i) box_at(static_cast<int16_t>(1000 + 50 * i), 1000, text.c_str());
    std::string saved = file_of_diagram();
    write_file(host("LONG.TNO"), saved);
    clear_diagram();
    // Room for the check's estimate of 60 figures, not for their texts.
    dos_memory_set_budget_kb(1u << 20);
    uint32_t used = (1u << 30) - dos_free_bytes();
    dos_memory_set_budget_kb((used + 1023) / 1024 + 30);

    ASSERT_TRUE(open_diagram("D:\\LONG.TNO"));
    EXPECT_EQ(messages, (std::vector<std::string>{"Not enough memory to load file",
                                                  "Only part of file loaded - read-only"}));
    EXPECT_GT(list_count(diagram.figures), 0);
    EXPECT_LT(list_count(diagram.figures), 60);
    EXPECT_EQ(diagram.read_only, 1);
    messages.clear();
    diagram.modified = 1;
    save_feature();
    EXPECT_EQ(messages, std::vector<std::string>{"Read-only file"});
    EXPECT_EQ(read_file(host("LONG.TNO")), saved);
}

TEST_F(FileCommands, ReadOnlyFileOpensReadOnlyAndRefusesSave) {
    box_at(1000, 1000, "keep");
    std::string saved = file_of_diagram();
    write_file(host("LOCKED.TNO"), saved);
    ASSERT_EQ(dos_set_attributes("D:\\LOCKED.TNO", DOS_ATTR_READ_ONLY), 0);
    clear_diagram();
    ASSERT_TRUE(open_diagram("D:\\LOCKED.TNO"));
    EXPECT_EQ(diagram.read_only, 1);
    EXPECT_EQ(list_count(diagram.figures), 1);
    box_at(2000, 2000);
    diagram.modified = 1;
    save_feature();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Read-only file");
    EXPECT_EQ(diagram.modified, 1);
    EXPECT_EQ(read_file(host("LOCKED.TNO")), saved);
    // Saving onto it under its name by another route is refused too.
    messages.clear();
    EXPECT_FALSE(save_diagram_as("D:\\LOCKED.TNO"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Could not open file for saving");
    dos_set_attributes("D:\\LOCKED.TNO", 0);
}

// The writer replaces a read-only file it is asked to write and keeps the
// attribute.
TEST_F(FileCommands, WriterKeepsTheReadOnlyAttribute) {
    write_file(host("KEPT.TNO"), "old");
    ASSERT_EQ(dos_set_attributes("D:\\KEPT.TNO", DOS_ATTR_READ_ONLY), 0);
    box_at(1000, 1000, "new");
    ASSERT_TRUE(write_diagram("D:\\KEPT.TNO"));
    EXPECT_EQ(read_file(host("KEPT.TNO")), file_of_diagram());
    uint8_t attributes = 0;
    ASSERT_EQ(dos_get_attributes("D:\\KEPT.TNO", &attributes), 0);
    EXPECT_TRUE(attributes & DOS_ATTR_READ_ONLY);
    dos_set_attributes("D:\\KEPT.TNO", 0);
}

TEST_F(FileCommands, BackupCopiesTheOldFileFirst) {
    write_file(host("CHART.TNO"), "previous contents");
    std::strcpy(diagram.file_name, "D:\\CHART.TNO");
    box_at(1000, 1000, "now");
    backup_enabled = 1;
    ASSERT_TRUE(save_diagram_as("D:\\CHART.TNO"));
    EXPECT_EQ(read_file(host("CHART.BAK")), "previous contents");
    EXPECT_EQ(read_file(host("CHART.TNO")), file_of_diagram());

    backup_enabled = 0;
    ASSERT_TRUE(save_diagram_as("D:\\OTHER.TNO"));
    EXPECT_FALSE(host_exists(host("OTHER.BAK")));
}

// The backup copy's name is taken from the file's own name, not from a dot
// in a folder's name: it stays beside the file.
TEST_F(FileCommands, TheBackupOfAFileInADottedFolderStaysBesideIt) {
    ASSERT_EQ(dos_mkdir("D:\\PROJ.V2"), 0);
    write_file(host("PROJ.V2/CHART.TNO"), "previous contents");
    std::strcpy(diagram.file_name, "D:\\PROJ.V2\\CHART.TNO");
    box_at(1000, 1000, "now");
    backup_enabled = 1;
    ASSERT_TRUE(save_diagram_as(diagram.file_name));
    EXPECT_EQ(read_file(host("PROJ.V2/CHART.BAK")), "previous contents");
    EXPECT_EQ(read_file(host("PROJ.V2/CHART.TNO")), file_of_diagram());
    EXPECT_FALSE(host_exists(host("PROJ.BAK")));
    EXPECT_FALSE(host_exists(host("PROJ.bak")));
}

// A save whose bytes cannot all be written keeps the file saved before, and
// the diagram stays modified.
TEST_F(FileCommands, FailedWriteKeepsThePreviousFile) {
    write_file(host("CHART.TNO"), "previous contents");
    std::strcpy(diagram.file_name, "D:\\CHART.TNO");
    for (int i = 0; i < 50; ++i) box_at(static_cast<int16_t>(1000 + 50 * i), 1000, "a text of some length");
    diagram.modified = 1;

    // The file system takes no more than 1000 bytes per file.
    struct rlimit saved_limit;
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    struct rlimit small = saved_limit;
    small.rlim_cur = 1000;
    auto saved_signal = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    bool saved = save_diagram_as("D:\\CHART.TNO");
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, saved_signal);

    EXPECT_FALSE(saved);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Could not save file - check disk");
    EXPECT_EQ(diagram.modified, 1);
    EXPECT_EQ(read_file(host("CHART.TNO")), "previous contents");
    EXPECT_FALSE(host_exists(host("TANOSAVE.$$$")));
    EXPECT_FALSE(host_exists(host("CHART.$$$")));
    EXPECT_FALSE(host_exists(host("CHART.$$O")));

    // Saving under a new name that fails leaves no empty file behind, which
    // would no longer open as a diagram.
    messages.clear();
    setrlimit(RLIMIT_FSIZE, &small);
    std::signal(SIGXFSZ, SIG_IGN);
    saved = save_diagram_as("D:\\NEW.TNO");
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, saved_signal);
    EXPECT_FALSE(saved);
    EXPECT_EQ(messages, std::vector<std::string>{"Could not save file - check disk"});
    EXPECT_FALSE(host_exists(host("NEW.TNO")));
}

// Files and folders of the user's named as a save's own files once were
// (NAME.$$$, NAME.$$O) neither stop a save nor are touched by it.
TEST_F(FileCommands, FilesNamedLikeOldSideFilesAreLeftAlone) {
    write_file(host("CHART.TNO"), "previous contents");
    ASSERT_EQ(dos_mkdir("D:\\CHART.$$$"), 0);
    write_file(host("CHART.$$O"), "mine");
    box_at(1000, 1000);
    EXPECT_TRUE(save_diagram_as("D:\\CHART.TNO"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(read_file(host("CHART.TNO")), file_of_diagram());
    uint8_t attributes = 0;
    ASSERT_EQ(dos_get_attributes("D:\\CHART.$$$", &attributes), 0);
    EXPECT_TRUE(attributes & DOS_ATTR_DIRECTORY);
    EXPECT_EQ(read_file(host("CHART.$$O")), "mine");
}

// A diagram saved under the name of a save's own file is not lost to it.
TEST_F(FileCommands, SavingUnderTheTemporaryName) {
    box_at(1000, 1000, "odd name");
    for (const char* name : {"TANOSAVE.$$$", "CHART.$$$", "CHART.$$O"}) {
        SCOPED_TRACE(name);
        write_file(host(name), "previous contents");
        ASSERT_TRUE(save_diagram_as((std::string("D:\\") + name).c_str()));
        EXPECT_EQ(read_file(host(name)), file_of_diagram());
        int files = 0;
        DosFindData found;
        for (int error = dos_find_first("D:\\*.*", 0, &found); error == 0; error = dos_find_next(&found)) ++files;
        EXPECT_EQ(files, 1);
        std::remove(host(name).c_str());
    }
}

// A host file whose name is no DOS name is reached through its alias; saving
// it replaces its contents and keeps its host name, and its neighbours with
// similar names, whose aliases depend on it, are left as they were.
TEST_F(FileCommands, SavingAnAliasedFileKeepsItsHostName) {
    write_file(host("my chart two.tno"), "two");
    write_file(host("my chart.tno"), "one");
    ASSERT_EQ(chmod(host("my chart two.tno").c_str(), 0640), 0);
    DosFindData found;
    ASSERT_EQ(dos_find_first("D:\\MYCHAR~1.TNO", 0, &found), 0);
    ASSERT_EQ(read_file(host("my chart two.tno")), "two");  // the first alias is this one
    box_at(1000, 1000, "new");
    ASSERT_TRUE(save_diagram_as("D:\\MYCHAR~1.TNO"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(read_file(host("my chart two.tno")), file_of_diagram());
    EXPECT_EQ(read_file(host("my chart.tno")), "one");
    struct stat st;
    ASSERT_EQ(stat(host("my chart two.tno").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the host's permissions stay too
    int files = 0;
    for (int error = dos_find_first("D:\\*.*", 0, &found); error == 0; error = dos_find_next(&found)) ++files;
    EXPECT_EQ(files, 2);
}

TEST_F(FileCommands, SavedFileOpensAgain) {
    Figure* a = box_at(1000, 1000, "first\rsecond");
    Figure* b = box_at(1000, 1400, "other");
    join(a, b);
    ASSERT_TRUE(save_diagram_as("D:\\ROUND.TNO"));
    clear_diagram();
    ASSERT_TRUE(open_diagram("D:\\ROUND.TNO"));
    ASSERT_EQ(list_count(diagram.figures), 2);
    ASSERT_EQ(list_count(diagram.connectors), 1);
    auto* c = static_cast<Connector*>(list_first(diagram.connectors));
    EXPECT_STREQ(c->from->text, "first\rsecond");
    EXPECT_STREQ(c->to->text, "other");
    EXPECT_EQ(c->from->connections, 1);
    // The open drew the diagram, routing the connector; from here on every
    // save reverses the lists, and two saves give the same file again.
    ASSERT_TRUE(save_diagram_as("D:\\ROUND.TNO"));
    std::string saved = read_file(host("ROUND.TNO"));
    ASSERT_TRUE(open_diagram("D:\\ROUND.TNO"));
    ASSERT_TRUE(save_diagram_as("D:\\ROUND.TNO"));
    std::string again = read_file(host("ROUND.TNO"));
    EXPECT_EQ(again.size(), saved.size());
    EXPECT_NE(again, saved);
    ASSERT_TRUE(open_diagram("D:\\ROUND.TNO"));
    ASSERT_TRUE(save_diagram_as("D:\\ROUND.TNO"));
    EXPECT_EQ(read_file(host("ROUND.TNO")), saved);
}

// Open and Save of a diagram of 30,000 figures with two lines of text and
// 30,000 connectors ask the host for fewer than 100 reads and fewer than 100
// writes each: the open's check and load of the file and its stamp; the
// save's look at whether the file changed on disk, the backup copy of the
// old file (with backups on), the new file and its stamp.
TEST_F(FileCommands, OpenAndSaveOfALargeDiagramMakeFewHostReadsAndWrites) {
    constexpr int COUNT = 30000;
    std::vector<Figure*> figures;
    char text[64];
    for (int i = 0; i < COUNT; ++i) {
        std::snprintf(text, sizeof text, "Step %d\rof the process", i);
        figures.push_back(box_at(static_cast<int16_t>(200 + (i / 200) * 60), static_cast<int16_t>(200 + (i % 200) * 140),
                                 text));
    }
    for (int i = 0; i < COUNT; ++i) join(figures[static_cast<size_t>(i)], figures[static_cast<size_t>((i + 1) % COUNT)]);
    ASSERT_TRUE(save_diagram_as("D:\\BIG.TNO"));
    const size_t file_size = read_file(host("BIG.TNO")).size();
    ASSERT_GT(file_size, 2u << 20) << "a file of a few megabytes";

    struct Calls {
        long reads, writes;
    };
    auto calls_of = [](const std::function<bool()>& action) {
        const long reads = dos_test_host_reads(), writes = dos_test_host_writes();
        EXPECT_TRUE(action());
        return Calls{dos_test_host_reads() - reads, dos_test_host_writes() - writes};
    };
    clear_diagram();
    const Calls open = calls_of([] { return open_diagram("D:\\BIG.TNO"); });
    ASSERT_EQ(list_count(diagram.figures), COUNT);
    ASSERT_EQ(list_count(diagram.connectors), COUNT);
    EXPECT_LT(open.reads, 100);
    EXPECT_LT(open.writes, 100);
    for (int backup : {0, 1}) {
        SCOPED_TRACE(backup ? "backup on" : "backup off");
        backup_enabled = static_cast<uint8_t>(backup);
        diagram.modified = 1;
        const std::string before = read_file(host("BIG.TNO"));
        const Calls save = calls_of([] { return save_diagram_as("D:\\BIG.TNO"); });
        EXPECT_TRUE(read_file(host("BIG.TNO")) == file_of_diagram());
        if (backup) {
            EXPECT_TRUE(read_file(host("BIG.BAK")) == before);
        }
        EXPECT_LT(save.reads, 100);
        EXPECT_LT(save.writes, 100);
        std::printf("save (backup %s) of %zu bytes: %ld reads, %ld writes\n", backup ? "on" : "off", file_size,
                    save.reads, save.writes);
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(questions.empty());
    std::printf("open of %zu bytes: %ld reads, %ld writes\n", file_size, open.reads, open.writes);
}

// ---------------------------------------------------------------- failures of every step

// The DOS names in the drive's folder.
std::vector<std::string> dos_listing() {
    std::vector<std::string> names;
    DosFindData found;
    for (int error = dos_find_first("D:\\*.*", DOS_ATTR_HIDDEN | DOS_ATTR_DIRECTORY, &found); error == 0;
         error = dos_find_next(&found))
        names.push_back(found.name);
    return names;
}

// Every host call that a save makes fails in turn, with the backup copy off
// and on.  A failure before the new file takes the name keeps the file saved
// before; one after it (the folder's flush) leaves the new file; either way
// the user is told and the diagram stays modified.  A failure of the backup
// copy keeps the backup made before and the save goes on.  No file with a
// DOS name is ever left beside them.
TEST_F(FileCommands, EveryFailingHostCallOfASaveKeepsTheSavedFile) {
    const std::string previous = "previous contents", older = "the older backup";
    std::strcpy(diagram.file_name, "D:\\CHART.TNO");
    for (int i = 0; i < 30; ++i) box_at(static_cast<int16_t>(1000 + 50 * i), 1000, "a text of some length");
    const std::string saved = file_of_diagram();
    for (int backup : {0, 1}) {
        backup_enabled = static_cast<uint8_t>(backup);
        auto reset = [&] {
            write_file(host("CHART.TNO"), previous);
            write_file(host("CHART.BAK"), older);
            diagram.modified = 1;
            messages.clear();
        };
        reset();
        dos_test_count_host_calls();
        ASSERT_TRUE(save_diagram_as("D:\\CHART.TNO"));
        std::vector<std::string> names;
        for (int i = 1; i <= dos_test_host_call_count(); ++i) names.push_back(dos_test_host_call_name(i));
        dos_test_host_calls_off();
        ASSERT_EQ(read_file(host("CHART.BAK")), backup ? previous : older);
        // The save's own file is made first; the backup copy follows, up to
        // the flush of the folder after its rename; the last rename is the save's.
        int backup_end = 0, rename_at = 0;
        for (int i = 1; i <= static_cast<int>(names.size()); ++i) {
            if (names[static_cast<size_t>(i - 1)] != "rename") continue;
            if (backup && !backup_end) backup_end = i + 3;
            rename_at = i;
        }
        ASSERT_EQ(names.front(), "create");
        ASSERT_GT(rename_at, backup_end);

        for (int n = 1; n <= static_cast<int>(names.size()); ++n) {
            SCOPED_TRACE("backup " + std::to_string(backup) + ", call " + std::to_string(n) + " " +
                         names[static_cast<size_t>(n - 1)]);
            reset();
            dos_test_fail_host_call(n, EIO);
            bool ok = save_diagram_as("D:\\CHART.TNO");
            dos_test_host_calls_off();
            std::string now = read_file(host("CHART.TNO")), bak = read_file(host("CHART.BAK"));
            if (n > 1 && n <= backup_end) {
                EXPECT_TRUE(ok);
                EXPECT_TRUE(messages.empty());
                EXPECT_EQ(diagram.modified, 0);
                EXPECT_TRUE(now == saved);
                EXPECT_TRUE(bak == older || bak == previous) << bak;
            } else {
                EXPECT_FALSE(ok);
                EXPECT_EQ(messages, std::vector<std::string>{n == 1 ? "Could not open file for saving"
                                                                    : "Could not save file - check disk"});
                EXPECT_EQ(diagram.modified, 1);
                EXPECT_TRUE(now == (n <= rename_at ? previous : saved));
                EXPECT_EQ(bak, backup && n > backup_end ? previous : older);
            }
            EXPECT_EQ(dos_listing(), (std::vector<std::string>{"CHART.BAK", "CHART.TNO"}));
        }
    }
}

// ---------------------------------------------------------------- changed on disk

// A file this editor opened, changed by another program since, is not
// overwritten without asking; no writes nothing and keeps the diagram
// modified.  The editor's own saves ask nothing.
TEST_F(FileCommands, AFileChangedOnDiskIsOverwrittenOnlyWhenTheUserSaysSo) {
    box_at(1000, 1000, "mine");
    write_file(host("CHART.TNO"), file_of_diagram());
    clear_diagram();
    ASSERT_TRUE(open_diagram("D:\\CHART.TNO"));
    box_at(2000, 2000, "more");
    diagram.modified = 1;
    ASSERT_TRUE(save_diagram_as("D:\\CHART.TNO"));
    ASSERT_TRUE(save_diagram_as("D:\\CHART.TNO"));
    EXPECT_TRUE(questions.empty());

    write_file(host("CHART.TNO"), "another editor's diagram");
    diagram.modified = 1;
    answer = false;
    save_feature();
    EXPECT_EQ(questions, std::vector<std::string>{"File changed on disk since it was opened - overwrite? (Y/N)"});
    EXPECT_EQ(read_file(host("CHART.TNO")), "another editor's diagram");
    EXPECT_EQ(diagram.modified, 1);
    EXPECT_TRUE(messages.empty());

    answer = true;
    questions.clear();
    save_feature();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(read_file(host("CHART.TNO")), file_of_diagram());
    EXPECT_EQ(diagram.modified, 0);

    // A new diagram whose file another editor made meanwhile is asked about
    // too.
    ASSERT_TRUE(open_diagram("D:\\NEW.TNO"));
    write_file(host("NEW.TNO"), "made by another");
    questions.clear();
    answer = false;
    EXPECT_FALSE(save_diagram_as("D:\\NEW.TNO"));
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(read_file(host("NEW.TNO")), "made by another");
}

// The question's own box: Y (either case) says yes; N, Esc or a button says
// no.  The screen under the box comes back.
TEST_F(FileCommands, TheQuestionIsAnsweredWithY) {
    using namespace screen_fixture;
    Page before = snapshot(0);
    struct Case {
        int key;  // 0: a button press instead
        bool yes;
    } cases[] = {{0x1579, true}, {0x1559, true}, {0x316E, false}, {KEY_ESC, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        script_move(100, 100);
        if (c.key) {
            script_key(c.key);
        } else {
            script_buttons(1);
        }
        EXPECT_EQ(real_question(MSG_CHANGED_ON_DISK), c.yes);
        EXPECT_TRUE(script_done());
        EXPECT_TRUE(snapshot(0) == before);
    }
}

// ---------------------------------------------------------------- damaged files

// A file cut short opens with what it holds, read-only, and says so; Save
// refuses, and saving under another name writes what was loaded.
TEST_F(FileCommands, ACutFileOpensReadOnlyAndSavesOnlyUnderAnotherName) {
    for (int i = 0; i < 10; ++i) box_at(static_cast<int16_t>(1000 + 50 * i), 1000, "figure");
    std::string whole = file_of_diagram();
    std::string cut = whole.substr(0, whole.size() * 2 / 3);
    write_file(host("CUT.TNO"), cut);
    clear_diagram();
    ASSERT_TRUE(open_diagram("D:\\CUT.TNO"));
    EXPECT_EQ(messages, std::vector<std::string>{"Only part of file loaded - read-only"});
    EXPECT_EQ(diagram.read_only, 1);
    int loaded = list_count(diagram.figures);
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 10);

    messages.clear();
    diagram.modified = 1;
    save_feature();
    EXPECT_EQ(messages, std::vector<std::string>{"Read-only file"});
    EXPECT_EQ(read_file(host("CUT.TNO")), cut);
    EXPECT_EQ(diagram.modified, 1);

    messages.clear();
    ASSERT_TRUE(save_diagram_as("D:\\WHOLE.TNO"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(read_file(host("WHOLE.TNO")), file_of_diagram());
    EXPECT_EQ(read_file(host("CUT.TNO")), cut);

    // Records missing from a file that ends cleanly: the count record says
    // more than there is.
    std::string short_count = whole;
    size_t counts = short_count.find("{#");
    ASSERT_NE(counts, std::string::npos);
    short_count[counts + 2] = 11;
    write_file(host("MISSING.TNO"), short_count);
    messages.clear();
    ASSERT_TRUE(open_diagram("D:\\MISSING.TNO"));
    EXPECT_EQ(messages, std::vector<std::string>{"Only part of file loaded - read-only"});
    EXPECT_EQ(list_count(diagram.figures), 10);
    EXPECT_EQ(diagram.read_only, 1);
}

// ---------------------------------------------------------------- the format's limits

// A diagram with more figures than a file can number is not saved: the
// old file stays, the user is told, the diagram stays modified.
TEST_F(FileCommands, SaveRefusesWhatTheFormatCannotHold) {
    write_file(host("BIG.TNO"), "previous contents");
    for (int i = 0; i < MAX_DIAGRAM_FIGURES + 1; ++i) box_at(static_cast<int16_t>(1000 + i / 100), 1000);
    diagram.modified = 1;
    EXPECT_FALSE(save_diagram_as("D:\\BIG.TNO"));
    EXPECT_EQ(messages, std::vector<std::string>{"Too many objects for one diagram"});
    EXPECT_EQ(read_file(host("BIG.TNO")), "previous contents");
    EXPECT_EQ(diagram.modified, 1);
    EXPECT_FALSE(write_diagram("D:\\BIG.TNO"));
    EXPECT_EQ(read_file(host("BIG.TNO")), "previous contents");
    free_figure(static_cast<Figure*>(list_first(diagram.figures)));
    messages.clear();
    EXPECT_TRUE(save_diagram_as("D:\\BIG.TNO"));
    EXPECT_TRUE(messages.empty());
}

// ---------------------------------------------------------------- program files

// The user directory's copy is read when there is one, else the installed
// one of TANOHOME; saving goes to the user directory either way.
TEST_F(FileCommands, ProgramFilesAreReadFromTheUserFolderElseTheHomeFolder) {
    ASSERT_EQ(dos_mkdir("D:\\USER"), 0);
    ASSERT_EQ(dos_mkdir("D:\\HOME"), 0);
    setenv("TANOUSER", "D:\\USER", 1);
    setenv("TANOHOME", "D:\\HOME\\", 1);
    dos_reinitialize();
    char path[160];
    home_path(path, sizeof path, "TANO.CFG", true);
    EXPECT_STREQ(path, "D:\\USER\\TANO.CFG");
    home_path(path, sizeof path, "TANO.HLP", false);
    EXPECT_STREQ(path, "D:\\HOME\\TANO.HLP");
    struct Case {
        bool user_file, home_file;
        const char* read;
    } cases[] = {
        {true, true, "D:\\USER\\TANO.CFG"},
        {true, false, "D:\\USER\\TANO.CFG"},
        {false, true, "D:\\HOME\\TANO.CFG"},
        {false, false, "D:\\HOME\\TANO.CFG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        std::remove(host("USER/TANO.CFG").c_str());
        std::remove(host("HOME/TANO.CFG").c_str());
        if (c.user_file) write_file(host("USER/TANO.CFG"), "user");
        if (c.home_file) write_file(host("HOME/TANO.CFG"), "home");
        home_read_path(path, sizeof path, "TANO.CFG");
        EXPECT_STREQ(path, c.read);
    }
    // A folder of that name is no file.
    std::remove(host("USER/TANO.CFG").c_str());
    ASSERT_EQ(dos_mkdir("D:\\USER\\TANO.CFG"), 0);
    write_file(host("HOME/TANO.CFG"), "home");
    home_read_path(path, sizeof path, "TANO.CFG");
    EXPECT_STREQ(path, "D:\\HOME\\TANO.CFG");
    unsetenv("TANOUSER");
    unsetenv("TANOHOME");
    dos_reinitialize();
}

// ---------------------------------------------------------------- Import

// A damaged file merges what it holds, and the user is told; a drive that
// is not ready, or a name found nowhere, changes nothing.
TEST_F(FileCommands, ImportTellsWhatCouldNotBeMerged) {
    box_at(1000, 1000, "part");
    box_at(1100, 1000, "part");
    box_at(1200, 1000, "part");
    std::string whole = file_of_diagram();
    clear_diagram();
    write_file(host("CUT.TNO"), whole.substr(0, whole.size() * 2 / 3));
    box_at(2000, 2000, "mine");
    diagram.modified = 0;

    CriticalErrorHandler previous = set_critical_error_handler(critical_error_handler);
    import_diagram("A:\\PARTS.TNO");
    import_diagram("D:\\NOWHERE.TNO");
    set_critical_error_handler(previous);
    EXPECT_EQ(messages, (std::vector<std::string>{"Unable to access file", "Could not open file to import"}));
    EXPECT_EQ(list_count(diagram.figures), 1);
    EXPECT_EQ(diagram.modified, 0);

    messages.clear();
    import_diagram("D:\\CUT.TNO");
    EXPECT_EQ(messages, std::vector<std::string>{"Only part of file imported"});
    EXPECT_GT(list_count(diagram.figures), 1);
    EXPECT_LT(list_count(diagram.figures), 4);
    EXPECT_EQ(diagram.modified, 1);
    EXPECT_EQ(diagram.read_only, 0);
}

// ---------------------------------------------------------------- Clear

// Clear, confirmed, empties the deleted lists (a deleted figure goes with
// the deleted connector ending on it) and moves every live object there,
// erased: the screen is a fresh redraw of the empty diagram, which is
// modified, and Undelete or Paste has the whole diagram to bring back.
TEST_F(FileCommands, ClearMovesEverythingIntoTheDeletedLists) {
    using namespace screen_fixture;
    build_file_menus();
    Figure* a = box_at(100, 100, "one");
    Figure* b = box_at(300, 100, "two");
    Connector* c = join(a, b);
    Figure* gone = box_at(100, 400, "gone");
    Connector* to_gone = join(gone, b);
    list_remove(diagram.connectors, to_gone);
    to_gone->list_state = STATE_DELETED;
    list_append(diagram.deleted_connectors, to_gone);
    uncount_end(gone);
    uncount_end(b);
    move_to_deleted(gone);
    buffer_full = 1;
    a->top = 50;  // at zoom 1.0 the view geometry (100) is the master
    redraw_view();

    // The confirmation opens at the pointer (pushed into the screen from the
    // corner): CONFRM is its first cell.
    script_move(6 + 15 + 7, 9 + 30);
    script_buttons(1);
    EXPECT_EQ(clear_feature(), 0);
    EXPECT_EQ(exit_flag, 0);
    EXPECT_EQ(list_count(diagram.figures), 0);
    EXPECT_EQ(list_count(diagram.connectors), 0);
    ASSERT_EQ(list_count(diagram.deleted_figures), 2);
    ASSERT_EQ(list_count(diagram.deleted_connectors), 1);
    EXPECT_EQ(list_first(diagram.deleted_connectors), c);
    EXPECT_EQ(c->list_state, STATE_DELETED);
    EXPECT_EQ(a->list_state, STATE_DELETED);
    EXPECT_EQ(a->top, 100);
    EXPECT_EQ(a->connections, 0);
    EXPECT_EQ(b->connections, 0);
    EXPECT_EQ(buffer_full, 1);
    EXPECT_EQ(paste_available, 1);
    EXPECT_EQ(paste_mode, 0);
    EXPECT_TRUE(edit_invariants_hold());

    // CANCEL leaves everything; so does Clear of an empty diagram.  The
    // menu opens where the pointer was left.
    diagram.modified = 0;
    script_buttons(0);
    script_move(28 + 15 + 7, 39 + 90);
    script_buttons(1);
    clear_feature();
    EXPECT_EQ(list_count(diagram.deleted_figures), 2);
    EXPECT_EQ(diagram.modified, 0);
    paste_available = 0;
    buffer_full = 0;
}

// ---------------------------------------------------------------- the close button

// The window's close button asks the program to quit, which on a modified
// diagram shows "Save Changes?" as Exit does: NOSAVE ends without writing,
// SAVE writes and ends, a click outside goes on editing (until Alt+X and
// NOSAVE here).
TEST_F(FileCommands, TheCloseButtonAsksOnAModifiedDiagram) {
    using namespace screen_fixture;
    build_file_menus();
    const std::string previous = "previous contents";
    std::strcpy(diagram.file_name, "D:\\CHART.TNO");
    box_at(200, 200, "new");
    redraw_view();
    const int nosave_row = 100 + 15 + 7, nosave_col = 100 + 90, save_col = 100 + 30;
    struct Case {
        const char* name;
        bool save;
        bool cancel_first;
    } cases[] = {{"nosave", false, false}, {"save", true, false}, {"outside", false, true}};
    keyboard_set_shift_flags(SHIFT_ALT);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        write_file(host("CHART.TNO"), previous);
        diagram.modified = 1;
        exit_flag = 0;
        mouse_host_buttons(0);
        mouse_host_position(100, 100);
        read_pointer();
        last_mark() = mouse_read_count();
        host_request_quit();
        if (k.cancel_first) {
            script_move(300, 500);
            script_buttons(1);
            script_buttons(0);
            script_move(100, 100);
            script_key(0x2D00);  // Alt+X
        }
        script_move(nosave_row, k.save ? save_col : nosave_col);
        script_buttons(1);
        main_loop();
        EXPECT_TRUE(script_done());
        EXPECT_EQ(exit_flag, 1);
        EXPECT_EQ(read_file(host("CHART.TNO")), k.save ? file_of_diagram() : previous);
        EXPECT_EQ(diagram.modified, k.save ? 0 : 1);
    }
    keyboard_set_shift_flags(0);
    exit_flag = 0;
}

}  // namespace
