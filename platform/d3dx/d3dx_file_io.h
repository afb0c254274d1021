// Whole-file reading and replacing for the D3DX file functions.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/d3d/d3d9_types.h"

// Files larger than this are refused before anything is allocated.
constexpr std::size_t kMaxD3DXFileSize = std::size_t(1) << 30;

// The whole file; HRESULT_FILE_NOT_FOUND when it does not exist, E_FAIL when it cannot be read or
// is too large. A failure is reported as ReportD3DXFileFailure does, naming the path and why.
HRESULT ReadWholeD3DXFile(const char* path, std::vector<BYTE>* pBytes, std::string* pReason = nullptr);

// Why a D3DX file function failed, e.g. "cannot open \"PATH\": why": to the debug output (after
// "D3DX: ") and into *pReason (when given). Returns hr.
HRESULT ReportD3DXFileFailure(HRESULT hr, const std::string& why, std::string* pReason);

// Writes the bytes to a temporary name in the same directory ("<path>.tmp<process id>") and
// renames it over `path`, so an interrupted write never leaves a broken file. E_FAIL (reported as
// ReportD3DXFileFailure does, temporary removed) on failure. Temporaries that processes no longer
// running left in that directory are removed first.
HRESULT ReplaceD3DXFile(const char* path, const std::vector<BYTE>& bytes, std::string* pReason = nullptr);

struct D3DXFILEPART {
    std::string path;
    std::vector<BYTE> bytes;
};
// Several files replaced together: every target is checked (an existing one must be a regular
// file) and every file written to its temporary name before the first rename, so that a failure
// (a full disk, a directory in the way) leaves each previous file as it was; the failure is
// reported as ReplaceD3DXFile's.
HRESULT ReplaceD3DXFiles(const std::vector<D3DXFILEPART>& files, std::string* pReason = nullptr);
