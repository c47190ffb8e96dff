// tanodraw [diagram file name]
#include "core/startup.h"

int main(int argc, char** argv) { return tanodraw_main(argc, argv); }
