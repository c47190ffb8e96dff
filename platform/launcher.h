// The editor's command line as a Linux user types it.  Before the program
// sees its argument, an argument that is a host path is turned into its DOS
// form; a DOS name is passed on as it is, so that the program's own checks
// of its argument, and their messages, stay as they are.
#pragma once
#include <string>

// The DOS form of the editor's argument.  A host path is an argument that
// contains '/' or that names an existing host file or folder whose DOS name
// is not the argument itself; it becomes a DOS path through the drive
// mapping and the 8.3 aliases: absolute through the drive whose folder
// holds it most closely (C:, the host root, when no mapped drive does),
// relative when it lies below the current folder.  An argument that begins
// with a drive letter and a colon is a DOS name.  For a host path whose file
// does not exist yet, the name as typed is kept for the file the program
// creates there (see dos_keep_host_name); a new file named by a DOS name
// gets its upper-case DOS name, as every file created through DOS.  A host
// path that no drive holds gives "" and the reason in *error.
std::string launcher_argument(const std::string& argument, std::string* error);

// Puts launcher_argument(argv[1]) in place of argv[1].  Returns false (with
// the reason on standard error) when the argument names a host file no drive
// holds.
bool launcher_command_line(int argc, char** argv);
