/*
 * Carries float images to the device and back. MakeTexture picks the format for an encoding, packs
 * the texels with EncodeImage and copies them row by row into a managed texture; ReadDecoded goes
 * the other way, from a surface's bytes through DecodeImage. The packed paths are taken only when
 * encoding and format belong together, and other pairs are converted as plain texels of the
 * format. EncodingTolerance tells how far a value may drift on the way.
 */
#include "tests/support/hdr_texels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/rgbe.h"
#include "hdr/hdr_encoding.h"
#include "platform/d3dx/pixel_format.h"
#include "tests/support/headless_device.h"

// The image needs at least one texel, since the upper bound would otherwise lie below 0. With
// width 4, x = -1 reads column 0 and x = 4 reads column 3.
const D3DXVECTOR4& Image::Clamped(int x, int y) const {
    x = std::clamp(x, 0, int(width) - 1);
    y = std::clamp(y, 0, int(height) - 1);
    return At(UINT(x), UINT(y));
}

D3DFORMAT FormatOfEncoding(int encoding) {
    switch (encoding) {
        case HDR_ENC_RGBS16: return D3DFMT_A16B16G16R16;
        case HDR_ENC_RGBE8Q:
        case kPlainColour: return D3DFMT_A8R8G8B8;
        default: return D3DFMT_A32B32G32R32F;
    }
}

// The result is tightly packed, row 0 first, without any pitch padding. The packed encodings take
// only x, y and z, so the image's alpha is lost there.
std::vector<BYTE> EncodeImage(const Image& image, D3DFORMAT format, int encoding) {
    const UINT n = image.width * image.height;
    std::vector<BYTE> bytes(size_t(n) * BytesPerTexel(format));
    if (encoding == HDR_ENC_RGBS16 && format == D3DFMT_A16B16G16R16) {
        for (UINT i = 0; i < n; ++i) {
            const D3DXVECTOR4& v = image.texels[i];
            WORD words[4];
            EncodeM16B16G16R16(words, v.x, v.y, v.z, 1.0f, 16384.0f);
            std::memcpy(&bytes[i * 8], words, 8);
        }
    } else if (encoding == HDR_ENC_RGBE8Q && format == D3DFMT_A8R8G8B8) {
        for (UINT i = 0; i < n; ++i) {
            const D3DXVECTOR4& v = image.texels[i];
            EncodeE8R8G8B8(&bytes[i * 4], v.x, v.y, v.z, 1.08f, 128.0f);
        }
    } else {
        EncodeTexels(format, image.texels.data(), n, bytes.data());
    }
    return bytes;
}

Image DecodeImage(const std::vector<BYTE>& bytes, UINT width, UINT height, D3DFORMAT format, int encoding) {
    Image image(width, height);
    const UINT n = width * height;
    // Too few bytes give an empty 0 x 0 image, so callers should check the size before they read
    // texels. Surplus bytes are ignored.
    if (bytes.size() < size_t(n) * BytesPerTexel(format)) return Image();
    if (encoding == HDR_ENC_RGBS16 && format == D3DFMT_A16B16G16R16) {
        for (UINT i = 0; i < n; ++i) {
            WORD w[4];
            std::memcpy(w, &bytes[i * 8], 8);
            // The alpha word is a scale shared by the three channels. With w[3] = 4 it is 4 /
            // 65535 x 16384, about 1.000015, which is then also the largest value a channel of
            // that texel can hold.
            const double scale = double(w[3]) / 65535.0 * 16384.0;
            image.texels[i] = D3DXVECTOR4(float(w[0] / 65535.0 * scale), float(w[1] / 65535.0 * scale),
                                          float(w[2] / 65535.0 * scale), 1.0f);
        }
    } else if (encoding == HDR_ENC_RGBE8Q && format == D3DFMT_A8R8G8B8) {
        for (UINT i = 0; i < n; ++i) {
            float rgb[3];
            DecodeRGBE8QTexel(&bytes[i * 4], rgb);
            image.texels[i] = D3DXVECTOR4(rgb[0], rgb[1], rgb[2], 1.0f);
        }
    } else {
        DecodeTexels(format, bytes.data(), n, image.texels.data());
    }
    return image;
}

// The caller owns the one reference of the returned texture. It has a single mip level.
IDirect3DTexture9* MakeTexture(IDirect3DDevice9* device, const Image& image, int encoding) {
    const D3DFORMAT format = FormatOfEncoding(encoding);
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(image.width, image.height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr)))
        return nullptr;
    const std::vector<BYTE> bytes = EncodeImage(image, format, encoding);
    const UINT rowBytes = image.width * BytesPerTexel(format);
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        // The texture already exists here, so it must be released before the null return or it
        // would leak.
        texture->Release();
        return nullptr;
    }
    // Rows are copied one at a time because the locked pitch may be larger than rowBytes, while
    // the encoded bytes have no gaps.
    for (UINT y = 0; y < image.height; ++y)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + size_t(y) * locked.Pitch, &bytes[size_t(y) * rowBytes],
                    rowBytes);
    texture->UnlockRect(0);
    return texture;
}

Image ReadDecoded(IDirect3DDevice9* device, IDirect3DSurface9* surface, int encoding) {
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    // Size and format come from the surface itself. A packed encoding is therefore undone only if
    // the surface really has the matching format.
    return DecodeImage(ReadSurfaceBytes(device, surface), desc.Width, desc.Height, desc.Format, encoding);
}

// Only RGBS16 uses length and only the floating-point and RGBE8Q cases use maxChannel; the plain
// colour bound is fixed. The small added constants keep the bound above zero for black texels.
float EncodingTolerance(int encoding, D3DFORMAT format, float maxChannel, float length) {
    switch (encoding) {
        case HDR_ENC_RGBS16:
            // Both the direction and the scale round to 1/65535: about sqrt(|v| / 16384) / 4.
            return 0.4f * std::sqrt(length / 16384.0f) + 1e-6f;
        case HDR_ENC_RGBE8Q:
            // 8-bit mantissas of a scale at most 8 % above the largest channel.
            return 0.004f * maxChannel + 2e-7f;
        // Slightly more than half an 8-bit step, which is the largest error of rounding to the
        // nearest byte.
        case kPlainColour: return 0.6f / 255.0f;
        // Half floats have 10 stored mantissa bits and round within about 0.0005 of the value, so
        // 1e-3 leaves a factor of two. Formats other than A16B16G16R16F get the much tighter
        // 32-bit float bound.
        default: return format == D3DFMT_A16B16G16R16F ? 1e-3f * maxChannel + 1e-4f : 2e-6f * maxChannel + 1e-6f;
    }
}

// Uses magnitudes, so (-3, 1, 2) gives 3; alpha is ignored.
float MaxChannel(const D3DXVECTOR4& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
float Length3(const D3DXVECTOR4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
