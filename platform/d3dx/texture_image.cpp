/*
 * Computes mip-chain lengths and sizes the storage of a TextureImage, which the loading, filtering
 * and read-back code then fills surface by surface.
 */
#include "platform/d3dx/texture_image.h"

#include "platform/d3dx/pixel_format.h"

// Halves the larger side until it reaches 1: 256 x 64 gives 9 levels, 5 x 3 gives 3 (5, 2, 1).
UINT FullMipChainLength(UINT width, UINT height) {
    UINT size = width > height ? width : height, levels = 1;
    while (size > 1) {
        size >>= 1;
        ++levels;
    }
    return levels;
}

bool TextureImage::Allocate(D3DFORMAT fmt, bool isCube, UINT w, UINT h, UINT levelCount) {
    const UINT texelSize = BytesPerTexel(fmt);
    // All checks come before the first assignment, so a refused request leaves the image
    // unchanged. A texel size of 0 marks a format that is not handled.
    if (texelSize == 0 || w == 0 || h == 0 || w > kMaxTextureDimension || h > kMaxTextureDimension) return false;
    if (levelCount == 0 || levelCount > FullMipChainLength(w, h)) return false;
    if (isCube && w != h) return false;
    // The fields must be set before surfaces is sized, because FaceCount, LevelWidth, LevelHeight
    // and Surface all read them.
    format = fmt;
    cube = isCube;
    width = w;
    height = h;
    levels = levelCount;
    surfaces.assign((size_t)FaceCount() * levels, {});
    for (UINT face = 0; face < FaceCount(); ++face)
        for (UINT level = 0; level < levels; ++level)
            Surface(face, level).assign((size_t)LevelWidth(level) * LevelHeight(level) * texelSize, 0);
    return true;
}
