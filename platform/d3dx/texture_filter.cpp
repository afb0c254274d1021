/*
 * Conversion, scaling and mip building share one route here: a surface is decoded to four-float
 * texels, those are resampled if the size changes, and the result is encoded into the destination
 * surface. ConvertImage, ResizeImage and WithLevelCount fill a local image and move it to the
 * caller's only at the end, so a refused allocation leaves *pOut as it was; BuildMipLevels works
 * in place. WithLevelCount relies on BuildMipLevels for the levels its source lacks. Surfaces
 * whose format and size stay the same are copied as bytes and skip the trip through floats.
 */
#include "platform/d3dx/texture_filter.h"

#include <cmath>

#include "platform/d3dx/d3dx9_tex.h"
#include "platform/d3dx/pixel_format.h"

namespace {

// D3DX_DEFAULT has all bits set, so it must be recognised before masking: its low byte alone,
// 0xff, lies above BOX and would fail IsValidD3DXFilter.
DWORD FilterKind(DWORD filter) { return filter == D3DX_DEFAULT ? D3DX_FILTER_BOX : (filter & 0xff); }

std::vector<D3DXVECTOR4> Decode(const TextureImage& image, UINT face, UINT level) {
    const size_t count = (size_t)image.LevelWidth(level) * image.LevelHeight(level);
    std::vector<D3DXVECTOR4> texels(count);
    DecodeTexels(image.format, image.Surface(face, level).data(), (UINT)count, texels.data());
    return texels;
}

// Area weights of one axis: destination texel d covers source [d * n / m, (d + 1) * n / m).
struct Tap {
    UINT index;
    float weight;
};

// Going from 3 texels to 2, scale is 1.5: texel 0 covers [0, 1.5) and gets source 0 at 2/3 and
// source 1 at 1/3; texel 1 gets source 1 at 1/3 and source 2 at 2/3. When enlarging, a destination
// texel may lie wholly inside one source texel, which then has weight 1.
std::vector<std::vector<Tap>> AreaTaps(UINT srcSize, UINT dstSize) {
    std::vector<std::vector<Tap>> taps(dstSize);
    const double scale = (double)srcSize / dstSize;
    for (UINT d = 0; d < dstSize; ++d) {
        const double begin = d * scale, end = (d + 1) * scale;
        for (UINT s = (UINT)std::floor(begin); s < srcSize && s < end; ++s) {
            // Dividing the overlap by scale, the length of the covered span, makes the weights of
            // one destination texel add up to 1, so a flat colour keeps its value.
            const double overlap = std::fmin(end, s + 1.0) - std::fmax(begin, (double)s);
            if (overlap > 0.0) taps[d].push_back({s, (float)(overlap / scale)});
        }
    }
    return taps;
}

std::vector<D3DXVECTOR4> Resample(const std::vector<D3DXVECTOR4>& src, UINT sw, UINT sh, UINT dw, UINT dh, DWORD kind) {
    std::vector<D3DXVECTOR4> dst((size_t)dw * dh, D3DXVECTOR4(0, 0, 0, 0));
    if (kind == D3DX_FILTER_NONE) {
        for (UINT y = 0; y < dh && y < sh; ++y)
            for (UINT x = 0; x < dw && x < sw; ++x) dst[(size_t)y * dw + x] = src[(size_t)y * sw + x];
        return dst;
    }
    if (kind == D3DX_FILTER_POINT) {
        // Samples at texel centres in integer arithmetic: (2x + 1) * sw / (2 * dw). From 4 texels
        // to 2 this picks sources 1 and 3.
        for (UINT y = 0; y < dh; ++y)
            for (UINT x = 0; x < dw; ++x)
                dst[(size_t)y * dw + x] = src[(size_t)((y * 2 + 1) * sh / (2 * dh)) * sw + (x * 2 + 1) * sw / (2 * dw)];
        return dst;
    }
    // Separable area average: rows first, then columns.
    const auto xTaps = AreaTaps(sw, dw), yTaps = AreaTaps(sh, dh);
    // The intermediate picture has the new width but still the old height, so the second pass
    // reads it with stride dw and takes t.index as a source row.
    std::vector<D3DXVECTOR4> rows((size_t)dw * sh, D3DXVECTOR4(0, 0, 0, 0));
    for (UINT y = 0; y < sh; ++y)
        for (UINT x = 0; x < dw; ++x) {
            D3DXVECTOR4 sum(0, 0, 0, 0);
            for (const Tap& t : xTaps[x]) sum = sum + src[(size_t)y * sw + t.index] * t.weight;
            rows[(size_t)y * dw + x] = sum;
        }
    for (UINT y = 0; y < dh; ++y)
        for (UINT x = 0; x < dw; ++x) {
            D3DXVECTOR4 sum(0, 0, 0, 0);
            for (const Tap& t : yTaps[y]) sum = sum + rows[(size_t)t.index * dw + x] * t.weight;
            dst[(size_t)y * dw + x] = sum;
        }
    return dst;
}

}  // namespace

bool IsValidD3DXFilter(DWORD filter) {
    const DWORD kind = FilterKind(filter);
    return kind >= D3DX_FILTER_NONE && kind <= D3DX_FILTER_BOX;
}

bool ConvertImage(const TextureImage& src, D3DFORMAT format, TextureImage* pOut) {
    TextureImage out;
    if (!out.Allocate(format, src.cube, src.width, src.height, src.levels)) return false;
    for (UINT face = 0; face < src.FaceCount(); ++face)
        for (UINT level = 0; level < src.levels; ++level) {
            if (format == src.format) {
                out.Surface(face, level) = src.Surface(face, level);
                continue;
            }
            const std::vector<D3DXVECTOR4> texels = Decode(src, face, level);
            EncodeTexels(format, texels.data(), (UINT)texels.size(), out.Surface(face, level).data());
        }
    *pOut = std::move(out);
    return true;
}

// Levels of src below the first are dropped; a caller that wants a chain passes the result on to
// WithLevelCount.
bool ResizeImage(const TextureImage& src, UINT width, UINT height, DWORD filter, TextureImage* pOut) {
    TextureImage out;
    if (!out.Allocate(src.format, src.cube, width, height, 1)) return false;
    for (UINT face = 0; face < src.FaceCount(); ++face) {
        if (width == src.width && height == src.height) {
            out.Surface(face, 0) = src.Surface(face, 0);
            continue;
        }
        const std::vector<D3DXVECTOR4> texels = Resample(Decode(src, face, 0), src.width, src.height, width, height,
                                                         FilterKind(filter));
        EncodeTexels(src.format, texels.data(), (UINT)texels.size(), out.Surface(face, 0).data());
    }
    *pOut = std::move(out);
    return true;
}

void BuildMipLevels(TextureImage* pImage, UINT fromLevel, DWORD filter) {
    const DWORD kind = FilterKind(filter);
    if (kind == D3DX_FILTER_NONE) return;
    for (UINT face = 0; face < pImage->FaceCount(); ++face)
        for (UINT level = fromLevel + 1; level < pImage->levels; ++level) {
            // The source is the level just encoded, so levels must be built in ascending order,
            // and fromLevel must already hold its final texels.
            const std::vector<D3DXVECTOR4> texels = Resample(Decode(*pImage, face, level - 1),
                                                             pImage->LevelWidth(level - 1),
                                                             pImage->LevelHeight(level - 1), pImage->LevelWidth(level),
                                                             pImage->LevelHeight(level), kind);
            EncodeTexels(pImage->format, texels.data(), (UINT)texels.size(), pImage->Surface(face, level).data());
        }
}

bool WithLevelCount(const TextureImage& src, UINT levels, DWORD mipFilter, TextureImage* pOut) {
    TextureImage out;
    if (!out.Allocate(src.format, src.cube, src.width, src.height, levels)) return false;
    const UINT kept = src.levels < levels ? src.levels : levels;
    for (UINT face = 0; face < src.FaceCount(); ++face)
        for (UINT level = 0; level < kept; ++level) out.Surface(face, level) = src.Surface(face, level);
    // Level kept - 1 is the last one copied and seeds the rest. With a mip filter of NONE nothing
    // is built, and the added levels keep the zeros from Allocate.
    if (kept < levels) BuildMipLevels(&out, kept - 1, mipFilter);
    *pOut = std::move(out);
    return true;
}
