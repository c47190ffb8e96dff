// Delete, undelete and paste.
#include "edit/delete_paste.h"

uint8_t buffer_full = 0;
uint8_t paste_mode = 0;

int delete_feature() { return 0; }

int undelete_or_paste_feature() { return 0; }

int copy_feature() { return 0; }
