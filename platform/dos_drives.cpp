// Drives: the table of drive letters and the host folders behind them, the
// current drive and the current directory of each drive, parsing of DOS
// paths against them, and the critical error of a drive that is not ready.
#include "platform/dos_host.h"
#include "platform/dos_internal.h"
#include "platform/interrupts.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace dos_internal {

namespace {

bool initialized = false;
Drive drives[MAX_DRIVES];
int count = 3;
int current = 2;
int last_error = 0;

// Critical-error code of a drive that is not ready.
constexpr int CRITICAL_NOT_READY = 2;
// Answers of the critical-error handler.
constexpr int ANSWER_RETRY = 1;
// How often a "retry" answer is honoured before the call fails anyway.
constexpr int MAX_RETRIES = 3;

std::string absolute_host(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return "/" + path;
    std::string base = buffer;
    if (base != "/") base += "/";
    return base + path;
}

// Refreshes whether a mapped drive's folder is there (like a disk in the drive).
void refresh_ready(Drive& d) {
    struct stat st;
    d.ready = d.mapped && stat(d.root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (d.ready) {
        char real[PATH_MAX];
        if (realpath(d.root.c_str(), real)) d.real_root = real;
        else d.ready = false;
    }
}

// Splits text into components appended to parts, applying "." and "..".
// When out (not null) describes a current-directory prefix of parts, a ".."
// that climbs into that prefix shortens it to the parent folder.
void split_into(const std::string& text, std::vector<std::string>* parts, DosPath* out = nullptr) {
    std::string part;
    for (size_t i = 0; i <= text.size(); ++i) {
        char c = i < text.size() ? text[i] : '\\';
        if (c == '\\' || c == '/') {
            if (part.empty() || part == ".") {
            } else if (part == "..") {
                if (!parts->empty()) parts->pop_back();
                if (out && out->base_parts > parts->size()) {
                    out->base_parts = parts->size();
                    size_t slash = out->base_host.rfind('/');
                    out->base_host = slash == std::string::npos ? std::string() : out->base_host.substr(0, slash);
                }
            } else {
                parts->push_back(part);
            }
            part.clear();
        } else {
            part += c;
        }
    }
}

}  // namespace

int fail(int error) {
    last_error = error;
    return error;
}

int fail_minus1(int error) {
    last_error = error;
    return -1;
}

// Maps a host errno to the DOS error code of the call that met it.
int error_from_errno(int err, bool last_component) {
    switch (err) {
    case ENOENT: return last_component ? DOS_E_FILE_NOT_FOUND : DOS_E_PATH_NOT_FOUND;
    case ENOTDIR: return DOS_E_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case ELOOP: return DOS_E_ACCESS_DENIED;
    case EROFS: return DOS_E_WRITE_PROTECT;
    case EMFILE:
    case ENFILE: return DOS_E_TOO_MANY_FILES;
    case ENOMEM: return DOS_E_NOT_ENOUGH_MEMORY;
    case EXDEV: return DOS_E_NOT_SAME_DEVICE;
    case EBADF: return DOS_E_INVALID_HANDLE;
    case ENAMETOOLONG: return DOS_E_PATH_NOT_FOUND;
    case ENOSPC: return DOS_E_WRITE_FAULT;
    case EIO: return DOS_E_GENERAL_FAILURE;
    default: return DOS_E_ACCESS_DENIED;
    }
}

void reset_drives() {
    initialized = false;
}

// Reads the drive mappings from the environment and takes the current drive
// and directory from the host's working directory.
void ensure_initialized() {
    if (initialized) return;
    initialized = true;
    int highest = 2;
    for (int i = 0; i < MAX_DRIVES; ++i) {
        Drive& d = drives[i];
        d = Drive();
        std::string variable = "TANODRAW_DRIVE_";
        variable += static_cast<char>('A' + i);
        const char* value = std::getenv(variable.c_str());
        if (value && *value) {
            d.mapped = true;
            d.root = absolute_host(value);
            while (d.root.size() > 1 && d.root.back() == '/') d.root.pop_back();
        } else if (i == 2) {
            d.mapped = true;
            d.root = "/";
        }
        if (d.mapped) {
            if (i > highest) highest = i;
            refresh_ready(d);
        }
    }
    count = highest + 1;
    current = 2;
    char cwd[PATH_MAX];
    std::string dos;
    if (getcwd(cwd, sizeof cwd) && host_to_dos_path(cwd, &dos) == 0 && dos.size() >= 2) {
        int letter = std::toupper(static_cast<unsigned char>(dos[0])) - 'A';
        if (letter >= 0 && letter < count) {
            current = letter;
            drives[letter].directory = dos.size() > 3 ? dos.substr(3) : "";
            if (!drives[letter].directory.empty()) drives[letter].directory_host = cwd;
        }
    }
}

int drive_count() {
    ensure_initialized();
    return count;
}

Drive* drive_at(int index) {
    ensure_initialized();
    if (index < 0 || index >= count) return nullptr;
    return &drives[index];
}

int current_drive() {
    ensure_initialized();
    return current;
}

void set_current_drive(int index) {
    ensure_initialized();
    if (index >= 0 && index < count) current = index;
}

// Takes a DOS path apart against the drive table.  A drive that is not
// ready raises the critical error; the handler may ask to retry (a few times
// at most), any other answer fails the call.
int parse_path(const char* path, DosPath* out, bool quiet) {
    ensure_initialized();
    deliver_pending_ctrl_break();
    if (!path) return fail(DOS_E_PATH_NOT_FOUND);
    size_t length = std::strlen(path);
    if (length == 0 || length > MAX_DOS_PATH) return fail(DOS_E_PATH_NOT_FOUND);
    const char* rest = path;
    int drive = current;
    if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        drive = std::toupper(static_cast<unsigned char>(path[0])) - 'A';
        rest = path + 2;
    }
    if (drive >= count) return fail(DOS_E_INVALID_DRIVE);
    Drive& d = drives[drive];
    refresh_ready(d);
    for (int attempt = 0; !d.ready; ++attempt) {
        if (quiet) return fail(DOS_E_NOT_READY);
        int answer = raise_critical_error(CRITICAL_NOT_READY, drive);
        if (answer != ANSWER_RETRY || attempt >= MAX_RETRIES) return fail(DOS_E_NOT_READY);
        refresh_ready(d);
    }
    out->drive = drive;
    out->parts.clear();
    out->base_parts = 0;
    out->base_host.clear();
    if (*rest != '\\' && *rest != '/') {
        split_into(d.directory, &out->parts);
        if (!d.directory_host.empty()) {
            out->base_parts = out->parts.size();
            out->base_host = d.directory_host;
        }
    }
    split_into(rest, &out->parts, out);
    if (out->base_parts == 0) out->base_host.clear();
    return 0;
}

std::string format_path(const DosPath& path) {
    std::string text;
    text += static_cast<char>('A' + path.drive);
    text += ":\\";
    for (size_t i = 0; i < path.parts.size(); ++i) {
        if (i) text += '\\';
        text += path.parts[i];
    }
    return text;
}

}  // namespace dos_internal

using namespace dos_internal;

int dos_last_error() {
    return last_error;
}

int dos_get_current_drive() {
    return current_drive();
}

int dos_select_disk(int drive) {
    set_current_drive(drive);
    return drive_count();
}

int dos_logical_drives() {
    return drive_count();
}

// The current directory of a drive (0 the current one, 1 A:, 2 B: ...),
// without drive and leading backslash, in at most 63 characters.
int dos_get_current_directory(int drive, char* buffer) {
    ensure_initialized();
    int index = drive == 0 ? current : drive - 1;
    if (!buffer || index < 0 || index >= count) return fail(DOS_E_INVALID_DRIVE);
    // The DOS form of the folder as it is named now (its alias can change
    // when host files are created beside it).
    std::string directory = drives[index].directory;
    std::string now;
    if (!drives[index].directory_host.empty() && host_to_dos_path(drives[index].directory_host.c_str(), &now) == 0 &&
        now.size() > 3 && std::toupper(static_cast<unsigned char>(now[0])) - 'A' == index)
        directory = now.substr(3);
    if (directory.size() > 63) return fail(DOS_E_PATH_NOT_FOUND);
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
    return 0;
}

// Makes an existing directory the current directory of its drive (the
// current drive itself does not change, as on DOS).
int dos_set_current_directory(const char* path) {
    Resolved r;
    DosPath parsed;
    if (int error = resolve_path(path, false, &r, &parsed)) return fail(error == DOS_E_FILE_NOT_FOUND ? DOS_E_PATH_NOT_FOUND : error);
    if (!r.is_directory) return fail(DOS_E_PATH_NOT_FOUND);
    std::string directory;
    for (size_t i = 0; i < r.dos_parts.size(); ++i) {
        if (i) directory += '\\';
        directory += r.dos_parts[i];
    }
    if (directory.size() > 63) return fail(DOS_E_PATH_NOT_FOUND);
    drives[parsed.drive].directory = directory;
    drives[parsed.drive].directory_host = r.is_root ? std::string() : r.host;
    return 0;
}

int dos_full_path(const char* path, char* buffer, size_t size) {
    DosPath parsed;
    if (int error = parse_path(path, &parsed)) return error;
    std::string text = format_path(parsed);
    if (!buffer || text.size() + 1 > size) return fail(DOS_E_PATH_NOT_FOUND);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

void dos_reinitialize() {
    reset_drives();
    reset_environment();
    forget_listings();
    ensure_initialized();
}
