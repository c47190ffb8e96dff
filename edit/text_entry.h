// Text entry in figures and connector labels.
//
// Text is typed straight into the drawing: with the pointer over a figure
// the characters go into that figure; over empty space a new INVISIBLE
// figure (a free text) is created for them, and over a connector a figure
// of the current type is inserted into it.  Text entry is a modal loop with
// its own keys (edit/text_editing.h holds the changes they make) that ends
// with Esc, the Insert Text key, a mouse button or, with the preference
// "terminate text entry when mouse moves", a move of the pointer.  The same
// loop edits the label of a connector: a figure of type LABEL that shows
// only its text and stays centred on the connector's midpoint.
#pragma once
#include <cstdint>

#include "model/objects.h"

// The figure in text entry; null outside it.
extern Figure* text_entry_figure;

// Feature Insert Text, also started by the main loop for a typed printable
// key (stored in pending_text_key, which becomes the first character): text
// entry in the selected figure (Insert Text alone), the figure under the
// pointer, or a new one.  A new figure left without text is removed again
// (one inserted into a connector gives the connector back), and so is an
// INVISIBLE figure left without text and without connectors.
int insert_text();

// The text-entry loop on f: -1 when f, a label left empty, was removed with
// it, else 0.  The text is stored in the figure when the entry ends; a type
// chosen with Tab or a type key meanwhile becomes the current type.
int edit_text(Figure* f);

// Sets a figure's text outside text entry (a copy of text) and fits the
// figure to it; the insertion point goes to the text's end.
void set_figure_text(Figure* f, const char* text);

// Features Label and Delete Label.
int label_feature();
int delete_label_feature();
// Gives connector c a new label showing "LABEL" and starts text entry on
// it; the first typed character replaces the placeholder.  Without memory
// for the label nothing happens.
void create_label(Connector* c);
// Takes c's label off it and frees it; nothing when c has none.
void delete_label(Connector* c);
