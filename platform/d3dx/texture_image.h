// A texture held in processor memory: every face and mip level of a 2D or cube texture.
//
// What it is for: the meeting point of the file readers and writers (.dds, stb formats) and the
// device textures, so that file parsing is testable without a device.
// What it is not: a texture the device can use; see texture_transfer.h to move it to and from one.
// Surfaces are stored face-major: surface(face, level) = surfaces[face * levels + level], rows
// tightly packed (width * bytes per texel), row 0 the top row. Cube faces are in the order
// +X, -X, +Y, -Y, +Z, -Z.
#pragma once

#include <vector>

#include "platform/d3d/d3d9_types.h"

// Larger textures are refused by every reader (also bounds every allocation a header can cause).
constexpr UINT kMaxTextureDimension = 16384;

// floor(log2(max(width, height))) + 1: the levels of a full chain down to 1 x 1.
UINT FullMipChainLength(UINT width, UINT height);
// The smallest power of two not below v (v at most 2^31).
inline UINT NextPowerOfTwo(UINT v) {
    UINT p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}
// max(1, size >> level)
inline UINT MipDimension(UINT size, UINT level) { return level >= 32 ? 1u : (size >> level ? size >> level : 1u); }

struct TextureImage {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    bool cube = false;
    UINT width = 0, height = 0, levels = 0;
    std::vector<std::vector<BYTE>> surfaces;

    UINT FaceCount() const { return cube ? 6u : 1u; }
    UINT LevelWidth(UINT level) const { return MipDimension(width, level); }
    UINT LevelHeight(UINT level) const { return MipDimension(height, level); }
    std::vector<BYTE>& Surface(UINT face, UINT level) { return surfaces[face * levels + level]; }
    const std::vector<BYTE>& Surface(UINT face, UINT level) const { return surfaces[face * levels + level]; }

    // Sizes every surface (zero-filled). False when the format is not handled, a dimension is 0 or
    // above kMaxTextureDimension, or levels is 0 or longer than the full chain.
    bool Allocate(D3DFORMAT fmt, bool isCube, UINT w, UINT h, UINT levelCount);
};
