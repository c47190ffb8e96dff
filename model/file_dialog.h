// The file selection dialog of the file commands Open, Import, Save As and
// Write: a popup with the full path in a text field, a list of the
// directories and drives and a list of the diagram files of the current
// directory.  It works on DOS paths and reads directories through the DOS
// find-first and find-next services.
#pragma once

// The dialog kinds: the title and the action button (whose first letter is
// also the accelerator key).
enum FileDialogKind : int {
    FILE_DIALOG_OPEN = 1,     // "Open File", " OPEN  "
    FILE_DIALOG_IMPORT = 2,   // "Import File", " IMPORT  "
    FILE_DIALOG_SAVE_AS = 3,  // "Save As File", " SAVEAS  "
    FILE_DIALOG_WRITE = 4,    // "Write To File", " WRITE  "
};

// Shows the dialog at the pointer and lets the user choose a file.
// default_name is split into the starting directory and file name unless
// dialog_directory (model/file_commands.h) holds the directory shown last;
// pattern is the DOS pattern of the files listed ("*.TNO").  On a choice,
// result (81 characters) receives the path as the text field shows it; on
// cancel it is left as it was (callers clear it first).  Called like every
// feature, with the pointer hidden; returns with it hidden.  Only the
// Import kind puts the pointer back where it was.
//
// Mouse: a click on a file puts it into the field, a second click on the
// same file chooses it; a click on [NAME] enters that folder, [..] goes up,
// [-X-] goes to drive X; a click on the field edits it; the action button
// chooses, CANCEL or a click outside the popup cancels.  Keys: Enter or the
// accelerator letter chooses; the key of Insert Text edits the field; Up
// and Down move the file list by one, PgUp and PgDn by ten; any other
// extended key chooses in Open and Import and is ignored in Save As and
// Write; any other key cancels.
void file_dialog(const char* default_name, char* result, int kind, const char* pattern);
