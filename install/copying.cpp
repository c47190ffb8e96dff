// The copies of the installation, in their order: the demonstration
// diagrams, the program files (each first saved into the backup directory
// when wanted), then the first-installation files, or, over an earlier
// installation, the new configuration file beside the old one.
#include "install/copying.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "install/paths.h"
#include "platform/dos.h"

const char* const DEMONSTRATION_FILES[] = {"*.tno"};
const char* const PROGRAM_FILES[] = {"tanodraw.exe", "printers.lst", "tano.hlp", "tanodraw.txt", "read.me"};
const char* const FIRST_INSTALLATION_FILES[] = {"tano.cfg", "runme.bat", "logo.*"};
const int DEMONSTRATION_FILE_COUNT = sizeof DEMONSTRATION_FILES / sizeof DEMONSTRATION_FILES[0];
const int PROGRAM_FILE_COUNT = sizeof PROGRAM_FILES / sizeof PROGRAM_FILES[0];
const int FIRST_INSTALLATION_FILE_COUNT = sizeof FIRST_INSTALLATION_FILES / sizeof FIRST_INSTALLATION_FILES[0];

namespace {

constexpr int PATH_SIZE = 160;
constexpr int STAGING_TRIES = 10;

// The names a list entry stands for in the current directory: a pattern is
// expanded by directory search (nothing found is a missing file), a plain
// name stands for itself.
bool expand(const char* entry, std::vector<std::string>* names) {
    names->clear();
    if (!std::strpbrk(entry, "*?")) {
        names->push_back(entry);
        return true;
    }
    DosFindData found;
    for (int error = dos_find_first(entry, 0, &found); error == 0; error = dos_find_next(&found))
        names->push_back(found.name);
    return !names->empty();
}

// The name part of a DOS path.
const char* name_part(const char* path) {
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '\\' || *c == '/' || *c == ':') name = c + 1;
    return name;
}

// A folder of its own inside directory for the copies on their way.
bool make_staging(const char* directory, char* staging, int size) {
    for (int i = 0; i < STAGING_TRIES; ++i) {
        char name[13];
        std::snprintf(name, sizeof name, "INSTALL%d.$$$", i);
        join_path(staging, size, directory, name);
        if (dos_mkdir(staging) == 0) return true;
    }
    return false;
}

void remove_staging(const char* staging) {
    if (dos_rmdir(staging) == 0) return;
    char pattern[PATH_SIZE];
    join_path(pattern, sizeof pattern, staging, "*.*");
    std::vector<std::string> left;
    DosFindData found;
    for (int error = dos_find_first(pattern, 0, &found); error == 0; error = dos_find_next(&found))
        left.push_back(found.name);
    for (const std::string& name : left) {
        char path[PATH_SIZE];
        join_path(path, sizeof path, staging, name.c_str());
        dos_delete(path);
    }
    dos_rmdir(staging);
}

struct Copier {
    const CopyPlan& plan;
    char staging[PATH_SIZE];

    // One copy; false when the installation must stop.
    bool copy(const char* from, const char* directory, const char* name) {
        if (copy_into_place(from, directory, name, staging) != 0) return false;
        return !plan.must_stop();
    }

    // The old program file into the backup directory; one that the earlier
    // installation did not have leaves nothing to save.
    bool back_up(const char* name) {
        char old_file[PATH_SIZE];
        join_path(old_file, sizeof old_file, plan.install_dir, name);
        uint8_t attributes;
        if (dos_get_attributes(old_file, &attributes) != 0) {
            if (dos_last_error() == DOS_E_FILE_NOT_FOUND) return !plan.must_stop();
            return false;
        }
        return copy(old_file, plan.backup_dir, name);
    }

    bool copy_list(const char* const* entries, int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            if (!expand(entries[i], &names)) return false;
            for (const std::string& name : names)
                if (!copy(name.c_str(), plan.install_dir, name.c_str())) return false;
        }
        return true;
    }

    bool run() {
        if (!copy_list(DEMONSTRATION_FILES, DEMONSTRATION_FILE_COUNT)) return false;
        for (int i = 0; i < PROGRAM_FILE_COUNT; ++i) {
            if (plan.backup_wanted && !back_up(PROGRAM_FILES[i])) return false;
            if (!copy(PROGRAM_FILES[i], plan.install_dir, PROGRAM_FILES[i])) return false;
        }
        if (!plan.already_installed) return copy_list(FIRST_INSTALLATION_FILES, FIRST_INSTALLATION_FILE_COUNT);
        return copy("tano.cfg", plan.install_dir, "tano50.cfg");
    }
};

}  // namespace

int copy_into_place(const char* from, const char* directory, const char* name, const char* staging) {
    char staged[PATH_SIZE], target[PATH_SIZE];
    join_path(staged, sizeof staged, staging, name_part(from));
    join_path(target, sizeof target, directory, name);
    if (dos_copy_file(from, staging) != 0) {
        int error = dos_last_error();
        dos_delete(staged);
        return error;
    }
    // The complete copy takes the place of the old file.
    uint8_t attributes;
    if (dos_get_attributes(target, &attributes) == 0 && dos_delete(target) != 0) {
        int error = dos_last_error();
        dos_delete(staged);
        return error;
    }
    if (dos_rename(staged, target) != 0) {
        int error = dos_last_error();
        dos_delete(staged);
        return error;
    }
    return 0;
}

bool copy_distribution(const CopyPlan& plan) {
    Copier copier{plan, {}};
    if (!make_staging(plan.install_dir, copier.staging, sizeof copier.staging)) return false;
    bool done = copier.run();
    remove_staging(copier.staging);
    return done;
}
