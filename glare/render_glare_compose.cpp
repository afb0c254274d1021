// CRenderGlare: the glare image, bloom + stars + afterimage summed, and where the device allows
// it the afterimage drawn in the same draw.
#include "glare/glare_pass_params.h"
#include "glare/render_glare.h"
#include "glare/star_passes.h"
#include "hdr/hdr_encoding.h"
#include "hdr/resource_registry.h"
#include "hdr/tex_util.h"
#include "platform/d3d/debug_group.h"

namespace {
// Per-frame staging (the passes are not reentrant): the compose inputs, the afterimage's, then
// the star streaks'.
IDirect3DBaseTexture9* g_apComposeTexture[CTexUtil::MAD_T9_FROM_OFFSET_TEXTURES + CTexUtil::MAD_T9_MAX_MERGED];
D3DXVECTOR4 g_avComposeWeight[CTexUtil::MAD_T9_FROM_OFFSET_TEXTURES + CTexUtil::MAD_T9_MAX_MERGED];
D3DXVECTOR4 g_avPlace[CTexUtil::MAD_T9_PLACES];
D3DXVECTOR4 g_avStreakPlace[CTexUtil::MAD_T9_MAX_MERGED];
static_assert(NUM_GLARECOMPOSE_INPUTS == 9 && GLARECOMPOSE_AFTERIMAGE == 1 && GLARECOMPOSE_BLOOM4 == 5 &&
                  GLARECOMPOSE_BLOOM2 == 7,
              "the joint draw replaces input 1 of nine by the afterimage it draws and may read 5 .. 7 placed");
}  // namespace

void CRenderGlare::PlanCompose(IDirect3DBaseTexture9** ppTexture, D3DXVECTOR4* pWeight) const {
    float afWeight[NUM_GLARECOMPOSE_INPUTS];
    ComputeGlareComposeWeights(*m_pGlareType, m_fWorkRatio, m_nGlareEnc == HDR_ENC_RGBE8Q, afWeight);
    const CRenderTex* apInput[NUM_GLARECOMPOSE_INPUTS] = {};
    apInput[GLARECOMPOSE_STAR] = m_pStar->GetTexture(0);
    apInput[GLARECOMPOSE_AFTERIMAGE] = m_pAfterimage->GetTexture(UINT(1 - m_nAfterimage));
    apInput[GLARECOMPOSE_SOURCE2] = m_apSrcTex[2];
    apInput[GLARECOMPOSE_SOURCE3] = m_apSrcTex[3];
    apInput[GLARECOMPOSE_SOURCE4] = m_apSrcTex[4];
    apInput[GLARECOMPOSE_BLOOM4] = m_pBloom4->GetTexture(0);
    apInput[GLARECOMPOSE_BLOOM3] = m_pBloom3->GetTexture(0);
    apInput[GLARECOMPOSE_BLOOM2] = m_pBloom2->GetTexture(0);
    apInput[GLARECOMPOSE_BLOOM1] = m_pBloom1->GetTexture(0);
    for (int i = 0; i < NUM_GLARECOMPOSE_INPUTS; ++i) {
        ppTexture[i] = apInput[i]->GetTexture();
        pWeight[i] = D3DXVECTOR4(afWeight[i], afWeight[i], afWeight[i], 0);
    }
}

bool CRenderGlare::IsAfterimageInCompose(const CTexUtil* pTexUtil) const {
    if (!m_bJointCompose || !GetGlarePasses(*m_pGlareType).m_bAfterimage) return false;
    // The joint draw models the afterimage's store as 16-bit unsigned plain values.
    if (m_nGlareEnc != HDR_ENC_RGB || m_pAfterimage->GetTexture(0)->GetFormat() != D3DFMT_A16B16G16R16) return false;
    const D3DCAPS9* pCaps = D3DResourceManage::GetCaps();
    return pCaps && pCaps->NumSimultaneousRTs >= 2 && pTexUtil->HasMadT9FromMadOffsetT2(0, true, m_nGlareEnc) &&
           pTexUtil->HasMadT9FromMadOffsetT2(0, false, m_nGlareEnc);
}

UINT CRenderGlare::StarsMergedInCompose(const CTexUtil* pTexUtil) const {
    if (!IsAfterimageInCompose(pTexUtil) || !GetGlarePasses(*m_pGlareType).m_bStars) return 0;
    const STARTYPE& star = m_pGlareType->m_Star;
    if (!star.m_pStreaks || (star.m_nStreaks != 2 && star.m_nStreaks != 4)) return 0;
    const D3DCAPS9* pCaps = D3DResourceManage::GetCaps();
    const UINT n = UINT(star.m_nStreaks);
    return pCaps && pCaps->NumSimultaneousRTs >= 3 && pTexUtil->HasMadT9FromMadOffsetT2(n, true, m_nGlareEnc) &&
                   pTexUtil->HasMadT9FromMadOffsetT2(n, false, m_nGlareEnc)
               ? n
               : 0;
}

HRESULT CRenderGlare::ComposeGlare(CTexUtil* pTexUtil) {
    const CDebugGroup group(m_pd3dDevice, "glare compose");
    if (!GetGlarePasses(*m_pGlareType).m_bCompose) return m_pGlareWork->ColorFill(0);
    if (IsAfterimageInCompose(pTexUtil)) return ComposeGlareAndAfterimage(pTexUtil);
    HRESULT hr = m_pGlareWork->SetRenderTarget(0);
    if (FAILED(hr)) return hr;
    PlanCompose(g_apComposeTexture, g_avComposeWeight);
    // Every input covers the same screen area; all are read with the star texture's coordinates.
    return pTexUtil->MadTextures(TexQuad(*m_pGlareWork, *m_pStar->GetTexture(0)), NUM_GLARECOMPOSE_INPUTS,
                                 g_apComposeTexture, g_avComposeWeight, m_nGlareEnc, D3DXFX_DONOTSAVESTATE);
}

HRESULT CRenderGlare::ComposeGlareAndAfterimage(CTexUtil* pTexUtil) {
    // The afterimage is written now, so the glare image takes the one this draw writes.
    const AFTERIMAGEPASS after = PlanAfterimage();
    m_nAfterimage = 1 - m_nAfterimage;
    PlanCompose(g_apComposeTexture, g_avComposeWeight);
    for (int i = 0; i < 2; ++i) {
        g_apComposeTexture[NUM_GLARECOMPOSE_INPUTS + i] = after.apTexture[i];
        g_avComposeWeight[NUM_GLARECOMPOSE_INPUTS + i] = after.avWeight[i];
    }
    // Not read: its value comes from the afterimage computed in the draw.
    g_apComposeTexture[GLARECOMPOSE_AFTERIMAGE] = nullptr;
    // The streaks summed into the star image, scaled back into the work range (as RenderStars
    // would), and the glare image reads that.
    const UINT nMerged = StarsMergedInCompose(pTexUtil);
    if (nMerged) g_apComposeTexture[GLARECOMPOSE_STAR] = nullptr;
    const bool bStreaksPlaced = nMerged && m_bStreaksPlaced;
    for (UINT i = 0; i < nMerged; ++i) {
        UINT x = 0;
        const CRenderTex* pStreak = GetStreakResult(int(i), &x);
        g_apComposeTexture[CTexUtil::MAD_T9_FROM_OFFSET_TEXTURES + i] = pStreak->GetTexture();
        g_avComposeWeight[CTexUtil::MAD_T9_FROM_OFFSET_TEXTURES + i] = D3DXVECTOR4(m_fWorkRatio, m_fWorkRatio,
                                                                                   m_fWorkRatio, m_fWorkRatio);
        // Side by side: streak i from its place in the row (the star texture's size).
        const float fRowW = float(pStreak->GetTexWidth());
        g_avStreakPlace[i] = D3DXVECTOR4(float(m_pStar->GetTexture(0)->GetTexWidth()) / fRowW, 1.0f, float(x) / fRowW,
                                         0.0f);
    }
    // Levels 2 .. 4 read from their places in the row of results.
    const D3DXVECTOR4* pPlaces = nullptr;
    if (m_bBloomLevelsPlaced) {
        const float fRowW = float(m_pBloomLevels->GetTexWidth()), fRowH = float(m_pBloomLevels->GetTexHeight());
        for (int k = 0; k < 3; ++k) {
            // GLARECOMPOSE_BLOOM4, 3, 2: levels 4, 3, 2.
            const int level = NUM_BLOOM_LEVELS - k;
            const CRenderTex* pLevel = GetBloom(level)->GetTexture(0);
            g_avPlace[k] = D3DXVECTOR4(float(pLevel->GetTexWidth()) / fRowW, float(pLevel->GetTexHeight()) / fRowH,
                                       float(m_anBloomLevelX[level - 2]) / fRowW, 0.0f);
            g_apComposeTexture[GLARECOMPOSE_BLOOM4 + k] = m_pBloomLevels->GetTexture();
        }
        pPlaces = g_avPlace;
    }
    CRenderTex* pStar = m_pStar->GetTexture(STAR_TEX_RESULT);
    HRESULT hr = m_pGlareWork->SetRenderTarget(0);
    if (SUCCEEDED(hr)) hr = m_pd3dDevice->SetRenderTarget(1, after.pDest->GetSurface());
    if (SUCCEEDED(hr) && nMerged) hr = m_pd3dDevice->SetRenderTarget(2, pStar->GetSurface());
    // The star, glare and afterimage textures have one size: one quad and one set of
    // coordinates serves every output.
    if (SUCCEEDED(hr))
        hr = pTexUtil->MadT9FromMadOffsetT2(TexQuad(*m_pGlareWork, *pStar), nMerged, pPlaces, g_apComposeTexture,
                                            g_avComposeWeight, after.vFade, m_nGlareEnc, D3DXFX_DONOTSAVESTATE,
                                            bStreaksPlaced ? g_avStreakPlace : nullptr);
    m_pd3dDevice->SetRenderTarget(1, nullptr);
    if (nMerged) m_pd3dDevice->SetRenderTarget(2, nullptr);
    return hr;
}
