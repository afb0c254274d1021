/*
 * Decodes a portable float map into top-down RGB floats. DecodePfm reads the width, height and
 * scale as words, checks the pixel limit and the data length, then converts the samples row by
 * row. The size and pixel outputs are written only after everything has succeeded; on failure only
 * *pReason is set.
 */
#include "content/pfm_reader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "content/radiance_reader.h"

namespace {

bool IsSpace(BYTE c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next white-space separated word of at most 31 characters, or false.
bool NextWord(const BYTE* data, size_t size, size_t* pPos, char (&word)[32]) {
    size_t p = *pPos;
    while (p < size && IsSpace(data[p])) ++p;
    size_t n = 0;
    while (p < size && !IsSpace(data[p])) {
        // Leaves room for the terminating zero; *pPos stays where it was on this failure.
        if (n == sizeof word - 1) return false;
        word[n++] = (char)data[p++];
    }
    word[n] = 0;
    *pPos = p;
    return n > 0;
}

bool ParseSize(const char* word, UINT* pOut) {
    std::uint64_t v = 0;
    for (const char* c = word; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        v = v * 10 + std::uint64_t(*c - '0');
        // Checked at each digit, so v cannot overflow however long the word is; 16777215 is the
        // largest size accepted.
        if (v > 0xFFFFFFu) return false;
    }
    *pOut = (UINT)v;
    return v > 0;
}

// Negative, infinite and NaN samples become 0.
float Sanitised(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

}  // namespace

bool LooksLikePfm(const BYTE* data, size_t size) {
    return size >= 3 && data[0] == 'P' && (data[1] == 'F' || data[1] == 'f') && IsSpace(data[2]);
}

HRESULT DecodePfm(const BYTE* data, size_t size, UINT* pWidth, UINT* pHeight, std::vector<float>* pRGB,
                  const char** pReason) {
    if (!LooksLikePfm(data, size)) {
        *pReason = "not a portable float map (no PF or Pf header)";
        return E_FAIL;
    }
    const UINT channels = data[1] == 'F' ? 3 : 1;
    size_t pos = 2;
    char word[32];
    UINT width = 0, height = 0;
    if (!NextWord(data, size, &pos, word) || !ParseSize(word, &width) || !NextWord(data, size, &pos, word) ||
        !ParseSize(word, &height)) {
        *pReason = "the header has no positive width and height";
        return E_FAIL;
    }
    char* end = nullptr;
    double scale = 0.0;
    if (NextWord(data, size, &pos, word)) scale = std::strtod(word, &end);
    // end stays null when there is no third word, and points at leftover text for one such as
    // "1.0x"; both are refused.
    if (!end || *end || !(scale != 0.0) || !std::isfinite(scale)) {
        *pReason = "the header has no byte-order scale";
        return E_FAIL;
    }
    // Exactly one white-space character ends the header.
    if (pos >= size || !IsSpace(data[pos])) {
        *pReason = "the file ends in the header";
        return E_FAIL;
    }
    // Skips a single byte, as the first sample may itself begin with a byte that looks like white
    // space, such as 0x20.
    ++pos;
    if ((std::uint64_t)width * height > GF_MAX_HDR_PIXELS) {
        *pReason = "the picture is larger than the reader allows";
        return E_FAIL;
    }
    const std::uint64_t values = (std::uint64_t)width * height * channels;
    // Bytes after the last row are ignored.
    if (values * 4 > size - pos) {
        *pReason = "the file ends before the last row";
        return E_FAIL;
    }
    std::vector<float> rgb;
    try {
        rgb.resize((size_t)width * height * 3);
    } catch (const std::bad_alloc&) {
        *pReason = "the picture does not fit in memory";
        return E_FAIL;
    }
    // Only the sign of the scale is used, to choose the byte order; its size is not applied to the
    // samples.
    const bool bigEndian = scale > 0.0;
    const BYTE* p = data + pos;
    for (UINT fileRow = 0; fileRow < height; ++fileRow) {
        // The file stores the bottom row first: with height 4, file row 0 goes to output row 3.
        float* out = rgb.data() + (size_t)(height - 1 - fileRow) * width * 3;
        for (UINT x = 0; x < width; ++x) {
            float v[3];
            for (UINT c = 0; c < channels; ++c, p += 4) {
                const std::uint32_t bits = bigEndian ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                                                        std::uint32_t(p[2]) << 8 | p[3])
                                                     : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 |
                                                        std::uint32_t(p[1]) << 8 | p[0]);
                std::memcpy(&v[c], &bits, 4);
            }
            // A one-channel file repeats its value in all three colours.
            for (UINT c = 0; c < 3; ++c) out[3 * x + c] = Sanitised(v[channels == 3 ? c : 0]);
        }
    }
    *pWidth = width;
    *pHeight = height;
    pRGB->swap(rgb);
    return S_OK;
}
