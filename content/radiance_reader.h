// Radiance picture decoding: header, resolution line and RGBE scanlines, from bytes in memory.
//
// What it is for: the steps CHDRImage::LoadRadiance is built from, exposed so that the file
// tool can report what a picture holds and the fuzz target can drive them. Every read is
// bounds-checked against the bytes given; nothing is allocated from a size the file claims
// before that size has been checked against the file (at most 64 pixels a byte: one pixel and
// old-style repeats of up to 255 pixels per 4-byte code) and against GF_MAX_HDR_PIXELS.
// What it is not: a writer (content/radiance_writer.h) or a reader of XYZ pictures.
// How it is used: ParseRadianceHeader(bytes, size, &info) finds the pixel data; then
// DecodeRadianceScanline(&cursor, n, rgbe) once per scanline, in file order.
#pragma once

#include "platform/d3d/d3d9_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Largest picture accepted (pixels): 768 MiB as float RGB.
constexpr std::uint64_t GF_MAX_HDR_PIXELS = 64ull * 1024 * 1024;
// Largest file read into memory.
constexpr std::uint64_t GF_MAX_HDR_FILE_SIZE = 512ull * 1024 * 1024;

enum RADIANCE_SCANLINE_KIND {
    RADIANCE_SCANLINE_RLE = 0,        // separated run-length components (2, 2, hi, lo)
    RADIANCE_SCANLINE_FLAT = 1,       // flat pixels
    RADIANCE_SCANLINE_FLAT_RUNS = 2,  // flat pixels with old-style 1, 1, 1, n repeats
    RADIANCE_SCANLINE_FAILED = 3,
};

struct RADIANCEINFO {
    std::vector<std::string> headerLines;  // the first 256 as read, newline removed (long lines in pieces)
    bool bHasFormat = false;
    std::string format;          // the last FORMAT= value
    std::string resolutionLine;  // as read, newline removed
    UINT scanlineLength = 0;     // pixels per scanline = image width
    UINT scanlineCount = 0;      // scanlines = image height
    size_t pixelOffset = 0;      // where the first scanline starts
};

// Reads the header and the resolution line. On failure returns E_FAIL with the reason in
// *pReason (a fixed text) and info partly filled.
HRESULT ParseRadianceHeader(const BYTE* data, size_t size, RADIANCEINFO* pInfo, const char** pReason);

struct RadianceCursor {
    const BYTE* p;
    const BYTE* end;
};

// Decodes n RGBE pixels (red, green, blue, exponent bytes) into rgbe[0 .. 4n). Returns the kind
// of scanline met; RADIANCE_SCANLINE_FAILED with the reason in *pReason when it cannot be
// decoded (rgbe then holds partial data; the cursor stays where decoding stopped).
RADIANCE_SCANLINE_KIND DecodeRadianceScanline(RadianceCursor* pCursor, UINT n, BYTE* rgbe, const char** pReason);
