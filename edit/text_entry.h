// Text entry in figures and connector labels.
#pragma once

// Insert Text: starts text entry; when pending_text_key holds a typed key,
// that key is the first character.
int insert_text();

struct Figure;

// The figure in text entry; null outside it.
extern Figure* text_entry_figure;
// Features Label and Delete Label.
int label_feature();
int delete_label_feature();
