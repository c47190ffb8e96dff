// A typical session, as a new user works, headless and across the features:
// on a new diagram, three figures dragged out and typed into, one put in the
// large font through Figure Properties, connected with F2 (one connection
// through a junction point), a label added, a figure moved and one sized
// with the connectors following, two selected by a box and moved together,
// a connector given arrowheads at both ends from the panel, then at zoom 1.5
// a figure created and connected, the zoom put back and the new figure typed
// into; then the diagram printed to a file and written to a copy before the
// save.  The screen afterwards is a fresh redraw, the saved file reloads to
// the screen's picture, the copy holds the same bytes, and the printed page
// is the picture tanoexport makes of the saved file, whose SVG, PDF and
// PostScript hold every text of the diagram.  A second session opens the
// saved diagram on the Hercules display, moves a figure and zooms out and in;
// a third one creates a figure and reverts.  Further sessions: bends made
// at zoom 1.5, the mouse roles swapped, and the file changed by another
// program while the DOS shell runs.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "model/objects.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"
#include "tests/support/text_search.h"

namespace {

const Figure* figure_with_text(const char* text) {
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        const Figure* f = static_cast<const Figure*>(n->data);
        if (f->text && std::strcmp(f->text, text) == 0) return f;
    }
    return nullptr;
}

// The text of a connector end: the figure's text, "*" for a junction point.
std::string end_name(const Figure* f) {
    if (!f) return "?";
    return f->text ? std::string(f->text) : std::string("*");
}

// Every live connector as "from>to" with its arrow kind and label text.
std::multimap<std::string, std::pair<int, std::string>> connectors_by_ends() {
    std::multimap<std::string, std::pair<int, std::string>> out;
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
        const Connector* c = static_cast<const Connector*>(n->data);
        std::string label = c->label && c->label->text ? c->label->text : "";
        out.insert({end_name(c->from) + ">" + end_name(c->to), {c->arrows, label}});
    }
    return out;
}

int run_command(const std::string& command, std::string* output) {
    std::string line = command + " 2>&1";
    FILE* p = popen(line.c_str(), "r");
    if (!p) return -1;
    char buffer[4096];
    size_t n;
    output->clear();
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) output->append(buffer, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// tanoexport of a diagram into a file of the given type.
void export_as(const std::string& diagram_file, const std::string& type, const std::string& out) {
    std::string output;
    ASSERT_EQ(run_command(shell_quote(binary_path("tanoexport")) + " -T " + type + " " + shell_quote(diagram_file) +
                              " " + shell_quote(out),
                          &output),
              0)
        << output;
}

// Ghostscript's picture of a PostScript page, grey, 100 dots per inch.
PngImage rendered_postscript(const std::string& ps, const std::string& png) {
    std::string output;
    EXPECT_EQ(run_command("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r100 -sOutputFile=" + shell_quote(png) +
                              " " + shell_quote(ps),
                          &output),
              0)
        << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
    return read_shot(png);
}

long ink(const PngImage& image) {
    long n = 0;
    for (uint32_t p : image.pixels) n += p != 0xFFFFFF;
    return n;
}

const char* const session =
    // Three boxes, each typed into where it was made.
    "wait 100\n"
    "drag left 40 40 80 160\n"
    "move 60 100\n"
    "type \"Alpha\"\n"
    "key esc\n"
    "drag left 40 300 80 420\n"
    "move 60 360\n"
    "type \"Beta\"\n"
    "key esc\n"
    "drag left 200 300 240 420\n"
    "move 220 360\n"
    "type \"Gamma\"\n"
    "key esc\n"
    // Alpha selected, Figure Properties: LARGE, OK.
    "click right 60 100\n"
    "move 30 120\n"
    "key f9\n"
    "click left 100 175\n"
    "click left 171 375\n"
    // Alpha to Beta; Beta through a junction point to Gamma.
    "move 60 100\n"
    "key f2\n"
    "click left 60 360\n"
    "move 60 360\n"
    "key f2\n"
    "click left 140 470\n"
    "click left 220 360\n"
    // A label on Alpha to Beta.
    "move 60 230\n"
    "key alt+l\n"
    "type \"yes\"\n"
    "key esc\n"
    // Beta moved, Gamma sized by its corner about its centre.
    "drag left 60 380 100 400\n"
    "hold ctrl on\n"
    "drag left 235 410 255 450\n"
    "hold ctrl off\n"
    // Alpha and Beta selected by a box and moved together.
    "drag right 20 20 130 460\n"
    "drag left 60 100 30 120\n"
    "click right 300 200\n"
    // Beta to the junction point selected, arrowheads at both ends.
    "click right 115 435\n"
    "click left 222 610\n"
    "click right 300 200\n"
    // Zoomed in about the pointer: a figure made and connected to Gamma
    // through a bend;
    // End puts the zoom back, and the new figure is typed into.
    "key pgup\n"
    "drag left 260 40 300 200\n"
    "move 280 120\n"
    "key f2\n"
    "click left 322 251\n"
    "click left 180 400\n"
    "key end\n"
    "move 246 210\n"
    "type \"Zoomed\"\n"
    "key esc\n"
    // Print (PostScript to LPT1), then Write a copy.
    "move 175 270\n"
    "key alt+p\n"
    "click left 306 462\n"
    "key alt+w\n"
    "key ins\n"
    "type \"COPY\"\n"
    "key enter\n"
    "key enter\n"
    "move 175 270\n";

class TypicalSession : public ::testing::Test {
protected:
    void TearDown() override { empty_diagram(); }
};

TEST_F(TypicalSession, FromANewDiagramToThePrintedPage) {
    const std::string dir = scratch_dir("typical_session");
    const std::string printed = dir + "/LPT1.OUT";
    EditRun run = run_edit_script(dir, session, false, "flow", "TANODRAW_LPT1=" + shell_quote(printed));
    ASSERT_TRUE(edit_run_invariants_hold(run)) << run.log;
    EXPECT_EQ(run.log.find("beep"), std::string::npos) << "nothing in the session is refused:\n" << run.log;

    // The saved diagram: every figure with its text, font and place.
    ASSERT_TRUE(load_diagram_file(run.file));
    EXPECT_EQ(list_count(diagram.figures), 7);  // four figures, two junction points and the label
    struct Expected {
        const char* text;
        int top, left, height, width, font;
    } expected[] = {
        {"Alpha", 10010, 10060, 41, 121, 0},   // moved with Beta by (-30, 20)
        {"Beta", 10050, 10340, 41, 121, 1},    // moved by (40, 20), then with Alpha
        {"Gamma", 10185, 10270, 70, 180, 1},   // sized about its centre
        {"Zoomed", 10273, 10093, 27, 107, 1},  // made at zoom 1.5: its diagram size is the drag / 1.5
        {"yes", 10045, 10244, 11, 25, 1},      // the label at its connector's middle
    };
    for (const Expected& e : expected) {
        const Figure* f = figure_with_text(e.text);
        ASSERT_NE(f, nullptr) << e.text;
        EXPECT_EQ(f->top, e.top) << e.text;
        EXPECT_EQ(f->left, e.left) << e.text;
        EXPECT_EQ(f->height, e.height) << e.text;
        EXPECT_EQ(f->width, e.width) << e.text;
        EXPECT_EQ(f->font, e.font) << e.text;
    }
    EXPECT_EQ(figure_with_text("yes")->type, LABEL);
    const std::multimap<std::string, std::pair<int, std::string>> connectors = connectors_by_ends(), expected_connectors{
        {"Alpha>Beta", {1, "yes"}},
        {"Beta>*", {3, ""}},
        {"*>Gamma", {1, ""}},
        // The panel's double arrow became the kind of new connectors: the
        // chain made at zoom 1.5 has an arrowhead at each of its ends.
        {"Zoomed>*", {2, ""}},
        {"*>Gamma", {1, ""}},
    };
    EXPECT_EQ(connectors, expected_connectors);

    // Write made a copy of the very diagram the save wrote.
    EXPECT_EQ(read_file(dir + "/COPY.TNO"), read_file(run.file));

    // The printed page is the picture tanoexport makes of the saved file
    // (the objects come in another order, the page is the same).
    ASSERT_FALSE(read_file(printed).empty()) << "nothing was printed:\n" << run.log;
    export_as(run.file, "ps", dir + "/export.ps");
    PngImage print_picture = rendered_postscript(printed, dir + "/printed.png");
    PngImage export_picture = rendered_postscript(dir + "/export.ps", dir + "/exported.png");
    ASSERT_EQ(print_picture.width, export_picture.width);
    ASSERT_EQ(print_picture.height, export_picture.height);
    EXPECT_GT(ink(print_picture), 1000);
    long differing = 0;
    for (size_t i = 0; i < print_picture.pixels.size(); ++i)
        differing += print_picture.pixels[i] != export_picture.pixels[i];
    EXPECT_EQ(differing, 0) << dir << "/printed.png, exported.png";

    // Every text of the diagram is in the PostScript, the SVG and the PDF.
    export_as(run.file, "svg", dir + "/export.svg");
    export_as(run.file, "pdf", dir + "/export.pdf");
    std::string output;
    EXPECT_EQ(run_command("rsvg-convert -o " + shell_quote(dir + "/svg.png") + " " + shell_quote(dir + "/export.svg"),
                          &output),
              0)
        << output;
    std::string pdf_text;
    ASSERT_EQ(run_command("pdftotext " + shell_quote(dir + "/export.pdf") + " -", &pdf_text), 0) << pdf_text;
    const std::string ps = read_file(printed), svg = read_file(dir + "/export.svg");
    for (const char* text : {"Alpha", "Beta", "Gamma", "Zoomed", "yes"}) {
        EXPECT_NE(ps.find(std::string("(") + text + ")"), std::string::npos) << text;
        EXPECT_NE(svg.find(std::string(">") + text + "</text>"), std::string::npos) << text;
        EXPECT_NE(pdf_text.find(text), std::string::npos) << text;
    }
    empty_diagram();

    // The saved diagram on the Hercules display: Gamma moved, the view
    // zoomed out and in again.
    EditRun hercules = run_edit_script(dir, "drag left 180 420 220 440\nkey pgdn\nkey pgup\n", true, "flow");
    ASSERT_TRUE(edit_run_invariants_hold(hercules)) << hercules.log;
    ASSERT_TRUE(load_diagram_file(hercules.file));
    const Figure* gamma = figure_with_text("Gamma");
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(gamma->top, 10185 + 40);
    EXPECT_EQ(gamma->left, 10270 + 20);
    EXPECT_EQ(list_count(diagram.connectors), 5);
    empty_diagram();

    // A figure made and thrown away again by Revert from the File Menu
    // (REVERT, then CONFRM in "Are you sure?").
    EditRun reverted = run_edit_script(
        dir, "drag left 300 40 330 160\nmove 175 270\nclick left 308 560\nclick left 304 488\nclick left 332 415\n",
        false, "flow");
    ASSERT_TRUE(edit_run_invariants_hold(reverted)) << reverted.log;
    ASSERT_TRUE(load_diagram_file(reverted.file));
    EXPECT_EQ(list_count(diagram.figures), 7);
    EXPECT_EQ(list_count(diagram.connectors), 5);
}

// Bends made at zoom 1.5 and the diagram saved at that zoom: the saved
// diagram, opened again, shows the chain where the screen showed it (the
// three bends lie on rows and columns of every remainder of the zoom's
// rounding).
TEST_F(TypicalSession, BendsMadeZoomedInAreWhereTheSavedDiagramShowsThem) {
    EditRun run = run_edit_script(scratch_dir("typical_session_bends"),
                                  "drag left 40 40 80 160\n"
                                  "drag left 40 300 80 420\n"
                                  "move 175 270\n"
                                  "key pgup\n"
                                  "move 20 50\n"
                                  "key f2\n"
                                  "click left 200 250\n"
                                  "click left 201 300\n"
                                  "click left 202 351\n"
                                  "click left 20 400\n",
                                  false, "bends");
    ASSERT_TRUE(edit_run_invariants_hold(run)) << run.log;
    ASSERT_TRUE(load_diagram_file(run.file));
    EXPECT_EQ(settings.zoom, 1.5f);
    EXPECT_EQ(list_count(diagram.figures), 5);
    EXPECT_EQ(list_count(diagram.connectors), 4);
}

// A left-handed user gives the drag role to the right button and the select
// role to the left one: figures are made and connected through a bend with
// the right button, as the left one does with the roles the program starts
// with.
TEST_F(TypicalSession, WithTheMouseRolesSwappedTheRightButtonDrawsAndConnects) {
    const std::string dir = scratch_dir("typical_session_swapped");
    write_file(dir + "/TANO.CFG", "RIGHT_BUTTON = DRAG\nLEFT_BUTTON = SELECT\n");
    EditRun run = run_edit_script(dir,
                                  "drag right 40 40 80 160\n"
                                  "drag right 40 300 80 420\n"
                                  "move 60 100\n"
                                  "key f2\n"
                                  "click right 200 230\n"
                                  "click right 60 360\n"
                                  "click left 300 100\n",
                                  false, "swapped");
    ASSERT_TRUE(edit_run_invariants_hold(run)) << run.log;
    ASSERT_TRUE(load_diagram_file(run.file));
    EXPECT_EQ(list_count(diagram.figures), 3);  // two boxes and the bend
    EXPECT_EQ(list_count(diagram.connectors), 2);
}

// Another program changes the diagram's file while the user is in the DOS
// shell (the shell here is a script that copies another diagram over it):
// Save then asks "File changed on disk since it was opened - overwrite?
// (Y/N)"; N keeps the other program's file, Y writes the user's diagram.
TEST_F(TypicalSession, SavingAfterAnotherProgramChangedTheFileAsksFirst) {
    for (const bool overwrite : {false, true}) {
        const std::string dir = scratch_dir(overwrite ? "typical_session_changed_y" : "typical_session_changed_n");
        const std::string chart = dir + "/CHART.TNO", other = dir + "/OTHER.TNO";
        // Two diagrams: the user's, of three boxes, and another, the
        // demonstration diagram, that the other program puts in its place.
        empty_diagram();
        load_diagram_file(source_path("data/DEMO.TNO"));
        write_diagram_file(other);
        EditRun made = run_edit_script(dir,
                                       "drag left 40 40 80 160\n"
                                       "drag left 40 300 80 420\n"
                                       "drag left 200 300 240 420\n",
                                       false, "chart");
        ASSERT_TRUE(made.ran) << made.log;
        write_file(dir + "/shell.sh", "#!/bin/sh\ncp " + shell_quote(other) + " " + shell_quote(chart) + "\n");
        ASSERT_EQ(std::system(("chmod +x " + shell_quote(dir + "/shell.sh")).c_str()), 0);
        const std::string other_bytes = read_file(other);

        write_file(dir + "/script.txt", std::string("wait 100\n"
                                                    "drag left 280 40 320 160\n"
                                                    "key alt+d\n"
                                                    "move 200 200\n"
                                                    "key alt+s\n"
                                                    "move 340 500\n"
                                                    "shot question.png\n") +
                                            (overwrite ? "key y\n" : "key n\n") + "key ctrl+esc\n");
        std::string output;
        // No terminal and no display: the shell runs as it is, its input at
        // end of file.
        ASSERT_EQ(run_command("cd " + shell_quote(dir) + " && env -u COMSPEC -u DISPLAY TANOUSER=. TANOHOME=. SHELL=" +
                                  shell_quote(dir + "/shell.sh") +
                                  " TANODRAW_SCRIPT=script.txt TANODRAW_LOG=log.txt timeout 120 " +
                                  shell_quote(binary_path("tanodraw")) + " chart < /dev/null",
                              &output),
                  0)
            << output;
        const std::string log = read_file(dir + "/log.txt");
        EXPECT_NE(log.find("run "), std::string::npos) << log;   // the shell ran
        PngImage question;
        std::string error;
        ASSERT_TRUE(png_read(dir + "/question.png", &question, &error)) << error;
        EXPECT_TRUE(find_text(question, "File changed on disk since it was opened - overwrite? (Y/N)", TextFont::SCREEN,
                              8, 0xFFFFFF, 0, 0, question.height - 1, question.width - 1)
                        .found)
            << dir << "/question.png";
        if (!overwrite) {
            EXPECT_EQ(read_file(chart), other_bytes) << "N keeps the other program's file";
        } else {
            ASSERT_TRUE(load_diagram_file(chart));
            EXPECT_EQ(list_count(diagram.figures), 4) << "Y writes the user's three boxes and the new one";
        }
    }
}

}  // namespace
