// The editor started on a diagram file, headless: a good file opens and the
// editor runs; a file that is not a diagram shows its message and the editor
// ends, leaving the file as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/diagram_file.h"
#include "model/objects.h"
#include "tests/support/paths.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string shell_quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct Outcome {
    int status = -1;
    std::string log;
};

class Opening : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override { dir = scratch_dir(std::string("opening_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()); }

    void write(const std::string& name, const std::string& bytes) { std::ofstream(dir + "/" + name, std::ios::binary) << bytes; }

    // Runs the editor (the trace program, which logs the main loop's
    // actions) in the scratch folder on a script.
    Outcome run(const std::string& args, const std::string& script) {
        write("script.txt", script);
        std::string cmd = "cd " + shell_quoted(dir) + " && env TANOUSER=" + shell_quoted(dir) +
                          " TANODRAW_LOG=log.txt TANODRAW_SCRIPT=script.txt timeout 120 " +
                          shell_quoted(binary_path("tests/tanotrace")) + " " + args + " > out.txt 2> err.txt";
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

    Outcome r = run("chart", "key ctrl+esc\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.log.find("beep"), std::string::npos) << r.log;  // no message
    EXPECT_NE(r.log.find("trace feature 0 "), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("exit\n"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("script-end"), std::string::npos) << r.log;
}

TEST_F(Opening, OtherBytesShowTheMessageAndEnd) {
    write("CHART.TNO", "NOT A DIAGRAM");
    // The message box waits for a key; then the editor ends without its
    // main loop, which would otherwise wait for the next line.
    Outcome r = run("chart", "key enter\nkey ctrl+esc\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.log.find("beep"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("trace "), std::string::npos) << r.log;  // no main loop
    EXPECT_NE(r.log.find("exit\n"), std::string::npos) << r.log;
    EXPECT_EQ(read_file(dir + "/CHART.TNO"), "NOT A DIAGRAM");
}

}  // namespace
