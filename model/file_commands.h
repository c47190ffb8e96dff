// The file commands: opening, importing and saving diagrams, the File Menu
// and its confirmations, Exit, and the lookup of the program's own files in
// the user and home directories.
#pragma once
#include <cstddef>

// Builds the path of a program file: the TANOUSER directory when user_first
// and it is set, else the TANOHOME directory, else the name alone (the
// current directory).  buffer holds size characters; a path that does not
// fit is cut.
void home_path(char* buffer, size_t size, const char* name, bool user_first);

// Replaces the diagram by the file; a missing file gives an empty diagram of
// that name.  False (with its message shown) when the file cannot be used.
bool open_diagram(const char* name);

// Feature Exit: ends the program, asking first about unsaved changes.
int exit_feature();
// A request from outside to end the program (the window's close button, the
// end of a headless script): acts as Exit.
void request_exit();
