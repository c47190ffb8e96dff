// The editor started on a diagram file, headless: a good file opens and the
// editor runs; a file that is not a diagram shows its message and the editor
// ends, leaving the file as it was; Alt+S saves, with the backup copy when
// asked for, and is refused on a read-only file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "model/diagram_file.h"
#include "model/objects.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

namespace {

struct Outcome {
    int status = -1;
    std::string log;
};

class Opening : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override { dir = scratch_dir(std::string("opening_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()); }

    void write(const std::string& name, const std::string& bytes) { std::ofstream(dir + "/" + name, std::ios::binary) << bytes; }

    // Runs the editor in the scratch folder on a script.
    Outcome run(const std::string& args, const std::string& script, const char* program = "tanodraw") {
        write("script.txt", script);
        std::string cmd = "cd " + shell_quote(dir) + " && env TANOUSER=" + shell_quote(dir) +
                          " TANODRAW_LOG=log.txt TANODRAW_SCRIPT=script.txt timeout 120 " +
                          shell_quote(binary_path(program)) + " " + args + " > out.txt 2> err.txt";
        int raw = std::system(cmd.c_str());
        Outcome r;
        if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
        r.log = read_file(dir + "/log.txt");
        EXPECT_EQ(read_file(dir + "/err.txt"), "");
        return r;
    }
};

TEST_F(Opening, GoodFileOpensAndTheEditorRuns) {
    Figure* f = new_figure();
    f->top = f->view_top = f->left = f->view_left = 10100;
    f->height = f->view_height = 40;
    f->width = f->view_width = 120;
    store_figure_text(f, "hello");
    std::vector<uint8_t> bytes;
    write_diagram_bytes(bytes);
    free_figure(f);
    write("CHART.TNO", std::string(bytes.begin(), bytes.end()));

    // The editor's keys act on the diagram opened: Alt+S saves its figure.
    Outcome r = run("chart", "key alt+s\nkey ctrl+esc\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.log.find("beep"), std::string::npos) << r.log;  // no message
    EXPECT_NE(r.log.find("exit\n"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("script-end"), std::string::npos) << r.log;
    std::string saved = read_file(dir + "/CHART.TNO");
    std::vector<uint8_t> again(saved.begin(), saved.end());
    ASSERT_EQ(read_diagram_bytes(again.data(), again.size(), false, false), READ_OK);
    ASSERT_EQ(list_count(diagram.figures), 1);
    const Figure* g = static_cast<const Figure*>(list_first(diagram.figures));
    EXPECT_STREQ(g->text, "hello");
    free_figure(const_cast<Figure*>(g));
}

TEST_F(Opening, OtherBytesShowTheMessageAndEnd) {
    write("CHART.TNO", "NOT A DIAGRAM");
    // The message box waits for a key; then the editor ends without its
    // main loop, which would otherwise wait for the next line (and save the
    // empty diagram over the file by Alt+S).
    Outcome r = run("chart", "key enter\nkey alt+s\nkey ctrl+esc\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.log.find("beep"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("script-end"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("exit\n"), std::string::npos) << r.log;
    EXPECT_EQ(read_file(dir + "/CHART.TNO"), "NOT A DIAGRAM");
}

// The editor itself: Alt+S saves the diagram under its name, a missing file
// being a new diagram that the save creates; with BACKUP = 1 the file saved
// before is first copied to CHART.BAK.
TEST_F(Opening, AltSSavesTheDiagram) {
    Outcome r = run("chart", "key alt+s\nkey ctrl+esc\n", "tanodraw");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.log.find("beep"), std::string::npos) << r.log;
    std::string saved = read_file(dir + "/CHART.TNO");
    ASSERT_EQ(saved.substr(0, 4), "TANO");
    std::vector<uint8_t> bytes(saved.begin(), saved.end());
    ASSERT_EQ(read_diagram_bytes(bytes.data(), bytes.size(), false, false), READ_OK);
    EXPECT_EQ(list_count(diagram.figures), 0);

    write("TANO.CFG", "BACKUP = 1\n");
    write("CHART.TNO", saved + "and some bytes after it");
    r = run("chart", "key alt+s\nkey ctrl+esc\n", "tanodraw");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir + "/CHART.BAK"), saved + "and some bytes after it");
    EXPECT_EQ(read_file(dir + "/CHART.TNO"), saved);
}

// A read-only file opens read-only: Alt+S shows "Read-only file" and the
// file stays as it was.
TEST_F(Opening, AltSRefusesAReadOnlyFile) {
    std::vector<uint8_t> bytes;
    write_diagram_bytes(bytes);
    std::string saved(bytes.begin(), bytes.end());
    write("CHART.TNO", saved + "extra");
    ASSERT_EQ(chmod((dir + "/CHART.TNO").c_str(), 0444), 0);
    Outcome r = run("chart", "move 100 200\nkey alt+s\nshot message.png\nkey enter\nkey ctrl+esc\n", "tanodraw");
    chmod((dir + "/CHART.TNO").c_str(), 0644);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.log.find("beep"), std::string::npos) << r.log;
    PngImage shot;
    std::string error;
    ASSERT_TRUE(png_read(dir + "/message.png", &shot, &error)) << error;
    EXPECT_TRUE(find_text(shot, "Read-only file", TextFont::SCREEN, 8, 0xFFFFFF, 60, 150, 160, 400).found);
    EXPECT_EQ(read_file(dir + "/CHART.TNO"), saved + "extra");
}

}  // namespace
