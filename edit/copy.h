// Copying figures and connectors: the selected figures with the connectors
// that run between them, made in place (for the Copy feature, which moves
// them into the paste buffer) or under the pointer and dragged away (quick
// copy, Alt with the drag button, with further copies dropped while Ctrl is
// held); and the copying of one figure record and one connector record.
#pragma once
#include <cstdint>

#include "model/objects.h"

// Memory asked for before copying, per selected figure and per selected
// connector.
enum : uint32_t { COPY_BYTES_PER_FIGURE = 84, COPY_BYTES_PER_CONNECTOR = 58 };
extern const char* const MSG_NOT_ENOUGH_MEMORY_TO_COPY;  // "Not enough memory to copy selected objects"

// Copies the selected figures and the selected connectors whose two ends are
// both selected.  drag false: the copies lie on their sources and are left
// selected, the sources deselected.  drag true: the copies follow the
// pointer with the drag button held (quick copy); dropped with Ctrl held, a
// further set of copies is made under the pointer and follows it until a
// button is pressed; Esc removes the set still moving.  A copy happens whole
// or not at all: when memory runs out part-way, what was made of that set is
// removed again and the message says so.  False when nothing was copied
// (nothing selected, the memory estimate or the diagram's limit refused, or
// memory ran out in the first set).
bool copy_selection(bool drag);

// Alt with the drag button: copies the figure under the pointer (with the
// rest of the selection when it is selected) and drags the copy away.
void quick_copy();

// A new live figure copied from the source, at the pointer position (y, x),
// view units, less the source's grab offsets (drag_offset_y, drag_offset_x,
// diagram units): a new id, no connections, the source's strings copied.
// It is drawn, first in the figures list, and selected (a label copy is
// hidden instead, as the label of a selected connector).  Null when memory
// is exhausted (nothing is left behind).
Figure* copy_figure(const Figure* source, int y, int x);

// A new live connector between from and to with the arrows, line style and
// locks of the source, without a label, selected, routed and drawn.  Null
// when memory is exhausted.
Connector* copy_connector(const Connector* source, Figure* from, Figure* to);
