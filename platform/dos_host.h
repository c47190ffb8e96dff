// The host side of the DOS layer, for platform code only: conversion between
// DOS paths and host paths.
#pragma once
#include <string>

// The host path a DOS path names (which need not exist yet: the last
// component may be new, then it gets its upper-case DOS name).  0 or a DOS
// error (3 path not found, 15 invalid drive, 21 not ready, ...).
int dos_to_host_path(const char* dos_path, std::string* host_path);
// The DOS form of a host path ("C:\DIR\NAME~1.EXT"), through the drive whose
// host folder holds it most closely; 0 or a DOS error.
int host_to_dos_path(const char* host_path, std::string* dos_path);
