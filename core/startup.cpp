#include "core/startup.h"

// Until the start-up sequence exists the editor only starts and ends.
int tanodraw_main(int, char**) { return 0; }
