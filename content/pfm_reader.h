// Portable float map reader: ".pfm" files into float RGB pixels.
//
// What it is for: users' linear pictures saved as portable float maps, colour ("PF") or grey
// ("Pf", each value copied to red, green and blue). The header is "PF" or "Pf", the width and
// height, and a scale whose sign gives the byte order (negative: little-endian); the rows follow
// from the bottom row to the top one, which the reader turns round (row 0 at the top).
// What it is not: a writer (content/pfm_writer.h). The input is hostile: the header's numbers
// are checked against the bytes that follow and against GF_MAX_HDR_PIXELS before anything is
// allocated; values that are not finite or are negative become 0.
// How it is used: std::vector<float> rgb; UINT w, h; const char* reason;
// if (FAILED(DecodePfm(bytes, size, &w, &h, &rgb, &reason))) report reason.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/d3d/d3d9_types.h"

// Width x height x 3 floats, row 0 the top. E_FAIL with a fixed reason when the bytes are not a
// whole portable float map.
HRESULT DecodePfm(const BYTE* data, size_t size, UINT* pWidth, UINT* pHeight, std::vector<float>* pRGB,
                  const char** pReason);
// Whether the bytes begin like a portable float map ("PF" or "Pf" and white space).
bool LooksLikePfm(const BYTE* data, size_t size);
