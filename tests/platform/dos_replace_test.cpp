// Replacing a user's file through the DOS layer: the file holds its old or
// its new complete contents whatever fails, keeps what it is (permissions,
// links), and no file of the replacement's own ever shows a DOS name.
// Every host call of a replacement is made to fail in turn.
#include "platform/dos.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Names = std::set<std::string>;

bool host_exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

mode_t mode_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

ino_t inode_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The DOS names a listing of the folder shows (hidden files and folders too).
Names dos_names(const std::string& folder) {
    Names names;
    DosFindData data;
    std::string pattern = folder + "\\*.*";
    for (int e = dos_find_first(pattern.c_str(), DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY, &data);
         e == 0; e = dos_find_next(&data))
        if (std::strcmp(data.name, ".") != 0 && std::strcmp(data.name, "..") != 0) names.insert(data.name);
    return names;
}

// The host names in a folder that are a replacement's temporary files.
int temp_files(const std::string& host_folder) {
    int n = 0;
    DIR* dir = opendir(host_folder.c_str());
    if (!dir) return -1;
    while (struct dirent* d = readdir(dir))
        if (std::strncmp(d->d_name, DOS_REPLACE_TEMP_PREFIX, std::strlen(DOS_REPLACE_TEMP_PREFIX)) == 0) ++n;
    closedir(dir);
    return n;
}

int replace(const char* path, const std::string& bytes, unsigned flags = 0) {
    return dos_replace_file(path, bytes.data(), bytes.size(), flags);
}

// Drive D: is a scratch folder; the user folder (TANOUSER) is D:\USER.
class Replace : public ::testing::Test {
protected:
    std::string root;

    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string base = scratch_dir(std::string("replace_") + info->name());
        root = base + "/drive";
        mkdir(root.c_str(), 0777);
        mkdir((root + "/USER").c_str(), 0777);
        for (char c = 'A'; c <= 'Z'; ++c) unsetenv((std::string("TANODRAW_DRIVE_") + c).c_str());
        setenv("TANODRAW_DRIVE_D", root.c_str(), 1);
        setenv("TANOUSER", "D:\\USER", 1);
        dos_reinitialize();
    }
    void TearDown() override {
        dos_test_host_calls_off();
        unsetenv("TANOUSER");
    }

    std::string host(const std::string& relative) const { return root + "/" + relative; }
};

TEST_F(Replace, NewAndOldFilesTakeTheNewContentsWhole) {
    mode_t mask = umask(022);
    umask(mask);
    DosFileStamp stamp{};
    DosFile* f = dos_replace_open("D:\\NEW.TXT", "wt", 0);
    ASSERT_NE(f, nullptr);
    dos_fputs("one\ntwo\n", f);
    ASSERT_EQ(dos_replace_commit(f, &stamp), 0);
    EXPECT_EQ(read_file(host("NEW.TXT")), "one\r\ntwo\r\n");  // text mode as DOS writes it
    EXPECT_EQ(mode_of(host("NEW.TXT")), 0666 & ~mask);
    DosFileStamp now{};
    ASSERT_EQ(dos_file_stamp("D:\\NEW.TXT", &now), 0);
    EXPECT_TRUE(dos_same_stamp(stamp, now));
    EXPECT_EQ(stamp.size, 10u);

    // An old file keeps its permissions and its host name; a link keeps
    // being a link to the file it names, which takes the new contents.
    write_file(host("my old chart.tno"), "old");
    chmod(host("my old chart.tno").c_str(), 0640);
    mkdir(host("real").c_str(), 0777);
    write_file(host("real/target.txt"), "old");
    ASSERT_EQ(symlink("real/target.txt", host("LINK.TXT").c_str()), 0);
    ASSERT_EQ(replace("D:\\MYOLDC~1.TNO", "new"), 0);
    ASSERT_EQ(replace("D:\\LINK.TXT", "linked"), 0);
    EXPECT_EQ(read_file(host("my old chart.tno")), "new");
    EXPECT_EQ(mode_of(host("my old chart.tno")), 0640u);
    EXPECT_EQ(read_file(host("real/target.txt")), "linked");
    struct stat st;
    ASSERT_EQ(lstat(host("LINK.TXT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    EXPECT_EQ(dos_names("D:"), (Names{"LINK.TXT", "MYOLDC~1.TNO", "NEW.TXT", "REAL", "USER"}));
    EXPECT_EQ(temp_files(root), 0);
    EXPECT_EQ(temp_files(host("real")), 0);
}

TEST_F(Replace, WhatCannotBeReplacedIsRefusedUntouched) {
    write_file(host("LOCKED.TXT"), "locked");
    chmod(host("LOCKED.TXT").c_str(), 0444);
    mkdir(host("FOLDER").c_str(), 0777);
    std::string outside = root + "/../outside";
    mkdir(outside.c_str(), 0777);
    write_file(outside + "/secret.txt", "secret");
    ASSERT_EQ(symlink((outside + "/secret.txt").c_str(), host("OUT.LNK").c_str()), 0);
    ASSERT_EQ(symlink("nowhere.txt", host("DANGLING").c_str()), 0);
    struct Case {
        const char* path;
        int error;
    } cases[] = {
        {"D:\\LOCKED.TXT", DOS_E_ACCESS_DENIED}, {"D:\\FOLDER", DOS_E_ACCESS_DENIED},
        {"D:\\NUL", DOS_E_ACCESS_DENIED},        {"D:\\PRN.TXT", DOS_E_ACCESS_DENIED},
        {"D:\\OUT.LNK", DOS_E_ACCESS_DENIED},    {"D:\\DANGLING", DOS_E_ACCESS_DENIED},
        {"D:\\NO\\SUCH.TXT", DOS_E_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replace(c.path, "new"), c.error) << c.path;
        EXPECT_EQ(dos_last_error(), c.error) << c.path;
    }
    EXPECT_EQ(read_file(host("LOCKED.TXT")), "locked");
    EXPECT_EQ(read_file(outside + "/secret.txt"), "secret");
    EXPECT_FALSE(host_exists(outside + "/nowhere.txt"));
    EXPECT_FALSE(host_exists(host("nowhere.txt")));
    struct stat st;
    ASSERT_EQ(lstat(host("DANGLING").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";

    // Asked for, a read-only file is replaced and stays read-only.
    ASSERT_EQ(replace("D:\\LOCKED.TXT", "new", DOS_REPLACE_READ_ONLY_TOO), 0);
    EXPECT_EQ(read_file(host("LOCKED.TXT")), "new");
    EXPECT_EQ(mode_of(host("LOCKED.TXT")), 0444u);
    EXPECT_EQ(temp_files(root), 0);
}

// While the new contents are being written the temporary file is there on
// the host, but no listing shows it, and the aliases of long names beside
// it stay as they were.  Giving up, or closing the stream, leaves the old
// file.
TEST_F(Replace, TheTemporaryFileIsNeverSeenAndGivingUpLeavesTheOldFile) {
    write_file(host("CHART.TNO"), "old");
    write_file(host("my chart.tno"), "long");
    Names before = dos_names("D:");
    for (int way = 0; way < 2; ++way) {
        DosFile* f = dos_replace_open("D:\\CHART.TNO", "wb", 0);
        ASSERT_NE(f, nullptr);
        dos_fputs("new contents", f);
        dos_fflush(f);
        EXPECT_EQ(temp_files(root), 1);
        EXPECT_EQ(dos_names("D:"), before);
        uint8_t attributes;
        std::string temp_name = std::string("D:\\") + DOS_REPLACE_TEMP_PREFIX;
        EXPECT_NE(dos_get_attributes(temp_name.c_str(), &attributes), 0);
        if (way == 0) dos_replace_abandon(f);
        else dos_fclose(f);
        EXPECT_EQ(read_file(host("CHART.TNO")), "old");
        EXPECT_EQ(temp_files(root), 0);
    }
    EXPECT_EQ(before, (Names{"CHART.TNO", "MYCHAR~1.TNO", "USER"}));
}

// A temporary file of a process that no longer runs (killed during a save)
// is removed by the next replacement in its folder; one of a running
// process stays.
TEST_F(Replace, TemporaryFilesOfEndedProcessesAreRemoved) {
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    std::string stale = host(DOS_REPLACE_TEMP_PREFIX + std::to_string(gone) + "-abcdefgh");
    std::string running = host(DOS_REPLACE_TEMP_PREFIX + std::to_string(getppid()) + "-abcdefgh");
    write_file(stale, "left by a killed save");
    write_file(running, "being written");
    ASSERT_EQ(replace("D:\\CHART.TNO", "new"), 0);
    EXPECT_FALSE(host_exists(stale));
    EXPECT_TRUE(host_exists(running));
    std::remove(running.c_str());
}

// Every host call of a replacement of an old file fails in turn.  Before the
// new file takes the name, the old one stays whole and the failure is
// reported; the one call after it (the folder's flush) is reported with the
// new contents in place.  No file with a DOS name is ever left.
TEST_F(Replace, EveryFailingHostCallKeepsTheOldOrTheNewFileWhole) {
    const std::string old_bytes(20000, 'o'), new_bytes(30000, 'n');
    write_file(host("CHART.TNO"), old_bytes);
    dos_test_count_host_calls();
    ASSERT_EQ(replace("D:\\CHART.TNO", new_bytes), 0);
    int calls = dos_test_host_call_count();
    std::vector<std::string> names;
    int rename_at = 0;
    for (int i = 1; i <= calls; ++i) {
        names.push_back(dos_test_host_call_name(i));
        if (names.back() == "rename") rename_at = i;
    }
    dos_test_host_calls_off();
    ASSERT_GT(rename_at, 0);
    for (const char* name : {"create", "write", "chmod", "fsync", "read", "close", "rename", "open"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE(std::to_string(n) + " " + names[static_cast<size_t>(n - 1)]);
        write_file(host("CHART.TNO"), old_bytes);
        dos_test_fail_host_call(n, EIO);
        int error = replace("D:\\CHART.TNO", new_bytes);
        dos_test_host_calls_off();
        EXPECT_NE(error, 0);
        EXPECT_TRUE(read_file(host("CHART.TNO")) == (n <= rename_at ? old_bytes : new_bytes));
        EXPECT_EQ(dos_names("D:"), (Names{"CHART.TNO", "USER"}));
        // The temporary file goes unless removing it was the call that failed.
        EXPECT_EQ(temp_files(root), names[static_cast<size_t>(n - 1)] == "unlink" ? 1 : 0);
        for (int k = temp_files(root); k > 0; --k) {
            DIR* dir = opendir(root.c_str());
            while (struct dirent* d = readdir(dir))
                if (std::strncmp(d->d_name, DOS_REPLACE_TEMP_PREFIX, std::strlen(DOS_REPLACE_TEMP_PREFIX)) == 0)
                    std::remove(host(d->d_name).c_str());
            closedir(dir);
        }
    }
}

// A folder that takes no new file (made so by failing the creation of the
// temporary file as a read-only folder does): the file is rewritten in
// place, its old contents kept in the user folder meanwhile.  Each further
// call failing in turn leaves the old contents (put back from the recovery
// copy) or the new ones.
TEST_F(Replace, AFolderThatTakesNoNewFileIsRewrittenInPlace) {
    const std::string old_bytes(20000, 'o'), new_bytes(10000, 'n');
    write_file(host("CHART.TNO"), old_bytes);
    ino_t inode = inode_of(host("CHART.TNO"));
    dos_test_fail_host_call(1, EACCES);
    ASSERT_EQ(replace("D:\\CHART.TNO", new_bytes), 0);
    int calls = dos_test_host_call_count();
    std::vector<std::string> names;
    for (int i = 1; i <= calls; ++i) names.push_back(dos_test_host_call_name(i));
    dos_test_host_calls_off();
    EXPECT_TRUE(read_file(host("CHART.TNO")) == new_bytes);
    EXPECT_EQ(inode_of(host("CHART.TNO")), inode) << "rewritten in place";
    EXPECT_EQ(dos_names("D:\\USER"), Names{}) << "the recovery copy went";
    EXPECT_EQ(temp_files(host("USER")), 0);

    for (int n = 2; n <= calls; ++n) {
        const std::string& name = names[static_cast<size_t>(n - 1)];
        SCOPED_TRACE(std::to_string(n) + " " + name);
        write_file(host("CHART.TNO"), old_bytes);
        dos_test_fail_host_call(1, EACCES);
        dos_test_fail_host_call(n, EIO);
        int error = replace("D:\\CHART.TNO", new_bytes);
        dos_test_host_calls_off();
        std::string now = read_file(host("CHART.TNO"));
        EXPECT_TRUE(now == old_bytes || now == new_bytes) << now.size() << " bytes";
        if (error != 0) {
            EXPECT_TRUE(now == old_bytes) << "a failed rewrite puts the old contents back";
        }
        Names left = dos_names("D:\\USER");
        if (name == "unlink" && !left.empty()) {
            // Removing the recovery copy failed: it stays, holding the old contents.
            EXPECT_EQ(left, Names{"CHART.~01"});
            EXPECT_TRUE(read_file(host("USER/CHART.~01")) == old_bytes);
            std::remove(host("USER/CHART.~01").c_str());
        } else {
            EXPECT_EQ(left, Names{});
        }
        EXPECT_EQ(dos_names("D:"), (Names{"CHART.TNO", "USER"}));
        std::string cmd = "rm -f " + shell_quote(host("USER")) + "/" + DOS_REPLACE_TEMP_PREFIX + "*";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    // When even putting the old contents back fails, the recovery copy keeps
    // them, under a name of its own beside the user's files.
    write_file(host("USER/CHART.~01"), "the user's own");
    write_file(host("CHART.TNO"), old_bytes);
    dos_test_fail_host_call(1, EACCES);
    ASSERT_EQ(replace("D:\\CHART.TNO", new_bytes), 0);
    int cut = 0;
    for (int i = 1; i <= dos_test_host_call_count() && !cut; ++i)
        if (std::strcmp(dos_test_host_call_name(i), "truncate") == 0) cut = i;
    ASSERT_GT(cut, 0);
    dos_test_host_calls_off();
    write_file(host("CHART.TNO"), old_bytes);
    dos_test_fail_host_call(1, EACCES);
    dos_test_fail_host_call(cut, EIO);      // the rewrite's cut
    dos_test_fail_host_call(cut + 2, EIO);  // and the putting back (its first read)
    EXPECT_NE(replace("D:\\CHART.TNO", new_bytes), 0);
    EXPECT_STREQ(dos_test_host_call_name(cut + 1), "open");
    EXPECT_STREQ(dos_test_host_call_name(cut + 2), "read");
    dos_test_host_calls_off();
    EXPECT_EQ(read_file(host("USER/CHART.~01")), "the user's own");
    EXPECT_TRUE(read_file(host("USER/CHART.~02")) == old_bytes);
}

// The real thing where the tests can show it: a folder its user may not
// write to, holding a file its user may write.  Root may write anywhere, so
// the replacement runs as another user then.
TEST_F(Replace, AWritableFileInAReadOnlyFolderIsRewrittenInPlace) {
    const std::string old_bytes = "old contents", new_bytes = "new contents, longer";
    mkdir(host("LOCKED").c_str(), 0777);
    write_file(host("LOCKED/CHART.TNO"), old_bytes);
    uid_t user = geteuid() == 0 ? 65534 : geteuid();
    gid_t group = geteuid() == 0 ? 65534 : getegid();
    if (geteuid() == 0) {
        for (const std::string& p : {root, host("USER"), host("LOCKED"), host("LOCKED/CHART.TNO")})
            ASSERT_EQ(chown(p.c_str(), user, group), 0) << p;
    }
    chmod(host("LOCKED/CHART.TNO").c_str(), 0644);
    chmod(host("LOCKED").c_str(), 0555);
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(group) != 0 || setuid(user) != 0)) _exit(90);
        _exit(replace("D:\\LOCKED\\CHART.TNO", new_bytes));
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    chmod(host("LOCKED").c_str(), 0777);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(host("LOCKED/CHART.TNO")), new_bytes);
    EXPECT_EQ(dos_names("D:\\USER"), Names{});
    EXPECT_EQ(temp_files(host("USER")), 0);
    EXPECT_EQ(temp_files(host("LOCKED")), 0);
}

// A copy onto an old file goes through the replacement too: one cut short
// leaves the old copy (a backup copy on a full disk).  The file is large
// enough to be copied in several pieces; the second one fails.
TEST_F(Replace, ACopyCutShortLeavesTheOldCopy) {
    const std::string bytes(3 << 20, 'c');
    write_file(host("CHART.TNO"), bytes);
    write_file(host("CHART.BAK"), "the previous backup");
    dos_test_count_host_calls();
    ASSERT_EQ(dos_copy_file("D:\\CHART.TNO", "D:\\CHART.BAK"), 0);
    int second_write = 0, writes = 0;
    for (int i = 1; i <= dos_test_host_call_count() && !second_write; ++i)
        if (std::strcmp(dos_test_host_call_name(i), "write") == 0 && ++writes == 2) second_write = i;
    dos_test_host_calls_off();
    ASSERT_GT(second_write, 0);
    EXPECT_TRUE(read_file(host("CHART.BAK")) == bytes);

    write_file(host("CHART.BAK"), "the previous backup");
    dos_test_fail_host_call(second_write, ENOSPC);
    EXPECT_NE(dos_copy_file("D:\\CHART.TNO", "D:\\CHART.BAK"), 0);
    dos_test_host_calls_off();
    EXPECT_EQ(read_file(host("CHART.BAK")), "the previous backup");
    EXPECT_EQ(dos_names("D:"), (Names{"CHART.BAK", "CHART.TNO", "USER"}));
    EXPECT_EQ(temp_files(root), 0);
}

}  // namespace
