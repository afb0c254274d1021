// Format names for the statistics texts: "D3DFMT_A8R8G8B8" or "A8R8G8B8".
#pragma once

#include "platform/d3d/d3d9_types.h"

// The name of a format, with or without its "D3DFMT_" prefix; "Unknown format" for others.
const char* D3DUtil_D3DFormatToString(D3DFORMAT format, bool bWithPrefix = true);
