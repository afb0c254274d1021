// Radiance picture writer: float RGB pixels to a "32-bit_rle_rgbe" file.
//
// What it is for: the media tools write light-environment pictures in the format the Radiance
// reader (CHDRImage::LoadRadiance) reads: the header with its FORMAT line, the "-Y H +X W"
// resolution line (top row first) and run-length encoded scanlines (separated components for
// widths 8 ... 32767, flat pixels otherwise).
// What it is not: a general Radiance writer (no exposure or view header lines, no XYZ pixels).
// How it is used: SaveRadiance(path, width, height, rgb) with width × height × 3 floats, row 0
// first; EncodeRadiance gives the same bytes in memory.
#pragma once

#include "platform/d3d/d3d9_types.h"

#include <cstdint>
#include <string>
#include <vector>

// Ordinary RGBE (shared exponent base 2, bias 128): the inverse of the reader's DecodeRGBE up
// to its half-step rounding. Negative components are stored as 0.
void EncodeRGBE(BYTE out[4], float red, float green, float blue);

std::vector<std::uint8_t> EncodeRadiance(UINT width, UINT height, const float* rgb);
// Replaces the file (ReplaceD3DXFile; the reason of a failure in *pReason when given).
HRESULT SaveRadiance(const std::string& path, UINT width, UINT height, const float* rgb,
                     std::string* pReason = nullptr);
