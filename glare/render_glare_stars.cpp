// CRenderGlare: the star streaks, grown from the bright pass by directional blurs and merged.
#include <cmath>

#include "glare/glare_pass_params.h"
#include "glare/render_glare.h"
#include "glare/star_passes.h"
#include "hdr/hdr_encoding.h"
#include "hdr/tex_util.h"

namespace {
// Per-frame staging (the passes are not reentrant).
STARCOLORTABLE g_StarColors;
STARPASS g_aStarPass[MAX_STAR_PASSES];
}  // namespace

HRESULT CRenderGlare::RenderStars(CTexUtil* pTexUtil) {
    const GLARETYPE& type = *m_pGlareType;
    if (!GetGlarePasses(type).m_bStars) return S_OK;
    const STARTYPE& star = type.m_Star;
    const int nStreaks = star.m_nStreaks < MAX_STAR_STREAKS ? star.m_nStreaks : MAX_STAR_STREAKS;
    if (nStreaks <= 0 || !star.m_pStreaks) return S_OK;

    m_pd3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_pd3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    m_pd3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

    const CRenderTex* pBright = m_apSrcTex[1];
    const CRenderTex* pWork = m_pStar->GetTexture(1);
    STARFRAME frame;
    frame.m_fTexelU = 1.0f / float(pBright->GetTexWidth());
    frame.m_fTexelV = 1.0f / float(pBright->GetTexHeight());
    frame.m_nReach = int(pWork->GetWidth() > pWork->GetHeight() ? pWork->GetWidth() : pWork->GetHeight());
    frame.m_fTapExponent = StarTapExponent(m_fFov, int(pBright->GetWidth()), int(pBright->GetHeight()));
    frame.m_fFirstPassFactor = StarFirstPassFactor(m_nGlareEnc == HDR_ENC_RGBE8Q);
    BuildStarColorTable(type.m_fChromatic, &g_StarColors);
    const float fBaseAngle = StarBaseAngle(star, type.m_fStarTilt, m_fLensParam);

    // Every pass reads its source over the bright pass's used part: all star textures have the
    // bright pass's size.
    const TEXQUAD quad = TexQuad(*pWork, *pBright);
    HRESULT hr = S_OK;
    for (int s = 0; s < nStreaks && SUCCEEDED(hr); ++s) {
        const int nPasses = PlanStarStreak(star.m_pStreaks[s], s, fBaseAngle, frame, g_StarColors, g_aStarPass);
        for (int p = 0; p < nPasses && SUCCEEDED(hr); ++p) {
            const STARPASS& pass = g_aStarPass[p];
            const CRenderTex* pSource = pass.m_nSource == STAR_SRC_BRIGHT_PASS
                                            ? pBright
                                            : m_pStar->GetTexture(UINT(pass.m_nSource));
            CRenderTex* pDest = m_pStar->GetTexture(UINT(pass.m_nDest));
            hr = pDest->SetRenderTarget(0);
            if (SUCCEEDED(hr))
                hr = pTexUtil->MadTaps(quad, UINT(pass.m_nTaps), pass.m_avOffset, pass.m_avWeight,
                                       pSource->GetTexture(), m_nGlareEnc, D3DXFX_DONOTSAVESTATE);
        }
    }
    if (FAILED(hr)) return hr;

    // The streaks summed into the star image, scaled back into the work range. A streak count
    // the texture sums lack (a caller's star of 1, 5 or 7 streaks) takes the next larger sum,
    // whose extra streak textures weigh 0.
    UINT nMerge = UINT(nStreaks);
    while (!CTexUtil::IsMadTexturesCount(nMerge)) ++nMerge;
    D3DXVECTOR4 avWeight[MAX_STAR_STREAKS];
    for (UINT i = 0; i < nMerge; ++i) {
        const float r = int(i) < nStreaks ? m_fWorkRatio : 0.0f;
        avWeight[i] = D3DXVECTOR4(r, r, r, r);
    }
    m_pStar->GetTexture(STAR_TEX_RESULT)->SetRenderTarget(0);
    pTexUtil->MadRenderTextures(quad, nMerge, m_pStar->GetTexture(STAR_TEX_FIRST_STREAK), avWeight, m_nGlareEnc,
                                D3DXFX_DONOTSAVESTATE);
    return S_OK;
}
