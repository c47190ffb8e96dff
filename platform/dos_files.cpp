// Files: the handle table and its calls (open, create, read, write, seek,
// close, device information), attributes, delete, rename, directories,
// directory search and the layer's own byte-exact copy.
//
// Read-only is the host's owner write permission, and the layer enforces it
// itself (so that it holds whoever runs the program): a read-only file is
// never opened for writing, truncated or deleted.
#include "platform/dos_internal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dos_internal {

namespace {

Handle handles[MAX_HANDLES];
bool handles_ready = false;

void init_handles() {
    if (handles_ready) return;
    handles_ready = true;
    for (int i = 0; i < 3; ++i) {
        handles[i].used = true;
        handles[i].fd = i;
        handles[i].device = DEV_CON;
        handles[i].readable = i == 0;
        handles[i].writable = i != 0;
    }
}

}  // namespace

Handle* handle_at(int handle) {
    init_handles();
    if (handle < 0 || handle >= MAX_HANDLES || !handles[handle].used) return nullptr;
    return &handles[handle];
}

int allocate_handle() {
    init_handles();
    for (int i = 5; i < MAX_HANDLES; ++i) {
        if (!handles[i].used) {
            handles[i] = Handle();
            handles[i].used = true;
            return i;
        }
    }
    return fail_minus1(DOS_E_TOO_MANY_FILES);
}

namespace {

// Only ordinary files opened one way are buffered; devices, the console
// and files open for reading and writing go to the host as they are.
bool buffers_reads(const Handle* h) { return h->device == DEV_NONE && h->fd >= 0 && h->readable && !h->writable; }
bool buffers_writes(const Handle* h) { return h->device == DEV_NONE && h->fd >= 0 && h->writable && !h->readable; }

// Writes bytes at the descriptor's position; false when the host refused
// some of them (a full disk).  The count written goes to *written.
bool write_all(int fd, const unsigned char* p, size_t bytes, size_t* written) {
    size_t done = 0;
    while (done < bytes) {
        ssize_t n = host_write(fd, p + done, bytes - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    *written = done;
    return done == bytes;
}

}  // namespace

int flush_writes(Handle* h) {
    if (!h || !buffers_writes(h) || h->buffer_used == 0) return h ? h->write_error : 0;
    size_t written = 0;
    bool ok = write_all(h->fd, h->buffer.data(), h->buffer_used, &written);
    h->buffer_used = 0;
    if (!ok && !h->write_error) h->write_error = DOS_E_WRITE_FAULT;
    return h->write_error;
}

void flush_all_writes() {
    init_handles();
    for (Handle& h : handles)
        if (h.used && h.buffer_used > 0 && buffers_writes(&h)) flush_writes(&h);
}

// Resolves for creating: when a folder on the way is missing and the path
// lies in the user's configuration folder that was never written, that
// folder is created and the path resolved again.
int resolve_for_create(const char* path, Resolved* r, DosPath* parsed) {
    if (int error = parse_path(path, parsed)) return error;
    int error = resolve(*parsed, true, r);
    if (error == DOS_E_PATH_NOT_FOUND && create_user_folder_for(*parsed)) error = resolve(*parsed, true, r);
    return error;
}

}  // namespace dos_internal

using namespace dos_internal;

namespace {

bool read_only(const struct stat& st) {
    return (st.st_mode & S_IWUSR) == 0;
}

bool last_component_device(const char* path, int* device) {
    if (!path) return false;
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || (*p == ':' && p == path + 1)) name = p + 1;
    return *name && is_device_name(name, device);
}


// The one opening routine behind dos_open, dos_create, dos_create_new and
// the streams.  exclusive: only a name that nothing has yet is created (a
// file, a folder or a device of that name fails with 80), and an existing
// file is never opened.
int open_handle(const char* path, bool readable, bool writable, bool create, bool truncate, uint8_t attributes,
                bool exclusive = false) {
    flush_all_writes();  // a file opened now holds what was written to it
    int device;
    if (last_component_device(path, &device)) {
        DosPath parsed;
        if (parse_path(path, &parsed)) return -1;
        if (exclusive) return fail_minus1(DOS_E_FILE_EXISTS);
        return open_device(device, writable);
    }
    Resolved r;
    DosPath parsed;
    int error = create ? resolve_for_create(path, &r, &parsed) : resolve_path(path, false, &r, &parsed);
    DosPath in_data;
    if ((error == DOS_E_FILE_NOT_FOUND || error == DOS_E_PATH_NOT_FOUND) && !create && !writable &&
        data_folder_path_for(parsed, &in_data) && resolve(in_data, false, &r) == 0) {
        error = 0;
        parsed = in_data;
    }
    if (error) {
        fail(error);
        return -1;
    }
    if (exclusive && (r.exists || r.is_directory)) return fail_minus1(DOS_E_FILE_EXISTS);
    if (r.is_directory) return fail_minus1(DOS_E_ACCESS_DENIED);
    int flags = O_CLOEXEC | (readable && writable ? O_RDWR : writable ? O_WRONLY : O_RDONLY);
    int fd;
    if (r.exists) {
        struct stat st;
        if (stat(r.host.c_str(), &st) != 0) return fail_minus1(error_from_errno(errno, true));
        // Only ordinary files: a host device or pipe could block or never end.
        if (!S_ISREG(st.st_mode)) return fail_minus1(DOS_E_ACCESS_DENIED);
        if (writable && read_only(st)) return fail_minus1(DOS_E_ACCESS_DENIED);
        fd = open(r.host.c_str(), flags | (truncate ? O_TRUNC : 0));
    } else {
        mode_t mode = (attributes & DOS_ATTR_READ_ONLY) ? 0444 : 0666;
        fd = open(r.host.c_str(), flags | O_CREAT | O_EXCL, mode);
        // Made by another program since the name was resolved.
        if (fd < 0 && errno == EEXIST && exclusive) return fail_minus1(DOS_E_FILE_EXISTS);
    }
    if (fd < 0) return fail_minus1(error_from_errno(errno, true));
    int handle = allocate_handle();
    if (handle < 0) {
        close(fd);
        return -1;
    }
    Handle* h = handle_at(handle);
    h->fd = fd;
    h->readable = readable;
    h->writable = writable;
    h->drive = parsed.drive;
    return handle;
}

uint16_t dos_time(time_t t) {
    struct tm tm;
    localtime_r(&t, &tm);
    if (tm.tm_year < 80) return 0;
    return static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

uint16_t dos_date(time_t t) {
    struct tm tm;
    localtime_r(&t, &tm);
    if (tm.tm_year < 80) return (1 << 5) | 1;  // 1 January 1980
    int year = std::min(tm.tm_year - 80, 127);
    return static_cast<uint16_t>((year << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

uint8_t attributes_of(const std::string& host_name, const struct stat& st) {
    uint8_t a = 0;
    if (S_ISDIR(st.st_mode)) a |= DOS_ATTR_DIRECTORY;
    else a |= DOS_ATTR_ARCHIVE;
    if (read_only(st) && !S_ISDIR(st.st_mode)) a |= DOS_ATTR_READ_ONLY;
    if (!host_name.empty() && host_name[0] == '.') a |= DOS_ATTR_HIDDEN;
    return a;
}

std::string host_name_of(const std::string& host) {
    size_t slash = host.rfind('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

// Whether an entry with these attributes is wanted by a search for the
// attributes asked: hidden, system and directory entries only when asked.
bool attributes_wanted(uint8_t entry, uint8_t asked) {
    uint8_t special = entry & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY);
    return (special & ~asked) == 0;
}

void fill_find(DosFindData* data, const std::string& name, uint8_t attributes, const struct stat& st) {
    data->attributes = attributes;
    data->time = dos_time(st.st_mtime);
    data->date = dos_date(st.st_mtime);
    data->size = S_ISDIR(st.st_mode) ? 0 : st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    std::memset(data->name, 0, sizeof data->name);
    std::memcpy(data->name, name.c_str(), std::min(name.size(), sizeof data->name - 1));
    std::memset(data->search_last, 0, sizeof data->search_last);
    std::memcpy(data->search_last, name.c_str(), std::min(name.size(), sizeof data->search_last - 1));
}

// The order of a search: ".", "..", then the DOS names ascending.
int order_rank(const std::string& name) {
    return name == "." ? 0 : name == ".." ? 1 : 2;
}

bool comes_after(const std::string& name, const std::string& last) {
    int a = order_rank(name), b = order_rank(last);
    if (a != b) return a > b;
    return name > last;
}

// Finds the next match after the name returned last (all matches when last
// is empty) in the directory of the search; a search that goes on
// (continuing) does so in the listing it began with while its folder is
// unchanged.
int search_step(DosFindData* data, bool continuing) {
    std::string pattern(data->search_pattern, 11);
    std::string last(data->search_last);
    Resolved dir;
    DosPath parsed;
    if (int error = resolve_path(data->search_directory, false, &dir, &parsed)) {
        return fail(error == DOS_E_FILE_NOT_FOUND ? DOS_E_PATH_NOT_FOUND : error);
    }
    if (!dir.is_directory) return fail(DOS_E_PATH_NOT_FOUND);
    Drive* drive = drive_at(parsed.drive);
    flush_all_writes();  // the sizes found are those written
    const Listing* listing = folder_listing(dir.host, drive->real_root, continuing);
    if (!listing) return fail(DOS_E_PATH_NOT_FOUND);
    const std::vector<Entry>* entries = &listing->entries;
    uint8_t asked = data->search_attributes;
    if (asked == DOS_ATTR_VOLUME) return fail(DOS_E_NO_MORE_FILES);  // no volume labels
    if (!dir.is_root && (asked & DOS_ATTR_DIRECTORY)) {
        for (const char* dots : {".", ".."}) {
            if ((last.empty() || comes_after(dots, last)) && fcb_match(pattern, fcb_form(dots))) {
                struct stat st;
                if (stat(dir.host.c_str(), &st) != 0) continue;
                fill_find(data, dots, DOS_ATTR_DIRECTORY, st);
                return 0;
            }
        }
    }
    auto it = entries->begin();
    if (!last.empty() && order_rank(last) == 2)
        it = std::upper_bound(entries->begin(), entries->end(), last,
                              [](const std::string& n, const Entry& e) { return n < e.dos_name; });
    for (; it != entries->end(); ++it) {
        if (!fcb_match(pattern, fcb_form(it->dos_name))) continue;
        struct stat st;
        std::string host = dir.host == "/" ? "/" + it->host_name : dir.host + "/" + it->host_name;
        if (stat(host.c_str(), &st) != 0) continue;
        uint8_t attributes = attributes_of(it->host_name, st);
        if (!attributes_wanted(attributes, asked)) continue;
        fill_find(data, it->dos_name, attributes, st);
        return 0;
    }
    return fail(DOS_E_NO_MORE_FILES);
}

}  // namespace

// ---------------------------------------------------------------- handles

namespace {

long read_host(int fd, void* buffer, size_t bytes) {
    for (;;) {
        ++host_reads;
        ssize_t n = read(fd, buffer, bytes);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return fail_minus1(errno == EISDIR ? DOS_E_ACCESS_DENIED : DOS_E_READ_FAULT);
    }
}

}  // namespace

int dos_open(const char* path, int mode) {
    int access = mode & 3;
    if (access > DOS_OPEN_READ_WRITE) return fail_minus1(DOS_E_INVALID_ACCESS);
    return open_handle(path, access != DOS_OPEN_WRITE, access != DOS_OPEN_READ, false, false, 0);
}

int dos_create(const char* path, uint8_t attributes) {
    if (attributes & (DOS_ATTR_DIRECTORY | DOS_ATTR_VOLUME)) return fail_minus1(DOS_E_ACCESS_DENIED);
    int handle = open_handle(path, false, true, true, true, attributes);
    if (handle >= 0) note_change();
    return handle;
}

int dos_create_new(const char* path, uint8_t attributes) {
    if (attributes & (DOS_ATTR_DIRECTORY | DOS_ATTR_VOLUME)) return fail_minus1(DOS_E_ACCESS_DENIED);
    int handle = open_handle(path, false, true, true, false, attributes, true);
    if (handle >= 0) note_change();
    return handle;
}

int dos_internal::open_for_stream(const char* path, bool readable, bool writable, bool create, bool truncate) {
    int handle = open_handle(path, readable, writable, create, truncate, 0);
    if (handle >= 0 && create) note_change();
    return handle;
}

int dos_close(int handle) {
    Handle* h = handle_at(handle);
    if (!h) return fail(DOS_E_INVALID_HANDLE);
    if (handle < 3) return 0;  // the console stays open
    if (h->replacing) {
        abandon_replacement(handle);  // the file stays as it was
        return 0;
    }
    int error = 0;
    if (h->device != DEV_NONE) {
        error = close_device(h);
    } else {
        error = flush_writes(h);
        if (h->fd >= 0 && host_close(h->fd) != 0 && !error) error = error_from_errno(errno, true);
    }
    *h = Handle();
    return error ? fail(error) : 0;
}

long dos_read(int handle, void* buffer, size_t bytes) {
    Handle* h = handle_at(handle);
    if (!h) return fail_minus1(DOS_E_INVALID_HANDLE);
    if (!h->readable) return fail_minus1(DOS_E_ACCESS_DENIED);
    if (h->device != DEV_NONE) return read_device(h, buffer, bytes);
    if (!buffers_reads(h)) return read_host(h->fd, buffer, bytes);
    // From the bytes read ahead; when they run out, a large read goes to
    // the host directly and a small one reads ahead once more.
    unsigned char* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < bytes) {
        if (h->buffer_at < h->buffer_used) {
            size_t n = std::min(bytes - done, h->buffer_used - h->buffer_at);
            std::memcpy(out + done, h->buffer.data() + h->buffer_at, n);
            h->buffer_at += n;
            done += n;
            continue;
        }
        flush_all_writes();
        if (bytes - done >= HOST_BUFFER_MIN) {
            long n = read_host(h->fd, out + done, bytes - done);
            if (n < 0) return done ? static_cast<long>(done) : -1;
            done += static_cast<size_t>(n);
            break;
        }
        if (h->buffer.empty()) {
            // As much as the file holds, within the limits.
            struct stat st;
            size_t size = fstat(h->fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 0;
            h->buffer.resize(std::min(HOST_READ_MAX, std::max(HOST_BUFFER_MIN, size)));
        }
        long n = read_host(h->fd, h->buffer.data(), h->buffer.size());
        if (n < 0) return done ? static_cast<long>(done) : -1;
        h->buffer_at = 0;
        h->buffer_used = static_cast<size_t>(n);
        if (n == 0) break;
    }
    return static_cast<long>(done);
}

// Writes bytes at the handle's position; writing no bytes cuts the file
// there, as on DOS.  A full disk gives a count below the one asked for.
long dos_write(int handle, const void* buffer, size_t bytes) {
    Handle* h = handle_at(handle);
    if (!h) return fail_minus1(DOS_E_INVALID_HANDLE);
    if (!h->writable) return fail_minus1(DOS_E_ACCESS_DENIED);
    if (h->device != DEV_NONE) return write_device(h, buffer, bytes);
    h->written = true;
    if (h->write_error) {
        // Bytes this handle took earlier could not be written.
        fail(h->write_error);
        return bytes == 0 ? -1 : 0;
    }
    if (buffers_writes(h) && bytes < HOST_BUFFER_MIN && bytes > 0) {
        // The bytes wait in the buffer, which is written out when it would
        // hold more than HOST_WRITE_MAX.
        if (h->buffer_used + bytes > HOST_WRITE_MAX) {
            if (int error = flush_writes(h)) {
                fail(error);
                return 0;
            }
        }
        if (h->buffer_used + bytes > h->buffer.size())
            h->buffer.resize(std::min(HOST_WRITE_MAX,
                                      std::max({HOST_BUFFER_MIN, h->buffer.size() * 2, h->buffer_used + bytes})));
        std::memcpy(h->buffer.data() + h->buffer_used, buffer, bytes);
        h->buffer_used += bytes;
        return static_cast<long>(bytes);
    }
    // Larger writes (and the cut at the position) come after what waits.
    if (int error = flush_writes(h)) {
        fail(error);
        return bytes == 0 ? -1 : 0;
    }
    if (bytes == 0) {
        off_t at = lseek(h->fd, 0, SEEK_CUR);
        if (at < 0 || ftruncate(h->fd, at) != 0) return fail_minus1(DOS_E_WRITE_FAULT);
        return 0;
    }
    size_t done = 0;
    const char* p = static_cast<const char*>(buffer);
    while (done < bytes) {
        ssize_t n = host_write(h->fd, p + done, bytes - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == ENOSPC) {
            break;
        } else {
            if (done) break;
            return fail_minus1(DOS_E_WRITE_FAULT);
        }
    }
    return static_cast<long>(done);
}

long dos_lseek(int handle, long offset, int whence) {
    Handle* h = handle_at(handle);
    if (!h) return fail_minus1(DOS_E_INVALID_HANDLE);
    if (h->device != DEV_NONE) return 0;
    if (whence < 0 || whence > 2) return fail_minus1(DOS_E_INVALID_FUNCTION);
    // The handle's position: the host's, less what was read ahead, plus
    // what waits to be written.  Telling it moves nothing; a move first
    // writes what waits and forgets what was read ahead.
    const long ahead = static_cast<long>(h->buffer_used - h->buffer_at);
    if (buffers_reads(h) || buffers_writes(h)) {
        if (whence == 1 && offset == 0) {
            off_t host_at = lseek(h->fd, 0, SEEK_CUR);
            if (host_at < 0) return fail_minus1(DOS_E_INVALID_FUNCTION);
            return static_cast<long>(host_at) + (buffers_reads(h) ? -ahead : static_cast<long>(h->buffer_used));
        }
        if (buffers_writes(h)) {
            if (int error = flush_writes(h)) return fail_minus1(error);
        } else {
            if (whence == 1) offset -= ahead;
            h->buffer_at = h->buffer_used = 0;
        }
    }
    off_t at = lseek(h->fd, offset, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
    if (at < 0) return fail_minus1(DOS_E_INVALID_FUNCTION);
    return static_cast<long>(at);
}

int dos_handle_information(int handle, uint16_t* info) {
    Handle* h = handle_at(handle);
    if (!h || !info) return fail(DOS_E_INVALID_HANDLE);
    if (h->device == DEV_NONE) {
        *info = static_cast<uint16_t>((h->drive & 0x3F) | (h->written ? 0 : DOS_DEV_EOF));
        return 0;
    }
    uint16_t bits = DOS_DEV_CHARACTER;
    if (h->raw) bits |= DOS_DEV_RAW;
    if (h->device == DEV_NUL) bits |= DOS_DEV_IS_NUL;
    if (h->device == DEV_CON) bits |= DOS_DEV_IS_STDIN | DOS_DEV_IS_STDOUT;
    *info = bits;
    return 0;
}

int dos_handle_set_raw(int handle) {
    Handle* h = handle_at(handle);
    if (!h) return fail(DOS_E_INVALID_HANDLE);
    if (h->device == DEV_NONE) return fail(DOS_E_INVALID_FUNCTION);
    h->raw = true;
    return 0;
}

// ---------------------------------------------------------------- attributes

int dos_get_attributes(const char* path, uint8_t* attributes) {
    flush_all_writes();
    Resolved r;
    if (int error = resolve_path(path, false, &r)) return error;
    struct stat st;
    if (stat(r.host.c_str(), &st) != 0) return fail(error_from_errno(errno, true));
    if (attributes) *attributes = attributes_of(r.is_root ? std::string() : host_name_of(r.host), st);
    return 0;
}

// Only the read-only bit reaches the host (as the owner's write permission,
// and every write permission when set); hidden, system and archive cannot be
// kept and are accepted without effect.  Directories keep their permissions.
int dos_set_attributes(const char* path, uint8_t attributes) {
    if (attributes & (DOS_ATTR_DIRECTORY | DOS_ATTR_VOLUME)) return fail(DOS_E_ACCESS_DENIED);
    Resolved r;
    if (int error = resolve_path(path, false, &r)) return error;
    struct stat st;
    if (stat(r.host.c_str(), &st) != 0) return fail(error_from_errno(errno, true));
    if (S_ISDIR(st.st_mode)) return 0;
    mode_t mode = st.st_mode & 07777;
    mode = (attributes & DOS_ATTR_READ_ONLY) ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    if (chmod(r.host.c_str(), mode) != 0) return fail(error_from_errno(errno, true));
    return 0;
}

// ---------------------------------------------------------------- names in folders

int dos_delete(const char* path) {
    int device;
    if (last_component_device(path, &device)) return fail(DOS_E_ACCESS_DENIED);
    Resolved r;
    if (int error = resolve_path(path, false, &r)) return error;
    struct stat st;
    if (lstat(r.host.c_str(), &st) != 0) return fail(error_from_errno(errno, true));
    if (r.is_directory) return fail(DOS_E_ACCESS_DENIED);
    struct stat target;
    if (stat(r.host.c_str(), &target) == 0 && read_only(target)) return fail(DOS_E_ACCESS_DENIED);
    if (unlink(r.host.c_str()) != 0) return fail(error_from_errno(errno, true));
    note_change();
    return 0;
}

int dos_rename(const char* from, const char* to) {
    Resolved a, b;
    DosPath pa, pb;
    if (int error = resolve_path(from, false, &a, &pa)) return error;
    if (a.is_root) return fail(DOS_E_ACCESS_DENIED);
    if (int error = resolve_path(to, true, &b, &pb)) return error;
    if (pa.drive != pb.drive) return fail(DOS_E_NOT_SAME_DEVICE);
    if (b.exists || b.is_root) return fail(DOS_E_ACCESS_DENIED);
    if (a.is_directory && b.host.compare(0, a.host.size() + 1, a.host + "/") == 0) return fail(DOS_E_ACCESS_DENIED);
    // A host executable found as NAME.EXE keeps its host name when it is
    // moved under the same DOS name into another folder, as a copy does.
    std::string base_from, base_to;
    std::string source_name = host_name_of(a.host);
    if (executable_extension(a.dos_name, &base_from) && executable_extension(b.dos_name, &base_to) &&
        strcasecmp(source_name.c_str(), base_from.c_str()) == 0 && strcasecmp(base_from.c_str(), base_to.c_str()) == 0)
        b.host = b.parent_host + (b.parent_host == "/" ? "" : "/") + source_name;
    if (renameat2(AT_FDCWD, a.host.c_str(), AT_FDCWD, b.host.c_str(), RENAME_NOREPLACE) != 0)
        return fail(error_from_errno(errno, false));
    note_change();
    return 0;
}

int dos_mkdir(const char* path) {
    Resolved r;
    DosPath parsed;
    if (int error = resolve_for_create(path, &r, &parsed)) return error;
    if (r.exists) return fail(DOS_E_ACCESS_DENIED);
    if (mkdir(r.host.c_str(), 0777) != 0) return fail(error_from_errno(errno, false));
    note_change();
    return 0;
}

int dos_rmdir(const char* path) {
    Resolved r;
    DosPath parsed;
    if (int error = resolve_path(path, false, &r, &parsed)) return fail(error == DOS_E_FILE_NOT_FOUND ? DOS_E_PATH_NOT_FOUND : error);
    if (!r.is_directory) return fail(DOS_E_PATH_NOT_FOUND);
    if (r.is_root) return fail(DOS_E_ACCESS_DENIED);
    std::string removed;
    for (size_t k = 0; k < r.dos_parts.size(); ++k) removed += (k ? "\\" : "") + r.dos_parts[k];
    const std::string& current = drive_at(parsed.drive)->directory;
    if (current == removed || current.compare(0, removed.size() + 1, removed + "\\") == 0)
        return fail(DOS_E_REMOVE_CURRENT);
    if (rmdir(r.host.c_str()) != 0) return fail(error_from_errno(errno, false));
    note_change();
    return 0;
}

// ---------------------------------------------------------------- search

// Starts a directory search: pattern is a path whose last component may hold
// wildcards.  Fails with 3 when the folder is not there and 18 when nothing
// matches.  A NAME.EXE or NAME.COM without wildcards that names no file
// finds the host executable NAME, as opening it would.
int dos_find_first(const char* pattern, uint8_t attributes, DosFindData* data) {
    if (!pattern || !data) return fail(DOS_E_PATH_NOT_FOUND);
    std::string text = pattern;
    size_t cut = text.find_last_of("\\/");
    size_t drive_end = text.size() >= 2 && text[1] == ':' ? 2 : 0;
    std::string directory, name;
    if (cut == std::string::npos || cut < drive_end) {
        directory = text.substr(0, drive_end);
        name = text.substr(drive_end);
    } else {
        directory = text.substr(0, cut + 1);
        name = text.substr(cut + 1);
    }
    if (directory.empty()) directory = ".";
    else if (directory.size() == 2 && drive_end == 2) directory += ".";
    if (name.empty()) return fail(DOS_E_PATH_NOT_FOUND);
    DosPath parsed;
    if (int error = parse_path(directory.c_str(), &parsed)) return error;
    Resolved dir;
    if (int error = resolve(parsed, false, &dir)) return fail(error == DOS_E_FILE_NOT_FOUND ? DOS_E_PATH_NOT_FOUND : error);
    if (!dir.is_directory) return fail(DOS_E_PATH_NOT_FOUND);
    std::string dos_dir;
    dos_dir += static_cast<char>('A' + parsed.drive);
    dos_dir += ":\\";
    for (size_t i = 0; i < dir.dos_parts.size(); ++i) dos_dir += (i ? "\\" : "") + dir.dos_parts[i];
    if (dos_dir.size() >= sizeof data->search_directory) return fail(DOS_E_PATH_NOT_FOUND);
    std::memset(data, 0, sizeof *data);
    std::memcpy(data->search_directory, dos_dir.c_str(), dos_dir.size() + 1);
    std::string fcb = fcb_form(name);
    std::memcpy(data->search_pattern, fcb.data(), 11);
    data->search_attributes = attributes;
    int result = search_step(data, false);
    std::string base;
    if (result == DOS_E_NO_MORE_FILES && name.find_first_of("*?") == std::string::npos &&
        executable_extension(name, &base)) {
        Resolved exe;
        DosPath p = parsed;
        p.parts = dir.dos_parts;
        p.parts.push_back(name);
        struct stat st;
        if (resolve(p, false, &exe) == 0 && !exe.is_directory && stat(exe.host.c_str(), &st) == 0) {
            fill_find(data, exe.dos_name, attributes_of(host_name_of(exe.host), st), st);
            data->search_last[0] = '\x7f';  // nothing comes after it
            return 0;
        }
        return fail(DOS_E_NO_MORE_FILES);
    }
    return result;
}

int dos_find_next(DosFindData* data) {
    if (!data || !data->search_directory[0]) return fail(DOS_E_NO_MORE_FILES);
    if (data->search_last[0] == '\x7f') return fail(DOS_E_NO_MORE_FILES);
    return search_step(data, true);
}

// ---------------------------------------------------------------- copy

namespace {

bool has_wildcards(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

// Copies one resolved file to a destination path: into it when it is a
// folder (under the source's name), else onto it.  The copy keeps the
// source's bytes, modification time and execute permissions; a host
// executable found as NAME.EXE keeps its host name in the destination
// folder.
int copy_one(const Resolved& source, const char* to) {
    Resolved dest;
    DosPath parsed;
    if (int error = resolve_for_create(to, &dest, &parsed)) return error;
    std::string dest_host = dest.host;
    bool exists = dest.exists;
    std::string source_name = host_name_of(source.host);
    if (dest.is_directory) {
        std::string base;
        std::string name = source.dos_name;
        bool keep_host_name = executable_extension(name, &base) && source_name != name;
        Resolved inner;
        DosPath p = parsed;
        p.parts = dest.dos_parts;
        p.parts.push_back(keep_host_name ? source_name : name);
        if (int error = resolve(p, true, &inner)) return error;
        if (keep_host_name && !inner.exists) inner.host = dest.host + (dest.host == "/" ? "" : "/") + source_name;
        if (inner.is_directory) return fail(DOS_E_ACCESS_DENIED);
        dest_host = inner.host;
        exists = inner.exists;
    }
    flush_all_writes();
    struct stat from_st;
    int in = open(source.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail(error_from_errno(errno, true));
    if (fstat(in, &from_st) != 0 || !S_ISREG(from_st.st_mode)) {
        close(in);
        return fail(DOS_E_ACCESS_DENIED);
    }
    if (exists) {
        struct stat to_st;
        if (stat(dest_host.c_str(), &to_st) != 0 || !S_ISREG(to_st.st_mode) || read_only(to_st) ||
            (to_st.st_dev == from_st.st_dev && to_st.st_ino == from_st.st_ino)) {
            close(in);
            return fail(DOS_E_ACCESS_DENIED);
        }
    }
    // The copy replaces the destination whole, or not at all.
    mode_t mode = (from_st.st_mode & 0777) | S_IWUSR;
    struct timespec times[2] = {from_st.st_atim, from_st.st_mtim};
    int out;
    if (begin_replacement(dest_host, parsed.drive, 0, exists ? nullptr : &mode, times, &out) < 0) {
        int error = dos_last_error();
        close(in);
        return fail(error);
    }
    int error = 0;
    std::vector<char> piece(HOST_PIECE);
    char* buffer = piece.data();
    for (;;) {
        ++host_reads;
        ssize_t n = read(in, buffer, piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = DOS_E_READ_FAULT;
            break;
        }
        if (n == 0) break;
        if (dos_write(out, buffer, static_cast<size_t>(n)) != n) {
            error = DOS_E_WRITE_FAULT;
            break;
        }
    }
    close(in);
    if (error) {
        abandon_replacement(out);
        return fail(error);
    }
    return commit_replacement(out, nullptr);
}

}  // namespace

// Copies a file byte for byte (a pattern with wildcards copies every
// ordinary file it matches into the destination folder).  0, or the DOS
// error of the first failure; 2 when a pattern matches nothing.
int dos_copy_file(const char* from, const char* to) {
    if (!from || !to) return fail(DOS_E_FILE_NOT_FOUND);
    std::string source = from;
    size_t cut = source.find_last_of("\\/:");
    std::string name = cut == std::string::npos ? source : source.substr(cut + 1);
    if (!has_wildcards(name)) {
        Resolved r;
        if (int error = resolve_path(from, false, &r)) return error;
        if (r.is_directory) return fail(DOS_E_ACCESS_DENIED);
        return copy_one(r, to);
    }
    Resolved dest;
    if (int error = resolve_path(to, false, &dest)) return fail(error == DOS_E_FILE_NOT_FOUND ? DOS_E_PATH_NOT_FOUND : error);
    if (!dest.is_directory) return fail(DOS_E_ACCESS_DENIED);
    std::string prefix = cut == std::string::npos ? "" : source.substr(0, cut + 1);
    std::vector<std::string> names;
    DosFindData data;
    for (int error = dos_find_first(from, 0, &data); error == 0; error = dos_find_next(&data)) names.push_back(data.name);
    if (names.empty()) return fail(DOS_E_FILE_NOT_FOUND);
    for (const std::string& n : names) {
        Resolved r;
        std::string path = prefix + n;
        if (int error = resolve_path(path.c_str(), false, &r)) return error;
        if (int error = copy_one(r, to)) return error;
    }
    return 0;
}
