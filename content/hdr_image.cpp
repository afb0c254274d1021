/*
 * Holds one pixel buffer and the arithmetic around it: allocating, swapping, packing float RGB
 * into the two texture encodings, and locating cube faces inside a vertical cross. Allocate sets
 * format, size and pitch together with the pointer and leaves no padding between rows, so the
 * conversions walk the pixels as one run. GetFaceRect yields only positions and step signs; the
 * copying code applies them.
 */
#include "content/hdr_image.h"

#include "content/rgbe.h"

#include <climits>
#include <new>
#include <utility>

namespace {

// Position of each cube face in a vertical cross, in face-size units, in Direct3D face order.
// The negative-Z face (the bottom arm) is read rotated by 180 degrees.
struct FaceEntry {
    int x, y, xStep, yStep;
};
constexpr FaceEntry kFaceTable[6] = {
    {2, 1, +1, +1},  // +X
    {0, 1, +1, +1},  // -X
    {1, 0, +1, +1},  // +Y
    {1, 2, +1, +1},  // -Y
    {1, 1, +1, +1},  // +Z
    {1, 3, -1, -1},  // -Z
};

}  // namespace

int GetHDRFormatBytesPerPixel(int format) {
    switch (format) {
        case HDRFMT_E8R8G8B8: return 4;
        case HDRFMT_RGB32F: return 12;
        case HDRFMT_M16B16G16R16: return 8;
        default: return 0;
    }
}

CHDRImage::~CHDRImage() { Clear(); }

void CHDRImage::Clear() {
    delete[] m_pData;
    m_pData = nullptr;
    m_format = HDRFMT_NONE;
    m_width = m_height = 0;
    m_bytesPerPixel = m_pitch = m_size = 0;
}

void CHDRImage::Swap(CHDRImage& other) {
    std::swap(m_format, other.m_format);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_bytesPerPixel, other.m_bytesPerPixel);
    std::swap(m_pitch, other.m_pitch);
    std::swap(m_size, other.m_size);
    std::swap(m_pData, other.m_pData);
}

// The old buffer goes first, so any failure leaves an empty image. Sizes are computed in 64 bits
// and checked against INT_MAX before they are narrowed into the int members.
HRESULT CHDRImage::Allocate(int format, UINT width, UINT height) {
    Clear();
    const int bpp = GetHDRFormatBytesPerPixel(format);
    const std::uint64_t pitch = (std::uint64_t)bpp * width;
    const std::uint64_t size = pitch * height;
    if (bpp == 0) return E_FAIL;
    if (size > (std::uint64_t)INT_MAX) return E_OUTOFMEMORY;
    // A picture of zero size still gets one byte, so a successful call leaves a non-null pointer.
    BYTE* data = new (std::nothrow) BYTE[size ? (size_t)size : 1];
    if (!data) return E_OUTOFMEMORY;
    m_format = format;
    m_width = width;
    m_height = height;
    m_bytesPerPixel = bpp;
    m_pitch = (int)pitch;
    m_size = (int)size;
    m_pData = data;
    return S_OK;
}

HRESULT CHDRImage::ConvertToE8R8G8B8(const CHDRImage& source, float base, float bias) {
    // Converting an image into itself is refused because Allocate would free the source pixels
    // before they are read.
    if (source.m_format != HDRFMT_RGB32F || &source == this) return E_FAIL;
    const HRESULT hr = Allocate(HDRFMT_E8R8G8B8, source.m_width, source.m_height);
    if (FAILED(hr)) return hr;
    const float* in = (const float*)source.m_pData;
    BYTE* out = m_pData;
    for (std::uint64_t i = 0, n = (std::uint64_t)m_width * m_height; i < n; ++i, in += 3, out += 4)
        EncodeE8R8G8B8(out, in[0], in[1], in[2], base, bias);
    return S_OK;
}

HRESULT CHDRImage::ConvertToM16B16G16R16(const CHDRImage& source, float scale, float maximum) {
    if (source.m_format != HDRFMT_RGB32F || &source == this) return E_FAIL;
    const HRESULT hr = Allocate(HDRFMT_M16B16G16R16, source.m_width, source.m_height);
    if (FAILED(hr)) return hr;
    const float* in = (const float*)source.m_pData;
    WORD* out = (WORD*)m_pData;
    for (std::uint64_t i = 0, n = (std::uint64_t)m_width * m_height; i < n; ++i, in += 3, out += 4)
        EncodeM16B16G16R16(out, in[0], in[1], in[2], scale, maximum);
    return S_OK;
}

int CHDRImage::GetLevelCount() const {
    if (!IsSquare() || m_width < 16) return -1;
    int levels = 0;
    // A width of 64 gives q = 4, 2, 1, hence three levels, with faces 16, 8 and 4 pixels wide.
    for (UINT q = m_width / 16; q > 0; q >>= 1) ++levels;  // floor(log2(width / 16)) + 1
    return levels;
}

HRESULT CHDRImage::GetFaceRect(int level, int face, HDRFACERECT* pRect) const {
    if (face < 0 || face > 5 || level < 0 || !pRect) return E_FAIL;
    int x = 0, y = 0, faceWidth = 0, faceHeight = 0;
    if (IsSquare()) {
        if (level >= GetLevelCount()) return E_FAIL;
        int crossWidth = (int)((3 * (std::uint64_t)m_width) / 4), crossHeight = (int)m_height;
        for (int l = 0; l < level; ++l) {
            // Each level starts where the square of the previous one is halved, and its cross sits
            // on the bottom edge. For a 64 x 64 image, level 1 is at (32, 32) with faces of 8, and
            // level 2 at (48, 48) with faces of 4.
            x += ((4 * crossWidth) / 3) / 2;
            crossWidth /= 2;
            crossHeight /= 2;
        }
        y = (int)m_height - crossHeight;
        faceWidth = crossWidth / 3;
        faceHeight = crossHeight / 4;
    } else if (IsPlainCross()) {
        if (level != 0) return E_FAIL;
        faceWidth = faceHeight = (int)(m_height / 4);
    } else {
        return E_FAIL;
    }
    const FaceEntry& f = kFaceTable[face];
    pRect->x = x + f.x * faceWidth;
    pRect->y = y + f.y * faceHeight;
    pRect->width = faceWidth;
    pRect->height = faceHeight;
    pRect->xStep = f.xStep;
    pRect->yStep = f.yStep;
    return S_OK;
}
