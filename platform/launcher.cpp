// The editor's command line: host paths in, DOS paths out.
#include "platform/launcher.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_host.h"
#include "platform/dos_internal.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool has_drive(const std::string& s) {
    return s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

// The last component of a path, by either separator ("" after a trailing one).
std::string last_component(const std::string& path, const char* separators) {
    size_t at = path.find_last_of(separators);
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string current_folder() {
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string("/");
}

}  // namespace

std::string launcher_argument(const std::string& argument, std::string* error) {
    if (argument.empty() || has_drive(argument)) return argument;
    const std::string cwd = current_folder();
    const std::string absolute = argument[0] == '/' ? argument : cwd + "/" + argument;
    bool host_path = argument.find('/') != std::string::npos;
    std::string dos;
    if (!host_path && exists(argument)) {
        // An existing host file whose DOS name is the argument (in any
        // case) is reached by the argument itself.
        std::string upper_name;
        host_path = !(dos_internal::is_dos_name(argument, &upper_name) &&
                      host_to_dos_path(absolute.c_str(), &dos) == 0 && last_component(dos, "\\") == upper_name);
    }
    if (!host_path) return argument;

    if (host_to_dos_path(absolute.c_str(), &dos) != 0) {
        if (error) *error = argument + ": no DOS drive holds this file (TANODRAW_DRIVE_C maps C: elsewhere)";
        return std::string();
    }
    if (argument[0] != '/') {
        std::string here;
        if (host_to_dos_path(cwd.c_str(), &here) == 0) {
            if (here.back() != '\\') here += '\\';
            if (dos.size() > here.size() && upper(dos.substr(0, here.size())) == upper(here)) dos = dos.substr(here.size());
        }
    }
    // The kept name only ever names a file the program creates: one that
    // exists is found by its DOS name first.
    std::string typed = last_component(argument, "/");
    if (!typed.empty()) dos_keep_host_name(dos.c_str(), typed.c_str());
    return dos;
}

bool launcher_command_line(int argc, char** argv) {
    static std::string converted;
    if (argc < 2 || !argv[1]) return true;
    std::string error;
    converted = launcher_argument(argv[1], &error);
    if (!error.empty()) {
        std::fprintf(stderr, "tanodraw: %s\n", error.c_str());
        return false;
    }
    argv[1] = &converted[0];
    return true;
}
