// Glyphs of a system font drawn into one coverage sheet, for the bitmap font's own texture.
//
// What it is for: the fallback when no prepared glyph texture is found. The font is looked up by
// name through fontconfig (so "Arial" resolves to a metric-compatible free font such as
// Liberation Sans) and rasterised with FreeType, laid out as the font expects: rows of the 95
// printable characters, each kept `spacing` texels clear on both sides, a new row one texel below
// the previous when the next glyph does not fit.
// What it is not: a text renderer; the sheet is white-on-nothing coverage, turned into a texture
// by CBitmapFont.
// How it is used: GLYPHSHEET sheet; RasterizeGlyphSheet("Arial", 64, true, false, 1024, &sheet).
#pragma once

#include <vector>

#include "appbase/glyph_table.h"

struct GLYPHSHEET {
    UINT nSize = 0;                          // square, nSize x nSize texels
    std::vector<BYTE> abCoverage;            // row 0 at the top, 0 (none) ... 255 (full)
    float afTexCoords[GLYPH_COUNT][4] = {};  // left, top, right, bottom in texture coordinates
    DWORD dwSpacing = 0;                     // texels kept clear on each side of a glyph
};

// nPixelHeight is the em height in pixels. E_FAIL (reported on the debug output) when the font
// cannot be found or opened, a glyph cannot be drawn, or the glyphs do not fit into nSize.
HRESULT RasterizeGlyphSheet(const char* pszFontName, int nPixelHeight, bool bBold, bool bItalic, UINT nSize,
                            GLYPHSHEET* pSheet);
