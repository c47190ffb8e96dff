// Joining connectors through junction points and fitting figures to their
// text.
#pragma once

#include "model/objects.h"

// Feature Join.
int join_feature();
// Feature Fit.
int fit_feature();

// Joins two connectors that meet at a figure M into one connector between
// their outer figures, and destroys M with both.  The connector with a label
// (the first when both have one) lends the new one its line style, its
// locks and its label; the arrowheads stay at the outer figures where they
// were.  The new connector is first in the connectors list and selected.
// Null, and nothing changed, when the pair cannot be joined: a connector of
// a custom figure, no shared figure, M a member of a custom figure or with
// more than two connections, the outer figures already connected (or the
// same figure), or no memory for the new connector.
Connector* join_pair(Connector* first, Connector* second);

// Destroys a figure together with every connector, live or deleted, that
// ends on it (their labels with them): erased from the screen and freed,
// nothing kept for undelete.  The diagram is marked modified.
void destroy_figure(Figure* f);
