// The file commands: opening, importing and saving diagrams, the File Menu
// and its confirmations, Exit, and the lookup of the program's own files in
// the user and home directories.
#pragma once
#include <cstddef>
#include <cstdint>

// Builds the path of a program file: the TANOUSER directory when user_first
// and it is set, else the TANOHOME directory, else the name alone (the
// current directory).  buffer holds size characters; a path that does not
// fit is cut.
void home_path(char* buffer, size_t size, const char* name, bool user_first);

// Replaces the diagram by the file; a missing file gives an empty diagram of
// that name.  False (with its message shown) when the file cannot be used.
bool open_diagram(const char* name);

// Saves the diagram under name: checks that the file can be written, makes
// the backup copy when backups are on, and writes.  False (with its message
// shown) when the file could not be opened or written; a failed write keeps
// the old file and leaves the diagram marked modified.
bool save_diagram_as(const char* name);

// Feature Save (79): saves under the diagram's own name unless the diagram
// is read-only.
int save_feature();

// The diagram open before the current one; the Open dialog starts with it.
extern char previous_file[81];
// The directory the file dialog showed last; cleared by Open and Save As.
extern char dialog_directory[81];
// After an open: the deleted-figures list is not empty.
extern uint8_t undelete_available;
// Set by Clear, so that Undelete or Paste can bring the diagram back.
extern uint8_t paste_available;

// The messages of the file commands go through here (show_message unless a
// test watches them).
extern void (*file_message)(const char* text);

// Feature Exit: ends the program, asking first about unsaved changes.
int exit_feature();
// A request from outside to end the program (the window's close button, the
// end of a headless script): acts as Exit.
void request_exit();

// The features of the File Menu.
int file_menu_feature();
int save_as_feature();
int write_feature();
int revert_menu_feature();
int revert_feature();
int clear_feature();
int open_feature();
int import_feature();
int about_feature();
int help_feature();
int save_and_exit_feature();
int discard_feature();
int file_properties_feature();
