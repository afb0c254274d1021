// Whole-file reading and replacing for the D3DX file functions.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/d3d/d3d9_types.h"

// Files larger than this are refused before anything is allocated.
constexpr std::size_t kMaxD3DXFileSize = std::size_t(1) << 30;

// The whole file; HRESULT_FILE_NOT_FOUND when it does not exist, E_FAIL when it cannot be read or
// is too large. Failures are reported on the debug output with the path and the reason.
HRESULT ReadWholeD3DXFile(const char* path, std::vector<BYTE>* pBytes);

// Writes the bytes to a temporary name in the same directory ("<path>.tmp<process id>") and
// renames it over `path`, so an interrupted write never leaves a broken file. E_FAIL (reported,
// temporary removed) on failure. Temporaries that processes no longer running left in that
// directory are removed first.
HRESULT ReplaceD3DXFile(const char* path, const std::vector<BYTE>& bytes);

struct D3DXFILEPART {
    std::string path;
    std::vector<BYTE> bytes;
};
// Several files replaced together: every target is checked (an existing one must be a regular
// file) and every file written to its temporary name before the first rename, so that a failure
// (a full disk, a directory in the way) leaves each previous file as it was.
HRESULT ReplaceD3DXFiles(const std::vector<D3DXFILEPART>& files);
