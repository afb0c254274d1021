// Test support for the depth-of-field passes: a headless device with the shared texture
// utilities, a float scene set filled from a picture of colour and blur amount per pixel, and
// the picture read back; plus the shape measures of a spread point.
#pragma once

#include <string>
#include <vector>

#include "hdr/render_tex_set.h"
#include "hdr/tex_util.h"
#include "tests/support/iris_shape.h"
#include "tests/support/registry_guard.h"

struct DofPicture {
    UINT width = 0, height = 0;
    std::vector<D3DXVECTOR4> texels;  // (r, g, b, blur amount), row 0 first
    DofPicture() = default;
    DofPicture(UINT w, UINT h, const D3DXVECTOR4& fill) : width(w), height(h), texels(size_t(w) * h, fill) {}
    D3DXVECTOR4& At(UINT x, UINT y) { return texels[size_t(y) * width + x]; }
    const D3DXVECTOR4& At(UINT x, UINT y) const { return texels[size_t(y) * width + x]; }
};

class DofTest : public RegistryTest {
protected:
    void TearDown() override;

    // Device of the profile, CTexUtil from the tree's media/effect, and a set of nTextures
    // textures of width x height and the format. False (failure recorded) when any step fails.
    bool Start(UINT nTextures, UINT width, UINT height, const char* profile = "full-float",
               D3DFORMAT format = D3DFMT_A32B32G32R32F);
    void Stop();

    // Texture i of the set = the picture (copied texel-exactly with m_pT0cpRGBA).
    void Fill(UINT i, const DofPicture& picture);
    // Texture i of the set, requested size only (a 32-bit float set).
    DofPicture Read(UINT i);

    IDirect3DDevice9* m_pDevice = nullptr;
    CTexUtil* m_pTexUtil = nullptr;
    CRenderTexSet m_set{"DofTest::m_set"};
};

// Pixel positions where the red channel exceeds fThreshold, relative to (cx, cy).
Spread MeasureSpread(const DofPicture& picture, float cx, float cy, float fThreshold);

// The picture tone-mapped (log of red) into an 8-bit grey PNG; false when it cannot be written.
bool SavePng(const DofPicture& picture, const std::string& path);
