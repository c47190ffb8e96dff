// Joining connectors, fitting figures and placing the page.
#include "edit/join_fit.h"

int join_feature() { return 0; }

int fit_feature() { return 0; }

int repage_feature() { return 0; }

int page_move(int, int) { return 0; }
