// The editor's command line: host paths become DOS paths before the program
// sees them, DOS names pass as they are, and a new file named on the
// command line is created under its host name as typed.
#include "platform/launcher.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"

namespace {

std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// A scratch folder as the current folder, holding:
//   charts/flow.tno, charts/Flowchart.tno, home/my charts/My Flow Chart.tno,
//   chart.tno, Flowchart.tno, mapped/plans/plan.tno (mapped/ is drive D:)
class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        root = scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* folder : {"charts", "home/my charts", "mapped/plans", "sub"})
            std::filesystem::create_directories(root + "/" + folder);
        for (const char* file : {"charts/flow.tno", "charts/Flowchart.tno", "home/my charts/My Flow Chart.tno",
                                 "chart.tno", "Flowchart.tno", "mapped/plans/plan.tno"})
            write_file(root + "/" + file, "TANO");
        saved_cwd = std::filesystem::current_path();
        std::filesystem::current_path(root);
        saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", (root + "/home").c_str(), 1);
        for (char c = 'A'; c <= 'Z'; ++c) unsetenv((std::string("TANODRAW_DRIVE_") + c).c_str());
        setenv("TANODRAW_DRIVE_D", (root + "/mapped").c_str(), 1);
        dos_reinitialize();
        ASSERT_EQ(host_to_dos_path(root.c_str(), &root_dos), 0);
    }

    void TearDown() override {
        std::filesystem::current_path(saved_cwd);
        setenv("HOME", saved_home.c_str(), 1);
        unsetenv("TANODRAW_DRIVE_C");
        unsetenv("TANODRAW_DRIVE_D");
        dos_reinitialize();
    }

    std::string root, root_dos, saved_home;
    std::filesystem::path saved_cwd;
};

TEST_F(Launcher, HostPathsBecomeDosPathsAndDosNamesPassUnchanged) {
    const std::string a81(81, 'A');
    struct Case {
        std::string argument, expected;
    } cases[] = {
        // a host absolute path: through C:, the host root
        {root + "/charts/flow.tno", root_dos + "\\CHARTS\\FLOW.TNO"},
        {root + "/charts/Flowchart.tno", root_dos + "\\CHARTS\\FLOWCH~1.TNO"},
        // a relative host path below the current folder stays relative
        {"charts/flow.tno", "CHARTS\\FLOW.TNO"},
        {"./charts/../charts/Flowchart.tno", "CHARTS\\FLOWCH~1.TNO"},
        // a ~-expanded path with spaces
        {std::string(std::getenv("HOME")) + "/my charts/My Flow Chart.tno", root_dos + "\\HOME\\MYCHAR~1\\MYFLOW~1.TNO"},
        // a long name in the current folder needs its alias
        {"Flowchart.tno", "FLOWCH~1.TNO"},
        // DOS names, existing or not, in any case, are passed on unchanged
        {"CHART", "CHART"},
        {"chart.tno", "chart.tno"},
        {"sub\\new", "sub\\new"},
        {"D:\\PLANS\\plan", "D:\\PLANS\\plan"},
        {"c:/x/y.tno", "c:/x/y.tno"},
        {"", ""},
        // a long name that names no host file is not a host path: the
        // start-up refuses it with its message
        {"my new chart.tno", "my new chart.tno"},
        // a path inside the folder mapped as D: takes that letter
        {root + "/mapped/plans/plan.tno", "D:\\PLANS\\PLAN.TNO"},
        {root + "/mapped", "D:\\"},
        // an 81-character DOS name is left to the start-up's length check
        {a81, a81},
        // a new file gets the DOS name it will have
        {root + "/charts/new.tno", root_dos + "\\CHARTS\\NEW.TNO"},
        {"charts/a new chart", "CHARTS\\ANEWCH~1"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(launcher_argument(c.argument, &error), c.expected) << c.argument;
        EXPECT_EQ(error, "") << c.argument;
    }

    // A relative host path that leaves the current folder is given in full.
    std::filesystem::current_path(root + "/sub");
    dos_reinitialize();
    EXPECT_EQ(launcher_argument("../charts/flow.tno", nullptr), root_dos + "\\CHARTS\\FLOW.TNO");
    EXPECT_EQ(launcher_argument("../sub/x.tno", nullptr), "X.TNO");
}

TEST_F(Launcher, HostPathOutsideEveryDriveIsRefused) {
    setenv("TANODRAW_DRIVE_C", (root + "/mapped").c_str(), 1);
    dos_reinitialize();
    std::string error;
    EXPECT_EQ(launcher_argument(root + "/charts/flow.tno", &error), "");
    EXPECT_NE(error.find("no DOS drive holds this file"), std::string::npos) << error;
}

// What the program creates at the DOS name of a new file named by a host
// path on the command line is the host file as typed: the name itself, or,
// when the program adds the extension, the name with it (in lower case
// after a name with lower-case letters).  Other new files keep their
// upper-case DOS names, and nothing that is there is written through
// another spelling.
TEST_F(Launcher, NewFileIsCreatedUnderTheHostNameAsTyped) {
    struct Case {
        std::string argument;   // as typed
        std::string created;    // the DOS name the program creates
        std::string host_file;  // what appears in charts/
    } cases[] = {
        {root + "/charts/new.tno", "NEW.TNO", "new.tno"},
        {"charts/Plan", "PLAN.TNO", "Plan.tno"},
        {"charts/my new plan", "MYNEWP~1.TNO", "my new plan.tno"},
        {"charts/My Big Plan.tno", "MYBIGP~1.TNO", "My Big Plan.tno"},
        {"charts/UPPER", "UPPER.TNO", "UPPER.TNO"},
        // a DOS name makes the DOS layer's upper-case name
        {"charts\\lower", "LOWER.TNO", "LOWER.TNO"},
    };
    for (const Case& c : cases) {
        std::string dos = launcher_argument(c.argument, nullptr);
        std::string folder = dos.substr(0, dos.rfind('\\') + 1);
        DosFile* f = dos_fopen((folder + c.created).c_str(), "wb");
        ASSERT_NE(f, nullptr) << c.argument;
        dos_fclose(f);
        EXPECT_TRUE(std::filesystem::exists(root + "/charts/" + c.host_file)) << c.argument;
        // another new file beside it keeps its DOS name
        f = dos_fopen((folder + "OTHER.TNO").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        dos_fclose(f);
        EXPECT_TRUE(std::filesystem::exists(root + "/charts/OTHER.TNO"));
        std::filesystem::remove(root + "/charts/OTHER.TNO");
    }
    EXPECT_EQ(names_in(root + "/charts"),
              std::set<std::string>({"flow.tno", "Flowchart.tno", "new.tno", "Plan.tno", "my new plan.tno",
                                     "My Big Plan.tno", "UPPER.TNO", "LOWER.TNO"}));

    // A host file of the typed name that the DOS listing does not show (a
    // link leading out of the drive) is never written through.
    setenv("TANODRAW_DRIVE_E", (root + "/charts").c_str(), 1);
    dos_reinitialize();
    ASSERT_EQ(symlink((root + "/chart.tno").c_str(), (root + "/charts/linked.tno").c_str()), 0);
    dos_keep_host_name("E:\\LINKED.TNO", "linked.tno");
    DosFile* f = dos_fopen("E:\\LINKED.TNO", "wb");
    ASSERT_NE(f, nullptr);
    dos_fputs("new", f);
    dos_fclose(f);
    EXPECT_EQ(read_file(root + "/chart.tno"), "TANO");
    EXPECT_EQ(read_file(root + "/charts/LINKED.TNO"), "new");
    unsetenv("TANODRAW_DRIVE_E");
}

}  // namespace
