// CMyD3DApplication: the information overlay (frame statistics, key and mouse help, status
// values, credit and logo) and the frame-statistics text it shows.
#include "app/my_d3d_application.h"
#include "app/option_tables.h"
#include "app/overlay_text.h"
#include "glare/glare_tables.h"
#include "hdr/tex_util.h"
#include "platform/d3d/debug_group.h"

namespace {
// Colours without alpha; the overlay's opacity goes in the top byte.
constexpr D3DCOLOR kStatsColor = 0xFFFFBF;
constexpr D3DCOLOR kKeyColor = 0xBFFFBF;
constexpr D3DCOLOR kMouseColor = 0xFFBFBF;
constexpr D3DCOLOR kCreditColor = 0xFFBFBFFF;
constexpr float kLogoWidth = 96.0f, kLogoHeight = 48.0f;
constexpr float kLogoAlpha = 0.75f;
// Frame statistics are measured over at least this many seconds.
constexpr double kStatsInterval = 0.2;
}  // namespace

void CMyD3DApplication::BuildKeyLabels() {
    char sz[OVERLAY_TEXT_SIZE];
    FormatKeyLabels(sz, sizeof sz, m_bPlanetDemo, m_bDofUnavailable);
    m_strKeyLabels = sz;
}

void CMyD3DApplication::BuildStatusText() {
    // Only what can be seen: the overlay is shown or still fading.
    if (!(m_fInfoAlphaTarget > 0.01f || m_fInfoAlpha != m_fInfoAlphaTarget)) return;
    STATUSVALUES v;
    v.nGlareType = m_nGlareType;
    v.pszGlareName = g_aGlareType ? g_aGlareType[m_nGlareType].m_strName.GetString() : "";
    v.bAutoExposure = m_Lens.m_bAutoExposure;
    v.fExposureScale = m_Lens.m_fExposureScale;
    v.bPlanetDemo = m_bPlanetDemo;
    v.nMaterial = m_nMaterial;
    v.pszMaterialName = g_aMaterialDef[m_nMaterial].pszName;
    v.bDofUnavailable = m_bDofUnavailable;
    v.nDofType = m_nDofType;
    v.pszDofName = g_aDofTypeOption[m_nDofType].pszName;
    char sz[OVERLAY_TEXT_SIZE];
    FormatStatusText(sz, sizeof sz, v);
    m_strKeyValues = sz;
}

void CMyD3DApplication::UpdateStats() {
    const double fNow = m_timer.GetAbsoluteTime();
    ++m_nStatsFrameCount;
    if (m_nStatsSkip > 0) {
        // The frames after a command or a load would show a slump that is not the renderer's.
        --m_nStatsSkip;
        m_nStatsFrameCount = 0;
        m_fStatsLastTime = fNow;
        return;
    }
    if (fNow - m_fStatsLastTime <= kStatsInterval) return;
    const float fFPS = (float)(m_nStatsFrameCount / (fNow - m_fStatsLastTime));
    SetFrameRate(fFPS);
    m_nStatsFrameCount = 0;
    m_fStatsLastTime = fNow;

    FRAMESTATSVALUES v;
    v.fFPS = fFPS;
    v.nWidth = (int)m_d3dsdBackBuffer.Width;
    v.nHeight = (int)m_d3dsdBackBuffer.Height;
    v.fmtRenderTarget = m_fmtRenderTarget;
    const CRenderTex* pTex0 = m_pRenderTexSet ? m_pRenderTexSet->GetTexture(0) : nullptr;
    v.fmtRenderTexture = pTex0 ? pTex0->GetFormat() : m_fmtRenderTarget;
    v.bDepthBuffer = m_bUseDepthBuffer;
    v.fmtDepthStencil = GetDepthStencilBufferFormat();
    v.nSamples = GetSampleCount();
    FormatFrameStats(m_strFrameStats, v);
}

HRESULT CMyD3DApplication::DrawOverlay() {
    const CDebugGroup group(m_pd3dDevice, "overlay");
    m_pd3dDevice->SetRenderTarget(0, m_pBackBuffer);
    m_pd3dDevice->SetRenderState(D3DRS_SRGBWRITEENABLE, FALSE);
    const float W = (float)m_d3dsdBackBuffer.Width, H = (float)m_d3dsdBackBuffer.Height;
    if (m_pFont && m_fInfoAlpha > 0.01f) {
        // While fading, the lines also shrink toward the first line of their block.
        const D3DCOLOR dwAlpha = (D3DCOLOR)(int)(m_fInfoAlpha * 255.0f) << 24;
        const float a = m_fInfoAlpha;
        m_pFont->DrawText(8, 8, dwAlpha | kStatsColor, m_strFrameStats, FONT_FILTERED, 1.0f, a);
        m_pFont->DrawText(8, 28, dwAlpha | kStatsColor, m_strDeviceStats, FONT_FILTERED, 1.0f, a);
        m_pFont->DrawText(8, H - 88, dwAlpha | kKeyColor, m_strKeyLabels, FONT_FILTERED, 1.0f, a);
        m_pFont->DrawText(164, H - 88, dwAlpha | kKeyColor, m_strKeyValues, FONT_FILTERED, 1.0f, a);
        m_pFont->DrawText(8, 60, dwAlpha | kMouseColor, m_strMouseLabels, FONT_FILTERED, 1.0f, a);
        m_pFont->DrawText(106, 60, dwAlpha | kMouseColor, m_strMouseValues, FONT_FILTERED, 1.0f, a);
    }
    if (m_bShowCredit) {
        if (m_pFont) m_pFont->DrawText(W - 248, H - 40, kCreditColor, m_strCredit, FONT_FILTERED, 1.0f, 1.0f);
        DrawLogo(kLogoAlpha);
    }
    return S_OK;
}

void CMyD3DApplication::DrawLogo(float fAlpha) {
    if (!m_pTexLogo) return;
    CTexUtil* pTexUtil = CTexUtil::GetInstance();
    CTexUtil::ReleaseInstance();
    CPixelShader* pShader = pTexUtil ? pTexUtil->GetShaderSet().m_pT0mulRGBA : nullptr;
    if (!pShader) return;
    IDirect3DDevice9* pDev = m_pd3dDevice;
    pTexUtil->SetPassState(1, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
    pDev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    pDev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    pDev->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    pDev->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    pDev->SetTexture(0, m_pTexLogo);
    pShader->SetShader();
    // The program multiplies by 4: a quarter gives the logo's colour and alpha x fAlpha.
    const float afScale[4] = {0.25f, 0.25f, 0.25f, 0.25f * fAlpha};
    pDev->SetPixelShaderConstantF(0, afScale, 1);
    const float W = (float)m_d3dsdBackBuffer.Width;
    pTexUtil->DrawQuadRHW(
        TexQuad(0.0f, 0.0f, kLogoWidth, kLogoHeight, 1.0f, 1.0f).MovedTo(W - (kLogoWidth + 8.0f), 8.0f));
    pDev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    pDev->SetTexture(0, nullptr);
}
