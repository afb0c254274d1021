/*
 * Finds a font file by name and style, renders a fixed run of characters and packs them in rows
 * into one square coverage texture with texture coordinates. RasterizeGlyphSheet checks the
 * request, gets the path from MatchFontFile, opens the face at the wanted size and has DrawSheet
 * do the layout. The face must have its pixel size before DrawSheet reads its metrics, and the
 * coverage must be allocated and zeroed. Failures are written to the debug output with their
 * reason.
 */
#include "appbase/glyph_rasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/os/debug_output.h"

namespace {

// The font file fontconfig picks for the name and style; "" when none.
std::string MatchFontFile(const char* pszFontName, bool bBold, bool bItalic, int* pnIndex) {
    // fontconfig returns the closest installed font, so an unknown family usually yields a
    // substitute and not an empty path.
    std::string path;
    if (!FcInit()) return path;
    FcPattern* pPattern = FcPatternCreate();
    if (!pPattern) return path;
    FcPatternAddString(pPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(pszFontName));
    FcPatternAddInteger(pPattern, FC_WEIGHT, bBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pPattern, FC_SLANT, bItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pPattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pPattern, FcMatchPattern);
    FcDefaultSubstitute(pPattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* pMatch = FcFontMatch(nullptr, pPattern, &result)) {
        FcChar8* pszFile = nullptr;
        int nIndex = 0;
        if (FcPatternGetString(pMatch, FC_FILE, 0, &pszFile) == FcResultMatch && pszFile) {
            // Copied here because the string belongs to pMatch and is gone once that pattern is
            // destroyed.
            path = reinterpret_cast<const char*>(pszFile);
            if (FcPatternGetInteger(pMatch, FC_INDEX, 0, &nIndex) == FcResultMatch) *pnIndex = nIndex;
        }
        FcPatternDestroy(pMatch);
    }
    FcPatternDestroy(pPattern);
    return path;
}

// The library and the face, released together.
struct FontHandles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face belongs to the library and goes first. The null tests cover an opening sequence
    // that stopped halfway.
    ~FontHandles() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// FreeType measures in 1/64 pixel; adding 32 rounds to the nearest whole one. 100 (1.56 pixels)
// becomes 2, and a descender of -200 (-3.13) becomes -3.
int Round26Dot6(FT_Pos v) { return (int)((v + 32) >> 6); }

// Lays the glyphs out and draws them; false with the reason.
bool DrawSheet(FT_Face face, GLYPHSHEET* pSheet, const char** ppszReason) {
    const int nSize = (int)pSheet->nSize;
    const int nAscent = Round26Dot6(face->size->metrics.ascender);
    // The descender is negative below the baseline, so subtracting it adds its depth: 15 and -3
    // make a line of 18, with a spacing of 6.
    const int nHeight = nAscent - Round26Dot6(face->size->metrics.descender);  // a line, as measured
    // The spacing follows from the height of a space, which is the line height.
    const int nSpacing = (int)std::ceil(0.3 * nHeight);
    pSheet->dwSpacing = (DWORD)nSpacing;
    if (nHeight <= 0 || nHeight > nSize) {
        *ppszReason = "the font's line height does not fit the texture";
        return false;
    }
    int x = nSpacing, y = 0;
    for (int i = 0; i < GLYPH_COUNT; ++i) {
        // FreeType returns zero for success. The slot is shared by the whole face, so each glyph
        // is copied out before the next one is loaded.
        if (FT_Load_Char(face, (FT_ULong)(FIRST_GLYPH + i), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
            *ppszReason = "a glyph cannot be drawn";
            return false;
        }
        const FT_GlyphSlot slot = face->glyph;
        const int nWidth = Round26Dot6(slot->advance.x);
        // Starts a new row when glyph and right-hand spacing no longer fit; the extra texel in y
        // keeps rows from touching.
        if (x + nWidth + nSpacing > nSize) {
            x = nSpacing;
            y += nHeight + 1;
        }
        // The width is tested again because a glyph may be too wide even for an empty row.
        if (y + nHeight > nSize || x + nWidth + nSpacing > nSize) {
            *ppszReason = "the glyphs do not fit the texture";
            return false;
        }
        // Ink is kept inside the texture and the glyph's line; overhangs sideways are kept.
        const FT_Bitmap& bitmap = slot->bitmap;
        for (int by = 0; by < (int)bitmap.rows; ++by) {
            // bitmap_top is the height of the ink above the baseline. With an ascent of 15 and a
            // top of 12, the first ink row lands 3 texels below the top of the line.
            const int ty = y + nAscent - slot->bitmap_top + by;
            if (ty < y || ty >= y + nHeight) continue;
            // Rows are stepped by pitch, which can differ from the width because of padding.
            const unsigned char* pRow = bitmap.buffer + (ptrdiff_t)by * bitmap.pitch;
            for (int bx = 0; bx < (int)bitmap.width; ++bx) {
                const int tx = x + slot->bitmap_left + bx;
                if (tx < 0 || tx >= nSize) continue;
                BYTE& texel = pSheet->abCoverage[(size_t)ty * nSize + tx];
                // Overhanging ink may reach into a neighbour's texels, so the stronger coverage
                // wins and neither glyph erases the other.
                texel = std::max(texel, (BYTE)pRow[bx]);
            }
        }
        // The rectangle includes the spacing on both sides. With spacing 6, a first glyph 10 wide
        // in a 256 texture covers texels 0 to 22; x then moves from 6 to 28, so the next rectangle
        // starts exactly at 22.
        float* r = pSheet->afTexCoords[i];
        r[0] = (float)(x - nSpacing) / nSize;
        r[1] = (float)y / nSize;
        r[2] = (float)(x + nWidth + nSpacing) / nSize;
        r[3] = (float)(y + nHeight) / nSize;
        x += nWidth + 2 * nSpacing;
    }
    return true;
}

}  // namespace

HRESULT RasterizeGlyphSheet(const char* pszFontName, int nPixelHeight, bool bBold, bool bItalic, UINT nSize,
                            GLYPHSHEET* pSheet) {
    // The upper limit keeps the coverage buffer, one byte per texel, at 64 MB or less.
    if (!pSheet || !pszFontName || nPixelHeight <= 0 || nSize == 0 || nSize > 8192) return E_FAIL;
    int nIndex = 0;
    const std::string path = MatchFontFile(pszFontName, bBold, bItalic, &nIndex);
    if (path.empty()) {
        DebugPrintf("Font \"%s\": no font file matches the name\n", pszFontName);
        return E_FAIL;
    }
    FontHandles font;
    // The calls run in order and stop at the first error; FontHandles frees whatever was opened on
    // each return.
    if (FT_Init_FreeType(&font.library) || FT_New_Face(font.library, path.c_str(), nIndex, &font.face) ||
        FT_Set_Pixel_Sizes(font.face, 0, (FT_UInt)nPixelHeight)) {
        DebugPrintf("%s: the font cannot be opened at %d pixels\n", path.c_str(), nPixelHeight);
        return E_FAIL;
    }
    // Built in a local sheet and moved out at the end, so a failure leaves the caller's sheet as
    // it was.
    GLYPHSHEET sheet;
    sheet.nSize = nSize;
    sheet.abCoverage.assign((size_t)nSize * nSize, 0);
    const char* pszReason = "";
    if (!DrawSheet(font.face, &sheet, &pszReason)) {
        DebugPrintf("%s: %s (%d pixels, %u texels)\n", path.c_str(), pszReason, nPixelHeight, nSize);
        return E_FAIL;
    }
    *pSheet = std::move(sheet);
    return S_OK;
}
