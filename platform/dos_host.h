// The host side of the DOS layer, for platform code and the programs' host
// sides only: conversion between DOS paths and host paths, streams on host
// descriptors, and the installed data folder.
#pragma once
#include <string>

struct DosFile;

// The host path a DOS path names (which need not exist yet: the last
// component may be new, then it gets its upper-case DOS name).  0 or a DOS
// error (3 path not found, 15 invalid drive, 21 not ready, ...).
int dos_to_host_path(const char* dos_path, std::string* host_path);
// The DOS form of a host path ("C:\DIR\NAME~1.EXT"), through the drive whose
// host folder holds it most closely; 0 or a DOS error.
int host_to_dos_path(const char* host_path, std::string* dos_path);
// A file that does not exist yet, named on the command line: when it is
// created through DOS at dos_path, its host file is host_name (a name
// without '/', in the letter case it was typed in) instead of its
// upper-case DOS name.  When dos_path has no extension, a file created at
// dos_path with one added gets host_name with that extension, in lower case
// when host_name has lower-case letters.  Nothing is kept when the folder
// of dos_path does not exist; a later call replaces the earlier one.
void dos_keep_host_name(const char* dos_path, const char* host_name);
// A stream that writes to an open host descriptor (standard output, a
// device or pipe named on the command line), through the layer's buffers
// and in text mode with its translation; it takes the descriptor over and
// closes it with the stream.  Null (and the descriptor closed) when there is
// no memory for it or no free handle.
DosFile* dos_host_stream(int fd, bool text);
// The host folder of the data files, TANOHOME when the host sets none:
// share/tanodraw beside the bin folder the program was started from, or,
// for a program that has no such folder (one of the build tree), the
// source tree's data folder.
std::string host_data_folder();
