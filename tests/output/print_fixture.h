// A diagram built in memory for the output tests, the printer set-up of a
// test, documents captured as strings, and the outside referees
// (Ghostscript for PostScript, hp2xx for HP-GL).
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "display/redraw.h"
#include "display/view.h"
#include "model/objects.h"
#include "output/output_driver.h"
#include "output/print_setup.h"
#include "platform/kit.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"

// Frees every object of the open diagram.
inline void clear_test_diagram() {
    while (Connector* c = static_cast<Connector*>(list_first(diagram.connectors))) free_connector(c);
    while (Figure* f = static_cast<Figure*>(list_first(diagram.figures))) free_figure(f);
}

// The colour display as the editor sets it up, without a window: the
// raster printers print what is drawn on it.
inline void enter_test_screen() {
    kit_on_open = nullptr;
    kit_on_close = nullptr;
    kit_init_colour();
    set_display_mode_constants(KIT_COLOUR);
    const KitColours& c = kit_colour_values();
    background_colour = c.entry[1];
    drawing_colour = (uint16_t)(c.entry[15] ^ background_colour);
    current_colour = drawing_colour;
    current_mode = KIT_XOR;
    kit_set_display_page(0);
    set_drawing_page(0);
    clear_screen();
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        clear_test_diagram();
        reset_diagram_settings(settings);
        printer_setup = PrinterSetup{0, PRINTER_POSTSCRIPT, PAPER_LETTER, 8.5f, 11.0f, "TANO.OUT"};
        output_discard_key = nullptr;
        last_message = nullptr;
        print_show_message = [](const char* text) { last_message = text; };
        printed_origin_y = settings.page_origin_y;
        printed_origin_x = settings.page_origin_x;
    }
    void TearDown() override {
        clear_test_diagram();
        kit_restore_text_display();
        output_capture = nullptr;
        output_discard_key = discard_waiting_key;
        print_show_message = nullptr;
    }
    static inline const char* last_message = nullptr;  // the print command's last message

    // A figure at a view position relative to the page origin, appended to
    // the figures list so that the walk meets figures in creation order.
    Figure* figure(int type, int top, int left, int height, int width, const char* text = nullptr, int font = 1,
                   int align = 0) {
        Figure* f = new_figure();
        list_remove(diagram.figures, f);
        list_append(diagram.figures, f);
        f->type = (uint8_t)type;
        f->top = f->view_top = (int16_t)(settings.page_origin_y + top);
        f->left = f->view_left = (int16_t)(settings.page_origin_x + left);
        f->height = f->view_height = (int16_t)height;
        f->width = f->view_width = (int16_t)width;
        f->font = (uint8_t)font;
        f->text_align = (uint8_t)align;
        if (text) store_figure_text(f, text);
        return f;
    }
    Connector* connect(Figure* from, Figure* to, int orientation, int arrows = 0, int style = 0) {
        Connector* c = new_connector(from, to, arrows, style);
        list_remove(diagram.connectors, c);
        list_append(diagram.connectors, c);
        c->orientation = (uint8_t)orientation;
        return c;
    }

    // The whole document of a printer type for the diagram as it stands.
    std::string print(int type) {
        printer_setup.printer_type = (int16_t)type;
        page_geometry_update();
        std::string out;
        output_capture = &out;
        EXPECT_TRUE(print_document(nullptr));
        output_capture = nullptr;
        return out;
    }
};

// Runs a command line, returning its exit status and what it wrote on
// standard output and standard error.
inline int run_capture(const std::string& command, std::string* output) {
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

// Ghostscript renders the PostScript without an error.
inline ::testing::AssertionResult ghostscript_renders(const std::string& document, const std::string& name,
                                                     const std::string& extra = "") {
    std::string dir = scratch_dir("gs_" + name);
    std::string ps = dir + "/" + name + ".ps";
    write_file(ps, document);
    std::string output;
    int rc = run_capture("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m " + extra + " -sOutputFile=" + dir +
                             "/page.png " + ps,
                         &output);
    if (rc != 0 || output.find("Error") != std::string::npos)
        return ::testing::AssertionFailure() << "gs exit " << rc << ":\n" << output;
    return ::testing::AssertionSuccess();
}

// What hp2xx makes of an HP-GL document: its exit status, whether it
// reported unexpected events, and the coordinate range of the picture in
// plotter units.
struct Hp2xxResult {
    int status;
    int unexpected;
    double x_min, y_min, x_max, y_max;
    std::string log;
};

// With no_paper_size, hp2xx takes the plot size from the data (and the
// default hard-clip limits 33600 x 47520 for the IR percentages).
inline Hp2xxResult run_hp2xx(const std::string& document, const std::string& name, bool no_paper_size = false) {
    std::string dir = scratch_dir("hp2xx_" + name);
    std::string file = dir + "/" + name + ".hpgl";
    write_file(file, document);
    Hp2xxResult r{};
    r.status = run_capture(std::string("hp2xx ") + (no_paper_size ? "-N " : "") + "-m eps -f " + dir + "/out.eps " + file + " </dev/null", &r.log);
    r.unexpected = -1;
    size_t at = r.log.find("Unexpected event(s):");
    if (at != std::string::npos) r.unexpected = std::atoi(r.log.c_str() + at + 20);
    at = r.log.find("Coordinate range:");
    if (at != std::string::npos)
        std::sscanf(r.log.c_str() + at, "Coordinate range: (%lf, %lf) ... (%lf, %lf)", &r.x_min, &r.y_min, &r.x_max,
                    &r.y_max);
    return r;
}
