// What the parts of the DOS layer share among themselves: the drive table,
// parsed DOS paths, directory listings with their DOS names, resolution of a
// DOS path to a host path, the last error and the handle table.  Nothing
// outside platform/dos_*.cpp includes this.
#pragma once
#include "platform/dos.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace dos_internal {

constexpr int MAX_DRIVES = 26;
constexpr size_t MAX_DOS_PATH = 127;  // longest DOS path the layer accepts

// ---------------------------------------------------------------- errors
int fail(int error);       // stores error as the last error and returns it
int fail_minus1(int error);  // stores error and returns -1
int error_from_errno(int err, bool last_component);

// ---------------------------------------------------------------- drives
struct Drive {
    bool mapped = false;     // C: always, other letters through the environment
    bool ready = false;      // the host folder exists
    std::string root;        // host folder as given ("/" for C:)
    std::string real_root;   // the same with every link resolved
    std::string directory;   // current directory, components joined by '\', no leading '\'
    std::string directory_host;  // the host folder of the current directory ("" for the root)
};

void ensure_initialized();
void reset_drives();
int drive_count();
Drive* drive_at(int index);  // null above the drive count
int current_drive();
void set_current_drive(int index);

// A DOS path taken apart: the drive and the components from the root, with
// ".", ".." and the current directory already applied.
struct DosPath {
    int drive = 0;
    std::vector<std::string> parts;  // as written (not yet upper-cased)
    // For a relative path: the first base_parts components are the drive's
    // current directory (or an ancestor of it), whose host folder is
    // base_host.  Resolution starts there, so the current directory stays
    // the folder it was made, even when host files created beside it since
    // have changed the aliases of its name.
    size_t base_parts = 0;
    std::string base_host;
};

// Parses path into an absolute DosPath.  Fails with 15 for a letter above the
// drive count and, after raising the critical error, with 21 for a drive
// that is not ready.  quiet suppresses the critical error (the drive is then
// simply refused with 21).
int parse_path(const char* path, DosPath* out, bool quiet = false);
std::string format_path(const DosPath& path);  // "C:\A\B"

// ---------------------------------------------------------------- names
bool valid_name_char(unsigned char c);
// True when name (any case) is a valid 8.3 DOS name; upper is its DOS spelling.
bool is_dos_name(const std::string& name, std::string* upper);
// The DOS name a new file gets: upper case, the name cut to 8 and the
// extension to 3 characters as DOS does; false when the name cannot be one.
bool new_dos_name(const std::string& name, std::string* dos_name);
// The blank-padded 11-character form of a name or pattern ('*' expanded to '?').
std::string fcb_form(const std::string& name);
bool fcb_match(const std::string& pattern11, const std::string& name11);
bool is_device_name(const std::string& component, int* device);

struct Entry {
    std::string host_name;
    std::string dos_name;
    bool is_directory = false;
    bool is_link = false;
};

// The entries of one host directory with their DOS names, in ascending order
// of the DOS name.  Entries whose links lead outside real_root (or nowhere)
// and the temporary files of replacements are left out.  Returns false when
// the directory cannot be read.
bool list_directory(const std::string& host_dir, const std::string& real_root, std::vector<Entry>* entries);

// A folder's listing as the layer keeps it, with its entries also in the
// order of their host names (as they are and in upper case) for finding a
// host name typed in full.
struct Listing {
    std::vector<Entry> entries;  // ascending DOS names
    std::vector<uint32_t> by_host_name;
    std::vector<std::pair<std::string, uint32_t>> by_upper_host_name;
};
// The listing of a host folder, read once and kept, as a drive cache keeps
// it, until the folder changes: its modification or change time, or a
// change the layer makes anywhere (note_change).  A folder changed just
// before it was read (within the host's timestamp resolution) is read again
// at its next use, except by a directory search that goes on (continuing):
// that goes on from the listing it started with while the folder's times
// stay as they were.  Null when the folder cannot be read.  The listing
// stays valid until the next call.
const Listing* folder_listing(const std::string& host_dir, const std::string& real_root, bool continuing = false);
void forget_listings();
// Computes the DOS names of a set of host names (all of one directory):
// valid 8.3 names in upper case, the others NAME~N.EXT aliases.
void assign_dos_names(std::vector<Entry>* entries);
const Entry* find_entry(const Listing& listing, const std::string& component);

struct Resolved {
    std::string host;          // the host path
    std::string parent_host;   // the host folder that holds it
    std::string dos_name;      // its DOS name (upper case for a new one)
    std::vector<std::string> dos_parts;  // every component's DOS name, from the root
    bool exists = false;
    bool is_directory = false;
    bool is_root = false;
};

// Resolves a parsed DOS path to the host.  With allow_new the last component
// may be missing (then it gets its new DOS name); otherwise a missing last
// component is 2 and a missing folder on the way 3.
int resolve(const DosPath& path, bool allow_new, Resolved* out);
// Parses and resolves in one.
int resolve_path(const char* path, bool allow_new, Resolved* out, DosPath* parsed = nullptr);
// True when host (an existing path) lies inside the drive's folder.
bool inside_drive(const Drive& drive, const std::string& host);

// Host executable lookup: in host_dir, an executable regular file whose name
// is base in any letter case (the lower-case spelling first), not leading
// outside real_root.
bool find_host_executable(const std::string& host_dir, const std::string& real_root, const std::string& base,
                          std::string* host);
// For NAME.EXE / NAME.COM (any case): true with base = NAME.
bool executable_extension(const std::string& component, std::string* base);

// ---------------------------------------------------------------- environment
// The user folder's host path when it is the default one (not set by the
// host) and does not exist yet; its DOS form in *dos_form.
bool pending_user_folder(std::string* host, std::string* dos_form);
// Called when creating target failed with 3: creates the default user
// folder when target lies inside it; true when it did.
bool create_user_folder_for(const DosPath& target);
// When the host sets no TANOUSER, a file to read inside the user folder
// that is not there is read from the data folder (TANOHOME): the same path
// below it, in *in_data.  False when target is not inside the user folder.
bool data_folder_path_for(const DosPath& target, DosPath* in_data);
void reset_environment();

// ---------------------------------------------------------------- devices
enum DeviceKind { DEV_NONE = 0, DEV_CON, DEV_NUL, DEV_LPT1, DEV_LPT2, DEV_LPT3, DEV_PRN };

// ---------------------------------------------------------------- handles
struct Handle {
    bool used = false;
    int fd = -1;
    int device = DEV_NONE;   // DeviceKind, or DEV_NONE for a file
    bool readable = false;
    bool writable = false;
    bool raw = false;        // devices: raw (binary) mode
    bool written = false;    // files: written since opened
    int drive = 0;
    int child = -1;          // pid of the command a printer port pipes into
    bool broken = false;     // devices: a Ctrl-Break ended a wait; the port takes nothing more
    bool replacing = false;  // files: the temporary file of a replacement (platform/dos_replace.cpp)
    // Files opened only for reading or only for writing: the host buffer
    // under the handle.  Reading: bytes [buffer_at, buffer_used) are read
    // ahead of the handle's position.  Writing: buffer_used bytes wait to
    // be written at the handle's position.  A failed write of waiting bytes
    // is kept in write_error and reported by the next write and the close.
    std::vector<unsigned char> buffer;
    size_t buffer_at = 0, buffer_used = 0;
    int write_error = 0;
};

constexpr int MAX_HANDLES = 40;
// The host buffers under the handles: at least HOST_BUFFER_MIN bytes,
// reading ahead the whole file up to HOST_READ_MAX at a time (a diagram is
// read in one piece); a write of HOST_BUFFER_MIN bytes or more goes to the
// host at once (after what waits), and waiting writes go out when
// HOST_WRITE_MAX bytes have gathered.
constexpr size_t HOST_BUFFER_MIN = 64 * 1024;
constexpr size_t HOST_READ_MAX = 4 * 1024 * 1024;
constexpr size_t HOST_WRITE_MAX = 1024 * 1024;
// A stamp reads its file, and a copy copies one, in pieces of HOST_PIECE
// bytes: few host calls for a large diagram (6 MB for 30,000 figures) and
// little memory, since the bytes only pass through.
constexpr size_t HOST_PIECE = 1024 * 1024;
// Opens a file (or device) on a new handle for a stream's mode; -1 with the
// error set.  create makes a missing file, truncate empties an existing one.
int open_for_stream(const char* path, bool readable, bool writable, bool create, bool truncate);
Handle* handle_at(int handle);
// Writes out what waits in a handle's buffer; 0 or the DOS error of the
// failed write (also one that failed before).  flush_all_writes does so for
// every handle, before the host is asked about files (their sizes, their
// bytes, a child program that reads them).
int flush_writes(Handle* h);
void flush_all_writes();
int allocate_handle();  // lowest free handle >= 5, or -1 (error 4 set)
// Opens a device on a new handle; -1 with the error set.
int open_device(int device, bool for_write);
int close_device(Handle* h);  // 0 or DOS error
long write_device(Handle* h, const void* buffer, size_t bytes);
long read_device(Handle* h, void* buffer, size_t bytes);

// ---------------------------------------------------------------- files
// Resolves for creating: a missing default user folder on the way is made.
int resolve_for_create(const char* path, Resolved* r, DosPath* parsed);
// A folder changed: directory searches read it afresh.
void note_change();
// Opens a stream on a handle already open for writing (binary, or text
// with the DOS translation); null when there is no memory for it.
DosFile* stream_on_handle(int handle, bool binary);
// Writes out what a stream holds and frees it without closing its handle;
// returns the handle, and in *failed whether any write of it failed.
int stream_release(DosFile* f, bool* failed);

// ---------------------------------------------------------------- replacing
// A replacement of the file at host path target (which need not exist),
// on a new handle open for writing; -1 with the error set.  mode, when not
// null, is given to the new file in place of the target's or the default
// permission bits; times, when not null, become its access and modification
// times.
int begin_replacement(const std::string& target, int drive, unsigned flags, const mode_t* mode,
                      const struct timespec* times, int* handle);
int commit_replacement(int handle, DosFileStamp* written);  // closes the handle; 0 or DOS error
void abandon_replacement(int handle);                        // closes the handle
// Whether a host name is that of a replacement's temporary file (no listing
// shows it).
bool is_replacement_temp(const std::string& host_name);

// The host calls of the writes and replacements, counted and made to fail
// by the tests (dos_test_fail_host_call).
int host_open(const char* path, int flags, mode_t mode = 0);
ssize_t host_write(int fd, const void* buffer, size_t bytes);
ssize_t host_pread(int fd, void* buffer, size_t bytes, off_t at);
ssize_t host_pwrite(int fd, const void* buffer, size_t bytes, off_t at);
int host_fsync(int fd);
int host_fchmod(int fd, mode_t mode);
int host_ftruncate(int fd, off_t size);
int host_rename(const char* from, const char* to);
int host_unlink(const char* path);
int host_close(int fd);

// Every read and every write of bytes that the layer asks of the host, for
// files and devices alike, counted or not above (dos_test_host_reads).
extern long host_reads, host_writes;

}  // namespace dos_internal
