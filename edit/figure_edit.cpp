// Creating, moving and sizing figures.
#include "edit/figure_edit.h"

void create_by_drag() {}

bool size_interactive() { return false; }

int drag_selection(int) { return 0; }
