// CRenderGlare: the lens ghosts with their trim circle, and the afterimage.
#include "glare/ghost_params.h"
#include "glare/glare_pass_params.h"
#include "glare/render_glare.h"
#include "hdr/tex_util.h"
#include "platform/d3d/debug_group.h"

namespace {
GHOSTPARAMS g_GhostParams;  // per-frame staging (the passes are not reentrant)
}  // namespace

// Builds its result in two steps: the fill zeroes the whole target, then one quad copies the mask
// over the width x height part. RenderGhosts calls it just when m_bTrimDirty is set, so the image
// is kept across frames.
HRESULT CRenderGlare::DrawTrimCircle(CTexUtil* pTexUtil) {
    m_pTrimCircle->ColorFill(0);
    HRESULT hr = m_pTrimCircle->SetRenderTarget(0);
    if (FAILED(hr)) return hr;
    // The round mask stretched to the screen's aspect; sampling A8 gives black colour with the
    // mask in alpha.
    m_pd3dDevice->SetTexture(0, m_pTrimMask);
    // With no vertex shader and XYZRHW vertices the quad's corners are taken as pixel positions,
    // untransformed.
    m_pd3dDevice->SetVertexShader(nullptr);
    m_pd3dDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    CPixelShader* pCopy = pTexUtil->GetShaderSet().m_pT0cpRGBA;
    if (!pCopy) return E_FAIL;
    pCopy->SetShader();
    hr = pTexUtil->DrawQuadRHW(
        TexQuad(0, 0, float(m_pTrimCircle->GetWidth()), float(m_pTrimCircle->GetHeight()), 1, 1));
    // The device holds a reference to a bound texture, so the mask is unbound once drawn.
    m_pd3dDevice->SetTexture(0, nullptr);
    return hr;
}

// Works in two passes: the first draws ghosts into texture 1 of the set, the second reads that
// image and writes the result to texture 0. Both read bloom level 1, so RenderBloom must have run
// before. For a glare type without ghosts, neither texture is touched.
HRESULT CRenderGlare::RenderGhosts(CTexUtil* pTexUtil) {
    const CDebugGroup group(m_pd3dDevice, "ghosts");
    const GLARETYPE& type = *m_pGlareType;
    if (!GetGlarePasses(type).m_bGhosts) return S_OK;
    if (m_bTrimDirty) {
        DrawTrimCircle(pTexUtil);
        m_bTrimDirty = false;
    }
    ComputeGhostParams(m_fFov, m_fLensParam, type.m_fGhostDistort, m_fWorkRatio, &g_GhostParams);
    const bool bDistorted = g_GhostParams.m_bDistorted;
    const CRenderTex* pBloom = m_pBloom1->GetTexture(0);
    CRenderTex* pFirst = m_pGhost->GetTexture(1);

    // A cheap lens shows sharper ghosts: they are drawn from less blurred sources.
    const CRenderTex* const apFirstSource[4] = {bDistorted ? m_apSrcTex[1] : m_apSrcTex[2],
                                                bDistorted ? m_apSrcTex[1] : m_apSrcTex[3],
                                                bDistorted ? m_apSrcTex[2] : m_apSrcTex[4], pBloom};
    HRESULT hr = pTexUtil->DrawGhostsTrim(apFirstSource, m_pTrimCircle->GetTexture(), pFirst,
                                          g_GhostParams.m_First.m_afScale, g_GhostParams.m_fDistortion,
                                          g_GhostParams.m_First.m_avColor, m_nGlareEnc, D3DXFX_DONOTSAVESTATE);

    // Copies of the whole first-pass ghost image at other scales.
    const CRenderTex* const apSecondSource[3] = {pFirst, bDistorted ? m_apSrcTex[1] : pFirst, pBloom};
    // Runs only after a successful first pass, whose output it samples; source and target are
    // separate textures because a texture must not be read while it is being drawn to.
    if (SUCCEEDED(hr))
        hr = pTexUtil->DrawGhosts(apSecondSource, m_pGhost->GetTexture(0), g_GhostParams.m_Second.m_afScale,
                                  g_GhostParams.m_Second.m_avColor, m_nGlareEnc, D3DXFX_DONOTSAVESTATE);
    return hr;
}

// The two afterimage textures swap roles: m_nAfterimage is the one to write, the other holds the
// previous image. With index 0, texture 0 is written and 1 read. The index is left alone here, so
// callers flip it after planning.
CRenderGlare::AFTERIMAGEPASS CRenderGlare::PlanAfterimage() const {
    AFTERIMAGEPASS pass;
    pass.pDest = m_pAfterimage->GetTexture(UINT(m_nAfterimage));
    pass.pSource = m_apSrcTex[2];
    pass.apTexture[0] = pass.pSource->GetTexture();
    pass.apTexture[1] = m_pAfterimage->GetTexture(UINT(1 - m_nAfterimage))->GetTexture();
    const AFTERIMAGEWEIGHTS weights = ComputeAfterimageWeights(*m_pGlareType, m_fFrameTime, m_fExposure,
                                                               m_fPrevExposure);
    const float h = weights.m_fGain, q = weights.m_fKeep;
    pass.avWeight[0] = D3DXVECTOR4(h, h, h, 0);
    pass.avWeight[1] = D3DXVECTOR4(q, q, q, 0);
    // Added to colour only: the alpha weights are 0, and adding -0.0 changes no value.
    pass.vFade = D3DXVECTOR4(AFTERIMAGE_FADE, AFTERIMAGE_FADE, AFTERIMAGE_FADE, -0.0f);
    return pass;
}

// When the compose draw takes over, this returns without flipping the index, since
// ComposeGlareAndAfterimage plans and flips itself; a second flip would swap the previous image
// with the target.
HRESULT CRenderGlare::RenderAfterimage(CTexUtil* pTexUtil) {
    const CDebugGroup group(m_pd3dDevice, "afterimage");
    if (!GetGlarePasses(*m_pGlareType).m_bAfterimage) return m_pAfterimage->GetTexture(0)->ColorFill(0);
    // Drawn by the compose step's draw instead.
    if (IsAfterimageInCompose(pTexUtil)) return S_OK;
    const AFTERIMAGEPASS pass = PlanAfterimage();
    HRESULT hr = pass.pDest->SetRenderTarget(0);
    if (FAILED(hr)) return hr;
    hr = pTexUtil->MadOffset(TexQuad(*pass.pDest, *pass.pSource), 2, pass.apTexture, pass.avWeight, pass.vFade,
                             m_nGlareEnc, D3DXFX_DONOTSAVESTATE);
    // From here 1 - m_nAfterimage names the image just drawn, which PlanCompose reads: after
    // writing texture 0 the index is 1, and 1 - 1 = 0.
    m_nAfterimage = 1 - m_nAfterimage;
    return hr;
}
