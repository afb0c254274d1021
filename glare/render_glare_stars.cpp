// CRenderGlare: the star streaks, grown from the bright pass by directional blurs and merged.
#include <cfloat>
#include <cmath>

#include "glare/glare_pass_params.h"
#include "glare/render_glare.h"
#include "glare/star_passes.h"
#include "hdr/hdr_encoding.h"
#include "hdr/resource_registry.h"
#include "hdr/tex_util.h"
#include "platform/d3d/debug_group.h"

namespace {
// Per-frame staging (the passes are not reentrant).
STARCOLORTABLE g_StarColors;
STARPASS g_aaStarPass[MAX_STAR_STREAKS][MAX_STAR_PASSES];
int g_anStarPasses[MAX_STAR_STREAKS];
D3DXVECTOR4 g_avGroupOffset[CTexUtil::MAX_TARGETS * MAX_STAR_TAPS];
D3DXVECTOR4 g_avGroupWeight[CTexUtil::MAX_TARGETS * MAX_STAR_TAPS];
IDirect3DBaseTexture9* g_apGroupSource[CTexUtil::MAX_TARGETS];

// The star texture pass p of a streak with nPasses passes draws into: its streak texture for
// the last pass and every second one before it, else scratch texture j (0 .. 3, texture 0
// included: the star image is written only by the merge after all streaks). Streaks drawn side
// by side (local index j) thus never read a texture another one writes in the same pass.
int StarPassTarget(int nStreak, int j, int nPasses, int p) {
    return (nPasses - 1 - p) % 2 == 0 ? STAR_TEX_FIRST_STREAK + nStreak : j;
}

// Side by side, the star row pass p of a streak with nPasses passes draws into: row 0 for the
// last pass and every second one before it, else row 1.
UINT StarPassRow(int nPasses, int p) { return (nPasses - 1 - p) % 2 == 0 ? 0 : 1; }
}  // namespace

HRESULT CRenderGlare::RenderStars(CTexUtil* pTexUtil) {
    const CDebugGroup group(m_pd3dDevice, "stars");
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
    for (int s = 0; s < nStreaks; ++s)
        g_anStarPasses[s] = PlanStarStreak(star.m_pStreaks[s], s, fBaseAngle, frame, g_StarColors, g_aaStarPass[s]);

    // Where the device has several render targets, one pass of up to four streaks is drawn at
    // once (each streak's own taps into its own target): a step of every streak costs one
    // target switch instead of one per streak. Each streak keeps its arithmetic.
    m_bStreaksPlaced = CanDrawStreaksSideBySide(pTexUtil, nStreaks);
    if (m_bStreaksPlaced) return RenderStreaksSideBySide(pTexUtil, nStreaks);
    const D3DCAPS9* pCaps = D3DResourceManage::GetCaps();
    const UINT nCaps = pCaps ? UINT(pCaps->NumSimultaneousRTs) : 1;
    const int nGroup = int(nCaps < CTexUtil::MAX_TARGETS ? nCaps : CTexUtil::MAX_TARGETS);

    // Every pass reads its source over the bright pass's used part: all star textures have the
    // bright pass's size.
    const TEXQUAD quad = TexQuad(*pWork, *pBright);
    HRESULT hr = S_OK;
    for (int first = 0; first < nStreaks && SUCCEEDED(hr); first += nGroup) {
        const int nInGroup = nStreaks - first < nGroup ? nStreaks - first : nGroup;
        for (int p = 0; p < MAX_STAR_PASSES && SUCCEEDED(hr); ++p) {
            // The streaks of the group that have pass p; they share a draw when their tap counts agree.
            int anMember[CTexUtil::MAX_TARGETS], nMembers = 0;
            bool bSameTaps = true;
            for (int j = 0; j < nInGroup; ++j) {
                const int s = first + j;
                if (p >= g_anStarPasses[s]) continue;
                if (nMembers && g_aaStarPass[s][p].m_nTaps != g_aaStarPass[anMember[0]][p].m_nTaps) bSameTaps = false;
                anMember[nMembers++] = s;
            }
            if (!nMembers) break;
            const UINT nTaps = UINT(g_aaStarPass[anMember[0]][p].m_nTaps);
            const bool bTogether = nMembers > 1 && bSameTaps &&
                                   pTexUtil->HasMadTargetTaps(UINT(nMembers), nTaps, m_nGlareEnc);
            for (int i = 0; i < nMembers && SUCCEEDED(hr); ++i) {
                const int s = anMember[i], j = s - first;
                const STARPASS& pass = g_aaStarPass[s][p];
                const CRenderTex* pSource = p == 0 ? pBright
                                                   : m_pStar->GetTexture(
                                                         UINT(StarPassTarget(s, j, g_anStarPasses[s], p - 1)));
                CRenderTex* pDest = m_pStar->GetTexture(UINT(StarPassTarget(s, j, g_anStarPasses[s], p)));
                if (!bTogether) {
                    hr = pDest->SetRenderTarget(0);
                    if (SUCCEEDED(hr))
                        hr = pTexUtil->MadTaps(quad, nTaps, pass.m_avOffset, pass.m_avWeight, pSource->GetTexture(),
                                               m_nGlareEnc, D3DXFX_DONOTSAVESTATE);
                    continue;
                }
                hr = i == 0 ? pDest->SetRenderTarget(0) : m_pd3dDevice->SetRenderTarget(DWORD(i), pDest->GetSurface());
                g_apGroupSource[i] = pSource->GetTexture();
                for (UINT k = 0; k < nTaps; ++k) {
                    g_avGroupOffset[i * MAX_STAR_TAPS + k] = pass.m_avOffset[k];
                    g_avGroupWeight[i * MAX_STAR_TAPS + k] = pass.m_avWeight[k];
                }
            }
            if (bTogether && SUCCEEDED(hr))
                hr = pTexUtil->MadTargetTaps(quad, UINT(nMembers), nTaps, g_avGroupOffset, g_avGroupWeight,
                                             g_apGroupSource, m_nGlareEnc, D3DXFX_DONOTSAVESTATE);
            if (bTogether)
                for (int i = 1; i < nMembers; ++i) m_pd3dDevice->SetRenderTarget(DWORD(i), nullptr);
        }
    }
    if (FAILED(hr)) return hr;
    // The compose step's draw merges them.
    if (StarsMergedInCompose(pTexUtil)) return S_OK;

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

// Side by side only where the compose draw merges the streaks (nothing else reads them), the
// work textures have border addressing (beyond a place the passes must read black, which the
// gaps give to the taps next to it and the placed taps give to the others) and the star
// textures their requested size (their places are exactly the images).
bool CRenderGlare::CanDrawStreaksSideBySide(const CTexUtil* pTexUtil, int nStreaks) const {
    if (!m_bStreaksSideBySide || nStreaks > STAR_ROW_PLACES || StarsMergedInCompose(pTexUtil) != UINT(nStreaks))
        return false;
    const CRenderTex* pWork = m_pStar->GetTexture(1);
    if (m_dwGlareAddress != D3DTADDRESS_BORDER || pWork->GetUsedU() != 1.0f || pWork->GetUsedV() != 1.0f) return false;
    if (m_pStarRows->GetTexture(0)->GetTexHeight() != pWork->GetTexHeight()) return false;
    for (const bool bBloomPlaced : {false, true})
        if (!pTexUtil->HasMadT9FromMadOffsetT2(UINT(nStreaks), bBloomPlaced, m_nGlareEnc, true)) return false;
    for (int s = 0; s < nStreaks; ++s)
        for (int p = 1; p < g_anStarPasses[s]; ++p)
            if (!pTexUtil->HasMadPlacedTaps(UINT(g_aaStarPass[s][p].m_nTaps), m_nGlareEnc)) return false;
    return true;
}

// The passes of every streak as RenderStars draws them, each through a viewport of the star
// textures' size at its place in a star row: pass 0 reads the bright-pass image as before,
// later passes their streak's place in the other row. Every pass of all streaks writes one
// row (two where pass counts differ), so 3 target changes remain, each on a target 4 places
// wide.
HRESULT CRenderGlare::RenderStreaksSideBySide(CTexUtil* pTexUtil, int nStreaks) {
    const CRenderTex* pBright = m_apSrcTex[1];
    const CRenderTex* pWork = m_pStar->GetTexture(1);
    const TEXQUAD quad = TexQuad(*pWork, *pBright);
    const UINT w = pWork->GetTexWidth(), h = pWork->GetTexHeight();
    const float fRowW = float(m_pStarRows->GetTexture(0)->GetTexWidth());
    // A tap up to one texel outside the image reads the black gap beside its place (or the
    // row's border) as the image's own texture would read its border; farther taps add 0.
    const D3DXVECTOR4 bounds(-1.0f / float(w), -FLT_MAX, 1.0f + 1.0f / float(w), FLT_MAX);
    // The rows may be wider than the depth surface bound, which would cut what is drawn to its
    // width; the passes use no depth.
    IDirect3DSurface9* pDepth = nullptr;
    if (FAILED(m_pd3dDevice->GetDepthStencilSurface(&pDepth))) pDepth = nullptr;
    m_pd3dDevice->SetDepthStencilSurface(nullptr);
    HRESULT hr = S_OK;
    for (int p = 0; p < MAX_STAR_PASSES && SUCCEEDED(hr); ++p) {
        for (UINT row = 0; row < 2 && SUCCEEDED(hr); ++row) {
            CRenderTex* pDest = m_pStarRows->GetTexture(row);
            const CRenderTex* pSource = m_pStarRows->GetTexture(1 - row);
            bool bBound = false;
            for (int s = 0; s < nStreaks && SUCCEEDED(hr); ++s) {
                if (p >= g_anStarPasses[s] || StarPassRow(g_anStarPasses[s], p) != row) continue;
                if (!bBound) hr = pDest->SetRenderTarget(0);
                bBound = true;
                if (FAILED(hr)) break;
                const UINT x = UINT(s) * (w + STAR_GAP);
                const D3DVIEWPORT9 viewport = {DWORD(x), 0, DWORD(w), DWORD(h), 0.0f, 1.0f};
                m_pd3dDevice->SetViewport(&viewport);
                const STARPASS& pass = g_aaStarPass[s][p];
                if (p == 0) {
                    hr = pTexUtil->MadTaps(quad, UINT(pass.m_nTaps), pass.m_avOffset, pass.m_avWeight,
                                           pBright->GetTexture(), m_nGlareEnc, D3DXFX_DONOTSAVESTATE);
                } else {
                    const D3DXVECTOR4 place(float(w) / fRowW, 1.0f, float(x) / fRowW, 0.0f);
                    hr = pTexUtil->MadPlacedTaps(quad, UINT(pass.m_nTaps), pass.m_avOffset, pass.m_avWeight,
                                                 pSource->GetTexture(), place, bounds, m_nGlareEnc,
                                                 D3DXFX_DONOTSAVESTATE);
                }
            }
        }
    }
    m_pd3dDevice->SetDepthStencilSurface(pDepth);
    SafeRelease(pDepth);
    return hr;
}
