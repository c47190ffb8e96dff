// The menus and the key assignment in the running editor, headless, as a
// person uses them: the Main Menu opened by the menu button, by Alt+Space
// and by the panel's MAIN MENU button, each running the item chosen; the
// Miscellaneous menu; Choose Feature running a feature by its number or its
// name, and refusing other numbers; Set Key binding a key, with the key's
// old feature and the feature's old key let go, and changing nothing when
// it is cancelled or given a wrong code.  What is saved in the user's
// folder (the key bindings and preferences by Preferences' SAVE, the
// printer set-up by Print Set-Up's OK) holds in the next run, byte for
// byte; damaged settings files never stop the editor.  The menus' and
// dialogs' pictures are reference shots that were checked by eye
// (TANO_UPDATE_REFERENCE=1 writes them anew).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

namespace {

const uint32_t BLACK = 0x000000, WHITE = 0xFFFFFF, BLUE = 0x0000AA;

std::string line(const std::string& text) { return text + "\n"; }
std::string click(int row, int col) { return line("click left " + std::to_string(row) + " " + std::to_string(col)); }
std::string key(const std::string& name) { return line("key " + name); }
std::string shot(const std::string& name) { return line("shot " + name); }

// Menus and dialogs open at the pointer; here at screen row 100, column
// 100, where nothing moves them.  Their content's top-left lies there.
const int AT = 100;
const std::string HOME = line("move 100 100");

// The Main Menu with the panel shown and nothing selected: eight items in
// three columns (VIEW PREFS FPROPS / CPROPS VIEW FILE / EXIT MISC), cells of
// 15 rows by 60 columns below the title row.
enum { VIEW, PREFS, FPROPS, CPROPS, VIEW_TOO, FILE_MENU, EXIT, MISC };
std::string main_item(int index, int top = AT, int left = AT) {
    return click(top + 15 + 15 * (index / 3) + 7, left + 60 * (index % 3) + 30);
}
// The Miscellaneous menu with nothing selected: CHOOSE HOME / REPAGE SETKEY.
enum { CHOOSE, GOTO_HOME, REPAGE, SETKEY };
std::string misc_item(int index) { return click(AT + 15 + 15 * (index / 2) + 7, AT + 60 * (index % 2) + 30); }

// In the Choose Feature dialog (open at AT, AT): the CODE field, the list's
// item at a visible place, OK and CANCEL.
std::string code_field() { return click(AT + 28 - 2, AT + 48 + 20); }
std::string list_item(int visible) { return click(AT + 45 + 9 * visible - 3, AT + 46 + 40); }
std::string ok_button() { return click(AT + 147 - 2, AT + 212 + 20); }
std::string cancel_button() { return click(AT + 147 - 2, AT + 43 + 20); }
// Types into the CODE field; Enter ends the typing.
std::string type_code(const std::string& text) {
    return code_field() + (text.empty() ? key("ctrl+y") : line("type \"" + text + "\"")) + key("enter");
}
// Choose Feature by its key, the code typed, confirmed by Enter.
std::string choose_by_code(const std::string& text) { return HOME + key("kp+") + type_code(text) + key("enter"); }
// Set Key: the key pressed at the prompt, then the dialog's steps.
std::string set_key(const std::string& pressed, const std::string& steps) {
    return HOME + key("alt+k") + key(pressed) + steps + HOME;
}
// Preferences' SAVE: the key bindings and the preferences are written.
std::string save_preferences() { return HOME + key("kp-") + key("s") + HOME; }

// Print Set-Up (open at 20, 20): the printer of a list line, the FILE port
// with a file name.
const std::string AT_20 = line("move 20 20");
std::string printer_line(int index) { return click(20 + 46 + 9 * index - 3, 20 + 66 + 40); }
std::string file_port(const std::string& name) {
    return click(20 + 215 - 2, 20 + 65 + 5) + click(20 + 218 - 2, 20 + 118 + 60) + line("type \"" + name + "\"") +
           key("enter");
}

class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        dir = scratch_dir(std::string("menus_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir + "/user");
        std::filesystem::create_directories(dir + "/home");
        write_file(dir + "/home/PRINTERS.LST", read_file(source_path("data/PRINTERS.LST")));
    }

    // Runs the editor on the script (Ctrl+Esc added at its end) with the
    // scratch folder's user and home folders; the log.
    std::string run(const std::string& script, const std::string& args = "", bool hercules = false) {
        write_file(dir + "/script.txt", script + key("ctrl+esc"));
        std::remove((dir + "/log.txt").c_str());
        std::string cmd = "cd " + shell_quote(dir) + " && env -u TANODRAW_LPT1 -u TANODRAW_DISPLAY TANOUSER=" +
                          shell_quote(dir + "/user") + " TANOHOME=" + shell_quote(dir + "/home") +
                          " TANODRAW_SCRIPT=script.txt TANODRAW_LOG=log.txt " +
                          (hercules ? "TANODRAW_DISPLAY=hercules " : "") + "timeout 120 " +
                          shell_quote(binary_path("tanodraw")) + " " + args + " > out.txt 2> err.txt";
        int raw = std::system(cmd.c_str());
        EXPECT_TRUE(raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
        EXPECT_EQ(read_file(dir + "/err.txt"), "");
        std::string log = read_file(dir + "/log.txt");
        EXPECT_NE(log.find("exit\n"), std::string::npos) << "the editor did not end by itself:\n" << log;
        return log;
    }

    PngImage picture(const std::string& name) const {
        return read_shot(dir + "/" + name);
    }
    // Text in the screen font (titles, menu labels: black; the message box:
    // white) or in the small font (dialog fields and lists: black).
    bool shows(const std::string& name, const std::string& text, uint32_t ink = BLACK,
               TextFont font = TextFont::SCREEN) const {
        PngImage image = picture(name);
        return find_text(image, text, font, font == TextFont::SCREEN ? 8 : 6, ink, 0, 0, image.height - 1,
                         image.width - 1)
            .found;
    }
    // The command panel at the right of the colour display: shown, its
    // columns hold no background blue; hidden, they are the background.
    bool panel_shown(const std::string& name) const {
        PngImage image = picture(name);
        int blue = png_count_colour(image, BLUE, 0, 540, image.height - 1, 630);
        EXPECT_TRUE(blue < 100 || blue > 30000) << name << ": " << blue << " background pixels in the panel";
        return blue < 100;
    }
    std::string user_file(const std::string& name) const { return read_file(dir + "/user/" + name); }

    std::string dir;
};

int beeps(const std::string& log) {
    int n = 0;
    for (size_t at = log.find("beep\n"); at != std::string::npos; at = log.find("beep\n", at + 1)) n++;
    return n;
}

// ---------------------------------------------------------------- the menus

// Each way to the Main Menu shows it; the item chosen runs its feature
// (here the three dialogs, by their titles).
TEST_F(Menus, TheMainMenuOpensByEachWayAndRunsTheChosenItem) {
    // The MAIN MENU button: rows 286 to 298, 97 columns from column 5 of the
    // panel.  The menu asked at the pointer there is moved left and up to
    // stay inside the drawing area (532 columns, 350 rows).
    const int panel_row = 292, panel_col = 532 + 50;
    const int top = 350 - (60 + 9), left = 532 - (180 + 13);
    struct Case {
        const char* way;
        std::string open, choose;
        const char* title;
    } cases[] = {
        {"the menu button", HOME + line("click middle 100 100"), main_item(PREFS), "Preferences"},
        {"Alt+Space", HOME + key("alt+space"), main_item(FPROPS), "Figure Properties"},
        {"the panel's MAIN MENU button", click(panel_row, panel_col), main_item(CPROPS, top, left),
         "Connector Properties"},
    };
    for (const Case& c : cases) {
        std::string log = run(c.open + shot("menu.png") + c.choose + shot("chosen.png") + key("esc"));
        EXPECT_TRUE(shows("menu.png", "Main Menu")) << c.way;
        for (const char* label : {"VIEW", "PREFS", "FPROPS", "CPROPS", "EXIT"})
            EXPECT_TRUE(shows("menu.png", label)) << c.way << ": " << label;
        EXPECT_TRUE(shows("chosen.png", c.title)) << c.way;
        EXPECT_FALSE(shows("chosen.png", "Main Menu")) << c.way;
        EXPECT_EQ(beeps(log), 0) << c.way;
    }
}

// MISC opens the Miscellaneous menu where the Main Menu was; its items run
// their features: SETKEY asks for the key, CHOOSE opens the dialog.
TEST_F(Menus, TheMiscellaneousMenuOpensFromTheMainMenu) {
    run(HOME + line("click middle 100 100") + main_item(MISC) + shot("misc.png") + misc_item(SETKEY) +
        shot("setkey.png") + key("esc") + HOME + line("click middle 100 100") + main_item(MISC) +
        misc_item(CHOOSE) + shot("choose.png") + key("esc"));
    EXPECT_TRUE(shows("misc.png", "Miscellaneous"));
    for (const char* label : {"CHOOSE", "HOME", "REPAGE", "SETKEY"})
        EXPECT_TRUE(shows("misc.png", label)) << label;
    EXPECT_FALSE(shows("misc.png", "Main Menu"));
    EXPECT_TRUE(shows("setkey.png", "Enter key sequence"));
    EXPECT_TRUE(shows("choose.png", "Execute Feature by Code"));
    EXPECT_FALSE(shows("choose.png", "100 Choose Feature", BLACK, TextFont::SMALL)) << "the list starts at its top";
    EXPECT_TRUE(shows("choose.png", "1   Main Menu", BLACK, TextFont::SMALL));
}

// ---------------------------------------------------------------- Choose Feature

// Feature 97 (Right Menu On/Off) shows: the panel goes.  A number, a number
// followed by other text, or the name clicked twice in the list run it;
// other numbers show "Invalid feature code"; an empty field, CANCEL and the
// keys that cancel run nothing.
TEST_F(Menus, ChooseFeatureRunsTheFeatureOfTheNumber) {
    // Nine PgDn keys scroll the list by 90: "97  Right Menu On/Off" is the
    // seventh name shown.
    std::string scrolled;
    for (int i = 0; i < 9; i++) scrolled += key("pgdn");
    struct Case {
        const char* what;
        std::string steps;
        bool runs;
        bool invalid;
    } cases[] = {
        {"97", choose_by_code("97"), true, false},
        {"97 with more text", choose_by_code("97 RIGHT"), true, false},
        {"blanks and a sign", choose_by_code("  +97"), true, false},
        {"O confirms", HOME + key("kp+") + type_code("97") + key("o"), true, false},
        {"OK confirms", HOME + key("kp+") + type_code("97") + ok_button(), true, false},
        {"the name clicked twice", HOME + key("kp+") + scrolled + list_item(6) + list_item(6), true, false},
        {"0", choose_by_code("0"), false, true},
        {"118", choose_by_code("118"), false, true},
        {"no number", choose_by_code("RIGHT MENU"), false, true},
        {"a long number", choose_by_code("9999999999997"), false, true},
        {"empty and OK", HOME + key("kp+") + ok_button(), false, false},
        {"CANCEL", HOME + key("kp+") + type_code("97") + cancel_button(), false, false},
        {"a press outside", HOME + key("kp+") + type_code("97") + click(20, 20), false, false},
        {"another letter", HOME + key("kp+") + type_code("97") + key("x"), false, false},
        {"Left", HOME + key("kp+") + type_code("97") + key("left"), false, false},
        {"Right", HOME + key("kp+") + type_code("97") + key("right"), false, false},
    };
    for (const Case& c : cases) {
        std::string log = run(c.steps + shot("after.png") + (c.invalid ? key("enter") : "") + HOME + shot("end.png"));
        EXPECT_EQ(panel_shown("end.png"), !c.runs) << c.what;
        EXPECT_EQ(shows("after.png", "Invalid feature code", WHITE), c.invalid) << c.what;
        EXPECT_EQ(beeps(log), c.invalid ? 1 : 0) << c.what << "\n" << log;
    }
}

// A click on a name puts it into the CODE field; the arrow and page keys
// scroll the list.
TEST_F(Menus, ChooseFeatureListScrollsAndFillsTheField) {
    run(HOME + key("kp+") + key("pgdn") + key("down") + key("down") + key("up") + shot("scrolled.png") +
        list_item(0) + HOME + shot("chosen.png") + key("pgup") + shot("top.png") + key("esc"));
    // PgDn +10, Down +1 twice, Up -1: the list starts at "12  Zoom Out".
    EXPECT_TRUE(shows("scrolled.png", "12  Zoom Out", BLACK, TextFont::SMALL));
    EXPECT_FALSE(shows("scrolled.png", "11  Zoom In", BLACK, TextFont::SMALL));
    PngImage chosen = picture("chosen.png");
    TextPlace field = find_text(chosen, "12  Zoom Out", TextFont::SMALL, 6, BLACK, AT + 20, AT + 40, AT + 32, AT + 60);
    EXPECT_TRUE(field.found) << "the name in the CODE field";
    EXPECT_TRUE(shows("top.png", "2   Scroll Down", BLACK, TextFont::SMALL));
}

// ---------------------------------------------------------------- Set Key

// F11 (no feature's key) bound to 97: F11 shows and hides the panel, Alt+R,
// 97's old key, does nothing.  Preferences' SAVE writes TANO.KEY, which
// differs from the defaults only in that record; in the next run F11
// works and Alt+R does not.
TEST_F(Menus, SetKeyBindsAKeyThatWorksAfterARestart) {
    run(save_preferences());
    const std::string defaults = user_file("TANO.KEY");
    ASSERT_EQ(defaults.size(), 472u);
    EXPECT_EQ(defaults.substr(4 * 97, 4), std::string("\x08\x00\x00\x13", 4)) << "Alt+R, scan code 0x13";

    std::string log = run(HOME + key("alt+k") + shot("prompt.png") + key("f11") + shot("assign.png") +
                          type_code("97") + key("enter") + HOME + key("f11") + HOME + shot("f11.png") +
                          key("alt+r") + HOME + shot("alt_r.png") + key("f11") + HOME + shot("back.png") +
                          save_preferences());
    EXPECT_TRUE(shows("prompt.png", "Enter key sequence"));
    EXPECT_TRUE(shows("assign.png", "Assign Feature to Key"));
    EXPECT_FALSE(panel_shown("f11.png"));
    EXPECT_FALSE(panel_shown("alt_r.png"));
    EXPECT_TRUE(panel_shown("back.png"));
    EXPECT_EQ(beeps(log), 0);
    std::string saved = user_file("TANO.KEY");
    ASSERT_EQ(saved.size(), 472u);
    EXPECT_EQ(saved.substr(4 * 97, 4), std::string("\x00\x00\x00\x85", 4)) << "F11: no shift bits, key 0x8500";
    EXPECT_EQ(saved.substr(0, 4 * 97) + saved.substr(4 * 98), defaults.substr(0, 4 * 97) + defaults.substr(4 * 98));

    run(HOME + key("alt+r") + HOME + shot("alt_r.png") + key("f11") + HOME + shot("f11.png"));
    EXPECT_TRUE(panel_shown("alt_r.png"));
    EXPECT_FALSE(panel_shown("f11.png"));
}

// Set Key on Alt+R, the key of 97: the dialog starts with its name.  Only a
// confirmed valid code changes a binding: OK with the name unchanged keeps
// it, CANCEL, a wrong code, Esc at the prompt and a mouse button at the
// prompt change nothing; an empty field confirmed takes the key away.
TEST_F(Menus, SetKeyChangesNothingUnlessConfirmed) {
    struct Case {
        const char* what;
        std::string steps;
        bool still_bound;
        bool invalid;
    } cases[] = {
        {"OK unchanged", set_key("alt+r", ok_button()), true, false},
        {"Enter unchanged", set_key("alt+r", key("enter")), true, false},
        {"CANCEL", set_key("alt+r", cancel_button()), true, false},
        {"Esc in the dialog", set_key("alt+r", key("esc")), true, false},
        {"an invalid code", set_key("alt+r", type_code("0") + key("enter") + shot("message.png") + key("enter")),
         true, true},
        {"Esc at the prompt", HOME + key("alt+k") + key("esc") + HOME, true, false},
        {"a button at the prompt", HOME + key("alt+k") + line("click left 100 100") + HOME, true, false},
        {"an empty field confirmed", set_key("alt+r", type_code("") + key("enter")), false, false},
    };
    for (const Case& c : cases) {
        std::string log =
            run(HOME + key("alt+k") + key("alt+r") + shot("start.png") + key("esc") + c.steps + key("alt+r") + HOME +
                shot("end.png"));
        EXPECT_TRUE(shows("start.png", "97  Right Menu On/Off", BLACK, TextFont::SMALL)) << c.what;
        EXPECT_EQ(panel_shown("end.png"), !c.still_bound) << c.what;
        if (c.invalid) {
            EXPECT_TRUE(shows("message.png", "Invalid feature code", WHITE)) << c.what;
        }
        EXPECT_EQ(beeps(log), c.invalid ? 1 : 0) << c.what;
    }
}

// The shift bits are the Ctrl and Alt state: Shift+Q binds the upper-case
// letter's code with no shift bits, Ctrl+Alt+F11 the bits 12; the chosen
// feature's old key is replaced.
TEST_F(Menus, SetKeyTakesTheCtrlAndAltStateAndNotShift) {
    struct Case {
        const char* pressed;
        std::string record;
    } cases[] = {
        {"shift+q", std::string("\x00\x00\x51\x10", 4)},
        {"ctrl+alt+f11", std::string("\x0c\x00\x00\x8b", 4)},
    };
    for (const Case& c : cases) {
        std::remove((dir + "/user/TANO.KEY").c_str());
        run(set_key(c.pressed, type_code("105") + key("enter")) + save_preferences());
        std::string saved = user_file("TANO.KEY");
        ASSERT_EQ(saved.size(), 472u);
        EXPECT_EQ(saved.substr(4 * 105, 4), c.record) << c.pressed;
    }
}

// ---------------------------------------------------------------- the settings after a restart

// Preferences' SAVE writes TANO.PRF; the next run starts without the panel
// and with the grid.  On the Hercules display the colours of the colour
// display do not fit, so the start corrects them and saves the file again.
TEST_F(Menus, PreferencesSurviveARestart) {
    // The dialog (249 rows) asked at row 100 stands at row 350 - 258 = 92.
    const int top = 92;
    auto box = [&](int row) { return click(top + row - 3, AT + 10 + 5); };
    // The shots are taken with the pointer out of the way.
    const std::string aside = line("move 340 520");
    run(aside + shot("before.png") + HOME + key("kp-") + box(81) + box(139) + key("s") + HOME);
    const std::string saved = user_file("TANO.PRF");
    const std::string want = std::string(
        "\x0e\x00"  // drawing colour 14: white (15) XOR the blue background (1)
        "\x01\x00"  // background colour 1
        "\x00\x00"  // menu colour 0 (black)
        "\x01"      // end connector mode after each connector
        "\x00"      // the panel: switched off
        "\x00\x00\x00"  // automatic scroll, align, centred creation
        "\x01"      // automatic deselect
        "\x00"      // outline scrolling
        "\x01"      // end text entry on a move
        "\x01"      // the grid: switched on
        "\x00\x00"  // snapping
        "\x20\x00"  // grid size 32
        "\x00\x00",  // automatic lock, invisible boxes
        21);
    EXPECT_TRUE(saved == want) << "TANO.PRF of " << saved.size() << " bytes differs";

    run(aside + shot("after.png"));
    EXPECT_TRUE(panel_shown("before.png"));
    EXPECT_FALSE(panel_shown("after.png"));
    // The grid's dots in the drawing area, inside the page boundary.
    PngImage before = picture("before.png"), after = picture("after.png");
    const int area = 251 * 451;
    EXPECT_EQ(png_count_colour(before, BLUE, 50, 50, 300, 500), area);
    EXPECT_GT(area - png_count_colour(after, BLUE, 50, 50, 300, 500), 50);

    run(HOME, "", true);
    const std::string corrected = user_file("TANO.PRF");
    ASSERT_EQ(corrected.size(), 21u);
    EXPECT_EQ(corrected.substr(0, 6), std::string("\x01\x00\x01\x00\x01\x00", 6)) << "all three the light colour";
    EXPECT_EQ(corrected.substr(6), want.substr(6));
}

// Print Set-Up's OK writes TANO.PRT; the next run prints the EPS file named
// there without a visit to the dialog.
TEST_F(Menus, ThePrinterSetUpSurvivesARestart) {
    write_file(dir + "/DEMO.TNO", read_file(source_path("data/DEMO.TNO")));
    run(AT_20 + key("alt+p") + key("s") + printer_line(1) + file_port("chart.eps") + AT_20 + key("o") + key("o") +
            AT_20,
        "DEMO");
    EXPECT_TRUE(user_file("TANO.PRT") == std::string("\x01\x00"          // printer line 1
                                                     "\x07\x00"          // type 7, EPS
                                                     "\x00\x00"          // LETTER
                                                     "\x00\x00\x08\x41"  // 8.5
                                                     "\x00\x00\x30\x41"  // 11.0
                                                     "CHART.EPS",
                                                     23));
    EXPECT_FALSE(std::filesystem::exists(dir + "/CHART.EPS"));

    run(AT_20 + key("alt+p") + key("p") + AT_20, "DEMO");
    std::string cmd = shell_quote(binary_path("tanoexport")) + " -T eps " + shell_quote(dir + "/DEMO.TNO") + " " +
                      shell_quote(dir + "/export.eps") + " > " + shell_quote(dir + "/export.txt") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file(dir + "/export.txt");
    std::string eps = read_file(dir + "/CHART.EPS"), want = read_file(dir + "/export.eps");
    ASSERT_FALSE(want.empty());
    EXPECT_TRUE(eps == want) << eps.size() << " bytes printed, " << want.size() << " exported";
}

// Damaged settings files (every field out of range, a single byte, empty)
// leave the start as it is without them: the same screen, Alt+R still
// switches the panel, and the editor ends normally.
TEST_F(Menus, DamagedSettingsFilesNeverStopTheEditor) {
    run(HOME + shot("clean.png"));
    const PngImage clean = picture("clean.png");
    for (size_t length : {0, 1, 3, 1000}) {
        for (const char* name : {"TANO.KEY", "TANO.PRF", "TANO.PRT"}) {
            size_t n = length == 1000 ? (name[5] == 'K' ? 472 : name[7] == 'F' ? 21 : 94) : length;
            write_file(dir + "/user/" + name, std::string(n, '\xff'));
        }
        std::string log = run(HOME + shot("start.png") + key("alt+r") + HOME + shot("toggled.png"));
        EXPECT_TRUE(picture("start.png").pixels == clean.pixels) << length << " bytes each";
        EXPECT_FALSE(panel_shown("toggled.png")) << length << " bytes each";
        EXPECT_EQ(beeps(log), 0) << length;
    }
}

// ---------------------------------------------------------------- pictures

TEST_F(Menus, MenusAndDialogsLookAsTheReferenceShots) {
    for (bool hercules : {false, true}) {
        std::string display = hercules ? "hercules" : "colour";
        run(HOME + line("click middle 100 100") + shot("main_menu.png") + main_item(MISC) + shot("misc_menu.png") +
                key("esc") + HOME + key("kp+") + shot("choose_feature.png") + key("esc") + HOME + key("alt+k") +
                shot("set_key.png") + key("f12") + shot("assign_key.png") + key("esc"),
            "", hercules);
        for (const char* what : {"main_menu", "misc_menu", "choose_feature", "set_key", "assign_key"}) {
            std::string name = std::string(what) + "_" + display + ".png";
            std::string reference = source_path("tests/e2e/reference/" + name);
            std::string taken = dir + "/" + what + ".png";
            if (std::getenv("TANO_UPDATE_REFERENCE")) {
                std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
                std::filesystem::copy_file(taken, reference, std::filesystem::copy_options::overwrite_existing);
            }
            PngImage got = picture(std::string(what) + ".png"), want;
            std::string error;
            ASSERT_TRUE(png_read(reference, &want, &error)) << error;
            ASSERT_EQ(got.width, want.width) << name;
            ASSERT_EQ(got.height, want.height) << name;
            int differing = 0;
            for (size_t i = 0; i < got.pixels.size(); i++) differing += got.pixels[i] != want.pixels[i];
            EXPECT_EQ(differing, 0) << "the shot " << taken << " differs from " << reference;
        }
    }
}

}  // namespace
