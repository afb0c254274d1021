// Test helpers for the HDR passes on the headless device: images of float RGBA values, textures
// made from them in an encoding (packed on the processor with the Radiance picture packers),
// and read-back decoded on the processor by the decode rules of the encodings.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d/d3d9.h"
#include "platform/d3dx/d3dx9_math.h"

// How a texture's texels are read: an HDR encoding (hdr/hdr_encoding.h numbers) or, for an
// 8-bit target written as plain colour, kPlainColour.
constexpr int kPlainColour = -1;

struct Image {
    UINT width = 0, height = 0;
    std::vector<D3DXVECTOR4> texels;  // row 0 first
    Image() = default;
    Image(UINT w, UINT h, const D3DXVECTOR4& fill = D3DXVECTOR4(0, 0, 0, 0))
        : width(w), height(h), texels(w * h, fill) {}
    D3DXVECTOR4& At(UINT x, UINT y) { return texels[y * width + x]; }
    const D3DXVECTOR4& At(UINT x, UINT y) const { return texels[y * width + x]; }
    // Texel (x, y) with coordinates clamped to the image (clamp addressing).
    const D3DXVECTOR4& Clamped(int x, int y) const;
};

// The texture format each encoding is stored in (float: A32B32G32R32F).
D3DFORMAT FormatOfEncoding(int encoding);

// Encodes texels into the memory layout of the format: float and plain formats as they are,
// RGBS16 with EncodeM16B16G16R16(scale 1, maximum 16384), RGBE8Q with EncodeE8R8G8B8(1.08, 128).
std::vector<BYTE> EncodeImage(const Image& image, D3DFORMAT format, int encoding);
// Decodes memory texels: RGBS16 (R, G, B) x A x 16384 and RGBE8Q (R, G, B) x
// 2^((A x 256 - 128) x 0.111031309), with channels as the device samples them (word / 65535,
// byte / 255); alpha of packed texels decodes as 1.
Image DecodeImage(const std::vector<BYTE>& bytes, UINT width, UINT height, D3DFORMAT format, int encoding);

// A managed texture holding the image in the encoding; null on failure.
IDirect3DTexture9* MakeTexture(IDirect3DDevice9* device, const Image& image, int encoding);
// The surface read back and decoded (the whole allocated surface).
Image ReadDecoded(IDirect3DDevice9* device, IDirect3DSurface9* surface, int encoding);

// What the encoding can hold of a value: an absolute error bound for each channel of a texel
// whose largest channel is maxChannel and whose RGB length is length.
float EncodingTolerance(int encoding, D3DFORMAT format, float maxChannel, float length);

// Largest channel and length of a texel's RGB.
float MaxChannel(const D3DXVECTOR4& v);
float Length3(const D3DXVECTOR4& v);
