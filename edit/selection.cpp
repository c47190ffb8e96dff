// Hit testing and selection.
#include "edit/selection.h"

void click_select() {}

void select_all() {}
