// Path helpers on CStr: directory, file and extension parts.
//
// What it is for: splitting the names of media files, caches and models. Both '/' (ours) and
// '\' (in names read from files written on other systems) separate directories.
// What it is not: normalisation or resolution of paths; the parts are cut from the text as is.
// How it is used: GetPathDir("a/b/c.x") == "a/b", GetPathFile(...) == "c.x",
// GetPathExt(...) == ".x", StripPathExt(...) == "a/b/c", JoinPath("a", "b/c.x") == "a/b/c.x".
#pragma once

#include "content/str.h"

// The separator used when the program joins paths.
constexpr char GF_PATH_SEPARATOR = '/';

inline bool IsPathSeparator(char ch) { return ch == '/' || ch == '\\'; }

// Everything before the last separator; the last character is not examined, so a trailing
// separator is not taken as one. Empty without a separator or with it only in first position.
CStr GetPathDir(const CStr& path);
// Everything after the last separator (same scan); the path itself when there is none.
CStr GetPathFile(const CStr& path);
// From the last "." to the end, dot included, unless a separator follows that dot; else empty.
CStr GetPathExt(const CStr& path);
// The path without the part GetPathExt returns.
CStr StripPathExt(const CStr& path);
// name under dir: name itself when it is absolute or dir is empty, else dir + "/" + name.
CStr JoinPath(const CStr& dir, const CStr& name);
