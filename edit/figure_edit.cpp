// Creating, moving and sizing figures.
//
// Every change of a figure follows the exclusive-or order: its connectors
// and the figure are erased, the record changes, and the figure and its
// connectors are drawn again.  Rubber-band outlines are taken away by
// drawing them again unless a redraw (automatic scrolling) has removed them.
#include "edit/figure_edit.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "core/panel.h"
#include "display/pointer.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "edit/hypertext.h"
#include "edit/selection.h"
#include "model/diagram_file.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/properties.h"

// Creates, sizes and moves figures by the pointer, and snaps them to the grid. Callers pass
// creation and sizing in view units; the functions divide by the zoom, fix the diagram geometry
// and derive the view geometry from it, while moves work in diagram units. The interactive loops
// wait for events, redraw on each motion and end on a button change or a key, with Esc cancelling.
// The rubber variables hold the outline now on the screen, so the same values must be drawn once
// more to remove it.
int16_t rubber_top = 0, rubber_left = 0, rubber_height = 0, rubber_width = 0;

namespace {

// The diagram area, diagram units: moved figures stay inside it.
const int DIAGRAM_LOW = 100;
const int DIAGRAM_HIGH = 14500;
// The smallest figure a drag creates: 8 rows and 8 x cols_per_row columns.
const int SMALLEST_SIZE = 8;
// Free memory below this after creating is worth a warning.
const uint32_t LOW_MEMORY_BYTES = 10000;
const uint8_t ESC = 27;

void hide_pointers() {
    pointer_hide();
    soft_pointer_hide();
}

void show_pointers() {
    pointer_show();
    soft_pointer_show();
}

// Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2; snapping and centring count on this when
// they compare sizes.
int16_t trunc16(double v) { return static_cast<int16_t>(static_cast<int>(v)); }

// Reads a waiting key as the console gives it, the scan code of an extended
// key too; the character (0 for an extended key).
uint8_t consume_key() {
    uint8_t c = read_console_char();
    if (c == 0) read_console_char();
    return c;
}

// The next node is read from n after fn has run, so fn must not take the connector out of the
// list. A connector with both ends on f is visited once, which matters because drawing it twice
// would cancel an exclusive-or erase.
template <typename Fn>
void each_connector_of(const Figure* f, Fn fn) {
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
        Connector* c = static_cast<Connector*>(n->data);
        if (c->from == f || c->to == f) fn(c);
    }
}

void erase_with_connectors(Figure* f) {
    each_connector_of(f, [](Connector* c) { erase_connector(c); });
    draw_figure(f);
}

// The figure must already have its new geometry, as the connectors are routed again from it. Pairs
// with one earlier erase_with_connectors; a lone call would leave a stale or inverted image.
void draw_with_connectors(Figure* f) {
    draw_figure(f);
    each_connector_of(f, [](Connector* c) { route_connector(c); });
}

// Sets the position only; after a change of height or width the view size has to be set
// separately.
void view_position_from_diagram(Figure* f) {
    const double z = zoom;
    f->view_top = trunc16(f->top * z);
    f->view_left = trunc16(f->left * z);
}

void memory_check() {
    if (!dos_memory_probe(LOW_MEMORY_BYTES)) show_message("WARNING: memory is low");
}

// Takes view units. Negative sizes, which a centred drag of no distance gives (2 * 0 - 1 = -1),
// fail here too.
bool large_enough(int height, int width) {
    return height >= SMALLEST_SIZE && width >= SMALLEST_SIZE * static_cast<double>(cols_per_row);
}

// The bounding rows and columns of the figures a move of the sets moves on
// each axis (diagram units); low > high when none moves on that axis.
struct Extent {
    // The limits start crossed, so an axis with no figure on it keeps low > high and clamp_shift
    // leaves its displacement alone.
    int low_y = DIAGRAM_HIGH + 1, high_y = DIAGRAM_LOW - 1;
    int low_x = DIAGRAM_HIGH + 1, high_x = DIAGRAM_LOW - 1;
};

// The rows come from the figures that move vertically and the columns from those that move
// horizontally, so a figure that moves on one axis does not limit the other. The high limits are
// top + height and left + width, one past the last row or column.
Extent moved_extent() {
    Extent e;
    auto rows = [&](const Figure* f) {
        if (f->top < e.low_y) e.low_y = f->top;
        if (f->top + f->height > e.high_y) e.high_y = f->top + f->height;
    };
    auto cols = [&](const Figure* f) {
        if (f->left < e.low_x) e.low_x = f->left;
        if (f->left + f->width > e.high_x) e.high_x = f->left + f->width;
    };
    for (ObjectList* l : {&move_set.both_figures, &move_set.vertical_figures})
        for (ListNode* n = list_next_node(*l, nullptr); n; n = list_next_node(*l, n))
            rows(static_cast<Figure*>(n->data));
    for (ObjectList* l : {&move_set.both_figures, &move_set.horizontal_figures})
        for (ListNode* n = list_next_node(*l, nullptr); n; n = list_next_node(*l, n))
            cols(static_cast<Figure*>(n->data));
    return e;
}

// A displacement held so that the moved figures stay inside the diagram
// area (when they fit in it at all).
int clamp_shift(int d, int low, int high) {
    // With low 150 and high 400, a d of -80 would bring the low side to 70, so -50 is returned and
    // the side stops at 100. Figures that begin outside the area are pulled in even when d is 0.
    // An extent larger than the area is not held, since no displacement could satisfy both ends.
    if (low > high || high - low > DIAGRAM_HIGH - DIAGRAM_LOW) return d;
    if (low + d < DIAGRAM_LOW) return DIAGRAM_LOW - low;
    if (high + d > DIAGRAM_HIGH) return DIAGRAM_HIGH - high;
    return d;
}

// The frame of a custom figure's member: the group's box, diagram units.
FigureBox group_box(const Figure* f) {
    // Both gaps count from the member's own top or left, the second one to the last row or column
    // inside the box, hence the + 1. A member at top 200 with gaps 30 and 69 gives a box with top
    // 170 and height 100, whose last row is 269.
    return FigureBox{static_cast<int16_t>(f->top - f->group_top_gap), static_cast<int16_t>(f->left - f->group_left_gap),
                     static_cast<int16_t>(f->group_top_gap + f->group_bottom_gap + 1),
                     static_cast<int16_t>(f->group_left_gap + f->group_right_gap + 1)};
}

// Returns null when the group has no member with role 2. Call it only for a figure whose group is
// not 0, since ungrouped figures share that value.
Figure* group_frame(const Figure* f) {
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        Figure* g = static_cast<Figure*>(n->data);
        if (g->group == f->group && g->group_role == 2) return g;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- snapping

int snap_centre(int a) {
    // Rounds to the nearest multiple of half the grid, a tie going up; the mask needs a grid size
    // that is a power of two. With grid 16, 11 gives 8, 12 gives 16 and -5 gives -8, so
    // displacements can be snapped as well as positions.
    const int g = grid_size;
    return (a + g / 4) & ~(g / 2 - 1);
}

// Rounds to the nearest multiple of the grid, then adds 1 so that the size is odd and has a middle
// row. With grid 16, 20 gives 17 and 24 gives 33; 0 gives 1. A size already snapped stays: 17
// gives 17.
int snap_span(int a) {
    const int g = grid_size;
    return ((a + g / 2) & ~(g - 1)) + 1;
}

// Rounds up instead of to the nearest, and the result is larger than a: with grid 16, 16 gives 17
// and 17 gives 33.
int snap_size_up(int a) {
    const int g = grid_size;
    return ((a + g - 1) & ~(g - 1)) + 1;
}

// Snaps a box given at zoom_factor in place, working in diagram units and scaling back, and tells
// whether anything changed. Sizes change only with snap_sides on, and not for circles or junction
// points, which have only their centre snapped.
bool snap_box(int16_t& top, int16_t& left, int16_t& height, int16_t& width, int type, float zoom_factor,
              bool positions_only) {
    if (!snap_centers || type == LABEL) return false;
    const double z = zoom_factor;
    const int16_t t = top, l = left, h = height, w = width;
    if (snap_sides && !positions_only && type != CIRCLE && type != INVISIBLE) {
        height = trunc16(snap_span(static_cast<int>(height / z)) * z);
        width = trunc16(snap_span(static_cast<int>(width / z)) * z);
    }
    // The size must be settled first because the centre is taken from it. With grid 16 and zoom 1,
    // top 103 and height 20 become height 17, centre 103 + 8 = 111 snapped to 112, and top 104;
    // the first and last rows, 104 and 120, then both lie on half-grid lines.
    top = trunc16(snap_centre(static_cast<int>((height / 2 + top) / z)) * z - height / 2);
    left = trunc16(snap_centre(static_cast<int>((width / 2 + left) / z)) * z - width / 2);
    return top != t || left != l || height != h || width != w;
}

// At zoom 1.0 the view geometry is the one that counts.  The position locks
// hold against snapping as against every other move.
void snap_figure(Figure* f) {
    if (!f || !snap_centers) return;
    if (zoom == 1.0f) {
        f->top = f->view_top;
        f->left = f->view_left;
        f->height = f->view_height;
        f->width = f->view_width;
    }
    // A group member is snapped by the group's box, and only the displacement of that box is
    // applied to it. Members that describe the same box therefore shift alike and keep their
    // places relative to each other.
    FigureBox box = f->group != 0 ? group_box(f) : figure_bounds(f, true);
    const FigureBox before = box;
    if (!snap_box(box.top, box.left, box.height, box.width, f->type, 1.0f, true)) return;
    int top = f->top + (box.top - before.top);
    int left = f->left + (box.left - before.left);
    if (f->locks & LOCK_VERTICAL_POSITION) top = f->top;
    if (f->locks & LOCK_HORIZONTAL_POSITION) left = f->left;
    // Leaves before anything is erased, so a figure already in place or held by its locks neither
    // flickers nor marks the diagram as modified.
    if (top == f->top && left == f->left) return;
    erase_with_connectors(f);
    f->top = static_cast<int16_t>(top);
    f->left = static_cast<int16_t>(left);
    diagram.modified = 1;
    view_position_from_diagram(f);
    draw_with_connectors(f);
}

// ---------------------------------------------------------------- creating

const char* figure_failure_message() { return make_room_for(1, 0) ? "Out of memory" : MSG_TOO_MANY_OBJECTS; }

// Takes the box in view units and returns null, with nothing drawn, when the object limit or
// memory stops it; the caller shows the message.
Figure* create_figure(int top, int left, int height, int width, int type) {
    if (!make_room_for(1, 0)) return nullptr;
    Figure* f = new_figure();
    if (!f) return nullptr;
    f->connections = 0;
    f->font = static_cast<uint8_t>(settings.default_font);
    f->text_align = static_cast<uint8_t>(settings.default_align);
    f->type = static_cast<uint8_t>(type);
    f->locks = settings.default_locks;
    if (type == LABEL) {
        f->text_align = 0;
        f->locks = 0;
    }
    // The side that is too long for a round shape is cut to match the other, keeping its centre,
    // so the circle fits inside the box asked for. The factors convert between rows and columns,
    // which need not be equally large on the screen.
    if (type == CIRCLE) {
        if (width * static_cast<double>(rows_per_col) > height) {
            const int centre = left + width / 2;
            width = static_cast<int>(height * static_cast<double>(cols_per_row));
            left = centre - width / 2;
        } else {
            const int centre = top + height / 2;
            height = static_cast<int>(width * static_cast<double>(rows_per_col));
            top = centre - height / 2;
        }
    }
    const double z = zoom;
    f->top = trunc16(top / z);
    f->left = trunc16(left / z);
    f->height = trunc16(height / z);
    f->width = trunc16(width / z);
    // The values are in diagram units by now, hence the factor 1.0 whatever the zoom.
    snap_box(f->top, f->left, f->height, f->width, type, 1.0f, false);
    // The smallest size that holds the figure, raised about the centre.
    const FigureSize least = text_box_size(f);
    // Comes after snapping, so room for the text wins over the grid. A height of 20 at top 100
    // with a least height of 31 becomes top 95 and height 31, and the centre stays at 110.
    if (f->height < least.height) {
        f->top = static_cast<int16_t>(f->top - (least.height - f->height) / 2);
        f->height = least.height;
    }
    if (f->width < least.width) {
        f->left = static_cast<int16_t>(f->left - (least.width - f->width) / 2);
        f->width = least.width;
    }
    f->view_top = trunc16(f->top * z);
    f->view_left = trunc16(f->left * z);
    f->view_height = trunc16(f->height * z);
    f->view_width = trunc16(f->width * z);
    draw_figure(f);
    diagram.modified = 1;
    return f;
}

void create_by_drag() {
    // Tries an allocation of a figure's size before the drag starts, so that the user does not
    // draw an outline in vain. The block is given back at once, and create_figure can still fail
    // later.
    void* probe = make_room_for(1, 0) ? dos_alloc(sizeof(Figure)) : nullptr;
    if (!probe) {
        show_message(figure_failure_message());
        return;
    }
    dos_free(probe);
    // Stays on until the last outline has been removed, so that each outline is drawn and erased
    // under the same setting.
    const uint8_t saved_show_invisible = show_invisible;
    show_invisible = 1;
    const int type = settings.default_type;
    int16_t y0 = static_cast<int16_t>(pointer_y), x0 = static_cast<int16_t>(pointer_x);
    int16_t h0 = 0, w0 = 0;
    snap_box(y0, x0, h0, w0, type, zoom, false);
    set_pointer_position(y0, x0);
    rubber_top = y0;
    rubber_left = x0;
    rubber_height = 0;
    rubber_width = 0;
    draw_shape(type, rubber_top, rubber_left, rubber_height, rubber_width);
    screen_redrawn = 0;
    bool cancelled = false;
    for (;;) {
        show_pointers();
        EventKind event = wait_event(false, false);
        if (event != MOTION) {
            hide_pointers();
            if (event == KEY) cancelled = consume_key() == ESC;
            break;
        }
        const int dh = std::abs(static_cast<int>(pointer_y) - y0);
        const int dw = std::abs(static_cast<int>(pointer_x) - x0);
        int16_t top, left, height, width;
        // A circle grows from its centre at the starting point through the pointer. The column
        // distance is first converted to rows: 30 rows and the equivalent of 40 rows give a radius
        // of 50 and a height of 100.
        if (type == CIRCLE) {
            const double a = static_cast<int>(dw * static_cast<double>(rows_per_col));
            const double r = std::sqrt(static_cast<double>(dh) * dh + a * a);
            height = trunc16(2.0 * r);
            width = trunc16(2.0 * r * cols_per_row);
            top = static_cast<int16_t>(y0 - height / 2);
            left = static_cast<int16_t>(x0 - width / 2);
        } else {
            // The odd size keeps the starting point in the middle: 10 rows away gives height 19,
            // from y0 - 9 to y0 + 9.
            height = static_cast<int16_t>(create_centered ? 2 * dh - 1 : dh);
            width = static_cast<int16_t>(create_centered ? 2 * dw - 1 : dw);
            int16_t dummy_top = 0, dummy_left = 0;
            snap_box(dummy_top, dummy_left, height, width, type, zoom, false);
            if (create_centered) {
                top = static_cast<int16_t>(y0 - height / 2);
                left = static_cast<int16_t>(x0 - width / 2);
            } else {
                // A snapped size counts both end rows, so a drag upward needs one row back to keep
                // the starting row in the figure: y0 160 and height 17 give rows 144 to 160.
                const int above = snap_centers && zoom == 1.0f ? 1 : 0;
                top = static_cast<int16_t>(pointer_y < static_cast<uint16_t>(y0) ? y0 - height + above : y0);
                left = static_cast<int16_t>(pointer_x < static_cast<uint16_t>(x0) ? x0 - width + above : x0);
                // Without snapping the distance is one short of the rows it spans: 10 rows away
                // covers 11, counting both the start and the pointer.
                if (!snap_centers) {
                    height = static_cast<int16_t>(height + 1);
                    width = static_cast<int16_t>(width + 1);
                }
            }
        }
        const bool changed = top != rubber_top || left != rubber_left || height != rubber_height ||
                             width != rubber_width;
        if (changed || screen_redrawn) {
            hide_pointers();
            if (!screen_redrawn) draw_shape(type, rubber_top, rubber_left, rubber_height, rubber_width);
            rubber_top = top;
            rubber_left = left;
            rubber_height = height;
            rubber_width = width;
            draw_shape(type, rubber_top, rubber_left, rubber_height, rubber_width);
            screen_redrawn = 0;
        }
    }
    if (!screen_redrawn) draw_shape(type, rubber_top, rubber_left, rubber_height, rubber_width);
    show_invisible = saved_show_invisible;
    // An outline below the smallest size, such as a plain click, creates no figure and leaves the
    // default size alone, but the type still counts as used below.
    if (!cancelled && large_enough(rubber_height, rubber_width)) {
        snap_box(rubber_top, rubber_left, rubber_height, rubber_width, type, zoom, false);
        Figure* f = create_figure(rubber_top, rubber_left, rubber_height, rubber_width, type);
        if (!f) {
            show_message(figure_failure_message());
            return;
        }
        if (zoom != 1.0f) snap_figure(f);
        settings.default_height = rubber_height;
        settings.default_width = rubber_width;
    }
    if (cancelled) return;
    recent_type_use(type);
    memory_check();
}

// ---------------------------------------------------------------- sizing

void resize_figure(Figure* f, bool ignore_locks, int new_type, int width, int height) {
    if (!f) return;
    const double z = zoom;
    int16_t h = trunc16(height / z), w = trunc16(width / z);
    const uint8_t saved_locks = f->locks;
    if (ignore_locks) f->locks = 0;
    const FigurePoint view_centre = figure_centre(f, false);
    const FigurePoint diagram_centre = figure_centre(f, true);
    const bool member = f->group != 0;
    const bool retype = new_type >= 0 && !member;
    const uint8_t old_type = f->type;
    // The new type is set just long enough to measure and snap the figure as it will be. The old
    // one must return before the erase, which has to draw exactly the shape that is on the screen.
    if (retype) f->type = static_cast<uint8_t>(new_type);
    const FigureSize least = text_box_size(f);
    if (h < least.height) h = least.height;
    if (w < least.width) w = least.width;
    int16_t dummy_top = 0, dummy_left = 0;
    snap_box(dummy_top, dummy_left, h, w, f->type, 1.0f, false);
    const bool circle = f->type == CIRCLE;
    f->type = old_type;
    if (circle) keep_circle_round(&h, &w);
    if (h == f->height && w == f->width && (member || new_type < 0 || new_type == f->type)) {
        f->locks = saved_locks;
        return;
    }
    erase_with_connectors(f);
    if (retype) f->type = static_cast<uint8_t>(new_type);
    // A circle with one side locked cannot change the other and stay round, so neither side is
    // changed.
    const bool circle_kept = f->type == CIRCLE && (member || (f->locks & (LOCK_HEIGHT | LOCK_WIDTH)));
    if (!circle_kept) {
        if (h != f->height && !(f->locks & LOCK_HEIGHT) && !member) {
            diagram.modified = 1;
            f->height = h;
            f->view_height = trunc16(h * z);
            f->view_top = static_cast<int16_t>(view_centre.y - f->view_height / 2);
            f->top = trunc16(f->view_top / z);
            // At other zooms the position is worked out again from the diagram centre, because a
            // trip through view units would lose rows to rounding.
            if (zoom != 1.0f) {
                f->top = static_cast<int16_t>(diagram_centre.y - f->height / 2);
                f->view_top = trunc16(f->top * z);
            }
        }
        if (w != f->width && !(f->locks & LOCK_WIDTH) && !member) {
            diagram.modified = 1;
            f->width = w;
            f->view_width = trunc16(w * z);
            f->view_left = static_cast<int16_t>(view_centre.x - f->view_width / 2);
            f->left = trunc16(f->view_left / z);
            if (zoom != 1.0f) {
                f->left = static_cast<int16_t>(diagram_centre.x - f->width / 2);
                f->view_left = trunc16(f->left * z);
            }
        }
    }
    draw_with_connectors(f);
    f->locks = saved_locks;
}

// Returns false when several figures are selected or none lies under the pointer. A true result
// means that a figure was found, even if it is one that cannot be sized.
bool size_interactive() {
    if (list_count(diagram.selected_figures) > 1) {
        show_message("At most one figure should be selected");
        return false;
    }
    Figure* f = nullptr;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n && !f; n = list_next_node(diagram.figures, n))
        if (figure_hit(static_cast<Figure*>(n->data))) f = static_cast<Figure*>(n->data);
    if (!f) return false;
    // The pointer is about to be put on the lower right corner, so that corner has to be on the
    // screen.
    if (f->view_top + f->view_height - view_origin_y > screen_height ||
        f->view_left + f->view_width - view_origin_x > screen_width)
        return true;
    if (f->type == LABEL || f->group != 0 ||
        (f->type == INVISIBLE && !figure_has_text(f) && !show_invisible && !f->selected))
        return true;
    const uint8_t saved_modified = diagram.modified;
    diagram.modified = 1;
    // Asking for the present size applies the least size and the snapping before the drag. The
    // size saved below, which Esc brings back, is the one after this step.
    resize_figure(f, false, -1, f->view_width, f->view_height);
    if (snap_centers) snap_figure(f);
    const int16_t saved_height = f->view_height, saved_width = f->view_width;
    set_pointer_position(f->view_top + f->view_height, f->view_left + f->view_width);
    int requested_height = saved_height, requested_width = saved_width;
    for (;;) {
        show_pointers();
        EventKind event = wait_event(false, false);
        hide_pointers();
        if (event == MOTION) {
            const FigurePoint centre = figure_centre(f, false);
            // The centre stays put, so the size is twice the pointer's distance from it: centre
            // row 200 and pointer row 230 ask for height 60.
            requested_height = 2 * std::abs(static_cast<int>(pointer_y) - centre.y);
            requested_width = 2 * std::abs(static_cast<int>(pointer_x) - centre.x);
            resize_figure(f, false, -1, requested_width, requested_height);
            continue;
        }
        if (event == KEY && consume_key() == ESC) {
            resize_figure(f, false, -1, saved_width, saved_height);
            diagram.modified = saved_modified;
            return true;
        }
        break;
    }
    // The defaults take the size asked for, not the one that snapping or the text allowed, and
    // only on an axis where the figure really changed.
    if (f->view_height != saved_height) settings.default_height = static_cast<int16_t>(requested_height);
    if (f->view_width != saved_width) settings.default_width = static_cast<int16_t>(requested_width);
    return true;
}

int size_feature() {
    if (list_count(diagram.selected_figures) < 2) {
        show_message("Two or more figures should be selected");
        return 0;
    }
    const Figure* model = static_cast<const Figure*>(list_first(diagram.selected_figures));
    settings.default_height = model->view_height;
    settings.default_width = model->view_width;
    const uint8_t saved_snap = snap_centers;
    // resize_figure would otherwise round the model's size to the grid, and the figures would not
    // match it. Locks and least text sizes still hold.
    snap_centers = 0;
    for (ListNode* n = list_next_node(diagram.selected_figures, nullptr); n;
         n = list_next_node(diagram.selected_figures, n)) {
        Figure* f = static_cast<Figure*>(n->data);
        if (f->group == 0) resize_figure(f, false, -1, settings.default_width, settings.default_height);
    }
    snap_centers = saved_snap;
    deselect_after_operation();
    return 0;
}

// ---------------------------------------------------------------- moving

bool move_figure_to(int y, int x, Figure* f) {
    draw_figure(f);
    const int a = y - f->drag_offset_y;
    const int b = x - f->drag_offset_x;
    const double z = zoom;
    if (!(f->locks & LOCK_VERTICAL_POSITION)) {
        f->top = static_cast<int16_t>(a);
        f->view_top = trunc16(a * z);
    }
    if (!(f->locks & LOCK_HORIZONTAL_POSITION)) {
        f->left = static_cast<int16_t>(b);
        f->view_left = trunc16(b * z);
    }
    draw_figure(f);
    return f->top == a && f->left == b;
}

// Neither draws nor looks at the locks, so it suits figures that are not on the screen, such as
// those in the paste buffer before they are brought back.
void shift_figure(int dy, int dx, Figure* f) {
    f->top = static_cast<int16_t>(f->top + dy);
    f->left = static_cast<int16_t>(f->left + dx);
    view_position_from_diagram(f);
}

bool move_sets(int old_y, int old_x, int new_y, int new_x) {
    if (old_y == new_y && old_x == new_x) return true;
    // Taken before new_x may be overwritten below, so a horizontal move that was asked for but
    // blocked is still reported as not reached.
    const bool rows = old_y != new_y, cols = old_x != new_x;
    const bool vertical = rows && !move_set.vertical_blocked;
    const bool horizontal = cols && !move_set.horizontal_blocked;
    auto each = [](ObjectList& l, auto fn) {
        for (ListNode* n = list_next_node(l, nullptr); n; n = list_next_node(l, n)) fn(n->data);
    };
    auto erase = [](void* c) { erase_connector(static_cast<Connector*>(c)); };
    auto draw = [](void* c) { route_connector(static_cast<Connector*>(c)); };
    // These conditions must match those of the drawing at the end, or exclusive-or drawing would
    // leave connectors missing or doubled.
    each(move_set.both_connectors, erase);
    if (vertical) each(move_set.vertical_connectors, erase);
    if (horizontal) each(move_set.horizontal_connectors, erase);
    if (move_set.horizontal_blocked) new_x = old_x;
    const int row = move_set.vertical_blocked ? old_y : new_y;
    bool reached = true;
    each(move_set.both_figures, [&](void* p) {
        Figure* f = static_cast<Figure*>(p);
        // The offsets are taken from the old point, so a move from row 300 to 310 takes a figure
        // from top 250 to 260.
        f->drag_offset_y = static_cast<int16_t>(old_y - f->top);
        f->drag_offset_x = static_cast<int16_t>(old_x - f->left);
        if (!move_figure_to(row, new_x, f)) reached = false;
    });
    if (rows && list_count(move_set.vertical_figures) != 0) {
        if (move_set.vertical_blocked) reached = false;
        else
            each(move_set.vertical_figures, [&](void* p) {
                Figure* f = static_cast<Figure*>(p);
                f->drag_offset_y = static_cast<int16_t>(old_y - f->top);
                // Measured from the new column, so the column cancels out and the figure moves on
                // rows only: new_x 420 and left 380 give offset 40 and left 380 again. The
                // horizontal figures below do the same with the row.
                f->drag_offset_x = static_cast<int16_t>(new_x - f->left);
                if (!move_figure_to(row, new_x, f)) reached = false;
            });
    }
    if (cols && list_count(move_set.horizontal_figures) != 0) {
        if (move_set.horizontal_blocked) reached = false;
        else
            each(move_set.horizontal_figures, [&](void* p) {
                Figure* f = static_cast<Figure*>(p);
                f->drag_offset_y = static_cast<int16_t>(row - f->top);
                f->drag_offset_x = static_cast<int16_t>(old_x - f->left);
                if (!move_figure_to(row, new_x, f)) reached = false;
            });
    }
    each(move_set.both_connectors, draw);
    if (vertical) each(move_set.vertical_connectors, draw);
    if (horizontal) each(move_set.horizontal_connectors, draw);
    if ((rows && move_set.vertical_blocked) || (cols && move_set.horizontal_blocked)) reached = false;
    return reached;
}

// Returns 0 when there is nothing to drag under the pointer, 1 when the operation is over, and 2
// when Esc ends a drag of nonzero mode; in that case the figures stay where they are and the
// selection is kept, for the caller to deal with.
int drag_selection(int mode) {
    const uint8_t saved_modified = diagram.modified;
    bool selected_here = false;
    if (list_count(diagram.selected_figures) != 0) {
        if (mode == 0) {
            bool on_selected = false;
            for (ListNode* n = list_next_node(diagram.selected_figures, nullptr); n && !on_selected;
                 n = list_next_node(diagram.selected_figures, n))
                on_selected = figure_hit(static_cast<Figure*>(n->data));
            if (!on_selected) return 0;
        }
    } else {
        Figure* f = nullptr;
        for (ListNode* n = list_next_node(diagram.figures, nullptr); n && !f; n = list_next_node(diagram.figures, n)) {
            Figure* g = static_cast<Figure*>(n->data);
            if (g->type != LABEL && figure_hit(g)) f = g;
        }
        if (!f) return 0;
        select_figure(f, false);
        // For a group member the frame's flags decide whether the click explodes or executes
        // instead of dragging.
        if (f->group != 0) {
            if (Figure* frame = group_frame(f)) f = frame;
        }
        if (f->auto_explode) {
            explode_feature();
            return 1;
        }
        if (f->auto_exec) {
            auto_exec_feature();
            return 1;
        }
        compute_move_sets(diagram.selected_figures);
        selected_here = true;
    }
    if (snap_centers)
        for (ListNode* n = list_next_node(diagram.selected_figures, nullptr); n;
             n = list_next_node(diagram.selected_figures, n))
            snap_figure(static_cast<Figure*>(n->data));

    const double z = zoom;
    const int start_y = static_cast<int>(pointer_y / z), start_x = static_cast<int>(pointer_x / z);
    int last_y = start_y, last_x = start_x;
    // Measured once, after snapping and before any move, because the displacements it limits count
    // from the start of the drag.
    const Extent extent = moved_extent();
    bool cancelled = false;
    for (;;) {
        show_pointers();
        EventKind event = wait_event(false, false);
        hide_pointers();
        if (event == MOTION) {
            // Counted from the starting point and not from the last step, so rounding does not add
            // up. At zoom 2, start 200 and pointer 431 give 15, which grid 16 snaps to 16.
            // Clamping comes last, so the diagram's edge wins over the grid.
            int dy = static_cast<int>(pointer_y / z - start_y);
            int dx = static_cast<int>(pointer_x / z - start_x);
            if (snap_centers) {
                dy = snap_centre(dy);
                dx = snap_centre(dx);
            }
            dy = clamp_shift(dy, extent.low_y, extent.high_y);
            dx = clamp_shift(dx, extent.low_x, extent.high_x);
            const int target_y = start_y + dy, target_x = start_x + dx;
            if (target_y != last_y || target_x != last_x) {
                move_sets(last_y, last_x, target_y, target_x);
                last_y = target_y;
                last_x = target_x;
            }
            continue;
        }
        if (event == KEY) {
            if (consume_key() == ESC) {
                diagram.modified = saved_modified;
                if (mode != 0) return 2;
                move_sets(last_y, last_x, start_y, start_x);
                cancelled = true;
            }
            break;
        }
        const bool down = (pointer_buttons & 7) != 0;
        // Mode 1 follows the pointer with no button held and ends on a press; other modes end when
        // the buttons are released.
        if (mode == 1 ? down : !down) break;
    }
    // A figure picked up only for this drag does not stay selected, whereas an earlier selection
    // follows the usual rule.
    if (selected_here) deselect_all();
    else deselect_after_operation();
    if (!cancelled) diagram.modified = 1;
    return 1;
}
