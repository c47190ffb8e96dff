// Making connections: connect mode, the interactive connection with its
// rubber band and the junction points of a chain, splitting a connector at
// a new junction point, destroying a connector, and the arrow kind and line
// style that new connectors take.
//
// Every change follows the exclusive-or order of the drawing: a connector
// is erased (drawn again) before its record or its figures change and drawn
// after; a new connector is drawn by new_connector, and a junction point
// shows its dot through the count of its ends.
#include <algorithm>
#include <cstdlib>

#include "core/panel.h"
#include "core/startup.h"
#include "display/pointer.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "model/diagram_file.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/properties.h"

uint8_t connect_mode = 0;

namespace {

const uint8_t ESC = 27;
// Free memory below this after a connection is worth a warning.
const uint32_t LOW_MEMORY_BYTES = 10000;

void hide_pointers() {
    pointer_hide();
    soft_pointer_hide();
}

void show_pointers() {
    pointer_show();
    soft_pointer_show();
}

bool shift_held() { return (shift_state() & (SHIFT_LEFT | SHIFT_RIGHT)) != 0; }

// Reads a waiting key as the console gives it, the scan code of an extended
// key too; the character (0 for an extended key).
uint8_t consume_key() {
    uint8_t c = read_console_char();
    if (c == 0)
        read_console_char();
    return c;
}

int16_t trunc16(double v) { return static_cast<int16_t>(static_cast<int>(v)); }

// The pointer's shape follows the mode; the software pointer is drawn again
// in the new shape where it was shown.
void set_connect_pointer(PointerShape shape) {
    const bool drawn = soft_pointer_drawn();
    soft_pointer_hide();
    set_pointer_shape(shape);
    if (drawn)
        soft_pointer_show();
}

// A junction point at a view box (diagram units: the box divided by the
// zoom, truncated): an INVISIBLE figure without text, drawn
// (it shows only with "show invisible boxes" until it has connectors).  Null
// when memory is exhausted.
Figure* new_junction(int top, int left, int height, int width) {
    if (!make_room_for(1, 0))
        return nullptr;
    Figure* f = new_figure();
    if (!f)
        return nullptr;
    const double z = zoom;
    f->type = INVISIBLE;
    f->top = trunc16(top / z);
    f->left = trunc16(left / z);
    f->height = trunc16(height / z);
    f->width = trunc16(width / z);
    // The view geometry comes from the diagram geometry, as it does after
    // every zoom change and every load: at a zoom other than 1.0 the box
    // asked for can lie a unit off it, and the point would move when the
    // diagram is zoomed or opened again.
    f->view_top = trunc16(f->top * z);
    f->view_left = trunc16(f->left * z);
    f->view_height = trunc16(f->height * z);
    f->view_width = trunc16(f->width * z);
    draw_figure(f);
    return f;
}

// A junction point of the connect operation, centred on the pointer.
Figure* junction_at_pointer(int height, int width) {
    return new_junction(pointer_y - height / 2, pointer_x - width / 2, height, width);
}

// Erases a figure without connectors and frees it.
void discard_figure(Figure* f) {
    draw_figure(f);
    free_figure(f);
}

// The first figure of the figures list under the pointer, labels left out
// unless asked for.
Figure* figure_under_pointer(bool labels) {
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        Figure* f = static_cast<Figure*>(n->data);
        if ((labels || f->type != LABEL) && figure_hit(f))
            return f;
    }
    return nullptr;
}

Connector* connector_between(ObjectList& list, const Figure* a, const Figure* b) {
    for (ListNode* n = list_next_node(list, nullptr); n; n = list_next_node(list, n)) {
        Connector* c = static_cast<Connector*>(n->data);
        if ((c->from == a && c->to == b) || (c->from == b && c->to == a))
            return c;
    }
    return nullptr;
}

// Takes a connector that has been erased out of the live lists and its ends
// off the counts of its figures.
void unlink_live_connector(Connector* c) {
    list_remove(diagram.selected_connectors, c);
    list_remove(diagram.connectors, c);
    c->selected = 0;
    uncount_end(c->from);
    uncount_end(c->to);
}

// The connector under the pointer split at a new junction point; the point,
// or null (see split_connector_at_pointer).
Figure* split_at_pointer(int mode) {
    if (list_count(diagram.selected_figures) != 0)
        return nullptr;
    Connector* old = nullptr;
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n && !old; n = list_next_node(diagram.connectors, n))
        if (connector_hit(static_cast<Connector*>(n->data)))
            old = static_cast<Connector*>(n->data);
    if (!old || same_group(old))
        return nullptr;

    Figure* from = old->from;
    Figure* to = old->to;
    const int y1 = old->y1, x1 = old->x1, y2 = old->y2, x2 = old->x2;
    const int start_y = pointer_y, start_x = pointer_x;
    const uint8_t saved_modified = diagram.modified;
    const int16_t saved_next_id = settings.next_id;

    // The point on the line: on an exactly horizontal or vertical line it
    // keeps the line's row or column.
    const int y = y1 == y2 ? y1 : pointer_y;
    const int x = x1 == x2 ? x1 : pointer_x;
    const double cpr = cols_per_row;
    const int width = static_cast<int>(8.0 * cpr);
    const int left = static_cast<int>(x - (8.0 * cpr / 2 - 1));

    // The arrowheads stay where they were: the old `from` end on the half
    // toward `from`, the old `to` end on the half toward `to`.  Insert Text
    // (mode 2) also puts them on the new point's side.
    int toward_from = 0, toward_to = 0;
    switch (old->arrows) {
    case 1:
        toward_from = mode == 2 ? 2 : 0;
        toward_to = 1;
        break;
    case 2:
        toward_from = 1;
        toward_to = mode == 2 ? 2 : 0;
        break;
    case 3:
        toward_from = toward_to = mode == 2 ? 3 : 1;
        break;
    default:
        break;
    }

    // Everything new is made first; when memory runs out on the way, what
    // was made goes again and the old connector is left as it was.
    Figure* point = new_junction(y - 4, left, 8, width);
    Connector* half_from = point ? new_connector(point, from, toward_from, old->line_style) : nullptr;
    Connector* half_to = half_from ? new_connector(point, to, toward_to, old->line_style) : nullptr;
    if (!half_to) {
        if (half_from)
            destroy_connector(half_from, true);
        if (point)
            discard_figure(point);
        settings.next_id = saved_next_id;
        diagram.modified = saved_modified;
        show_message(figure_failure_message());
        return nullptr;
    }
    for (Connector* half : {half_from, half_to}) {
        half->lock_horizontal = old->lock_horizontal;
        half->lock_vertical = old->lock_vertical;
        half->stiff = old->stiff;
    }
    diagram.modified = 1;

    // The old connector is erased as it was drawn (with the gap of its
    // label), then its label is taken off it and it is freed.
    Figure* label = old->label;
    erase_connector(old);
    detach_label(old);
    unlink_live_connector(old);
    dos_free(old);

    // The label goes to the half toward the end of the old line farther
    // from the pointer (toward `to` when both are as far).
    if (label) {
        const int to_from = std::max(std::abs(start_y - y1), std::abs(start_x - x1));
        const int to_to = std::max(std::abs(start_y - y2), std::abs(start_x - x2));
        Connector* keeper = to_from > to_to ? half_from : half_to;
        erase_connector(keeper);
        attach_label(label, keeper);
        if (label->highlighted) {
            // It was hidden while the old connector was selected.
            label->highlighted = 0;
            draw_figure(label);
        }
        route_connector(keeper);
    }

    if (mode == 1 || mode == 2) {
        const FigurePoint centre = figure_centre(point, false);
        set_pointer_position(centre.y, centre.x);
        if (mode == 1)
            drag_selection(0);
    }
    deselect_figure(point, false);
    return point;
}

// After a split inside connect: with centre snapping the new point and the
// pointer go to the nearest half-grid point together, so that the point is
// still under the pointer.
Figure* split_for_connect() {
    Figure* point = split_at_pointer(0);
    if (point && snap_centers) {
        snap_figure(point);
        const FigurePoint centre = figure_centre(point, false);
        set_pointer_position(centre.y, centre.x);
    }
    return point;
}

// The connector palette of the command panel is drawn before the change and
// after it: on the Hercules display, where it is drawn in exclusive-or, the
// first drawing takes the old picture away.  It is drawn on the hidden page
// and its cells are then copied to the visible one; the software pointer is
// taken off meanwhile when it is near the panel and could cover a cell.
template <typename Change>
void change_connector_defaults(Change change) {
    const bool hide = pointer_near_panel() && soft_pointer_drawn();
    if (hide)
        soft_pointer_hide();
    panel_draw_palette(true);
    change();
    panel_draw_palette(true);
    panel_copy_connector_palette();
    if (hide)
        soft_pointer_show();
}

}  // namespace

void start_connect_mode() {
    connect_mode = 1;
    set_connect_pointer(POINTER_CONNECT);
}

void set_default_arrows(int kind) {
    change_connector_defaults([kind] { settings.default_arrows = static_cast<int16_t>(kind); });
}

void set_default_line_style(int style) {
    change_connector_defaults([style] { settings.default_line_style = static_cast<int16_t>(style); });
}

void destroy_connector(Connector* c, bool free) {
    if (!c)
        return;
    if (c->list_state == STATE_LIVE) {
        erase_connector(c);
        unlink_live_connector(c);
    } else if (c->list_state == STATE_DELETED) {
        list_remove(diagram.deleted_connectors, c);
    }
    if (Figure* label = c->label) {
        detach_label(c);
        if (label->list_state == STATE_LIVE)
            draw_figure(label);
        free_figure(label);
    }
    if (free)
        dos_free(c);
}

bool split_connector_at_pointer(int mode) { return split_at_pointer(mode) != nullptr; }

int connect_feature() {
    if (list_count(diagram.selected_figures) > 1) {
        show_message("At most one figure should be selected");
        return 0;
    }
    connect(settings.default_arrows);
    return 0;
}

void connect(int k) {
    diagram.modified = 1;
    const double z = zoom;
    // 4.5 x 6.5 diagram units at the zoom, truncated, but never nothing: far
    // zoomed out the product is below one unit, and a point of no size could
    // never be hit again at any zoom, so its bend could never be moved.
    const int h = std::max(1, static_cast<int>(z * 9 / 2)), w = std::max(1, static_cast<int>(z * 13 / 2));
    bool completed = false;

    // The starting figure.
    Figure* start = nullptr;
    bool start_is_new = false;
    if (list_count(diagram.selected_figures) == 1) {
        start = static_cast<Figure*>(list_first(diagram.selected_figures));
    } else if (!pointer_over_panel()) {
        start = figure_under_pointer(false);
        if (!start && split_for_connect())
            start = figure_under_pointer(true);
        if (!start) {
            start = junction_at_pointer(h, w);
            if (!start)
                show_message(figure_failure_message());
            start_is_new = start != nullptr;
        }
    }

    if (start) {
        start_connect_mode();
        int segment_kind = k == 2 || k == 3 ? 2 : 0;
        Figure* current = start;
        for (;;) {
            // The rubber band: a connector from the current figure to a
            // point that follows the pointer, held where the pointer took it.
            const uint8_t saved_snap = snap_centers;
            snap_centers = 0;
            Figure* moving = junction_at_pointer(h, w);
            snap_centers = saved_snap;
            Connector* band = moving ? new_connector(current, moving, 0, settings.default_line_style) : nullptr;
            if (!band) {
                if (moving)
                    discard_figure(moving);
                show_message(figure_failure_message());
                break;
            }
            moving->drag_offset_y = static_cast<int16_t>(pointer_y - moving->view_top);
            moving->drag_offset_x = static_cast<int16_t>(pointer_x - moving->view_left);

            bool chain_ends = false;
            uint8_t key = 0;
            for (;;) {
                show_pointers();
                const EventKind event = wait_event(false, false);
                hide_pointers();
                if (event == MOTION) {
                    erase_connector(band);
                    draw_figure(moving);
                    moving->view_top = static_cast<int16_t>(pointer_y - moving->drag_offset_y);
                    moving->view_left = static_cast<int16_t>(pointer_x - moving->drag_offset_x);
                    moving->top = trunc16(moving->view_top / z);
                    moving->left = trunc16(moving->view_left / z);
                    draw_figure(moving);
                    route_connector(band);
                    continue;
                }
                if (event == BUTTONS) {
                    // The button of the select role (the right one unless
                    // TANO.CFG gives the roles to other buttons) ends the
                    // chain at a new junction point; the drag button goes on.
                    if (pointer_buttons & select_buttons)
                        chain_ends = true;
                    if (figure_hit(current))
                        continue;
                    break;
                }
                chain_ends = true;
                key = consume_key();
                break;
            }
            destroy_connector(band, true);
            discard_figure(moving);
            if (key == ESC || pointer_over_panel()) {
                if (current == start && start_is_new)
                    discard_figure(start);
                break;
            }

            // The target: a figure, a new point on a connector, or a new
            // point in empty space that becomes the next bend.
            Figure* target = figure_under_pointer(false);
            if (target == current)
                break;
            if (!target && split_for_connect())
                target = figure_under_pointer(false);
            if (!target) {
                Figure* point = junction_at_pointer(h, w);
                if (!point) {
                    show_message(figure_failure_message());
                    break;
                }
                if (chain_ends) {
                    target = point;
                } else {
                    Connector* c = new_connector(current, point, segment_kind, settings.default_line_style);
                    if (!c) {
                        show_message("Out of memory");
                        break;
                    }
                    if (auto_align)
                        straighten_connector(c);
                    if (auto_lock)
                        apply_auto_lock(c);
                    segment_kind = 0;
                    current = point;
                    if (wait_buttons_released(false, false) == ESC)
                        break;
                    continue;
                }
            }

            // The last segment, with the arrowhead at the end (and at the
            // start too when it is the only one).
            if (connector_between(diagram.connectors, current, target)) {
                show_message("Figures are already connected");
            } else {
                while (Connector* gone = connector_between(diagram.deleted_connectors, current, target))
                    destroy_connector(gone, true);
                const int kind = current == start ? k : (k == 1 || k == 3 ? 1 : 0);
                Connector* c = new_connector(current, target, kind, settings.default_line_style);
                if (!c) {
                    show_message("Out of memory");
                    break;
                }
                if (auto_align)
                    straighten_connector(c);
                if (auto_lock)
                    apply_auto_lock(c);
            }
            completed = true;
            break;
        }
    }

    if (completed) {
        if (!dos_memory_probe(LOW_MEMORY_BYTES))
            show_message("WARNING: memory is low");
        if (end_connect_mode && !shift_held())
            stop_connect_mode();
    } else {
        stop_connect_mode();
    }
    set_default_arrows(k);
    deselect_all();
}
