// tanodraw [diagram file name]
#include "core/startup.h"
#include "platform/launcher.h"

// The host's command line is made the program's first: a host path given as
// the argument reaches the program in its DOS form.
int main(int argc, char** argv) {
    if (!launcher_command_line(argc, argv)) return 0;
    return tanodraw_main(argc, argv);
}
