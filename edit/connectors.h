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
