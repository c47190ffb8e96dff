// The DOS environment: the host's, with TANOHOME and TANOUSER shown in DOS
// form.  A value the host gives in DOS form ("X:..." or "\...") is taken as
// it is; a host path is translated.  Without a host value TANOHOME is the
// installed data folder and TANOUSER the user's configuration folder
// ($XDG_CONFIG_HOME/tanodraw, else ~/.config/tanodraw), which is created
// when something is first written into it.  The installed data folder is
// share/tanodraw beside the program's bin folder.
#include "platform/dos_host.h"
#include "platform/dos_internal.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TANO_BUILD_DATA_DIR
#define TANO_BUILD_DATA_DIR "/usr/share/tanodraw"
#endif
#ifndef TANO_INSTALLED_DATA_DIR
#define TANO_INSTALLED_DATA_DIR "../share/tanodraw"
#endif

namespace dos_internal {

namespace {

// Values handed out by dos_getenv; each stays valid until the next call for
// the same name gives a different value.
std::map<std::string, std::string> shown;

bool dos_form(const char* value) {
    return (std::isalpha(static_cast<unsigned char>(value[0])) && value[1] == ':') || value[0] == '\\';
}

std::string default_user_folder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tanodraw";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + (std::string(home) == "/" ? "" : "/") + ".config/tanodraw";
    return std::string();
}

// The DOS form of a host value, or the value itself when it has no DOS form.
std::string translated(const char* value) {
    if (dos_form(value)) return value;
    std::string dos;
    if (host_to_dos_path(value, &dos) == 0) return dos;
    return value;
}

const char* remember(const char* name, const std::string& value) {
    std::string& slot = shown[name];
    if (slot != value) slot = value;
    return slot.c_str();
}

bool make_folders(const std::string& path) {
    std::string partial;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            partial = path.substr(0, i);
            if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The number of leading components target shares with the DOS form of the
// host folder folder, when it lies inside it; 0 otherwise.
size_t parts_inside(const std::string& folder, const DosPath& target) {
    std::string dos;
    DosPath parsed;
    if (host_to_dos_path(folder.c_str(), &dos) != 0 || parse_path(dos.c_str(), &parsed, true) != 0) return 0;
    if (parsed.drive != target.drive || target.parts.size() <= parsed.parts.size()) return 0;
    for (size_t i = 0; i < parsed.parts.size(); ++i) {
        std::string a = parsed.parts[i], b = target.parts[i];
        for (char& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : b) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (a != b) return 0;
    }
    return parsed.parts.size();
}

}  // namespace

bool pending_user_folder(std::string* host, std::string* dos) {
    const char* set = std::getenv("TANOUSER");
    if (set && *set) return false;
    std::string folder = default_user_folder();
    if (folder.empty()) return false;
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) return false;
    if (host_to_dos_path(folder.c_str(), dos) != 0) return false;
    *host = folder;
    return true;
}

// Creates the default user folder when target lies inside it and it does
// not exist yet.
bool create_user_folder_for(const DosPath& target) {
    std::string host, dos;
    if (!pending_user_folder(&host, &dos)) return false;
    if (parts_inside(host, target) == 0) return false;
    return make_folders(host);
}

// The user's folder lies over the data folder when the host sets no
// TANOUSER: a file to read that it does not hold is read from the data
// folder, so that the installed TANO.CFG holds until the user has one of
// their own.
bool data_folder_path_for(const DosPath& target, DosPath* in_data) {
    const char* set = std::getenv("TANOUSER");
    if (set && *set) return false;
    std::string folder = default_user_folder();
    if (folder.empty()) return false;
    size_t shared = parts_inside(folder, target);
    if (shared == 0) return false;
    const char* home = std::getenv("TANOHOME");
    std::string data = translated(home && *home ? home : host_data_folder().c_str());
    if (parse_path(data.c_str(), in_data, true) != 0) return false;
    in_data->base_parts = 0;
    in_data->base_host.clear();
    in_data->parts.insert(in_data->parts.end(), target.parts.begin() + static_cast<long>(shared), target.parts.end());
    return true;
}

void reset_environment() {
    // Pointers handed out stay valid: values are only replaced when they change.
}

}  // namespace dos_internal

using namespace dos_internal;

// The program's own file on the host, and beside its folder the installed
// data folder; a program that has none there (one of the build tree) uses
// the source tree's.
std::string host_data_folder() {
    static const std::string folder = [] {
        char exe[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            exe[n] = 0;
            std::string dir(exe);
            dir.resize(dir.rfind('/') + 1);
            char real[PATH_MAX];
            struct stat st;
            std::string installed = dir + TANO_INSTALLED_DATA_DIR;
            if (stat(installed.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && realpath(installed.c_str(), real))
                return std::string(real);
        }
        return std::string(TANO_BUILD_DATA_DIR);
    }();
    return folder;
}

const char* dos_getenv(const char* name) {
    if (!name || !*name) return nullptr;
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const char* value = std::getenv(key.c_str());
    if (!value) value = std::getenv(name);
    if (key == "TANOHOME") {
        if (value && *value) return remember("TANOHOME", translated(value));
        return remember("TANOHOME", translated(host_data_folder().c_str()));
    }
    if (key == "TANOUSER") {
        if (value && *value) return remember("TANOUSER", translated(value));
        std::string folder = default_user_folder();
        if (folder.empty()) return nullptr;
        std::string dos;
        if (host_to_dos_path(folder.c_str(), &dos) != 0) return nullptr;
        return remember("TANOUSER", dos);
    }
    return value;
}

bool dos_env_set_by_host(const char* name) {
    if (!name || !*name) return false;
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const char* value = std::getenv(key.c_str());
    if (!value) value = std::getenv(name);
    return value && *value;
}

namespace {

int copy_out(const std::string& text, char* buffer, size_t size) {
    if (!buffer || text.size() + 1 > size) return fail(DOS_E_PATH_NOT_FOUND);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

}  // namespace

int dos_home_directory(char* buffer, size_t size) {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return fail(DOS_E_PATH_NOT_FOUND);
    std::string dos;
    if (int error = host_to_dos_path(home, &dos)) return error;
    return copy_out(dos, buffer, size);
}

int dos_host_name(const char* dos_path, char* buffer, size_t size) {
    std::string host;
    if (int error = dos_to_host_path(dos_path, &host)) return error;
    return copy_out(host, buffer, size);
}
