// Character devices: CON (the host terminal), NUL, and the printer ports
// PRN = LPT1, LPT2, LPT3.  TANODRAW_LPT<n> says where a port goes: a host
// file or device path (opened afresh, emptied, for each use of the port), or
// "|command", a command line of the user's own that receives the output on
// its standard input; it is run by /bin/sh -c with exactly that text, and no
// name of the program's is ever added to it.
//
// A device starts in cooked mode, where a ^Z byte ends the output of a write
// as on DOS; raw mode passes every byte.
#include "platform/dos_internal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dos_internal {

namespace {

// The environment setting of printer port 0..2, or null when unset.
const char* port_setting(int port) {
    std::string name = "TANODRAW_LPT" + std::to_string(port + 1);
    const char* value = std::getenv(name.c_str());
    return value && *value ? value : nullptr;
}

int port_of(int device) {
    switch (device) {
    case DEV_PRN:
    case DEV_LPT1: return 0;
    case DEV_LPT2: return 1;
    case DEV_LPT3: return 2;
    default: return -1;
    }
}

// Starts "/bin/sh -c command" reading from a new pipe; the write end in *fd.
int start_pipe(const char* command, int* fd, int* child) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return error_from_errno(errno, true);
    const char* argv[] = {"sh", "-c", command, nullptr};
    pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return DOS_E_NOT_ENOUGH_MEMORY;
    }
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        dup2(ends[0], 0);
        execv("/bin/sh", const_cast<char* const*>(argv));
        _exit(127);
    }
    close(ends[0]);
    *fd = ends[1];
    *child = pid;
    return 0;
}

}  // namespace

// Opens a device on a new handle.  A printer port whose destination is not
// set is not ready; one whose destination cannot be opened fails with the
// host's reason.
int open_device(int device, bool for_write) {
    int fd = -1;
    int child = -1;
    if (device == DEV_CON) {
        fd = dup(for_write ? 1 : 0);
        if (fd < 0) return fail_minus1(DOS_E_TOO_MANY_FILES);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    } else if (device != DEV_NUL) {
        const char* destination = port_setting(port_of(device));
        if (!destination) return fail_minus1(DOS_E_NOT_READY);
        if (!for_write) return fail_minus1(DOS_E_ACCESS_DENIED);
        if (destination[0] == '|') {
            // Writing into a command that ended must not end the program.
            signal(SIGPIPE, SIG_IGN);
            if (int error = start_pipe(destination + 1, &fd, &child)) return fail_minus1(error);
        } else {
            fd = open(destination, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd < 0) return fail_minus1(error_from_errno(errno, true));
        }
    }
    int handle = allocate_handle();
    if (handle < 0) {
        if (fd >= 0) close(fd);
        if (child > 0) waitpid(child, nullptr, 0);
        return -1;
    }
    Handle* h = handle_at(handle);
    h->fd = fd;
    h->device = device;
    h->readable = !for_write || device == DEV_CON || device == DEV_NUL;
    h->writable = for_write || device == DEV_NUL;
    h->child = child;
    return handle;
}

// Closes a device; a command that a port piped into is waited for, and its
// failure is reported as a write fault.
int close_device(Handle* h) {
    int error = 0;
    if (h->fd >= 0 && close(h->fd) != 0) error = DOS_E_WRITE_FAULT;
    if (h->child > 0) {
        int status = 0;
        while (waitpid(h->child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) error = DOS_E_WRITE_FAULT;
    }
    return error;
}

long write_device(Handle* h, const void* buffer, size_t bytes) {
    if (h->device == DEV_NUL) return static_cast<long>(bytes);
    size_t count = bytes;
    if (!h->raw && h->device != DEV_CON) {
        const void* z = std::memchr(buffer, 0x1A, bytes);
        if (z) count = static_cast<size_t>(static_cast<const char*>(z) - static_cast<const char*>(buffer));
    }
    const char* p = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = write(h->fd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return done ? static_cast<long>(done) : fail_minus1(DOS_E_WRITE_FAULT);
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

long read_device(Handle* h, void* buffer, size_t bytes) {
    if (h->device == DEV_NUL) return 0;
    for (;;) {
        ssize_t n = read(h->fd, buffer, bytes);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return fail_minus1(DOS_E_READ_FAULT);
    }
}

}  // namespace dos_internal

using namespace dos_internal;

// Printer status of the BIOS: ready (selected, not busy) when the port's
// destination could be opened now, otherwise an I/O error with time-out.
// Nothing is created or emptied by asking.
uint8_t bios_printer_status(int port) {
    constexpr uint8_t READY = 0x90;
    constexpr uint8_t NOT_READY = 0x09;
    if (port < 0 || port > 2) return NOT_READY;
    const char* destination = port_setting(port);
    if (!destination) return NOT_READY;
    if (destination[0] == '|') return access("/bin/sh", X_OK) == 0 ? READY : NOT_READY;
    struct stat st;
    if (stat(destination, &st) == 0) {
        if (S_ISDIR(st.st_mode)) return NOT_READY;
        int fd = open(destination, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return NOT_READY;
        close(fd);
        return READY;
    }
    std::string folder = destination;
    size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(folder.c_str(), W_OK) == 0 ? READY
                                                                                                      : NOT_READY;
}
