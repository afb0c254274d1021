// CMyD3DApplication: the per-frame pipeline — frame controls, sub-frames of the scene, their
// average, glare, the luminance measurement and the composite into the back buffer.
#include "app/my_d3d_application.h"

#include "app/option_tables.h"
#include "app/view_cull.h"
#include "appbase/rigid_transform.h"
#include "hdr/hdr_formats.h"
#include "hdr/tex_util.h"
#include "platform/d3d/debug_group.h"

namespace {
// Encoding pairs by technique variant: the sub-frame average (same encoding in and out), and
// the luminance meter reading the reduced frame as linear RGB.
const int g_anCombinePair[HDR_VARIANT_COUNT] = {HDR_PAIR_RGB_RGB, HDR_PAIR_RGBS16_RGBS16, HDR_PAIR_RGBE8Q_RGBE8Q,
                                                HDR_PAIR_RGB_RGB};
const int g_anDecodePair[HDR_VARIANT_COUNT] = {HDR_PAIR_RGB_RGB, HDR_PAIR_RGBS16_RGB, HDR_PAIR_RGBE8Q_RGB,
                                               HDR_PAIR_RGB_RGB};
}  // namespace

SCENESTATE CMyD3DApplication::GetSceneState() const {
    return SCENESTATE{m_nVariant, m_bFillInside, m_pTexDecal, m_vModelTranslation, m_fModelScale, m_fModelRadius};
}

HRESULT CMyD3DApplication::FrameMove() {
    HRESULT hr = CD3DAppDemo::FrameMove();
    if (FAILED(hr)) return hr;
    // Satellites stand still with the view, so that sub-frames show them still too.
    for (SATELLITESLOT& slot : m_aSatellite) {
        if (m_bAutoAnimate)
            slot.pSatellite->Advance(m_fFrameStep);
        else
            slot.pSatellite->HoldStill();
    }
    m_Lens.UpdateExposure(m_fTime, m_pTexIntensity->GetCenterLuminance(), m_fFrameStep);
    m_Lens.UpdateLens(m_pCamera->m_fDistance, m_pCamera->m_fFov, m_pCamera->m_fZoom, m_fModelScale);
    return S_OK;
}

HRESULT CMyD3DApplication::Render() {
    UpdateFrameControls();
    ReportFrameStage(FRAMESTAGE_BEGIN);
    if (FAILED(m_pd3dDevice->BeginScene())) return S_OK;
    // A failed pass ends the scene work of this frame, not the frame.
    RenderHDRScene();
    DrawOverlay();
    m_pd3dDevice->EndScene();
    m_pTexIntensity->ReadBack(0.8f);
    ReportFrameStage(FRAMESTAGE_END);
    return S_OK;
}

// The frame's stages in their order, each taking what the one before wrote.
HRESULT CMyD3DApplication::RenderHDRScene() {
    ResetRenderStates(4);
    m_SceneShading.SetFrameTextures(m_LightEnv.GetEnvironmentTexture(), m_LightEnv.GetIrradianceTexture(),
                                    m_pTexFresnel);
    const int n = GetSampleCount();
    HRESULT hr = RenderSubFrames(n);
    if (FAILED(hr)) return hr;
    ReportFrameStage(FRAMESTAGE_SCENE);
    const CRenderTex* pScene = AverageSubFrames(n);
    ReportFrameStage(FRAMESTAGE_COMBINE);
    pScene = ApplyDepthOfField(pScene);
    ReportFrameStage(FRAMESTAGE_DOF);
    const GLAREOUTPUT glare = RenderGlare(pScene);
    ReportFrameStage(FRAMESTAGE_GLARE);
    MeasureLuminance(glare.pReduced);
    ReportFrameStage(FRAMESTAGE_LUMINANCE);
    hr = Composite(pScene, glare);
    ReportFrameStage(FRAMESTAGE_COMPOSITE);
    return hr;
}

HRESULT CMyD3DApplication::RenderSubFrames(int n) {
    const CDebugGroup group(m_pd3dDevice, "scene");
    m_nSubFramesDrawn = m_nModelDraws = 0;
    for (int i = 0; i < n; ++i) {
        const HRESULT hr = RenderSubFrame(i, 1.0f - float(i) / float(n));
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

const CRenderTex* CMyD3DApplication::AverageSubFrames(int n) {
    const CDebugGroup group(m_pd3dDevice, "combine");
    CRenderTex* pScene = m_pRenderTexSet->GetTexture(0);
    if (n <= 1 || !pScene) return pScene;
    // The depth of field's chain starts with a copy of the scene: the average writes it too, in
    // the same draw, which saves the depth of field the copy.
    CTexUtil* pTexUtil = m_bDofUnavailable ? nullptr : CTexUtil::GetInstance();
    if (pTexUtil) CTexUtil::ReleaseInstance();
    IDirect3DSurface9* pChainTop = pTexUtil ? pTexUtil->GetDofChainTop(DofTypeValue(), *pScene) : nullptr;
    if (m_pRenderTexSet->Combine(0, 1, (UINT)n, g_anCombinePair[m_nVariant], 1.0f, pChainTop) == S_OK && pChainTop)
        pTexUtil->SetDofChainTopWritten(pScene->GetTexture());
    SafeRelease(pChainTop);
    return pScene;
}

HRESULT CMyD3DApplication::RenderSubFrame(int i, float w) {
    const int n = GetSampleCount();
    const int d = n > 1 ? i + 1 : 0;
    const CViewCamera& camera = *m_pCamera;
    const float D = camera.DistanceAt(w), F = camera.FovAt(w);
    const float zn = 0.04f * D, zf = 1024.0f * D;
    const float fAspect = float(m_d3dsdBackBuffer.Width) / float(m_d3dsdBackBuffer.Height);

    D3DXMATRIX matProj, matView, matWorld, matTranslate;
    if (n > 1)
        JitteredPerspective(&matProj, F, fAspect, zn, zf, m_d3dsdBackBuffer.Width, m_d3dsdBackBuffer.Height,
                            m_pSamplePattern->Get((UINT)i));
    else
        D3DXMatrixPerspectiveFovLH(&matProj, F, fAspect, zn, zf);
    const D3DXMATRIX matCamera = camera.CameraFrameAt(w), matRotation = camera.ModelRotationAt(w);
    RigidInverse(&matView, &matCamera);
    D3DXMatrixTranslation(&matTranslate, m_vModelTranslation.x, m_vModelTranslation.y, m_vModelTranslation.z);
    matWorld = matTranslate * matRotation;

    m_SceneShading.SetSubFrameValues(m_Lens.m_fFocalDistance, m_fModelScale);
    const bool bVisible = IsMaterialVisible(m_CurrentMaterial);
    HRESULT hr = m_pRenderTexSet->SetRenderTarget(true, d, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    if (FAILED(hr)) return hr;

    const SCENESTATE state = GetSceneState();
    SceneMeshOf<CPrimitive> model(m_pPrimitive), sky(m_pPrimSky, &m_SkyPatches);
    IDirect3DDevice9* pDev = m_pd3dDevice;
    pDev->SetRenderState(D3DRS_ZENABLE, TRUE);
    if (!m_bPlanetDemo) {
        // Depth first, so that the colour pass shades each pixel once and the sky fills the rest.
        if (bVisible) {
            pDev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
            pDev->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
            pDev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            m_SceneShading.DrawModel(matWorld, matView, matProj, SCENE_FORM_DEPTH, m_CurrentMaterial, state, model);
        }
        pDev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        pDev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        pDev->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        if (bVisible) {
            m_SceneShading.DrawModel(matWorld, matView, matProj, SCENE_FORM_COLOR, m_CurrentMaterial, state, model);
            ++m_nModelDraws;
        }
    } else {
        // Planet mode: the planet and its satellites in one depth-writing colour pass.
        pDev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        if (bVisible) {
            pDev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            DrawPlanet(matWorld, matView, matProj, w);
            ++m_nModelDraws;
        }
        pDev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    }
    m_SceneShading.DrawSky(matView, matProj, D, state, sky);
    ++m_nSubFramesDrawn;
    return S_OK;
}

void CMyD3DApplication::DrawPlanet(const D3DXMATRIX& W, const D3DXMATRIX& V, const D3DXMATRIX& P, float w) {
    const SCENESTATE state = GetSceneState();
    SceneMeshOf<CPrimitive> model(m_pPrimitive, &m_ModelPatches);
    D3DXMATRIX matPlanet;
    D3DXMatrixScaling(&matPlanet, 0.28f, 0.28f, 0.28f);
    m_SceneShading.ApplyMaterial(m_CurrentMaterial, true, state);
    m_SceneShading.SetModelMatrices(matPlanet * W, V, P, state, model);
    // Each draw leaves out the patches outside the view and those turned away from the eye.
    m_SceneShading.DrawWithTechnique(nullptr, model, D3DXFX_DONOTSAVESTATE, &m_SceneShading.GetModelView());
    const D3DXMATRIX matViewProj = V * P;
    for (const SATELLITESLOT& slot : m_aSatellite) {
        const D3DXMATRIX matWorld = slot.pSatellite->GetTransform(w) * W;
        m_SceneShading.ApplyMaterial(m_pMaterials[slot.nMaterial], true, state);
        m_SceneShading.SetModelMatrices(matWorld, V, P, state, model);
        // Most satellites are outside the view; only their draws are skipped, the effect state
        // stays as it would be after them.
        if (m_bModelBox && IsBoxOutsideView(m_vModelBoxMin, m_vModelBoxMax, matWorld * matViewProj, VIEW_CULL_GUARD))
            continue;
        m_SceneShading.DrawWithTechnique(nullptr, model, D3DXFX_DONOTSAVESTATE, &m_SceneShading.GetModelView());
    }
}

UINT CMyD3DApplication::DofTypeValue() const { return (UINT)g_aDofTypeOption[m_nDofType].nValue; }

const CRenderTex* CMyD3DApplication::ApplyDepthOfField(const CRenderTex* pScene) {
    // Both floating-point variants (0 and 3) carry the blur amount in the scene's alpha, so both
    // draw the depth of field their menu offers; the packed variants offer none.
    if (m_bDofUnavailable) return pScene;
    const CDebugGroup group(m_pd3dDevice, "depth of field");
    CTexUtil* pTexUtil = CTexUtil::GetInstance();
    CTexUtil::ReleaseInstance();
    if (!pTexUtil) return pScene;
    // The scene, texture 0, is blurred in place through textures 1 and 2, which hold no more
    // sub-frames now.
    const float fAspect = float(m_d3dsdBackBuffer.Width) / float(m_d3dsdBackBuffer.Height);
    pTexUtil->DepthOfField(DofTypeValue(), m_pRenderTexSet, 0, 0, 1, 2, fAspect, m_Lens.m_fBlurScale,
                           m_Lens.m_fLensParam, true);
    return m_pRenderTexSet->GetTexture(0);
}

GLAREOUTPUT CMyD3DApplication::RenderGlare(const CRenderTex* pScene) {
    const CDebugGroup group(m_pd3dDevice, "glare");
    GLAREOUTPUT glare;
    m_pRenderGlare->Render(pScene, m_Lens.m_fExposureScale, m_nGlareType, nullptr, m_fFrameStep, m_pCamera->FovAt(1.0f),
                           m_Lens.m_fLensParam, &glare);
    return glare;
}

void CMyD3DApplication::MeasureLuminance(const CRenderTex* pReduced) {
    const CDebugGroup group(m_pd3dDevice, "luminance");
    m_pTexIntensity->Measure(pReduced, m_Lens.m_fExposureScale / 16.0f, g_anDecodePair[m_nVariant]);
}

bool CMyD3DApplication::IsGammaInProgram() const {
    return ::IsGammaInProgram(m_dwBackBufferUsage & D3DUSAGE_QUERY_SRGBWRITE, m_nVariant, m_dwDeviceQuirks);
}

HRESULT CMyD3DApplication::Composite(const CRenderTex* pScene, const GLAREOUTPUT& glare) {
    const CDebugGroup group(m_pd3dDevice, "composite");
    HRESULT hr = m_pRenderGlare->RestoreGlare(m_pBackBuffer, (int)m_d3dsdBackBuffer.Width,
                                              (int)m_d3dsdBackBuffer.Height, pScene, glare, m_Lens.m_fGlareScale,
                                              IsGammaInProgram());
    // The next frame renders into the scene texture again.
    m_pd3dDevice->SetTexture(0, nullptr);
    return hr;
}
