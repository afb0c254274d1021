#include "content/radiance_reader.h"

#include <cstring>

namespace {

// Header lines are read 511 characters at a time, and a line is cut after 510 characters
// unless its 511th is the newline, so the rest of an over-long line is read as a further line
// and can never pass for the blank line that ends the header.
constexpr size_t kHeaderPiece = 510;
// The resolution line is read in one piece of at most 31 characters.
constexpr size_t kResolutionRead = 31;
// Header lines kept for reports (a hostile header may have millions).
constexpr size_t kKeptHeaderLines = 256;
constexpr char kFormatPrefix[] = "FORMAT=";
constexpr char kRgbeFormat[] = "32-bit_rle_rgbe";

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

// Reads one line of at most maxChars characters (the newline included when it fits).
// Returns false at the end of the data.
bool ReadPiece(const BYTE* data, size_t size, size_t* pPos, size_t maxChars, std::string* pLine) {
    size_t pos = *pPos;
    if (pos >= size) return false;
    const size_t limit = std::min(size - pos, maxChars);
    const void* nl = std::memchr(data + pos, '\n', limit);
    const size_t n = nl ? (size_t)((const BYTE*)nl - (data + pos)) + 1 : limit;
    pLine->assign((const char*)data + pos, n);
    *pPos = pos + n;
    return true;
}

// The text as the program's C-string handling sees it: up to its first zero byte.
std::string UpToZero(const std::string& s) { return std::string(s.c_str()); }

// The value of a FORMAT= line; false when the line is not one.
bool FormatValue(const std::string& line, std::string* pValue) {
    const std::string text = UpToZero(line);
    if (text.compare(0, sizeof kFormatPrefix - 1, kFormatPrefix) != 0) return false;
    size_t b = sizeof kFormatPrefix - 1;
    while (b < text.size() && IsBlank(text[b])) ++b;
    if (b >= text.size()) return false;
    size_t e = text.size();
    while (e > b && IsBlank(text[e - 1])) --e;
    pValue->assign(text, b, e - b);
    return true;
}

// A decimal number right after position `letter`, blanks skipped; 0 when absent or too large.
UINT NumberAfter(const std::string& text, size_t letter) {
    size_t i = letter + 1;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint64_t value = 0;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (std::uint64_t)(text[i++] - '0');
        digits = true;
        if (value > 0x7fffffff) return 0;
    }
    return (digits && !negative) ? (UINT)value : 0;
}

// The fewest bytes a scanline of n pixels can be written in: one pixel followed by old-style
// repeats of at most 255 pixels each (the densest form; the separated run-length form needs about
// four times as many). A file that would need stacked repeats to hold its resolution is taken
// for a lie rather than decoded into memory it never paid for.
std::uint64_t LeastScanlineBytes(UINT n) { return 4 + 4 * (((std::uint64_t)n - 1 + 254) / 255); }

}  // namespace

HRESULT ParseRadianceHeader(const BYTE* data, size_t size, RADIANCEINFO* pInfo, const char** pReason) {
    *pInfo = RADIANCEINFO();
    size_t pos = 0;
    std::string line;
    bool formatMatches = false;
    for (;;) {
        if (!ReadPiece(data, size, &pos, kHeaderPiece + 1, &line)) {
            *pReason = "the header does not end (no blank line)";
            return E_FAIL;
        }
        if (line.size() == kHeaderPiece + 1 && line.back() != '\n') {
            line.pop_back();
            --pos;
        }
        if (line[0] == '\n') break;
        std::string value;
        if (FormatValue(line, &value)) {
            pInfo->bHasFormat = true;
            pInfo->format = value;
            formatMatches = value == kRgbeFormat;
        }
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (pInfo->headerLines.size() < kKeptHeaderLines) pInfo->headerLines.push_back(line);
    }
    if (pInfo->bHasFormat && !formatMatches) {
        *pReason = "the FORMAT is not 32-bit_rle_rgbe";
        return E_FAIL;
    }
    if (!ReadPiece(data, size, &pos, kResolutionRead, &line)) {
        *pReason = "the file ends before the resolution line";
        return E_FAIL;
    }
    const std::string text = UpToZero(line);
    pInfo->resolutionLine = !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
    const size_t x = text.rfind('X'), y = text.rfind('Y');
    if (x == std::string::npos || y == std::string::npos) {
        *pReason = "the resolution line lacks X or Y";
        return E_FAIL;
    }
    // When Y comes first, scanlines run along X.
    const UINT length = y < x ? NumberAfter(text, x) : NumberAfter(text, y);
    const UINT count = y < x ? NumberAfter(text, y) : NumberAfter(text, x);
    if (length == 0 || count == 0) {
        *pReason = "the resolution line has a size that is not a positive number";
        return E_FAIL;
    }
    pInfo->scanlineLength = length;
    pInfo->scanlineCount = count;
    pInfo->pixelOffset = pos;
    if ((std::uint64_t)length * count > GF_MAX_HDR_PIXELS) {
        *pReason = "the picture is larger than the reader allows";
        return E_FAIL;
    }
    if ((std::uint64_t)count * LeastScanlineBytes(length) > size - pos) {
        *pReason = "the resolution line promises more pixels than the file can hold";
        return E_FAIL;
    }
    return S_OK;
}

namespace {

// Flat pixels from position `pos` on, with old-style repeats of the previous pixel.
RADIANCE_SCANLINE_KIND DecodeFlat(RadianceCursor* c, UINT n, UINT pos, BYTE* rgbe, const char** pReason) {
    unsigned shift = 0;
    bool runs = false;
    while (pos < n) {
        if (c->end - c->p < 4) {
            *pReason = "the file ends inside the scanline";
            return RADIANCE_SCANLINE_FAILED;
        }
        const BYTE* px = c->p;
        c->p += 4;
        if (px[0] == 1 && px[1] == 1 && px[2] == 1) {
            if (pos == 0) {
                *pReason = "a repeat code has no pixel before it";
                return RADIANCE_SCANLINE_FAILED;
            }
            if (px[3] != 0 && shift >= 32) {
                *pReason = "a repeat runs past the end of the scanline";
                return RADIANCE_SCANLINE_FAILED;
            }
            const std::uint64_t count = px[3] == 0 ? 0 : (std::uint64_t)px[3] << shift;
            if (pos + count > n) {
                *pReason = "a repeat runs past the end of the scanline";
                return RADIANCE_SCANLINE_FAILED;
            }
            std::uint32_t previous;
            std::memcpy(&previous, rgbe + 4 * (pos - 1), 4);
            for (std::uint64_t i = 0; i < count; ++i, ++pos) std::memcpy(rgbe + 4 * pos, &previous, 4);
            shift += 8;
            runs = true;
        } else {
            std::memcpy(rgbe + 4 * pos, px, 4);
            ++pos;
            shift = 0;
        }
    }
    return runs ? RADIANCE_SCANLINE_FLAT_RUNS : RADIANCE_SCANLINE_FLAT;
}

// The four separated run-length components after the 2, 2, hi, lo start.
RADIANCE_SCANLINE_KIND DecodeRunLength(RadianceCursor* c, UINT n, BYTE* rgbe, const char** pReason) {
    for (int component = 0; component < 4; ++component) {
        BYTE* out = rgbe + component;
        UINT pos = 0;
        while (pos < n) {
            if (c->p >= c->end) {
                *pReason = "the file ends inside the scanline";
                return RADIANCE_SCANLINE_FAILED;
            }
            const UINT code = *c->p++;
            const bool run = code > 128;
            const UINT count = run ? code - 128 : code;
            if (pos + count > n) {
                *pReason = "a run runs past the end of the scanline";
                return RADIANCE_SCANLINE_FAILED;
            }
            if ((size_t)(c->end - c->p) < (run ? 1u : count)) {
                *pReason = "the file ends inside the scanline";
                return RADIANCE_SCANLINE_FAILED;
            }
            if (run) {
                const BYTE value = *c->p++;
                for (UINT i = 0; i < count; ++i) out[4 * (pos + i)] = value;
            } else {
                for (UINT i = 0; i < count; ++i) out[4 * (pos + i)] = c->p[i];
                c->p += count;
            }
            pos += count;
        }
    }
    return RADIANCE_SCANLINE_RLE;
}

}  // namespace

RADIANCE_SCANLINE_KIND DecodeRadianceScanline(RadianceCursor* c, UINT n, BYTE* rgbe, const char** pReason) {
    if (n < 8 || n > 0x7fff) return DecodeFlat(c, n, 0, rgbe, pReason);
    if (c->p >= c->end) {
        *pReason = "the file ends before the scanline";
        return RADIANCE_SCANLINE_FAILED;
    }
    if (c->p[0] != 2) return DecodeFlat(c, n, 0, rgbe, pReason);
    if (c->end - c->p < 4) {
        c->p = c->end;
        *pReason = "the file ends inside the scanline";
        return RADIANCE_SCANLINE_FAILED;
    }
    const BYTE* start = c->p;
    c->p += 4;
    if (start[1] != 2 || (start[2] & 0x80)) {
        // Not a run-length start: the four bytes are the first flat pixel.
        std::memcpy(rgbe, start, 4);
        return DecodeFlat(c, n, 1, rgbe, pReason);
    }
    if (((UINT)start[2] << 8 | start[3]) != n) {
        *pReason = "the run-length scanline's width differs from the picture's";
        return RADIANCE_SCANLINE_FAILED;
    }
    return DecodeRunLength(c, n, rgbe, pReason);
}
