// CTexUtil: the iris-shaped depth of field (gathers of the passes planned in hdr/dof_kernels.h).
#include "hdr/dof_kernels.h"
#include "hdr/render_tex_set.h"
#include "hdr/tex_util.h"

namespace {
// Staging of one pass: c0 blurScale, c1.. the offsets (the passes are not reentrant).
D3DXVECTOR4 g_avDofConstant[1 + DOF_MAX_OFFSETS];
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

CPixelShader* DofProgram(const TEXSHADERSET& set, DOFPROGRAM program) {
    switch (program) {
        case DOFPROGRAM_GATHER6: return set.m_pDofGather6;
        case DOFPROGRAM_GATHER7: return set.m_pDofGather7;
        case DOFPROGRAM_GATHER8: return set.m_pDofGather8;
        case DOFPROGRAM_GATHER8RING: return set.m_pDofGather8Ring;
        case DOFPROGRAM_AVERAGE:
        default: return set.m_pT0T1madRGBA;
    }
}
}  // namespace

HRESULT CTexUtil::DepthOfField(UINT nType, CRenderTexSet* pSet, int nSource, int nDest, int nWork1, int nWork2,
                               float fAspect, float fBlurScale, float fAngle, bool bSetState) {
    if (!m_pd3dDevice) return E_FAIL;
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
    pDev->SetVertexShader(nullptr);
    pDev->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    for (UINT i = 0; i < plan.nPasses; ++i) {
        const DOFPASS& pass = plan.aPass[i];
        pSet->SetRenderTarget(false, indices.an[pass.target], 0, 0, 1.0f, 0);
        if (pass.source0 != DOFTEXTURE_NONE) pDev->SetTexture(0, indices.Texture(*pSet, pass.source0));
        // Only the average reads stage 1; anything left there could be this pass's target.
        pDev->SetTexture(1, indices.Texture(*pSet, pass.source1));
        CPixelShader* pProgram = DofProgram(m_ShaderSet, pass.program);
        if (pProgram) pProgram->SetShader();
        if (pass.program == DOFPROGRAM_AVERAGE) {
            pDev->SetPixelShaderConstantF(0, &g_avAverageWeight[0].x, 2);
            pDev->SetPixelShaderConstantF(kAverageOffsetRegister, &g_vAverageOffset.x, 1);
        } else {
            g_avDofConstant[0] = DofBlurScale(fBlurScale, fAspect, pFirst->GetWidth(), pFirst->GetHeight(), u, v,
                                              pass.fCentreWeight);
            for (UINT k = 0; k < pass.nOffsets; ++k) g_avDofConstant[1 + k] = pass.avOffset[k];
            pDev->SetPixelShaderConstantF(0, &g_avDofConstant[0].x, 1 + pass.nOffsets);
        }
        DrawQuadRHW(TexQuad(0, 0, W, H, u, v));
    }
    return S_OK;
}
