// The copies of the installation, in their order: the demonstration
// diagrams, the program files (each first saved into the backup directory
// when wanted), then the first-installation files, or, over an earlier
// installation, the new configuration file beside the old one.
#include "install/copying.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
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

struct Copier {
    const CopyPlan& plan;

    // One copy; false when the installation must stop.
    bool copy(const char* from, const char* directory, const char* name) {
        if (copy_into_place(from, directory, name) != 0) return false;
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

// A copy under the file's own name goes into the directory, so that a
// program keeps its host name there (the editor stays runnable); another
// name is the path of the copy.  Either way the layer's copy replaces the
// file at once and whole: at every instant the old file or the complete new
// one is there, and a copy cut off leaves only the old one.
int copy_into_place(const char* from, const char* directory, const char* name) {
    char target[PATH_SIZE];
    bool own_name = strcasecmp(name_part(from), name) == 0;
    if (!own_name) join_path(target, sizeof target, directory, name);
    if (dos_copy_file(from, own_name ? directory : target) != 0) return dos_last_error();
    return 0;
}

bool copy_distribution(const CopyPlan& plan) {
    Copier copier{plan};
    return copier.run();
}
