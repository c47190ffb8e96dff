// The installer: copies the distribution from the drive it is started from
// into a directory the user names, optionally saving the program files of
// an earlier installation into its subdirectory "old", and ends by telling
// how to set TANOHOME and PATH.
#pragma once
#include <cstdint>

constexpr int INSTALL_DIR_LENGTH = 60;

// One run's state.
extern char install_dir[INSTALL_DIR_LENGTH + 1];
extern char backup_dir[INSTALL_DIR_LENGTH + 5];
extern bool already_installed;
extern bool backup_wanted;
extern bool install_done;
extern volatile int16_t critical_error_count;
extern volatile int16_t copy_in_progress;

// The whole run; the exit code, always 0.
int install_main();
