// The command-line exporter's host side: the input file checked on the host
// and opened through its DOS path, as the editor's launcher does with a host
// path; the document streamed through one DOS stream into the output.
#include "output/export_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "output/print_setup.h"
#include "platform/dos.h"
#include "platform/dos_host.h"

namespace {

// No diagram the editor can hold comes near this size; reading stops there
// (a device or a pipe without end is refused too).
const size_t MAX_DIAGRAM_FILE = 64u << 20;

// The file can be read, within the size above; or false with the reason.
// An ordinary file is judged by its size; anything else is read to its end.
bool readable_diagram_file(const std::string& path, std::string* error) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    bool ok = true;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if ((uint64_t)st.st_size > MAX_DIAGRAM_FILE) {
            *error = path + ": too large for a diagram file";
            ok = false;
        }
    } else {
        std::vector<char> buffer(1 << 20);
        size_t size = 0;
        for (;;) {
            ssize_t n = read(fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                *error = "cannot read " + path + ": " + std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            size += (size_t)n;
            if (size > MAX_DIAGRAM_FILE) {
                *error = path + ": too large for a diagram file";
                ok = false;
                break;
            }
        }
    }
    close(fd);
    return ok;
}

// The host's words for why a DOS call could not make a file.
const char* reason_of(int dos_error) {
    switch (dos_error) {
    case DOS_E_FILE_NOT_FOUND:
    case DOS_E_PATH_NOT_FOUND: return std::strerror(ENOENT);
    case DOS_E_ACCESS_DENIED: return std::strerror(EACCES);
    case DOS_E_WRITE_PROTECT: return std::strerror(EROFS);
    case DOS_E_TOO_MANY_FILES: return std::strerror(EMFILE);
    case DOS_E_NOT_ENOUGH_MEMORY: return std::strerror(ENOMEM);
    default: return std::strerror(EIO);
    }
}

// The DOS path the output file is replaced through.  A file that is there
// is reached by its own DOS name; a new one is made under the host name it
// was given (in its letter case), through a DOS name that nothing in its
// folder has.
bool output_dos_path(const std::string& output, std::string* dos_path, const char** reason) {
    *reason = nullptr;
    struct stat st;
    if (stat(output.c_str(), &st) == 0) return host_to_dos_path(output.c_str(), dos_path) == 0;
    if (lstat(output.c_str(), &st) == 0) {  // a link to nowhere
        *reason = std::strerror(ENOENT);
        return false;
    }
    const size_t slash = output.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : output.substr(0, slash);
    const std::string name = output.substr(slash == std::string::npos ? 0 : slash + 1);
    std::string dos_folder;
    if (host_to_dos_path(folder.c_str(), &dos_folder) != 0) return false;
    if (dos_folder.back() != '\\') dos_folder += '\\';
    for (int n = 1; n < 100000; ++n) {
        char dos_name[16];
        std::snprintf(dos_name, sizeof dos_name, "NEW%05d.OUT", n);
        uint8_t attributes = 0;
        std::string candidate = dos_folder + dos_name;
        int found = dos_get_attributes(candidate.c_str(), &attributes);
        if (found == DOS_E_FILE_NOT_FOUND) {
            dos_keep_host_name(candidate.c_str(), name.c_str());
            *dos_path = candidate;
            return true;
        }
        if (found != 0) return false;
    }
    return false;
}

// Where the document goes: standard output or a host file that is no
// ordinary file (a device, a pipe) on a stream of their own, an ordinary
// file (or a new one) through a replacement.
struct Output {
    DosFile* stream = nullptr;
    bool replacing = false;
};

bool open_output(const ExportOptions& o, Output* out, std::string* error) {
    const bool text = export_text_mode(o.printer_type);
    if (o.output.empty() || o.output == "-") {
        int fd = dup(STDOUT_FILENO);
        if (fd >= 0) out->stream = dos_host_stream(fd, text);
        if (!out->stream) {
            *error = "cannot write standard output: " + std::string(std::strerror(fd < 0 ? errno : ENOMEM));
            return false;
        }
        return true;
    }
    struct stat st;
    if (stat(o.output.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            *error = "cannot write " + o.output + ": " + std::strerror(EISDIR);
            return false;
        }
        int fd = open(o.output.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            *error = "cannot write " + o.output + ": " + std::strerror(errno);
            return false;
        }
        out->stream = dos_host_stream(fd, text);
        if (!out->stream) {
            *error = "cannot write " + o.output + ": " + std::strerror(ENOMEM);
            return false;
        }
        return true;
    }
    std::string dos_path;
    const char* reason = nullptr;
    if (!output_dos_path(o.output, &dos_path, &reason)) {
        *error = "cannot write " + o.output + ": " + (reason ? reason : reason_of(dos_last_error()));
        return false;
    }
    out->stream = dos_replace_open(dos_path.c_str(), text ? "wt" : "wb", 0);
    if (!out->stream) {
        *error = "cannot write " + o.output + ": " + reason_of(dos_last_error());
        return false;
    }
    out->replacing = true;
    return true;
}

// Ends the output: the replacement made the file's contents when all went
// well, else given up; another stream flushed and closed.  False when the
// document did not reach the output whole.
bool close_output(Output* out, bool complete) {
    bool ok = complete && dos_ferror(out->stream) == 0;
    if (!out->replacing) {
        if (dos_fclose(out->stream) != 0) ok = false;
    } else if (!ok) {
        dos_replace_abandon(out->stream);
    } else if (dos_replace_commit(out->stream, nullptr) != 0) {
        ok = false;
    }
    out->stream = nullptr;
    return ok;
}

}  // namespace

int export_file(const ExportOptions& o, std::string* message) {
    if (export_output_is_input(o)) {
        *message = o.output + ": is the diagram file itself; not written over";
        return 1;
    }
    if (!readable_diagram_file(o.input, message)) return 1;
    // The program opens the file through its DOS drives, as the editor
    // opens a host path given on its command line.
    std::string dos_path;
    if (host_to_dos_path(o.input.c_str(), &dos_path) != 0) {
        *message = o.input + ": not on any DOS drive";
        return 1;
    }
    std::string error;
    if (!export_options_usable(o, &error)) {
        *message = o.input + ": " + error;
        return 1;
    }
    Output out;
    if (!open_output(o, &out, message)) return 1;
    const bool made = export_document(o, dos_path.c_str(), out.stream, &error);
    if (!close_output(&out, made)) {
        const bool to_stdout = o.output.empty() || o.output == "-";
        *message = made ? (to_stdout ? std::string("standard output") : o.output) + ": " + MSG_WRITE_FAILED
                        : o.input + ": " + error;
        return 1;
    }
    return 0;
}
