// The one form of a reader's refusal: "FILE: not loaded: why".
//
// What it is for: the readers of pictures, meshes and models naming why a file was not loaded in
// the same words on the debug output (the log) and to their caller (who shows it to the user).
// How it is used: return ReportNotLoaded(path, "the version is not 1.x", pReason);
#pragma once

#include <string>

#include "platform/d3d/d3d9_types.h"

// Writes "FILE: not loaded: why" to the debug output and into *pReason (when given); E_FAIL.
HRESULT ReportNotLoaded(const std::string& fileName, const std::string& why, std::string* pReason);
