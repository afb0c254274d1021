/*
 * Draws the model and the sky through an effect whose techniques and parameters Attach looks up by
 * name beforehand; without an effect the draws return E_FAIL. For the colour form DrawModel
 * applies the material, then the matrices and mesh bindings, then runs the passes; the depth and
 * depth-of-field forms skip the material and name their own technique. DrawSky follows the same
 * path with its own matrices. The frame textures and sub-frame values stay in the effect between
 * draws, so they must be set before the draws that rely on them.
 */
#include "app/scene_shading.h"

#include <string>

#include "app/scene_matrices.h"
#include "appbase/rigid_transform.h"

// Attach stores handles by position in this table, while the draws read them by SCENE_TECH_
// constant, so the order must follow those constants. The strings are lookup keys: their spelling,
// "Metalic" included, has to match the effect's.
const char* const g_aszSceneTechnique[SCENE_TECH_COUNT] = {
    "tech_Sky",
    "tech_SolidPerVertex",
    "tech_SolidPerPixel",
    "tech_DecalPerPixel",
    "tech_MetalicPerVertex",
    "tech_MetalicPerPixel",
    "tech_TransparentPerPixel",
    "tech_TransparentFillPerPixel",
};

// A missing name does not stop the search: the remaining handles are still fetched and the effect
// stays attached, while E_FAIL reports that something was not found. Draws whose technique was
// found can still run after such a result.
HRESULT CSceneShading::Attach(ID3DXEffect* pEffect) {
    Detach();
    m_pEffect = pEffect;
    if (!pEffect) return E_FAIL;
    bool bAll = true;
    auto parameter = [&](const char* pszName) {
        D3DXHANDLE h = pEffect->GetParameterByName(nullptr, pszName);
        bAll = bAll && h;
        return h;
    };
    auto technique = [&](const std::string& name) {
        D3DXHANDLE h = pEffect->GetTechniqueByName(name.c_str());
        bAll = bAll && h;
        return h;
    };
    // Each base name is joined with each variant's suffix here, so that choosing a technique while
    // drawing is an array access and not a string search.
    for (int t = 0; t < SCENE_TECH_COUNT; ++t)
        for (int v = 0; v < HDR_VARIANT_COUNT; ++v)
            m_ahTechnique[t][v] = technique(std::string(g_aszSceneTechnique[t]) + GetTechniqueVariantSuffix(v));
    m_hTechDepth = technique("tech_Depth");
    m_hTechDofSetup = technique("tech_DofSetup");
    m_hDecal = parameter("tex2D_Decal");
    m_hEnvironment = parameter("texCUBE_Enviroment");
    m_hIrradiance = parameter("texCUBE_Irradiance");
    m_hFresnel = parameter("tex2D_Fresnel");
    m_hModel = parameter("m43_Model");
    m_hView = parameter("m43_View");
    m_hInvView = parameter("m43_InvView");
    m_hModelView = parameter("m43_ModelView");
    m_hModelViewProject = parameter("m44_ModelViewProject");
    m_hTexCoordTransform = parameter("m44_TexCoordTransform");
    m_hDiffuse = parameter("fRGB_Diffuse");
    m_hSpecular = parameter("fRGB_Specular");
    m_hEmissive = parameter("fRGB_Emissive");
    m_hRefractiveIndex = parameter("fParam_RefractiveIndex");
    m_hDistortion = parameter("fRGB_Distortion");
    m_hInvRefractiveIndex = parameter("fRGB_InvRefractiveIndex");
    m_hFocalDistance = parameter("fParam_FocalDistance");
    m_hFixedSkyCameraZ = parameter("fParam_FixedSkyCameraZ");
    return bAll ? S_OK : E_FAIL;
}

// Handles belong to the effect that returned them, so they are reset together with the pointer;
// Attach relies on this before it takes another effect.
void CSceneShading::Detach() { *this = CSceneShading(); }

// Null means an index out of range or a technique that Attach did not find. DrawSky treats both as
// a reason not to draw.
D3DXHANDLE CSceneShading::GetTechnique(SCENETECHNIQUE tech, int nVariant) const {
    if (tech < 0 || tech >= SCENE_TECH_COUNT || nVariant < 0 || nVariant >= HDR_VARIANT_COUNT) return nullptr;
    return m_ahTechnique[tech][nVariant];
}

void CSceneShading::SetFrameTextures(IDirect3DBaseTexture9* pEnvironment, IDirect3DBaseTexture9* pIrradiance,
                                     IDirect3DBaseTexture9* pFresnel) {
    if (!m_pEffect) return;
    m_pEffect->SetTexture(m_hEnvironment, pEnvironment);
    m_pEffect->SetTexture(m_hIrradiance, pIrradiance);
    m_pEffect->SetTexture(m_hFresnel, pFresnel);
}

void CSceneShading::SetSubFrameValues(float fFocalDistance, float fModelScale) {
    if (!m_pEffect) return;
    m_pEffect->SetFloat(m_hFocalDistance, fFocalDistance);
    // The scale is a divisor and must not be 0; a scale of 0.5 sends 2000.
    m_pEffect->SetFloat(m_hFixedSkyCameraZ, 1000.0f / fModelScale);
}

void CSceneShading::SetColor(D3DXHANDLE h, const D3DXVECTOR4& v) { m_pEffect->SetVector(h, &v); }

// Reads the cull mode back from the device, since a pass may have set it. GetDevice adds a
// reference, which Release gives back. Any failure reports D3DCULL_NONE, so no face is taken to be
// culled on the strength of an unknown state.
DWORD CSceneShading::PassCullMode() const {
    IDirect3DDevice9* pDevice = nullptr;
    DWORD dwCull = D3DCULL_NONE;
    if (SUCCEEDED(m_pEffect->GetDevice(&pDevice)) && pDevice) {
        if (FAILED(pDevice->GetRenderState(D3DRS_CULLMODE, &dwCull))) dwCull = D3DCULL_NONE;
        pDevice->Release();
    }
    return dwCull;
}

void CSceneShading::ApplyMaterial(const MATERIALPARAM& m, bool bPerPixel, const SCENESTATE& state) {
    if (!m_pEffect) return;
    const auto& tech = m_ahTechnique;
    const int v = state.nVariant;
    // A variant out of range leaves the effect's current technique selected, yet the material
    // values below are still written.
    if (v >= 0 && v < HDR_VARIANT_COUNT) {
        switch (m.nKind) {
            case MATERIAL_KIND_DECAL:
                // Without a decal texture the effect keeps the one it was given before.
                if (state.pTexDecal) m_pEffect->SetTexture(m_hDecal, state.pTexDecal);
                m_pEffect->SetTechnique(tech[SCENE_TECH_DECAL_PER_PIXEL][v]);
                break;
            case MATERIAL_KIND_SOLID:
                m_pEffect->SetTechnique(tech[bPerPixel ? SCENE_TECH_SOLID_PER_PIXEL : SCENE_TECH_SOLID_PER_VERTEX][v]);
                break;
            case MATERIAL_KIND_METAL:
                m_pEffect->SetTechnique(
                    tech[bPerPixel ? SCENE_TECH_METALIC_PER_PIXEL : SCENE_TECH_METALIC_PER_VERTEX][v]);
                break;
            // Transparent materials, like decals, ignore bPerPixel; here the choice depends on
            // bFillInside.
            case MATERIAL_KIND_TRANSPARENT:
                m_pEffect->SetTechnique(tech[state.bFillInside ? SCENE_TECH_TRANSPARENT_FILL_PER_PIXEL
                                                               : SCENE_TECH_TRANSPARENT_PER_PIXEL][v]);
                break;
            default: break;
        }
    }
    MATERIALEFFECTVALUES values;
    ComputeMaterialEffectValues(m, state.bFillInside, &values);
    // For other kinds the distortion keeps the value the effect already holds, as does the inverse
    // refractive index further down unless the inside is filled.
    if (m.nKind == MATERIAL_KIND_TRANSPARENT) SetColor(m_hDistortion, values.vDistortion);
    SetColor(m_hDiffuse, values.vDiffuse);
    SetColor(m_hSpecular, values.vSpecular);
    SetColor(m_hEmissive, values.vEmissive);
    SetColor(m_hRefractiveIndex, values.vRefractiveIndex);
    if (m.nKind == MATERIAL_KIND_TRANSPARENT && state.bFillInside)
        SetColor(m_hInvRefractiveIndex, values.vInvRefractiveIndex);
}

void CSceneShading::SetModelMatrices(const D3DXMATRIX& world, const D3DXMATRIX& view, const D3DXMATRIX& projection,
                                     const SCENESTATE& state, ISceneMesh& mesh) {
    // Only the matrix work depends on the effect; the mesh is bound either way.
    if (m_pEffect) {
        D3DXMATRIX invView;
        RigidInverse(&invView, &view);
        const D3DXMATRIX modelView = world * view;
        const D3DXMATRIX modelViewProject = modelView * projection;
        const D3DXMATRIX texCoord = ComputeDecalTransform(state.vModelTranslation, state.fModelScale);
        m_pEffect->SetMatrix(m_hModel, &world);
        m_pEffect->SetMatrix(m_hView, &view);
        m_pEffect->SetMatrix(m_hInvView, &invView);
        m_pEffect->SetMatrix(m_hModelView, &modelView);
        m_pEffect->SetMatrix(m_hModelViewProject, &modelViewProject);
        m_pEffect->SetMatrix(m_hTexCoordTransform, &texCoord);
        m_ModelView.matObjectToClip = modelViewProject;
        // The eye is the origin of view space, so its object-space position is the translation row
        // of the inverse model-view matrix. With an identity view and the model moved to (0, 0,
        // 5), the eye lies at (0, 0, -5) in object space.
        D3DXMATRIX viewToObject;
        // Without an inverse no eye is known, and no face is culled by the patches.
        m_ModelView.bEye = D3DXMatrixInverse(&viewToObject, nullptr, &modelView) != nullptr;
        m_ModelView.vEye = D3DXVECTOR3(viewToObject._41, viewToObject._42, viewToObject._43);
    }
    mesh.ApplyFVF();
    mesh.ApplyStreamSource();
    mesh.ApplyIndices();
}

HRESULT CSceneShading::DrawWithTechnique(D3DXHANDLE hTechnique, ISceneMesh& mesh, DWORD dwFlags,
                                         const MESHVIEW* pView) {
    if (!m_pEffect) return E_FAIL;
    // A null handle keeps the technique selected earlier, which is how the colour form uses the
    // choice made by ApplyMaterial.
    if (hTechnique) m_pEffect->SetTechnique(hTechnique);
    UINT nPasses = 0;
    HRESULT hr = m_pEffect->Begin(&nPasses, dwFlags);
    if (FAILED(hr)) return hr;
    for (UINT i = 0; i < nPasses; ++i) {
        m_pEffect->Pass(i);
        if (pView) {
            // The cull mode can differ from pass to pass, so it is read only after Pass(i) has
            // applied its states, and it goes into a copy because the caller's view is const.
            MESHVIEW view = *pView;
            view.dwCullMode = PassCullMode();
            hr = mesh.DrawInView(view);
        } else {
            hr = mesh.Draw();
        }
    }
    // A failed draw does not leave the loop early, so a successful Begin is always matched by this
    // End.
    m_pEffect->End();
    return hr;
}

HRESULT CSceneShading::DrawModel(const D3DXMATRIX& world, const D3DXMATRIX& view, const D3DXMATRIX& projection,
                                 int nForm, const MATERIALPARAM& material, const SCENESTATE& state, ISceneMesh& mesh) {
    switch (nForm) {
        case SCENE_FORM_COLOR:
            // The material must come first because it selects the technique that the null handle
            // below relies on. Passing true means the per-vertex techniques are not chosen on this
            // path.
            ApplyMaterial(material, true, state);
            SetModelMatrices(world, view, projection, state, mesh);
            return DrawWithTechnique(nullptr, mesh);
        case SCENE_FORM_DEPTH:
        case SCENE_FORM_DOF_SETUP: {
            // Without its technique the current one would draw: draw nothing instead.
            const D3DXHANDLE hTechnique = nForm == SCENE_FORM_DEPTH ? m_hTechDepth : m_hTechDofSetup;
            if (!hTechnique) return E_FAIL;
            SetModelMatrices(world, view, projection, state, mesh);
            return DrawWithTechnique(hTechnique, mesh);
        }
        default: return E_FAIL;
    }
}

HRESULT CSceneShading::DrawSky(const D3DXMATRIX& view, const D3DXMATRIX& projection, float fCameraDistance,
                               const SCENESTATE& state, ISceneMesh& sky) {
    const D3DXHANDLE hTechnique = GetTechnique(SCENE_TECH_SKY, state.nVariant);
    if (!m_pEffect || !hTechnique) return E_FAIL;  // never the sky with the model's technique
    const D3DXMATRIX world = ComputeSkyWorld(fCameraDistance, state.fModelRadius);
    const D3DXMATRIX skyView = ComputeSkyView(view);
    const D3DXMATRIX modelView = world * skyView;
    const D3DXMATRIX modelViewProject = modelView * projection;
    // The sky writes the same matrix parameters as the model, so a model drawn afterwards has to
    // set its own again, as SetModelMatrices does.
    m_pEffect->SetMatrix(m_hModel, &world);
    m_pEffect->SetMatrix(m_hView, &skyView);
    m_pEffect->SetMatrix(m_hModelView, &modelView);
    m_pEffect->SetMatrix(m_hModelViewProject, &modelViewProject);
    sky.ApplyFVF();
    sky.ApplyStreamSource();
    sky.ApplyIndices();
    MESHVIEW inView;
    inView.matObjectToClip = modelViewProject;
    // With D3DXFX_DONOTSAVESTATE the effect neither saves nor restores device state, so whatever
    // the sky's passes set remains in force for later draws.
    return DrawWithTechnique(hTechnique, sky, D3DXFX_DONOTSAVESTATE, &inView);
}
