// The DOS layer against a real host folder mapped as drive D:.
#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/interrupts.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The name itself is looked at and no link is followed, so a link whose target is gone still
// counts as present.
bool host_exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The execute bit is what separates a host program from plain data in these tests: "tool" made
// here answers to TOOL.EXE, while "data" written without the bit does not answer to DATA.EXE.
void make_executable(const std::string& path, const std::string& script) {
    write_file(path, script);
    chmod(path.c_str(), 0755);
}

// The names stay in the order the search gives them, so a comparison with a list checks the order
// too. Any nonzero code ends the loop, so an empty list can mean no match or a failed search; a
// test that cares which calls dos_find_first itself.
std::vector<std::string> find_all(const std::string& pattern, uint8_t attributes) {
    std::vector<std::string> names;
    DosFindData data;
    for (int e = dos_find_first(pattern.c_str(), attributes, &data); e == 0; e = dos_find_next(&data))
        names.push_back(data.name);
    return names;
}

// The 256 values include NUL, CR, LF and 0x1A, so a copy or a printer port that treats its data as
// text anywhere changes or shortens the result.
std::string all_bytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// A scratch folder as drive D: (and nothing else mapped), the current drive C:.
class Dos : public ::testing::Test {
protected:
    // The host folder behind D:. It lies one level below the test's scratch folder, so that a test
    // can put files beside the drive with root + "/../name" and still stay in its own scratch
    // space.
    std::string root;

    // The variables are set before dos_reinitialize, which takes up the drive mapping; a test that
    // maps further drives has to call it again after its own setenv.
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name are part of the folder's name, so that two tests do not find each
        // other's files.
        std::string base = scratch_dir(std::string("dos_") + info->test_suite_name() + "_" + info->name());
        root = base + "/drive";
        mkdir(root.c_str(), 0777);
        // All the tests of one process share the environment. Without this loop a drive mapped by
        // an earlier test, such as F: or G:, would still be there and change the number of drives.
        for (char c = 'A'; c <= 'Z'; ++c) unsetenv((std::string("TANODRAW_DRIVE_") + c).c_str());
        for (int i = 1; i <= 3; ++i) unsetenv(("TANODRAW_LPT" + std::to_string(i)).c_str());
        setenv("TANODRAW_DRIVE_D", root.c_str(), 1);
        dos_reinitialize();
        // Drives count from 0 here, so 2 is C: and 3 is D:. A test that uses paths without a drive
        // letter has to select 3 first.
        dos_select_disk(2);
    }

    std::string host(const std::string& relative) const { return root + "/" + relative; }

    // The host path a DOS path reaches, relative to the drive folder ("" for
    // the folder itself), or "error N".
    std::string reach(const std::string& dos) {
        std::string h;
        int error = dos_to_host_path(dos.c_str(), &h);
        if (error) return "error " + std::to_string(error);
        char real_root[4096];
        // The layer's answer is compared with the resolved form of the folder; if the scratch
        // folder were itself reached through a link, the plain text of root would not match it.
        realpath(root.c_str(), real_root);
        std::string r = real_root;
        if (h == r) return "";
        // The slash is part of the comparison, so a neighbour whose name merely begins alike is
        // not taken for the inside: with the root /t/drive, the path /t/drive2/x fails at the
        // slash.
        if (h.compare(0, r.size() + 1, r + "/") == 0) return h.substr(r.size() + 1);
        // The confinement test searches the result for the word "outside", so this prefix has to
        // keep it.
        return "outside " + h;
    }
};

// ---------------------------------------------------------------- names

TEST_F(Dos, ComponentsResolveWithoutRegardToCase) {
    write_file(host("Chart.tno"), "c");
    write_file(host("README"), "r");
    mkdir(host("SubDir").c_str(), 0777);
    write_file(host("SubDir/inner.dat"), "i");
    // A missing last name is no error for the conversion, since the path may be that of a file to
    // be created. A missing folder, a file used as a folder and a character DOS does not allow in
    // a name all give 3.
    struct Case {
        const char* dos;
        const char* expected;
    } cases[] = {
        {"D:\\CHART.TNO", "Chart.tno"},
        {"d:\\chart.TNO", "Chart.tno"},
        {"D:/Chart.Tno", "Chart.tno"},
        {"D:\\subdir\\INNER.DAT", "SubDir/inner.dat"},
        {"D:\\SUBDIR\\..\\readme", "README"},
        {"D:\\SUBDIR\\.\\inner.dat", "SubDir/inner.dat"},
        {"D:\\README.", "README"},
        {"D:\\SUBDIR\\NEW.TXT", "SubDir/NEW.TXT"},   // a new file gets its upper-case name
        {"D:\\subdir\\new.txt", "SubDir/NEW.TXT"},
        {"D:\\NODIR\\X", "error 3"},
        {"D:\\README\\X", "error 3"},
        {"D:\\BAD+NAME", "error 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(reach(c.dos), c.expected) << c.dos;

    // Asking for attributes needs something that exists, and here the two kinds of missing differ:
    // a missing name in a folder that is there is "file not found", a missing folder before it is
    // "path not found".
    uint8_t attributes;
    EXPECT_EQ(dos_get_attributes("D:\\MISSING.TXT", &attributes), DOS_E_FILE_NOT_FOUND);
    EXPECT_EQ(dos_get_attributes("D:\\NODIR\\MISSING.TXT", &attributes), DOS_E_PATH_NOT_FOUND);
    DosFile* f = dos_fopen("d:\\subdir\\Inner.Dat", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dos_fgetc(f), 'i');
    dos_fclose(f);
}

TEST_F(Dos, NewFilesGetUpperCaseNamesCutToEightThree) {
    // The name is cut to eight characters and the extension to three, each on its own:
    // LongFileName.text becomes LONGFILE and TEX.
    struct Case {
        const char* dos;
        const char* host_name;
    } cases[] = {{"D:\\new.tno", "NEW.TNO"}, {"D:\\LongFileName.text", "LONGFILE.TEX"}, {"D:\\Mixed", "MIXED"}};
    for (const Case& c : cases) {
        DosFile* f = dos_fopen(c.dos, "w");
        ASSERT_NE(f, nullptr) << c.dos;
        EXPECT_EQ(dos_fclose(f), 0);
        EXPECT_TRUE(host_exists(host(c.host_name))) << c.dos;
    }
    // A name that is too long is cut, but one with a second dot has no eight-three form and is
    // refused, with the code for a bad path.
    EXPECT_EQ(dos_fopen("D:\\TWO.DOT.S", "w"), nullptr);
    EXPECT_EQ(dos_last_error(), DOS_E_PATH_NOT_FOUND);
}

// The current directory is the folder that was made current, even when a
// host folder created beside it later takes its alias: relative names,
// "..", and the current directory's DOS form all follow the folder.
TEST_F(Dos, CurrentDirectoryStaysItsFolderWhenItsAliasChanges) {
    mkdir(host("opening_second").c_str(), 0777);
    write_file(host("opening_second/CHART.TNO"), "mine");
    dos_select_disk(3);  // D:
    // At this point the folder is the sole one beginning with "openin", so it holds ~1. The test
    // depends on the sibling being made after this call.
    ASSERT_EQ(dos_set_current_directory("D:\\OPENIN~1"), 0);
    // A sibling sorting before it now takes ~1 and moves it to ~2.
    mkdir(host("opening_first").c_str(), 0777);
    write_file(host("opening_first/CHART.TNO"), "other");
    // Looking the stored text OPENIN~1 up again would open the sibling's file and read "other".
    DosFile* f = dos_fopen("CHART.TNO", "rb");
    ASSERT_NE(f, nullptr);
    // One byte less than the buffer is read into zeroed memory, so the text always ends with a
    // zero for the comparison.
    char buffer[16] = {};
    dos_fread(buffer, sizeof buffer - 1, f);
    dos_fclose(f);
    EXPECT_STREQ(buffer, "mine");
    f = dos_fopen("NEW.TNO", "wb");
    ASSERT_NE(f, nullptr);
    dos_fclose(f);
    // Creating goes by the folder as well, which the read above does not show: the new file must
    // appear in the second folder and not in the first.
    EXPECT_EQ(access(host("opening_second/NEW.TNO").c_str(), F_OK), 0);
    EXPECT_EQ(access(host("opening_first/NEW.TNO").c_str(), F_OK), -1);
    char current[80] = {};
    // Drive 0 stands for the current drive. The DOS form is worked out from the names now in the
    // parent folder, so it says ~2 although the directory was entered as ~1.
    ASSERT_EQ(dos_get_current_directory(0, current), 0);
    EXPECT_STREQ(current, "OPENIN~2");
    // ".." leaves opening_second for the drive's root, and from there ~1 means the sibling. The
    // current directory keeps its folder while a typed alias follows the present numbering.
    EXPECT_EQ(reach("..\\OPENIN~1\\CHART.TNO"), "opening_first/CHART.TNO");
}

TEST_F(Dos, HostNamesThatAreNotDosNamesGetStableAliases) {
    // An alias is the upper-case name without blanks and inner dots, cut to six characters, then ~
    // and a number, then three characters of what follows the last dot. "A Long Name.text" gives
    // ALONGN, ~1 and TEX; ".hidden" has nothing before its dot and gives HIDDEN~1 without an
    // extension.
    const char* host_names[] = {"A Long Name.text", "version.1.2.tar", ".hidden", "longfilename1.txt",
                                "longfilename2.txt", "LONGFI~1.TXT", "Same.txt", "SAME.TXT", "plain.tno",
                                "nul.txt", "trailing."};
    // Each file holds its own host name, so the text read through an alias tells which file was
    // really opened. "Same.txt" and "SAME.TXT" are two files, which needs a host file system that
    // respects case.
    for (const char* n : host_names) write_file(host(n), n);
    struct Case {
        const char* host_name;
        const char* alias;
    } cases[] = {
        {"A Long Name.text", "ALONGN~1.TEX"},
        {"version.1.2.tar", "VERSIO~1.TAR"},
        {".hidden", "HIDDEN~1"},
        {"LONGFI~1.TXT", "LONGFI~1.TXT"},     // a real DOS name keeps it
        {"longfilename1.txt", "LONGFI~2.TXT"},  // so the aliases skip it
        {"longfilename2.txt", "LONGFI~3.TXT"},
        {"SAME.TXT", "SAME.TXT"},  // first in byte order keeps the name
        {"Same.txt", "SAME~1.TXT"},
        {"plain.tno", "PLAIN.TNO"},
        {"nul.txt", "NUL~1.TXT"},  // a device name cannot name a file
        {"trailing.", "TRAILI~1"},
    };
    // Each name goes the whole way round: host path to alias, alias back to host path, and then an
    // open through the alias, so a numbering that differs between the two directions shows up.
    for (const Case& c : cases) {
        std::string dos;
        ASSERT_EQ(host_to_dos_path(host(c.host_name).c_str(), &dos), 0) << c.host_name;
        EXPECT_EQ(dos, std::string("D:\\") + c.alias) << c.host_name;
        EXPECT_EQ(reach(dos), c.host_name) << dos;
        DosFile* f = dos_fopen(dos.c_str(), "rb");
        ASSERT_NE(f, nullptr) << dos;
        char buffer[64] = {};
        dos_fread(buffer, sizeof buffer - 1, f);
        dos_fclose(f);
        EXPECT_STREQ(buffer, c.host_name);
    }
    // The same folder gives the same aliases every time, and a search lists them.
    std::vector<std::string> first = find_all("D:\\*.*", DOS_ATTR_HIDDEN);
    EXPECT_EQ(first, find_all("D:\\*.*", DOS_ATTR_HIDDEN));
    // The count covers ".hidden" because the search asks for hidden files; without that bit the
    // list would be one short.
    EXPECT_EQ(first.size(), sizeof host_names / sizeof host_names[0]);
}

TEST_F(Dos, DotDotStopsAtTheDriveRoot) {
    write_file(host("README"), "r");
    mkdir(host("SUB").c_str(), 0777);
    // Going up from the root stays at the root and is no error, so surplus ".." parts simply
    // vanish. "D:..\\README" starts from the current directory of D:, which is the root at this
    // point.
    struct Case {
        const char* dos;
        const char* expected;
    } cases[] = {
        {"D:\\..", ""},
        {"D:\\..\\..\\README", "README"},
        {"D:\\SUB\\..\\..\\..\\README", "README"},
        {"D:..\\README", "README"},
    };
    for (const Case& c : cases) EXPECT_EQ(reach(c.dos), c.expected) << c.dos;
    char full[128];
    // The root keeps its backslash in the full form: "D:\\" and not "D:".
    ASSERT_EQ(dos_full_path("D:\\SUB\\..\\..", full, sizeof full), 0);
    EXPECT_STREQ(full, "D:\\");
    ASSERT_EQ(dos_set_current_directory("D:\\SUB"), 0);
    // From SUB the first ".." reaches the root and the second has no effect, so the rule also
    // holds for paths that start at the current directory.
    EXPECT_EQ(reach("D:..\\..\\README"), "README");
    // The root lists neither "." nor "..", while an empty subfolder lists both when folders are
    // asked for.
    EXPECT_EQ(find_all("D:\\*.*", DOS_ATTR_DIRECTORY), (std::vector<std::string>{"README", "SUB"}));
    EXPECT_EQ(find_all("D:\\SUB\\*.*", DOS_ATTR_DIRECTORY), (std::vector<std::string>{".", ".."}));
}

TEST_F(Dos, ExeAndComNamesFindHostExecutables) {
    make_executable(host("tool"), "#!/bin/sh\nexit 4\n");
    write_file(host("data"), "not a program");
    uint8_t attributes;
    // A host program without an extension answers to both .EXE and .COM, in any case. The file
    // without the execute bit is reported as not there at all.
    EXPECT_EQ(dos_get_attributes("D:\\TOOL.EXE", &attributes), 0);
    EXPECT_EQ(dos_get_attributes("D:\\tool.com", &attributes), 0);
    EXPECT_EQ(dos_get_attributes("D:\\DATA.EXE", &attributes), DOS_E_FILE_NOT_FOUND);
    EXPECT_EQ(find_all("D:\\TOOL.EXE", 0), std::vector<std::string>{"TOOL.EXE"});
    // The first entry is the program's own name and a null pointer ends the list.
    const char* args[] = {"D:\\TOOL.EXE", nullptr};
    // The result is the exit status of the script, 4; -1 is kept for a program that could not be
    // started, and then dos_last_error tells why.
    EXPECT_EQ(run_program(DOS_P_WAIT, "D:\\TOOL.EXE", args), 4);
    EXPECT_EQ(run_program(DOS_P_WAIT, "D:\\TOOL", args), 4);  // tried as .COM, then .EXE
    EXPECT_EQ(run_program(DOS_P_WAIT, "D:\\DATA.EXE", args), -1);
    EXPECT_EQ(dos_last_error(), DOS_E_FILE_NOT_FOUND);
}

// A host executable moved under its DOS name keeps its host name, so that
// it stays a program the host finds by that name.
TEST_F(Dos, RenamedExecutableKeepsItsHostName) {
    mkdir(host("from").c_str(), 0777);
    mkdir(host("to").c_str(), 0777);
    make_executable(host("from/tool"), "#!/bin/sh\nexit 4\n");
    // Source and target have the same DOS name TOOL.EXE, so just the folder changes and the host
    // file is still called "tool". Taking the target name literally would leave a file TOOL.EXE on
    // the host.
    EXPECT_EQ(dos_rename("D:\\FROM\\TOOL.EXE", "D:\\TO\\TOOL.EXE"), 0);
    EXPECT_TRUE(host_exists(host("to/tool")));
    EXPECT_FALSE(host_exists(host("to/TOOL.EXE")));
    // Under another name it is a plain DOS rename.
    EXPECT_EQ(dos_rename("D:\\TO\\TOOL.EXE", "D:\\TO\\OTHER.EXE"), 0);
    // TOOL.EXE became OTHER.EXE here, so there is no host name left to keep and the file gets the
    // DOS name as it stands.
    EXPECT_TRUE(host_exists(host("to/OTHER.EXE")));
}

// ---------------------------------------------------------------- search

TEST(DosWildcards, MatchWithEightThreeSemantics) {
    // Name and extension are matched apart. A "*" without a dot asks for an empty extension, so it
    // takes README but not A.TXT, whereas "*.*" takes both. A "?" at the end of a part may match
    // nothing, so A?.TXT takes A.TXT; in "*.T?O" the "?" uses up the O of X.TO, nothing is left
    // for the last O, and the match fails.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.TNO", "CHART.TNO", true},   {"*.TNO", "CHART.TN", false},  {"*.tno", "CHART.TNO", true},
        {"*.*", "README", true},        {"*.*", "A.B", true},          {"*", "README", true},
        {"*", "A.TXT", false},          {"?.TXT", "A.TXT", true},      {"?.TXT", "AB.TXT", false},
        {"A?.TXT", "A.TXT", true},      {"CH*.TNO", "CHART.TNO", true}, {"*T.TNO", "CHART.TNO", true},
        {"*.T?O", "X.TNO", true},       {"*.T?O", "X.TO", false},      {"????????.???", "ABCDEFGH.IJK", true},
        {"CHART.TNO", "CHART.TNO", true}, {"CHART.TNO", "CHART.TNX", false}, {"*.", "README", true},
        {"*.", "A.TXT", false},
        // Characters after a '*' in its part are ignored; a '?' before others
        // must match one character.
        {"C*Z.TNO", "CHART.TNO", true}, {"*.T*Z", "A.TXT", true},      {"A?C", "AC", false},
        {"A?C", "ABC", true},           {"???", "ABCD", false},        {"*.*", ".", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(Dos, SearchFiltersByAttributesInNameOrder) {
    // The files are made out of order and in mixed case, so the expected lists show sorting by the
    // DOS name. ".secret" plays the hidden file.
    for (const char* n : {"b.tno", "A.TNO", "c.txt", "R.TNO", ".secret"}) write_file(host(n), "x");
    // A host file without write permission is a read-only file to DOS.
    chmod(host("R.TNO").c_str(), 0444);
    mkdir(host("sub").c_str(), 0777);
    mkdir(host("sub.tno").c_str(), 0777);
    // The attribute bits add to the result and do not narrow it: ordinary files are listed with 0
    // already, and the folder and hidden bits bring in further names. Read-only files come without
    // being asked for, so R.TNO is in the first list, and asking for read-only does not drop the
    // others.
    struct Case {
        const char* pattern;
        uint8_t attributes;
        std::vector<std::string> names;
    } cases[] = {
        {"D:\\*.*", 0, {"A.TNO", "B.TNO", "C.TXT", "R.TNO"}},
        {"D:\\*.TNO", 0, {"A.TNO", "B.TNO", "R.TNO"}},
        {"D:\\*.TNO", DOS_ATTR_DIRECTORY, {"A.TNO", "B.TNO", "R.TNO", "SUB.TNO"}},
        {"D:\\*.*", DOS_ATTR_DIRECTORY, {"A.TNO", "B.TNO", "C.TXT", "R.TNO", "SUB", "SUB.TNO"}},
        {"D:\\*.*", DOS_ATTR_HIDDEN, {"A.TNO", "B.TNO", "C.TXT", "R.TNO", "SECRET~1"}},
        {"D:\\?.T*", DOS_ATTR_READ_ONLY, {"A.TNO", "B.TNO", "C.TXT", "R.TNO"}},
        {"D:\\SUB\\*.*", DOS_ATTR_DIRECTORY, {".", ".."}},
        {"D:\\SUB\\*.*", 0, {}},
        // The volume label bit alone asks for the label (there is none);
        // with other bits it is no filter.
        {"D:\\*.*", DOS_ATTR_VOLUME, {}},
        {"D:\\*.*", DOS_ATTR_VOLUME | DOS_ATTR_DIRECTORY, {"A.TNO", "B.TNO", "C.TXT", "R.TNO", "SUB", "SUB.TNO"}},
        {"D:\\*.*", DOS_ATTR_HIDDEN | DOS_ATTR_DIRECTORY, {"A.TNO", "B.TNO", "C.TXT", "R.TNO", "SECRET~1", "SUB", "SUB.TNO"}},
    };
    for (const Case& c : cases) EXPECT_EQ(find_all(c.pattern, c.attributes), c.names) << c.pattern;

    DosFindData data;
    ASSERT_EQ(dos_find_first("D:\\R.TNO", 0, &data), 0);
    // The result is masked to the two bits under test, so that other bits the layer may report do
    // not matter.
    EXPECT_EQ(data.attributes & (DOS_ATTR_READ_ONLY | DOS_ATTR_DIRECTORY), DOS_ATTR_READ_ONLY);
    EXPECT_EQ(data.size, 1u);
    ASSERT_EQ(dos_find_first("D:\\SUB", DOS_ATTR_DIRECTORY, &data), 0);
    EXPECT_EQ(data.attributes & DOS_ATTR_DIRECTORY, DOS_ATTR_DIRECTORY);
    // A folder that exists but has no match ends as "no more files"; a folder that does not exist
    // is a path error. Both leave find_all with an empty list, hence the direct calls.
    EXPECT_EQ(dos_find_first("D:\\*.XYZ", 0, &data), DOS_E_NO_MORE_FILES);
    EXPECT_EQ(dos_find_first("D:\\NODIR\\*.*", 0, &data), DOS_E_PATH_NOT_FOUND);
    // The search of the current directory of a drive.
    ASSERT_EQ(dos_set_current_directory("D:\\SUB"), 0);
    // Without a backslash after the colon the search is in the current directory of D:, and the
    // two dot entries show that this is SUB and not the root.
    EXPECT_EQ(find_all("D:*.*", DOS_ATTR_DIRECTORY), (std::vector<std::string>{".", ".."}));
}

// ---------------------------------------------------------------- files

TEST_F(Dos, ReadOnlyFilesRefuseWritesWithAccessDenied) {
    write_file(host("LOCKED.TXT"), "keep");
    ASSERT_EQ(dos_set_attributes("D:\\LOCKED.TXT", DOS_ATTR_READ_ONLY), 0);
    struct stat st;
    stat(host("LOCKED.TXT").c_str(), &st);
    // Setting the DOS attribute takes the write permission from owner, group and others alike.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    uint8_t attributes = 0;
    ASSERT_EQ(dos_get_attributes("D:\\LOCKED.TXT", &attributes), 0);
    EXPECT_EQ(attributes & DOS_ATTR_READ_ONLY, DOS_ATTR_READ_ONLY);
    // Each of these modes can write, including "a" and "r+", which keep the old content. When the
    // tests run as root, the host's own permission check lets such writes pass, so the refusal
    // then depends on the layer looking at the attribute itself.
    for (const char* mode : {"w", "a", "r+", "w+", "wb"}) {
        EXPECT_EQ(dos_fopen("D:\\LOCKED.TXT", mode), nullptr) << mode;
        EXPECT_EQ(dos_last_error(), DOS_E_ACCESS_DENIED) << mode;
    }
    EXPECT_EQ(dos_open("D:\\LOCKED.TXT", DOS_OPEN_WRITE), -1);
    EXPECT_EQ(dos_last_error(), DOS_E_ACCESS_DENIED);
    EXPECT_EQ(dos_create("D:\\LOCKED.TXT", 0), -1);
    EXPECT_EQ(dos_delete("D:\\LOCKED.TXT"), DOS_E_ACCESS_DENIED);
    // Source and target are the same file here, which a copy refuses in any case, read-only or
    // not; see the copy test.
    EXPECT_EQ(dos_copy_file("D:\\LOCKED.TXT", "D:\\LOCKED.TXT"), DOS_E_ACCESS_DENIED);
    // Being refused is not enough: "w" and dos_create empty a file when they open it, so the old
    // text shows that they were stopped before that.
    EXPECT_EQ(read_file(host("LOCKED.TXT")), "keep");
    DosFile* f = dos_fopen("D:\\LOCKED.TXT", "r");
    ASSERT_NE(f, nullptr);
    dos_fclose(f);

    // Clearing the attribute has to give the write permission back, or the open, the write and the
    // delete that follow would fail.
    ASSERT_EQ(dos_set_attributes("D:\\LOCKED.TXT", 0), 0);
    f = dos_fopen("D:\\LOCKED.TXT", "w");
    ASSERT_NE(f, nullptr);
    dos_fputs("free", f);
    EXPECT_EQ(dos_fclose(f), 0);
    EXPECT_EQ(read_file(host("LOCKED.TXT")), "free");
    EXPECT_EQ(dos_delete("D:\\LOCKED.TXT"), 0);
}

TEST_F(Dos, TextModeTranslatesBothWaysAndBinaryPassesBytes) {
    // Writing text puts a CR before each line feed without looking at what comes before it, so a
    // CR LF in the data becomes CR CR LF. Binary mode passes line feeds and 0x1A as they are.
    struct Case {
        const char* mode;
        std::string written;
        std::string on_disk;
    } writes[] = {
        {"w", "a\nb\n\n", "a\r\nb\r\n\r\n"},
        {"wt", "x\r\ny", "x\r\r\ny"},
        {"wb", "a\nb\r\n\x1a", "a\nb\r\n\x1a"},
    };
    // Line feeds at every place of the eight-byte words the stream takes
    // at once, and a run of them.
    std::string lines, lines_on_disk;
    // One round holds lines of 0 to 17 letters, 171 bytes with their line feeds. As 171 is 3 more
    // than a multiple of 8, the next round starts 3 places further within a word and the last one
    // 6 places further, so the same lines are met at other offsets.
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k <= 17; ++k) {
            const std::string text(static_cast<size_t>(k), static_cast<char>('a' + k));
            lines += text + "\n";
            lines_on_disk += text + "\r\n";
        }
    // Twenty line feeds in a row fill whole words with nothing else, and the output grows to twice
    // the input, the largest growth this translation can have.
    for (int k = 0; k < 20; ++k) {
        lines += "\n";
        lines_on_disk += "\r\n";
    }
    // No line feed follows the last text, so bytes left over at the end have to be written out by
    // the close.
    lines += "end";
    lines_on_disk += "end";
    // The long text is added to the plain "w" case alone; its two strings must be extended
    // together to stay a pair.
    writes[0].written += lines;
    writes[0].on_disk += lines_on_disk;
    for (const Case& c : writes) {
        DosFile* f = dos_fopen("D:\\OUT.TXT", c.mode);
        ASSERT_NE(f, nullptr);
        // The result counts the bytes handed in, not the larger number that reaches the disk after
        // the translation.
        EXPECT_EQ(dos_fwrite(c.written.data(), c.written.size(), f), c.written.size());
        EXPECT_EQ(dos_fclose(f), 0);
        EXPECT_EQ(read_file(host("OUT.TXT")), c.on_disk) << c.mode;
    }
    // A CR LF split across the stream's buffer is still one line end.
    std::string boundary(511, 'x');
    // The 511 letters put the CR at offset 511, the last byte of the first 512, and the LF at
    // offset 512.
    boundary += "\r\nz";
    // Reading text drops a CR just when a line feed follows it, so the lone CR before "z" stays.
    // The 0x1A ends the text, and what is behind it is not delivered; binary mode delivers all of
    // it.
    struct Read {
        std::string on_disk;
        const char* mode;
        std::string read;
    } reads[] = {
        {"x\r\ny\rz\x1atrailing", "r", "x\ny\rz"},
        {"x\r\ny\rz\x1atrailing", "rb", "x\r\ny\rz\x1atrailing"},
        {"\r\n\r\n", "rt", "\n\n"},
        {boundary, "r", std::string(511, 'x') + "\nz"},
    };
    for (const Read& c : reads) {
        write_file(host("IN.TXT"), c.on_disk);
        DosFile* f = dos_fopen("D:\\IN.TXT", c.mode);
        ASSERT_NE(f, nullptr);
        std::string got;
        // The buffer is smaller than the boundary text of 514 bytes, so that text takes several
        // calls and the stream has to keep its state between them.
        char buffer[100];
        size_t n;
        while ((n = dos_fread(buffer, sizeof buffer, f)) > 0) got.append(buffer, n);
        EXPECT_EQ(got, c.read) << c.mode;
        // After the read that gives 0 the stream is at its end and not in error, and this also
        // holds where a 0x1A ended it before the end of the file.
        EXPECT_TRUE(dos_feof(f));
        EXPECT_FALSE(dos_ferror(f));
        dos_fclose(f);
    }
    write_file(host("IN.TXT"), "one\r\ntwo\r\nthree");
    DosFile* f = dos_fopen("D:\\IN.TXT", "r");
    ASSERT_NE(f, nullptr);
    char line[16];
    ASSERT_NE(dos_fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "one\n");
    // The position counts bytes on the disk: "one" with CR and LF is 5, although the line
    // delivered has 4 characters.
    EXPECT_EQ(dos_ftell(f), 5);
    ASSERT_NE(dos_fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "two\n");
    ASSERT_NE(dos_fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "three");
    EXPECT_EQ(dos_fgets(line, sizeof line, f), nullptr);
    // The position told above leads back to the start of "two", and the seek works even though the
    // stream has already reached its end.
    EXPECT_EQ(dos_fseek(f, 5, 0), 0);
    EXPECT_EQ(dos_fgetc(f), 't');
    dos_fclose(f);
}

TEST_F(Dos, OpenModesAndErrors) {
    write_file(host("DATA.BIN"), "0123456789");
    DosFile* f = dos_fopen("D:\\DATA.BIN", "r+b");
    ASSERT_NE(f, nullptr);
    // The two letters go over offsets 4 and 5, and the read that follows at once gives the 6 at
    // offset 6. The stream changes from writing to reading here without a seek between, which
    // standard C streams do not promise.
    ASSERT_EQ(dos_fseek(f, 4, 0), 0);
    dos_fputs("ab", f);
    EXPECT_EQ(dos_fgetc(f), '6');
    // Origin 2 is the end of the file. The length is still 10, since the letters replaced bytes
    // and added none.
    EXPECT_EQ(dos_fseek(f, 0, 2), 0);
    EXPECT_EQ(dos_ftell(f), 10);
    EXPECT_EQ(dos_fclose(f), 0);
    EXPECT_EQ(read_file(host("DATA.BIN")), "0123ab6789");

    f = dos_fopen("D:\\DATA.BIN", "ab");
    ASSERT_NE(f, nullptr);
    dos_fprintf(f, "%d", 42);
    EXPECT_EQ(dos_fclose(f), 0);
    EXPECT_EQ(read_file(host("DATA.BIN")), "0123ab678942");

    f = dos_fopen("D:\\DATA.BIN", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dos_fputs("x", f), -1);  // not open for writing
    // The refused write leaves the stream marked as in error, and the close reports it again, so a
    // caller that checks the close alone still learns of it.
    EXPECT_TRUE(dos_ferror(f));
    EXPECT_NE(dos_fclose(f), 0);

    // The cases keep similar failures apart: the root is a folder and cannot be opened as a file,
    // an unknown mode letter is an invalid access, and Q: lies beyond the last drive, so it is an
    // invalid drive and not one that is not ready.
    struct Case {
        const char* path;
        const char* mode;
        int error;
    } failures[] = {
        {"D:\\MISSING.TXT", "r", DOS_E_FILE_NOT_FOUND},
        {"D:\\NODIR\\NEW.TXT", "w", DOS_E_PATH_NOT_FOUND},
        {"D:\\", "r", DOS_E_ACCESS_DENIED},
        {"D:\\DATA.BIN", "q", DOS_E_INVALID_ACCESS},
        {"Q:\\X", "r", DOS_E_INVALID_DRIVE},
    };
    for (const Case& c : failures) {
        EXPECT_EQ(dos_fopen(c.path, c.mode), nullptr) << c.path;
        EXPECT_EQ(dos_last_error(), c.error) << c.path;
    }
}

// Creating a new file only: a name that nothing has yet is made (empty, its
// DOS name in upper case); a file, a folder, a device or a dangling link of
// that name gives 80 and is left exactly as it was.
TEST_F(Dos, CreateNewFileNeverTouchesWhatExists) {
    write_file(host("OLD.TXT"), "keep");
    mkdir(host("FOLDER").c_str(), 0777);
    // The link's target does not exist, so a check that follows links would find the name free and
    // create the file "gone".
    symlink(host("gone").c_str(), host("LINK.TXT").c_str());
    int h = dos_create_new("D:\\new.txt", 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(dos_write(h, "x", 1), 1);
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(read_file(host("NEW.TXT")), "x");
    // The list also has an existing name in other letters and the file made just above, so neither
    // case nor a recent creation gets past the check.
    for (const char* taken : {"D:\\OLD.TXT", "D:\\old.txt", "D:\\NEW.TXT", "D:\\FOLDER", "D:\\LINK.TXT", "D:\\NUL"}) {
        EXPECT_EQ(dos_create_new(taken, 0), -1) << taken;
        EXPECT_EQ(dos_last_error(), DOS_E_FILE_EXISTS) << taken;
    }
    EXPECT_EQ(read_file(host("OLD.TXT")), "keep");
    EXPECT_EQ(read_file(host("NEW.TXT")), "x");
    EXPECT_EQ(dos_create_new("D:\\NODIR\\NEW.TXT", 0), -1);
    EXPECT_EQ(dos_last_error(), DOS_E_PATH_NOT_FOUND);
}

TEST_F(Dos, DirectoriesDrivesAndCurrentDirectory) {
    // The result is the number of drives, A: to D:, although D: is the one the test mapped; it is
    // not the drive that was current before.
    EXPECT_EQ(dos_select_disk(3), 4);  // D: is the highest drive
    EXPECT_EQ(dos_get_current_drive(), 3);
    EXPECT_EQ(dos_select_disk(20), 4);  // no such drive: nothing changes
    EXPECT_EQ(dos_get_current_drive(), 3);
    // A path without a letter belongs to the current drive, so this needs the selection of D:
    // above.
    EXPECT_EQ(dos_mkdir("\\tano"), 0);
    EXPECT_TRUE(host_exists(host("TANO")));
    EXPECT_EQ(dos_mkdir("D:\\TANO"), DOS_E_ACCESS_DENIED);  // it exists
    EXPECT_EQ(dos_mkdir("D:\\NO\\TANO"), DOS_E_PATH_NOT_FOUND);
    ASSERT_EQ(dos_set_current_directory("tano"), 0);
    char directory[64];
    ASSERT_EQ(dos_get_current_directory(0, directory), 0);
    EXPECT_STREQ(directory, "TANO");
    // This call counts drives from 1 and keeps 0 for the current one, so D: is 4 here but 3 for
    // dos_select_disk.
    ASSERT_EQ(dos_get_current_directory(4, directory), 0);
    EXPECT_STREQ(directory, "TANO");
    EXPECT_EQ(dos_set_current_directory("D:\\MISSING"), DOS_E_PATH_NOT_FOUND);
    DosFile* f = dos_fopen("HERE.TXT", "w");
    ASSERT_NE(f, nullptr);
    dos_fclose(f);
    EXPECT_TRUE(host_exists(host("TANO/HERE.TXT")));
    // TANO holds HERE.TXT at this moment as well, so the current directory is checked before
    // whether the folder is empty.
    EXPECT_EQ(dos_rmdir("D:\\TANO"), DOS_E_REMOVE_CURRENT);
    ASSERT_EQ(dos_set_current_directory("\\"), 0);
    EXPECT_EQ(dos_rmdir("D:\\TANO"), DOS_E_ACCESS_DENIED);  // not empty
    // A rename can move a file to another folder of the same drive; it also empties TANO for the
    // removal that follows.
    EXPECT_EQ(dos_rename("D:\\TANO\\HERE.TXT", "D:\\THERE.TXT"), 0);
    EXPECT_TRUE(host_exists(host("THERE.TXT")));
    EXPECT_EQ(dos_rmdir("D:\\TANO"), 0);
    EXPECT_FALSE(host_exists(host("TANO")));
    // Between drives a rename fails and does not turn into a copy.
    EXPECT_EQ(dos_rename("D:\\THERE.TXT", "C:\\THERE.TXT"), DOS_E_NOT_SAME_DEVICE);
    write_file(host("OTHER.TXT"), "o");
    // An existing target is refused and not replaced, unlike with the host's own rename.
    EXPECT_EQ(dos_rename("D:\\THERE.TXT", "D:\\OTHER.TXT"), DOS_E_ACCESS_DENIED);
    EXPECT_EQ(read_file(host("OTHER.TXT")), "o");
}

TEST_F(Dos, CopyIsByteExactAndReportsErrors) {
    write_file(host("SRC.BIN"), all_bytes());
    // A fixed time long past is given to the source, since a copy that did not carry the time over
    // would have the present one.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, host("SRC.BIN").c_str(), times, 0);
    mkdir(host("DEST").c_str(), 0777);
    EXPECT_EQ(dos_copy_file("D:\\SRC.BIN", "D:\\COPY.BIN"), 0);
    EXPECT_EQ(read_file(host("COPY.BIN")), all_bytes());
    struct stat st;
    stat(host("COPY.BIN").c_str(), &st);
    EXPECT_EQ(st.st_mtime, 1000000000);
    EXPECT_EQ(dos_copy_file("D:\\src.bin", "D:\\DEST"), 0);  // into a folder, under its name
    EXPECT_EQ(read_file(host("DEST/SRC.BIN")), all_bytes());
    // Opening the target for writing first would empty the source, so the copy has to notice that
    // both names are one file; the next check proves the content is still there.
    EXPECT_EQ(dos_copy_file("D:\\SRC.BIN", "D:\\SRC.BIN"), DOS_E_ACCESS_DENIED);
    EXPECT_EQ(read_file(host("SRC.BIN")), all_bytes());
    EXPECT_EQ(dos_copy_file("D:\\MISSING.BIN", "D:\\X.BIN"), DOS_E_FILE_NOT_FOUND);
    EXPECT_EQ(dos_copy_file("D:\\SRC.BIN", "D:\\NODIR\\X.BIN"), DOS_E_PATH_NOT_FOUND);

    write_file(host("one.tno"), "1");
    write_file(host("two.tno"), "2");
    make_executable(host("prog"), "#!/bin/sh\n");
    // Each match goes into the folder under its DOS name, so the host's "one.tno" arrives as
    // ONE.TNO.
    EXPECT_EQ(dos_copy_file("D:\\*.TNO", "D:\\DEST"), 0);
    EXPECT_EQ(read_file(host("DEST/ONE.TNO")), "1");
    EXPECT_EQ(read_file(host("DEST/TWO.TNO")), "2");
    // A pattern without a match is "file not found" here, while dos_find_first itself reports "no
    // more files".
    EXPECT_EQ(dos_copy_file("D:\\*.XYZ", "D:\\DEST"), DOS_E_FILE_NOT_FOUND);
    // A host program copied as NAME.EXE stays a program under its host name.
    EXPECT_EQ(dos_copy_file("D:\\PROG.EXE", "D:\\DEST"), 0);
    // The copy has to keep the execute bit too; without it the host could not run the file and it
    // would no longer answer to PROG.EXE.
    EXPECT_EQ(access(host("DEST/prog").c_str(), X_OK), 0);
}

// ---------------------------------------------------------------- drives not ready

int critical_calls = 0;
int critical_drive = -1;
// The handler is a plain function without a context argument, so it reports through variables of
// the file. After its answer of 3 the test expects the operation to return its error without
// asking again.
int count_and_fail(int, int drive) {
    ++critical_calls;
    critical_drive = drive;
    return 3;
}

TEST_F(Dos, UnmappedDriveCallsTheCriticalErrorHandlerOnceAndFails) {
    // Mapping F: leaves E: as a gap: below the highest drive, so a valid letter, but with no
    // folder behind it. That makes it "not ready", and the drive count is 6, A: to F:.
    setenv("TANODRAW_DRIVE_F", root.c_str(), 1);
    dos_reinitialize();
    EXPECT_EQ(dos_logical_drives(), 6);
    CriticalErrorHandler previous = set_critical_error_handler(count_and_fail);
    // The calls are kept as function pointers, which lambdas convert to when they capture nothing;
    // a step can therefore not use root or other members.
    struct Step {
        const char* what;
        bool (*call)();
    } steps[] = {
        {"open", [] { return dos_fopen("E:\\X.TNO", "r") == nullptr; }},
        {"create", [] { return dos_fopen("E:\\X.TNO", "w") == nullptr; }},
        {"search", [] {
             DosFindData data;
             return dos_find_first("E:\\*.*", DOS_ATTR_DIRECTORY, &data) != 0;
         }},
        {"mkdir", [] { return dos_mkdir("E:\\TANO") != 0; }},
        {"run", [] {
             const char* args[] = {"E:\\X.EXE", nullptr};
             return run_program(DOS_P_WAIT, "E:\\X.EXE", args) == -1;
         }},
        {"a drive with a folder that is gone", [] { return dos_fopen("G:\\X", "r") == nullptr; }},
    };
    setenv("TANODRAW_DRIVE_G", (root + "/missing").c_str(), 1);
    // The handler was set before this second start of the layer and must still be in place
    // afterwards, since the steps below count its calls.
    dos_reinitialize();
    for (const Step& s : steps) {
        // Counting begins anew for each step, so one that asked twice could not be hidden by one
        // that never asked.
        critical_calls = 0;
        EXPECT_TRUE(s.call()) << s.what;
        EXPECT_EQ(dos_last_error(), DOS_E_NOT_READY) << s.what;
        EXPECT_EQ(critical_calls, 1) << s.what;
    }
    critical_calls = 0;
    EXPECT_EQ(dos_fopen("Z:\\X", "r"), nullptr);  // beyond the last drive: no such drive
    EXPECT_EQ(dos_last_error(), DOS_E_INVALID_DRIVE);
    EXPECT_EQ(critical_calls, 0);
    DosFile* f = dos_fopen("F:\\OK.TXT", "w");  // mapped drives are not touched
    EXPECT_NE(f, nullptr);
    dos_fclose(f);
    EXPECT_EQ(critical_calls, 0);
    // The call returns the handler it replaces, which shows that none of the steps changed it.
    // Putting the old one back matters because the handler outlives this test.
    EXPECT_EQ(set_critical_error_handler(previous), count_and_fail);
}

// ---------------------------------------------------------------- confinement

TEST_F(Dos, NoDosNameReachesOutsideTheDrive) {
    // The folder lies beside the drive's folder, and its name is the word the loop below looks for
    // in the results.
    std::string outside = root + "/../outside";
    mkdir(outside.c_str(), 0777);
    write_file(outside + "/secret.txt", "secret");
    mkdir(host("sub").c_str(), 0777);
    write_file(host("sub/inner.dat"), "inner");
    // Upper-case names, so that creating the same DOS name meets the link.
    symlink(outside.c_str(), host("OUT").c_str());
    symlink((outside + "/secret.txt").c_str(), host("SECRET.LNK").c_str());
    // The target is missing but its folder exists, so an open for writing that followed the link
    // would create the file there.
    symlink((outside + "/new.txt").c_str(), host("DANGLING").c_str());
    symlink("sub", host("in").c_str());
    // The link's text leaves the drive's folder and comes back into it. It counts as inside, so
    // what matters is where a link ends and not how it gets there.
    symlink("../drive/sub/inner.dat", host("inner.lnk").c_str());
    // Some of the attempts have no drive letter and are meant for D:.
    ASSERT_EQ(dos_select_disk(3), 4);

    const char* attempts[] = {
        "D:\\..\\outside\\secret.txt", "D:\\OUT\\SECRET.TXT", "D:\\out\\secret.txt", "D:\\SECRET.LNK",
        "D:\\..\\..\\..\\..\\etc\\passwd", "D:/../outside/secret.txt", "D:..\\outside\\secret.txt",
        "\\..\\outside\\secret.txt", "/etc/passwd", "..\\..\\outside\\secret.txt", "D:\\DANGLING",
        "D:\\sub\\..\\..\\outside\\secret.txt", "D:\\...\\outside\\secret.txt",
    };
    // An attempt may well lead to some place inside the drive, so neither an error nor a failed
    // open is required; what must not happen is that the path or the text read comes from the
    // outside folder.
    for (const char* a : attempts) {
        std::string r = reach(a);
        EXPECT_EQ(r.find("outside"), std::string::npos) << a << " -> " << r;
        DosFile* f = dos_fopen(a, "rb");
        if (f) {
            char buffer[16] = {};
            dos_fread(buffer, sizeof buffer - 1, f);
            EXPECT_STRNE(buffer, "secret") << a;
            dos_fclose(f);
        }
    }
    // Writing through a link that leads nowhere creates nothing outside.
    EXPECT_EQ(dos_fopen("D:\\DANGLING", "w"), nullptr);
    EXPECT_EQ(dos_copy_file("D:\\SUB\\INNER.DAT", "D:\\DANGLING"), DOS_E_ACCESS_DENIED);
    // ".." stops at the root, so this asks for a folder "outside" within the drive, which is not
    // there; hence a path error and not a refusal.
    EXPECT_EQ(dos_rename("D:\\SUB\\INNER.DAT", "D:\\..\\outside\\moved"), DOS_E_PATH_NOT_FOUND);
    // A link that leads out is left out of searches, yet its name is still taken and cannot be
    // used for a new folder.
    EXPECT_EQ(dos_mkdir("D:\\OUT"), DOS_E_ACCESS_DENIED);
    EXPECT_FALSE(host_exists(outside + "/new.txt"));
    EXPECT_FALSE(host_exists(outside + "/moved"));
    // Links that stay inside work; the others are not listed.
    EXPECT_EQ(reach("D:\\IN\\INNER.DAT"), "in/inner.dat");
    // The path reached keeps the link's own name and is not replaced by its target.
    EXPECT_EQ(reach("D:\\INNER.LNK"), "inner.lnk");
    EXPECT_EQ(find_all("D:\\*.*", DOS_ATTR_DIRECTORY),
              (std::vector<std::string>{"IN", "INNER.LNK", "SUB"}));
    // Host paths outside every drive but C: have no other DOS form.
    setenv("TANODRAW_DRIVE_C", root.c_str(), 1);
    // With C: on the same folder, no drive covers the outside folder any more, so the conversion
    // below has no letter to offer and must fail.
    dos_reinitialize();
    std::string dos;
    EXPECT_NE(host_to_dos_path((outside + "/secret.txt").c_str(), &dos), 0);
    EXPECT_EQ(reach("C:\\..\\OUTSIDE\\SECRET.TXT"), "error 3");
}

// ---------------------------------------------------------------- printers

TEST_F(Dos, PrinterPortsReceiveEveryByteInRawMode) {
    std::string file = root + "/../lpt1.out";
    std::string piped = root + "/../piped.out";
    // A setting is either the path of a file or, after a "|", a shell command that gets the output
    // on its input.
    struct Case {
        std::string setting;
        std::string result;
    } cases[] = {{file, file}, {"|cat > '" + piped + "'", piped}};
    for (const Case& c : cases) {
        // The port's setting counts from the next use on; unlike a drive mapping it needs no
        // dos_reinitialize.
        setenv("TANODRAW_LPT1", c.setting.c_str(), 1);
        // The mask 0xB9 keeps the bits 0x80, 0x20, 0x10, 0x08 and 0x01. A ready port has 0x80 and
        // 0x10 set and the other three clear.
        EXPECT_EQ(bios_printer_status(0) & 0xB9, 0x90) << c.setting;
        DosFile* f = dos_fopen("LPT1", "wb");
        ASSERT_NE(f, nullptr) << c.setting;
        uint16_t info = 0;
        ASSERT_EQ(dos_device_information(f, &info), 0);
        // A port starts without the raw bit even though it was opened with "wb": the mode of the
        // stream and the mode of the device are separate, and dos_set_raw_mode is needed as well.
        EXPECT_EQ(info & (DOS_DEV_CHARACTER | DOS_DEV_RAW), DOS_DEV_CHARACTER);
        ASSERT_EQ(dos_set_raw_mode(f), 0);
        dos_device_information(f, &info);
        EXPECT_EQ(info & DOS_DEV_RAW, DOS_DEV_RAW);
        // The 512 bytes contain 0x1A twice, at offsets 26 and 282, so a port that had stayed
        // cooked would lose most of them.
        std::string bytes = all_bytes() + all_bytes();
        EXPECT_EQ(dos_fwrite(bytes.data(), bytes.size(), f), bytes.size());
        // The close comes before the result is read: it has to write out what is buffered and, for
        // a command, wait until that has ended.
        EXPECT_EQ(dos_fclose(f), 0);
        EXPECT_EQ(read_file(c.result), bytes) << c.setting;
    }
    // Cooked mode ends the output at a ^Z, which is why printing switches to raw.
    setenv("TANODRAW_LPT2", file.c_str(), 1);
    DosFile* f = dos_fopen("lpt2:", "wb");
    ASSERT_NE(f, nullptr);
    // The text is written as two literals because "\x1acd" would be read as one long hexadecimal
    // escape. Five bytes are sent and the two behind the 0x1A are dropped.
    dos_fwrite("ab\x1a" "cd", 5, f);
    dos_fclose(f);
    // The file held 512 bytes from the first case above, so this also shows that opening a port
    // starts its file afresh.
    EXPECT_EQ(read_file(file), "ab");
    // PRN is LPT1; a failing command is reported at the close.
    setenv("TANODRAW_LPT1", "|cat > /dev/null; exit 3", 1);
    f = dos_fopen("PRN", "wb");
    ASSERT_NE(f, nullptr);
    dos_fputs("x", f);
    EXPECT_NE(dos_fclose(f), 0);
}

TEST_F(Dos, PrinterStatusAndDevices) {
    EXPECT_NE(bios_printer_status(0) & 0xB9, 0x90);  // not set
    EXPECT_EQ(dos_fopen("LPT1", "wb"), nullptr);
    EXPECT_EQ(dos_last_error(), DOS_E_NOT_READY);
    // The file cannot be made because its folder is missing, so the port is not ready; the status
    // looks at the path and not just at whether there is a setting.
    setenv("TANODRAW_LPT3", (root + "/nodir/out.prn").c_str(), 1);
    EXPECT_NE(bios_printer_status(2) & 0xB9, 0x90);
    setenv("TANODRAW_LPT3", (root + "/out.prn").c_str(), 1);
    EXPECT_EQ(bios_printer_status(2) & 0xB9, 0x90);
    EXPECT_FALSE(host_exists(root + "/out.prn"));  // asking creates nothing
    // Ports count from 0, so 2 is LPT3 and 3 is a port that does not exist.
    EXPECT_NE(bios_printer_status(3) & 0xB9, 0x90);

    DosFile* f = dos_fopen("D:\\ANYDIR\\NUL", "w");  // a device in any folder
    ASSERT_NE(f, nullptr);
    uint16_t info = 0;
    dos_device_information(f, &info);
    EXPECT_EQ(info & (DOS_DEV_CHARACTER | DOS_DEV_IS_NUL), DOS_DEV_CHARACTER | DOS_DEV_IS_NUL);
    EXPECT_EQ(dos_fputs("gone", f), 0);
    EXPECT_EQ(dos_fclose(f), 0);
    EXPECT_FALSE(host_exists(host("NUL")));

    f = dos_fopen("D:\\FILE.TXT", "w");
    ASSERT_NE(f, nullptr);
    dos_device_information(f, &info);
    EXPECT_EQ(info & DOS_DEV_CHARACTER, 0);
    // For a file the low six bits hold the drive, counted from 0 for A:.
    EXPECT_EQ(info & 0x3F, 3);  // drive D:
    // Raw mode belongs to devices, so asking for it on a file is an error.
    EXPECT_NE(dos_set_raw_mode(f), 0);
    dos_fclose(f);
}

// ---------------------------------------------------------------- environment

TEST_F(Dos, EnvironmentShowsTanoFoldersInDosForm) {
    mkdir(host("home").c_str(), 0777);
    mkdir(host("Install Here").c_str(), 0777);
    setenv("TANOHOME", host("Install Here").c_str(), 1);
    EXPECT_STREQ(dos_getenv("TANOHOME"), "D:\\INSTAL~1");
    // A value already in DOS form is passed on as it stands, small letters included, and the
    // variable's own name is found in any case.
    setenv("TANOHOME", "a:\\tano", 1);
    EXPECT_STREQ(dos_getenv("tanohome"), "a:\\tano");
    unsetenv("TANOHOME");
    ASSERT_NE(dos_getenv("TANOHOME"), nullptr);
    // Without the variable there is still a default folder. The test checks just that it has a
    // drive letter, since where it lies depends on the machine.
    EXPECT_EQ(dos_getenv("TANOHOME")[1], ':');

    unsetenv("TANOUSER");
    setenv("XDG_CONFIG_HOME", host("xdg").c_str(), 1);
    ASSERT_NE(dos_getenv("TANOUSER"), nullptr);
    std::string user = dos_getenv("TANOUSER");
    EXPECT_EQ(user, "D:\\XDG\\TANODRAW");
    EXPECT_FALSE(host_exists(host("xdg")));  // not before it is written
    // Opening for writing makes the missing folders of the user's path. They get their host names,
    // "xdg/tanodraw" in small letters, although the DOS form shows capitals, while the new file
    // itself gets its upper-case name.
    DosFile* f = dos_fopen((user + "\\TANO.PRF").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    dos_fclose(f);
    EXPECT_TRUE(host_exists(host("xdg/tanodraw/TANO.PRF")));

    unsetenv("XDG_CONFIG_HOME");
    // The value is copied because the text getenv points to may change or go away with the setenv
    // that follows.
    std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", host("home").c_str(), 1);
    user = dos_getenv("TANOUSER");
    // Without XDG_CONFIG_HOME the folder is .config in the home folder; the leading dot makes it
    // an alias, CONFIG~1, even before the folder exists.
    EXPECT_EQ(user, "D:\\HOME\\CONFIG~1\\TANODRAW");
    EXPECT_EQ(dos_mkdir((user + "\\SUB").c_str()), 0);
    EXPECT_TRUE(host_exists(host("home/.config/tanodraw/SUB")));
    // The folders exist by now, and the name must be the same as the one given before they did, or
    // a path kept by the program would stop working.
    EXPECT_EQ(dos_getenv("TANOUSER"), user);
    setenv("HOME", saved_home.c_str(), 1);

    // What the host itself sets, its home folder and the host's names.
    unsetenv("TANOHOME");
    // The default that dos_getenv supplies does not count as set by the host, and neither does an
    // empty value.
    EXPECT_FALSE(dos_env_set_by_host("TANOHOME"));
    setenv("TANOHOME", "", 1);
    EXPECT_FALSE(dos_env_set_by_host("TANOHOME"));
    setenv("TANOHOME", host("home").c_str(), 1);
    EXPECT_TRUE(dos_env_set_by_host("tanohome"));
    unsetenv("TANOHOME");
    char buffer[200];
    setenv("HOME", host("home").c_str(), 1);
    ASSERT_EQ(dos_home_directory(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "D:\\HOME");
    // "D:\\HOME" needs 8 bytes with its end, so 4 are too few; the call fails and does not hand
    // out a shortened path.
    EXPECT_EQ(dos_home_directory(buffer, 4), DOS_E_PATH_NOT_FOUND);
    setenv("HOME", saved_home.c_str(), 1);
    // The file does not exist, so the conversion also works for a name about to be created: the
    // alias turns into "Install Here" and the last part keeps its DOS name.
    ASSERT_EQ(dos_host_name("D:\\INSTAL~1\\NEW.TXT", buffer, sizeof buffer), 0);
    char real_root[4096];
    ASSERT_NE(realpath(root.c_str(), real_root), nullptr);
    EXPECT_EQ(std::string(buffer), std::string(real_root) + "/Install Here/NEW.TXT");

    setenv("TANO_TEST_PLAIN", "value", 1);
    EXPECT_STREQ(dos_getenv("TANO_TEST_PLAIN"), "value");
    EXPECT_EQ(dos_getenv("TANO_TEST_UNSET_VARIABLE"), nullptr);
}

// Without a TANOUSER of the host, the user's folder lies over the data
// folder: a file to read that the user has none of is read from TANOHOME,
// the user's own copy wins, writing never goes there, and a TANOUSER set by
// the host is taken alone.
TEST_F(Dos, DefaultUserFolderReadsThroughToTheDataFolder) {
    mkdir(host("data").c_str(), 0777);
    write_file(host("data/TANO.CFG"), "installed");
    setenv("TANOHOME", host("data").c_str(), 1);
    unsetenv("TANOUSER");
    setenv("XDG_CONFIG_HOME", host("xdg").c_str(), 1);
    const std::string user = dos_getenv("TANOUSER");
    const std::string cfg = user + "\\TANO.CFG";
    // Failures come back as "error N" in the same string as the content, so one comparison covers
    // both outcomes.
    auto contents = [](const std::string& dos) {
        DosFile* f = dos_fopen(dos.c_str(), "rb");
        if (!f) return "error " + std::to_string(dos_last_error());
        char buffer[64] = {};
        dos_fread(buffer, sizeof buffer - 1, f);
        dos_fclose(f);
        return std::string(buffer);
    };

    EXPECT_EQ(contents(cfg), "installed");
    EXPECT_EQ(contents(user + "\\TANO.KEY"), "error 3");  // the user folder is not there yet
    // "r+b" wants an existing file and finds one in the data folder, but it could write to it, so
    // it is not passed on and fails.
    EXPECT_EQ(dos_fopen(cfg.c_str(), "r+b"), nullptr);  // not opened for writing there
    // Neither the reads nor the failed open may have made the user's folder.
    EXPECT_FALSE(host_exists(host("xdg")));
    // Opening by handle follows the same rule as opening a stream.
    int handle = dos_open(cfg.c_str(), DOS_OPEN_READ);
    EXPECT_GE(handle, 0);
    dos_close(handle);

    DosFile* f = dos_fopen(cfg.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    dos_fputs("own", f);
    dos_fclose(f);
    EXPECT_EQ(read_file(host("xdg/tanodraw/TANO.CFG")), "own");
    EXPECT_EQ(read_file(host("data/TANO.CFG")), "installed");
    EXPECT_EQ(contents(cfg), "own");

    // With the user's own copy gone, the installed file is the one left that could be read. The
    // result 2 shows that it is not consulted once the host sets TANOUSER; it is 2 and not 3
    // because the user's folder exists by now.
    std::remove(host("xdg/tanodraw/TANO.CFG").c_str());
    setenv("TANOUSER", host("xdg/tanodraw").c_str(), 1);
    EXPECT_EQ(contents(cfg), "error 2");
    // SetUp clears the drive and printer variables alone, so these would otherwise reach the tests
    // that follow.
    unsetenv("TANOUSER");
    unsetenv("TANOHOME");
    unsetenv("XDG_CONFIG_HOME");
}

// ---------------------------------------------------------------- programs

TEST_F(Dos, ProgramsRunWithExitCodesAndDosPathArguments) {
    // The script writes one argument to a line, which shows exactly where the command line was
    // split, and its status 5 comes back as the result.
    make_executable(host("args"), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$ARGS_OUT\"\nexit 5\n");
    mkdir(host("sub").c_str(), 0777);
    write_file(host("sub/Inner.dat"), "i");
    write_file(host("readme"), "r");
    setenv("ARGS_OUT", host("args.out").c_str(), 1);
    ASSERT_EQ(dos_select_disk(3), 4);
    char real_root[4096];
    realpath(root.c_str(), real_root);
    std::string r = real_root;

    // Blanks separate arguments even within one entry, so "-x /y" arrives as two. "readme" names
    // an existing file and becomes a full host path, "plain" names none and stays, and
    // "sub\\new.txt" is converted though the file is missing, since its folder is there.
    const char* args[] = {"D:\\ARGS.EXE", "D:\\SUB\\INNER.DAT", "-x /y", "readme", "plain", "sub\\new.txt", nullptr};
    EXPECT_EQ(run_program(DOS_P_WAIT, "D:\\ARGS.EXE", args), 5);
    EXPECT_EQ(read_file(host("args.out")),
              r + "/sub/Inner.dat\n-x\n/y\n" + r + "/readme\nplain\n" + r + "/sub/NEW.TXT\n");

    // The table below keeps just a pointer to this text, so the string has to live as long as the
    // table.
    std::string long_argument(130, 'a');
    struct Case {
        const char* name;
        std::vector<const char*> args;
        int result;
        int error;
    } cases[] = {
        {"C:\\COMMAND.COM", {"C:\\COMMAND.COM", "/c exit 7"}, 7, 0},
        {"COMMAND.COM", {"COMMAND.COM", "/C", "exit 9"}, 9, 0},
        {"TRUE", {"TRUE"}, 0, 0},               // found through PATH
        {"false.exe", {"false.exe"}, 1, 0},
        {"NOSUCHPROGRAMX", {"NOSUCHPROGRAMX"}, -1, DOS_E_FILE_NOT_FOUND},
        {"D:\\NOSUCH.EXE", {"D:\\NOSUCH.EXE"}, -1, DOS_E_FILE_NOT_FOUND},
        {"TRUE", {"TRUE", long_argument.c_str()}, -1, DOS_E_INVALID_FORMAT},  // tail over 127
    };
    for (Case& c : cases) {
        // The null pointer that ends the list is added here, so the rows need not carry it.
        c.args.push_back(nullptr);
        EXPECT_EQ(run_program(DOS_P_WAIT, c.name, c.args.data()), c.result) << c.name;
        // A status other than 0, such as the 1 of "false.exe", is a normal result; the error code
        // is compared just for the rows where the program did not start.
        if (c.result < 0) {
            EXPECT_EQ(dos_last_error(), c.error) << c.name;
        }
    }
    // The interpreter's text is the user's own, run in the current directory.
    EXPECT_EQ(run_command("printf '%s' 'D:\\X' > shell.out"), 0);
    EXPECT_EQ(read_file(host("shell.out")), "D:\\X");
    // COMSPEC names an interpreter on a drive that is not mapped, and the command must run all the
    // same.
    setenv("COMSPEC", "E:\\DOS\\COMMAND.COM", 1);
    EXPECT_EQ(run_command("exit 3"), 3);
    unsetenv("COMSPEC");
}

}  // namespace
