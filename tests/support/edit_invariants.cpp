/*
 * Checks that the screen an edit leaves behind is the one a full redraw of the same diagram gives,
 * either inside the test process or over a run of the whole editor. In process, the displayed page
 * and the figures' arrowhead counters are copied, the view is redrawn and the copies are compared.
 * For a whole run, run_edit_script starts the editor on a script and collects three shots and the
 * saved file, and edit_run_invariants_hold then judges the EditRun it returned. That second check
 * loads the saved file into the global diagram and restarts the display, so whatever the test
 * process held there is replaced.
 */
#include "tests/support/edit_invariants.h"

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "core/panel.h"
#include "core/startup.h"
#include "display/pointer.h"
#include "display/redraw.h"
#include "display/view.h"
#include "model/diagram_file.h"
#include "model/objects.h"
#include "platform/host.h"
#include "platform/kit.h"
#include "tests/display/screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/png_read.h"

namespace {

// A copy of one figure's arrowhead counts. The figure's address takes part in the comparison, so a
// changed order of the list counts as a difference too.
struct Counters {
    const Figure* figure;
    uint8_t top, bottom, right, left;
    bool operator==(const Counters& o) const {
        return figure == o.figure && top == o.top && bottom == o.bottom && right == o.right && left == o.left;
    }
};

// The entries follow the order of the figure list, which lets two snapshots be compared index by
// index.
std::vector<Counters> arrow_counters() {
    std::vector<Counters> out;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        const Figure* f = static_cast<const Figure*>(n->data);
        out.push_back({f, f->arrows_top, f->arrows_bottom, f->arrows_right, f->arrows_left});
    }
    return out;
}

// The displayed page without the software pointer.
std::vector<uint8_t> displayed_page() {
    // The pixels are copied, one byte each, because the redraw to come paints over the page
    // itself.
    const uint8_t* p = kit_page_pixels(kit_display_page());
    return std::vector<uint8_t>(p, p + kit_width() * kit_height());
}

// Where two pictures of the same size differ: the count and the first place.
struct Difference {
    // The place has a meaning only when count is not 0.
    long count = 0;
    int row = 0, col = 0;
};

// Goes row by row from the top, so the place kept is the leftmost differing pixel of the highest
// differing row. The count goes up only where differs returns true.
template <typename At>
Difference compare(int width, int height, At differs) {
    Difference d;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            if (differs(row, col) && d.count++ == 0) {
                d.row = row;
                d.col = col;
            }
    return d;
}

std::string upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The pointer's last screen position in a script: the ends of its moves,
// clicks and drags.
void last_pointer_position(const std::string& script, int* row, int* col) {
    // Later lines override earlier ones. When no line gives a position, row and col keep the
    // values the caller put there as defaults.
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string verb, button;
        words >> verb;
        // Numbers are read into locals first, so a line with too few of them changes nothing.
        int y1 = 0, x1 = 0, y2 = 0, x2 = 0;
        if (verb == "move" && (words >> y1 >> x1)) {
            *row = y1;
            *col = x1;
        } else if (verb == "click" && (words >> button >> y1 >> x1)) {
            *row = y1;
            *col = x1;
        } else if (verb == "drag" && (words >> button >> y1 >> x1 >> y2 >> x2)) {
            *row = y2;
            *col = x2;
        }
    }
}

// Puts the path before the message, since a run has several shots and the reader's own text need
// not say which one failed.
bool read_png(const std::string& path, PngImage* image, std::string* error) {
    if (png_read(path, image, error)) return true;
    *error = path + ": " + *error;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- in process

::testing::AssertionResult screen_matches_redraw() {
    // The software pointer is drawn into the page and would count as a difference. It is hidden
    // for both copies and shown again only if it was there at the start.
    const bool soft = soft_pointer_drawn();
    soft_pointer_hide();
    const std::vector<uint8_t> before = displayed_page();
    const std::vector<Counters> counters = arrow_counters();
    // The fresh drawing stays on the screen, so a mismatch shows up once: a second call would
    // compare one redraw with another.
    redraw_view();
    soft_pointer_hide();
    const std::vector<uint8_t> after = displayed_page();
    const std::vector<Counters> fresh = arrow_counters();
    if (soft) soft_pointer_show();
    const int w = kit_width();
    Difference d = compare(w, kit_height(), [&](int r, int c) { return before[r * w + c] != after[r * w + c]; });
    if (d.count != 0)
        return ::testing::AssertionFailure() << "the screen differs from a fresh redraw in " << d.count
                                             << " pixels, the first at screen row " << d.row << ", column " << d.col
                                             << " (view " << d.row + view_origin_y << ", " << d.col + view_origin_x
                                             << ")";
    // The sizes must agree before the loop below may pair entries by index.
    if (counters.size() != fresh.size()) return ::testing::AssertionFailure() << "the figures changed in the redraw";
    for (size_t i = 0; i < counters.size(); ++i)
        if (!(counters[i] == fresh[i])) {
            const Counters& a = counters[i];
            const Counters& b = fresh[i];
            return ::testing::AssertionFailure()
                   << "arrowhead counters of the figure at view " << a.figure->view_top << ", " << a.figure->view_left
                   << " (top bottom right left) are " << int(a.top) << " " << int(a.bottom) << " " << int(a.right)
                   << " " << int(a.left) << ", a fresh redraw gives " << int(b.top) << " " << int(b.bottom) << " "
                   << int(b.right) << " " << int(b.left);
        }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult edit_invariants_hold() {
    ::testing::AssertionResult screen = screen_matches_redraw();
    // The screen's failure is passed on first, as its message gives the place of the difference.
    if (!screen) return screen;
    // For use after an operation that should have changed the diagram: with the modified mark at 0
    // the check fails even when the screen is right.
    if (!diagram.modified) return ::testing::AssertionFailure() << "the diagram is not marked modified";
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------- diagram files

void empty_diagram() {
    while (Connector* c = static_cast<Connector*>(list_first(diagram.deleted_connectors))) free_connector(c);
    while (Figure* f = static_cast<Figure*>(list_first(diagram.deleted_figures))) free_figure(f);
    while (Connector* c = static_cast<Connector*>(list_first(diagram.connectors))) free_connector(c);
    while (Figure* f = static_cast<Figure*>(list_first(diagram.figures))) free_figure(f);
    // The loops above end only when their lists are empty, so they need free_figure and
    // free_connector to unlink what they free. The selection lists are merely emptied, with
    // nothing freed through them.
    list_clear(diagram.selected_figures);
    list_clear(diagram.selected_connectors);
}

// The old diagram is gone before the file is read, so a failed load does not bring it back.
bool load_diagram_file(const std::string& path) {
    empty_diagram();
    std::string bytes = read_file(path);
    if (bytes.empty()) return false;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    return read_diagram_bytes(data, bytes.size(), false, false) == READ_OK;
}

void write_diagram_file(const std::string& path) {
    std::vector<uint8_t> out;
    write_diagram_bytes(out);
    // Built from a range, the string keeps zero bytes inside the diagram data.
    write_file(path, std::string(out.begin(), out.end()));
}

// ---------------------------------------------------------------- headless runs

EditRun run_edit_script(const std::string& dir, const std::string& script, bool hercules, const std::string& args,
                        const std::string& extra_env) {
    EditRun run;
    run.dir = dir;
    run.hercules = hercules;
    // Works out the file the editor will save: no argument gives TANO.TNO, "chart" gives
    // CHART.TNO, and a name that has a dot keeps its extension.
    std::string name = args.empty() ? "TANO.TNO" : upper(args);
    if (name.find('.') == std::string::npos) name += ".TNO";
    run.file = dir + "/" + name;
    run.pointer_row = 175;  // away from the borders when the script never moves it
    run.pointer_col = 270;
    last_pointer_position(script, &run.pointer_row, &run.pointer_col);
    std::string full = script;
    // Without the line end, the move appended next would run into the script's last command.
    if (!full.empty() && full.back() != '\n') full += '\n';
    // The move after the save puts the pointer where it is: the shot waits
    // until the main loop reads the mouse again, after the save's pause.
    const std::string park = "move " + std::to_string(run.pointer_row) + " " + std::to_string(run.pointer_col) + "\n";
    // The order matters. The first shot must show the operation's own drawing, before alt+r
    // repaints it, and the last must follow the save so that it belongs to the file. The pointer
    // is parked first, so it stands at the same place in the first two shots.
    full += park + "shot edit.png\nkey alt+r\nkey alt+r\nshot redrawn.png\nkey alt+s\n" + park +
            "shot saved.png\nkey ctrl+esc\n";
    write_file(dir + "/script.txt", full);
    // Shots and a log left by an earlier run in this directory could otherwise pass for this run's
    // results.
    for (const char* shot : {"/edit.png", "/redrawn.png", "/saved.png", "/log.txt"}) std::remove((dir + shot).c_str());
    // The script, log and output names are relative, hence the cd. extra_env goes in as it stands,
    // so it may hold several NAME=VALUE words and brings its own quoting. An editor that hangs is
    // stopped after 120 seconds, which gives a status other than 0.
    std::string cmd = "cd " + shell_quote(dir) + " && env TANOUSER=" + shell_quote(dir) +
                      " TANOHOME=" + shell_quote(dir) + " TANODRAW_SCRIPT=script.txt TANODRAW_LOG=log.txt " +
                      (hercules ? "TANODRAW_DISPLAY=hercules " : "") + extra_env + " timeout 120 " +
                      shell_quote(binary_path("tanodraw")) + (args.empty() ? "" : " " + shell_quote(args)) +
                      " > out.txt 2> err.txt";
    int raw = std::system(cmd.c_str());
    run.log = read_file(dir + "/log.txt");
    // A clean run means a normal exit with status 0 and nothing at all on stderr.
    run.ran = raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) == 0 && read_file(dir + "/err.txt").empty();
    return run;
}

::testing::AssertionResult edit_run_invariants_hold(const EditRun& run) {
    if (!run.ran)
        return ::testing::AssertionFailure() << "the editor did not run to its end cleanly: "
                                             << read_file(run.dir + "/err.txt") << run.log;
    PngImage edit, redrawn, saved;
    std::string error;
    if (!read_png(run.dir + "/edit.png", &edit, &error) || !read_png(run.dir + "/redrawn.png", &redrawn, &error) ||
        !read_png(run.dir + "/saved.png", &saved, &error))
        return ::testing::AssertionFailure() << error << "\n" << run.log;
    // Both pictures are indexed with the first one's size below, so the sizes are settled
    // beforehand.
    if (edit.width != redrawn.width || edit.height != redrawn.height)
        return ::testing::AssertionFailure() << "the shots differ in size";
    Difference d = compare(edit.width, edit.height, [&](int r, int c) { return edit.at(r, c) != redrawn.at(r, c); });
    if (d.count != 0)
        return ::testing::AssertionFailure() << "the screen after the operation differs from the redrawn screen in "
                                             << d.count << " pixels, the first at row " << d.row << ", column "
                                             << d.col << " (" << run.dir << "/edit.png, redrawn.png)";

    // From here the saved file is drawn in this process, with the display mode, palette and panel
    // width of the run, all set before the redraw that depends on them.
    screen_fixture::start_display(run.hercules);
    if (!run.hercules) kit_set_palette(program_palette, 16);
    panel_shown = run.panel_shown ? 1 : 0;
    drawing_right = static_cast<int16_t>(run.panel_shown ? screen_width - PANEL_WIDTH : screen_width);
    if (!load_diagram_file(run.file)) return ::testing::AssertionFailure() << "cannot load " << run.file;
    // The view origin comes from the file just loaded, so the redraw shows the same part of the
    // diagram as the shot.
    set_view_origin(settings.view_origin_y, settings.view_origin_x);
    redraw_view();
    std::vector<uint32_t> fresh(static_cast<size_t>(kit_width()) * kit_height());
    host_compose_rgb(fresh.data());
    if (saved.width != kit_width() || saved.height != kit_height())
        return ::testing::AssertionFailure() << "the saved shot has another size than the display";
    const int pr = run.pointer_row, pc = run.pointer_col;
    // Columns 0 to drawing_right are compared, which leaves out the panel when it is shown.
    d = compare(drawing_right + 1, saved.height, [&](int r, int c) {
        // Leaves out a square of 17 by 17 pixels around the pointer, which belongs to the shot and
        // not to the diagram. For the default place 175, 270 it covers rows 174 to 190 and columns
        // 269 to 285.
        if (r >= pr - 1 && r < pr + 16 && c >= pc - 1 && c < pc + 16) return false;
        return saved.at(r, c) != fresh[static_cast<size_t>(r) * kit_width() + c];
    });
    // Put back before the result is judged, so that a mismatch also leaves the full drawing width
    // for the next test.
    panel_shown = 0;
    drawing_right = screen_width;
    if (d.count != 0)
        return ::testing::AssertionFailure() << "the saved diagram, loaded and drawn afresh, differs from the screen "
                                                "after the save in "
                                             << d.count << " pixels, the first at row " << d.row << ", column "
                                             << d.col << " (" << run.dir << "/saved.png)";
    return ::testing::AssertionSuccess();
}
