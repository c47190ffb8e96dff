// Hypertext links of figures: a DOS command to execute and a diagram file
// to open in place of the current one, with the way back to the parent.
#pragma once
#include "model/objects.h"

// Feature Hypertext Program: the dialog that edits the two links.
int hypertext_dialog();
// Feature Exec.
int exec_feature();
// Feature Explode.
int explode_feature();
// Feature Parent.
int parent_feature();

// The figure whose links the selection means: the one selected figure, or,
// when every selected figure belongs to one custom figure, that custom
// figure's frame.  Null for any other selection.
Figure* target_of_selection();
bool has_single_target();
// Menu availability: the target has a command / a link file; the diagram
// has a parent.
int exec_available();
int explode_available();
int parent_available();
