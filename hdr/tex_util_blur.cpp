// CTexUtil: the two-pass Gaussian blur (bloom).
#include <cmath>

#include "hdr/gaussian_taps.h"
#include "hdr/tex_util.h"

namespace {
// Staging of one pass (the passes are not reentrant).
float g_afTapOffset[GAUSSIAN_TAPS_15];
float g_afTapWeight[GAUSSIAN_TAPS_15];
// StagePass writes one entry per sample without a bound check, so MAX_SAMPLES must be at least 16,
// the larger count GaussianBlurPass asks for.
D3DXVECTOR4 g_avBlurOffset[CTexUtil::MAX_SAMPLES];
D3DXVECTOR4 g_avBlurWeight[CTexUtil::MAX_SAMPLES];

enum class Builder { Filtered15, Filtered9, Point15 };

// Overwrites the shared tap arrays and returns the number of taps, which StagePass needs to tell
// fresh entries from stale ones.
UINT BuildTaps(Builder builder, UINT n, float fSigma, float fGamma, float fDelta) {
    switch (builder) {
        case Builder::Filtered15: return MakeGaussianTaps15(g_afTapOffset, g_afTapWeight, n, fSigma, fGamma, fDelta);
        case Builder::Filtered9: return MakeGaussianTaps9(g_afTapOffset, g_afTapWeight, n, fSigma, fGamma, fDelta);
        case Builder::Point15:
        default: return MakeGaussianTapsPoint15(g_afTapOffset, g_afTapWeight, n, fSigma, fGamma, fDelta);
    }
}

// Fills the pass constants of nSamples samples along x (bVertical false) or y; taps beyond the
// builder's count sit at the centre with weight 0.
void StagePass(UINT nTaps, UINT nSamples, bool bVertical, const D3DXVECTOR4& scale) {
    for (UINT i = 0; i < nSamples; ++i) {
        const float o = i < nTaps ? g_afTapOffset[i] : 0.0f;
        const float w = i < nTaps ? g_afTapWeight[i] : 0.0f;
        // Each pass moves along one axis only; a Gaussian is separable, so 16 + 16 samples do the
        // work of a 16 x 16 grid.
        g_avBlurOffset[i] = bVertical ? D3DXVECTOR4(0.0f, o, 0.0f, 0.0f) : D3DXVECTOR4(o, 0.0f, 0.0f, 0.0f);
        g_avBlurWeight[i] = D3DXVECTOR4(w * scale.x, w * scale.y, w * scale.z, w * scale.w);
    }
}
}  // namespace

// Nothing here puts the previous render target or states back. With bSetState false the caller
// must already have set the states below.
HRESULT CTexUtil::GaussianBlur(const CRenderTex* pSource, CRenderTex* pTemp, CRenderTex* pDest, float fGain,
                               const D3DXVECTOR3& color, float fSigma, float fGamma, float fDelta, int nPair,
                               bool bSetState) {
    if (!m_pd3dDevice) return E_FAIL;
    if (!pSource || !pTemp || !pDest) return E_FAIL;
    if (bSetState) {
        // Border addressing with border colour 0 makes taps outside the texture add nothing,
        // instead of repeating the edge texels.
        SetPassState(1, D3DTEXF_LINEAR, D3DTADDRESS_BORDER);
        m_pd3dDevice->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0);
        m_pd3dDevice->SetRenderState(D3DRS_DITHERENABLE, FALSE);
        m_pd3dDevice->SetRenderState(D3DRS_SRGBWRITEENABLE, FALSE);
        m_pd3dDevice->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }
    // Decided once from the temporary texture and handed to both passes, so both axes use the same
    // kind of kernel.
    const bool bFloatTemp = IsFloatFormat(pTemp->GetFormat());
    // Both passes multiply by this root, so together they give fGain, which must not be negative:
    // a gain of 4 is 2 x 2.
    const float g = std::sqrt(fGain);

    // Horizontal, into the temporary texture.
    HRESULT hr = m_pd3dDevice->SetRenderTarget(0, pTemp->GetSurface());
    if (FAILED(hr)) return hr;
    hr = GaussianBlurPass(TexQuad(*pTemp, *pSource), pSource, pTemp->GetTexWidth(), false, D3DXVECTOR4(g, g, g, g),
                          fSigma, fGamma, fDelta, nPair, bFloatTemp);
    if (FAILED(hr)) return hr;

    // Vertical, into the destination, tinted.
    hr = m_pd3dDevice->SetRenderTarget(0, pDest->GetSurface());
    if (FAILED(hr)) return hr;
    // The tint goes into this pass alone, or it would be squared; alpha gets only the gain. With
    // gain 4 and colour (1, 0.5, 0) the scale is (2, 1, 0, 2).
    return GaussianBlurPass(TexQuad(*pDest, *pTemp), pTemp, pDest->GetTexHeight(), true,
                            D3DXVECTOR4(g * color.x, g * color.y, g * color.z, g), fSigma, fGamma, fDelta, nPair,
                            bFloatTemp);
}

HRESULT CTexUtil::GaussianBlurPass(const TEXQUAD& quad, const CRenderTex* pSource, UINT nTexels, bool bVertical,
                                   const D3DXVECTOR4& scale, float fSigma, float fGamma, float fDelta, int nPair,
                                   bool bFloatTemp) {
    if (!m_pd3dDevice || !pSource) return E_FAIL;
    UINT nSamples = 9;
    Builder builder = Builder::Filtered9;
    if (HasMadTaps(16, nPair)) {
        nSamples = 16;
        if (bFloatTemp) {
            builder = Builder::Point15;
            fSigma *= 0.5185185f;
        } else {
            builder = Builder::Filtered15;
        }
    } else {
        // The 9-sample fallback narrows the kernel: a sigma of 9 becomes about 5. fSigma is a
        // by-value copy, so the second pass starts from the caller's sigma again.
        fSigma *= 0.5555556f;
    }
    const UINT nTaps = BuildTaps(builder, nTexels, fSigma, fGamma, fDelta);
    StagePass(nTaps, nSamples, bVertical, scale);
    return MadTaps(quad, nSamples, g_avBlurOffset, g_avBlurWeight, pSource->GetTexture(), nPair, D3DXFX_DONOTSAVESTATE);
}
