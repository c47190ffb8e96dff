// Running DOS commands and other programs as children of the editor.
#pragma once

// Feature DOS Shell: the command interpreter, for the user to type commands.
int dos_shell();
