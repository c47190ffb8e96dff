// The text display on its headless backend: cells, save and restore, keys
// from a script, shots as text dumps.
#include "platform/interrupts.h"
#include "platform/textscreen.h"
#include "tests/support/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that does not exist reads as an empty string, not as an error. The break test below
// depends on this to tell a shot not yet taken from one already written.
std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test calls open_with first. TearDown then closes the display and drops the script variable,
// even after a failed assertion, so that the next test starts from its own script.
class TextScreen : public ::testing::Test {
protected:
    std::string dir;

    // The script and the environment must be in place before textscreen_open. The directory
    // carries the test's name, so that tests do not share files.
    void open_with(const std::string& script) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = scratch_dir(std::string("textscreen_") + info->name());
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before the display is opened.
        std::ofstream(dir + "/script") << script;
        setenv("TANODRAW_SCRIPT", (dir + "/script").c_str(), 1);
        unsetenv("TANODRAW_LOG");
        ASSERT_TRUE(textscreen_open());
    }

    void TearDown() override {
        textscreen_close();
        unsetenv("TANODRAW_SCRIPT");
    }
};

// The vector must hold a full screen, row by row, as whole_screen builds it. Character and
// attribute both count.
bool same_screen(const std::vector<TextCell>& a) {
    for (int r = 0; r < TEXT_ROWS; ++r)
        for (int c = 0; c < TEXT_COLUMNS; ++c) {
            TextCell x = textscreen_cell(r, c), y = a[r * TEXT_COLUMNS + c];
            if (x.character != y.character || x.attribute != y.attribute) return false;
        }
    return true;
}

std::vector<TextCell> whole_screen() {
    std::vector<TextCell> cells;
    for (int r = 0; r < TEXT_ROWS; ++r)
        for (int c = 0; c < TEXT_COLUMNS; ++c) cells.push_back(textscreen_cell(r, c));
    return cells;
}

TEST_F(TextScreen, SavedRegionsComeBackExactly) {
    open_with("");
    EXPECT_EQ(textscreen_rows(), 25);
    EXPECT_EQ(textscreen_columns(), 80);
    EXPECT_EQ(textscreen_cell(0, 0).attribute, 7);
    // A cell's right and lower neighbours differ from it in character and attribute, so a region
    // put back one place off would show. The largest attribute is 24 * 3 + 79 = 151, which fits in
    // a byte.
    for (int r = 0; r < TEXT_ROWS; ++r)
        for (int c = 0; c < TEXT_COLUMNS; ++c) textscreen_put(r, c, static_cast<uint8_t>('A' + (r + c) % 26), static_cast<uint8_t>(r * 3 + c));
    std::vector<TextCell> before = whole_screen();
    // Bounds are inclusive. The boxes are an ordinary one, the whole screen, one hanging over the
    // top left corner, one over the bottom right, and a single cell.
    struct Box {
        int top, left, bottom, right;
    } boxes[] = {{5, 10, 9, 40}, {0, 0, 24, 79}, {-3, -5, 2, 3}, {22, 75, 30, 90}, {12, 12, 12, 12}};
    for (const Box& b : boxes) {
        std::vector<TextCell> saved(TEXT_ROWS * TEXT_COLUMNS);
        int n = textscreen_save(b.top, b.left, b.bottom, b.right, saved.data(), static_cast<int>(saved.size()));
        ASSERT_GT(n, 0);
        // Character 219 is outside 'A' to 'Z', so the fill changes even the one-cell box and the
        // check that follows cannot pass by chance.
        textscreen_fill(b.top, b.left, b.bottom, b.right, 219, 0x33);
        EXPECT_FALSE(same_screen(before));
        textscreen_restore(b.top, b.left, b.bottom, b.right, saved.data());
        EXPECT_TRUE(same_screen(before)) << b.top << " " << b.left;
    }
    TextCell small[4];
    EXPECT_EQ(textscreen_save(0, 0, 1, 2, small, 4), 0);  // six cells do not fit
    // Nothing outside the screen is touched or read.
    textscreen_put(25, 0, 'X', 7);
    // X lands in column 78 and Y in 79, the last one; Z would need column 80 and is dropped.
    textscreen_write(24, 78, "XYZ", 0x4F);
    EXPECT_EQ(textscreen_cell(24, 79).character, 'Y');
    EXPECT_EQ(textscreen_cell(30, 0).character, ' ');
    textscreen_clear(0x11);
    EXPECT_EQ(textscreen_cell(24, 79).attribute, 0x11);
}

TEST_F(TextScreen, ScriptKeysArriveAsBiosCodes) {
    // In the codes expected, the high byte is the scan code and the low byte the character, 0 for
    // keys without one. The type line gives four keys: a, B, the colon and one backslash, which
    // the script writes doubled.
    open_with("# the keys an installer reads\n"
              "key enter\nkey esc\ntype \"aB:\\\\\"\nkey alt+x\nkey ctrl+left\nkey F10\nkey left\nkey del\n"
              "move 10 10\nflurb\nkey backspace\nhold ctrl on\nkey right\nhold ctrl off\nkey Y\nkey shift+y\n");
    // Key names are case-insensitive: "key Y" is the y key; Shift is asked for.
    std::vector<uint16_t> expected = {0x1C0D, 0x011B, 0x1E61, 0x3042, 0x273A, 0x2B5C, 0x2D00, 0x7300,
                                      0x4400, 0x4B00, 0x5300, 0x0E08, 0x7400, 0x1579, 0x1559};
    ::testing::internal::CaptureStderr();
    std::vector<uint16_t> got;
    // Exactly as many reads as keys expected: one more would already take the Esc that stands for
    // the end of the script.
    for (size_t i = 0; i < expected.size(); ++i) got.push_back(textscreen_read_key());
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, expected);
    EXPECT_NE(errors.find("script line 11"), std::string::npos) << errors;
    // The end of the script answers Esc once; asked again, the run ends.
    EXPECT_EQ(textscreen_read_key(), 0x011B);
    // The exit happens in a child process, so the test itself goes on.
    EXPECT_EXIT(textscreen_read_key(), ::testing::ExitedWithCode(0), "");
}

int breaks = 0;
void count_break() {
    ++breaks;
}

TEST_F(TextScreen, ShotsDumpTheScreenAsTheProgramLeftIt) {
    // The folder open_with makes anew for this test, named beforehand.
    const std::string folder = scratch_dir("textscreen_ShotsDumpTheScreenAsTheProgramLeftIt");
    open_with("shot " + folder + "/one.txt\n"
              "key a\nbreak\nkey b\n");
    std::string shot = dir + "/one.txt";
    // The screen is prepared before the first key request, because the shot line is carried out
    // only inside that request.
    textscreen_clear(0x11);
    textscreen_fill(1, 8, 6, 71, 219, 0x77);
    textscreen_write(2, 36, "TANODRAW", 0x70);
    textscreen_set_cursor(3, 4);
    textscreen_set_cursor_shape(0x2000);
    CtrlBreakHandler previous = set_ctrl_break_handler(count_break);
    EXPECT_EQ(textscreen_read_key(), 0x1E61);
    // The break line follows key a, so it waits for the next request and is delivered before key b
    // is returned.
    EXPECT_EQ(breaks, 0);
    EXPECT_EQ(textscreen_read_key(), 0x3062);
    EXPECT_EQ(breaks, 1);
    set_ctrl_break_handler(previous);

    std::istringstream dump(read_text(shot));
    std::vector<std::string> lines;
    for (std::string line; std::getline(dump, line);) lines.push_back(line);
    // 25 rows of text, the heading, 25 rows of attributes and the cursor line make 52.
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[2].find("TANODRAW"), 8u + 28u * 3);  // 8 blanks, then 28 full blocks of three bytes
    EXPECT_EQ(lines[0], std::string(80, ' '));
    EXPECT_EQ(lines[25], "attributes");
    EXPECT_EQ(lines[26], std::string(160, '1'));
    EXPECT_EQ(lines[28].substr(72, 4), "7070");
    EXPECT_EQ(lines[28].substr(70, 2), "77");
    EXPECT_EQ(lines[51], "cursor 3 4 off");
}

// A Ctrl-Break check between keys takes the break and shot lines that come
// next, and no key: the rest waits for the next key request.
TEST_F(TextScreen, BreakChecksTakeBreaksAndShotsButNoKeys) {
    const std::string folder = scratch_dir("textscreen_BreakChecksTakeBreaksAndShotsButNoKeys");
    open_with("key a\nshot " + folder + "/working.txt\nbreak\nkey b\nbreak\nwait 0\nshot " + folder +
              "/later.txt\nkey c\n");
    // The count is shared by the tests in this process, so it starts afresh here.
    breaks = 0;
    CtrlBreakHandler previous = set_ctrl_break_handler(count_break);
    textscreen_check_break();  // before the first key: nothing to take
    EXPECT_EQ(breaks, 0);
    EXPECT_EQ(textscreen_read_key(), 0x1E61);
    textscreen_check_break();
    EXPECT_EQ(breaks, 1);
    EXPECT_FALSE(read_text(dir + "/working.txt").empty());
    textscreen_check_break();  // a key comes next
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(textscreen_read_key(), 0x3062);
    textscreen_check_break();  // the break, then the wait stops it
    EXPECT_EQ(breaks, 2);
    EXPECT_TRUE(read_text(dir + "/later.txt").empty());
    // This request gets past the wait and takes the second shot on its way to key c.
    EXPECT_EQ(textscreen_read_key(), 0x2E63);
    EXPECT_FALSE(read_text(dir + "/later.txt").empty());
    set_ctrl_break_handler(previous);
}

}  // namespace
