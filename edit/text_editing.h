// The editing of the text of the figure in text entry: the fixed buffer the
// text lives in meanwhile, the primitives the keys of text entry run
// (insert and delete a character, a word, a line, the whole text), the
// moves of the insertion point, and the growth of the figure while its text
// needs more room.
//
// Every change redraws as little as it can with the exclusive-or modes of
// draw_figure_text: erased in one mode, changed, drawn again in the same
// mode.  The connectors of the figure (every live connector whose `from`,
// `to` or `label` it is) are erased and drawn again where the text of an
// INVISIBLE figure or a label changes between empty and not empty: they
// attach to the centre of a junction point, and break around a label only
// when it has text.
#pragma once
#include <cstdint>

#include "model/objects.h"

// The longest text a figure holds.
enum { MAX_TEXT_LENGTH = 1000 };

// During text entry the figure's `text` refers to this buffer, so that every
// drawing shows the text being edited.
extern char text_buffer[MAX_TEXT_LENGTH + 1];

// The column Up and Down keep, relative to the text's alignment; 0 for none.
extern int16_t remembered_column;

// Removes the insertion mark, puts the insertion point at i and draws the
// mark there.
void set_insertion_point(Figure* f, int i);

// The primitives; f is the figure in text entry.
// Inserts c at the insertion point, which moves after it; a text of 1000
// characters refuses with a beep.  The figure grows when the text needs it.
void insert_character(Figure* f, char c);
// Deletes the character after (forward) or before the insertion point.
void delete_character(Figure* f, bool forward);
// Deletes up to the start of the next word, or back to the start of this
// one; blanks and line breaks separate words.
void delete_word(Figure* f, bool forward);
// Deletes the line of the insertion point with its line break (Ctrl+Y).
void delete_line(Figure* f);
// Empties the text; a label keeps its size.
void clear_text(Figure* f);
// Up or Down one line, keeping the column relative to the alignment.
void move_line(Figure* f, bool up);
// To the start of this word (or the previous one), to the start of the next.
void word_left(Figure* f);
void word_right(Figure* f);
// The plain moves.
void to_line_start(Figure* f);
void to_line_end(Figure* f);
void to_text_start(Figure* f);
void to_text_end(Figure* f);
void character_left(Figure* f);
void character_right(Figure* f);

// Recounts the lines and grows the figure where its text needs more room
// than it has; never shrinks it.  other_lines: the caller has erased only
// the line of the insertion point, so a growth erases and draws the other
// lines too.  A growth that a lock or a custom figure refuses clicks the
// speaker.
void grow_for_text(Figure* f, bool other_lines);
// Gives f the view size (height, width), the vertical centre kept and,
// horizontally, the centre (centred text, or a connector leaving through the
// top or bottom side), the right side (right-aligned) or the left side; a
// circle stays round.  True when a lock or the figure's group refused a
// dimension (that one is kept).
bool grow_figure(Figure* f, int height, int width, bool other_lines);

// Erase and draw again every live connector whose `from`, `to` or `label`
// is f.
void erase_figure_connectors(Figure* f);
void draw_figure_connectors(Figure* f);
