/*
 * Decodes a table of glyph rectangles and passes it on only when each record is valid.
 * ReadGlyphTable fills a fixed-size stack buffer from a file and gives ParseGlyphTable the byte
 * count it got, so the length check is made there for both routes.
 */
#include "appbase/glyph_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/os/debug_output.h"
#include "platform/os/file_system.h"

namespace {
constexpr size_t kTableBytes = (size_t)GLYPH_COUNT * GLYPH_RECORD_BYTES;

// Building the bits by shifts gives the same value on hosts of either byte order: 00 00 80 3F
// becomes 0x3F800000, which is 1.0.
float LittleEndianFloat(const BYTE* p) {
    const unsigned bits = (unsigned)p[0] | (unsigned)p[1] << 8 | (unsigned)p[2] << 16 | (unsigned)p[3] << 24;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool InUnitRange(float f) { return std::isfinite(f) && f >= 0.0f && f <= 1.0f; }
}  // namespace

HRESULT ParseGlyphTable(const char* pszName, const BYTE* pBytes, size_t nBytes, float afTexCoords[GLYPH_COUNT][4]) {
    if (!pBytes || nBytes < kTableBytes) {
        DebugPrintf("%s: glyph table too short (%zu bytes, %zu needed)\n", pszName, pBytes ? nBytes : 0, kTableBytes);
        return E_FAIL;
    }
    // Decoded into a local array first, so a bad record late in the table cannot leave the caller
    // with a half-replaced one.
    float afRead[GLYPH_COUNT][4];
    for (int i = 0; i < GLYPH_COUNT; ++i) {
        for (int k = 0; k < 4; ++k) afRead[i][k] = LittleEndianFloat(pBytes + i * GLYPH_RECORD_BYTES + k * 4);
        const float* r = afRead[i];
        // Equal sides pass, so an empty rectangle is accepted.
        if (!InUnitRange(r[0]) || !InUnitRange(r[1]) || !InUnitRange(r[2]) || !InUnitRange(r[3]) || r[2] < r[0] ||
            r[3] < r[1]) {
            DebugPrintf("%s: glyph rectangle of character %d is not inside the texture\n", pszName, FIRST_GLYPH + i);
            return E_FAIL;
        }
    }
    std::memcpy(afTexCoords, afRead, sizeof afRead);
    return S_OK;
}

HRESULT ReadGlyphTable(const char* pszPath, float afTexCoords[GLYPH_COUNT][4]) {
    std::string why;
    std::FILE* pFile = OsOpenRegularFile(pszPath, &why);
    if (!pFile) {
        DebugPrintf("%s: glyph table cannot be opened: %s\n", pszPath, why.c_str());
        return E_FAIL;
    }
    // Only the records are read; whatever follows them is ignored, however long.
    BYTE abTable[kTableBytes];
    // A short file is not a read error here; the parser refuses fewer than 95 * 16 = 1520 bytes.
    const size_t nRead = std::fread(abTable, 1, sizeof abTable, pFile);
    const bool bError = std::ferror(pFile) != 0;
    std::fclose(pFile);
    if (bError) {
        DebugPrintf("%s: glyph table cannot be read\n", pszPath);
        return E_FAIL;
    }
    return ParseGlyphTable(pszPath, abTable, nRead, afTexCoords);
}
