// The raster renderer: the screen picture at zoom 1.0, read from the hidden
// video page, sent as ESC/P bit-image passes (type 0) or PCL raster rows
// (type 5).  No bitmap of the page is kept: one line buffer of 960 bytes,
// and the view is redrawn wherever the line or the page leaves the screen.
#include "output/raster_driver.h"

#include "core/panel.h"
#include "display/redraw.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "model/objects.h"
#include "output/output_driver.h"
#include "output/print_setup.h"
#include "platform/kit.h"
#include "platform/mouse.h"
#include "ui/input.h"

void raster_redraw() {
    clear_drawing_area();
    list_first(diagram.figures);
    while (Figure* f = static_cast<Figure*>(list_next(diagram.figures))) {
        f->arrows_top = f->arrows_bottom = f->arrows_right = f->arrows_left = 0;
        draw_figure(f, false);
    }
    list_first(diagram.connectors);
    while (Connector* c = static_cast<Connector*>(list_next(diagram.connectors))) route_connector(c, false);
}

// One printed dot: the pixel differs from the background.
static int dot(int x, int y) { return (uint8_t)kit_read_pixel(x, y) != (uint8_t)background_colour ? 1 : 0; }

// The fixed parameters of the two raster types.
struct RasterType {
    int data_bytes;      // per line
    int rows_per_pass;   // screen rows
    int passes;
};

void raster_print() {
    const bool dot_matrix = printer_setup.printer_type == PRINTER_DOT_MATRIX;
    const RasterType type = dot_matrix ? RasterType{960, 8, 88} : RasterType{120, 1, 711};

    // The picture spans every screen column: the panel is hidden, undrawn.
    if (panel_shown) {
        panel_shown = 0;
        drawing_right = (int16_t)(drawing_right + PANEL_WIDTH);
    }
    // The pointer is pinned where it is.
    int16_t pointer_row = (int16_t)(pointer_y - view_origin_y), pointer_col = (int16_t)(pointer_x - view_origin_x);
    mouse_set_col_range(pointer_col, pointer_col);
    mouse_set_row_range(pointer_row, pointer_row);
    // Draw and read on the page the screen does not show.
    display_page = (int16_t)(1 - display_page);
    set_drawing_page(display_page);
    raster_redraw();

    const int16_t start_column = view_origin_x;
    static const char escp_start[] = {27, 51, 24};  // line spacing 24/216 inch
    static const char escp_pass[] = {27, 76, (char)192, 3};  // 120-dpi bit image, 960 columns
    static const char escp_end[] = {12, 27, 64};  // form feed, reset
    static const char pcl_start[] = "\x1b*p250x85Y\x1b*t150R\x1b*r960s1422T\x1b*r1A";
    static const char pcl_row[] = "\x1b*b120W";
    static const char pcl_end[] = "\x1b*rB\x0c";
    if (dot_matrix) {
        output_write(escp_start, sizeof escp_start);
    } else {
        output_write(pcl_start, sizeof pcl_start - 1);
    }

    char line[960];
    int16_t raster_row = screen_height;
    output_running = 1;
    for (int pass = 0; pass < type.passes; pass++) {
        if (output_discard_key) output_discard_key();
        if (!output_running) break;
        int16_t raster_column = 0;
        for (int i = 0; i < type.data_bytes; i++) {
            if (raster_column > screen_width) {
                // The line goes on one screen width to the right.
                // screen_width is the number of the rightmost column, so
                // the screen is screen_width + 1 columns wide: moving by
                // that many makes every diagram column print once.
                raster_column = 0;
                view_origin_x = (int16_t)(view_origin_x + screen_width + 1);
                set_view_origin(view_origin_y, view_origin_x);
                raster_redraw();
            }
            unsigned byte = 0;
            if (dot_matrix) {
                for (int bit = 0; bit < 8; bit++) byte = 2 * byte + dot(raster_column, raster_row - bit);
                raster_column++;
            } else {
                for (int bit = 0; bit < 8; bit++) {
                    byte = 2 * byte + dot(raster_column, raster_row);
                    raster_column++;
                }
            }
            line[i] = (char)byte;
        }
        if (dot_matrix) {
            output_write(escp_pass, sizeof escp_pass);
            output_write(line, 960);
            output_write("\r\n", 2);
        } else {
            for (int twice = 0; twice < 2; twice++) {
                output_write(pcl_row, sizeof pcl_row - 1);
                output_write(line, 120);
            }
        }
        raster_row = (int16_t)(raster_row - type.rows_per_pass);
        if (raster_row < type.rows_per_pass - 1) {
            // The next pass starts at the diagram row after this one's last,
            // at the top of the screen.
            view_origin_y = (int16_t)(view_origin_y + screen_height - raster_row);
            raster_row = screen_height;
        }
        view_origin_x = start_column;
        set_view_origin(view_origin_y, view_origin_x);
        raster_redraw();
    }
    if (dot_matrix) {
        output_write(escp_end, sizeof escp_end);
    } else {
        output_write(pcl_end, sizeof pcl_end - 1);
    }

    display_page = (int16_t)(1 - display_page);
    set_drawing_page(display_page);
    mouse_set_col_range(0, screen_width);
    mouse_set_row_range(0, screen_height);
}
