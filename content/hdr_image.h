// CHDRImage: a high-dynamic-range picture in memory, and its packing into cube textures.
//
// What it is for: loading a Radiance picture into float RGB, converting it into one of the two
// packed encodings a 32- or 64-bit texture holds, and cutting the six cube faces (with their
// mip levels) out of a vertical-cross layout into a cube texture. The light-environment cache
// builder is its user.
// What it is not: a general image class (no resampling, no other file formats).
// How it is used:
//   CHDRImage src, packed;
//   if (SUCCEEDED(src.LoadRadiance("studio.hdr")) &&
//       SUCCEEDED(packed.ConvertToE8R8G8B8(src, 1.08f, 128.0f)))
//       IDirect3DCubeTexture9* cube = packed.CreateCubeTexture(device, 0, D3DPOOL_SYSTEMMEM);
// Accepted cube shapes (face size a = height / 4): a plain vertical cross 3a x 4a (one level),
// or 4a x 4a with each further mip level's cross nested in the empty lower-right corner.
//
// Sections of the implementation: hdr_image.cpp (buffer, conversions, rectangles),
// hdr_image_radiance.cpp (LoadRadiance), hdr_image_cube.cpp (surfaces and cube textures).
#pragma once

#include <string>

#include "platform/d3d/d3d9.h"

enum HDRIMAGE_FORMAT {
    HDRFMT_NONE = -1,
    HDRFMT_E8R8G8B8 = 0,      // bytes blue, green, red, exponent (held by D3DFMT_A8R8G8B8)
    HDRFMT_RGB32F = 1,        // floats red, green, blue (working format only)
    HDRFMT_M16B16G16R16 = 2,  // words red, green, blue, multiplier (held by D3DFMT_A16B16G16R16)
};

// Where a face (of one mip level) lies in the image; a step of -1 reads it mirrored.
struct HDRFACERECT {
    int x, y, width, height;
    int xStep, yStep;
};

class CHDRImage {
public:
    CHDRImage() = default;
    ~CHDRImage();
    CHDRImage(const CHDRImage&) = delete;
    CHDRImage& operator=(const CHDRImage&) = delete;

    // What a caller accepts of a picture's size, checked from the resolution line before any
    // pixel is decoded: null to accept, else the reason for refusing.
    using ShapeCheck = const char* (*)(UINT width, UINT height);
    // A vertical cross, plain or square with its mip chain: what CreateCubeTexture takes.
    static const char* CubeCrossShape(UINT width, UINT height);

    // Replaces the image with a float RGB one of the picture's size. E_FAIL with the reason
    // ("FILE: not loaded: why") on the debug output and in *pReason (when given) when the file
    // cannot be read, is not a usable Radiance picture or has a shape `check` refuses; the image
    // is then left as it was. A scanline that cannot be decoded is left black (named on the
    // debug output) and the load still succeeds.
    HRESULT LoadRadiance(const char* fileName, std::string* pReason = nullptr, ShapeCheck check = nullptr);

    // Make this image format 0 (or 2) from a float RGB source of the same size.
    HRESULT ConvertToE8R8G8B8(const CHDRImage& source, float base, float bias);
    HRESULT ConvertToM16B16G16R16(const CHDRImage& source, float scale, float maximum);

    // Mip levels of a square image, -1 when it has none (narrower than 16 or not square).
    int GetLevelCount() const;
    HRESULT GetFaceRect(int level, int face, HDRFACERECT* pRect) const;

    HRESULT CopyToSurface(IDirect3DSurface9* pSurface, int level, int face) const;
    HRESULT CopyToCubeTexture(IDirect3DCubeTexture9* pCube) const;
    // A new cube texture filled from the image (the caller owns the reference), or null.
    IDirect3DCubeTexture9* CreateCubeTexture(IDirect3DDevice9* pDevice, DWORD usage, D3DPOOL pool) const;

    // (Re)allocates the buffer for a format and size; contents are not cleared. E_OUTOFMEMORY
    // (and an empty image) when it cannot be allocated or is larger than an int can count.
    HRESULT Allocate(int format, UINT width, UINT height);
    void Clear();
    // Takes over another image's buffer, leaving that one empty.
    void Swap(CHDRImage& other);

    int GetFormat() const { return m_format; }
    UINT GetWidth() const { return m_width; }
    UINT GetHeight() const { return m_height; }
    int GetBytesPerPixel() const { return m_bytesPerPixel; }
    int GetPitch() const { return m_pitch; }
    int GetSize() const { return m_size; }
    BYTE* GetData() { return m_pData; }
    const BYTE* GetData() const { return m_pData; }
    BYTE* GetPixel(UINT x, UINT y) { return m_pData + (size_t)y * m_pitch + (size_t)x * m_bytesPerPixel; }
    const BYTE* GetPixel(UINT x, UINT y) const { return m_pData + (size_t)y * m_pitch + (size_t)x * m_bytesPerPixel; }

private:
    bool IsPlainCross() const { return m_height > 0 && (std::uint64_t)m_width * 4 == (std::uint64_t)m_height * 3; }
    bool IsSquare() const { return m_height > 0 && m_width == m_height; }

    int m_format = HDRFMT_NONE;
    UINT m_width = 0;
    UINT m_height = 0;
    int m_bytesPerPixel = 0;
    int m_pitch = 0;
    int m_size = 0;
    BYTE* m_pData = nullptr;
};

int GetHDRFormatBytesPerPixel(int format);
