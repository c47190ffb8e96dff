// The installer's run: the start check, the title and welcome, the choice
// of the directory, the backup directory, the copies and the end.
#include "install/install.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "install/copying.h"
#include "install/paths.h"
#include "install/screen.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/textscreen.h"

// Runs the installation as one sequence: install_main checks that install.exe is in the current
// directory, takes over the Ctrl-Break and critical-error handlers, opens the text screen, and
// starts the copying only if neither the welcome nor choose_directory ends the run. The dialogue
// leaves its choices in the globals below, which copy_files passes on in a CopyPlan. The handlers
// reach the copying only through critical_error_count and copy_in_progress, which
// copying_must_stop reads. Once the screen is open, every way out passes through end_run, which
// restores the screen and the handlers before the closing text goes to stdout.
char install_dir[INSTALL_DIR_LENGTH + 1] = "";
// Holds the longest install directory and its subdirectory: 60 characters, the 4 of "\old" and the
// terminator make 65.
char backup_dir[INSTALL_DIR_LENGTH + 5] = "";
bool already_installed = false;
bool backup_wanted = false;
bool install_done = false;
// Volatile, like copy_in_progress, because a handler changes it outside the normal flow of the
// copying.
volatile int16_t critical_error_count = 0;
// Both the mark that copying is under way and the stop request: copy_files sets it to 1,
// Ctrl-Break puts it back to 0.
volatile int16_t copy_in_progress = 0;

namespace {

constexpr uint8_t BACKGROUND_ATTRIBUTE = 0x11;  // blue
// Foreground and background are the same grey, so the box's full blocks form one even surface
// behind the texts.
constexpr uint8_t TITLE_ATTRIBUTE = 0x77;
constexpr uint8_t TITLE_TEXT_ATTRIBUTE = 0x70;
constexpr uint8_t MAKER_ATTRIBUTE = 0x78;
constexpr uint16_t CURSOR_HIDDEN = 0x2000;
constexpr int MESSAGE_SIZE = 400;

const char* const START_MESSAGE =
    "In order for this automatic install program to operate properly,\n"
    "the current default disk drive MUST be the floppy drive in which\n"
    "the TANODRAW disk is loaded.  Typically this will be your A: or B:\n"
    "drive.  Set your default drive accordingly and run install again.\n";
const char* const MAKER_LINE = "From the makers of TANODRAW";
const char* const WELCOME =
    "   Press any key to install TANODRAW on your hard disk.\n"
    "   Or press ESC at any time to cancel and return to DOS.    ";
const char* const DIRECTORY_PROMPT = "Enter the full name (including drive) of the install directory:";
const char* const DEFAULT_DIRECTORY = "c:\\tano";
const char* const RE_ENTER = "Please re-enter the directory name in the proper form.";
const char* const CANNOT_CREATE = "Unable to find or create %s\nPlease enter a different directory.";
const char* const ALREADY_EXISTS =
    "The directory path you've chosen aready exists.\nAre you sure you want to install there? (Y/N)";
const char* const ALREADY_INSTALLED =
    "TANODRAW is already installed in the directory you chose.\n"
    "If you choose to proceed, you will have the opportunity\n"
    "to save the old version before installing the new.  \n"
    "\n"
    "Do you wish to proceed? (Y/N)";
const char* const BACKUP_QUESTION = "Backup the old version? (Y/N)";
const char* const NO_BACKUP_DIRECTORY = "Unable to create backup directory.\nProcede without backup? (Y/N)";
const char* const CANCELLED = "Installation Cancelled";
const char* const BACKUP_PLACE = "Old version will be saved in %s.\nPress a key to continue.";
const char* const IN_PROGRESS = "Installation in progress\n  One minute please...";
const char* const NOT_COMPLETE = "Installation could not complete.\n     Try installing again.";

// Replaced by the screen's own shape once the screen is open, for end_run to put back.
uint16_t saved_cursor_shape = 0x0607;
CtrlBreakHandler previous_ctrl_break = nullptr;
CriticalErrorHandler previous_critical_error = nullptr;

void console(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Ctrl-Break stops the copying after the file in progress; otherwise it is
// ignored.
void on_ctrl_break() {
    if (copy_in_progress != 0) copy_in_progress = 0;
}

// A critical error fails the DOS call in progress and is counted.
int on_critical_error(int, int) {
    ++critical_error_count;
    return 3;
}

// Asked after every copy.  A Ctrl-Break typed meanwhile reaches its
// handler first, as DOS notices one at its next call.
bool copying_must_stop() {
    textscreen_check_break();
    return critical_error_count != 0 || copy_in_progress == 0;
}

// "TANODRAW" has 8 characters, so on 80 columns it starts at 40 - 4 = 36.
void write_centred(int row, const char* text, uint8_t attribute) {
    int n = static_cast<int>(std::strlen(text));
    textscreen_write(row, textscreen_columns() / 2 - n / 2, text, attribute);
}

void title_screen() {
    int c = textscreen_columns();
    textscreen_clear(BACKGROUND_ATTRIBUTE);
    // On 80 columns the box covers columns 8 to 71; its shadow takes column 72 and row 7.
    shadow_box(TITLE_ATTRIBUTE, 1, c / 2 - 32, 6, c / 2 + 31);
    write_centred(2, "TANODRAW", TITLE_TEXT_ATTRIBUTE);
    write_centred(3, "Installation", TITLE_TEXT_ATTRIBUTE);
    write_centred(5, MAKER_LINE, MAKER_ATTRIBUTE);
}

// TANOHOME when the host sets it; otherwise the folder "tano" in the
// user's home folder (the root of drive C: is the host's root, where a
// user cannot write), or "c:\tano" when there is no home folder.
void proposal_directory(char* proposal) {
    char home[128];
    // The second test keeps a null pointer from reaching the "%s" below.
    if (dos_env_set_by_host("TANOHOME") && dos_getenv("TANOHOME")) {
        // Each branch cuts the proposal to 60 characters, the most the input box takes, so the
        // caller's buffer must hold 61.
        std::snprintf(proposal, INSTALL_DIR_LENGTH + 1, "%s", dos_getenv("TANOHOME"));
    } else if (dos_home_directory(home, sizeof home) == 0) {
        join_path(proposal, INSTALL_DIR_LENGTH + 1, home, "TANO");
    } else {
        std::snprintf(proposal, INSTALL_DIR_LENGTH + 1, "%s", DEFAULT_DIRECTORY);
    }
}

// The backup directory; false when the run ends.
bool choose_backup() {
    join_path(backup_dir, sizeof backup_dir, install_dir, "old");
    // Only 1 is a failure: 0 (just made) and 2 (already there) both leave a directory to save
    // into.
    if (make_path(backup_dir) == 1) {
        int answer = yes_no_box(NO_BACKUP_DIRECTORY);
        if (answer == 27) return false;
        // The run goes on with backup_wanted still false, so the plan asks for no backup although
        // already_installed is set.
        if (answer == 1) return true;
        message_box(CANCELLED, 0, false);
        return false;
    }
    char text[MESSAGE_SIZE];
    std::snprintf(text, sizeof text, BACKUP_PLACE, backup_dir);
    if (message_box(text, 0, false) == 27) return false;
    backup_wanted = true;
    return true;
}

// The directory dialogue; true when the copying is to start, false when the
// run ends.
bool choose_directory() {
    char proposal[INSTALL_DIR_LENGTH + 1];
    proposal_directory(proposal);
    for (;;) {
        char answer[INSTALL_DIR_LENGTH + 1];
        if (input_box(DIRECTORY_PROMPT, proposal, answer, INSTALL_DIR_LENGTH) == 27) return false;
        std::snprintf(install_dir, sizeof install_dir, "%s", answer);
        // Kept as typed, before a trailing '\' is dropped, so that a return to the prompt offers
        // the last answer for correction.
        std::snprintf(proposal, sizeof proposal, "%s", answer);
        if (!proper_directory_form(install_dir)) {
            warning_tone();
            if (message_box(RE_ENTER, 0, false) == 27) return false;
            continue;
        }
        normalise_directory(install_dir);
        // The result tells a new directory from an old one: "c:\apps\tano" gives 0 when only
        // "c:\apps" existed and 2 when both did.
        int made = make_path(install_dir);
        if (made == 1) {
            char text[MESSAGE_SIZE];
            std::snprintf(text, sizeof text, CANNOT_CREATE, install_dir);
            if (message_box(text, 0, false) == 27) return false;
            continue;
        }
        // At least one level is new, so the directory named cannot hold an earlier installation
        // and the questions below are skipped.
        if (made == 0) return true;
        // The longest case needs 60 characters, a '\', the 12 of "tanodraw.exe" and the
        // terminator: 74 of these 76 bytes.
        char program[INSTALL_DIR_LENGTH + 16];
        join_path(program, sizeof program, install_dir, "tanodraw.exe");
        DosFindData found;
        if (dos_find_first(program, 0, &found) != 0) {
            int yes = yes_no_box(ALREADY_EXISTS);
            if (yes == 27) return false;
            if (yes == 0) continue;
            return true;
        }
        int yes = yes_no_box(ALREADY_INSTALLED);
        if (yes == 27) return false;
        if (yes == 0) continue;
        // No path from here leads back to the prompt, so the flag cannot be left over from a
        // directory the user then gave up.
        already_installed = true;
        yes = yes_no_box(BACKUP_QUESTION);
        if (yes == 27) return false;
        if (yes == 0) return true;
        return choose_backup();
    }
}

void copy_files() {
    message_box(IN_PROGRESS, 1, false);
    // Errors counted during the directory dialogue must not stop the copying, so the count starts
    // afresh.
    critical_error_count = 0;
    copy_in_progress = 1;
    CopyPlan plan{install_dir, backup_dir, already_installed, backup_wanted, copying_must_stop};
    bool copied = copy_distribution(plan);
    // Asking once more turns a Ctrl-Break or critical error noticed after the last copy into a
    // failure too. The progress box then stays on the screen until end_run clears it.
    if (!copied || copying_must_stop()) {
        message_box(NOT_COMPLETE, 0, false);
        return;
    }
    message_box(nullptr, 2, false);
    install_done = true;
    // Drives count from 0 for A:, so "c:\tano" selects 2. Under DOS, changing a drive's directory
    // does not select that drive, so both calls are needed for "tanodraw" to be found as the
    // closing text promises.
    dos_select_disk(std::tolower(static_cast<unsigned char>(install_dir[0])) - 'a');
    dos_set_current_directory(install_dir);
}

// A host path as one word of a shell line.
std::string shell_word(const std::string& path) {
    // An empty path does not count as plain: unquoted it would vanish from the shell line, so it
    // becomes ''.
    bool plain = !path.empty();
    for (char c : path)
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("/._-+~@%,:=", c)) plain = false;
    if (plain) return path;
    std::string word = "'";
    // A single-quoted shell word cannot contain a single quote, so each one closes the quotes,
    // adds an escaped quote and opens them again: it's becomes 'it'\''s'.
    for (char c : path) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

void closing_instructions() {
    char line[MESSAGE_SIZE];
    console("\nTANODRAW is now installed.  If you want to be able to run TANODRAW\n");
    console("while in other directories, you'll need to perform two more steps.\n\n");
    console(" 1. Add the following line to your autoexec.bat file:\n");
    std::snprintf(line, sizeof line, "\n    SET TANOHOME=%s\n", install_dir);
    console(line);
    std::snprintf(line, sizeof line, "\n 2. Add the directory %s to your path.\n", install_dir);
    console(line);
    console("\nTo look at the demonstration files, type \"tanodraw\" now.");
    console("\n");
    // The same two steps on this system.
    char host[MESSAGE_SIZE];
    // Without a host name for the directory this part is left out; the DOS steps above stand
    // either way.
    if (dos_host_name(install_dir, host, sizeof host) == 0) {
        std::string word = shell_word(host);
        std::string text = "\nOn this system, put this line in ~/.profile:  export TANOHOME=" + word +
                           " PATH=\"$PATH\":" + word + "\n";
        console(text.c_str());
    }
}

void end_run() {
    textscreen_clear(7);
    textscreen_set_cursor(0, 0);
    textscreen_set_cursor_shape(saved_cursor_shape);
    textscreen_close();
    set_ctrl_break_handler(previous_ctrl_break);
    set_critical_error_handler(previous_critical_error);
    // Comes last because the text is written to stdout and would not belong on the open text
    // screen.
    if (install_done) closing_instructions();
}

}  // namespace

int install_main() {
    DosFindData found;
    // A name without a path is looked up in the current directory of the default drive. Nothing
    // has been taken over yet, so this return has nothing to undo.
    if (dos_find_first("install.exe", 0, &found) != 0) {
        console(START_MESSAGE);
        return 0;
    }
    previous_ctrl_break = set_ctrl_break_handler(on_ctrl_break);
    previous_critical_error = set_critical_error_handler(on_critical_error);
    if (!textscreen_open()) {
        // end_run cannot serve here, as it would clear and close a screen that did not open.
        set_ctrl_break_handler(previous_ctrl_break);
        set_critical_error_handler(previous_critical_error);
        return 0;
    }
    saved_cursor_shape = textscreen_cursor_shape();
    // Adding one bit keeps the rest of the shape, so input_box can show the cursor again by
    // clearing that bit.
    textscreen_set_cursor_shape(static_cast<uint16_t>(saved_cursor_shape | CURSOR_HIDDEN));
    title_screen();
    if (message_box(WELCOME, 0, false) != 27 && choose_directory()) copy_files();
    end_run();
    return 0;
}
