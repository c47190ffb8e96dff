// Copying the distribution into the installation directory.  Every file is
// copied by the DOS layer's copy service, which replaces the file at its
// place atomically: the old file or the complete new one is there at every
// instant, so a copy cut off part-way never leaves a damaged or a missing
// file under its real name, nor anything else beside it.
#pragma once

// The file lists, in the order they are copied.
extern const char* const DEMONSTRATION_FILES[];   // patterns
extern const char* const PROGRAM_FILES[];
extern const char* const FIRST_INSTALLATION_FILES[];  // names and patterns
extern const int DEMONSTRATION_FILE_COUNT;
extern const int PROGRAM_FILE_COUNT;
extern const int FIRST_INSTALLATION_FILE_COUNT;

// Where the copies go and what stops them.
struct CopyPlan {
    const char* install_dir;
    const char* backup_dir;   // used when backup_wanted
    bool already_installed;
    bool backup_wanted;
    // Asked after every file: true when the installation must stop (a
    // critical error or Ctrl-Break).
    bool (*must_stop)();
};

// Copies the three lists as plan says; true when every copy succeeded.
// Stops at the first failure, or when must_stop answers true after a file.
bool copy_distribution(const CopyPlan& plan);

// Copies one file (from, a DOS path) into directory under name; 0 or a DOS
// error.  An existing file of that name is replaced only by the complete
// copy, and is there until then.
int copy_into_place(const char* from, const char* directory, const char* name);
