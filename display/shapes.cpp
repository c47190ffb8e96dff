// Figure shapes and their drawing.
//
// Every shape is recomputed from the figure's view geometry each time it is
// drawn; nothing is cached.  Closed outlines go through the path primitive,
// which draws every vertex exactly once under exclusive-or.
#include "display/shapes.h"

#include <initializer_list>

#include "display/figure_text.h"
#include "display/view.h"
#include "ui/input.h"
#include "ui/properties.h"

namespace {

const uint16_t ALL_PLANES = 0xFFFF;
// Kit line type of the dotted rectangle that stands for a selected figure.
const int SELECTION_LINE_TYPE = 7;
// The kit's screen-font character that marks a link to another diagram.
const char LINK_MARK[2] = {7, 0};

int min_of(int a, int b) { return a < b ? a : b; }

// A path through the points given as row, column pairs.
void path(std::initializer_list<int> yx) {
    int16_t points[16];
    int n = 0;
    for (int v : yx)
        if (n < 16)
            points[n++] = static_cast<int16_t>(v);
    draw_path_points(points, n / 2);
}

// A quarter arc of the rounded outline through the kit, in the current
// colour and mode, clipped to the drawing area; angles in tenths of a degree
// anticlockwise from the positive x axis.
void arc(int centre_y, int centre_x, int radius, int start_angle, int end_angle) {
    kit_draw_arc(current_colour, current_mode, ALL_PLANES, centre_x - view_origin_x,
                 screen_height - (centre_y - view_origin_y), radius, start_angle, end_angle,
                 KitBox{0, 0, drawing_right, screen_height});
}

// The rounded outline of radius u: four quarter arcs at the corners, then the
// four straight sides between them.
void rounded_outline(int T, int L, int B, int R, int u) {
    arc(T + u, L + u, u, 900, 1800);
    arc(T + u, R - u, u, 0, 900);
    arc(B - u, R - u, u, 2700, 3600);
    arc(B - u, L + u, u, 1800, 2700);
    draw_line(T, L + u + 1, T, R - u - 1);
    draw_line(B, L + u + 1, B, R - u - 1);
    draw_line(T + u + 1, L, B - u - 1, L);
    draw_line(T + u + 1, R, B - u - 1, R);
}

// The outline of a type.  show_invisible_boxes says whether an INVISIBLE
// figure shows its corner marks (members of custom figures never do).
void shape_outline(int type, int T, int L, int H, int W, bool show_invisible_boxes) {
    const int B = T + H - 1;
    const int R = L + W - 1;
    const int Mr = T + H / 2;
    const int Mc = L + W / 2;
    const int g = min_of(W / 4, H / 3);
    const int detail = detail_width();
    const bool detailed = W > detail && H >= 9;
    switch (type) {
    case INVISIBLE:
        if (show_invisible_boxes) {
            int v = min_of(H / 8 + 1, W / 8 + 1);
            int a = static_cast<int>(v * static_cast<double>(cols_per_row));
            path({T + v, L, T, L, T, L + a});
            path({B - v, R, B, R, B, R - a});
            path({T + v, R, T, R, T, R - a});
            path({B - v, L, B, L, B, L + a});
        }
        break;
    case BOX:
        draw_frame(T, L, H, W);
        break;
    case SOLID_BOX:
        fill_area(T, L, H, W);
        break;
    case DOUBLE_LINED_BOX:
        if (detailed)
            draw_frame(T + 3, L + 4, H - 6, W - 8);
        draw_frame(T, L, H, W);
        break;
    case SOLID_DOUBLE_LINED_BOX:
        fill_area(T, L, H, W);
        if (detailed)
            draw_frame(T + 3, L + 4, H - 6, W - 8);
        break;
    case ELLIPSE:
    case CIRCLE:
        draw_ellipse(Mc, Mr, W / 2, H / 2);
        break;
    case DOCUMENT: {
        int v = min_of(W / 6, H / 8);
        if (24.0 * static_cast<double>(cols_per_row) < W && H > 32) {
            path({T, L, T, R - v, T + v, R - v, T + v, R, B, R, B, L, T, L});
            draw_line(T, R - v + 1, T + v - 1, R);
        } else {
            draw_frame(T, L, H, W);
        }
        break;
    }
    case SHADOWED_BOX:
        if (H >= 8 && W >= detail) {
            draw_frame(T, L, H - 3, W - 4);
            for (int row = B - 2; row <= B; ++row)
                draw_line(row, L + 4, row, R - 4);
            for (int col = R - 3; col <= R; ++col)
                draw_line(T + 3, col, B, col);
        } else {
            draw_frame(T, L, H, W);
        }
        break;
    case DIAMOND:
        path({Mr, L, T, Mc, Mr, R, B, Mc, Mr, L});
        break;
    case ROUNDED_BOX:
        rounded_outline(T, L, B, R, min_of(W / 4, H / 4));
        break;
    case PARALLELOGRAM: {
        int v = min_of(W / 7, H / 7);
        path({T, L + v, T, R + v, B, R - v, B, L - v, T, L + v});
        break;
    }
    case BOX_DOUBLE_SIDES:
        draw_frame(T, L, H, W);
        if (detailed) {
            draw_line(T + 1, L + 4, B - 1, L + 4);
            draw_line(T + 1, R - 4, B - 1, R - 4);
        }
        break;
    case BARRED_ROUNDED_BOX: {
        int u = min_of(W / 4, H / 4);
        if (H >= 9)
            draw_line(T + u, L + 1, T + u, R - 1);
        rounded_outline(T, L, B, R, u);
        break;
    }
    case TWO_LINES:
        draw_line(T, L, T, R);
        draw_line(B, L, B, R);
        break;
    case PUNCHED_CARD: {
        int v = min_of(W / 6, H / 5);
        if (W >= detail && H >= 8)
            path({T, L + v, T, R, B, R, B, L, T + v, L, T, L + v});
        else
            draw_frame(T, L, H, W);
        break;
    }
    case HEXAGON:
        path({T, L + g, T, R - g, Mr, R, B, R - g, B, L + g, Mr, L, T, L + g});
        break;
    case QUADRILATERAL: {
        int v = min_of(H / 7, W / 8);
        path({T, L - v, T, R + v, B, R - v, B, L + v, T, L - v});
        break;
    }
    case SLANT_TOPPED_BOX: {
        int v = min_of(H / 7, W / 8);
        path({T + v, L, T - v, R, B, R, B, L, T + v, L});
        break;
    }
    case HOME_PLATE:
        path({T, L, T, R, Mr, R, B, Mc, Mr, L, T, L});
        break;
    case 21:  // SLD0: point on the right
    case 22:  // SLD1: with a bar on the left
        path({T, L, T, R - g, Mr, R, B, R - g, B, L, T, L});
        if (type == 22 && detailed)
            draw_line(T + 1, L + 4, B - 1, L + 4);
        break;
    case 23:  // SLD2: notch on the right
    case 24:  // SLD3: with a bar on the left
        path({T, L, T, R, Mr, R - g, B, R, B, L, T, L});
        if (type == 24 && detailed)
            draw_line(T + 1, L + 4, B - 1, L + 4);
        break;
    case 25:  // SLD4: point on the left
    case 26:  // SLD5: with a bar on the right
        path({T, L + g, T, R, B, R, B, L + g, Mr, L, T, L + g});
        if (type == 26 && detailed)
            draw_line(T + 1, R - 4, B - 1, R - 4);
        break;
    case 27:  // SLD6: notch on the left
    case 28:  // SLD7: with a bar on the right
        path({T, L, T, R, B, R, B, L, Mr, L + g, T, L});
        if (type == 28 && detailed)
            draw_line(T + 1, R - 4, B - 1, R - 4);
        break;
    default:  // a label shows only its text; unknown types show nothing
        break;
    }
}

}  // namespace

int detail_width() { return static_cast<int>(8.0 * static_cast<double>(cols_per_row)); }

bool figure_has_text(const Figure* figure) { return figure && figure->text && figure->text[0]; }

bool is_junction_point(const Figure* figure) {
    return figure->type == INVISIBLE && !figure_has_text(figure) && (figure->group == 0 || figure->group_role == 0);
}

void draw_shape(int type, int top, int left, int height, int width) {
    shape_outline(type, top, left, height, width, show_invisible != 0);
}

// The figure as the screen shows it.  A selected figure, and every figure
// while an outline scroll runs, is replaced by a dotted rectangle (nothing at
// all for an INVISIBLE member of a custom figure).  Text and hypertext marks
// appear only at zoom 1.0 and above; the junction dot and the outline at
// every zoom.
void draw_figure(Figure* f, bool without_text) {
    if (!f)
        return;
    const int T = f->view_top, L = f->view_left, H = f->view_height, W = f->view_width;
    if (T + H < view_origin_y || view_origin_y + screen_height < T || L + W < view_origin_x ||
        view_origin_x + screen_width < L)
        return;
    if (f->list_state != STATE_LIVE || f->highlighted)
        return;
    if (f->selected || outline_scroll_active) {
        if (f->group != 0 && f->type == INVISIBLE)
            return;
        draw_patterned_frame(current_colour, T, L, H, W, SELECTION_LINE_TYPE);
        return;
    }
    const int Mc = L + W / 2;
    const bool has_text = figure_has_text(f);
    if (zoom >= 1.0f) {
        if (!without_text && has_text)
            draw_figure_text(f, TEXT_ALL_LINES);
        if (f->exec_command && f->exec_command[0] && f->group == 0 && !f->auto_exec)
            draw_frame(T + 2, Mc - 3, 2, 6);
        if (f->explode_file && f->explode_file[0] && f->group == 0 && !f->auto_explode)
            draw_string(T + H + 3, Mc - 3, LINK_MARK);
    }
    if (f->type == INVISIBLE && (f->group == 0 || f->group_role == 0) && f->connections != 0 && !has_text)
        draw_line(T + H / 2, Mc, T + H / 2, Mc);
    shape_outline(f->type, T, L, H, W, show_invisible != 0 && f->group == 0);
}

// The size that holds the text: one text line is a cell plus one row high,
// one character a cell plus one column wide, with room around.  A label
// needs less room; shapes whose text area is smaller than their box are
// enlarged by fixed factors.
FigureSize text_box_size(const Figure* f) {
    if (!figure_has_text(f))
        return FigureSize{8, static_cast<int16_t>(8.0 * static_cast<double>(cols_per_row))};
    set_text_cell(f);
    int longest = 0, length = 0;
    for (const char* p = f->text;; ++p) {
        if (*p == 13 || *p == 0) {
            if (length > longest)
                longest = length;
            length = 0;
            if (*p == 0)
                break;
        } else {
            ++length;
        }
    }
    int h = f->text_lines * (settings.text_cell_height + 1) + 10;
    int w = longest * (settings.text_cell_width + 1) + 15;
    if (f->type == LABEL) {
        h -= 6;
        w -= 8;
    }
    switch (f->type) {
    case ROUNDED_BOX:
        h = static_cast<int>(h * 1.1);
        w = static_cast<int>(w * 1.1);
        break;
    case DIAMOND:
        h = static_cast<int>(h * 1.4);
        w = static_cast<int>(w * 1.4);
        break;
    case BARRED_ROUNDED_BOX:
        h = static_cast<int>(h * 1.4);
        w = static_cast<int>(w * 1.1);
        break;
    case ELLIPSE:
    case CIRCLE:
        h = static_cast<int>(h * 1.3);
        w = static_cast<int>(w * 1.3);
        break;
    default:
        break;
    }
    if (snap_centers && snap_sides && f->type != CIRCLE && f->type != LABEL && f->type != INVISIBLE &&
        grid_size > 0) {
        // Rounded up to a multiple of the grid, plus one.
        const int G = grid_size;
        h = ((h + G - 1) & ~(G - 1)) + 1;
        w = ((w + G - 1) & ~(G - 1)) + 1;
    }
    return FigureSize{static_cast<int16_t>(h), static_cast<int16_t>(w)};
}

FigurePoint figure_centre(const Figure* f, bool diagram) {
    FigureBox b = figure_bounds(f, diagram);
    return FigurePoint{static_cast<int16_t>(b.height / 2 + b.top), static_cast<int16_t>(b.width / 2 + b.left)};
}

FigureBox figure_bounds(const Figure* f, bool diagram) {
    if (diagram)
        return FigureBox{f->top, f->left, f->height, f->width};
    return FigureBox{f->view_top, f->view_left, f->view_height, f->view_width};
}

void keep_circle_round(int16_t* height, int16_t* width) {
    if (*width * static_cast<double>(rows_per_col) > *height)
        *height = static_cast<int16_t>(*width * static_cast<double>(rows_per_col));
    else
        *width = static_cast<int16_t>(*height * static_cast<double>(cols_per_row));
}
