// Directory names for the installer: the characters a name may hold, the
// form of an installation directory, and creating a directory path.
#pragma once

// True for the digits, '@', the letters, ! # $ % & ' ( ) ^ _ { } ~ and the
// grave accent.
bool valid_name_char(unsigned char c);

// True when path begins with a drive letter (either case), ':' and '\'.
bool proper_directory_form(const char* path);

// The directory as the installer keeps it: trailing '\' dropped, except
// after the drive ("c:\" stays).
void normalise_directory(char* path);

// The file name inside a directory, with one '\' between them.
void join_path(char* buffer, int size, const char* directory, const char* name);

// Creates every directory level of path: 0 when at least one level was
// created, 1 when a level could neither be created nor found as a
// directory, 2 when every level already existed.
int make_path(const char* path);
