// Text entry: Insert Text, the text-entry loop with its keys and the type
// cycle of the Tab key, and the labels of connectors.
#include "edit/text_entry.h"

#include <cstdlib>
#include <cstring>

#include "core/features.h"
#include "core/panel.h"
#include "core/startup.h"
#include "display/figure_text.h"
#include "display/pointer.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "edit/figure_edit.h"
#include "edit/join_fit.h"
#include "edit/selection.h"
#include "edit/text_editing.h"
#include "platform/keyboard.h"
#include "ui/input.h"
#include "ui/line_editor.h"
#include "ui/message.h"
#include "ui/properties.h"

Figure* text_entry_figure = nullptr;

namespace {

const uint8_t ESC = 27;
const uint8_t TAB = 9;
const uint8_t BACKSPACE = 8;
const uint8_t ENTER = 13;
// Scan codes of the keys text entry knows.
enum : uint8_t {
    SCAN_Y = 21, SCAN_HOME = 71, SCAN_UP = 72, SCAN_GREY_MINUS = 74, SCAN_LEFT = 75, SCAN_RIGHT = 77,
    SCAN_GREY_PLUS = 78, SCAN_END = 79, SCAN_DOWN = 80, SCAN_DEL = 83, SCAN_CTRL_LEFT = 115,
    SCAN_CTRL_RIGHT = 116, SCAN_CTRL_END = 117, SCAN_CTRL_HOME = 119
};
// How far the pointer may move before text entry ends (with the preference
// on): 16 rows, or 16 rows' worth of columns.
const int MOVE_LIMIT = 16;
const char* const LABEL_PLACEHOLDER = "LABEL";

int empty_label_width() { return static_cast<int>(8.0 * static_cast<double>(cols_per_row)); }

bool is_custom_member(const Figure* f) { return f->group != 0; }

// Enter and the characters from the blank to "z" except "^" can be typed.
bool typeable(uint8_t c) { return c == ENTER || (c >= 32 && c <= 122 && c != '^'); }

void show_pointers() {
    pointer_show();
    soft_pointer_show();
}

void hide_pointers() {
    pointer_hide();
    soft_pointer_hide();
}

// ---------------------------------------------------------------- the type cycle

// One text entry's walk through the figure types for the Tab key: BOX,
// INVISIBLE, ROUNDED-CORNERED BOX, CIRCLE, the recent types of the command
// panel, then every other type in numeric order; then BOX again.  A type is
// offered once per pass.
struct TypeCycle {
    int presses;  // Tab presses so far in this pass
    int walk;     // the next type the numeric walk looks at
    bool offered[FIGURE_TYPE_COUNT];
};
TypeCycle cycle;

// A figure that is a BOX when the entry starts has had its first press.
void start_type_cycle(const Figure* f) {
    std::memset(&cycle, 0, sizeof cycle);
    if (f->type == BOX) {
        cycle.presses = 1;
        cycle.offered[BOX] = true;
    }
}

bool figure_type_value(int t) { return t >= 0 && t < FIGURE_TYPE_COUNT && t != LABEL; }

// The type the next Tab offers.  A pass ends when the walk passes the last
// type: the marks of the pass are cleared and BOX comes again.  A recent
// type that is no figure type (a damaged file) is passed over.
int next_cycle_type() {
    const int recent = panel_shown ? 6 : 4;
    for (;;) {
        const int n = cycle.presses;
        int t = -1;
        if (n == 0) t = BOX;
        else if (n == 1) t = INVISIBLE;
        else if (n == 2) t = ROUNDED_BOX;
        else if (n == 3) t = CIRCLE;
        else if (n - 4 < recent) t = settings.recent_types[n - 4];
        else {
            while (cycle.walk < FIGURE_TYPE_COUNT) {
                const int k = cycle.walk++;
                if (k == LABEL) continue;
                if (cycle.offered[k]) {
                    cycle.offered[k] = false;
                    continue;
                }
                t = k;
                break;
            }
            if (t < 0) {
                std::memset(&cycle, 0, sizeof cycle);
                t = BOX;
            }
        }
        cycle.presses = cycle.presses + 1;
        if (!figure_type_value(t)) continue;
        cycle.offered[t] = true;
        return t;
    }
}

// ---------------------------------------------------------------- one entry

// The state of the entry under way.
struct Entry {
    Figure* figure;
    char* own_text;          // the figure's string, put back at the end
    int16_t height, width;   // the view size type changes start from
    bool type_changed;
    int last_type;
};

// The figure takes another type about the remembered size (locks ignored),
// so that the enlargements of the types never accumulate.
void change_type(Entry& e, int type) {
    Figure* f = e.figure;
    draw_figure_text(f, TEXT_MARK_ONLY);
    resize_figure(f, true, type, e.width, e.height);
    draw_figure_text(f, TEXT_MARK_ONLY);
    e.type_changed = true;
    e.last_type = type;
}

// The figure type of a figure-type feature bound to the key, or -1.
int type_of_bound_key(uint16_t key, uint8_t shifts) {
    for (int code = FEATURE_FIRST_TYPE; code <= FEATURE_LAST_TYPE; ++code) {
        const Feature& feature = feature_table[code];
        if (feature.key_code != 0 && static_cast<uint16_t>(feature.key_code) == key &&
            feature.shift_bits == (shifts & 12))
            return feature_figure_type(code);
    }
    return -1;
}

// What a key does in text entry, in the order the rows are tried.
enum KeyAction {
    END_ENTRY, LINE_START, LINE_END, NEXT_TYPE, LINE_UP, LINE_DOWN, CLEAR, DELETE_LINE, DELETE_FORWARD,
    TEXT_START, TEXT_END, RIGHT, WORD_RIGHT, LEFT, WORD_LEFT, DELETE_WORD_FORWARD, DELETE_WORD_BACKWARD,
    DELETE_BACKWARD, TYPE_KEY, INSERT, IGNORED
};

KeyAction classify(const Figure* f, uint16_t key, uint8_t shifts) {
    const uint8_t c = static_cast<uint8_t>(key & 0xFF);
    const uint8_t s = static_cast<uint8_t>(key >> 8);
    const bool shift = (shifts & (SHIFT_LEFT | SHIFT_RIGHT)) != 0;
    if (c == ESC) return END_ENTRY;
    if (c == 0 && s == SCAN_HOME) return LINE_START;
    if (c == 0 && s == SCAN_END) return LINE_END;
    if (c == TAB && f->type != LABEL && !is_custom_member(f)) return NEXT_TYPE;
    if (is_insert_text_key(key, shifts)) return END_ENTRY;
    if ((s == SCAN_UP || s == SCAN_DOWN) && !shift) return s == SCAN_UP ? LINE_UP : LINE_DOWN;
    if (s == SCAN_DEL && (c == 0 || c == '.') && shift) return CLEAR;
    if (s == SCAN_Y && (shifts & SHIFT_CTRL)) return DELETE_LINE;
    if (c == 0 && s == SCAN_DEL) return DELETE_FORWARD;
    if (c == 0 && s == SCAN_CTRL_HOME) return TEXT_START;
    if (c == 0 && s == SCAN_CTRL_END) return TEXT_END;
    if (c == 0 && s == SCAN_RIGHT) return RIGHT;
    if (c == 0 && s == SCAN_CTRL_RIGHT) return WORD_RIGHT;
    if (c == 0 && s == SCAN_LEFT) return LEFT;
    if (c == 0 && s == SCAN_CTRL_LEFT) return WORD_LEFT;
    if (c == '+' && s == SCAN_GREY_PLUS) return DELETE_WORD_FORWARD;
    if (c == '-' && s == SCAN_GREY_MINUS) return DELETE_WORD_BACKWARD;
    if (c == BACKSPACE) return DELETE_BACKWARD;
    if (type_of_bound_key(key, shifts) >= 0) return TYPE_KEY;
    if (typeable(c)) return INSERT;
    return IGNORED;
}

// The connector whose label f is, or null.
Connector* connector_of_label(const Figure* f) {
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
        Connector* c = static_cast<Connector*>(n->data);
        if (c->label == f) return c;
    }
    return nullptr;
}

// The text goes back from the editing buffer into the figure's own string.
// Without memory for the copy the figure keeps its old text, and the screen
// shows that one again.
void store_entered_text(Entry& e) {
    Figure* f = e.figure;
    f->text = e.own_text;
    if (store_figure_text(f, text_buffer)) return;
    f->text = text_buffer;
    draw_figure_text(f, TEXT_ALL_LINES);
    f->text = e.own_text;
    f->text_lines = static_cast<uint8_t>(count_text_lines(f->text));
    if (figure_has_text(f)) draw_figure_text(f, TEXT_ALL_LINES);
    show_message("Out of memory");
}

// An emptied label: its text goes back (empty, so none) and it leaves its
// connector.
void remove_empty_label(Entry& e) {
    Figure* f = e.figure;
    f->text = e.own_text;
    store_figure_text(f, "");
    text_entry_figure = nullptr;
    if (Connector* c = connector_of_label(f)) {
        delete_label(c);
    } else {
        draw_figure(f);
        free_figure(f);
    }
}

// ---------------------------------------------------------------- the end of Insert Text

// Leaves the figure that text entry has finished with, or removes it: a new
// figure still without text goes (one in the middle of a connector by
// joining its two connectors back into one), and so does an INVISIBLE figure
// left without text and without connectors.
void tidy_after_entry(Figure* f, bool is_new) {
    if (is_new && !figure_has_text(f) && f->connections <= 2) {
        Connector* found[2] = {nullptr, nullptr};
        int count = 0;
        for (ListNode* n = list_next_node(diagram.connectors, nullptr); n && count < 2;
             n = list_next_node(diagram.connectors, n)) {
            Connector* c = static_cast<Connector*>(n->data);
            if (c->from == f || c->to == f) found[count++] = c;
        }
        if (count == 2) {
            select_connector(found[0]);
            select_connector(found[1]);
            if (Connector* joined = join_pair(found[0], found[1])) deselect_connector(joined);
        } else if (count == 0) {
            destroy_figure(f);
        }
        return;
    }
    if (f->type == INVISIBLE && !figure_has_text(f) && f->connections == 0 && !(f->locks & LOCK_DELETION) &&
        !(f->group != 0 && f->group_role != 0))
        destroy_figure(f);
}

// The figure under the pointer that takes typed text: the newest one hit
// that has no TEXT MODIFICATION lock.  A member of a custom figure is hit
// whatever its SELECTION lock, unless it is an INVISIBLE member with
// connectors.  *locked tells that a locked figure was hit.
Figure* figure_for_text(bool* locked) {
    *locked = false;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        Figure* g = static_cast<Figure*>(n->data);
        const uint8_t locks = g->locks;
        if (g->group != 0 && !(g->type == INVISIBLE && g->connections != 0)) g->locks &= ~LOCK_SELECTION;
        const bool hit = figure_hit(g);
        g->locks = locks;
        if (!hit) continue;
        if (g->locks & LOCK_TEXT) {
            *locked = true;
            continue;
        }
        return g;
    }
    return nullptr;
}

// A new figure for the text: a figure of the current type inserted into the
// connector under the pointer, else one centred on the pointer (INVISIBLE
// when typing started the entry).  Null when none could be made.
Figure* new_figure_for_text(bool typed) {
    if (settings.default_locks & LOCK_TEXT) {
        show_message("Text is locked for new figures");
        return nullptr;
    }
    int h = 8, w = empty_label_width();
    if (settings.default_locks & LOCK_HEIGHT) h = settings.default_height;
    if (settings.default_locks & LOCK_WIDTH) w = settings.default_width;
    if (snap_centers) {
        h = snap_span(h);
        w = snap_span(w);
    }
    Figure* f = nullptr;
    int type;
    if (split_connector_at_pointer(2)) {
        for (ListNode* n = list_next_node(diagram.figures, nullptr); n && !f; n = list_next_node(diagram.figures, n))
            if (figure_hit(static_cast<Figure*>(n->data))) f = static_cast<Figure*>(n->data);
        if (!f) return nullptr;
        type = settings.default_type;
        resize_figure(f, true, type, w, h);
    } else {
        type = typed ? static_cast<int>(INVISIBLE) : settings.default_type;
        f = create_figure(static_cast<int>(pointer_y) - h / 2, static_cast<int>(pointer_x) - w / 2, h, w, type);
        if (!f) {
            show_message(figure_failure_message());
            return nullptr;
        }
        const FigurePoint centre = figure_centre(f, false);
        set_pointer_position(centre.y, centre.x);
    }
    recent_type_use(type);
    return f;
}

}  // namespace

// ---------------------------------------------------------------- Insert Text

// A typed key that starts no entry is dropped, so that a later Insert Text
// from the panel or a key is not taken for a typed start.
int insert_text() {
    if (zoom != 1.0f) {
        show_message("Text cannot be added while ZOOMed");
        pending_text_key = 0;
        return 0;
    }
    const bool typed = pending_text_key != 0;
    Figure* f = nullptr;
    bool is_new = false;
    if (!typed && list_count(diagram.selected_figures) != 0) {
        if (list_count(diagram.selected_figures) != 1) {
            show_message("Exactly one figure should be selected");
            return 0;
        }
        f = static_cast<Figure*>(list_first(diagram.selected_figures));
        deselect_figure(f, false);
    }
    if (!f) {
        bool locked = false;
        f = figure_for_text(&locked);
        if (!f && locked) {
            show_message("Text is locked for this figure");
            pending_text_key = 0;
            return 0;
        }
        // A selected figure shows only its dotted outline, not its text:
        // typing into it deselects it first, so that the text shows.
        if (f && f->selected) deselect_figure(f, false);
    }
    if (!f) {
        f = new_figure_for_text(typed);
        if (!f) {
            pending_text_key = 0;
            return 0;
        }
        is_new = true;
    }
    if (f->locks & LOCK_TEXT) {
        show_message("Text is locked for this figure");
        pending_text_key = 0;
        return 0;
    }
    // The pointer is drawn once and stays where it is during the entry.
    show_pointers();
    const int r = edit_text(f);
    if (r != -1) tidy_after_entry(f, is_new);
    hide_pointers();
    return 0;
}

// ---------------------------------------------------------------- the loop

int edit_text(Figure* f) {
    Entry e{f, f->text, 0, 0, false, 0};
    remembered_column = 0;
    text_entry_figure = f;
    start_type_cycle(f);
    const char* old = f->text ? f->text : "";
    size_t n = std::strlen(old);
    if (n > MAX_TEXT_LENGTH) n = MAX_TEXT_LENGTH;
    std::memcpy(text_buffer, old, n);
    text_buffer[n] = 0;
    f->text = text_buffer;
    insertion_point = static_cast<int16_t>(n);
    bool first_key_rule = f->type == LABEL && std::strcmp(text_buffer, LABEL_PLACEHOLDER) == 0;
    if (first_key_rule) insertion_point = 0;

    diagram.modified = 1;
    const int start_y = pointer_y, start_x = pointer_x;
    draw_figure_text(f, TEXT_MARK_ONLY);
    // A key pressed while the button that started the entry is still held
    // ends the wait (the key is waiting, and the wait would never end).
    if (pending_text_key == 0)
        while (pointer_buttons & 7)
            if (wait_event(true, true) == KEY) break;
    e.height = f->view_height;
    e.width = f->view_width;

    int previous_scan = -1;
    for (;;) {
        uint16_t key;
        if (pending_text_key != 0) {
            key = static_cast<uint16_t>(pending_text_key);
            pending_text_key = 0;
            if (first_key_rule) {
                clear_text(f);
                first_key_rule = false;
            }
        } else {
            const EventKind event = wait_event(true, true);
            if (event == BUTTONS) break;
            if (event == MOTION) {
                if (end_text_on_move && (std::abs(static_cast<int>(pointer_y) - start_y) >= MOVE_LIMIT ||
                                         std::abs(static_cast<int>(pointer_x) - start_x) >=
                                             MOVE_LIMIT * static_cast<double>(cols_per_row)))
                    break;
                continue;
            }
            key = read_key();
        }
        const uint8_t shifts = shift_state();
        const uint8_t c = static_cast<uint8_t>(key & 0xFF);
        const int scan = key >> 8;
        const KeyAction action = classify(f, key, shifts);
        if (first_key_rule) {
            first_key_rule = false;
            if (action == INSERT) clear_text(f);
        }
        const bool again = scan == previous_scan;
        previous_scan = scan;
        if (action == END_ENTRY) break;
        if (action >= CLEAR) remembered_column = 0;
        switch (action) {
        case LINE_START: again ? to_text_start(f) : to_line_start(f); break;
        case LINE_END: again ? to_text_end(f) : to_line_end(f); break;
        case NEXT_TYPE: change_type(e, next_cycle_type()); break;
        case LINE_UP: move_line(f, true); break;
        case LINE_DOWN: move_line(f, false); break;
        case CLEAR: clear_text(f); break;
        case DELETE_LINE: delete_line(f); break;
        case DELETE_FORWARD: delete_character(f, true); break;
        case TEXT_START: to_text_start(f); break;
        case TEXT_END: to_text_end(f); break;
        case RIGHT: character_right(f); break;
        case WORD_RIGHT: word_right(f); break;
        case LEFT: character_left(f); break;
        case WORD_LEFT: word_left(f); break;
        case DELETE_WORD_FORWARD: delete_word(f, true); break;
        case DELETE_WORD_BACKWARD: delete_word(f, false); break;
        case DELETE_BACKWARD: delete_character(f, false); break;
        case TYPE_KEY:
            if (f->type != LABEL && !is_custom_member(f)) change_type(e, type_of_bound_key(key, shifts));
            break;
        case INSERT: insert_character(f, static_cast<char>(c)); break;
        default: break;
        }
    }

    draw_figure_text(f, TEXT_MARK_ONLY);
    if (f->type == LABEL) {
        if (!figure_has_text(f)) {
            remove_empty_label(e);
            return -1;
        }
        // The label fits its text; its connector's gap follows.
        erase_figure_connectors(f);
        resize_figure(f, false, -1, 0, 0);
        draw_figure_connectors(f);
    }
    text_entry_figure = nullptr;
    if (e.type_changed) set_figure_type(e.last_type);
    store_entered_text(e);
    return 0;
}

// ---------------------------------------------------------------- setting a text

// The figure is erased with its old text and drawn with the new one before
// it is fitted, so that the fitting erases and draws what the screen shows.
void set_figure_text(Figure* f, const char* text) {
    draw_figure(f);
    if (!store_figure_text(f, text)) show_message("Out of memory");
    draw_figure(f);
    resize_figure(f, false, -1, f->view_width, f->view_height);
    insertion_point = static_cast<int16_t>(f->text ? std::strlen(f->text) : 0);
}

// ---------------------------------------------------------------- labels

int label_feature() {
    if (zoom != 1.0f) return 0;
    const int selected = list_count(diagram.selected_connectors);
    if (selected == 1) {
        Connector* c = static_cast<Connector*>(list_first(diagram.selected_connectors));
        if (c->label_id == 0) {
            create_label(c);
            deselect_after_operation();
        }
        return 0;
    }
    if (selected > 1) {
        show_message("Exactly one connector should be selected");
        return 0;
    }
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
        Connector* c = static_cast<Connector*>(n->data);
        if (!connector_hit(c)) continue;
        if (c->label_id == 0) create_label(c);
        break;
    }
    return 0;
}

// The connector is selected while its label is made, and the label of a
// selected connector is hidden: the new label stays hidden until the
// connector is deselected, which shows it and breaks the line around it.
void create_label(Connector* c) {
    select_connector(c);
    const int w = empty_label_width();
    const int top = (c->y1 + c->y2) / 2 - 4;
    const int left = (c->x1 + c->x2) / 2 - w / 2;
    Figure* label = create_figure(top, left, 8, w, LABEL);
    if (!label) {
        deselect_connector(c);
    } else {
        label->highlighted = 1;
        diagram.modified = 1;
        set_figure_text(label, LABEL_PLACEHOLDER);
        attach_label(label, c);
        deselect_connector(c);
        show_pointers();
        edit_text(label);
        hide_pointers();
    }
    deselect_after_operation();
}

// The connector is erased with its label still attached (the gap as it is
// drawn), the label erased and freed, and the connector drawn whole.
void delete_label(Connector* c) {
    if (!c || c->label_id == 0) return;
    erase_connector(c);
    if (Figure* label = c->label) {
        draw_figure(label);
        free_figure(label);
    }
    detach_label(c);
    route_connector(c);
    diagram.modified = 1;
}

int delete_label_feature() {
    if (list_count(diagram.selected_connectors) == 0) {
        show_message("No connectors are selected");
        return 0;
    }
    for (ListNode* n = list_next_node(diagram.selected_connectors, nullptr); n;
         n = list_next_node(diagram.selected_connectors, n))
        delete_label(static_cast<Connector*>(n->data));
    deselect_after_operation();
    return 0;
}
