// The glyph table of a prepared font texture (".ftc").
//
// What it is for: reading the rectangles of the 95 printable characters (32 ... 126) that a
// prepared glyph texture holds: 95 records of four little-endian 32-bit floats (left, top,
// right, bottom in texture coordinates); bytes after the last record are ignored.
// What it is not: the texture itself or the rasterised fallback (CBitmapFont builds that).
// How it is used: float afTexCoords[GLYPH_COUNT][4]; if (SUCCEEDED(ReadGlyphTable(path, afTexCoords))) ...
#pragma once

#include "platform/d3d/d3d9_types.h"

constexpr int FIRST_GLYPH = 32;  // ' '
constexpr int GLYPH_COUNT = 95;  // ' ' ... '~'
constexpr int GLYPH_RECORD_BYTES = 16;

// True for the characters the font has glyphs for.
inline bool HasGlyph(unsigned char c) { return c >= FIRST_GLYPH && c < FIRST_GLYPH + GLYPH_COUNT; }

// E_FAIL (reported on the debug output with the file and the reason) when the file is missing or
// short, or a rectangle is not finite, leaves 0 ... 1 or has its sides the wrong way round;
// afTexCoords is then left as it was.
HRESULT ReadGlyphTable(const char* pszPath, float afTexCoords[GLYPH_COUNT][4]);
// The same for bytes already in memory; pszName names them in the reports.
HRESULT ParseGlyphTable(const char* pszName, const BYTE* pBytes, size_t nBytes, float afTexCoords[GLYPH_COUNT][4]);
