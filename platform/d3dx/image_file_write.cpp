/*
 * Turns level 0 of face 0 of a texture into a whole BMP or PNG file held in memory. Both encoders
 * first convert the texels to tightly packed 8-bit rows through ToBytes, then hand those to
 * stb_image_write, which passes the file back through the AppendBytes callback.
 */
#include "platform/d3dx/image_file_write.h"

#include "platform/d3dx/pixel_format.h"

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// stb may call this several times for one picture, so it appends; the encoders clear the vector
// first.
void AppendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<BYTE>*>(context);
    const BYTE* p = static_cast<const BYTE*>(data);
    bytes->insert(bytes->end(), p, p + size);
}

bool HasAlpha(D3DFORMAT f) { return f != D3DFMT_X8R8G8B8; }

// Level 0 of face 0 as 8-bit R, G, B(, A) rows, top row first.
bool ToBytes(const TextureImage& image, int channels, std::vector<BYTE>* pOut, std::string* pReason) {
    // A format without a texel size cannot be decoded texel by texel, so it is refused before any
    // buffer is sized from it.
    if (image.surfaces.empty() || BytesPerTexel(image.format) == 0) {
        *pReason = "no picture in a format that can be written";
        return false;
    }
    const size_t count = (size_t)image.width * image.height;
    std::vector<D3DXVECTOR4> texels(count);
    DecodeTexels(image.format, image.Surface(0, 0).data(), (UINT)count, texels.data());
    pOut->resize(count * channels);
    for (size_t i = 0; i < count; ++i) {
        const float v[4] = {texels[i].x, texels[i].y, texels[i].z, texels[i].w};
        for (int c = 0; c < channels; ++c) {
            // Clamped first because float formats can go outside 0..1, which a BYTE cannot hold.
            // Adding a half rounds to nearest: 0.5 gives 128.0, stored as 128, and 1.0 gives
            // 255.5, stored as 255.
            const float x = v[c] < 0.0f ? 0.0f : v[c] > 1.0f ? 1.0f : v[c];
            (*pOut)[i * channels + c] = (BYTE)(x * 255.0f + 0.5f);
        }
    }
    return true;
}

}  // namespace

bool EncodeBmp24(const TextureImage& image, std::vector<BYTE>* pBytes, std::string* pReason) {
    std::vector<BYTE> rgb;
    if (!ToBytes(image, 3, &rgb, pReason)) return false;
    // Cleared only once the conversion has succeeded, so a refused format leaves the caller's
    // bytes as they were.
    pBytes->clear();
    if (!stbi_write_bmp_to_func(AppendBytes, pBytes, (int)image.width, (int)image.height, 3, rgb.data())) {
        *pReason = "BMP encoding failed";
        return false;
    }
    return true;
}

bool EncodePng(const TextureImage& image, std::vector<BYTE>* pBytes, std::string* pReason) {
    const int channels = HasAlpha(image.format) ? 4 : 3;
    std::vector<BYTE> pixels;
    if (!ToBytes(image, channels, &pixels, pReason)) return false;
    pBytes->clear();
    if (!stbi_write_png_to_func(AppendBytes, pBytes, (int)image.width, (int)image.height, channels, pixels.data(),
                                (int)image.width * channels)) {
        *pReason = "PNG encoding failed";
        return false;
    }
    return true;
}
