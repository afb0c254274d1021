// CTexUtil: the iris-shaped depth of field (gathers of the passes planned in hdr/dof_kernels.h)
// and the pre-filtered mip chain of the source that the first gathers read.
#include <algorithm>

#include "hdr/dof_kernels.h"
#include "hdr/render_tex_set.h"
#include "hdr/tex_util.h"

namespace {
// Staging of one pass: c0 blurScale, c1.. the offsets, a pair's second offsets from
// DOF_SECOND_OFFSET_REGISTER (the passes are not reentrant).
D3DXVECTOR4 g_avDofConstant[DOF_SECOND_OFFSET_REGISTER + DOF_MAX_OFFSETS];
D3DXVECTOR4 g_vDofLevel;   // DOF_LOD_REGISTER of the pre-filtered gathers
D3DXVECTOR4 g_vDofReduce;  // the reduction's c0: the bound on the blur amount
// The atlas reductions' c2.. (the last texels of the levels below).
D3DXVECTOR4 g_avDofAtlas[DOF_ATLAS_LEVELS_MAX - 1];
// The average of the pentagon's two gathers: c0, c1 weights, c16 offset.
const D3DXVECTOR4 g_avAverageWeight[2] = {D3DXVECTOR4(0.5f, 0.5f, 0.5f, 0.5f), D3DXVECTOR4(0.5f, 0.5f, 0.5f, 0.5f)};
const D3DXVECTOR4 g_vAverageOffset(0.0f, 0.0f, 0.0f, 0.0f);
constexpr UINT kAverageOffsetRegister = 16;

// The set's indices of the texture roles; negative arguments are the set's current texture.
struct DofIndices {
    int an[5];  // by DOFTEXTURE
    DofIndices(const CRenderTexSet& set, int nSource, int nDest, int nWork1, int nWork2) {
        const int nCurrent = set.GetCurrent();
        an[DOFTEXTURE_NONE] = -1;
        an[DOFTEXTURE_SOURCE] = nSource < 0 ? nCurrent : nSource;
        an[DOFTEXTURE_WORK1] = nWork1 < 0 ? nCurrent : nWork1;
        an[DOFTEXTURE_WORK2] = nWork2 < 0 ? nCurrent : nWork2;
        an[DOFTEXTURE_DEST] = nDest < 0 ? nCurrent : nDest;
    }
    IDirect3DTexture9* Texture(const CRenderTexSet& set, DOFTEXTURE role) const {
        const CRenderTex* p = role == DOFTEXTURE_NONE ? nullptr : set.GetTexture(UINT(an[role]));
        return p ? p->GetTexture() : nullptr;
    }
};

// Whether every texture the plan reads or writes exists in the set.
bool HasTextures(const DOFPLAN& plan, const CRenderTexSet& set, const DofIndices& indices) {
    for (UINT i = 0; i < plan.nPasses; ++i) {
        const DOFPASS& pass = plan.aPass[i];
        for (DOFTEXTURE role : {pass.source0, pass.source1, pass.target})
            if (role != DOFTEXTURE_NONE && !indices.Texture(set, role)) return false;
    }
    return true;
}

CPixelShader* DofProgram(const TEXSHADERSET& set, DOFPROGRAM program, bool bPrefiltered) {
    switch (program) {
        case DOFPROGRAM_GATHER6: return bPrefiltered ? set.m_pDofGather6Prefiltered : set.m_pDofGather6;
        case DOFPROGRAM_GATHER7: return bPrefiltered ? set.m_pDofGather7Prefiltered : set.m_pDofGather7;
        case DOFPROGRAM_GATHER8: return bPrefiltered ? set.m_pDofGather8Prefiltered : set.m_pDofGather8;
        case DOFPROGRAM_GATHER8RING: return bPrefiltered ? set.m_pDofGather8RingPrefiltered : set.m_pDofGather8Ring;
        case DOFPROGRAM_AVERAGE:
        default: return set.m_pT0T1madRGBA;
    }
}

// Whether pass i and the next are the pentagon's two pre-filtered gathers, which one program
// draws into two targets in one pass: the second reads what the first read, at the same level.
bool IsGatherPair(const DOFPLAN& plan, UINT i) {
    if (i + 1 >= plan.nPasses) return false;
    const DOFPASS &first = plan.aPass[i], &second = plan.aPass[i + 1];
    return first.program == DOFPROGRAM_GATHER7 && second.program == DOFPROGRAM_GATHER8RING && first.bPrefiltered &&
           second.bPrefiltered && first.fSpacing == second.fSpacing && second.source0 == DOFTEXTURE_NONE;
}

// The surface of one level; null when there is none. The caller releases it.
IDirect3DSurface9* Level(IDirect3DTexture9* pTexture, UINT nLevel) {
    IDirect3DSurface9* pSurface = nullptr;
    return SUCCEEDED(pTexture->GetSurfaceLevel(nLevel, &pSurface)) ? pSurface : nullptr;
}
}  // namespace

void CTexUtil::ReleaseDofChain() {
    SafeRelease(m_pDofChain);
    SafeRelease(m_pDofAtlas);
    m_pDofChainTopOf = nullptr;
}

IDirect3DSurface9* CTexUtil::GetDofChainTop(UINT nType, const CRenderTex& source) {
    DOFPLAN plan;
    IDirect3DTexture9* pSource = source.GetTexture();
    if (!m_pd3dDevice || !pSource || !DofMakePlan(nType, 0.0f, &plan)) return nullptr;
    const UINT nLevels = DofChainLevels(plan, source.GetTexHeight(), kDofChainLevelLimit);
    return SUCCEEDED(FitDofChain(pSource, nLevels)) ? Level(m_pDofChain, 0) : nullptr;
}

HRESULT CTexUtil::FitDofChain(IDirect3DTexture9* pSource, UINT nLevels) {
    D3DSURFACE_DESC source;
    if (FAILED(pSource->GetLevelDesc(0, &source))) return E_FAIL;
    if (m_pDofChain) {
        D3DSURFACE_DESC chain;
        if (SUCCEEDED(m_pDofChain->GetLevelDesc(0, &chain)) && chain.Width == source.Width &&
            chain.Height == source.Height && chain.Format == source.Format && m_pDofChain->GetLevelCount() >= nLevels)
            return S_OK;
        ReleaseDofChain();
    }
    const HRESULT hr = m_pd3dDevice->CreateTexture(source.Width, source.Height, nLevels, D3DUSAGE_RENDERTARGET,
                                                   source.Format, D3DPOOL_DEFAULT, &m_pDofChain, nullptr);
    return SUCCEEDED(hr) ? S_FALSE : hr;
}

HRESULT CTexUtil::BuildDofChain(IDirect3DTexture9* pSource, UINT nLevels, float fBound, bool bTopWritten) {
    IDirect3DDevice9* pDev = m_pd3dDevice;
    HRESULT hr = S_OK;
    if (!bTopWritten) {
        IDirect3DSurface9* pFrom = Level(pSource, 0);
        IDirect3DSurface9* pTo = Level(m_pDofChain, 0);
        hr = pFrom && pTo ? pDev->StretchRect(pFrom, nullptr, pTo, nullptr, D3DTEXF_POINT) : E_FAIL;
        SafeRelease(pFrom);
        SafeRelease(pTo);
    }
    if (FAILED(hr) || !m_ShaderSet.m_pDofReduce) return E_FAIL;
    pDev->SetDepthStencilSurface(nullptr);
    pDev->SetTexture(1, nullptr);
    // Level 1 is reduced from the source, each further level k + 1 from level k of the chain
    // itself: the stage reads the one level MAXMIPLEVEL (no mip filter), so the level being
    // drawn is not read.
    pDev->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    g_vDofReduce = D3DXVECTOR4(fBound, 0.0f, 0.0f, 0.0f);
    pDev->SetPixelShaderConstantF(0, &g_vDofReduce.x, 1);
    for (UINT k = 0; k + 1 < nLevels && SUCCEEDED(hr); ++k) {
        // After level 1, the next levels in one pass where the chain's format allows.
        if (k == 1) k += BuildDofAtlasLevels(nLevels);
        if (k + 1 >= nLevels) break;
        IDirect3DSurface9* pDraw = Level(m_pDofChain, k + 1);
        D3DSURFACE_DESC desc{};
        hr = pDraw ? pDraw->GetDesc(&desc) : E_FAIL;
        if (SUCCEEDED(hr)) hr = pDev->SetRenderTarget(0, pDraw);
        if (SUCCEEDED(hr)) {
            m_ShaderSet.m_pDofReduce->SetShader();
            pDev->SetTexture(0, k == 0 ? static_cast<IDirect3DBaseTexture9*>(pSource) : m_pDofChain);
            pDev->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, k);
            const float fW = float(desc.Width), fH = float(desc.Height);
            DrawQuadRHW(TexQuad(fW, fH, fW, fH, 1.0f, 1.0f));
        }
        SafeRelease(pDraw);
    }
    pDev->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 0);
    return hr;
}

UINT CTexUtil::BuildDofAtlasLevels(UINT nLevels) {
    IDirect3DDevice9* pDev = m_pd3dDevice;
    D3DSURFACE_DESC aDesc[DOF_ATLAS_LEVELS_MAX];
    UINT anWidth[DOF_ATLAS_LEVELS_MAX], anHeight[DOF_ATLAS_LEVELS_MAX];
    const UINT nCount = std::min(nLevels > 2 ? nLevels - 2 : 0u, DOF_ATLAS_LEVELS_MAX);
    for (UINT i = 0; i < nCount; ++i) {
        if (FAILED(m_pDofChain->GetLevelDesc(2 + i, &aDesc[i]))) return 0;
        anWidth[i] = aDesc[i].Width;
        anHeight[i] = aDesc[i].Height;
    }
    const int nFormat = nCount == 0                               ? -1
                        : aDesc[0].Format == D3DFMT_A16B16G16R16F ? 0
                        : aDesc[0].Format == D3DFMT_A32B32G32R32F ? 1
                                                                  : -1;
    if (nFormat < 0) return 0;
    CPixelShader* const* apProgram = m_ShaderSet.m_apDofReduceAtlas[nFormat];
    for (UINT i = 0; i < nCount; ++i)
        if (!apProgram[i]) return 0;
    DOFATLAS layout;
    DofAtlasLayout(anWidth, anHeight, nCount, &layout);
    D3DCAPS9 caps{};
    const bool bNonPow2 = SUCCEEDED(pDev->GetDeviceCaps(&caps)) &&
                          (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;
    UINT nTexWidth = 0, nTexHeight = 0;
    CRenderTex::AllocatedSize(layout.nWidth, layout.nHeight, false, bNonPow2, &nTexWidth, &nTexHeight);
    D3DSURFACE_DESC atlas{};
    if (m_pDofAtlas && (FAILED(m_pDofAtlas->GetLevelDesc(0, &atlas)) || atlas.Width != nTexWidth ||
                        atlas.Height != nTexHeight || atlas.Format != aDesc[0].Format))
        SafeRelease(m_pDofAtlas);
    if (!m_pDofAtlas && FAILED(pDev->CreateTexture(nTexWidth, nTexHeight, 1, D3DUSAGE_RENDERTARGET, aDesc[0].Format,
                                                   D3DPOOL_DEFAULT, &m_pDofAtlas, nullptr)))
        return 0;
    IDirect3DSurface9* pAtlas = Level(m_pDofAtlas, 0);
    if (!pAtlas || FAILED(pDev->SetRenderTarget(0, pAtlas))) {
        SafeRelease(pAtlas);
        return 0;
    }
    pDev->SetTexture(0, m_pDofChain);
    pDev->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 1);
    for (UINT i = 0; i + 1 < nCount; ++i)
        g_avDofAtlas[i] = D3DXVECTOR4(float(aDesc[i].Width - 1), float(aDesc[i].Height - 1), 0.0f, 0.0f);
    pDev->SetPixelShaderConstantF(2, &g_avDofAtlas[0].x, DOF_ATLAS_LEVELS_MAX - 1);
    // The strips of one level in one draw, their texture coordinates the level's texels.
    static_assert(DOF_ATLAS_STRIPS_PER_LEVEL <= TEXUTIL_MAX_QUADS, "a level's strips in one draw");
    TEXQUAD aQuad[DOF_ATLAS_STRIPS_PER_LEVEL];
    for (UINT i = 0; i < layout.nStrips;) {
        const UINT nLevel = layout.aStrip[i].nLevel;
        const float fW = float(aDesc[nLevel].Width);
        UINT n = 0;
        for (; i < layout.nStrips && layout.aStrip[i].nLevel == nLevel; ++i, ++n) {
            const DOFATLASSTRIP& strip = layout.aStrip[i];
            const float fFirst = float(strip.nFirstRow), fRows = float(strip.nRows);
            TEXQUAD& quad = aQuad[n];
            quad = TexQuad(float(nTexWidth), float(nTexHeight), fW, fRows, fW, fFirst + fRows);
            quad.v0 = fFirst;
            quad = quad.MovedTo(float(strip.x), float(strip.y));
        }
        apProgram[nLevel]->SetShader();
        DrawQuadsRHW(aQuad, n);
    }
    // Every strip copied, or the levels below the first that failed.
    UINT nMade = nCount;
    for (UINT i = 0; i < layout.nStrips && layout.aStrip[i].nLevel < nMade; ++i) {
        const DOFATLASSTRIP& strip = layout.aStrip[i];
        IDirect3DSurface9* pLevel = Level(m_pDofChain, 2 + strip.nLevel);
        const LONG w = LONG(aDesc[strip.nLevel].Width), h = LONG(strip.nRows);
        const RECT from = {LONG(strip.x), LONG(strip.y), LONG(strip.x) + w, LONG(strip.y) + h};
        const RECT to = {0, LONG(strip.nFirstRow), w, LONG(strip.nFirstRow) + h};
        const HRESULT hr = pLevel ? pDev->StretchRect(pAtlas, &from, pLevel, &to, D3DTEXF_POINT) : E_FAIL;
        SafeRelease(pLevel);
        if (FAILED(hr)) nMade = strip.nLevel;
    }
    SafeRelease(pAtlas);
    return nMade;
}

HRESULT CTexUtil::DepthOfField(UINT nType, CRenderTexSet* pSet, int nSource, int nDest, int nWork1, int nWork2,
                               float fAspect, float fBlurScale, float fAngle, bool bSetState) {
    if (!m_pd3dDevice) return E_FAIL;
    // What a pass before wrote into the chain's level 0 serves this call only.
    IDirect3DTexture9* const pTopOf = m_pDofChainTopOf;
    m_pDofChainTopOf = nullptr;
    if (nType == DOFTYPE_DISABLE) return S_OK;
    IDirect3DDevice9* pDev = m_pd3dDevice;
    if (bSetState) {
        SetPassState(2, D3DTEXF_LINEAR, TEXUTIL_KEEP);
        pDev->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0);
        pDev->SetRenderState(D3DRS_DITHERENABLE, FALSE);
        pDev->SetRenderState(D3DRS_SRGBWRITEENABLE, FALSE);
        pDev->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        pDev->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }
    DOFPLAN plan;
    if (!DofMakePlan(nType, fAngle, &plan)) return S_OK;
    if (!pSet) return E_FAIL;
    const DofIndices indices(*pSet, nSource, nDest, nWork1, nWork2);
    // A set too small for the type (two textures cannot hold the pentagon's or the large
    // hexagon's intermediates) draws nothing.
    if (!HasTextures(plan, *pSet, indices)) return E_FAIL;

    const CRenderTex* pFirst = pSet->GetTexture(0);
    const float W = float(pFirst->GetWidth()), H = float(pFirst->GetHeight());
    const float u = pFirst->GetUsedU(), v = pFirst->GetUsedV();
    const float fBound = DofAmountBound(plan, fBlurScale);
    pDev->SetVertexShader(nullptr);
    pDev->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    // Without its chain (no memory for it) the first passes read level 0 of the source instead.
    IDirect3DTexture9* pSource = indices.Texture(*pSet, DOFTEXTURE_SOURCE);
    const UINT nLevels = DofChainLevels(plan, pFirst->GetTexHeight(), kDofChainLevelLimit);
    const HRESULT hrFit = FitDofChain(pSource, nLevels);
    const bool bTopWritten = hrFit == S_OK && pTopOf == pSource;
    const bool bChain = SUCCEEDED(hrFit) && SUCCEEDED(BuildDofChain(pSource, nLevels, fBound, bTopWritten));
    D3DCAPS9 caps{};
    const bool bTwoTargets = SUCCEEDED(pDev->GetDeviceCaps(&caps)) && caps.NumSimultaneousRTs >= 2 &&
                             m_ShaderSet.m_pDofGather7And8RingPrefiltered;
    for (UINT i = 0; i < plan.nPasses; ++i) {
        const DOFPASS& pass = plan.aPass[i];
        const bool bPrefiltered = bChain && pass.bPrefiltered;
        const DOFPASS* pSecond = bPrefiltered && bTwoTargets && IsGatherPair(plan, i) ? &plan.aPass[++i] : nullptr;
        pSet->SetRenderTarget(false, indices.an[pass.target], 0, 0, 1.0f, 0);
        if (pSecond) pDev->SetRenderTarget(1, pSet->GetTexture(UINT(indices.an[pSecond->target]))->GetSurface());
        if (pass.source0 != DOFTEXTURE_NONE)
            pDev->SetTexture(0, bPrefiltered ? m_pDofChain : indices.Texture(*pSet, pass.source0));
        // One level per pixel (the nearest to the spacing, rounded up): a blend of two levels
        // would double the samples the gathers take.
        pDev->SetSamplerState(0, D3DSAMP_MIPFILTER, bPrefiltered ? D3DTEXF_POINT : D3DTEXF_NONE);
        // Only the average reads stage 1; anything left there could be this pass's target.
        pDev->SetTexture(1, indices.Texture(*pSet, pass.source1));
        CPixelShader* pProgram = pSecond ? m_ShaderSet.m_pDofGather7And8RingPrefiltered
                                         : DofProgram(m_ShaderSet, pass.program, bPrefiltered);
        if (pProgram) pProgram->SetShader();
        if (pass.program == DOFPROGRAM_AVERAGE) {
            pDev->SetPixelShaderConstantF(0, &g_avAverageWeight[0].x, 2);
            pDev->SetPixelShaderConstantF(kAverageOffsetRegister, &g_vAverageOffset.x, 1);
        } else {
            g_avDofConstant[0] = DofBlurScale(fBlurScale, fAspect, pFirst->GetWidth(), pFirst->GetHeight(), u, v,
                                              fBound, pass.fCentreWeight);
            for (UINT k = 0; k < pass.nOffsets; ++k) g_avDofConstant[1 + k] = pass.avOffset[k];
            pDev->SetPixelShaderConstantF(0, &g_avDofConstant[0].x, 1 + pass.nOffsets);
            if (bPrefiltered) {
                g_vDofLevel = D3DXVECTOR4(DofLodScale(pass, fBlurScale, pFirst->GetHeight()), 0.0f, 0.0f, 0.0f);
                pDev->SetPixelShaderConstantF(DOF_LOD_REGISTER, &g_vDofLevel.x, 1);
            }
            if (pSecond) {
                D3DXVECTOR4* pOffsets = &g_avDofConstant[DOF_SECOND_OFFSET_REGISTER];
                for (UINT k = 0; k < pSecond->nOffsets; ++k) pOffsets[k] = pSecond->avOffset[k];
                pDev->SetPixelShaderConstantF(DOF_SECOND_OFFSET_REGISTER, &pOffsets->x, pSecond->nOffsets);
            }
        }
        DrawQuadRHW(TexQuad(0, 0, W, H, u, v));
        if (pSecond) pDev->SetRenderTarget(1, nullptr);
    }
    pDev->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    return S_OK;
}
