// File-system seams: file search, file times, directories and the current directory.
//
// What it is for: the few operating-system services the content code needs (browsing media
// folders for files, comparing a picture's age with its cache, creating a cache folder, the
// working directory at start that the names a user types are relative to). The program never
// changes its current directory: every loader is given the directory it works in.
// What it is not: a general file API; reading and writing file contents is plain stdio.
// How it is used: OsFindFirstFile("media/*.lem", &info) ... OsFindNextFile ... OsFindClose;
// OsGetFileInfo(path, &info) for one named file. Both '/' and '\' separate directories in the
// names given here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Last-write time as nanoseconds since the epoch (finer than any file system keeps).
using OsFileTime = std::int64_t;

struct OsFileInfo {
    std::string name;  // file part only
    bool bDirectory = false;
    bool bRegular = false;  // a regular file (not a directory, FIFO, device or socket)
    std::uint64_t size = 0;
    OsFileTime lastWriteTime = 0;
};

// An open enumeration; OS_INVALID_FIND_HANDLE when none is open.
using OsFindHandle = struct OsFindState*;
constexpr OsFindHandle OS_INVALID_FIND_HANDLE = nullptr;

// Starts an enumeration of the entries matching the pattern's file part (wildcards '*' and '?',
// compared without regard to letter case, as Win32 file names are) in the
// pattern's directory part ('.' when there is none). A pattern without wildcards names one entry
// exactly. Entries come in name order, without regard to letter case; "." and ".." are never
// listed. Returns OS_INVALID_FIND_HANDLE when nothing matches.
OsFindHandle OsFindFirstFile(const char* pattern, OsFileInfo* pInfo);
// The next entry; false when there are no more (the handle stays open until OsFindClose).
bool OsFindNextFile(OsFindHandle handle, OsFileInfo* pInfo);
void OsFindClose(OsFindHandle handle);

// Information about one named file or directory; false when it does not exist.
bool OsGetFileInfo(const char* path, OsFileInfo* pInfo);
// Creates one directory level; false when it could not be created (or already exists).
bool OsCreateDirectory(const char* path);
// The current directory, or an empty string when it cannot be read.
std::string OsGetCurrentDirectory();

// Opens a regular file for binary reading without ever waiting (a FIFO or device given as a file
// would block the open or the reads). Null with the reason ("it is a directory", "it is not a
// regular file", or the system's text, e.g. "No such file or directory") when it cannot be opened.
std::FILE* OsOpenRegularFile(const char* path, std::string* pReason);
