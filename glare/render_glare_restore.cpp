// CRenderGlare: the displayed picture, scene x exposure + glare + ghosts, vignetted.
#include "glare/glare_pass_params.h"
#include "glare/render_glare.h"
#include "hdr/hdr_encoding.h"
#include "hdr/tex_util.h"

namespace {
// The vignette's level at the image centre: 1.1^3 there, 0.6^3 in the corners.
constexpr float kCenterLuminance = 1.1f;
}  // namespace

HRESULT CRenderGlare::RestoreGlare(IDirect3DSurface9* pTarget, int nWidth, int nHeight, const CRenderTex* pScene,
                                   const GLAREOUTPUT& glare, float fGlareScale, bool bGammaInProgram) {
    if (!m_pd3dDevice || !pTarget || !pScene || !glare.pGlare || !glare.pGhost || !HasAllChildren()) return E_FAIL;
    CTexUtil* pTexUtil = CTexUtil::GetInstance();
    CTexUtil::ReleaseInstance();
    if (!pTexUtil) return E_FAIL;

    pTexUtil->SetPassState(3, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
    m_pd3dDevice->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    // A linear composite leaves out the display transfer altogether: no gamma, no sRGB writes.
    const bool bLinear = m_Composite.bLinear;
    if (bLinear) bGammaInProgram = false;
    m_pd3dDevice->SetRenderState(D3DRS_SRGBWRITEENABLE, bGammaInProgram || bLinear ? FALSE : TRUE);
    for (DWORD i = 0; i < 3; ++i) m_pd3dDevice->SetTextureStageState(i, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    HRESULT hr = m_pd3dDevice->SetRenderTarget(0, pTarget);
    if (FAILED(hr)) return hr;
    m_pd3dDevice->SetTexture(0, pScene->GetTexture());
    m_pd3dDevice->SetTexture(1, glare.pGlare->GetTexture());
    m_pd3dDevice->SetTexture(2, glare.pGhost->GetTexture());

    CPixelShader* pProgram;
    if (m_nGlareEnc == HDR_ENC_RGBE8Q)
        pProgram = bGammaInProgram ? m_ShaderSet.m_pRG_RestoreGlare_RGBE8Q_SRGB
                                   : m_ShaderSet.m_pRG_RestoreGlare_RGBE8Q_RGB;
    else if (m_nSrcEnc == HDR_ENC_RGBS16)
        pProgram = bGammaInProgram ? m_ShaderSet.m_pRG_RestoreGlare_RGBS16_SRGB
                                   : m_ShaderSet.m_pRG_RestoreGlare_RGBS16_RGB;
    else
        pProgram = bGammaInProgram ? m_ShaderSet.m_pRG_RestoreGlare_RGB_SRGB : m_ShaderSet.m_pRG_RestoreGlare_RGB_RGB;
    if (!pProgram) return E_FAIL;
    m_pd3dDevice->SetVertexShader(nullptr);
    m_pd3dDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX4);
    pProgram->SetShader();

    // Without a glare type (no glare made) nothing but the scene is shown.
    const RESTOREGLARESCALES scales = glare.pGlareType ? ComputeRestoreGlareScales(*glare.pGlareType, fGlareScale)
                                                       : RESTOREGLARESCALES{0.0f, 0.0f};
    const float E = glare.fExposure, G = scales.m_fGlare, Q = scales.m_fGhost;
    // Without the vignette every pixel sits at the centre with a level of 1.
    const float C = m_Composite.bVignette ? kCenterLuminance : 1.0f;
    const float avConstant[4][4] = {{E, E, E, 0}, {G, G, G, 0}, {Q, Q, Q, 0}, {C, C, C, 0}};
    m_pd3dDevice->SetPixelShaderConstantF(0, &avConstant[0][0], 4);

    const D3DXVECTOR4 avRect[4] = {
        D3DXVECTOR4(0, 0, pScene->GetUsedU(), pScene->GetUsedV()),
        D3DXVECTOR4(0, 0, glare.pGlare->GetUsedU(), glare.pGlare->GetUsedV()),
        m_Composite.bVignette ? D3DXVECTOR4(-0.5f, -0.5f, 0.5f, 0.5f) : D3DXVECTOR4(0, 0, 0, 0),
        D3DXVECTOR4(0, 0, 1, 1),
    };
    hr = pTexUtil->DrawQuadRHW4(0, 0, float(nWidth), float(nHeight), avRect);
    m_pd3dDevice->SetPixelShader(nullptr);
    return FAILED(hr) ? hr : S_OK;
}
