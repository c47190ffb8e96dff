// Figure text and the insertion mark.
#include "display/figure_text.h"

#include "display/shapes.h"
#include "display/view.h"

int16_t insertion_point = 0;

namespace {

const char CARRIAGE_RETURN = 13;
// Characters written by one call of the text routines; longer lines go in
// several pieces.
const int PIECE = 127;

// One line of n characters with its first character's left column at left
// and its base row on base: the kit's screen font for the large font, the
// program's 5 x 7 font for the small one.
void write_line(bool large, int base, int left, const char* line, int n, int advance) {
    char piece[PIECE + 1];
    while (n > 0) {
        int k = n < PIECE ? n : PIECE;
        for (int i = 0; i < k; ++i)
            piece[i] = line[i];
        piece[k] = 0;
        if (large)
            draw_string(base, left, piece);
        else
            small_text(base, left, piece);
        line += k;
        n -= k;
        left += k * advance;
    }
}

// The insertion mark at (row, col) as placed for the small font; the large
// font's mark sits 3 rows lower and 2 columns further right.
void mark_at(bool large, int row, int col) {
    if (large) {
        row += 3;
        col += 2;
    }
    draw_caret(row, col);
}

}  // namespace

void set_text_cell(const Figure* f) {
    if (f->font == 0) {
        settings.text_cell_height = 11;
        settings.text_cell_width = char_width;
    } else {
        settings.text_cell_height = 6;
        settings.text_cell_width = 5;
    }
}

int text_margin(const Figure* f) {
    const double W = f->view_width;
    switch (f->type) {
    case ELLIPSE:
    case CIRCLE:
        return static_cast<int>(W * 0.11538461538461531 + 8.0);
    case DIAMOND:
        return static_cast<int>(W * 0.1428571428571429 + 8.0);
    case ROUNDED_BOX:
    case BARRED_ROUNDED_BOX:
        return static_cast<int>(W * 0.04545454545454558 + 8.0);
    case LABEL:
        return 0;
    default:
        return 8;
    }
}

// Lines are centred vertically in the box as a block of text_lines lines,
// each a cell plus one row high; each line is placed by the alignment.
void draw_figure_text(const Figure* f, int mode) {
    if (!f)
        return;
    set_text_cell(f);
    const int ch = settings.text_cell_height;
    const int cw = settings.text_cell_width;
    const bool large = f->font == 0;
    const int T = f->view_top, L = f->view_left, H = f->view_height, W = f->view_width;
    const int R = L + W - 1;
    const int Mc = L + W / 2;
    const int m = text_margin(f);
    const bool with_mark = mode == TEXT_ALL_AND_MARK || mode == TEXT_MARK_ONLY || mode == TEXT_MARK_LINE;

    if (!figure_has_text(f)) {
        if (with_mark) {
            int t = T + (H + 1) / 2 + ch + 1;  // the base row of a block of no lines
            int x = f->text_align == 1 ? R + 1 - m : f->text_align == 2 ? L + m : Mc;
            mark_at(large, t - 2 * ch - 5, x - 3);
        }
        if (mode == TEXT_MARK_ONLY && f->type == INVISIBLE && f->connections != 0)
            draw_line(T + H / 2, Mc, T + H / 2, Mc);
        return;
    }

    const int th = f->text_lines * (ch + 1) - 1;
    int base = T + (H - th) / 2 + ch + 1;
    const char* text = f->text;
    int start = 0;
    for (;;) {
        int end = start;
        while (text[end] && text[end] != CARRIAGE_RETURN)
            ++end;
        const int n = end - start;
        const int width = n * (cw + 1) - 1;
        int left;
        if (f->text_align == 1)
            left = R + 1 - m - width;
        else if (f->text_align == 2)
            left = L + m;
        else
            left = Mc - width / 2;
        const bool holds = insertion_point >= start && insertion_point <= end;
        const bool lines = mode == TEXT_ALL_LINES || mode == TEXT_ALL_AND_MARK ||
                           (mode == TEXT_MARK_LINE && holds) || (mode == TEXT_OTHER_LINES && !holds);
        if (lines)
            write_line(large, base, left, text + start, n, cw + 1);
        if (with_mark && holds)
            mark_at(large, base - ch - 4, left + (insertion_point - start) * (cw + 1) - 4);
        if (!text[end])
            break;
        start = end + 1;
        base += ch + 1;
    }
}
