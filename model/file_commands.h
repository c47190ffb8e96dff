// The file commands: opening, importing and saving diagrams, the File Menu
// and its confirmations, Exit, and the lookup of the program's own files in
// the user and home directories.
#pragma once
#include <cstddef>
#include <cstdint>

struct DosFileStamp;

// Builds the path of a program file: the TANOUSER directory when user_first
// and it is set, else the TANOHOME directory, else the name alone (the
// current directory).  buffer holds size characters; a path that does not
// fit is cut.
void home_path(char* buffer, size_t size, const char* name, bool user_first);
// The path a program file that looks in the user directory first is read
// from: the user directory's copy when there is one, else the TANOHOME copy
// (the installed one).  Saving goes to home_path(..., true) all the same, so
// that a user's own copy is made in the user directory.
void home_read_path(char* buffer, size_t size, const char* name);

// Replaces the diagram by the file; a missing file gives an empty diagram of
// that name.  False (with its message shown) when the file cannot be used.
bool open_diagram(const char* name);

// Saves the diagram under name: checks that the diagram fits in the format
// and that the file can be written, asks before overwriting a file that
// changed on disk since this editor opened or saved it, makes the backup
// copy when backups are on, and writes through the DOS layer's replacement
// of a file.  False (with its message shown, or the question answered no)
// when nothing was saved: the old file is then as it was and the diagram
// stays marked modified.
bool save_diagram_as(const char* name);

// What a file held when this editor last opened or saved it (its stamp,
// platform/dos.h); remembered for the last few files by their full DOS
// name.  changed_on_disk: the file now holds something else (another program
// or editor saved it, made it or removed it); false for a file not
// remembered.
void remember_stamp(const char* name, const DosFileStamp& stamp);
bool changed_on_disk(const char* name);
extern const char* const MSG_CHANGED_ON_DISK;  // "File changed on disk since it was opened - overwrite? (Y/N)"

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
// test watches them), and their yes-or-no questions (a box at the pointer
// answered with Y for yes, any other key or a button for no).
extern void (*file_message)(const char* text);
extern bool (*file_question)(const char* text);

// Shows "Save Changes?" when the diagram is modified (read-only too: its
// Save saves under another name through the Save As dialog).  True when the
// caller may go on: nothing to save, saved, or discarded; false when the
// menu was left without a choice or the save failed.  exit_flag is 0
// afterwards.  Used by Open, and by Explode and Parent.
bool ask_to_save();

// Merges a diagram file into the open diagram around the pointer (the name
// as given, else the same file name in the TANOHOME directory); refusals
// and damaged files are reported.  Used by Import and the custom figures.
void import_diagram(const char* name);

// Our own texts: Save As and Write onto another existing file; a merge of a
// damaged file.
extern const char* const MSG_FILE_EXISTS;    // "File exists - overwrite? (Y/N)"
extern const char* const MSG_PART_IMPORTED;  // "Only part of file imported"

// Feature Exit: ends the program, asking first about unsaved changes.
int exit_feature();
// A request from outside to end the program (the window's close button, the
// end of a headless script): acts as Exit.
void request_exit();

// The features of the File Menu (model/file_menu.cpp holds the menus and
// the popups: File Menu, Revert Menu, About, Help, File Properties).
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
