// Running DOS commands and other programs as children of the editor.
#include "core/dos_commands.h"

int dos_shell() { return 0; }
