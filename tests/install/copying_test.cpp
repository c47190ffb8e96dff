// The installer's copies over an earlier installation, with every host call
// of the DOS layer failing in turn, and with the installer killed before
// each of them: each installed file is the old one or the complete new one
// (never missing, never cut), nothing else appears in the installation
// directory (no staging folder), and a program file is overwritten only
// after its backup was made.
#include "install/copying.h"
#include "platform/dos.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The host names of the distribution's files and the DOS names the copies
// are checked by (the editor is the host program "tanodraw", found as
// TANODRAW.EXE).
const char* const HOST_NAMES[] = {"DEMO.TNO",     "tanodraw", "PRINTERS.LST", "TANO.HLP",
                                  "TANODRAW.TXT", "READ.ME",  "TANO.CFG"};
const char* const PROGRAMS[] = {"tanodraw", "PRINTERS.LST", "TANO.HLP", "TANODRAW.TXT", "READ.ME"};

bool never_stop() { return false; }

std::vector<std::string> host_listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Copying : public ::testing::Test {
protected:
    std::string base, dist, target;

    // In memory where the host has it: the copies flush every file.
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        struct stat st;
        if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0) {
            base = "/dev/shm/tanodraw-test-" + std::to_string(getpid()) + "-copying_" + name;
            fs::remove_all(base);
        } else {
            base = scratch_dir("copying_" + name);
        }
        dist = base + "/A";
        std::string drive_c = base + "/C";
        target = drive_c + "/TANO";
        fs::create_directories(dist);
        fs::create_directories(target + "/OLD");
        for (char c = 'A'; c <= 'Z'; ++c) unsetenv((std::string("TANODRAW_DRIVE_") + c).c_str());
        setenv("TANODRAW_DRIVE_A", dist.c_str(), 1);
        setenv("TANODRAW_DRIVE_C", drive_c.c_str(), 1);
        dos_reinitialize();
    }
    void TearDown() override {
        dos_test_host_calls_off();
        if (base.rfind("/dev/shm/", 0) == 0) fs::remove_all(base);
    }

    // The distribution holds "new NAME", the earlier installation "old NAME"
    // (its own tano.cfg the user's), its backup folder nothing.
    void lay_out() {
        for (const char* name : HOST_NAMES) write_file(dist + "/" + name, std::string("new ") + name);
        chmod((dist + "/tanodraw").c_str(), 0755);
        for (const char* name : PROGRAMS) write_file(target + "/" + name, std::string("old ") + name);
        chmod((target + "/tanodraw").c_str(), 0755);
        write_file(target + "/TANO.CFG", "the user's settings");
        fs::remove_all(target + "/OLD");
        fs::create_directories(target + "/OLD");
        fs::remove(target + "/DEMO.TNO");
        fs::remove(target + "/TANO50.CFG");
        dos_reinitialize();
        ASSERT_EQ(dos_set_current_directory("A:\\"), 0);
        dos_select_disk(0);
    }

    // The counted host calls of the whole copying.
    int count_calls(const CopyPlan& plan) {
        lay_out();
        dos_test_count_host_calls();
        EXPECT_TRUE(copy_distribution(plan));
        int calls = dos_test_host_call_count();
        dos_test_host_calls_off();
        EXPECT_GT(calls, 20);
        return calls;
    }
};

const CopyPlan PLAN{"C:\\TANO", "C:\\TANO\\OLD", true, true, never_stop};
const std::vector<std::string> FULL{"DEMO.TNO", "OLD",        "PRINTERS.LST", "READ.ME", "TANO.CFG",
                                    "TANO.HLP", "TANO50.CFG", "TANODRAW.TXT", "tanodraw"};

// The installation as a failure or a kill left it: every program file old
// or new whole, a new one with its old bytes in OLD, the user's settings
// untouched, only the installation's names in the folder besides hidden
// temporary files (which a later copy removes; removed here).  The number
// of those found.
int check_installation(const std::string& target) {
    for (const char* name : PROGRAMS) {
        std::string now = read_file(target + "/" + name);
        EXPECT_TRUE(now == std::string("old ") + name || now == std::string("new ") + name) << name << ": " << now;
        if (now == std::string("new ") + name) {
            EXPECT_EQ(read_file(target + "/OLD/" + name), std::string("old ") + name) << name;
        }
    }
    EXPECT_EQ(read_file(target + "/TANO.CFG"), "the user's settings");
    int temps = 0;
    for (const std::string& folder : {target, target + "/OLD"})
        for (const std::string& name : host_listing(folder)) {
            if (name.rfind(DOS_REPLACE_TEMP_PREFIX, 0) == 0) {
                ++temps;
                fs::remove(folder + "/" + name);
            } else if (folder == target) {
                EXPECT_NE(std::find(FULL.begin(), FULL.end(), name), FULL.end()) << name;
            }
        }
    return temps;
}

// A clean run installs every file, the editor keeping its host name and
// its permissions; then each counted host call fails in turn: the copying
// reports it (but for a failed removal of a temporary file, which it cannot
// notice) and leaves the installation whole.
TEST_F(Copying, EachFileIsOldOrNewWholeWhereverTheCopyingFails) {
    int calls = count_calls(PLAN);
    EXPECT_EQ(host_listing(target), FULL);
    for (const char* name : PROGRAMS) {
        EXPECT_EQ(read_file(target + "/" + name), std::string("new ") + name);
        EXPECT_EQ(read_file(target + "/OLD/" + name), std::string("old ") + name);
    }
    EXPECT_EQ(read_file(target + "/TANO50.CFG"), "new TANO.CFG");
    EXPECT_EQ(fs::status(target + "/tanodraw").permissions(), fs::status(dist + "/tanodraw").permissions());

    for (int n = 1; n <= calls; ++n) {
        lay_out();
        dos_test_fail_host_call(n, EIO);
        bool done = copy_distribution(PLAN);
        std::string failed = dos_test_host_call_name(n) ? dos_test_host_call_name(n) : "?";
        dos_test_host_calls_off();
        SCOPED_TRACE("call " + std::to_string(n) + " " + failed);
        if (failed != "unlink") {
            EXPECT_FALSE(done);
        }
        int temps = check_installation(target);
        EXPECT_EQ(temps, failed == "unlink" ? 1 : 0);
    }
}

// The installer killed before each counted host call (a child process):
// the same whole installation, and no more than the one temporary file of
// the copy under way.
TEST_F(Copying, AKillAtAnyMomentLeavesEachFileOldOrNewWhole) {
    int calls = count_calls(PLAN);
    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE("killed before call " + std::to_string(n));
        lay_out();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dos_test_fail_host_call(n, 0);
            copy_distribution(PLAN);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_LE(check_installation(target), 1);
    }
}

}  // namespace
