// Portable float map writer: float RGB pixels to a ".pfm" file.
//
// What it is for: the HDR screenshot in the simplest lossless float format: the text header
// "PF\n<width> <height>\n-1.0\n" (-1: little-endian) and then the 32-bit float RGB rows from the
// bottom row to the top one. What it is not: a reader, or a writer of the grey ("Pf") kind.
// How it is used: SavePfm(path, width, height, rgb) with width × height × 3 floats, row 0 (the
// top) first, written to a temporary name and renamed; EncodePfm gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/d3d9_types.h"

std::vector<std::uint8_t> EncodePfm(UINT width, UINT height, const float* rgb);
// Replaces the file (ReplaceD3DXFile; the reason of a failure in *pReason when given).
HRESULT SavePfm(const std::string& path, UINT width, UINT height, const float* rgb, std::string* pReason = nullptr);
