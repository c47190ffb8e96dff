// Replacing a user's file: the new contents go to a temporary file beside
// it, which is flushed to the disk and renamed over it, so that the file
// holds its old or its new complete contents at every instant.  A folder
// that takes no new file is handled by a rewrite in place that keeps the
// old contents in a recovery copy in the user folder until the new ones are
// on the disk.  Also: the stamps that tell whether a file changed, and the
// counted host calls through which the tests make every step fail in turn.
#include "platform/dos_internal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

const char* const DOS_REPLACE_TEMP_PREFIX = ".tanodraw-save-";

namespace dos_internal {

// ---------------------------------------------------------------- counted host calls

namespace {

struct Fault {
    int at;     // the counted call that fails (1 = the first)
    int error;  // its host error; 0 kills the process instead
};

struct HostCalls {
    bool counting = false;
    std::vector<Fault> faults;
    std::vector<const char*> names;
};
HostCalls calls;

// Counts a call; true when this one is to fail (errno is then set).
bool fails(const char* name) {
    if (!calls.counting) return false;
    calls.names.push_back(name);
    int at = static_cast<int>(calls.names.size());
    for (const Fault& f : calls.faults) {
        if (f.at != at) continue;
        if (f.error == 0) raise(SIGKILL);
        errno = f.error;
        return true;
    }
    return false;
}

}  // namespace

long host_reads = 0, host_writes = 0;

int host_open(const char* path, int flags, mode_t mode) {
    if (fails((flags & O_CREAT) ? "create" : "open")) return -1;
    for (;;) {
        int fd = open(path, flags, mode);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

ssize_t host_write(int fd, const void* buffer, size_t bytes) {
    if (fails("write")) return -1;
    ++host_writes;
    return write(fd, buffer, bytes);
}

ssize_t host_pread(int fd, void* buffer, size_t bytes, off_t at) {
    if (fails("read")) return -1;
    ++host_reads;
    return pread(fd, buffer, bytes, at);
}

ssize_t host_pwrite(int fd, const void* buffer, size_t bytes, off_t at) {
    if (fails("write")) return -1;
    ++host_writes;
    return pwrite(fd, buffer, bytes, at);
}

int host_fsync(int fd) {
    if (fails("fsync")) return -1;
    return fsync(fd);
}

int host_fchmod(int fd, mode_t mode) {
    if (fails("chmod")) return -1;
    return fchmod(fd, mode);
}

int host_ftruncate(int fd, off_t size) {
    if (fails("truncate")) return -1;
    return ftruncate(fd, size);
}

int host_rename(const char* from, const char* to) {
    if (fails("rename")) return -1;
    return rename(from, to);
}

int host_unlink(const char* path) {
    if (fails("unlink")) return -1;
    return unlink(path);
}

// A close that fails has still released the descriptor, as on the host.
int host_close(int fd) {
    if (fails("close")) {
        int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return close(fd);
}

// ---------------------------------------------------------------- stamps

namespace {

constexpr uint64_t HASH_START = 14695981039346656037ull;
constexpr uint64_t HASH_PRIME = 1099511628211ull;

// A 64-bit hash of a file's bytes taken eight at a time (each word XORed in
// and multiplied by an odd number, so that no change of one word is ever
// lost), the same however the bytes come in pieces.  Stamps live only for
// the run, so the hash is the layer's own choice.
struct StampHash {
    uint64_t hash = HASH_START;
    unsigned char carry[8] = {};
    size_t carried = 0;
    void word(const unsigned char* p) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        hash = (hash ^ w) * HASH_PRIME;
    }
    void add(const unsigned char* p, size_t n) {
        if (carried > 0) {
            // Fill the word begun by the last piece; a piece too short to
            // fill it leaves it waiting for the next.
            size_t take = std::min(sizeof carry - carried, n);
            std::memcpy(carry + carried, p, take);
            carried += take;
            p += take;
            n -= take;
            if (carried < sizeof carry) return;
            word(carry);
            carried = 0;
        }
        for (; n >= 8; p += 8, n -= 8) word(p);
        std::memcpy(carry, p, n);
        carried = n;
    }
    uint64_t finish(uint64_t size) {
        for (size_t i = 0; i < carried; ++i) hash = (hash ^ carry[i]) * HASH_PRIME;
        uint64_t h = hash ^ size;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }
};

// The stamp of what an open descriptor holds, read from its start; counted
// when the read is a step of a replacement.
bool stamp_of_fd(int fd, DosFileStamp* stamp, bool counted) {
    StampHash hash;
    uint64_t size = 0;
    // Left unfilled: every byte looked at is read into it first.
    std::unique_ptr<unsigned char[]> piece(new unsigned char[HOST_PIECE]);
    unsigned char* buffer = piece.get();
    for (;;) {
        ssize_t n = counted ? host_pread(fd, buffer, HOST_PIECE, static_cast<off_t>(size))
                            : (++host_reads, pread(fd, buffer, HOST_PIECE, static_cast<off_t>(size)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        hash.add(buffer, static_cast<size_t>(n));
        size += static_cast<uint64_t>(n);
    }
    stamp->exists = 1;
    stamp->size = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    stamp->hash = hash.finish(size);
    return true;
}

// ---------------------------------------------------------------- names and folders

std::string folder_of(const std::string& host) {
    size_t slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host.substr(0, slash);
}

std::string name_of(const std::string& host) {
    size_t slash = host.rfind('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

std::string in_folder(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

mode_t new_file_mode() {
    mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

// Creates a temporary file exclusively in folder: the prefix, this
// process's number (so that the temporary files of a killed process can be
// told from those of a running one) and random letters.
int create_temp(const std::string& folder, std::string* path) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[8];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            for (size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(std::rand());
        }
        std::string name = DOS_REPLACE_TEMP_PREFIX + std::to_string(getpid()) + "-";
        for (unsigned char r : random) name += letters[r % (sizeof letters - 1)];
        *path = in_folder(folder, name);
        int fd = host_open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Removes the temporary files that processes which no longer run left in
// folder (killed in the middle of a save).  Those of running processes stay.
void remove_stale_temps(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const size_t prefix = std::strlen(DOS_REPLACE_TEMP_PREFIX);
    std::vector<std::string> stale;
    while (struct dirent* d = readdir(dir)) {
        if (std::strncmp(d->d_name, DOS_REPLACE_TEMP_PREFIX, prefix) != 0) continue;
        char* end = nullptr;
        long pid = std::strtol(d->d_name + prefix, &end, 10);
        if (pid <= 0 || !end || *end != '-' || pid == getpid()) continue;
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) stale.push_back(d->d_name);
    }
    closedir(dir);
    for (const std::string& name : stale) unlink(in_folder(folder, name).c_str());
}

// Flushes a folder's entries to the disk.  File systems that cannot flush
// a folder say so with EINVAL; that is no failure.
bool sync_folder(const std::string& folder) {
    int fd = host_open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = host_fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    if (host_close(fd) != 0) ok = false;
    return ok;
}

// Copies the whole contents of one descriptor onto another from offset 0
// and cuts the destination there; false on any failure.
bool copy_contents(int from, int to, bool cut) {
    std::vector<unsigned char> piece(HOST_PIECE);
    unsigned char* buffer = piece.data();
    off_t at = 0;
    for (;;) {
        ssize_t n = host_pread(from, buffer, piece.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        ssize_t done = 0;
        while (done < n) {
            ssize_t w = host_pwrite(to, buffer + done, static_cast<size_t>(n - done), at + done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
        at += n;
    }
    return !cut || host_ftruncate(to, at) == 0;
}

// The host folder of the user folder (TANOUSER), made when it is the
// default one and missing; empty when there is none.
std::string user_folder() {
    const char* dos = dos_getenv("TANOUSER");
    if (!dos || !*dos) return std::string();
    std::string probe = dos;
    if (probe.back() != '\\' && probe.back() != '/') probe += '\\';
    probe += "TANOSAVE.TMP";
    Resolved r;
    DosPath parsed;
    if (resolve_for_create(probe.c_str(), &r, &parsed) != 0) return std::string();
    char real[PATH_MAX];
    if (!realpath(r.parent_host.c_str(), real)) return std::string();
    return real;
}

// Creates the recovery copy's file in the user folder: the target's name
// (cut to a DOS base name) with the extension ~01 .. ~99, the first that no
// file has.
int create_recovery(const std::string& folder, const std::string& target_name, std::string* path) {
    std::string base;
    for (char c : target_name) {
        if (c == '.') break;
        if (base.size() < 8 && valid_name_char(static_cast<unsigned char>(c)))
            base += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    if (base.empty()) base = "TANOSAVE";
    for (int n = 1; n <= 99; ++n) {
        char extension[8];
        std::snprintf(extension, sizeof extension, ".~%02d", n);
        *path = in_folder(folder, base + extension);
        int fd = host_open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// ---------------------------------------------------------------- replacements

struct Replacement {
    std::string temp;         // host path of the temporary file with the new bytes
    std::string target;       // host path replaced (where a link points)
    std::string folder;       // the host folder of the temporary file
    mode_t mode = 0;          // permission bits the new file gets
    bool set_owner = false;   // give it the old file's owner and group
    uid_t owner = 0;
    gid_t group = 0;
    bool have_times = false;
    struct timespec times[2]{};
    int target_fd = -1;       // in place: the target, open for reading and writing
};
Replacement replacements[MAX_HANDLES];

int error_of(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR: return DOS_E_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR: return DOS_E_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOS_E_TOO_MANY_FILES;
    case ENOMEM: return DOS_E_NOT_ENOUGH_MEMORY;
    default: return DOS_E_WRITE_FAULT;
    }
}

// The new file keeps the old one's owner and group where the host allows
// it (a program run by root saving a user's file); otherwise it belongs to
// the one who saved it.
void give_owner(int fd, uid_t owner, gid_t group) {
    if (fchown(fd, owner, group) != 0) {
        int ignored = fchown(fd, static_cast<uid_t>(-1), group);  // the group alone, where a member may give it
        (void)ignored;
    }
}

// The real path of a folder (as given when it has none).
std::string real_folder(const std::string& folder) {
    char real[PATH_MAX];
    return realpath(folder.c_str(), real) ? std::string(real) : folder;
}

// Frees the handle and forgets the replacement.
void finish(int handle) {
    Replacement& p = replacements[handle];
    if (p.target_fd >= 0) close(p.target_fd);
    p = Replacement();
    if (Handle* h = handle_at(handle)) *h = Handle();
}

// The rewrite in place, for a folder that takes no new file: the old
// contents to a recovery copy first (on the disk before the target is
// touched), then the new ones over the target, then the copy goes.  fd holds
// the new contents.
int commit_in_place(Replacement& p, int fd) {
    std::string recovery;
    int rfd = create_recovery(p.folder, name_of(p.target), &recovery);
    if (rfd < 0) return error_of(errno);
    bool saved = copy_contents(p.target_fd, rfd, false) && host_fsync(rfd) == 0;
    if (host_close(rfd) != 0) saved = false;
    if (!saved || !sync_folder(p.folder)) {
        host_unlink(recovery.c_str());
        return DOS_E_WRITE_FAULT;
    }
    if (copy_contents(fd, p.target_fd, true) && host_fsync(p.target_fd) == 0) {
        host_unlink(recovery.c_str());
        return 0;
    }
    // Put the old contents back; when even that fails, the recovery copy
    // keeps them.
    int back = host_open(recovery.c_str(), O_RDONLY | O_CLOEXEC);
    bool restored = back >= 0 && copy_contents(back, p.target_fd, true) && host_fsync(p.target_fd) == 0;
    if (back >= 0) close(back);
    if (restored) host_unlink(recovery.c_str());
    return DOS_E_WRITE_FAULT;
}

}  // namespace

bool is_replacement_temp(const std::string& host_name) {
    return host_name.compare(0, std::strlen(DOS_REPLACE_TEMP_PREFIX), DOS_REPLACE_TEMP_PREFIX) == 0;
}

int begin_replacement(const std::string& host, int drive, unsigned flags, const mode_t* mode,
                      const struct timespec* times, int* handle) {
    std::string target = host;
    struct stat st;
    bool exists = false;
    if (lstat(host.c_str(), &st) == 0) {
        // A link is followed to the file it names, which must be inside
        // the drive; one that leads out of it or nowhere is refused, and no
        // link is ever replaced by a file.
        if (S_ISLNK(st.st_mode)) {
            char real[PATH_MAX];
            const Drive* d = drive_at(drive);
            if (!realpath(host.c_str(), real) || !d || !inside_drive(*d, real)) return fail_minus1(DOS_E_ACCESS_DENIED);
            target = real;
        }
        if (stat(target.c_str(), &st) == 0) {
            exists = true;
            if (!S_ISREG(st.st_mode)) return fail_minus1(DOS_E_ACCESS_DENIED);
            if ((st.st_mode & S_IWUSR) == 0 && !(flags & DOS_REPLACE_READ_ONLY_TOO))
                return fail_minus1(DOS_E_ACCESS_DENIED);
        }
    }
    Replacement p;
    p.target = target;
    p.folder = folder_of(target);
    p.mode = mode ? *mode : exists ? (st.st_mode & 07777) : new_file_mode();
    if (exists && (st.st_uid != geteuid() || st.st_gid != getegid())) {
        p.set_owner = true;
        p.owner = st.st_uid;
        p.group = st.st_gid;
    }
    if (times) {
        p.have_times = true;
        p.times[0] = times[0];
        p.times[1] = times[1];
    }

    remove_stale_temps(p.folder);
    int fd = create_temp(p.folder, &p.temp);
    if (fd < 0) {
        int err = errno;
        // A writable file in a folder that takes no new file is rewritten
        // in place; the new bytes wait in the user folder.
        if (!exists || (err != EACCES && err != EPERM)) return fail_minus1(error_of(err));
        p.target_fd = host_open(target.c_str(), O_RDWR | O_CLOEXEC);
        if (p.target_fd < 0) return fail_minus1(error_of(errno));
        std::string user = user_folder();
        if (user.empty() || user == real_folder(p.folder)) {
            close(p.target_fd);
            return fail_minus1(error_of(err));
        }
        p.folder = user;
        remove_stale_temps(p.folder);
        fd = create_temp(p.folder, &p.temp);
        if (fd < 0) {
            int later = errno;
            close(p.target_fd);
            return fail_minus1(error_of(later));
        }
    }
    int h = allocate_handle();
    if (h < 0) {
        close(fd);
        unlink(p.temp.c_str());
        if (p.target_fd >= 0) close(p.target_fd);
        return -1;
    }
    Handle* entry = handle_at(h);
    entry->fd = fd;
    entry->writable = true;
    entry->drive = drive;
    entry->replacing = true;
    replacements[h] = p;
    *handle = h;
    return h;
}

int commit_replacement(int handle, DosFileStamp* written) {
    Handle* h = handle_at(handle);
    if (!h || !h->replacing) return fail(DOS_E_INVALID_HANDLE);
    Replacement& p = replacements[handle];
    int error = flush_writes(h);  // the bytes that wait under the handle
    std::vector<unsigned char>().swap(h->buffer);  // its memory goes before the stamp takes its own
    int fd = h->fd;
    h->fd = -1;
    DosFileStamp stamp{};
    if (p.target_fd < 0) {
        if (p.set_owner && !error) give_owner(fd, p.owner, p.group);
        if (p.have_times && !error) futimens(fd, p.times);
        if (!error && (host_fchmod(fd, p.mode) != 0 || host_fsync(fd) != 0 || !stamp_of_fd(fd, &stamp, true)))
            error = error_of(errno);
        if (host_close(fd) != 0 && !error) error = error_of(errno);
        if (!error && host_rename(p.temp.c_str(), p.target.c_str()) != 0) error = error_of(errno);
        if (error) {
            host_unlink(p.temp.c_str());
        } else {
            note_change();
            if (!sync_folder(p.folder)) error = DOS_E_WRITE_FAULT;
        }
    } else {
        if (!error && !stamp_of_fd(fd, &stamp, true)) error = error_of(errno);
        if (!error) error = commit_in_place(p, fd);
        if (p.have_times && !error) futimens(p.target_fd, p.times);
        close(fd);  // only the new bytes' scratch copy, read already
        host_unlink(p.temp.c_str());
        note_change();
    }
    finish(handle);
    if (error) return fail(error);
    if (written) *written = stamp;
    return 0;
}

void abandon_replacement(int handle) {
    Handle* h = handle_at(handle);
    if (!h || !h->replacing) return;
    Replacement& p = replacements[handle];
    h->buffer_used = 0;  // the waiting bytes are not wanted
    if (h->fd >= 0) host_close(h->fd);
    h->fd = -1;
    host_unlink(p.temp.c_str());
    finish(handle);
}

}  // namespace dos_internal

using namespace dos_internal;

// ---------------------------------------------------------------- the service

bool dos_same_stamp(const DosFileStamp& a, const DosFileStamp& b) {
    if (a.exists != b.exists) return false;
    return !a.exists || (a.size == b.size && a.hash == b.hash);
}

DosFile* dos_replace_open(const char* dos_path, const char* mode, unsigned flags) {
    if (!dos_path || !mode || mode[0] != 'w' || std::strchr(mode, '+')) {
        fail(DOS_E_INVALID_ACCESS);
        return nullptr;
    }
    int device;
    const char* name = dos_path;
    for (const char* p = dos_path; *p; ++p)
        if (*p == '\\' || *p == '/' || (*p == ':' && p == dos_path + 1)) name = p + 1;
    if (*name && is_device_name(name, &device)) {
        fail(DOS_E_ACCESS_DENIED);
        return nullptr;
    }
    Resolved r;
    DosPath parsed;
    if (resolve_for_create(dos_path, &r, &parsed) != 0) return nullptr;
    if (r.is_directory) {
        fail(DOS_E_ACCESS_DENIED);
        return nullptr;
    }
    int handle;
    if (begin_replacement(r.host, parsed.drive, flags, nullptr, nullptr, &handle) < 0) return nullptr;
    DosFile* f = stream_on_handle(handle, std::strchr(mode, 'b') != nullptr);
    if (!f) {
        abandon_replacement(handle);
        fail(DOS_E_NOT_ENOUGH_MEMORY);
    }
    return f;
}

int dos_replace_commit(DosFile* f, DosFileStamp* written) {
    if (!f) return fail(DOS_E_INVALID_HANDLE);
    bool failed = false;
    int handle = stream_release(f, &failed);
    if (failed) {
        abandon_replacement(handle);
        return fail(DOS_E_WRITE_FAULT);
    }
    return commit_replacement(handle, written);
}

void dos_replace_abandon(DosFile* f) {
    if (!f) return;
    bool failed = false;
    abandon_replacement(stream_release(f, &failed));
}

int dos_replace_file(const char* dos_path, const void* bytes, size_t size, unsigned flags) {
    DosFile* f = dos_replace_open(dos_path, "wb", flags);
    if (!f) return dos_last_error();
    if (size && dos_fwrite(bytes, size, f) != size) {
        int error = dos_last_error();
        dos_replace_abandon(f);
        return fail(error ? error : DOS_E_WRITE_FAULT);
    }
    return dos_replace_commit(f, nullptr);
}

int dos_file_stamp(const char* dos_path, DosFileStamp* stamp) {
    if (!stamp) return fail(DOS_E_INVALID_FUNCTION);
    *stamp = DosFileStamp{};
    flush_all_writes();
    Resolved r;
    int error = resolve_path(dos_path, false, &r);
    if (error == DOS_E_FILE_NOT_FOUND) return 0;
    if (error) return error;
    if (r.is_directory) return fail(DOS_E_ACCESS_DENIED);
    int fd = open(r.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? 0 : fail(error_from_errno(errno, true));
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && stamp_of_fd(fd, stamp, false);
    close(fd);
    return ok ? 0 : fail(DOS_E_READ_FAULT);
}

int dos_stream_stamp(DosFile* f, DosFileStamp* stamp) {
    if (!stamp) return fail(DOS_E_INVALID_FUNCTION);
    Handle* h = handle_at(dos_fileno(f));
    if (!h || h->device != DEV_NONE) return fail(DOS_E_INVALID_HANDLE);
    dos_fflush(f);
    if (int error = flush_writes(h)) return fail(error);
    return stamp_of_fd(h->fd, stamp, false) ? 0 : fail(DOS_E_READ_FAULT);
}

// ---------------------------------------------------------------- tests

void dos_test_count_host_calls() {
    calls = HostCalls();
    calls.counting = true;
}

void dos_test_fail_host_call(int n, int err) {
    if (!calls.counting) dos_test_count_host_calls();
    calls.faults.push_back({n, err});
}

void dos_test_host_calls_off() { calls = HostCalls(); }

int dos_test_host_call_count() { return static_cast<int>(calls.names.size()); }

long dos_test_host_reads() { return host_reads; }

long dos_test_host_writes() { return host_writes; }

const char* dos_test_host_call_name(int index) {
    if (index < 1 || index > static_cast<int>(calls.names.size())) return nullptr;
    return calls.names[static_cast<size_t>(index - 1)];
}
