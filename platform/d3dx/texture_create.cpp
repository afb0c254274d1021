// D3DXCreateTexture, D3DXFillTexture and D3DXFilterTexture.
#include <vector>

#include "platform/d3d/d3d_misuse.h"
#include "platform/d3dx/d3dx9_tex.h"
#include "platform/d3dx/pixel_format.h"
#include "platform/d3dx/texture_filter.h"
#include "platform/d3dx/texture_requirements.h"
#include "platform/d3dx/texture_transfer.h"

HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                          D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture) {
    if (!pDevice || !ppTexture) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    *ppTexture = nullptr;
    // Size, level count and format go in by address, so the texture is created with whatever
    // values the check leaves in them.
    HRESULT hr = CheckTextureRequirements(pDevice, false, Usage, &Width, &Height, &MipLevels, &Format);
    if (FAILED(hr)) return hr;
    return pDevice->CreateTexture(Width, Height, MipLevels, Usage, Format, Pool, ppTexture, nullptr);
}

// Calls the function for every texel of every level, so smaller levels are computed afresh rather
// than filtered from larger ones. A failure part-way leaves the levels already done filled.
HRESULT D3DXFillTexture(IDirect3DTexture9* pTexture, LPD3DXFILL2D pFunction, void* pData) {
    if (!pTexture || !pFunction) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    std::vector<D3DXVECTOR4> row;
    std::vector<BYTE> encoded;
    for (UINT level = 0; level < pTexture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc;
        HRESULT hr = pTexture->GetLevelDesc(level, &desc);
        if (FAILED(hr)) return hr;
        const UINT texelSize = BytesPerTexel(desc.Format);
        // Tested before LockRect, so this return leaves no level locked.
        if (texelSize == 0) return Misuse(MisuseCode::D3dxFormat, "D3DXFillTexture, format %u", unsigned(desc.Format));
        D3DLOCKED_RECT locked;
        hr = pTexture->LockRect(level, &locked, nullptr, 0);
        if (FAILED(hr)) return hr;
        // The size of one texel in texture coordinates. In a level 4 texels wide it is 0.25, and
        // the centres run from 0.125 to 0.875.
        const D3DXVECTOR2 texelSizeUV(1.0f / desc.Width, 1.0f / desc.Height);
        row.resize(desc.Width);
        for (UINT y = 0; y < desc.Height; ++y) {
            for (UINT x = 0; x < desc.Width; ++x) {
                // The callback sees the centre of each texel.
                const D3DXVECTOR2 uv((x + 0.5f) * texelSizeUV.x, (y + 0.5f) * texelSizeUV.y);
                // Cleared each time because row is reused; components the function leaves unset
                // would otherwise keep values from an earlier row.
                row[x] = D3DXVECTOR4(0, 0, 0, 0);
                pFunction(&row[x], &uv, &texelSizeUV, pData);
            }
            // Rows are encoded one at a time because they start Pitch bytes apart, which can be
            // more than the texels fill.
            EncodeTexels(desc.Format, row.data(), desc.Width,
                         static_cast<BYTE*>(locked.pBits) + (size_t)y * locked.Pitch);
        }
        hr = pTexture->UnlockRect(level);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Reads the whole texture into an image, has BuildMipLevels work on it from SrcLevel and writes it
// back. pPalette is not used.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* pBaseTexture, const PALETTEENTRY* pPalette, UINT SrcLevel,
                          DWORD Filter) {
    if (!pBaseTexture) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    if (!IsValidD3DXFilter(Filter)) return Misuse(MisuseCode::D3dxFilter, "0x%x", unsigned(Filter));
    // Must come before the range test, which the default marker would fail.
    if (SrcLevel == D3DX_DEFAULT) SrcLevel = 0;
    const UINT levels = pBaseTexture->GetLevelCount();
    if (SrcLevel >= levels) return Misuse(MisuseCode::D3dxSourceLevel, "level %u of %u", SrcLevel, levels);
    // With no level after the source, or no filter asked for, there is nothing to build, so the
    // texture is neither read nor written.
    if (SrcLevel + 1 == levels || Filter == D3DX_FILTER_NONE) return S_OK;
    TextureImage image;
    HRESULT hr = ReadTextureImage(pBaseTexture, &image);
    if (FAILED(hr)) return hr;
    BuildMipLevels(&image, SrcLevel, Filter);
    return WriteTextureImage(image, pBaseTexture);
}
