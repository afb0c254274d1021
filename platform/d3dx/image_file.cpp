#include "platform/d3dx/image_file.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_NO_PSD
#define STBI_NO_GIF
#define STBI_NO_PIC
#define STBI_NO_PNM
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

constexpr std::size_t kTgaHeaderBytes = 18;
// Compressed files can claim far more pixels than they hold; this bounds what decoding allocates.
constexpr std::size_t kMaxPicturePixels = std::size_t(1) << 26;

unsigned Get16(const BYTE* p) { return (unsigned)p[0] | ((unsigned)p[1] << 8); }

bool HasExtension(const char* path, const char* extension) {
    const size_t n = path ? std::strlen(path) : 0, e = std::strlen(extension);
    return n >= e && strcasecmp(path + n - e, extension) == 0;
}

// The checks stb does not make: a known image type, sane sizes, and pixel data for every pixel
// (walking the run-length packets of compressed files).
bool ValidateTga(const BYTE* d, std::size_t size, std::string* pReason) {
    if (size < kTgaHeaderBytes) {
        *pReason = "truncated TGA header";
        return false;
    }
    const unsigned idLength = d[0], mapType = d[1], imageType = d[2];
    const unsigned mapLength = Get16(d + 5), mapEntryBits = d[7];
    const unsigned width = Get16(d + 12), height = Get16(d + 14), bits = d[16];
    const bool mapped = imageType == 1 || imageType == 9, rle = imageType >= 9;
    if (!(imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 || imageType == 10 || imageType == 11)) {
        *pReason = "unsupported TGA image type " + std::to_string(imageType);
        return false;
    }
    if (mapType > 1 || (mapped && mapType != 1)) {
        *pReason = "inconsistent TGA colour map";
        return false;
    }
    if (width == 0 || height == 0 || width > kMaxTextureDimension || height > kMaxTextureDimension) {
        *pReason = "bad TGA dimensions";
        return false;
    }
    const unsigned pixelBytes = mapped ? (bits == 8 ? 1u : 0u) : (bits + 7) / 8;
    if (pixelBytes == 0 || pixelBytes > 4 || (mapped && (mapEntryBits == 0 || mapEntryBits > 32))) {
        *pReason = "unsupported TGA pixel size " + std::to_string(bits);
        return false;
    }
    const std::size_t mapBytes = mapType ? (std::size_t)mapLength * ((mapEntryBits + 7) / 8) : 0;
    std::size_t offset = kTgaHeaderBytes + idLength + mapBytes;
    if (offset > size) {
        *pReason = "truncated TGA colour map";
        return false;
    }
    std::size_t pixels = (std::size_t)width * height;
    if (!rle) {
        if ((size - offset) / pixelBytes < pixels) {
            *pReason = "truncated TGA pixel data";
            return false;
        }
        return true;
    }
    while (pixels > 0) {
        if (offset >= size) {
            *pReason = "truncated TGA pixel data";
            return false;
        }
        const unsigned packet = d[offset++], count = (packet & 0x7fu) + 1;
        const std::size_t dataBytes = (packet & 0x80u) ? pixelBytes : (std::size_t)count * pixelBytes;
        if (dataBytes > size - offset) {
            *pReason = "truncated TGA pixel data";
            return false;
        }
        offset += dataBytes;
        pixels -= count < pixels ? count : pixels;  // a packet may run across scanlines
    }
    return true;
}

bool CheckStbInput(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT type, std::string* pReason) {
    if (type != D3DXIFF_TGA && type != D3DXIFF_PNG && type != D3DXIFF_BMP && type != D3DXIFF_JPG) {
        *pReason = "unsupported picture type";
        return false;
    }
    if (size > (std::size_t)0x7fffffff) {
        *pReason = "file too large";
        return false;
    }
    // The decoder recognises formats by their contents and falls back to TGA, which has no
    // signature: the contents must be what the type says, so that a file is never decoded as a
    // TGA that was not validated as one.
    static const BYTE kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const bool png = size >= 8 && std::memcmp(data, kPng, 8) == 0;
    const bool bmp = size >= 2 && data[0] == 'B' && data[1] == 'M';
    const bool jpg = size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
    if ((type == D3DXIFF_PNG && !png) || (type == D3DXIFF_BMP && !bmp) || (type == D3DXIFF_JPG && !jpg) ||
        (type == D3DXIFF_TGA && (png || bmp || jpg))) {
        *pReason = "the contents are not of the picture type the file claims";
        return false;
    }
    // The JPEG decoder writes one entry per code of a Huffman table into room for 256 without
    // checking the counts; a table (marker 0xFFC4) whose counts add up to more is refused. Outside
    // the markers 0xFF is always followed by 0 or a restart code, so every 0xFFC4 is a table.
    for (std::size_t pos = 0; jpg && pos + 4 <= size; ++pos) {
        if (data[pos] != 0xff || data[pos + 1] != 0xc4) continue;
        const std::size_t end = std::min(size, pos + 2 + ((std::size_t)data[pos + 2] << 8 | data[pos + 3]));
        for (std::size_t t = pos + 4; t < end;) {
            std::size_t codes = 0;
            for (std::size_t i = t + 1; i < t + 17 && i < end; ++i) codes += data[i];
            if (t + 17 > end || codes > 256) {
                *pReason = "a JPEG Huffman table is malformed";
                return false;
            }
            t += 17 + codes;
        }
    }
    // The PNG decoder grows its buffer to a chunk's declared length before reading it.
    for (std::size_t pos = 8; png && pos + 8 <= size;) {
        const std::size_t length = ((std::size_t)data[pos] << 24) | ((std::size_t)data[pos + 1] << 16) |
                                   ((std::size_t)data[pos + 2] << 8) | data[pos + 3];
        if (length > size - pos - 8) {
            *pReason = "a PNG chunk claims more bytes than the file holds";
            return false;
        }
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0) break;
        pos += 12 + length;
    }
    return type != D3DXIFF_TGA || ValidateTga(data, size, pReason);
}

}  // namespace

bool IdentifyImageFile(const BYTE* data, std::size_t size, const char* path, D3DXIMAGE_FILEFORMAT* pFormat) {
    static const BYTE kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        *pFormat = D3DXIFF_DDS;
    else if (size >= 8 && std::memcmp(data, kPng, 8) == 0)
        *pFormat = D3DXIFF_PNG;
    else if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        *pFormat = D3DXIFF_BMP;
    else if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff)
        *pFormat = D3DXIFF_JPG;
    else if (HasExtension(path, ".tga"))
        *pFormat = D3DXIFF_TGA;
    else
        return false;
    return true;
}

namespace {
// The fewest bytes a picture of w x h pixels can be stored in, from what its header says of the
// encoding: uncompressed BMP pixels take their full size, deflate or JPEG no more than about 1032
// pixels a byte. (TGA files are checked against their pixel data in full before this.)
std::uint64_t LeastPictureBytes(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT type, int w, int h) {
    const std::uint64_t pixels = (std::uint64_t)w * (std::uint64_t)h;
    if (type == D3DXIFF_BMP && size >= 34) {
        const std::uint32_t compression = data[30] | (data[31] << 8) | (data[32] << 16) |
                                          ((std::uint32_t)data[33] << 24);
        const std::uint64_t bits = data[28] | (data[29] << 8);
        if (compression == 0 || compression == 3) return 14 + (((std::uint64_t)w * bits + 31) / 32) * 4 * h;
    }
    return pixels / 1032;
}
}  // namespace

bool ReadPictureInfo(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT type, UINT* pWidth, UINT* pHeight,
                     D3DFORMAT* pFormat, std::string* pReason) {
    if (!CheckStbInput(data, size, type, pReason)) return false;
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, (int)size, &w, &h, &comp) || w <= 0 || h <= 0 || (UINT)w > kMaxTextureDimension ||
        (UINT)h > kMaxTextureDimension) {
        *pReason = std::string("unreadable picture header (") + (stbi_failure_reason() ? stbi_failure_reason() : "?") +
                   ")";
        return false;
    }
    if ((std::size_t)w * (std::size_t)h > kMaxPicturePixels) {
        *pReason = "picture too large (" + std::to_string(w) + " x " + std::to_string(h) + ")";
        return false;
    }
    if (LeastPictureBytes(data, size, type, w, h) > size) {
        *pReason = "the header promises a " + std::to_string(w) + " x " + std::to_string(h) +
                   " picture, more than the file's " + std::to_string(size) + " bytes can hold";
        return false;
    }
    *pWidth = (UINT)w;
    *pHeight = (UINT)h;
    *pFormat = (comp == 2 || comp == 4) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    return true;
}

bool DecodePicture(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT type, TextureImage* pImage,
                   std::string* pReason) {
    UINT width, height;
    D3DFORMAT format;
    if (!ReadPictureInfo(data, size, type, &width, &height, &format, pReason)) return false;
    int w = 0, h = 0, comp = 0;
    stbi_uc* rgba = stbi_load_from_memory(data, (int)size, &w, &h, &comp, 4);
    if (!rgba || (UINT)w != width || (UINT)h != height) {
        *pReason = std::string("cannot decode picture (") + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
        stbi_image_free(rgba);
        return false;
    }
    TextureImage image;
    if (!image.Allocate(format, false, width, height, 1)) {
        stbi_image_free(rgba);
        *pReason = "cannot hold the picture";
        return false;
    }
    // stb turns bottom-up files the right way up but ignores the right-to-left bit of TGA files.
    const bool mirrored = type == D3DXIFF_TGA && (data[17] & 0x10);
    BYTE* out = image.Surface(0, 0).data();
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            const stbi_uc* p = rgba + ((size_t)y * width + (mirrored ? width - 1 - x : x)) * 4;
            BYTE* q = out + ((size_t)y * width + x) * 4;
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = format == D3DFMT_X8R8G8B8 ? 0xff : p[3];
        }
    stbi_image_free(rgba);
    *pImage = std::move(image);
    return true;
}
