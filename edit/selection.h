// Hit testing and selection of figures and connectors, and the move sets
// that the drag of the selection moves.
//
// A figure is selected exactly when its `selected` flag is 1 and it is in
// the selected-figures list, the most recently selected first; a connector
// likewise with the selected-connectors list.  A selected figure shows as a
// dotted rectangle, a selected connector in its selection pattern, and the
// label of a selected connector is hidden (`highlighted`).
#pragma once
#include <cstdint>

#include "model/objects.h"

// Is the pointer on the figure.  Never for an object that is not live or a
// hidden label; a figure with the SELECTION lock only while Shift is held or
// when it is selected.  On a hit the grab offsets (`drag_offset_y`,
// `drag_offset_x`) become the pointer's place inside the view box.
bool figure_hit(Figure* f);

// The select button in the drawing area: toggles the selection of the object
// under the pointer, or drags a selection rectangle over empty space.
void click_select();
// Selects every figure (and so every connector attached to one).
void select_all();

// Change one object's state, erasing it before and drawing it after.
// Selecting a figure selects its connectors and, unless no_group, the other
// members of its custom figure; deselecting it deselects the connectors
// whose two ends are both unselected then, and its group likewise.
void select_figure(Figure* f, bool no_group);
void deselect_figure(Figure* f, bool no_group);
void select_connector(Connector* c);
void deselect_connector(Connector* c);
// Every selected figure, then every selected connector.
void deselect_all();

// Lets the user drag a rectangle from the anchor (top, left) to the pointer,
// drawn in the kit line type; ends with a key or a change of the buttons and
// returns the last rectangle (view units) through the arguments.
void rubber_band_box(int16_t& top, int16_t& left, int16_t& height, int16_t& width, int line_type);

// Whether the figure's view box, or both drawn ends of the connector, lie
// inside the rectangle (view units).
bool figure_inside(int top, int left, int height, int width, const Figure* f);
bool connector_inside(int top, int left, int height, int width, const Connector* c);

// The move sets: the figures that follow a move of the selection on both
// axes, only vertically or only horizontally, and the connectors touched by
// such moves, rebuilt from a list of figures (the selection) by
// compute_move_sets.  A locked connector (Connector Properties) pulls the
// figure at its far end along on its axis; a figure so reached that carries
// the matching position lock blocks that axis for the whole set.
struct MoveSets {
    ObjectList both_figures, vertical_figures, horizontal_figures;
    ObjectList both_connectors, vertical_connectors, horizontal_connectors;
    uint8_t vertical_blocked, horizontal_blocked;
};
extern MoveSets move_set;

void compute_move_sets(ObjectList& figures);
// Empties the six lists (for the end of a run and the tests).
void clear_move_sets();
