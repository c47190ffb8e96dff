// Creating, moving and sizing figures: snapping to the grid, a new figure
// at a box, the drag-button actions (create by dragging, move the selection,
// size with Ctrl), the Size feature, and the geometry changes other
// operations use (resize with the lock, text and circle rules, moves with
// position locks).
//
// Sizes and positions given in view units say so; the work is done on the
// diagram geometry, and the view geometry is recomputed from it
// (view = trunc(diagram x zoom)).
#pragma once
#include <cstdint>

#include "model/objects.h"

// ---------------------------------------------------------------- snapping
// G is the grid size (grid_size: 32, or 16 with the finer grid).

// The nearest multiple of G/2.
int snap_centre(int a);
// The nearest multiple of G, plus 1.
int snap_span(int a);
// Rounded up to a multiple of G, plus 1.
int snap_size_up(int a);
// Snaps a box in view units at the given zoom: the centre onto a multiple of
// G/2 and, with side snapping and unless positions_only, the sides onto grid
// lines (not for circles and invisible figures).  Nothing without centre
// snapping or for a label.  True when a value changed.
bool snap_box(int16_t& top, int16_t& left, int16_t& height, int16_t& width, int type, float zoom,
              bool positions_only);
// Snaps the position of one figure (sizes unchanged), erasing and drawing it
// with its connectors when it moves; a member of a custom figure moves with
// its group's box snapped.  A coordinate the figure's position locks hold
// stays where it is.  Nothing without centre snapping.
void snap_figure(Figure* f);

// ---------------------------------------------------------------- figures

// A new live figure of the type at a view box: the circle rule, the grid and
// the smallest size that holds a figure; drawn and first in the figures
// list; the diagram is marked modified.  Null when memory is exhausted or
// the diagram holds as many figures as its file can.
Figure* create_figure(int top, int left, int height, int width, int type);
// What to tell when a figure could not be made: "Too many objects for one
// diagram" when the diagram is full, else "Out of memory".
const char* figure_failure_message();

// The rubber box of create_by_drag (view units).
extern int16_t rubber_top, rubber_left, rubber_height, rubber_width;

// The drag button on empty space: a figure of the current type is created
// and sized by dragging; a click (a box under the smallest size) creates
// nothing.
void create_by_drag();

// Gives f a new view size about its centre and, when new_type is not -1, a
// new type (members of custom figures keep theirs).  The size is raised to
// what the text needs and snapped to the grid; a circle stays round; the
// HEIGHT and WIDTH locks hold (ignore_locks lifts them for the call).
void resize_figure(Figure* f, bool ignore_locks, int new_type, int width, int height);

// Ctrl with the drag button: sizes the figure under the pointer about its
// centre while the pointer moves; false when no figure is under it.
bool size_interactive();

// Feature Size: gives every selected figure the size of the last selected.
int size_feature();

// Moves f so that its top-left is (y - drag_offset_y, x - drag_offset_x) in
// diagram units, erasing and drawing it; a coordinate held by a position
// lock stays.  True when f reached that place.
bool move_figure_to(int y, int x, Figure* f);
// Adds to top and left (diagram units) and recomputes the view position;
// draws nothing.
void shift_figure(int dy, int dx, Figure* f);

// Moves the move sets (edit/selection.h) from (old_y, old_x) to (new_y,
// new_x), diagram units, erasing and drawing their connectors; false when a
// lock held something back.
bool move_sets(int old_y, int old_x, int new_y, int new_x);

// Moves the object under the pointer or the selection with the pointer.
// mode 0: the drag button's action (the press must be on a selected figure
// when figures are selected); 1: the selection follows the pointer until a
// button is pressed; 2: as 0 without that check.  Returns 0 when it did not
// start, 1 when done, 2 when a move in mode 1 or 2 was cancelled with Esc.
int drag_selection(int mode);
