// The installer run from the distribution folder, headless: each screen
// against its layout (box rows and columns, attributes, the shadow
// characters), the directory dialogue's answers, the copies of a new and of
// an earlier installation, Ctrl-Break while copying, a missing distribution
// file, a start outside the distribution folder, and the installed editor
// started from the new directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "install/install.h"
#include "platform/dos.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"

namespace {

namespace fs = std::filesystem;

constexpr int R = 25, C = 80;

// A text dump read back: characters in code page 437, attributes, cursor.
struct Screen {
    bool read = false;
    uint8_t ch[R][C]{};
    uint8_t at[R][C]{};
    int cursor_row = -1, cursor_column = -1;
    bool cursor_on = false;

    std::string text(int row, int column, int n) const {
        std::string s;
        for (int i = 0; i < n && column + i < C; ++i) s += static_cast<char>(ch[row][column + i]);
        return s;
    }
};

Screen read_screen(const std::string& path) {
    Screen s;
    std::istringstream in(read_file(path));
    std::string line;
    for (int r = 0; r < R; ++r) {
        if (!std::getline(in, line)) return s;
        int c = 0;
        for (size_t i = 0; i < line.size() && c < C; ++c) {
            unsigned char b = static_cast<unsigned char>(line[i]);
            if (b < 0x80) {
                s.ch[r][c] = b;
                ++i;
                continue;
            }
            std::string u = line.substr(i, 3);
            s.ch[r][c] = u == "\u2588" ? 219 : u == "\u2584" ? 220 : u == "\u2580" ? 223 : '?';
            i += 3;
        }
    }
    if (!std::getline(in, line) || line != "attributes") return s;
    for (int r = 0; r < R; ++r) {
        if (!std::getline(in, line) || line.size() != 2 * C) return s;
        for (int c = 0; c < C; ++c) s.at[r][c] = static_cast<uint8_t>(std::stoi(line.substr(2 * c, 2), nullptr, 16));
    }
    char state[8] = "";
    if (!std::getline(in, line) || std::sscanf(line.c_str(), "cursor %d %d %7s", &s.cursor_row, &s.cursor_column, state) != 3)
        return s;
    s.cursor_on = std::string(state) == "on";
    s.read = true;
    return s;
}

// What is wrong with a box and its shadow on the screen ("" when nothing):
// every cell of the box a block in its attribute or a character of text;
// the shadow in black on blue: 223 along the row below, one column to the
// right, 220 right of the top row, 219 below that down to the bottom row;
// the cells just outside the box not of it.
std::string box_problems(const Screen& s, int top, int left, int bottom, int right, uint8_t attribute) {
    std::ostringstream p;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            // Text inside is black on the box's colour, or on light grey
            // for the input box's proposal.
            int background = s.at[r][c] >> 4;
            if (s.ch[r][c] == 219 ? s.at[r][c] != attribute : background != (attribute >> 4) && background != 7)
                p << "cell " << r << "," << c << "; ";
        }
    for (int c = left + 1; c <= right + 1; ++c)
        if (s.ch[bottom + 1][c] != 223 || s.at[bottom + 1][c] != 0x10) p << "shadow below at " << c << "; ";
    if (s.ch[top][right + 1] != 220 || s.at[top][right + 1] != 0x10) p << "shadow corner; ";
    for (int r = top + 1; r <= bottom; ++r)
        if (s.ch[r][right + 1] != 219 || s.at[r][right + 1] != 0x10) p << "shadow right at " << r << "; ";
    if ((s.at[bottom + 1][left] >> 4) == (attribute >> 4) && s.ch[bottom + 1][left] == 219) p << "box goes lower; ";
    if (top > 0 && (s.at[top - 1][left] >> 4) == (attribute >> 4)) p << "box goes higher; ";
    if (left > 0 && (s.at[top][left - 1] >> 4) == (attribute >> 4)) p << "box goes further left; ";
    return p.str();
}

std::string text_problems(const Screen& s, int row, int column, const std::string& text, uint8_t attribute) {
    std::ostringstream p;
    if (s.text(row, column, static_cast<int>(text.size())) != text)
        p << "row " << row << " column " << column << " reads \"" << s.text(row, column, static_cast<int>(text.size()))
          << "\" for \"" << text << "\"; ";
    for (size_t i = 0; i < text.size(); ++i)
        if (s.at[row][column + static_cast<int>(i)] != attribute) {
            p << "attribute at " << row << "," << column + static_cast<int>(i) << "; ";
            break;
        }
    return p.str();
}

// A centred message box: L lines, the longest W long, rows from
// (R - 5) / 2 + 5 - (L + 2) / 2, columns C/2 -+ (W + 6) / 2, the lines in
// black on cyan from column left + 3.
std::string message_problems(const Screen& s, const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    int l = static_cast<int>(lines.size()), w = 0;
    for (const std::string& line : lines) w = std::max(w, static_cast<int>(line.size()));
    int top = (R - 5) / 2 + 5 - (l + 2) / 2, left = C / 2 - (w + 6) / 2, right = C / 2 + (w + 6) / 2;
    std::string p = box_problems(s, top, left, top + l + 1, right, 0x33);
    for (int i = 0; i < l; ++i) p += text_problems(s, top + 1 + i, left + 3, lines[static_cast<size_t>(i)], 0x30);
    return p;
}

// The title screen: blue, the title box at rows 1-6, columns C/2 - 32 to
// C/2 + 31 in light grey, its three lines centred.
std::string title_problems(const Screen& s) {
    std::string p = box_problems(s, 1, C / 2 - 32, 6, C / 2 + 31, 0x77);
    p += text_problems(s, 2, C / 2 - 4, "TANODRAW", 0x70);
    p += text_problems(s, 3, C / 2 - 6, "Installation", 0x70);
    if (s.at[5][C / 2] != 0x78) p += "maker line attribute; ";
    if (s.at[0][0] != 0x11 || s.at[24][79] != 0x11 || s.at[12][2] != 0x11) p += "background; ";
    return p;
}

const std::string START_MESSAGE =
    "In order for this automatic install program to operate properly,\n"
    "the current default disk drive MUST be the floppy drive in which\n"
    "the TANODRAW disk is loaded.  Typically this will be your A: or B:\n"
    "drive.  Set your default drive accordingly and run install again.\n";
const std::string WELCOME =
    "   Press any key to install TANODRAW on your hard disk.\n"
    "   Or press ESC at any time to cancel and return to DOS.    ";
const std::string PROMPT = "Enter the full name (including drive) of the install directory:";
const std::string RE_ENTER = "Please re-enter the directory name in the proper form.";
const std::string ALREADY_EXISTS =
    "The directory path you've chosen aready exists.\nAre you sure you want to install there? (Y/N)";
const std::string ALREADY_INSTALLED =
    "TANODRAW is already installed in the directory you chose.\n"
    "If you choose to proceed, you will have the opportunity\n"
    "to save the old version before installing the new.  \n\nDo you wish to proceed? (Y/N)";
const std::string BACKUP_QUESTION = "Backup the old version? (Y/N)";
const std::string IN_PROGRESS = "Installation in progress\n  One minute please...";
const std::string NOT_COMPLETE = "Installation could not complete.\n     Try installing again.";

std::string closing(const std::string& dir, const std::string& host) {
    return "\nTANODRAW is now installed.  If you want to be able to run TANODRAW\n"
           "while in other directories, you'll need to perform two more steps.\n\n"
           " 1. Add the following line to your autoexec.bat file:\n"
           "\n    SET TANOHOME=" + dir + "\n"
           "\n 2. Add the directory " + dir + " to your path.\n"
           "\nTo look at the demonstration files, type \"tanodraw\" now.\n"
           "\nOn this system, put this line in ~/.profile:  export TANOHOME=" + host + " PATH=\"$PATH\":" + host + "\n";
}

// The distribution's files under their host names, as the lists name them.
// The demonstration diagrams and the figure library: every diagram of data/.
std::vector<std::string> demonstrations() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(source_path("data")))
        if (e.path().extension() == ".TNO") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
const std::vector<std::string> DEMONSTRATIONS = demonstrations();
const std::vector<std::string> PROGRAM_FILES = {"tanodraw", "PRINTERS.LST", "TANO.HLP", "TANODRAW.TXT", "READ.ME"};
const std::vector<std::string> FIRST_FILES = {"TANO.CFG", "RUNME.BAT", "LOGO.SVG"};

struct Outcome {
    int status = -1;
    std::string out, err, log;
    int beeps() const {
        int n = 0;
        for (size_t at = log.find("beep\n"); at != std::string::npos; at = log.find("beep\n", at + 1)) ++n;
        return n;
    }
};

// Drive A: is the distribution folder (the current directory), drive C: a
// scratch folder "c" with the home folder C:\HOME\ME.
class Installer : public ::testing::Test {
protected:
    std::string dir, drive_c, dist;

    void SetUp() override {
        dir = scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        drive_c = dir + "/c";
        fs::create_directories(drive_c + "/home/me");
        dist = binary_path("dist");
    }

    std::string shot(const std::string& name) const { return dir + "/" + name; }

    // Runs program in folder with the script; "@" in the script stands for
    // the scratch folder.
    Outcome run(const std::string& script, const std::string& folder = "", const std::string& program = "",
            const std::string& env = "") {
        std::string from = folder.empty() ? dist : folder;
        std::string text = script;
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + dir.size()))
            text.replace(at, 1, dir);
        write_file(dir + "/script", text);
        std::remove((dir + "/log").c_str());
        std::string cmd = "cd " + shell_quote(from) + " && env -u TANOHOME HOME=" + shell_quote(drive_c + "/home/me") +
                          " TANODRAW_DRIVE_A=" + shell_quote(from) + " TANODRAW_DRIVE_C=" + shell_quote(drive_c) +
                          " TANODRAW_SCRIPT=" + shell_quote(dir + "/script") + " TANODRAW_LOG=" +
                          shell_quote(dir + "/log") + " " + env + " timeout 60 " +
                          shell_quote(program.empty() ? "./install" : program) + " < /dev/null > " +
                          shell_quote(dir + "/out") + " 2> " + shell_quote(dir + "/err");
        int raw = std::system(cmd.c_str());
        Outcome r;
        if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
        r.out = read_file(dir + "/out");
        r.err = read_file(dir + "/err");
        r.log = read_file(dir + "/log");
        EXPECT_EQ(r.err, "");
        return r;
    }

    std::string host(const std::string& relative) const { return drive_c + "/" + relative; }

    // Every file of the lists in folder has the distribution's bytes.
    void expect_copied(const std::string& folder, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            ASSERT_TRUE(fs::exists(folder + "/" + name)) << folder << "/" << name;
            EXPECT_EQ(read_file(folder + "/" + name), read_file(dist + "/" + name)) << name;
        }
    }

    // The names in a folder, sorted.
    static std::vector<std::string> names_in(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Installer, StartedOutsideTheDistributionFolderPrintsTheMessage) {
    Outcome r = run("shot @/never\nkey enter\n", dir, binary_path("dist/install"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, START_MESSAGE);
    EXPECT_FALSE(fs::exists(shot("never")));
}

// A new directory: the screens on the way, the three lists copied byte for
// byte, no question about a backup, the closing instructions.
TEST_F(Installer, NewDirectoryScreensAndCopies) {
    Outcome r = run("shot @/title\nkey enter\nshot @/input\nkey right\nshot @/right\ntype \"\\\\NEW\"\nshot @/typed\n"
                "key enter\nshot @/progress\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.beeps(), 0);

    Screen title = read_screen(shot("title"));
    ASSERT_TRUE(title.read);
    EXPECT_EQ(title_problems(title), "");
    EXPECT_EQ(message_problems(title, WELCOME), "");
    EXPECT_FALSE(title.cursor_on);

    // The input box: rows (R - 5) / 2 + 3 to + 6, columns C/2 -+ 33; the
    // prompt on its second row, the field below it: 61 cells, the proposal
    // in black on light grey.
    Screen input = read_screen(shot("input"));
    ASSERT_TRUE(input.read);
    EXPECT_EQ(title_problems(input), "");
    EXPECT_EQ(box_problems(input, 13, 7, 16, 73, 0x33), "");
    EXPECT_EQ(text_problems(input, 14, 10, PROMPT, 0x30), "");
    const std::string proposal = "C:\\HOME\\ME\\TANO";
    EXPECT_EQ(text_problems(input, 15, 10, proposal, 0x70), "");
    EXPECT_EQ(text_problems(input, 15, 10 + static_cast<int>(proposal.size()), std::string(61 - proposal.size(), ' '), 0x30), "");
    EXPECT_EQ(input.at[15][71], 0x33);
    EXPECT_TRUE(input.cursor_on);
    EXPECT_EQ(input.cursor_row, 15);
    EXPECT_EQ(input.cursor_column, 10 + static_cast<int>(proposal.size()));

    // Right first keeps the proposal (now in black on cyan) without moving.
    Screen right = read_screen(shot("right"));
    EXPECT_EQ(text_problems(right, 15, 10, proposal, 0x30), "");
    EXPECT_EQ(right.cursor_column, 10 + static_cast<int>(proposal.size()));
    Screen typed = read_screen(shot("typed"));
    EXPECT_EQ(text_problems(typed, 15, 10, proposal + "\\NEW ", 0x30), "");

    // The progress box while copying, over the title screen.
    Screen progress = read_screen(shot("progress"));
    ASSERT_TRUE(progress.read);
    EXPECT_EQ(message_problems(progress, IN_PROGRESS), "");
    EXPECT_EQ(title_problems(progress), "");
    EXPECT_EQ(progress.at[14][8], 0x11);  // the input box is gone

    std::string target = host("home/me/TANO/NEW");
    expect_copied(target, DEMONSTRATIONS);
    expect_copied(target, PROGRAM_FILES);
    expect_copied(target, FIRST_FILES);
    std::vector<std::string> all = DEMONSTRATIONS;
    for (const char* name : {"LOGO.SVG", "PRINTERS.LST", "READ.ME", "RUNME.BAT", "TANO.CFG", "TANO.HLP",
                             "TANODRAW.TXT", "tanodraw"})
        all.push_back(name);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(names_in(target), all);
    struct stat st;
    ASSERT_EQ(stat((target + "/tanodraw").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_EQ(r.out, closing("C:\\HOME\\ME\\TANO\\NEW", target));
}

// Both letter cases of a directory in the proper form are taken.
TEST_F(Installer, UpperAndLowerCaseDirectoriesAreAccepted) {
    for (const char* typed_text : {"C:\\\\TANO", "c:\\\\tano2"}) {
        std::string typed = typed_text;
        Outcome r = run("key enter\ntype \"" + typed + "\"\nkey enter\n");
        std::string dos = typed;
        for (size_t at = dos.find("\\\\"); at != std::string::npos; at = dos.find("\\\\", at + 1)) dos.erase(at, 1);
        std::string folder = dos == "C:\\TANO" ? "TANO" : "TANO2";
        EXPECT_EQ(r.out, closing(dos, host(folder))) << typed;
        expect_copied(host(folder), PROGRAM_FILES);
    }
}

// Names not of the form letter, ':', '\' sound the tone and ask again, with
// the answer as the new proposal; "." and "-" cannot be typed.
TEST_F(Installer, ImproperDirectoriesAndCharactersAreRefused) {
    Outcome r = run("key enter\n"
                "type \"tano\"\nkey enter\nshot @/tano\nkey enter\nshot @/again\n"
                "type \"c:tano\"\nkey enter\nshot @/ctano\nkey enter\n"
                "type \"1:\\\\tano\"\nkey enter\nshot @/one\nkey enter\n"
                "type \"x\"\nshot @/first\nkey backspace\ntype \"c:\\\\a.-b\"\nshot @/dots\nkey esc\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    for (const char* name : {"tano", "ctano", "one"}) {
        Screen s = read_screen(shot(name));
        ASSERT_TRUE(s.read) << name;
        EXPECT_EQ(message_problems(s, RE_ENTER), "") << name;
    }
    Screen again = read_screen(shot("again"));
    EXPECT_EQ(text_problems(again, 15, 10, "tano", 0x70), "");
    EXPECT_EQ(text_problems(again, 15, 14, "  ", 0x30), "");
    // The first key typed replaces the proposal.
    Screen first = read_screen(shot("first"));
    EXPECT_EQ(text_problems(first, 15, 10, "x   ", 0x30), "");
    EXPECT_EQ(first.cursor_column, 11);
    Screen dots = read_screen(shot("dots"));
    EXPECT_EQ(text_problems(dots, 15, 10, "c:\\ab ", 0x30), "");
    // The three refusals, then "." and "-".
    EXPECT_EQ(r.beeps(), 3 + 2);
    EXPECT_EQ(names_in(drive_c), std::vector<std::string>{"home"});
}

// Directories that cannot be made: a drive that is not ready and a plain
// file in the way.  An existing directory without the program asks first.
TEST_F(Installer, DirectoriesThatCannotBeMadeOrAlreadyExist) {
    write_file(host("PLAIN"), "not a folder");
    fs::create_directories(host("EXISTS"));
    Outcome r = run("key enter\n"
                "type \"B:\\\\TANO\"\nkey enter\nshot @/notready\nkey enter\n"
                "type \"C:\\\\PLAIN\\\\TANO\"\nkey enter\nshot @/plain\nkey enter\n"
                "type \"C:\\\\EXISTS\"\nkey enter\nshot @/exists\nkey q\nkey n\nshot @/back\nkey esc\n",
                "", "", "TANODRAW_DRIVE_D=" + shell_quote(dir));
    EXPECT_EQ(r.status, 0);
    Screen notready = read_screen(shot("notready"));
    EXPECT_EQ(message_problems(notready, "Unable to find or create B:\\TANO\nPlease enter a different directory."), "");
    Screen plain = read_screen(shot("plain"));
    EXPECT_EQ(message_problems(plain, "Unable to find or create C:\\PLAIN\\TANO\nPlease enter a different directory."), "");
    Screen exists = read_screen(shot("exists"));
    EXPECT_EQ(message_problems(exists, ALREADY_EXISTS), "");
    Screen back = read_screen(shot("back"));
    EXPECT_EQ(text_problems(back, 15, 10, "C:\\EXISTS", 0x70), "");
    EXPECT_EQ(r.beeps(), 1);  // "q" is no answer to a yes/no question
    EXPECT_EQ(read_file(host("PLAIN")), "not a folder");
    EXPECT_TRUE(names_in(host("EXISTS")).empty());
    EXPECT_EQ(r.out, "");
}

// Over an earlier installation, with backup: old\ gets the five program
// files' old bytes before they are replaced, tano.cfg stays, tano50.cfg
// is added, the first-installation files are not copied.
TEST_F(Installer, EarlierInstallationWithBackup) {
    std::string target = host("INST");
    fs::create_directories(target);
    for (const std::string& name : PROGRAM_FILES) write_file(target + "/" + name, "old " + name + "\n");
    fs::permissions(target + "/tanodraw", fs::perms::owner_all, fs::perm_options::add);
    write_file(target + "/TANO.CFG", "; the user's own settings\n");
    Outcome r = run("key enter\ntype \"C:\\\\INST\"\nkey enter\nshot @/installed\nkey y\nshot @/backup\nkey y\n"
                "shot @/saved\nkey enter\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(message_problems(read_screen(shot("installed")), ALREADY_INSTALLED), "");
    EXPECT_EQ(message_problems(read_screen(shot("backup")), BACKUP_QUESTION), "");
    EXPECT_EQ(message_problems(read_screen(shot("saved")),
                               "Old version will be saved in C:\\INST\\old.\nPress a key to continue."),
              "");
    for (const std::string& name : PROGRAM_FILES) EXPECT_EQ(read_file(target + "/OLD/" + name), "old " + name + "\n");
    EXPECT_EQ(names_in(target + "/OLD"), (std::vector<std::string>{"PRINTERS.LST", "READ.ME", "TANO.HLP",
                                                                    "TANODRAW.TXT", "tanodraw"}));
    expect_copied(target, DEMONSTRATIONS);
    expect_copied(target, PROGRAM_FILES);
    EXPECT_EQ(read_file(target + "/TANO.CFG"), "; the user's own settings\n");
    EXPECT_EQ(read_file(target + "/TANO50.CFG"), read_file(dist + "/TANO.CFG"));
    EXPECT_FALSE(fs::exists(target + "/RUNME.BAT"));
    EXPECT_FALSE(fs::exists(target + "/LOGO.SVG"));
    EXPECT_EQ(names_in(target).size(), DEMONSTRATIONS.size() + 8);  // the five, the diagrams, TANO.CFG, TANO50.CFG, OLD
    EXPECT_EQ(r.out, closing("C:\\INST", target));
}

// Without backup the old files are replaced and nothing is saved; a backup
// directory that cannot be made asks, and N cancels.
TEST_F(Installer, EarlierInstallationWithoutBackupOrBackupDirectory) {
    for (const char* folder : {"ONE", "TWO"}) {
        fs::create_directories(host(folder));
        write_file(host(std::string(folder) + "/tanodraw"), "old");
        fs::permissions(host(std::string(folder) + "/tanodraw"), fs::perms::owner_all, fs::perm_options::add);
    }
    write_file(host("TWO/OLD"), "a plain file called old");
    Outcome r = run("key enter\ntype \"C:\\\\ONE\"\nkey enter\nkey y\nkey n\n");
    EXPECT_EQ(r.out, closing("C:\\ONE", host("ONE")));
    expect_copied(host("ONE"), PROGRAM_FILES);
    EXPECT_FALSE(fs::exists(host("ONE/OLD")));

    r = run("key enter\ntype \"C:\\\\TWO\"\nkey enter\nkey y\nkey y\nshot @/nobackup\nkey n\nshot @/cancelled\nkey x\n");
    EXPECT_EQ(message_problems(read_screen(shot("nobackup")),
                               "Unable to create backup directory.\nProcede without backup? (Y/N)"),
              "");
    EXPECT_EQ(message_problems(read_screen(shot("cancelled")), "Installation Cancelled"), "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(host("TWO/tanodraw")), "old");
    EXPECT_EQ(names_in(host("TWO")), (std::vector<std::string>{"OLD", "tanodraw"}));
}

// Ctrl-Break while copying stops after the file in progress; Ctrl-Break at
// a question does nothing.
TEST_F(Installer, CtrlBreakWhileCopyingStopsTheInstallation) {
    Outcome r = run("break\nkey enter\nbreak\ntype \"C:\\\\BRK\"\nkey enter\nshot @/progress\nbreak\nwait 0\nshot @/stopped\n");
    EXPECT_EQ(r.status, 0);
    Screen progress = read_screen(shot("progress"));
    EXPECT_EQ(message_problems(progress, IN_PROGRESS), "");
    Screen stopped = read_screen(shot("stopped"));
    ASSERT_TRUE(stopped.read);
    EXPECT_EQ(message_problems(stopped, NOT_COMPLETE), "");
    // The diagram being copied, whole, and nothing after it.
    const std::vector<std::string> copied = names_in(host("BRK"));
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_NE(std::find(DEMONSTRATIONS.begin(), DEMONSTRATIONS.end(), copied[0]), DEMONSTRATIONS.end()) << copied[0];
    expect_copied(host("BRK"), copied);
    EXPECT_EQ(r.out, "");
}

// A file missing from the distribution ends the installation with the
// message, and no part of it stays behind.
TEST_F(Installer, MissingDistributionFileStopsTheInstallation) {
    std::string floppy = dir + "/floppy";
    fs::create_directories(floppy);
    for (const auto& e : fs::directory_iterator(dist))
        if (e.path().filename() != "READ.ME") fs::copy(e.path(), floppy / e.path().filename());
    Outcome r = run("key enter\ntype \"C:\\\\MISS\"\nkey enter\nwait 0\nshot @/stopped\n", floppy);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(message_problems(read_screen(shot("stopped")), NOT_COMPLETE), "");
    std::vector<std::string> copied = DEMONSTRATIONS;
    for (const char* name : {"PRINTERS.LST", "TANO.HLP", "TANODRAW.TXT", "tanodraw"}) copied.push_back(name);
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(names_in(host("MISS")), copied);
    EXPECT_EQ(r.out, "");
}

// After a successful run the current drive and directory are the new
// installation's (the installer run inside this test process).
TEST_F(Installer, LeavesTheUserInTheNewInstallation) {
    write_file(dir + "/script", "key enter\ntype \"c:\\\\tano\\\\new\"\nkey enter\n");
    ASSERT_EQ(chdir(dist.c_str()), 0);
    for (char c = 'A'; c <= 'Z'; ++c) unsetenv((std::string("TANODRAW_DRIVE_") + c).c_str());
    setenv("TANODRAW_DRIVE_A", dist.c_str(), 1);
    setenv("TANODRAW_DRIVE_C", drive_c.c_str(), 1);
    setenv("TANODRAW_SCRIPT", (dir + "/script").c_str(), 1);
    unsetenv("TANOHOME");
    dos_reinitialize();
    ASSERT_EQ(dos_get_current_drive(), 0);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(install_main(), 0);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("SET TANOHOME=c:\\tano\\new"), std::string::npos) << out;
    EXPECT_TRUE(install_done);
    EXPECT_EQ(dos_get_current_drive(), 2);
    char current[80];
    ASSERT_EQ(dos_get_current_directory(0, current), 0);
    EXPECT_STREQ(current, "TANO\\NEW");
    unsetenv("TANODRAW_SCRIPT");
}

// The installed editor, started from the new directory with TANOHOME set
// as the closing instructions say, opens the demonstration diagram.
TEST_F(Installer, InstalledEditorOpensTheDemonstration) {
    Outcome r = run("key enter\ntype \"C:\\\\TANO\"\nkey enter\n");
    ASSERT_EQ(r.out, closing("C:\\TANO", host("TANO")));
    std::string user = dir + "/user";
    fs::create_directories(user);
    auto editor = [&](const std::string& from, const std::string& program, const std::string& png) {
        write_file(dir + "/editor-script", "shot " + png + "\nkey ctrl+esc\n");
        std::string cmd = "cd " + shell_quote(from) + " && env TANOHOME=" + shell_quote(host("TANO")) +
                          " TANOUSER=" + shell_quote(user) + " TANODRAW_SCRIPT=" + shell_quote(dir + "/editor-script") +
                          " TANODRAW_LOG=" + shell_quote(dir + "/editor-log") + " timeout 120 " + program +
                          " demo > /dev/null 2>&1";
        return std::system(cmd.c_str());
    };
    ASSERT_EQ(editor(host("TANO"), "./tanodraw", dir + "/installed.png"), 0);
    EXPECT_NE(read_file(dir + "/editor-log").find("exit"), std::string::npos);
    // The same picture as the built editor on the shipped diagram.
    std::string shipped = dir + "/shipped";
    fs::create_directories(shipped);
    fs::copy(dist + "/DEMO.TNO", shipped + "/DEMO.TNO");
    ASSERT_EQ(editor(shipped, shell_quote(binary_path("tanodraw")), dir + "/shipped.png"), 0);
    PngImage installed, reference;
    std::string error;
    ASSERT_TRUE(png_read(dir + "/installed.png", &installed, &error)) << error;
    ASSERT_TRUE(png_read(dir + "/shipped.png", &reference, &error)) << error;
    EXPECT_EQ(installed.pixels, reference.pixels);
    // Not an empty diagram: an empty one looks different.
    fs::remove(shipped + "/DEMO.TNO");
    ASSERT_EQ(editor(shipped, shell_quote(binary_path("tanodraw")), dir + "/empty.png"), 0);
    PngImage empty;
    ASSERT_TRUE(png_read(dir + "/empty.png", &empty, &error)) << error;
    EXPECT_NE(empty.pixels, installed.pixels);
}

}  // namespace
