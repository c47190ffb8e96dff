// Connector routing and drawing.
//
// A connector is drawn from the middle of one side of its `from` figure to
// the middle of the facing side of its `to` figure; the route is recomputed
// from the figures' view geometry every time it is drawn, so moving a figure
// only needs its connectors erased before and drawn after.  All connectors
// that reach the same side of a figure share one attachment point and one
// arrowhead; the figure's per-side counters say how many of them are drawn,
// and the exclusive-or bitmap is drawn only on the first and taken away only
// with the last.
#include "edit/connectors.h"

#include <algorithm>
#include <cstdlib>

#include "display/view.h"
#include "platform/keyboard.h"
#include "ui/input.h"
#include "ui/properties.h"

namespace {

const uint16_t ALL_PLANES = 0xFFFF;
// The primitive styles of a connector line: solid, dashed (kit line type 4),
// dotted (type 2), and the selection pattern (type 7).
const int STYLE_SOLID = 0;
const int STYLE_SELECTION = 11;
// Arrowheads are drawn only from this zoom on.
const float ARROW_ZOOM = 0.5f;
// How far the line end lies beyond the attachment point when an arrowhead is
// drawn there.
const int ARROW_LENGTH = 8;

// The arrowhead bitmaps, rows from the top, bit 7 the leftmost column.
const uint8_t arrow_right[5] = {0x10, 0x1C, 0xFF, 0x1C, 0x10};
const uint8_t arrow_left[5] = {0x08, 0x38, 0xFF, 0x38, 0x08};
const uint8_t arrow_up[8] = {0x08, 0x1C, 0x3E, 0x7F, 0x08, 0x08, 0x08, 0x08};
const uint8_t arrow_down[8] = {0x08, 0x08, 0x08, 0x08, 0x7F, 0x3E, 0x1C, 0x08};

// Draws an 8-column bitmap of the given number of rows with its top-left
// pixel at view position (top, left), clipped to the drawing area.
void draw_bitmap(const uint8_t* bits, int rows, int top, int left) {
    int bottom = top + rows - 1;
    kit_draw_matrix(current_colour, current_mode, ALL_PLANES, 0, left - view_origin_x,
                    screen_height - (bottom - view_origin_y), bits,
                    KitBox{0, 0, 7, static_cast<int16_t>(rows - 1)}, KitBox{0, 0, drawing_right, screen_height});
}

// Pointing up: tip row on y, columns x - 4 to x + 3.
void arrowhead_up(int y, int x) { draw_bitmap(arrow_up, 8, y, x - 4); }
// Pointing down: tip row on y.
void arrowhead_down(int y, int x) { draw_bitmap(arrow_down, 8, y - 7, x - 4); }
// Pointing left: leftmost column on x, middle row on y.
void arrowhead_left(int y, int x) { draw_bitmap(arrow_left, 5, y - 2, x); }
// Pointing right: rightmost column on x, middle row on y.
void arrowhead_right(int y, int x) { draw_bitmap(arrow_right, 5, y - 2, x - 7); }

// The line style of a connector as a primitive style; values from a damaged
// file count as solid.
int line_style_of(const Connector* c) {
    if (!c)
        return STYLE_SOLID;
    return c->line_style == 1 || c->line_style == 2 ? c->line_style : STYLE_SOLID;
}

bool live(const Figure* f) { return f && f->list_state == STATE_LIVE; }

// Puts the label's box centre on the midpoint of the line.  A label that is
// on the screen is erased at its old place and drawn at the new one, so that
// its picture follows the record (a label hidden by the selection of its
// connector draws nothing either time).  The outline picture shows no labels
// at all, whether or not an automatic scroll drew it, so a connector drawn
// in outline form (outline true) only moves the record.
void place_label(Figure* label, int mid_y, int mid_x, bool outline) {
    int top = mid_y - label->view_height / 2;
    int left = mid_x - label->view_width / 2;
    if (top == label->view_top && left == label->view_left)
        return;
    const bool shown = !outline && !outline_scroll_active;
    if (shown)
        draw_figure(label, false);
    const double z = zoom;
    label->view_top = static_cast<int16_t>(top);
    label->view_left = static_cast<int16_t>(left);
    label->top = static_cast<int16_t>(static_cast<int>(top / z));
    label->left = static_cast<int16_t>(static_cast<int>(left / z));
    if (shown)
        draw_figure(label, false);
}

// Routing, drawn or (erasing) taken away.
void route(Connector* c, bool outline, bool erasing) {
    if (!c || c->list_state != STATE_LIVE || !live(c->from) || !live(c->to))
        return;
    Figure* a = c->from;
    Figure* b = c->to;
    const int ay = a->view_top + a->view_height / 2, ax = a->view_left + a->view_width / 2;
    const int by = b->view_top + b->view_height / 2, bx = b->view_left + b->view_width / 2;
    const int gap_y = std::abs(ay - by) - (a->view_height / 2 + b->view_height / 2);
    const int gap_x = std::abs(ax - bx) - (a->view_width / 2 + b->view_width / 2);
    int from_side, to_side;
    if (gap_x < gap_y) {
        if (ay < by) {
            c->orientation = 1;
            from_side = SIDE_BOTTOM;
            to_side = SIDE_TOP;
        } else {
            c->orientation = 2;
            from_side = SIDE_TOP;
            to_side = SIDE_BOTTOM;
        }
    } else if (ax < bx) {
        c->orientation = 3;
        from_side = SIDE_RIGHT;
        to_side = SIDE_LEFT;
    } else {
        c->orientation = 4;
        from_side = SIDE_LEFT;
        to_side = SIDE_RIGHT;
    }
    const bool arrows_shown = zoom >= ARROW_ZOOM;
    const bool at_from = arrows_shown && (c->arrows == 2 || c->arrows == 3);
    const bool at_to = arrows_shown && (c->arrows == 1 || c->arrows == 3);
    FigurePoint p1 = attach_point(a, from_side, at_from, erasing);
    FigurePoint p2 = attach_point(b, to_side, at_to, erasing);
    c->y1 = p1.y;
    c->x1 = p1.x;
    c->y2 = p2.y;
    c->x2 = p2.x;
    draw_connector_line(p1.y, p1.x, p2.y, p2.x, outline, c);
}

}  // namespace

void route_connector(Connector* c, bool outline) { route(c, outline, false); }

void erase_connector(Connector* c) { route(c, false, true); }

FigurePoint attach_point(Figure* f, int side, bool with_arrow, bool erasing) {
    const bool junction = is_junction_point(f);
    const int mid_y = f->view_top + f->view_height / 2;
    const int mid_x = f->view_left + f->view_width / 2;
    int y, x;
    uint8_t* count;
    switch (side) {
    case SIDE_BOTTOM:
        y = junction ? mid_y + 1 : f->view_top + f->view_height;
        x = mid_x;
        count = &f->arrows_bottom;
        break;
    case SIDE_TOP:
        y = junction ? mid_y - 1 : f->view_top - 1;
        x = mid_x;
        count = &f->arrows_top;
        break;
    case SIDE_RIGHT:
        y = mid_y;
        x = junction ? mid_x + 1 : f->view_left + f->view_width;
        count = &f->arrows_right;
        break;
    default:
        y = mid_y;
        x = junction ? mid_x - 1 : f->view_left - 1;
        count = &f->arrows_left;
        break;
    }
    if (!with_arrow)
        return FigurePoint{static_cast<int16_t>(y), static_cast<int16_t>(x)};
    bool draw;
    if (erasing) {
        if (*count > 0)
            --*count;
        draw = *count == 0;
    } else {
        draw = *count == 0;
        if (*count < 255)
            ++*count;
    }
    switch (side) {
    case SIDE_BOTTOM:
        if (draw)
            arrowhead_up(y, x);
        y += ARROW_LENGTH;
        break;
    case SIDE_TOP:
        if (draw)
            arrowhead_down(y, x);
        y -= ARROW_LENGTH;
        break;
    case SIDE_RIGHT:
        if (draw)
            arrowhead_left(y, x);
        x += ARROW_LENGTH;
        break;
    default:
        if (draw)
            arrowhead_right(y, x);
        x -= ARROW_LENGTH;
        break;
    }
    return FigurePoint{static_cast<int16_t>(y), static_cast<int16_t>(x)};
}

// The gap around a label: the line stops where it enters the label's box
// and starts again where it leaves it.  The clearance on each axis is the
// label's half extent, or less where the line crosses the box's other side
// first; both point from the midpoint back towards the start.
void draw_connector_line(int y1, int x1, int y2, int x2, bool outline, Connector* c) {
    Figure* label = c ? c->label : nullptr;
    const int mid_y = (y1 + y2) / 2;
    const int mid_x = (x1 + x2) / 2;
    if (label)
        place_label(label, mid_y, mid_x, outline);
    if (outline || (c && c->selected)) {
        draw_styled_line(y1, x1, y2, x2, STYLE_SELECTION);
        return;
    }
    const int style = line_style_of(c);
    if (label && zoom >= 1.0f && figure_has_text(label)) {
        const int dy = std::abs(y2 - y1), dx = std::abs(x2 - x1);
        const int label_height = label->view_height, label_width = label->view_width;
        const int hh = label_height / 2, hw = label_width / 2;
        int clear_y = hh, clear_x = hw;
        if (dx != 0) {
            int64_t v = std::llabs(static_cast<int64_t>(dy) * label_width / 2 / dx);
            if (v < clear_y)
                clear_y = static_cast<int>(v);
        }
        if (dy != 0) {
            int64_t v = std::llabs(static_cast<int64_t>(dx) * label_height / 2 / dy);
            if (v < clear_x)
                clear_x = static_cast<int>(v);
        }
        if (y1 <= y2)
            clear_y = -clear_y;
        if (x1 <= x2)
            clear_x = -clear_x;
        draw_styled_line(y1, x1, mid_y + clear_y, mid_x + clear_x, style);
        draw_styled_line(mid_y - clear_y, mid_x - clear_x, y2, x2, style);
        return;
    }
    draw_styled_line(y1, x1, y2, x2, zoom < ARROW_ZOOM ? STYLE_SOLID : style);
}

void draw_connector_icon(int kind, int row, int col) {
    const int y = row + 7;
    const int style = settings.default_line_style == 1 || settings.default_line_style == 2
                          ? settings.default_line_style
                          : STYLE_SOLID;
    switch (kind) {
    case 0:
        draw_styled_line(y, col + 12, y, col + 48, style);
        break;
    case 1:
        draw_styled_line(y, col + 12, y, col + 40, style);
        arrowhead_right(y, col + 48);
        break;
    case 2:
        arrowhead_left(y, col + 12);
        draw_styled_line(y, col + 20, y, col + 48, style);
        break;
    case 3:
        arrowhead_left(y, col + 12);
        draw_styled_line(y, col + 20, y, col + 40, style);
        arrowhead_right(y, col + 48);
        break;
    default:
        return;
    }
    if (kind == settings.default_arrows && list_count(diagram.selected_connectors) == 0) {
        for (int side = 0; side < 2; ++side) {
            const int stroke = side == 0 ? col + 5 : col + 54;
            const int tick_from = side == 0 ? col + 6 : col + 51;
            draw_line(row + 1, stroke, row + 13, stroke);
            draw_line(row + 1, tick_from, row + 1, tick_from + 2);
            draw_line(row + 13, tick_from, row + 13, tick_from + 2);
        }
    }
}

// The line's row at the pointer's column (or column at its row) in single
// precision, truncated.
bool connector_hit(const Connector* c) {
    if (!c || c->list_state != STATE_LIVE)
        return false;
    if (c->from && c->to && (c->from->locks & LOCK_SELECTION) && (c->to->locks & LOCK_SELECTION) && !c->selected &&
        !(shift_state() & (SHIFT_LEFT | SHIFT_RIGHT)))
        return false;
    const int py = pointer_y, px = pointer_x;
    const int y1 = c->y1, x1 = c->x1, y2 = c->y2, x2 = c->x2;
    if (std::abs(y2 - y1) < std::abs(x2 - x1)) {
        if (px < std::min(x1, x2) || px > std::max(x1, x2))
            return false;
        const int row = static_cast<int>(static_cast<float>(y1) +
                                         static_cast<float>(y2 - y1) * static_cast<float>(px - x1) /
                                             static_cast<float>(x2 - x1));
        return std::abs(row - py) < 4;
    }
    // A line of no length (two figures a row apart on one centre column)
    // is a point: hit within 3 rows and 5 columns of it.
    if (y1 == y2)
        return std::abs(py - y1) < 4 && std::abs(px - x1) <= 5;
    if (py < std::min(y1, y2) || py > std::max(y1, y2))
        return false;
    const int col = static_cast<int>(static_cast<float>(x1) + static_cast<float>(x2 - x1) *
                                                                  static_cast<float>(py - y1) /
                                                                  static_cast<float>(y2 - y1));
    return std::abs(col - px) <= 5;
}

bool same_group(const Connector* c) {
    return c && c->from && c->to && c->from->group != 0 && c->from->group == c->to->group;
}

void apply_auto_lock(Connector* c) {
    if (!auto_lock || !c || c->stiff || c->lock_horizontal || c->lock_vertical || !c->from || !c->to)
        return;
    const FigurePoint a = figure_centre(c->from, true);
    const FigurePoint b = figure_centre(c->to, true);
    if (a.y == b.y)
        c->lock_horizontal = 1;
    else if (a.x == b.x)
        c->lock_vertical = 1;
}


