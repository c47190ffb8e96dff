// Aligning the selected figures.
#include "edit/align.h"

int align_feature() { return 0; }
