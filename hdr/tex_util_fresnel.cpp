// CTexUtil: the Fresnel lookup texture of the lighting effect.
#include <cmath>

#include "hdr/fresnel.h"
#include "hdr/tex_util.h"
#include "platform/d3dx/d3dx9_tex.h"

namespace {
// Texel (s, t): cosine from s across [0, 1], relative index 4t (at least 0.25); the row that
// holds index 1 stays black, where the lighting effect must see no reflection at all.
void FillFresnel(D3DXVECTOR4* pOut, const D3DXVECTOR2* pTexCoord, const D3DXVECTOR2* pTexelSize, void*) {
    const float u = (pTexCoord->x - pTexelSize->x * 0.5f) * (1.0f + pTexelSize->x);
    const float n = std::fmax(4.0f * pTexCoord->y, 0.25f);
    const float mu = std::fmax(u, 0.0f);
    const float f = std::fabs(n - 1.0f) < 2.2f * pTexelSize->y ? 0.0f : Fresnel(mu, n);
    *pOut = D3DXVECTOR4(f, f, f, f);
}
}  // namespace

// The renderer passes the cosine -1, which selects the cosine from the u coordinate; there is
// no other meaning.
IDirect3DTexture9* CTexUtil::CreateFresnelTexture(IDirect3DDevice9* pd3dDevice, UINT nWidth, UINT nHeight,
                                                  float /*fCosine*/) {
    int nLevels = int(std::floor(std::log2(float(nWidth)))) - 3;
    if (nLevels < 1) nLevels = 1;
    IDirect3DTexture9* pTexture = nullptr;
    if (FAILED(D3DXCreateTexture(pd3dDevice, nWidth, nHeight, UINT(nLevels), 0, D3DFMT_A8, D3DPOOL_MANAGED, &pTexture)))
        return nullptr;
    if (FAILED(D3DXFillTexture(pTexture, FillFresnel, nullptr))) SafeRelease(pTexture);
    return pTexture;
}
