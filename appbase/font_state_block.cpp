/*
 * Holds one set of device state values and moves it to or from a Direct3D device. Three constant
 * tables name the render, stage and sampler states, and the value arrays run parallel to them, so
 * Capture and Apply touch the same states in the same order. SetTextState fills a block without
 * needing a device. The caller's values have to be captured before the text block is applied, or
 * the text values would be saved instead.
 */
#include "appbase/font_state_block.h"

namespace {
struct STAGESTATE {
    DWORD dwStage;
    D3DTEXTURESTAGESTATETYPE type;
    DWORD dwTextValue;
};

// Entry i here belongs to entry i of g_adwTextRender and of m_adwRender. A state added or moved
// must change in both tables, and RENDER_STATES must match their length.
const D3DRENDERSTATETYPE g_aRenderState[CFontStateBlock::RENDER_STATES] = {
    D3DRS_ZENABLE,
    D3DRS_ALPHABLENDENABLE,
    D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,
    D3DRS_ALPHATESTENABLE,
    D3DRS_ALPHAREF,
    D3DRS_ALPHAFUNC,
    D3DRS_FILLMODE,
    D3DRS_CULLMODE,
    D3DRS_STENCILENABLE,
    D3DRS_CLIPPLANEENABLE,
    D3DRS_VERTEXBLEND,
    D3DRS_INDEXEDVERTEXBLENDENABLE,
    D3DRS_FOGENABLE,
    D3DRS_CLIPPING,
    D3DRS_COLORWRITEENABLE,
};
// The text values of the render states above, after D3DRS_ZENABLE (which depends on the font).
const DWORD g_adwTextRender[CFontStateBlock::RENDER_STATES] = {
    0,
    TRUE,
    D3DBLEND_SRCALPHA,
    D3DBLEND_INVSRCALPHA,
    TRUE,
    8,
    D3DCMP_GREATEREQUAL,
    D3DFILL_SOLID,
    D3DCULL_CCW,
    FALSE,
    0,
    0,
    FALSE,
    FALSE,
    TRUE,
    15,
};

// Stage 0 multiplies texture by vertex colour, for colour and alpha alike; stage 1 is disabled so
// that nothing a caller set up there is blended in.
const STAGESTATE g_aStageState[CFontStateBlock::STAGE_STATES] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE}, {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_TEXCOORDINDEX, 0},         {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},  {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

const D3DSAMPLERSTATETYPE g_aSamplerState[CFontStateBlock::SAMPLER_STATES] = {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER,
                                                                              D3DSAMP_MIPFILTER};
}  // namespace

CFontStateBlock::~CFontStateBlock() { Hold(nullptr, nullptr); }

void CFontStateBlock::Hold(IDirect3DBaseTexture9* pTexture, IDirect3DPixelShader9* pShader) {
    // The new objects are referenced before the old ones are released. If the same texture is held
    // again and this block has its last reference, the other order would destroy it. Null pointers
    // are accepted and simply empty the block.
    if (pTexture) pTexture->AddRef();
    if (pShader) pShader->AddRef();
    SafeRelease(m_pTexture);
    SafeRelease(m_pPixelShader);
    m_pTexture = pTexture;
    m_pPixelShader = pShader;
}

void CFontStateBlock::SetTextState(IDirect3DTexture9* pTexture, DWORD dwFVF, bool bZEnable) {
    for (int i = 0; i < RENDER_STATES; ++i) m_adwRender[i] = g_adwTextRender[i];
    // Overwrites the placeholder in slot 0, so D3DRS_ZENABLE must stay first in the table.
    m_adwRender[0] = bZEnable ? TRUE : FALSE;
    for (int i = 0; i < STAGE_STATES; ++i) m_adwStage[i] = g_aStageState[i].dwTextValue;
    for (int i = 0; i < SAMPLER_STATES; ++i) m_adwSampler[i] = D3DTEXF_POINT;
    // Text is drawn by the fixed-function stages, so the block holds no pixel shader and Apply
    // switches off the caller's.
    Hold(pTexture, nullptr);
    m_dwFVF = dwFVF;
}

void CFontStateBlock::Capture(IDirect3DDevice9* pDevice) {
    for (int i = 0; i < RENDER_STATES; ++i) pDevice->GetRenderState(g_aRenderState[i], &m_adwRender[i]);
    for (int i = 0; i < STAGE_STATES; ++i)
        pDevice->GetTextureStageState(g_aStageState[i].dwStage, g_aStageState[i].type, &m_adwStage[i]);
    for (int i = 0; i < SAMPLER_STATES; ++i) pDevice->GetSamplerState(0, g_aSamplerState[i], &m_adwSampler[i]);
    IDirect3DBaseTexture9* pTexture = nullptr;
    IDirect3DPixelShader9* pShader = nullptr;
    // A failed getter leaves the pointer null, so Apply later unbinds that slot instead of using
    // an undefined pointer.
    if (FAILED(pDevice->GetTexture(0, &pTexture))) pTexture = nullptr;
    if (FAILED(pDevice->GetPixelShader(&pShader))) pShader = nullptr;
    Hold(pTexture, pShader);
    SafeRelease(pTexture);  // the getters' references; Hold keeps its own
    SafeRelease(pShader);
    if (FAILED(pDevice->GetFVF(&m_dwFVF))) m_dwFVF = 0;
}

void CFontStateBlock::Apply(IDirect3DDevice9* pDevice) const {
    for (int i = 0; i < RENDER_STATES; ++i) pDevice->SetRenderState(g_aRenderState[i], m_adwRender[i]);
    for (int i = 0; i < STAGE_STATES; ++i)
        pDevice->SetTextureStageState(g_aStageState[i].dwStage, g_aStageState[i].type, m_adwStage[i]);
    for (int i = 0; i < SAMPLER_STATES; ++i) pDevice->SetSamplerState(0, g_aSamplerState[i], m_adwSampler[i]);
    pDevice->SetTexture(0, m_pTexture);
    pDevice->SetPixelShader(m_pPixelShader);
    // Zero stands for no vertex format, in which case the device keeps the one it has.
    if (m_dwFVF) pDevice->SetFVF(m_dwFVF);
}
