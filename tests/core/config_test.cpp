// The configuration file: entries of the reader, malformed lines with their
// console report and key wait, every keyword's effect, and the distributed
// TANO.CFG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/config.h"
#include "core/startup.h"
#include "model/file_commands.h"
#include "output/print_setup.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "tests/support/paths.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Every setting of the file at its default, so that each test starts clean.
void reset_settings() {
    // These values are the ones DistributedFileHoldsTheDefaults expects from TANO.CFG, so a
    // changed default has to be changed in both places and in the file.
    mouse_ratio_x = 4;
    mouse_ratio_y = 8;
    scroll_step_x = 40;
    scroll_step_y = 20;
    screens_per_arrow = 0.33f;
    backup_enabled = 0;
    std::strcpy(backup_extension, "bak");
    help_program[0] = 0;
    editor_program[0] = 0;
    // Only the count is cleared. The names stay in custom_files, and later CUSTOM entries fill the
    // table from index 0 again.
    custom_count = 0;
    std::strcpy(ps_font, "Courier");
    hpgl_test = 0;
    // Each role holds a button bit: 1 is left, 2 is right and 4 is middle, as the ButtonRoles test
    // shows.
    select_buttons = 2;
    drag_buttons = 1;
    menu_buttons = 4;
}

// Gives each test a scratch user directory of its own and default settings. The settings are
// globals, so they are reset before and after each test; otherwise an entry applied in one test
// would show in the next.
class Config : public ::testing::Test {
protected:
    void SetUp() override {
        host_set_backend(&host_null_backend());
        clock_set_virtual(true);
        // read_all demands an empty key buffer at its end, so a key left by an earlier test would
        // make it fail.
        keyboard_clear();
        dir = scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The environment is changed before dos_reinitialize, here as in TearDown and
        // ReadsUserFileFirst. Keep this order when a test points to another directory.
        setenv("TANOUSER", dir.c_str(), 1);
        unsetenv("TANOHOME");
        dos_reinitialize();
        reset_settings();
    }
    void TearDown() override {
        unsetenv("TANOUSER");
        dos_reinitialize();
        reset_settings();
    }

    // Writes a file of the user directory and returns its DOS path.
    std::string write(const char* name, const std::string& bytes) {
        // The temporary stream closes the file at the end of this statement, so the contents are
        // complete before the path is returned. Binary mode keeps the line ends and byte 26 just
        // as the case spells them.
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
        char path[200];
        home_path(path, sizeof path, name, true);
        return path;
    }

    // Reads every entry of the text, with one key ready for each expected
    // console report; returns the entries and what went to the console.
    Entries read_all(const std::string& text, int keys, std::string* console) {
        std::string path = write("CASE.CFG", text);
        // The keys must be waiting before the reading starts, because next_entry asks for one
        // inside its report. 0x1C0D is Enter: scan code 1C, character 0D.
        for (int i = 0; i < keys; i++) keyboard_push_code(0x1C0D);
        DosFile* f = dos_fopen(path.c_str(), "rb");
        EXPECT_NE(f, nullptr) << path;
        Entries entries;
        // ASSERT_NE cannot be used in a function that returns a value, so a failed open is
        // recorded by EXPECT_NE and left by hand.
        if (!f) return entries;
        // Both buffers are used again for each entry; the strings made in the loop keep the texts.
        char keyword[CONFIG_BUFFER_SIZE], value[CONFIG_BUFFER_SIZE];
        ::testing::internal::CaptureStdout();
        while (next_entry(f, keyword, value)) entries.emplace_back(keyword, value);
        *console = ::testing::internal::GetCapturedStdout();
        dos_fclose(f);
        // A key left over means that fewer reports came than the case foresaw.
        EXPECT_EQ(keyboard_buffer_count(), 0) << "every report waits for exactly one key";
        return entries;
    }

    // Host path of the scratch directory. Tests add "/" and a name to it, while write returns the
    // DOS path of the same file.
    std::string dir;
};

// The text is compared as a whole, so the line end after the key prompt belongs to it.
std::string error_at(int line) {
    return "Error in configuration file, line " + std::to_string(line) +
           " ignored.\n<Press a key to continue.>\n";
}

struct EntryCase {
    const char* name;
    std::string text;
    Entries expected;
    // Serves twice: its size is the number of keys pushed for the case, and its numbers, in file
    // order, make up the expected console text.
    std::vector<int> error_lines;
};

TEST_F(Config, EntriesOfTheReader) {
    // The cut is tested from both sides of the =: a keyword of 65 characters (63 K and XY) and a
    // value of 70 must both come back with 63, and the rest of the keyword must not spill into the
    // value.
    std::string long63(63, 'K');
    // In the byte 26 case the literal is split after \x1a because B is a hexadecimal digit and
    // would otherwise be read as part of the escape.
    const EntryCase cases[] = {
        {"keyword upper-cased", "mouse_sens_horz = 3\r\n", {{"MOUSE_SENS_HORZ", "3"}}, {}},
        {"blanks around = may span lines", "  A\r\n=\r\n 5\r\nB=6", {{"A", "5"}, {"B", "6"}}, {}},
        {"quoted value keeps blanks", "EDITOR = \"EDIT /R\"\r\n", {{"EDITOR", "EDIT /R"}}, {}},
        {"unquoted value ends at a blank", "EDITOR = EDIT /R\r\nB=1\r\n", {{"EDITOR", "EDIT"}, {"B", "1"}}, {}},
        {"unquoted value ends at a tab", "A=x\ty\r\nB=1", {{"A", "x"}, {"B", "1"}}, {}},
        {"unquoted value keeps other blanks", "A=x\vy\fz w\r\nB=1", {{"A", "x\vy\fz"}, {"B", "1"}}, {}},
        {"two quotes give an empty value", "HELP = \"\"\r\nB=1", {{"HELP", ""}, {"B", "1"}}, {}},
        {"unclosed quote runs to the line end", "HELP = \"a b\r\nB=1", {{"HELP", "a b"}, {"B", "1"}}, {}},
        {"rest of the line ignored", "A=1 junk = 3\r\nB=2 \"x\"\r\n", {{"A", "1"}, {"B", "2"}}, {}},
        {"comment lines", "; A = 1\r\n  ;B=2\r\nC=3\r\n", {{"C", "3"}}, {}},
        {"blanks after = span lines", "A=\r\nB=1", {{"A", "B=1"}}, {}},
        {"byte 26 ends the file", "A=1\r\n\x1a" "B=2\r\n", {{"A", "1"}}, {}},
        {"third line starts with =", "A=1\r\nB=2\r\n= 4\r\nC=3\r\n", {{"A", "1"}, {"B", "2"}, {"C", "3"}}, {3}},
        {"third line has no =", "A=1\r\n\r\nKEY value\r\nC=3\r\n", {{"A", "1"}, {"C", "3"}}, {3}},
        {"bare line feeds count lines too", "A=1\nB=2\n?\nC=3\n", {{"A", "1"}, {"B", "2"}, {"C", "3"}}, {3}},
        {"end of file after =", "A=1\r\nB =  ", {{"A", "1"}}, {2}},
        {"end of file after an opening quote", "B = \"", {}, {1}},
        {"two bad lines", "!\r\nA=1\r\n#\r\n", {{"A", "1"}}, {1, 3}},
        {"long texts cut to 63", long63 + "XY = " + std::string(70, 'v') + "\r\n",
         {{long63, std::string(63, 'v')}}, {}},
        {"empty file", "", {}, {}},
    };
    for (const EntryCase& c : cases) {
        std::string console;
        Entries got = read_all(c.text, static_cast<int>(c.error_lines.size()), &console);
        std::string expected_console;
        for (int line : c.error_lines) expected_console += error_at(line);
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(console, expected_console) << c.name;
    }
}

// The reader starts again at line 1 for the next file, and an extended key
// answering the report is taken whole.
TEST_F(Config, RestartsAndTakesExtendedKeyWhole) {
    std::string console;
    // Reads a file of three lines to its end first. A line count carried over from it would make
    // the report below name a line after 2.
    read_all("A=1\r\nB=2\r\nC=3\r\n", 0, &console);
    std::string path = write("CASE.CFG", "\r\n?\r\nA=1\r\n");
    keyboard_push_code(0x3B00);  // F1: 0 and then its scan code on the console
    DosFile* f = dos_fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char keyword[CONFIG_BUFFER_SIZE], value[CONFIG_BUFFER_SIZE];
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(next_entry(f, keyword, value), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), error_at(2));
    EXPECT_STREQ(keyword, "A");
    // An extended key reaches the console as two characters. If only the 0 were taken, the scan
    // code would still be waiting here and would answer the next report unseen.
    EXPECT_FALSE(dos_char_waiting());
    EXPECT_EQ(next_entry(f, keyword, value), 0);
    dos_fclose(f);
}

TEST_F(Config, KeywordEffects) {
    // All entries are applied first and checked afterwards, so the checks also show that no
    // keyword disturbs the setting of another.
    apply_configuration_entry("MOUSE_SENS_HORZ", "3");
    apply_configuration_entry("MOUSE_SENS_VERT", " 3");
    apply_configuration_entry("SCROLL_RATE_HORZ", "-15x");
    apply_configuration_entry("SCROLL_RATE_VERT", "abc");
    apply_configuration_entry("SCREENS_PER_ARW", "0.5");
    apply_configuration_entry("BACKUP", "7");
    apply_configuration_entry("BACKUP_EXT", "abcd");
    apply_configuration_entry("HELP", "VIEW.EXE");
    apply_configuration_entry("EDITOR", "EDIT /R");
    apply_configuration_entry("TEST", "2");
    apply_configuration_entry("PSFONT", std::string(60, 'F').c_str());
    apply_configuration_entry("UNKNOWN", "1");
    // The given number is scaled: 3 becomes 6 horizontally and 12 vertically, and a blank before
    // the number does no harm.
    EXPECT_EQ(mouse_ratio_x, 6);
    EXPECT_EQ(mouse_ratio_y, 12);
    // The number ends at the first character that is not part of it, so "-15x" gives -15. A text
    // without a number gives 0 and does not keep the default of 20.
    EXPECT_EQ(scroll_step_x, -15);
    EXPECT_EQ(scroll_step_y, 0);
    EXPECT_EQ(screens_per_arrow, 0.5f);
    // A switch, not a number: 7 is stored as 1.
    EXPECT_EQ(backup_enabled, 1);
    // Extensions are cut to three characters, and the font name below to 49 of its 60.
    EXPECT_STREQ(backup_extension, "abc");
    EXPECT_STREQ(help_program, "VIEW.EXE");
    EXPECT_STREQ(editor_program, "EDIT /R");
    EXPECT_EQ(hpgl_test, 2);
    EXPECT_EQ(std::string(ps_font), std::string(49, 'F'));
    apply_configuration_entry("SCREENS_PER_ARW", "1e9");
    EXPECT_EQ(screens_per_arrow, 1.0f) << "no exponent: the number ends at e";
    apply_configuration_entry("SCREENS_PER_ARW", ".25");
    EXPECT_EQ(screens_per_arrow, 0.25f);
    apply_configuration_entry("SCREENS_PER_ARW", "-123456789.5");
    EXPECT_EQ(screens_per_arrow, -1000.0f) << "held within 1000 screens";
    apply_configuration_entry("MOUSE_SENS_HORZ", "99999999999");
    EXPECT_EQ(mouse_ratio_x, 32767) << "held within 16 bits";
}

// The entries build on each other, starting from select 2, drag 1 and menu 4. Giving a role to a
// button replaces the role's old button but takes no other role from the new one.
TEST_F(Config, ButtonRoles) {
    apply_configuration_entry("LEFT_BUTTON", "select");
    EXPECT_EQ(select_buttons, 1);
    EXPECT_EQ(drag_buttons, 1) << "the left button keeps the drag role too";
    apply_configuration_entry("MIDDLE_BUTTON", "Drag");
    EXPECT_EQ(drag_buttons, 4) << "a role moves to the new button";
    apply_configuration_entry("RIGHT_BUTTON", "MENU");
    EXPECT_EQ(menu_buttons, 2);
    // PICK is no role, so the three masks must stay as the entries before left them.
    apply_configuration_entry("RIGHT_BUTTON", "PICK");
    EXPECT_EQ(select_buttons, 1);
    EXPECT_EQ(drag_buttons, 4);
    EXPECT_EQ(menu_buttons, 2);
}

TEST_F(Config, CustomFilesUpToEight) {
    // Nine names are offered and the ninth is dropped without harm to the first eight. Names are
    // stored in upper case.
    for (int i = 1; i <= 9; i++) apply_configuration_entry("CUSTOM", ("lib" + std::to_string(i) + ".tno").c_str());
    ASSERT_EQ(custom_count, 8);
    EXPECT_STREQ(custom_files[0], "LIB1.TNO");
    EXPECT_STREQ(custom_files[7], "LIB8.TNO");
}

// TANO.CFG is found in the user directory before the home directory; the
// installed one in the home directory is read when the user has none.
TEST_F(Config, ReadsUserFileFirst) {
    std::string home = scratch_dir("ConfigHome");
    std::ofstream(home + "/TANO.CFG", std::ios::binary) << "SCROLL_RATE_VERT = 7\r\n";
    setenv("TANOHOME", home.c_str(), 1);
    write("TANO.CFG", "SCROLL_RATE_VERT = 5\r\nleft_button = select\r\n");
    // TANOHOME was set after SetUp had run, so the directories have to be taken up again.
    dos_reinitialize();
    read_configuration();
    EXPECT_EQ(scroll_step_y, 5);
    EXPECT_EQ(select_buttons, 1);
    std::remove((dir + "/TANO.CFG").c_str());
    // Reading changes only what the file names. Without this reset, select_buttons would still be
    // 1 from the user file and the check for 2 below would fail.
    reset_settings();
    read_configuration();
    EXPECT_EQ(scroll_step_y, 7) << "no user file: the installed one";
    EXPECT_EQ(select_buttons, 2);
    std::remove((home + "/TANO.CFG").c_str());
    reset_settings();
    read_configuration();
    EXPECT_EQ(scroll_step_y, 20) << "neither: the defaults";
}

// The distributed file sets every keyword to its default, names the
// figure library by its CUSTOM lines, and reads without a report.
TEST_F(Config, DistributedFileHoldsTheDefaults) {
    std::ifstream in(source_path("data/TANO.CFG"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    write("TANO.CFG", text);
    // Every scalar setting and text is moved off its default first, so a default found afterwards
    // must have come from the file. A keyword missing from TANO.CFG thus shows as a failure.
    mouse_ratio_x = mouse_ratio_y = scroll_step_x = scroll_step_y = 0;
    screens_per_arrow = 0;
    std::strcpy(backup_extension, "x");
    std::strcpy(ps_font, "x");
    hpgl_test = 9;
    select_buttons = drag_buttons = menu_buttons = 0;
    std::strcpy(help_program, "x");
    std::strcpy(editor_program, "x");
    backup_enabled = 1;
    ::testing::internal::CaptureStdout();
    read_configuration();
    // No key was pushed for this test, as a file without malformed lines asks for none.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(mouse_ratio_x, 4);
    EXPECT_EQ(mouse_ratio_y, 8);
    EXPECT_EQ(scroll_step_x, 40);
    EXPECT_EQ(scroll_step_y, 20);
    // Compared exactly, so the number read from the file must round to the same float as the
    // literal.
    EXPECT_EQ(screens_per_arrow, 0.33f);
    EXPECT_EQ(backup_enabled, 0);
    EXPECT_STREQ(backup_extension, "bak");
    EXPECT_STREQ(help_program, "");
    EXPECT_STREQ(editor_program, "");
    EXPECT_STREQ(ps_font, "Courier");
    EXPECT_EQ(hpgl_test, 0);
    EXPECT_EQ(select_buttons, 2);
    EXPECT_EQ(drag_buttons, 1);
    EXPECT_EQ(menu_buttons, 4);
    // The figure library installed beside it.
    ASSERT_EQ(custom_count, 8);
    // The order counts: custom_files keeps the names in the order of the CUSTOM lines. Eight is
    // also the most the table takes, so the library fills it.
    const char* const library[] = {"DECIDE.TNO", "DOCS.TNO",   "DBASE.TNO", "LANES.TNO",
                                   "ACTOR.TNO",  "ENTITY.TNO", "NOTE.TNO",  "STEP.TNO"};
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(custom_files[i], library[i]);
}

}  // namespace
