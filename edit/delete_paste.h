// Delete, undelete and paste: the deleted lists as the buffer that Undelete
// or Paste brings back, and Copy, which fills it with copies.
//
// Delete moves the selection into the deleted lists (a figure takes the
// connectors attached to it along, a connector its label); Undelete puts
// the buffer back where it was; Copy fills the buffer with copies of the
// selection, which Paste then places at the pointer.  The next Delete or
// Copy empties the buffer first.
#pragma once
#include <cstdint>

#include "model/objects.h"

// The deleted lists hold something that Undelete or Paste can bring back.
extern uint8_t buffer_full;
// 0 the buffer holds deleted objects; 1 a copy is being made; 2 the buffer
// holds copies to paste.
extern uint8_t paste_mode;
// The buffer holds copies: Paste places them at the pointer.  Opening a
// diagram clears it.
extern uint8_t buffer_is_copy;

// Destroys everything in the deleted lists: each deleted figure that is not
// a label with every connector, live or deleted, that ends on it, then the
// remaining deleted connectors with their labels.  The buffer is empty
// afterwards (paste_mode 0).  Delete, Copy and Clear start with it.
void empty_buffer();

// Feature Delete: the selected figures (with their connectors) and
// connectors into the buffer, and the junction points left without
// connectors with them; figures with the DELETION lock stay.
int delete_feature();
// Feature Undelete or Paste: the buffer back into the diagram, copies
// centred on the pointer; with Ctrl a paste keeps a fresh copy in the
// buffer; with Shift the restored objects come back selected.
int undelete_or_paste_feature();
// Feature Copy: copies of the selection into the buffer.
int copy_feature();

// Moves one live object into the deleted lists, erasing it: a figure with
// every connector attached to it (unless it is a label), a connector with
// its label and its ends uncounted.  At zoom 1.0 a figure's view geometry is
// first copied into its diagram geometry.
void delete_figure(Figure* f);
void delete_connector(Connector* c);
