/*
 * Maps between encoding numbers, technique suffixes and texture formats through two tables and a
 * few format tests, and decodes single shared-exponent texels on the processor. Classifying a
 * format is the base step: the variant choice asks for the target's encoding and, unless that is
 * one of the two packed ones, for the environment's as well. Lookups by index answer a number
 * outside their table with null or -1.
 */
#include "hdr/hdr_encoding.h"

#include <cmath>

namespace {
struct PairInfo {
    const char* pszSuffix;
    int nSource;
    int nDestination;
};
// The rows stand in the order of the HDR_PAIR_* constants because the pair number is the index.
// Moving a row would silently give a pair the suffix and encodings of another.
const PairInfo g_aPairInfo[HDR_PAIR_COUNT] = {
    {"", HDR_ENC_RGB, HDR_ENC_RGB},
    {"_RGBS16_RGB", HDR_ENC_RGBS16, HDR_ENC_RGB},
    {"_RGBE8Q_RGBE8Q", HDR_ENC_RGBE8Q, HDR_ENC_RGBE8Q},
    {"_RGBE8Q_RGB", HDR_ENC_RGBE8Q, HDR_ENC_RGB},
    {"_RGB_RGBS16", HDR_ENC_RGB, HDR_ENC_RGBS16},
    {"_RGBS16_RGBS16", HDR_ENC_RGBS16, HDR_ENC_RGBS16},
};
const char* const g_aszVariantSuffix[HDR_VARIANT_COUNT] = {"", "_RGBS16", "_RGBE8Q", "_RGBE8Q_RGB"};

bool IsPair(int nPair) { return nPair >= 0 && nPair < HDR_PAIR_COUNT; }
}  // namespace

const char* GetEncodingPairSuffix(int nPair) { return IsPair(nPair) ? g_aPairInfo[nPair].pszSuffix : nullptr; }
int GetEncodingPairSource(int nPair) { return IsPair(nPair) ? g_aPairInfo[nPair].nSource : -1; }
int GetEncodingPairDestination(int nPair) { return IsPair(nPair) ? g_aPairInfo[nPair].nDestination : -1; }

int FindEncodingPair(int nSource, int nDestination) {
    for (int i = 0; i < HDR_PAIR_COUNT; ++i)
        if (g_aPairInfo[i].nSource == nSource && g_aPairInfo[i].nDestination == nDestination) return i;
    // RGBS16 to RGBE8Q, for example, has no row and ends here.
    return -1;
}

const char* GetTechniqueVariantSuffix(int nVariant) {
    return nVariant >= 0 && nVariant < HDR_VARIANT_COUNT ? g_aszVariantSuffix[nVariant] : nullptr;
}

int SelectTechniqueVariant(D3DFORMAT fmtTarget, D3DFORMAT fmtEnvironment) {
    switch (GetFormatEncoding(fmtTarget)) {
        case HDR_ENC_RGBE8Q: return HDR_VARIANT_RGBE8Q;
        case HDR_ENC_RGBS16: return HDR_VARIANT_RGBS16;
        // Formats with no encoding (-1) arrive here along with the float ones, so the result does
        // not tell whether the target format is usable.
        default:
            return GetFormatEncoding(fmtEnvironment) == HDR_ENC_RGBE8Q ? HDR_VARIANT_FLOAT_RGBE8Q_ENV
                                                                       : HDR_VARIANT_FLOAT;
    }
}

int GetFormatEncoding(D3DFORMAT fmt) {
    if (IsFloatFormat(fmt)) return HDR_ENC_RGB;
    if (fmt == D3DFMT_A16B16G16R16) return HDR_ENC_RGBS16;
    if (fmt == D3DFMT_A8R8G8B8) return HDR_ENC_RGBE8Q;
    return -1;
}

bool IsFloatFormat(D3DFORMAT fmt) {
    switch (fmt) {
        case D3DFMT_R16F:
        case D3DFMT_G16R16F:
        case D3DFMT_A16B16G16R16F:
        case D3DFMT_R32F:
        case D3DFMT_G32R32F:
        case D3DFMT_A32B32G32R32F: return true;
        default: return false;
    }
}

void DecodeRGBE8QTexel(const BYTE bgre[4], float rgb[3]) {
    // Exponent 128 makes the power 1, so a mantissa of 255 decodes to about 0.996; each exponent
    // step above that multiplies the value by 1.08.
    const float scale = std::exp2((float(bgre[3]) - 128.0f) * HDR_RGBE8Q_LOG2_BASE) / 255.9999f;
    rgb[0] = float(bgre[2]) * scale;
    rgb[1] = float(bgre[1]) * scale;
    rgb[2] = float(bgre[0]) * scale;
}
