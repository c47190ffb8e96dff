// The redraw of the whole screen.
#include "display/redraw.h"

#include "display/pointer.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "edit/page_layout.h"
#include "model/objects.h"
#include "platform/kit.h"
#include "ui/properties.h"

uint16_t drawing_colour = 0;
uint16_t background_colour = 0;
uint16_t menu_colour = 0;
int16_t display_page = 0;

namespace {

// Kit line types of the dotted figure outline and of the diagram border.
const int OUTLINE_LINE_TYPE = 7;
const int BORDER_LINE_TYPE = 5;
// The grid's dot pattern: one dot every 8 pixels.
const uint16_t GRID_PATTERN = 0x8080;
const int GRID_SPACING = 32;
const int STYLE_GRID = 4;

// Nesting depth of the hidden-update frames, and what the outermost one
// found when it began.
int hidden_depth = 0;
PointerShape hidden_saved_shape = POINTER_NORMAL;
bool hidden_saved_soft = false;

uint16_t rotate_left(uint16_t v, int n) {
    n &= 15;
    if (n == 0)
        return v;
    return static_cast<uint16_t>((v << n) | (v >> (16 - n)));
}

int mod16(int v) { return ((v % 16) + 16) % 16; }

void copy_page(int dest, int src) { kit_copy_page(kit_display_box(), 0, 0, dest, src); }

// Makes the page drawn on the hidden one (colour) or flips to the other
// page (Hercules, whose shown page is still the old one until the end).
void begin_page() {
    if (hercules_display()) {
        display_page = static_cast<int16_t>(1 - display_page);
        set_drawing_page(display_page);
    } else {
        set_drawing_page(1 - display_page);
    }
}

// Shows the finished picture: copied onto the shown page (colour), or the
// page drawn on becomes the shown one (Hercules).
void end_page() {
    if (hercules_display()) {
        kit_set_display_page(display_page);
        set_drawing_page(display_page);
    } else {
        kit_set_display_page(display_page);
        set_drawing_page(display_page);
        copy_page(display_page, 1 - display_page);
        // Inside a hidden update the work goes on out of sight; both pages
        // hold the same picture now.
        if (hidden_depth > 0)
            set_drawing_page(1 - display_page);
    }
}

// True when the figure lies at least partly on the screen (the test of
// draw_figure).
bool on_screen(const Figure* f) {
    return !(f->view_top + f->view_height < view_origin_y || view_origin_y + screen_height < f->view_top ||
             f->view_left + f->view_width < view_origin_x || view_origin_x + screen_width < f->view_left);
}

void reset_arrow_counts(Figure* f) {
    f->arrows_top = 0;
    f->arrows_bottom = 0;
    f->arrows_right = 0;
    f->arrows_left = 0;
}

// The picture of the whole view on the page drawn on, in full (outlines
// false) or in outline form.  The node walks leave any walk of the lists
// under way untouched.
void draw_view(bool outlines) {
    const uint16_t saved_colour = current_colour;
    const uint16_t saved_mode = current_mode;
    current_colour = drawing_colour;
    current_mode = KIT_XOR;
    clear_drawing_area();
    if (!outlines && show_grid)
        draw_grid();
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        Figure* f = static_cast<Figure*>(n->data);
        reset_arrow_counts(f);
        if (!outlines) {
            draw_figure(f, false);
        } else if (on_screen(f) && f->list_state == STATE_LIVE && f->type != LABEL &&
                   !(f->group != 0 && f->type == INVISIBLE)) {
            draw_patterned_frame(drawing_colour, f->view_top, f->view_left, f->view_height, f->view_width,
                                 OUTLINE_LINE_TYPE);
        }
    }
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n))
        route_connector(static_cast<Connector*>(n->data), outlines);
    draw_page_boundary();
    draw_diagram_border(drawing_colour);
    current_colour = saved_colour;
    current_mode = saved_mode;
}

}  // namespace

// The hidden page is drawn completely and then shown in one copy (or one
// page flip), so the user never sees the screen cleared.  On the Hercules
// display the software pointer is taken off the old page and shown on the
// new one.
void redraw_view() {
    pointer_hide();
    screen_redrawn = 1;
    begin_page();
    draw_view(false);
    end_page();
    if (hercules_display()) {
        soft_pointer_hide();
        soft_pointer_show();
    } else {
        pointer_show();
    }
}

void redraw_outlines() {
    screen_redrawn = 1;
    begin_page();
    draw_view(true);
    end_page();
}

// Grid rows and columns lie on view coordinates that are multiples of 32.
// The dot pattern is rotated by the origin so that the dots stay on the same
// diagram coordinates whatever the scroll position.  The kit starts a
// pattern at a line's first point, so columns are drawn from the bottom row
// upwards.
void draw_grid() {
    if (zoom != 1.0f)
        return;
    const int oy = view_origin_y, ox = view_origin_x;
    const int first_row = (oy + GRID_SPACING) & ~(GRID_SPACING - 1);
    const int first_col = (ox + GRID_SPACING) & ~(GRID_SPACING - 1);
    kit_set_line_pattern(9, rotate_left(GRID_PATTERN, mod16(ox)));
    for (int row = first_row; row < oy + screen_height; row += GRID_SPACING)
        draw_styled_line(row, ox, row, ox + screen_width, STYLE_GRID);
    kit_set_line_pattern(9, rotate_left(GRID_PATTERN, 16 - mod16(oy - 3)));
    for (int col = first_col; col < ox + screen_width; col += GRID_SPACING)
        draw_styled_line(oy + screen_height, col, oy, col, STYLE_GRID);
}

void draw_diagram_border(uint16_t colour) {
    const double z = zoom;
    const int b = static_cast<int>(100 * z + 2.0);
    const int s = static_cast<int>(14400 * z - 4.0);
    draw_patterned_frame(colour, b, b, s, s, BORDER_LINE_TYPE);
}

void begin_hidden_update() {
    if (hidden_depth++ > 0)
        return;
    hidden_saved_shape = current_pointer_shape();
    if (hercules_display()) {
        hidden_saved_soft = soft_pointer_drawn();
        soft_pointer_hide();
        set_pointer_shape(POINTER_BUSY);
        soft_pointer_show();
        return;
    }
    copy_page(1 - display_page, display_page);
    set_pointer_shape(POINTER_BUSY);
    pointer_show();
    set_drawing_page(1 - display_page);
}

void end_hidden_update() {
    if (hidden_depth == 0 || --hidden_depth > 0)
        return;
    if (hercules_display()) {
        soft_pointer_hide();
        set_pointer_shape(hidden_saved_shape);
        if (hidden_saved_soft)
            soft_pointer_show();
        return;
    }
    set_drawing_page(display_page);
    pointer_hide();
    set_pointer_shape(hidden_saved_shape);
    copy_page(display_page, 1 - display_page);
}
