// DOS services on the host: drives, paths and 8.3 names, files through
// handles and streams, attributes, directory search, devices and printer
// ports, the environment and child programs.
//
// Every path here is a DOS path: an optional drive letter and colon, then
// components separated by '\' (or '/'), each an 8.3 name matched without
// regard to letter case.  C: is the host root; TANODRAW_DRIVE_<letter>=<host
// dir> maps any other letter (or C: itself) to a host folder.  A letter below
// the highest mapped one that is not mapped is a drive that is not ready: the
// call raises a critical error (platform/interrupts.h) and fails with
// DOS_E_NOT_READY.  No DOS name ever reaches a host file outside the folder of
// its drive: ".." stops at the drive's root and symbolic links that lead out
// of the drive are invisible.
//
// Calls that fail return a DOS error code (or a null / -1 result) and leave
// that code in dos_last_error().
#pragma once
#include <cstddef>
#include <cstdint>

// DOS error codes.
enum DosError : int {
    DOS_OK = 0,
    DOS_E_INVALID_FUNCTION = 1,
    DOS_E_FILE_NOT_FOUND = 2,
    DOS_E_PATH_NOT_FOUND = 3,
    DOS_E_TOO_MANY_FILES = 4,
    DOS_E_ACCESS_DENIED = 5,
    DOS_E_INVALID_HANDLE = 6,
    DOS_E_NOT_ENOUGH_MEMORY = 8,
    DOS_E_INVALID_FORMAT = 11,
    DOS_E_INVALID_ACCESS = 12,
    DOS_E_INVALID_DRIVE = 15,
    DOS_E_REMOVE_CURRENT = 16,     // removing the current directory
    DOS_E_NOT_SAME_DEVICE = 17,
    DOS_E_NO_MORE_FILES = 18,
    DOS_E_WRITE_PROTECT = 19,
    DOS_E_NOT_READY = 21,          // drive not ready (after the critical error failed)
    DOS_E_WRITE_FAULT = 29,
    DOS_E_READ_FAULT = 30,
    DOS_E_GENERAL_FAILURE = 31,
    DOS_E_FILE_EXISTS = 80,
};

// File attributes.
enum DosAttribute : uint8_t {
    DOS_ATTR_READ_ONLY = 0x01,
    DOS_ATTR_HIDDEN = 0x02,    // host names beginning with '.'
    DOS_ATTR_SYSTEM = 0x04,
    DOS_ATTR_VOLUME = 0x08,
    DOS_ATTR_DIRECTORY = 0x10,
    DOS_ATTR_ARCHIVE = 0x20,
};

// Device information bits.
enum DosDeviceBits : uint16_t {
    DOS_DEV_IS_STDIN = 0x01,
    DOS_DEV_IS_STDOUT = 0x02,
    DOS_DEV_IS_NUL = 0x04,
    DOS_DEV_RAW = 0x20,
    DOS_DEV_EOF = 0x40,        // for files: the low 6 bits are the drive number
    DOS_DEV_CHARACTER = 0x80,
};

int dos_last_error();  // DOS error code of the last failed call (2, 3, 5, ...)

// ---------------------------------------------------------------- handles
// Open modes of dos_open: the access in the low bits.
enum DosOpenMode : int { DOS_OPEN_READ = 0, DOS_OPEN_WRITE = 1, DOS_OPEN_READ_WRITE = 2 };

int dos_open(const char* path, int mode);           // handle >= 0, or -1
int dos_create(const char* path, uint8_t attributes);  // creates or truncates; handle or -1
// Creates a file only when nothing has that name yet (DOS "create new
// file"): a handle, or -1 with 80 when a file, folder or device of that
// name exists (which is left untouched), or the error of the creation.
int dos_create_new(const char* path, uint8_t attributes);
int dos_close(int handle);                          // 0 or DOS error
long dos_read(int handle, void* buffer, size_t bytes);        // bytes read, or -1
long dos_write(int handle, const void* buffer, size_t bytes); // bytes written, or -1
long dos_lseek(int handle, long offset, int whence);          // new position, or -1
int dos_handle_information(int handle, uint16_t* info);       // 0 or DOS error
int dos_handle_set_raw(int handle);                           // 0 or DOS error

// ---------------------------------------------------------------- streams
// The stream layer over handles (what the program uses for its files).
// Text mode (the default, or "t") writes LF as CR LF and reads CR LF as LF,
// a ^Z ending the file; binary mode ("b") passes bytes unchanged.
struct DosFile;
DosFile* dos_fopen(const char* dos_path, const char* mode);  // "r","w","a","r+","w+","a+" plus "b" or "t"; null on failure
size_t dos_fread(void* buffer, size_t bytes, DosFile* f);
size_t dos_fwrite(const void* buffer, size_t bytes, DosFile* f);
int dos_fgetc(DosFile* f);                     // -1 at end or error
int dos_fputc(int c, DosFile* f);              // c, or -1
char* dos_fgets(char* buffer, int size, DosFile* f);
int dos_fputs(const char* s, DosFile* f);      // >= 0, or -1
int dos_fprintf(DosFile* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
int dos_fflush(DosFile* f);                    // 0, or -1 when the write failed
int dos_fseek(DosFile* f, long offset, int whence);  // 0 set, 1 current, 2 end; 0 or -1
long dos_ftell(DosFile* f);
int dos_feof(DosFile* f);
int dos_ferror(DosFile* f);                    // sticky: any failed read/write so far
int dos_fclose(DosFile* f);                    // 0, or non-zero when a write or the close failed
int dos_fileno(DosFile* f);
// The console streams (CON), open from the start.
DosFile* dos_stdout();
DosFile* dos_stderr();

// ---------------------------------------------------------------- replacing a user's file
// Every write that replaces a user's file (or makes it the first time) goes
// through here, so that no crash, full disk, failing call or second program
// saving at the same moment can leave the file cut short, mixed or gone:
//
//     DosFile* f = dos_replace_open("C:\\CHARTS\\CHART.TNO", "wb", 0);
//     if (!f) ...          // cannot be written (dos_last_error(): 5 read-only,
//                          // a folder or a device, 3 no such folder, ...);
//                          // nothing was touched
//     dos_fwrite(...), dos_fprintf(f, ...) ...   // the new contents
//     if (dos_replace_commit(f, &written) != 0) ... // failed: the old file is as it was
//     // or dos_replace_abandon(f) to give up: the old file is as it was
//
// The new bytes go to a temporary host file created exclusively in the
// target's host folder, under a name that no DOS listing shows and no DOS
// name reaches.  The commit flushes it to the disk, gives it the target's
// permission bits (a new file gets those of a file the layer creates), renames
// it over the target's host name (a symbolic link stays: the file it points to
// is replaced) and flushes the folder.  At every instant the target holds its
// old or its new complete contents; nothing but the temporary file is ever
// removed, and a temporary file left by a process that was killed is removed
// by the next replacement in its folder.
//
// A folder that takes no new file (a writable file in a read-only folder) is
// handled in place: the new bytes wait in a temporary file in the user folder
// (TANOUSER); at the commit the old contents are first copied to a recovery
// file there (NAME.~01, the first free number, a name no user file had), then
// the target is rewritten and flushed, and the recovery copy is removed.
// Should the rewrite fail, the old contents are put back from it; should even
// that fail, the recovery copy stays.
//
// A read-only target is refused (5) unless DOS_REPLACE_READ_ONLY_TOO is
// given; it then stays read-only.  Any failure of the commit, also one after
// the new contents took the name (the folder's flush), returns its DOS error.
enum DosReplaceFlags : unsigned { DOS_REPLACE_READ_ONLY_TOO = 1 };

// What a file held: its size and a 64-bit hash of its bytes.  Two stamps
// differ when the file was changed in between (or made, or removed).
struct DosFileStamp {
    uint8_t exists;
    uint32_t size;
    uint64_t hash;
};
bool dos_same_stamp(const DosFileStamp& a, const DosFileStamp& b);

// mode: "w" or "wt" (text) or "wb" (binary), as for dos_fopen.
DosFile* dos_replace_open(const char* dos_path, const char* mode, unsigned flags);
// Makes the written bytes the file's contents and closes the stream (also
// when it fails); 0 or a DOS error.  written, when not null, gets the stamp
// of the contents the file now has.
int dos_replace_commit(DosFile* f, DosFileStamp* written);
// Closes the stream without changing the file.  Closing a replacement's
// stream with dos_fclose does the same.
void dos_replace_abandon(DosFile* f);
// The whole replacement in one call, for bytes already in memory (binary).
int dos_replace_file(const char* dos_path, const void* bytes, size_t size, unsigned flags);

// The stamp of the file a path names now (exists 0 when there is none; 0
// is returned then too), or of an open stream's file, read from its start
// without moving the stream.  0 or a DOS error.
int dos_file_stamp(const char* dos_path, DosFileStamp* stamp);
int dos_stream_stamp(DosFile* f, DosFileStamp* stamp);

// ---------------------------------------------------------------- files, directories
int dos_get_attributes(const char* path, uint8_t* attributes);  // 0 or DOS error
int dos_set_attributes(const char* path, uint8_t attributes);   // only read-only changes the host
int dos_delete(const char* path);
int dos_rename(const char* from, const char* to);
int dos_copy_file(const char* from, const char* to);  // byte-exact copy, 0 or DOS error
int dos_mkdir(const char* path);                // 0, or 5 when it exists, 3 ...
int dos_rmdir(const char* path);

// ---------------------------------------------------------------- drives
int dos_get_current_drive();                    // 0 = A
int dos_select_disk(int drive);                 // returns the number of logical drives
int dos_logical_drives();                       // the same number, without selecting
int dos_get_current_directory(int drive, char* buffer /*64+*/);  // drive 0 = default, 1 = A; without drive and leading '\'; 0 or DOS error
int dos_set_current_directory(const char* path);  // 0 or DOS error
// Fills buffer (size bytes) with the full DOS form of path ("C:\DIR\NAME"),
// resolving the drive, the current directory, "." and ".."; 0 or DOS error.
int dos_full_path(const char* path, char* buffer, size_t size);

// ---------------------------------------------------------------- directory search
// Matches are returned with "." and ".." first (subdirectories only; a drive's
// root has neither), then in ascending order of their DOS names.  Ordinary
// files (and read-only, archive ones) always match; hidden, system and
// directory entries only when their bit is in the attributes asked for.
struct DosFindData {
    uint8_t attributes;
    uint16_t time, date;   // DOS packed time and date of the last change
    uint32_t size;
    char name[13];
    // Private state of the search.
    char search_directory[128];  // the DOS directory searched
    char search_pattern[11];     // the pattern in blank-padded 8 + 3 form
    uint8_t search_attributes;
    char search_last[13];        // the name returned last
};
int dos_find_first(const char* pattern, uint8_t attributes, DosFindData* data);  // 0, 2/3, or 18 no more files
int dos_find_next(DosFindData* data);           // 0 or 18
// DOS wildcard match of name against pattern with 8.3 semantics ('*' fills
// the rest of the name or extension, '?' matches one character or none at
// the end).
bool dos_wildcard_match(const char* pattern, const char* name);

// ---------------------------------------------------------------- environment
const char* dos_getenv(const char* name);       // null when unset; TANOHOME/TANOUSER in DOS form
// True when the host itself sets name to a value that is not empty
// (dos_getenv gives TANOHOME and TANOUSER stand-in values of its own).
bool dos_env_set_by_host(const char* name);
// The DOS form of the user's home folder on the host; 0 or a DOS error.
int dos_home_directory(char* buffer, size_t size);
// The host's own name of a DOS path (the last component need not exist),
// for telling the user what to type outside the program; 0 or a DOS error.
int dos_host_name(const char* dos_path, char* buffer, size_t size);

// ---------------------------------------------------------------- devices and printers
// CON is the host terminal, NUL discards, PRN is LPT1.  The device names are
// recognised in any folder and with or without extension or colon ("nul:").
// TANODRAW_LPT<n> names where port n goes: a host file or device path
// (emptied at each open), or "|command" (the user's own command line, run by
// /bin/sh -c, receiving the output on its standard input; its failure makes
// the close fail).  An unset port cannot be opened (21 not ready).  Devices
// start in cooked mode, in which a ^Z ends a write; raw mode passes every byte.
int dos_device_information(DosFile* f, uint16_t* info);  // 0 or DOS error
int dos_set_raw_mode(DosFile* f);                        // 0 or DOS error
// The interrupt 0x17 status byte of printer port 0..2 (LPT1..LPT3): 0x90
// (selected, not busy) when the port's destination can be opened, else 0x08
// with the time-out bit (0x01) set: an I/O error.
uint8_t bios_printer_status(int port);

// ---------------------------------------------------------------- programs
enum DosSpawnMode : int { DOS_P_WAIT = 0 };
// Runs a program and waits for it.  arguments[0] is the program name again;
// the list ends with a null.  The exit code, or -1 with dos_last_error() 2
// (not found), 8 (not enough memory), 11 (command tail over 127 characters)
// or another code.  COMMAND.COM (or the COMSPEC name) is the host shell, its
// "/c text" becoming -c text; NAME.EXE / NAME.COM find the host program
// NAME; arguments that are DOS paths reach it as host paths.  The display
// backend is suspended (the window hidden) while the child has the terminal
// the program was started from.  A program without a terminal (its standard
// input is none, as when started from a desktop launcher) runs the child
// in a terminal window of its own (x-terminal-emulator -e, else xterm -e)
// when the window backend shows a display and such a program exists;
// otherwise with its input at end of file and its output discarded.
int run_program(int wait_mode, const char* name, const char* const* arguments);
// Runs command_line through the command interpreter with "/c"; returns the
// interpreter's exit code, or -1.
int run_command(const char* command_line);

// ---------------------------------------------------------------- tests
// Drops every cached view of the host (drive mappings, current directories,
// the environment, open searches' caches) and reads them anew from the host
// environment.  Open files stay open.
void dos_reinitialize();

// Fault injection for the tests of the save path.  The host calls by which
// the layer writes and replaces files (create, open, write, read, fsync,
// chmod, truncate, rename, unlink, close) are counted from
// dos_test_count_host_calls() on.  dos_test_fail_host_call(n, err) makes the
// n-th counted call (1 = the first) fail with the host error number err, or,
// when err is 0, kills the process (SIGKILL) just before it; it starts
// counting when that is not on yet, and may be given for several calls.
// dos_test_host_calls_off() stops counting and forgets the failures.
void dos_test_count_host_calls();
void dos_test_fail_host_call(int n, int err);
void dos_test_host_calls_off();
int dos_test_host_call_count();                  // calls counted so far
const char* dos_test_host_call_name(int index);  // of call 1, 2, ...; null beyond
// How many reads and writes of bytes the layer has asked of the host so
// far, every one of them: those of the handles' buffers, of stamps, of
// copies and of devices as well as the counted ones above.
long dos_test_host_reads();
long dos_test_host_writes();
// The prefix of the host names of the temporary files of replacements.
extern const char* const DOS_REPLACE_TEMP_PREFIX;
// How many times the layer has read a host folder's entries so far (the
// folder cache reads a folder again only when it changed).
long dos_test_folder_reads();
