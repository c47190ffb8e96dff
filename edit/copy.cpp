// Copying figures and connectors.
#include "edit/copy.h"

void quick_copy() {}
