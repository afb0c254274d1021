/*
 * Creates an alpha texture whose texels are computed by a callback: each texture coordinate
 * becomes a position around the centre, and its distance from there becomes a linear fade. The
 * inner radius reaches the callback as a pointer to the creating function's parameter, which lives
 * long enough because the fill ends before that function returns.
 */
#include "hdr/ghost_trim_mask.h"

#include <cmath>

#include "platform/d3dx/d3dx9_tex.h"

float GhostTrimValue(float fX, float fY, float fInnerRadius) {
    const float d = std::sqrt(fX * fX + fY * fY);
    if (d <= fInnerRadius) return 1.0f;
    if (d >= 1.0f) return 0.0f;
    return (1.0f - d) / (1.0f - fInnerRadius);
}

float GhostTrimPosition(float fCentre, float fTexelSize) {
    // For 4 texels the size is 0.25: the first centre, 0.125, gives -1 and the last, 0.875, gives
    // 2 * 0.75 * 1.25 - 1 = 0.875.
    return 2.0f * (fCentre - fTexelSize * 0.5f) * (1.0f + fTexelSize) - 1.0f;
}

namespace {
void FillTrim(D3DXVECTOR4* pOut, const D3DXVECTOR2* pTexCoord, const D3DXVECTOR2* pTexelSize, void* pData) {
    const float fInner = *static_cast<const float*>(pData);
    const float fX = GhostTrimPosition(pTexCoord->x, pTexelSize->x);
    const float fY = GhostTrimPosition(pTexCoord->y, pTexelSize->y);
    const float f = GhostTrimValue(fX, fY, fInner);
    *pOut = D3DXVECTOR4(f, f, f, f);
}
}  // namespace

IDirect3DTexture9* CreateGhostTrimMask(IDirect3DDevice9* pd3dDevice, UINT nSize, float fInnerRadius) {
    if (!pd3dDevice || nSize == 0) return nullptr;
    if (fInnerRadius <= GHOST_TRIM_MIN_INNER_RADIUS) fInnerRadius = GHOST_TRIM_MIN_INNER_RADIUS;
    // A size of 64 gives 6 - 2 = 4 levels: 64, 32, 16 and 8 texels.
    int nLevels = int(std::floor(std::log2(float(nSize)))) - 2;
    if (nLevels < 1) nLevels = 1;
    IDirect3DTexture9* pTexture = nullptr;
    if (FAILED(D3DXCreateTexture(pd3dDevice, nSize, nSize, UINT(nLevels), 0, D3DFMT_A8, D3DPOOL_MANAGED, &pTexture)))
        return nullptr;
    if (FAILED(D3DXFillTexture(pTexture, FillTrim, &fInnerRadius))) SafeRelease(pTexture);
    return pTexture;
}
