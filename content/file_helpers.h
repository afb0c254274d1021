// File-system helpers on CStr names: existence, modification-time order, current directory.
//
// What it is for: deciding whether a light-environment cache is older than its picture, and
// remembering where the program started.
// What it is not: file access; the OS seams underneath are in platform/os/file_system.h.
// How it is used: int missing; if (CompareFileTimes(picture, cache, &missing) < 0) ...
#pragma once

#include "content/str.h"
#include "platform/os/file_system.h"

// True, with the file's information when pInfo is given, when something of that name exists.
bool FileExists(const CStr& name, OsFileInfo* pInfo = nullptr);

// Bit 0 of *pMissing is set when a does not exist, bit 1 when b does not. With both present the
// result is -1 when a was last written before b, 0 when at the same time, 1 when after; else 0.
int CompareFileTimes(const CStr& a, const CStr& b, int* pMissing);

// The current directory, or the empty string when it cannot be read.
CStr GetCurrentDir();

// name under dir (JoinPath) when that is an existing regular file, else the empty string.
CStr ExistingFileIn(const CStr& dir, const CStr& name);

// Why the path cannot be read as a file: "no such file", "it is a directory", "it is not a
// regular file"; null when it is a regular file.
const char* WhyNotAFile(const CStr& path);
