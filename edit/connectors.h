// Connectors on the screen: routing a connector between its two figures
// (attachment points, orientation, arrowheads, the line) and erasing it.
#pragma once
#include "model/objects.h"

// Computes the attachment points and orientation of c and draws its
// arrowheads and line in exclusive-or (so a second call erases).  outline
// draws the line in the selection pattern.
void route_connector(Connector* c, bool outline = false);

// Draws the connector again in the same way to remove it, taking the
// arrowhead counts of its end figures back down.
void erase_connector(Connector* c);

// Connect mode is on: the pointer has the connector shape and a press of the
// drag button in the drawing area starts a connection.
extern uint8_t connect_mode;
// Feature Connect: starts or continues a connection.
int connect_feature();
// Inserts a junction point into the connector under the pointer; mode 0
// from connect, 1 from the main loop (Ctrl with the drag button), 2 from
// Insert Text.  False when no connector is under the pointer.
bool split_connector_at_pointer(int mode);
