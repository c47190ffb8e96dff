// install (no arguments): installs TANODRAW from the drive it is started from.
#include "install/install.h"

int main() { return install_main(); }
