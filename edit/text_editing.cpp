// Editing the text in text entry, and growing the figure for it.
#include "edit/text_editing.h"

#include <cstdlib>
#include <cstring>

#include "display/figure_text.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "edit/figure_edit.h"
#include "platform/speaker.h"
#include "ui/input.h"

char text_buffer[MAX_TEXT_LENGTH + 1];
int16_t remembered_column = 0;

namespace {

const char CARRIAGE_RETURN = 13;

template <typename Fn>
void each_connector_of(const Figure* f, Fn fn) {
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
        Connector* c = static_cast<Connector*>(n->data);
        if (c->from == f || c->to == f || c->label == f) fn(c);
    }
}

// Connectors attach to the centre of an INVISIBLE figure without text and
// break around a label only when it has text.
bool connectors_follow_text(const Figure* f) { return f->type == INVISIBLE || f->type == LABEL; }

int length(const Figure* f) { return static_cast<int>(std::strlen(f->text)); }

bool separator(char c) { return c == ' ' || c == CARRIAGE_RETURN; }

// The first character of the line that holds position i, and the end of
// that line (the place of its carriage return, or the end of the text).
int line_start_of(const char* text, int i) {
    while (i > 0 && text[i - 1] != CARRIAGE_RETURN) --i;
    return i;
}
int line_end_of(const char* text, int i) {
    while (text[i] && text[i] != CARRIAGE_RETURN) ++i;
    return i;
}

void recount_lines(Figure* f) {
    const int16_t lines = count_text_lines(f->text);
    f->text_lines = static_cast<uint8_t>(lines > 255 ? 255 : lines);
}

// Removes the characters from `from` up to `to` (not included).
void remove_range(Figure* f, int from, int to) {
    std::memmove(f->text + from, f->text + to, std::strlen(f->text + to) + 1);
}

// An emptied label goes back to the size of an empty label, about its
// centre.
void shrink_empty_label(Figure* f) {
    if (f->type == LABEL && !figure_has_text(f))
        resize_figure(f, false, -1, static_cast<int>(8.0 * static_cast<double>(cols_per_row)), 8);
}

}  // namespace

void erase_figure_connectors(Figure* f) {
    each_connector_of(f, [](Connector* c) { erase_connector(c); });
}

void draw_figure_connectors(Figure* f) {
    each_connector_of(f, [](Connector* c) { route_connector(c); });
}

void set_insertion_point(Figure* f, int i) {
    draw_figure_text(f, TEXT_MARK_ONLY);
    insertion_point = static_cast<int16_t>(i);
    draw_figure_text(f, TEXT_MARK_ONLY);
}

// ---------------------------------------------------------------- changes

void insert_character(Figure* f, char c) {
    const int n = length(f);
    if (n >= MAX_TEXT_LENGTH) {
        beep();
        return;
    }
    const bool connectors = n == 0 && connectors_follow_text(f);
    if (connectors) erase_figure_connectors(f);
    const int mode = c == CARRIAGE_RETURN ? TEXT_ALL_AND_MARK : TEXT_MARK_LINE;
    draw_figure_text(f, mode);
    char* at = f->text + insertion_point;
    std::memmove(at + 1, at, static_cast<size_t>(n - insertion_point + 1));
    *at = c;
    ++insertion_point;
    if (connectors) draw_figure_connectors(f);
    grow_for_text(f, c != CARRIAGE_RETURN);
    draw_figure_text(f, mode);
}

void delete_character(Figure* f, bool forward) {
    const int n = length(f);
    if (forward ? insertion_point >= n : insertion_point <= 0) return;
    const bool connectors = n == 1 && connectors_follow_text(f);
    if (connectors) erase_figure_connectors(f);
    const int at = forward ? insertion_point : insertion_point - 1;
    const char removed = f->text[at];
    const int mode = removed == CARRIAGE_RETURN ? TEXT_ALL_AND_MARK : TEXT_MARK_LINE;
    draw_figure_text(f, mode);
    remove_range(f, at, at + 1);
    if (!forward) --insertion_point;
    if (connectors) {
        shrink_empty_label(f);
        draw_figure_connectors(f);
    }
    // Joining two lines may need a wider figure.
    grow_for_text(f, removed != CARRIAGE_RETURN);
    draw_figure_text(f, mode);
}

void delete_word(Figure* f, bool forward) {
    const int n = length(f);
    const char* text = f->text;
    int from, to;
    if (forward) {
        if (insertion_point >= n) return;
        int j = insertion_point;
        while (j < n && !separator(text[j])) ++j;
        while (j < n && separator(text[j])) ++j;
        from = insertion_point;
        to = j;
    } else {
        if (insertion_point <= 0) return;
        int j = insertion_point - 1;
        while (j >= 0 && separator(text[j])) --j;
        while (j >= 0 && !separator(text[j])) --j;
        from = j + 1;
        to = insertion_point;
    }
    draw_figure_text(f, TEXT_ALL_AND_MARK);
    const bool empties = from == 0 && to == n;
    if (empties) erase_figure_connectors(f);
    remove_range(f, from, to);
    insertion_point = static_cast<int16_t>(from);
    if (empties) {
        shrink_empty_label(f);
        draw_figure_connectors(f);
    }
    recount_lines(f);
    draw_figure_text(f, TEXT_ALL_AND_MARK);
}

// The connectors are erased for a text of one line, or of two lines of
// which the last is empty, and also whenever the removal leaves the text
// empty (a first line that is empty followed by the line removed), so that
// the connectors of a junction point or a label always follow the text.
void delete_line(Figure* f) {
    const int n = length(f);
    if (n == 0) return;
    const char* text = f->text;
    const int start = line_start_of(text, insertion_point);
    const int end = line_end_of(text, insertion_point);
    int from = start, to = end;
    if (text[end] == CARRIAGE_RETURN) to = end + 1;
    else if (start > 0) from = start - 1;
    const int lines = count_text_lines(text);
    const bool last_line_empty = lines == 2 && text[n - 1] == CARRIAGE_RETURN;
    const bool empties = from == 0 && to == n;
    const bool connectors = connectors_follow_text(f) && (lines == 1 || last_line_empty || empties);
    if (connectors) erase_figure_connectors(f);
    draw_figure_text(f, TEXT_ALL_AND_MARK);
    remove_range(f, from, to);
    insertion_point = static_cast<int16_t>(from);
    recount_lines(f);
    if (connectors) {
        shrink_empty_label(f);
        draw_figure_connectors(f);
    }
    draw_figure_text(f, TEXT_ALL_AND_MARK);
}

void clear_text(Figure* f) {
    draw_figure_text(f, TEXT_ALL_AND_MARK);
    const bool connectors = connectors_follow_text(f);
    if (connectors) erase_figure_connectors(f);
    f->text[0] = 0;
    f->text_lines = 0;
    insertion_point = 0;
    draw_figure_text(f, TEXT_ALL_AND_MARK);
    if (connectors) draw_figure_connectors(f);
}

// ---------------------------------------------------------------- moves

void to_line_start(Figure* f) { set_insertion_point(f, line_start_of(f->text, insertion_point)); }

void to_line_end(Figure* f) { set_insertion_point(f, line_end_of(f->text, insertion_point)); }

void to_text_start(Figure* f) { set_insertion_point(f, 0); }

void to_text_end(Figure* f) { set_insertion_point(f, length(f)); }

void character_left(Figure* f) {
    if (insertion_point > 0) set_insertion_point(f, insertion_point - 1);
}

void character_right(Figure* f) {
    if (insertion_point < length(f)) set_insertion_point(f, insertion_point + 1);
}

void word_left(Figure* f) {
    if (insertion_point <= 0) return;
    const char* text = f->text;
    int j = insertion_point - 1;
    while (j >= 0 && separator(text[j])) --j;
    while (j >= 0 && !separator(text[j])) --j;
    set_insertion_point(f, j + 1);
}

void word_right(Figure* f) {
    const int n = length(f);
    if (insertion_point >= n) return;
    const char* text = f->text;
    int j = insertion_point;
    while (j < n && !separator(text[j])) ++j;
    while (j < n && separator(text[j])) ++j;
    set_insertion_point(f, j);
}

// The column is counted from the line's start for left-aligned text, from
// its middle for centred text and from its end for right-aligned text, so
// that the insertion point keeps its place in the picture.
void move_line(Figure* f, bool up) {
    const char* text = f->text;
    const int start = line_start_of(text, insertion_point);
    const int end = line_end_of(text, insertion_point);
    if (up ? start == 0 : text[end] == 0) return;
    int col = insertion_point - start;
    const int n = end - start;
    if (f->text_align == 0) col -= n / 2;
    else if (f->text_align == 1) col -= n;
    int b, m;
    if (up) {
        b = line_start_of(text, start - 1);
        m = start - 1 - b;
    } else {
        b = end + 1;
        m = line_end_of(text, b) - b;
    }
    if (remembered_column != 0) col = remembered_column;
    else remembered_column = static_cast<int16_t>(col);
    int p;
    if (f->text_align == 0) {
        p = b + m / 2 + col;
        if (p > b + m) p = b + m;
        if (p < b) p = b;
    } else if (f->text_align == 1) {
        p = m + col >= 0 ? b + m + col : b;
    } else {
        p = col > m ? b + m : b + col;
    }
    set_insertion_point(f, p);
}

// ---------------------------------------------------------------- growth

// The height is grown before the width.  A growth of the height erases and
// draws the other lines too when the caller erased only the insertion
// point's line: the figure moves about its centre, and lines left drawn at
// the old place would stay behind as exclusive-or residue.
void grow_for_text(Figure* f, bool other_lines) {
    recount_lines(f);
    const FigureSize need = text_box_size(f);
    if (f->view_height < need.height && grow_figure(f, need.height, f->view_width, other_lines)) speaker_click();
    if (f->view_width < need.width && grow_figure(f, f->view_height, need.width, other_lines)) speaker_click();
}

bool grow_figure(Figure* f, int height, int width, bool other_lines) {
    if (other_lines) draw_figure_text(f, TEXT_OTHER_LINES);
    draw_figure(f, true);
    bool vertical_connector = false;
    each_connector_of(f, [&](Connector* c) {
        if (c->orientation == 1 || c->orientation == 2) vertical_connector = true;
        erase_connector(c);
    });
    const bool circle = f->type == CIRCLE;
    if (circle) {
        if (width * static_cast<double>(rows_per_col) > height)
            height = static_cast<int>(width * static_cast<double>(rows_per_col));
        else
            width = static_cast<int>(height * static_cast<double>(cols_per_row));
    }
    const bool member = f->group != 0;
    bool refused = false;
    const int old_top = f->view_top, old_left = f->view_left;
    const int old_height = f->view_height, old_width = f->view_width;
    if (height != old_height) {
        if (member || (f->locks & LOCK_HEIGHT) || (circle && (f->locks & LOCK_WIDTH))) refused = true;
        else f->view_height = static_cast<int16_t>(height);
    }
    if (width != old_width) {
        if (member || (f->locks & LOCK_WIDTH) || (circle && (f->locks & LOCK_HEIGHT))) refused = true;
        else f->view_width = static_cast<int16_t>(width);
    }
    f->view_top = static_cast<int16_t>(old_top + old_height / 2 - f->view_height / 2);
    if (vertical_connector || f->text_align == 0)
        f->view_left = static_cast<int16_t>(old_left + old_width / 2 - f->view_width / 2);
    else if (f->text_align == 1)
        f->view_left = static_cast<int16_t>(old_left + old_width - f->view_width);
    // Text entry runs only at zoom 1.0: the diagram geometry is the view's.
    f->top = f->view_top;
    f->left = f->view_left;
    f->height = f->view_height;
    f->width = f->view_width;
    draw_figure(f, true);
    if (other_lines) draw_figure_text(f, TEXT_OTHER_LINES);
    draw_figure_connectors(f);
    return refused;
}
