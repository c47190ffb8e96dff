// The installer's directory names: the characters a name may hold, the
// form of the installation directory, and make_path with its answers,
// among them the plain file and the drive that is not ready.
#include "install/paths.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

TEST(InstallNames, ValidNameCharacters) {
    std::string valid;
    for (int c = 1; c < 256; ++c)
        if (valid_name_char(static_cast<unsigned char>(c))) valid += static_cast<char>(c);
    EXPECT_EQ(valid, "!#$%&'()0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`abcdefghijklmnopqrstuvwxyz{}~");
}

TEST(InstallNames, ProperDirectoryForm) {
    struct Case {
        const char* path;
        bool proper;
    } cases[] = {{"C:\\TANO", true}, {"c:\\tano", true}, {"z:\\", true},  {"tano", false},
                 {"c:tano", false},  {"1:\\tano", false}, {"\\tano", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(proper_directory_form(c.path), c.proper) << c.path;
    char path[20] = "c:\\tano\\\\";
    normalise_directory(path);
    EXPECT_STREQ(path, "c:\\tano");
    char root[8] = "c:\\";
    normalise_directory(root);
    EXPECT_STREQ(root, "c:\\");
    char joined[40];
    join_path(joined, sizeof joined, "c:\\", "old");
    EXPECT_STREQ(joined, "c:\\old");
    join_path(joined, sizeof joined, "c:\\tano", "old");
    EXPECT_STREQ(joined, "c:\\tano\\old");
}

int critical_errors = 0;
int count_critical_error(int, int) {
    ++critical_errors;
    return 3;
}

// Drive D: is a scratch folder, E: is mapped so that B: below it is a drive
// that is not ready.
class MakePath : public ::testing::Test {
protected:
    std::string root;
    void SetUp() override {
        std::string base = scratch_dir(std::string("make_path_") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        root = base + "/d";
        mkdir(root.c_str(), 0777);
        mkdir((base + "/e").c_str(), 0777);
        for (char c = 'A'; c <= 'Z'; ++c) unsetenv((std::string("TANODRAW_DRIVE_") + c).c_str());
        setenv("TANODRAW_DRIVE_D", root.c_str(), 1);
        setenv("TANODRAW_DRIVE_E", (base + "/e").c_str(), 1);
        dos_reinitialize();
    }
    bool is_folder(const std::string& relative) {
        struct stat st;
        return stat((root + "/" + relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
};

TEST_F(MakePath, AnswersForNewExistingAndImpossiblePaths) {
    EXPECT_EQ(make_path("d:\\tano\\one\\two"), 0);
    EXPECT_TRUE(is_folder("TANO/ONE/TWO"));
    EXPECT_EQ(make_path("D:\\TANO\\ONE\\TWO"), 2);
    EXPECT_EQ(make_path("d:\\tano\\one\\three\\"), 0);  // a trailing '\' ends it
    EXPECT_TRUE(is_folder("TANO/ONE/THREE"));
    EXPECT_EQ(make_path("d:\\"), 2);
    // A plain file where a level should be is no directory, at the end of
    // the path or on the way.
    write_file(root + "/PLAIN", "x");
    EXPECT_EQ(make_path("d:\\plain"), 1);
    EXPECT_EQ(make_path("d:\\plain\\sub"), 1);
    // A drive that is not ready: the critical error fails the call.
    critical_errors = 0;
    CriticalErrorHandler previous = set_critical_error_handler(count_critical_error);
    EXPECT_EQ(make_path("b:\\tano"), 1);
    set_critical_error_handler(previous);
    EXPECT_GT(critical_errors, 0);
}

}  // namespace
