// CTexUtil: the two lens-ghost passes of the texture-utility effect.
#include "hdr/tex_util.h"

namespace {
// Staging for the pass constants (the passes are not reentrant).
D3DXVECTOR4 g_avGhostCenter[CTexUtil::GHOST_COUNT];
D3DXVECTOR4 g_avGhostScaler[CTexUtil::GHOST_COUNT];  // one register per float: x is read
D3DXVECTOR4 g_avGhostColor[CTexUtil::GHOST_COUNT];

// The effect samples at centre + (t - centre) x scaler; a scale of 0 must send the sample
// far outside the image rather than divide by zero.
constexpr float kZeroScaleScaler = 1000.0f;
constexpr UINT kTrimStage = 4;  // the trim circle is the fifth numbered texture

bool IsPair(int nPair) { return nPair >= 0 && nPair < HDR_PAIR_COUNT; }
}  // namespace

HRESULT CTexUtil::DrawGhostPass(D3DXHANDLE hTechnique, UINT nSources, const CRenderTex* const* apSource,
                                CRenderTex* pDest, const float* afScale, float fDistortion, const D3DXVECTOR4* avColor,
                                DWORD dwFlags) {
    if (!m_pd3dDevice || !m_pEffect) return E_FAIL;
    if (!apSource || !apSource[0] || !pDest) return E_FAIL;
    const float u = apSource[0]->GetUsedU();
    const float v = apSource[0]->GetUsedV();
    for (UINT k = 0; k < GHOST_COUNT; ++k) {
        const float s = afScale[k];
        g_avGhostCenter[k] = D3DXVECTOR4(u * 0.5f, v * 0.5f, 0.0f, 0.0f);
        if (fDistortion != 0.0f) {
            g_avGhostCenter[k].x += fDistortion * s * u * m_avJitter[k].x;
            g_avGhostCenter[k].y += fDistortion * s * v * m_avJitter[k].y;
        }
        const float fScaler = s != 0.0f ? 1.0f / s : kZeroScaleScaler;
        g_avGhostScaler[k] = D3DXVECTOR4(fScaler, fScaler, fScaler, fScaler);
        g_avGhostColor[k] = avColor[k];
    }
    m_pEffect->SetVectorArray(m_hTexCoordCenter8, g_avGhostCenter, GHOST_COUNT);
    m_pEffect->SetVectorArray(m_hTexCoordScaler8, g_avGhostScaler, GHOST_COUNT);
    m_pEffect->SetVectorArray(m_hModulate, g_avGhostColor, GHOST_COUNT);
    for (UINT i = 0; i < nSources; ++i)
        m_pEffect->SetTexture(m_ahTexture[i], apSource[i] ? apSource[i]->GetTexture() : nullptr);

    HRESULT hr = pDest->SetRenderTarget(0, RENDERTEX_BORDER);
    if (FAILED(hr)) return hr;
    return DrawTechnique(hTechnique, TexQuad(*pDest, u, v), dwFlags);
}

HRESULT CTexUtil::DrawGhostsTrim(const CRenderTex* const apSource[4], IDirect3DTexture9* pTrim, CRenderTex* pDest,
                                 const float afScale[GHOST_COUNT], float fDistortion,
                                 const D3DXVECTOR4 avColor[GHOST_COUNT], int nPair, DWORD dwFlags) {
    if (!IsPair(nPair)) return E_NOTIMPL;
    if (m_pEffect) m_pEffect->SetTexture(m_ahTexture[kTrimStage], pTrim);
    return DrawGhostPass(m_ahGhostTrim[nPair], 4, apSource, pDest, afScale, fDistortion, avColor, dwFlags);
}

HRESULT CTexUtil::DrawGhosts(const CRenderTex* const apSource[3], CRenderTex* pDest, const float afScale[GHOST_COUNT],
                             const D3DXVECTOR4 avColor[GHOST_COUNT], int nPair, DWORD dwFlags) {
    if (!IsPair(nPair)) return E_NOTIMPL;
    return DrawGhostPass(m_ahGhost[nPair], 3, apSource, pDest, afScale, 0.0f, avColor, dwFlags);
}
