// Directory names and make_path.
#include "install/paths.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/dos.h"

namespace {

constexpr int PATH_COPY = 128;

bool is_directory(const char* path) {
    uint8_t attributes = 0;
    return dos_get_attributes(path, &attributes) == 0 && (attributes & DOS_ATTR_DIRECTORY);
}

}  // namespace

bool valid_name_char(unsigned char c) {
    if (std::isdigit(c) || c == '@' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return c != 0 && std::strchr("!#$%&'()^_{}~`", c) != nullptr;
}

bool proper_directory_form(const char* path) {
    return path && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\';
}

void normalise_directory(char* path) {
    size_t n = std::strlen(path);
    while (n > 3 && path[n - 1] == '\\') path[--n] = 0;
}

void join_path(char* buffer, int size, const char* directory, const char* name) {
    size_t n = std::strlen(directory);
    const char* separator = n > 0 && directory[n - 1] == '\\' ? "" : "\\";
    std::snprintf(buffer, static_cast<size_t>(size), "%s%s%s", directory, separator, name);
}

// Each level is created in turn: "c:\a\b" makes "c:\a", then "c:\a\b".  An
// access-denied answer is what an existing directory gives, but also a
// plain file of that name or a folder in which nothing can be made, so such
// a level must then be found as a directory.
int make_path(const char* path) {
    char copy[PATH_COPY + 1];
    std::snprintf(copy, sizeof copy, "%s", path);
    int skip = 1;
    if (copy[0] == '\\' || proper_directory_form(copy)) skip = 2;
    bool created = false;
    for (int n = skip;; ++n) {
        // Cut the path at its n-th '\' (or take it whole).
        char level[PATH_COPY + 1];
        int found = 0;
        size_t cut = std::strlen(copy);
        for (size_t i = 0; copy[i]; ++i) {
            if (copy[i] == '\\' && ++found == n) {
                cut = i;
                break;
            }
        }
        std::memcpy(level, copy, cut);
        level[cut] = 0;
        bool whole = copy[cut] == 0 || copy[cut + 1] == 0;
        if (level[0] != 0 && !(level[1] == ':' && level[2] == 0)) {
            int error = dos_mkdir(level) == 0 ? 0 : dos_last_error();
            if (error == 0) created = true;
            else if (error != DOS_E_ACCESS_DENIED || !is_directory(level)) return 1;
        }
        if (whole) break;
    }
    return created ? 0 : 2;
}
