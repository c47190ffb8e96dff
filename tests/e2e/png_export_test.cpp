// The PNG picture that tanoexport writes is, pixel for pixel, what the
// editor shows: the demonstration diagram opened headless and shot, against
// the exporter's picture of its page area in colour and in black on white.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "core/startup.h"
#include "model/diagram_file.h"
#include "model/objects.h"
#include "platform/kit.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"

namespace {

int run(const std::string& command) {
    int raw = std::system(command.c_str());
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

PngImage read_png(const std::string& path) {
    return read_shot(path);
}

TEST(PngExport, ThePictureIsWhatTheEditorShows) {
    const std::string dir = scratch_dir("png_export");
    const std::string demo = read_file(source_path("data/DEMO.TNO"));
    ASSERT_FALSE(demo.empty());
    write_file(dir + "/CHART.TNO", demo);

    // The editor at the diagram's own view, the pointer over the panel.
    write_file(dir + "/script.txt", "move 340 600\nshot screen.png\nkey ctrl+esc\n");
    const std::string editor = "cd " + shell_quote(dir) + " && env TANOUSER=" + shell_quote(dir) +
                               " TANODRAW_SCRIPT=script.txt TANODRAW_LOG=log.txt timeout 120 " +
                               shell_quote(binary_path("tanodraw")) + " CHART > out.txt 2> err.txt";
    ASSERT_EQ(run(editor), 0);
    EXPECT_EQ(read_file(dir + "/err.txt"), "");
    const std::string exporter = shell_quote(binary_path("tanoexport")) + " " + shell_quote(dir + "/CHART.TNO") + " ";
    ASSERT_EQ(run(exporter + "--colour " + shell_quote(dir + "/colour.png")), 0);
    ASSERT_EQ(run(exporter + shell_quote(dir + "/plain.png")), 0);

    // Where the page area lies on the screen.
    reset_diagram_settings(settings);
    ASSERT_EQ(read_diagram_bytes((const uint8_t*)demo.data(), demo.size(), false, false), READ_OK);
    const int top = settings.page_origin_y - settings.view_origin_y;
    const int left = settings.page_origin_x - settings.view_origin_x;
    while (Connector* c = static_cast<Connector*>(list_first(diagram.connectors))) free_connector(c);
    while (Figure* f = static_cast<Figure*>(list_first(diagram.figures))) free_figure(f);

    const PngImage screen = read_png(dir + "/screen.png");
    const PngImage colour = read_png(dir + "/colour.png");
    const PngImage plain = read_png(dir + "/plain.png");
    ASSERT_EQ(screen.width, 640);
    ASSERT_EQ(colour.width, 750);
    ASSERT_EQ(plain.height, 750);
    const uint32_t background = kit_ega_rgb(program_palette[1]);
    const int drawing_right = 640 - 108 - 1;  // the panel is shown
    int compared = 0, ink = 0, differ = 0, plain_differ = 0;
    for (int r = 0; r < colour.height; r++) {
        for (int c = 0; c < colour.width; c++) {
            const int row = top + r, col = left + c;
            if (row < 0 || row >= screen.height || col < 0 || col > drawing_right) continue;
            const uint32_t shown = screen.at(row, col);
            compared++;
            ink += shown != background;
            differ += colour.at(r, c) != shown;
            plain_differ += plain.at(r, c) != (shown == background ? 0xFFFFFFu : 0x000000u);
        }
    }
    EXPECT_GT(compared, 150000);
    EXPECT_GT(ink, 5000);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(plain_differ, 0);
}

}  // namespace
