// The view state, the zoom change and the view features.
//
// All arithmetic on the float32 values (zoom, the aspect factors, the
// scrolling fraction) is done in double precision, and every store into an
// integer truncates toward zero, as the conversion of a double to an integer
// does.
#include "display/view.h"

#include "core/config.h"
#include "core/panel.h"
#include "display/pointer.h"
#include "display/redraw.h"
#include "ui/input.h"

int16_t& view_origin_y = settings.view_origin_y;
int16_t& view_origin_x = settings.view_origin_x;
float& zoom = settings.zoom;
int16_t& zoom_anchor_y = settings.zoom_anchor_y;
int16_t& zoom_anchor_x = settings.zoom_anchor_x;

float last_zoom = 0.0f;
uint8_t zoom_about_centre = 0;
uint8_t screen_redrawn = 0;

int16_t screen_height = 349;
int16_t screen_width = 639;
int16_t drawing_right = 639;

float cols_per_row = static_cast<float>(18.0 / 13.0);
float rows_per_col = static_cast<float>(13.0 / 18.0);
int16_t char_width = 7;

// The diagram area spans diagram units 100 to 14500 on both axes.
static const int DIAGRAM_MIN = 100;
static const int DIAGRAM_MAX = 14500;

uint16_t current_colour = 0;
uint16_t current_mode = KIT_XOR;
int16_t drawing_page = 0;

// Truncation toward zero of a double into a 16-bit coordinate.  Values come
// from 16-bit coordinates scaled by a zoom below 2, so they fit an int.
static int16_t trunc16(double v) { return static_cast<int16_t>(static_cast<int>(v)); }

void set_display_mode_constants(int display_mode) {
    if (display_mode == KIT_HERCULES) {
        cols_per_row = static_cast<float>(5.0 / 3.0);
        rows_per_col = 0.6f;
        char_width = 8;
    } else {
        cols_per_row = static_cast<float>(18.0 / 13.0);
        rows_per_col = static_cast<float>(13.0 / 18.0);
        char_width = 7;
    }
    KitBox box = kit_display_box();
    screen_height = box.y2;
    screen_width = box.x2;
    drawing_right = screen_width;
}

bool hercules_display() { return kit_display_type() == KIT_HERCULES; }

void set_view_origin(int16_t y, int16_t x) {
    view_origin_y = y;
    view_origin_x = x;
}

void set_drawing_page(int p) {
    drawing_page = static_cast<int16_t>(p & 1);
    kit_set_active_page(drawing_page);
}

int16_t view_low_limit() { return trunc16(DIAGRAM_MIN * static_cast<double>(zoom)); }
int16_t view_high_limit() { return trunc16(DIAGRAM_MAX * static_cast<double>(zoom)); }

// The width of the normal drawing area: the screen less the command panel
// while the panel is shown.
static int normal_drawing_width() { return panel_shown ? screen_width - PANEL_WIDTH : screen_width; }

// ---------------------------------------------------------------- set_zoom

// Rewrites every figure's view geometry from its diagram geometry at the new
// zoom.  At zoom 1.0 the view geometry is the master, so it is first copied
// into the diagram geometry to keep the edits made there.  Walks the nodes so
// that a walk of the caller keeps its cursor.
static void rescale_figures(float new_zoom) {
    double z = new_zoom;
    bool at_one = zoom == 1.0f;
    for (ListNode* node = list_next_node(diagram.figures, nullptr); node;
         node = list_next_node(diagram.figures, node)) {
        Figure* f = static_cast<Figure*>(node->data);
        if (at_one) {
            f->top = f->view_top;
            f->left = f->view_left;
            f->height = f->view_height;
            f->width = f->view_width;
        }
        f->view_top = trunc16(f->top * z);
        f->view_left = trunc16(f->left * z);
        f->view_height = trunc16(f->height * z);
        f->view_width = trunc16(f->width * z);
    }
}

// The origin on one axis that keeps the anchor under the same screen
// position, pulled back inside the diagram limits.
static int16_t anchored_origin(int16_t anchor, int fixed, int16_t origin, int16_t screen_extent) {
    double z = zoom;
    int16_t o = trunc16(anchor * z - (fixed - origin));
    if (o < DIAGRAM_MIN * z)
        o = trunc16(DIAGRAM_MIN * z);
    else if (o + screen_extent > DIAGRAM_MAX * z)
        o = trunc16(DIAGRAM_MAX * z - screen_extent);
    return o;
}

// The zoom change proper.  given_y and given_x say whether origin_y and
// origin_x are to be installed as they are; an origin not given is computed
// from the anchor and kept inside the diagram limits.
static void change_zoom(float new_zoom, bool given_y, int16_t origin_y, bool given_x, int16_t origin_x) {
    int gy = pointer_y;
    int gx = pointer_x;
    if (new_zoom == zoom) {
        if (!given_y)
            return;
    } else {
        if (new_zoom <= 0.08 || new_zoom >= 2.0)
            return;
        if (new_zoom > 0.9 && new_zoom < 1.1)
            new_zoom = 1.0f;
        // Near the panel the software pointer is taken off (the redraw puts
        // it back), and over the panel the centre of the drawing area stays.
        if (pointer_near_panel())
            soft_pointer_hide();
        if (pointer_over_panel() || zoom_about_centre) {
            gy = view_origin_y + screen_height / 2;
            gx = view_origin_x + drawing_right / 2;
        }
        zoom_about_centre = 0;
        if (zoom == 1.0f)
            panel_update_zoom_label();
        rescale_figures(new_zoom);
        double z = zoom;
        if (gy != trunc16(zoom_anchor_y * z))
            zoom_anchor_y = trunc16(gy / z);
        if (gx != trunc16(zoom_anchor_x * z))
            zoom_anchor_x = trunc16(gx / z);
        zoom = new_zoom;
        if (zoom == 1.0f || !hercules_display())
            panel_update_zoom_label();
    }
    int16_t oy = given_y ? origin_y : anchored_origin(zoom_anchor_y, gy, view_origin_y, screen_height);
    int16_t ox = given_x ? origin_x : anchored_origin(zoom_anchor_x, gx, view_origin_x, screen_width);
    set_view_origin(oy, ox);
    read_pointer();
    redraw_view();
}

// The one operation that changes the zoom: rescales the figures, keeps the
// point under the pointer (or the centre of the drawing area) fixed on the
// screen, installs the origin and redraws.  An origin of 0 is computed; an
// explicit one is installed as given.
void set_zoom(float new_zoom, int16_t origin_y, int16_t origin_x) {
    change_zoom(new_zoom, origin_y != 0, origin_y, origin_x != 0, origin_x);
}

// The zoom change with an origin that is installed as it is even where it is
// 0, which set_zoom would take for "compute it": Goto Home and the overview's
// way back install origins that may be 0.
static void set_zoom_and_origin(float new_zoom, int16_t origin_y, int16_t origin_x) {
    change_zoom(new_zoom, true, origin_y, true, origin_x);
}

// ---------------------------------------------------------------- zoom steps

bool can_zoom_in() { return static_cast<double>(zoom) * zoom_step < 2.0; }
bool can_zoom_out() { return static_cast<double>(zoom) / zoom_step > 0.08; }
bool is_zoomed() { return zoom != 1.0f; }

int zoom_in() {
    set_zoom(static_cast<float>(static_cast<double>(zoom) * zoom_step), 0, 0);
    return 0;
}

int zoom_out() {
    float step_out = static_cast<float>(1.0 / zoom_step);
    set_zoom(static_cast<float>(static_cast<double>(zoom) * step_out), 0, 0);
    return 0;
}

// 1.0 divided four times by the zoom step, rounded to float32 each time.
static float overview_zoom() {
    float z = 1.0f;
    for (int i = 0; i < 4; ++i)
        z = static_cast<float>(z / static_cast<double>(zoom_step));
    return z;
}

int zoom_toggle() {
    if (zoom == 1.0f) {
        if (last_zoom == 0.0f)
            last_zoom = overview_zoom();
        set_zoom(last_zoom, 0, 0);
    } else {
        last_zoom = zoom;
        set_zoom(1.0f, 0, 0);
    }
    return 0;
}

// ---------------------------------------------------------------- the overview

// The View feature: zooms far out and lets the user place a frame of the
// normal screen's size over the diagram; a click (or any key but Esc) brings
// that place into the normal view at zoom 1.0, Esc or the command panel puts
// everything back as it was.
int view_overview() {
    float saved_zoom = zoom;
    int16_t saved_y = view_origin_y;
    int16_t saved_x = view_origin_x;
    if (key_waiting())
        read_key();
    if (zoom >= 1.0f) {
        zoom_about_centre = 1;
        set_zoom(overview_zoom(), 0, 0);
    }
    int h = static_cast<int>(screen_height * static_cast<double>(zoom));
    int w = static_cast<int>(normal_drawing_width() * static_cast<double>(zoom));
    int top = pointer_y - h / 2;
    int left = pointer_x - w / 2;
    draw_frame(top, left, h, w);
    screen_redrawn = 0;
    bool cancel = wait_buttons_released(true, false) == 27;
    while (!cancel) {
        EventKind ev = wait_event(false, false);
        if (ev == MOTION) {
            if (!screen_redrawn)
                draw_frame(top, left, h, w);
            top = pointer_y - h / 2;
            left = pointer_x - w / 2;
            draw_frame(top, left, h, w);
            screen_redrawn = 0;
            continue;
        }
        if (ev == KEY) {
            uint8_t c = read_console_char();
            if (c == 0)
                read_console_char();
            if (c == 27) {
                cancel = true;
                break;
            }
        }
        if (pointer_over_panel()) {
            cancel = true;
            break;
        }
        break;  // a button change, or any other key, picks the place
    }
    if (cancel) {
        set_zoom_and_origin(saved_zoom, saved_y, saved_x);
        return 0;
    }
    set_view_origin(static_cast<int16_t>(pointer_y - screen_height / 2),
                    static_cast<int16_t>(pointer_x - normal_drawing_width() / 2));
    if (saved_zoom != 1.0f && zoom == saved_zoom)
        last_zoom = zoom;
    set_zoom(1.0f, 0, 0);
    return 0;
}

// ---------------------------------------------------------------- Goto Home

// Brings the middle of the figures' bounding box to the middle of the drawing
// area at the current zoom.  A junction point (an INVISIBLE figure without
// text that has connectors) counts as its centre point only.
int goto_home() {
    ListNode* node = list_next_node(diagram.figures, nullptr);
    if (!node)
        return 0;
    int top = 32767, left = 32767, bottom = -32768, right = -32768;
    for (; node; node = list_next_node(diagram.figures, node)) {
        const Figure* f = static_cast<const Figure*>(node->data);
        int t = f->top, l = f->left, b = f->top + f->height - 1, r = f->left + f->width - 1;
        if (f->type == INVISIBLE && !f->text && f->connections > 0) {
            t = b = f->top + f->height / 2;
            l = r = f->left + f->width / 2;
        }
        if (t < top) top = t;
        if (l < left) left = l;
        if (b > bottom) bottom = b;
        if (r > right) right = r;
    }
    int cy = (top + bottom) / 2;
    int cx = (left + right) / 2;
    double z = zoom;
    int16_t oy = trunc16(z * cy - screen_height / 2);
    int16_t ox = trunc16(z * cx - screen_width / 2);
    if (panel_shown)
        ox = static_cast<int16_t>(ox + PANEL_WIDTH / 2);
    set_zoom_and_origin(zoom, oy, ox);
    return 0;
}

// ---------------------------------------------------------------- arrow keys

// Moves the window by a fraction of the screen (SCREENS_PER_ARW), kept
// inside the diagram limits, and redraws.  Scroll Down moves the window down
// the diagram, so the drawing moves up on the screen.
int scroll_by_arrow(int direction) {
    double fraction = screens_per_arrow;
    double z = zoom;
    int16_t oy = view_origin_y;
    int16_t ox = view_origin_x;
    if (direction == SCROLL_DOWN || direction == SCROLL_UP) {
        int step = static_cast<int>(screen_height * fraction);
        if (direction == SCROLL_DOWN) {
            oy = static_cast<int16_t>(oy + step);
            if ((oy + screen_height) / z > DIAGRAM_MAX)
                oy = trunc16(DIAGRAM_MAX * z - screen_height);
        } else {
            oy = static_cast<int16_t>(oy - step);
            if (oy / z < DIAGRAM_MIN)
                oy = trunc16(DIAGRAM_MIN * z);
        }
    } else if (direction == SCROLL_LEFT || direction == SCROLL_RIGHT) {
        int step = static_cast<int>(normal_drawing_width() * fraction);
        if (direction == SCROLL_RIGHT) {
            ox = static_cast<int16_t>(ox + step);
            if ((ox + screen_width) / z > DIAGRAM_MAX)
                ox = trunc16(DIAGRAM_MAX * z - screen_width);
        } else {
            ox = static_cast<int16_t>(ox - step);
            if (ox / z < DIAGRAM_MIN)
                ox = trunc16(DIAGRAM_MIN * z);
        }
    } else {
        return 0;
    }
    if (pointer_near_panel())
        soft_pointer_hide();
    set_view_origin(oy, ox);
    read_pointer();
    redraw_view();
    return 0;
}
