// CRenderGlare: Render, the source chain (reduction, bright pass, blurs, reductions), the bloom
// levels and the composed glare image.
#include <cmath>

#include "glare/glare_pass_params.h"
#include "glare/glare_tables.h"
#include "glare/render_glare.h"
#include "hdr/hdr_encoding.h"
#include "hdr/resource_registry.h"
#include "hdr/tex_util.h"
#include "platform/d3d/debug_group.h"

namespace {
// Staging of one pass's samples (the passes are not reentrant).
D3DXVECTOR4 g_avOffset[CTexUtil::MAX_SAMPLES];
D3DXVECTOR4 g_avWeight[CTexUtil::MAX_SAMPLES];

// Texel offsets of the 4-sample pattern (-, -), (+, -), (-, +), (+, +), times fStep texels.
void StageQuadTaps(float fStep, float fTexelU, float fTexelV, const D3DXVECTOR4& weight) {
    for (int k = 0; k < 4; ++k) {
        g_avOffset[k] = D3DXVECTOR4((k & 1 ? fStep : -fStep) * fTexelU, (k & 2 ? fStep : -fStep) * fTexelV, 0, 0);
        g_avWeight[k] = weight;
    }
}

// 16 samples on the texel centres of a 4 x 4 block, row by row.
void StageGridTaps(float fTexelU, float fTexelV) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            g_avOffset[i * 4 + j] = D3DXVECTOR4((float(j) - 1.5f) * fTexelU, (float(i) - 1.5f) * fTexelV, 0, 0);
            g_avWeight[i * 4 + j] = D3DXVECTOR4(1.0f / 16, 1.0f / 16, 1.0f / 16, 0);
        }
}

// The 12-sample blur: a 2 x 2 core weighted 0.125 and its eight neighbours weighted 0.0625.
void StageBlur12Taps(float fTexelU, float fTexelV, float fGain) {
    static const float s_afTap[12][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f},
                                         {-0.5f, -1.5f}, {0.5f, -1.5f}, {-0.5f, 1.5f}, {0.5f, 1.5f},
                                         {-1.5f, -0.5f}, {-1.5f, 0.5f}, {1.5f, -0.5f}, {1.5f, 0.5f}};
    for (int k = 0; k < 12; ++k) {
        const float w = (k < 4 ? 0.125f : 0.0625f) * fGain;
        g_avOffset[k] = D3DXVECTOR4(s_afTap[k][0] * fTexelU, s_afTap[k][1] * fTexelV, 0, 0);
        g_avWeight[k] = D3DXVECTOR4(w, w, w, w);
    }
}

// The pair that keeps the scene's encoding in its reduction.
int ReductionPair(int nSrcEnc) {
    switch (nSrcEnc) {
        case HDR_ENC_RGBS16: return HDR_PAIR_RGBS16_RGBS16;
        case HDR_ENC_RGBE8Q: return HDR_PAIR_RGBE8Q_RGBE8Q;
        default: return HDR_PAIR_RGB_RGB;
    }
}

// The bloom levels' tints (level 1 to 4) and their blur's kernel parameters.
const D3DXVECTOR3 kBloomColor[CRenderGlare::NUM_BLOOM_LEVELS] = {D3DXVECTOR3(1.0f, 1.0f, 1.0f),
                                                                 D3DXVECTOR3(0.75f, 0.75f, 1.5f),
                                                                 D3DXVECTOR3(0.75f, 1.5f, 0.75f),
                                                                 D3DXVECTOR3(1.5f, 0.75f, 0.75f)};
constexpr float kBloomGamma = 4.0f;
constexpr float kBloomDelta = 1.0f;

float TexelU(const CRenderTex* p) { return 1.0f / float(p->GetTexWidth()); }
float TexelV(const CRenderTex* p) { return 1.0f / float(p->GetTexHeight()); }
}  // namespace

HRESULT CRenderGlare::DrawTaps(CTexUtil* pTexUtil, CRenderTex* pDest, DWORD dwTargetFlags, const CRenderTex* pSource,
                               UINT nTaps, const D3DXVECTOR4* pOffsets, const D3DXVECTOR4* pWeights, int nPair) {
    HRESULT hr = pDest->SetRenderTarget(0, dwTargetFlags);
    if (FAILED(hr)) return hr;
    return pTexUtil->MadTaps(TexQuad(*pDest, *pSource), nTaps, pOffsets, pWeights, pSource->GetTexture(), nPair,
                             D3DXFX_DONOTSAVESTATE);
}

HRESULT CRenderGlare::Render(const CRenderTex* pScene, float fExposure, int nGlareType, const GLARETYPE* pGlareType,
                             float fFrameTime, float fFov, float fLensParam, GLAREOUTPUT* pOutput) {
    if (!m_pd3dDevice || !pScene || !HasAllChildren()) return E_FAIL;
    // Until a glare type is resolved the output says that no glare was made.
    if (pOutput) *pOutput = GLAREOUTPUT{m_apSrcTex[0], m_pGlareWork, m_pGhost->GetTexture(0), fExposure, nullptr};
    const GLARETYPE* pType = nullptr;
    if (FAILED(ResolveGlareType(nGlareType, pGlareType, &pType))) return E_FAIL;
    CTexUtil* pTexUtil = CTexUtil::GetInstance();
    CTexUtil::ReleaseInstance();
    if (!pTexUtil) return E_FAIL;

    m_fPrevExposure = m_fExposure;
    m_fExposure = fExposure;
    m_fFrameTime = fFrameTime;
    m_fFov = fFov;
    m_fLensParam = fLensParam;
    m_fWorkRatio = m_fWorkScale * (1.0f / 4096.0f);
    m_fBloomSigma = BloomSigma(fFov, IsFloatFormat(m_apSrcTex[1]->GetFormat()));
    m_pGlareType = pType;
    if (pOutput) pOutput->pGlareType = pType;

    pTexUtil->SetPassState(16, D3DTEXF_LINEAR, m_dwGlareAddress);
    m_pd3dDevice->SetRenderState(D3DRS_SRGBWRITEENABLE, FALSE);
    // No texture of the last frame's passes stays bound while it is drawn into.
    for (DWORD i = 0; i < 16; ++i) {
        m_pd3dDevice->SetTexture(i, nullptr);
        if (i < 8) m_pd3dDevice->SetTextureStageState(i, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);  // 8 stages
        m_pd3dDevice->SetSamplerState(i, D3DSAMP_BORDERCOLOR, 0);
    }
    HRESULT hr = PrepareSources(pTexUtil, pScene);
    NotifyStep(IGlareStepObserver::GLARESTEP_PREPARE_SOURCES);
    if (FAILED(hr)) return hr;
    RenderBloom(pTexUtil);
    NotifyStep(IGlareStepObserver::GLARESTEP_BLOOM);
    RenderGhosts(pTexUtil);
    NotifyStep(IGlareStepObserver::GLARESTEP_GHOSTS);
    RenderStars(pTexUtil);
    NotifyStep(IGlareStepObserver::GLARESTEP_STARS);
    RenderAfterimage(pTexUtil);
    NotifyStep(IGlareStepObserver::GLARESTEP_AFTERIMAGE);
    ComposeGlare(pTexUtil);
    NotifyStep(IGlareStepObserver::GLARESTEP_COMPOSE);
    return S_OK;
}

HRESULT CRenderGlare::PrepareSources(CTexUtil* pTexUtil, const CRenderTex* pScene) {
    const CDebugGroup group(m_pd3dDevice, "glare sources");
    const GLARETYPE& type = *m_pGlareType;
    const float fSceneU = TexelU(pScene), fSceneV = TexelV(pScene);
    const int nReductionPair = ReductionPair(m_nSrcEnc);
    m_pd3dDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, m_dwSrcAddress);
    m_pd3dDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, m_dwSrcAddress);

    // The frame reduced 4 : 1. A float scene is point-sampled on a 4 x 4 grid; packed texels
    // cannot be filtered either, so they take the grid where the 16-sample pass exists and two
    // 2 : 1 steps of texel-centre samples otherwise.
    const CRenderTex* pReduceFrom = pScene;
    UINT nTaps = 16;
    if (IsFloatFormat(pScene->GetFormat()) || pTexUtil->HasMadTaps(16, nReductionPair)) {
        StageGridTaps(fSceneU, fSceneV);
    } else {
        StageQuadTaps(0.5f, fSceneU, fSceneV, D3DXVECTOR4(0.25f, 0.25f, 0.25f, 0));
        HRESULT hr = DrawTaps(pTexUtil, m_pSrcResizeWork, 0, pScene, 4, g_avOffset, g_avWeight, nReductionPair);
        if (FAILED(hr)) return hr;
        pReduceFrom = m_pSrcResizeWork;
        nTaps = 4;
        StageQuadTaps(0.5f, TexelU(m_pSrcResizeWork), TexelV(m_pSrcResizeWork), D3DXVECTOR4(0.25f, 0.25f, 0.25f, 0));
    }
    m_pd3dDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, m_dwGlareAddress);
    m_pd3dDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, m_dwGlareAddress);
    // Bright pass: what exceeds 1.0 after exposure, in units of the work range.
    const float e = m_fExposure / m_fWorkScale;
    const float o = -1.0f / m_fWorkScale;
    const D3DXVECTOR4 brightWeight(e, e, e, 0), brightOffset(o, o, o, 0);
    CRenderTex* pReduced = m_apSrcTex[0];
    CRenderTex* pBright = m_apSrcTex[1];
    const bool bSourceChain = GetGlarePasses(type).m_bSourceChain;

    // Where the device has several targets, a half-float reduction and its bright pass are one
    // draw: the bright pass takes the reduction as its target stores it. Read back through the
    // filter instead, a few texels in a thousand come out one step of the 16-bit work channels
    // apart. Border addressing only: the bright pass keeps no black frame in the same draw.
    const D3DCAPS9* pCaps = D3DResourceManage::GetCaps();
    const bool bBrightTogether = bSourceChain && nTaps == 16 && pReduced->GetFormat() == D3DFMT_A16B16G16R16F &&
                                 m_nSrcEnc == HDR_ENC_RGB && m_dwGlareAddress == D3DTADDRESS_BORDER && pCaps &&
                                 pCaps->NumSimultaneousRTs >= 2 && pTexUtil->HasMadTapsAndHalfOffset(nReductionPair);
    HRESULT hr = S_OK;
    if (bBrightTogether) {
        hr = pReduced->SetRenderTarget(0);
        if (SUCCEEDED(hr)) hr = m_pd3dDevice->SetRenderTarget(1, pBright->GetSurface());
        if (SUCCEEDED(hr))
            hr = pTexUtil->MadTapsAndHalfOffset(TexQuad(*pReduced, *pReduceFrom), g_avOffset, g_avWeight,
                                                pReduceFrom->GetTexture(), brightWeight, brightOffset, nReductionPair,
                                                D3DXFX_DONOTSAVESTATE);
        m_pd3dDevice->SetRenderTarget(1, nullptr);
        if (FAILED(hr)) return hr;
    } else {
        hr = DrawTaps(pTexUtil, pReduced, 0, pReduceFrom, nTaps, g_avOffset, g_avWeight, nReductionPair);
        if (FAILED(hr)) return hr;
        if (!bSourceChain) return S_OK;
    }

    // Where the work textures are clamped (no border addressing, or float work) the passes keep
    // a one-texel black frame, so that samples outside the image read black.
    if (m_dwGlareAddress != D3DTADDRESS_BORDER) m_pd3dDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);

    if (!bBrightTogether) {
        hr = pBright->SetRenderTarget(0, RENDERTEX_BORDER);
        if (SUCCEEDED(hr))
            hr = pTexUtil->MadOffset1(TexQuad(*pBright, *pReduced), brightWeight, brightOffset, pReduced->GetTexture(),
                                      m_nSrcEnc, D3DXFX_DONOTSAVESTATE);
    }

    // Blurs with growing gains, then 2 : 1 reductions.
    const bool bBlur12 = pTexUtil->HasMadTaps(12, m_nGlareEnc);
    float fGain = 1.0f;
    for (int i = 2; i <= 4 && SUCCEEDED(hr); ++i) {
        fGain *= 1.25f;
        const CRenderTex* pSrc = m_apSrcTex[i - 1];
        if (bBlur12)
            StageBlur12Taps(TexelU(pSrc), TexelV(pSrc), fGain);
        else
            StageQuadTaps(0.5f, TexelU(pSrc), TexelV(pSrc), D3DXVECTOR4(0.25f, 0.25f, 0.25f, 0.25f) * fGain);
        hr = DrawTaps(pTexUtil, m_apSrcTex[i], RENDERTEX_BORDER, pSrc, bBlur12 ? 12 : 4, g_avOffset, g_avWeight,
                      m_nGlareEnc);
    }
    for (int i = 5; i <= 7 && SUCCEEDED(hr); ++i) {
        const CRenderTex* pSrc = m_apSrcTex[i - 1];
        StageQuadTaps(0.5f, TexelU(pSrc), TexelV(pSrc), D3DXVECTOR4(0.25f, 0.25f, 0.25f, 0));
        hr = DrawTaps(pTexUtil, m_apSrcTex[i], RENDERTEX_BORDER, pSrc, 4, g_avOffset, g_avWeight, m_nGlareEnc);
    }
    m_pd3dDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    return hr;
}

HRESULT CRenderGlare::RenderBloom(CTexUtil* pTexUtil) {
    const CDebugGroup group(m_pd3dDevice, "bloom");
    m_pd3dDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    if (!GetGlarePasses(*m_pGlareType).m_bBloom) return S_OK;
    const float g = BloomGain(m_fBloomSigma, m_fWorkRatio);
    // Side by side, what lies beside a level reads black; clamped addressing would repeat its
    // edge instead, so there the levels keep their own intermediates.
    if (m_bBloomSideBySide && m_dwGlareAddress == D3DTADDRESS_BORDER) {
        // The compose draw can read levels 2 .. 4 from one row of results.
        m_bBloomLevelsPlaced = IsAfterimageInCompose(pTexUtil);
        return RenderBloomSideBySide(pTexUtil, g);
    }
    m_bBloomLevelsPlaced = false;
    HRESULT hr = S_OK;
    for (int i = 0; i < NUM_BLOOM_LEVELS; ++i) {
        const CRenderTexSet* pSet = GetBloom(i + 1);
        hr = pTexUtil->GaussianBlur(m_apSrcTex[4 + i], pSet->GetTexture(1), pSet->GetTexture(0), g, kBloomColor[i],
                                    m_fBloomSigma, kBloomGamma, kBloomDelta, m_nGlareEnc, false);
    }
    return hr;
}

// The same blurs as GaussianBlur's: every level's horizontal pass into its place in the one
// work target, then the vertical passes from there into the levels' results. What lies beside a
// level there is black, as outside its own intermediate texture: the source chain's images
// have a black frame or a black border, so their blur's top and bottom rows are black too.
HRESULT CRenderGlare::RenderBloomSideBySide(CTexUtil* pTexUtil, float fGain) {
    const bool bFloatWork = IsFloatFormat(m_pBloomWork->GetFormat());
    const float g = std::sqrt(fGain);
    const float fWorkW = float(m_pBloomWork->GetTexWidth()), fWorkH = float(m_pBloomWork->GetTexHeight());
    HRESULT hr = m_pBloomWork->SetRenderTarget(0);
    for (int i = 0; i < NUM_BLOOM_LEVELS && SUCCEEDED(hr); ++i) {
        const CRenderTex* pSource = m_apSrcTex[4 + i];
        const D3DVIEWPORT9 viewport = {DWORD(m_anBloomX[i]),    0,    pSource->GetTexWidth(),
                                       pSource->GetTexHeight(), 0.0f, 1.0f};
        m_pd3dDevice->SetViewport(&viewport);
        const TEXQUAD quad = TexQuad(0.0f, 0.0f, float(pSource->GetWidth()), float(pSource->GetHeight()),
                                     pSource->GetUsedU(), pSource->GetUsedV());
        hr = pTexUtil->GaussianBlurPass(quad, pSource, pSource->GetTexWidth(), false, D3DXVECTOR4(g, g, g, g),
                                        m_fBloomSigma, kBloomGamma, kBloomDelta, m_nGlareEnc, bFloatWork);
    }
    for (int i = 0; i < NUM_BLOOM_LEVELS && SUCCEEDED(hr); ++i) {
        // Placed, a level's result goes through a viewport of its own allocated size into its
        // place in the row of results, like the horizontal passes.
        CRenderTex* pDest = GetBloom(i + 1)->GetTexture(0);
        const bool bPlaced = i > 0 && m_bBloomLevelsPlaced;
        if (!bPlaced || i == 1) hr = (bPlaced ? m_pBloomLevels : pDest)->SetRenderTarget(0);
        if (FAILED(hr)) break;
        if (bPlaced) {
            const D3DVIEWPORT9 viewport = {DWORD(m_anBloomLevelX[i - 1]), 0,    pDest->GetTexWidth(),
                                           pDest->GetTexHeight(),         0.0f, 1.0f};
            m_pd3dDevice->SetViewport(&viewport);
        }
        const float x = float(m_anBloomX[i]);
        TEXQUAD quad = TexQuad(*pDest, (x + float(pDest->GetWidth())) / fWorkW, float(pDest->GetHeight()) / fWorkH);
        quad.u0 = x / fWorkW;
        const D3DXVECTOR3& c = kBloomColor[i];
        hr = pTexUtil->GaussianBlurPass(quad, m_pBloomWork, m_pBloomWork->GetTexHeight(), true,
                                        D3DXVECTOR4(g * c.x, g * c.y, g * c.z, g), m_fBloomSigma, kBloomGamma,
                                        kBloomDelta, m_nGlareEnc, bFloatWork);
    }
    return hr;
}
