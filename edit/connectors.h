// Connectors: routing a connector between its two figures (the side pair,
// the attachment points, the shared arrowheads), its line with the gap
// around its label and the three line styles, erasing it, its hit test, and
// the pictures of the arrow kinds on the command panel (connectors.cpp);
// connect mode, the interactive connection, splitting a connector at a
// junction point, destroying one, and the default arrow kind and line style
// (connect.cpp); straightening (straighten.cpp).
#pragma once
#include <cstdint>

#include "display/shapes.h"
#include "model/objects.h"

// The sides of a figure a connector end attaches to.
enum ConnectorSide : int { SIDE_TOP = 0, SIDE_BOTTOM = 1, SIDE_LEFT = 2, SIDE_RIGHT = 3 };

// Computes the side pair (orientation) of c from the centres of its figures,
// its attachment points and line ends, draws the arrowheads not yet shown on
// those sides and the line, in exclusive-or.  outline draws the line in the
// selection pattern (the outline redraw).  Nothing for a connector or an end
// figure that is not live.
void route_connector(Connector* c, bool outline = false);

// Draws the connector again in the same way to remove it, taking the
// arrowhead counts of its end figures back down (an arrowhead shared with
// another connector stays).
void erase_connector(Connector* c);

// The line part of routing: places c's label on the midpoint of the line and
// draws the line, broken around a label that has text at zoom 1.0 and above,
// in the selection pattern when outline or c is selected, else in c's line
// style (solid below zoom 0.5).  c may be null for a bare line.
void draw_connector_line(int y1, int x1, int y2, int x2, bool outline, Connector* c);

// The attachment point on a side of a figure (the centre of a junction point)
// and the end of the line there, which lies 8 pixels further out when an
// arrowhead is drawn.  with_arrow counts the arrowhead on that side: drawing
// (erasing false) shows the bitmap when the side's count goes from 0 to 1;
// erasing lowers the count and removes the bitmap when it returns to 0.
// Returns the line end.
FigurePoint attach_point(Figure* figure, int side, bool with_arrow, bool erasing);

// The command panel's picture of arrow kind k (0 none, 1 "->", 2 "<-", 3
// "<>") in the cell whose top-left corner is view position (row, col): a
// sample line in the current default line style with its arrowheads, and
// brackets around the cell of the current kind while no connector is
// selected.
void draw_connector_icon(int kind, int row, int col);

// Is the pointer on the drawn line of c: within 3 rows of a mostly
// horizontal line, within 5 columns of a mostly vertical one, between its
// ends.  Never for a connector that is not live; one whose two end figures
// both carry the SELECTION lock only while Shift is held or while it is
// selected.
bool connector_hit(const Connector* c);

// Both ends of c are members of the same custom figure: the connector
// belongs to that figure.
bool same_group(const Connector* c);

// The automatic lock of a straight connector (preference "automatically lock
// straight connectors"): an unlocked, not stiff connector whose end figures'
// centres share a row (diagram units) gets lock_horizontal, else one whose
// centres share a column gets lock_vertical.
void apply_auto_lock(Connector* c);

// Removes c from every list it is in (erasing it first when it is live),
// takes its ends off the counts of its figures (a live connector's; a
// deleted one was taken off when it was deleted), destroys its label (erased
// first when it is shown) and frees the record when free is set.
void destroy_connector(Connector* c, bool free);

// The arrow kind and the line style that new connectors take; the connector
// cells of the command panel are drawn again when it is shown.
void set_default_arrows(int kind);
void set_default_line_style(int style);

// Set only while the Straighten feature runs: the figure that stays is then
// chosen by marks, locks and the number of connections.
extern int16_t straighten_active;
// Aligns the two end figures of c on their centre columns when c is nearly
// vertical (three times the column difference, in rows, at most the row
// difference) or on their centre rows when it is nearly horizontal, as a
// selection of one moves (position locks and locked connectors hold).  With
// the automatic lock on, c is locked in its direction afterwards.
// Everything is deselected first.
void straighten_connector(Connector* c);
// c is stiff, or not nearly vertical or horizontal, or already straight, or
// held by its own lock in that direction or by a position lock of an end.
bool cannot_straighten(const Connector* c);

// Connect mode is on: the pointer has the connector shape and a press of the
// drag button in the drawing area starts a connection.
extern uint8_t connect_mode;
// Turns connect mode on: the flag and the connector pointer.
void start_connect_mode();
// The interactive connection with arrow kind `arrows`: from the selected
// figure, or the figure under the pointer, or a junction point on the
// connector under the pointer or in empty space; a rubber band follows the
// pointer, clicks on empty space or on connectors add junction points, and
// a click on a figure (or the right button, or a key) ends the chain.
// The first segment carries the arrowhead at the start, the last the one at
// the end.
void connect(int arrows);
// Feature Connect: connects with the default arrow kind when at most one
// figure is selected.
int connect_feature();
// Inserts a junction point into the connector under the pointer and splits
// the connector in two there, the arrowheads and the label kept; mode 0
// from connect, 1 from the main loop (Ctrl with the drag button: the user
// then drags the new point), 2 from Insert Text.  False when no connector is
// under the pointer, when a figure is selected, and when memory runs out
// ("Out of memory": the connector is left as it was).
bool split_connector_at_pointer(int mode);
