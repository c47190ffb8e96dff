// Delete, undelete and paste: the deleted lists as the buffer that Undelete
// or Paste brings back, and Copy, which fills it with copies.
#pragma once
#include <cstdint>

// The deleted lists hold something that Undelete or Paste can bring back.
extern uint8_t buffer_full;
// 0 the buffer holds deleted objects; 1 a copy is being made; 2 the buffer
// holds copies to paste.
extern uint8_t paste_mode;

// Destroys everything in the deleted lists: each deleted figure that is not
// a label with every connector, live or deleted, that ends on it, then the
// remaining deleted connectors with their labels.  The buffer is empty
// afterwards (paste_mode 0).  Delete, Copy and Clear start with it.
void empty_buffer();

// Feature Delete.
int delete_feature();
// Feature Undelete or Paste.
int undelete_or_paste_feature();
// Feature Copy.
int copy_feature();
