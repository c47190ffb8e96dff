// The message box in the running editor on both displays: the editor started
// on a file that is not a diagram shows "File is improper format for load",
// and the text reads in the box beside the OK button, at the same place
// relative to the button on the colour and on the Hercules display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

namespace {

const uint32_t BLACK = 0x000000;
const uint32_t WHITE = 0xFFFFFF;

struct BoxText {
    TextPlace text, ok;
};

// The shot of the box the editor shows for a file of other bytes, and where
// the message and the button's label are in it.
BoxText message_box_shot(bool hercules) {
    const std::string dir = scratch_dir(hercules ? "message_hercules" : "message_colour");
    // Bytes of no diagram: not starting with the four letters of the header.
    std::string bytes;
    for (int i = 0; i < 300; i++) bytes += static_cast<char>((i * 151 + 7) % 256);
    write_file(dir + "/BAD.TNO", bytes);
    write_file(dir + "/script.txt", "move 340 5\nshot box.png\nkey enter\nkey ctrl+esc\n");
    const std::string cmd = "cd " + shell_quote(dir) + " && env TANOUSER=" + shell_quote(dir) +
                            " TANODRAW_SCRIPT=script.txt TANODRAW_LOG=log.txt " +
                            (hercules ? "TANODRAW_DISPLAY=hercules " : "") + "timeout 120 " +
                            shell_quote(binary_path("tanodraw")) + " BAD > out.txt 2> err.txt";
    int raw = std::system(cmd.c_str());
    EXPECT_TRUE(raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
    EXPECT_EQ(read_file(dir + "/err.txt"), "");
    EXPECT_NE(read_file(dir + "/log.txt").find("beep\nshot box.png\n"), std::string::npos);

    PngImage shot;
    std::string error;
    EXPECT_TRUE(png_read(dir + "/box.png", &shot, &error)) << error;
    // The text in the foreground: white on the colour display's grey box,
    // dark on the Hercules display's lit one; the label in black on both.
    BoxText found;
    found.text = find_text(shot, "File is improper format for load", TextFont::SCREEN, hercules ? 9 : 8,
                           hercules ? BLACK : WHITE, 0, 0, shot.height - 1, shot.width - 1);
    found.ok = find_text(shot, "OK", TextFont::SMALL, 6, BLACK, 0, 0, shot.height - 1, shot.width - 1);
    return found;
}

TEST(MessageBoxShot, TheTextIsWhereTheColourDisplayHasIt) {
    BoxText colour = message_box_shot(false);
    BoxText hercules = message_box_shot(true);
    ASSERT_TRUE(colour.ok.found);
    ASSERT_TRUE(colour.text.found);
    ASSERT_TRUE(hercules.ok.found);
    ASSERT_TRUE(hercules.text.found) << "the Hercules box shows its text";
    // The label is 11 rows below the box's top and 8 columns right of its
    // left side; the text's line 15 rows below and 34 columns right.
    EXPECT_EQ(colour.text.base_row - colour.ok.base_row, hercules.text.base_row - hercules.ok.base_row);
    EXPECT_EQ(colour.text.left_col - colour.ok.left_col, 26);
    EXPECT_EQ(hercules.text.left_col - hercules.ok.left_col, 26);
}

}  // namespace
