// Character devices: CON (the host terminal), NUL, and the printer ports
// PRN = LPT1, LPT2, LPT3.  TANODRAW_LPT<n> says where a port goes: a host
// file or device path (opened afresh, emptied, for each use of the port), or
// "|command", a command line of the user's own that receives the output on
// its standard input; it is run by /bin/sh -c with exactly that text, and no
// name of the program's is ever added to it.
//
// A device starts in cooked mode, where a ^Z byte ends the output of a write
// as on DOS; raw mode passes every byte.
//
// A command that does not read (or takes its time to end) never holds the
// program for good: writes into its pipe, and the wait for it to end when
// the port is closed, wait in short steps that keep the host display alive
// and end at a Ctrl-Break.  After a break the port takes nothing more (its
// writes fail at once) and the command is ended when the port is closed; a
// command that ends early, or with a failure, makes the writes or the close
// fail.
#include "platform/dos_internal.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/interrupts.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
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
        // A process group of its own, so that ending the port ends the
        // command with everything it started.
        setpgid(0, 0);
        signal(SIGPIPE, SIG_DFL);
        dup2(ends[0], 0);
        execv("/bin/sh", const_cast<char* const*>(argv));
        _exit(127);
    }
    setpgid(pid, pid);
    close(ends[0]);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    *fd = ends[1];
    *child = pid;
    return 0;
}

// One step of a wait for a printer command: up to WAIT_STEP_MS for fd to
// take bytes (fd -1: only the time), then the host's events (a Ctrl-Break
// among them), the virtual clock moved on by the time waited.  True when
// a Ctrl-Break came since the wait began (breaks: the count then).
constexpr int WAIT_STEP_MS = 10;

bool wait_step(int fd, unsigned breaks, bool* writable) {
    auto start = std::chrono::steady_clock::now();
    struct pollfd p = {fd, POLLOUT, 0};
    int ready = fd >= 0 ? poll(&p, 1, WAIT_STEP_MS) : poll(nullptr, 0, WAIT_STEP_MS);
    if (writable) *writable = ready > 0;
    auto waited = std::chrono::steady_clock::now() - start;
    host_present_if_changed();
    host_pump(0);
    if (clock_is_virtual())
        clock_advance_ms(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
    deliver_pending_ctrl_break();
    return ctrl_break_count() != breaks;
}

// Ends a printer command: asked first, made to end when it does not within
// a fifth of a second.  Its status in *status.
void end_command(pid_t child, int* status) {
    kill(-child, SIGTERM);
    kill(child, SIGTERM);
    for (int step = 0; step < 20; ++step) {
        if (waitpid(child, status, WNOHANG) == child) return;
        poll(nullptr, 0, WAIT_STEP_MS);
    }
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    while (waitpid(child, status, 0) < 0 && errno == EINTR) {
    }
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
// failure is reported as a write fault.  The wait ends at a Ctrl-Break, and
// a port whose writes a break ended does not wait: the command is ended, and
// that is a write fault too.
int close_device(Handle* h) {
    int error = 0;
    if (h->fd >= 0 && close(h->fd) != 0) error = DOS_E_WRITE_FAULT;
    if (h->child > 0) {
        int status = 0;
        unsigned breaks = ctrl_break_count();
        bool stop = h->broken;
        for (;;) {
            pid_t done = waitpid(h->child, &status, WNOHANG);
            if (done == h->child) break;
            if (done < 0 && errno != EINTR) {
                status = -1;
                break;
            }
            if (!stop) stop = wait_step(-1, breaks, nullptr);
            if (stop) {
                end_command(h->child, &status);
                error = DOS_E_WRITE_FAULT;
                break;
            }
        }
        if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) error = DOS_E_WRITE_FAULT;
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
    if (h->broken) return fail_minus1(DOS_E_WRITE_FAULT);
    const char* p = static_cast<const char*>(buffer);
    size_t done = 0;
    unsigned breaks = ctrl_break_count();
    while (done < count) {
        ++host_writes;
        ssize_t n = write(h->fd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The command does not read now: wait for it, until a break.
            bool writable = false;
            while (!writable) {
                if (wait_step(h->fd, breaks, &writable)) {
                    h->broken = true;
                    return done ? static_cast<long>(done) : fail_minus1(DOS_E_WRITE_FAULT);
                }
            }
            continue;
        }
        if (n <= 0) return done ? static_cast<long>(done) : fail_minus1(DOS_E_WRITE_FAULT);
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

long read_device(Handle* h, void* buffer, size_t bytes) {
    if (h->device == DEV_NUL) return 0;
    for (;;) {
        ++host_reads;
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
