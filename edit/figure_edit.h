// Creating, moving and sizing figures.
#pragma once

// The drag button on empty space: a figure of the current type is created
// and sized by dragging.
void create_by_drag();
// Ctrl with the drag button: sizes the figure under the pointer; false when
// no figure is under it.
bool size_interactive();
// Moves the object under the pointer or the selection.  mode 0 is the drag
// button's action.  Returns 0 when it did not start, 1 when done, 2 when a
// move was cancelled.
int drag_selection(int mode);

struct Figure;

// Feature Size: gives every selected figure the size of the last selected.
int size_feature();
// Gives f a new view size (centre kept) and, when new_type is not -1, a new
// type; members of custom figures keep their type.
void resize_figure(Figure* f, bool ignore_locks, int new_type, int width, int height);
