// Scene shading: how the model and the sky are drawn with the lighting effect
// ("glimmerfall.fxo", media/effect/glimmerfall.fxo).
//
// What it is for: the effect's technique and parameter handles, turning a material record into
// its technique and parameters (ApplyMaterial), the model and sky matrices, and the draw
// sequences of the model (colour and depth forms) and of the sky.
// What it is not: the owner of any of it. The application keeps the effect, the textures, the
// meshes, the materials and the model fit, and hands what a call needs in SCENESTATE; the render
// states around the draws (depth pre-pass, colour pass) are the sub-frame renderer's. Planet
// mode builds on ApplyMaterial, SetModelMatrices and DrawWithTechnique.
// How it is used, per device and per frame:
//   m_SceneShading.Attach(m_pEffect);              // after creating the effect (E_FAIL: a
//                                                  // name is missing; the rest still work)
//   m_SceneShading.SetFrameTextures(env, irr, fresnel);            // each frame's scene
//   m_SceneShading.SetSubFrameValues(m_fFocalDistance, m_fModelScale);  // each sub-frame
//   m_SceneShading.DrawModel(W, V, P, SCENE_FORM_DEPTH, m_CurrentMaterial, state, model);
//   m_SceneShading.DrawModel(W, V, P, SCENE_FORM_COLOR, m_CurrentMaterial, state, model);
//   m_SceneShading.DrawSky(V, P, distance, state, sky);
//   m_SceneShading.Detach();                       // before releasing the effect
#pragma once

#include "app/material_param.h"
#include "app/scene_mesh.h"
#include "hdr/hdr_encoding.h"
#include "platform/d3dx/d3dx9_effect.h"

// The lighting techniques that exist in the four variants, in handle order.
enum SCENETECHNIQUE {
    SCENE_TECH_SKY,
    SCENE_TECH_SOLID_PER_VERTEX,
    SCENE_TECH_SOLID_PER_PIXEL,
    SCENE_TECH_DECAL_PER_PIXEL,
    SCENE_TECH_METALIC_PER_VERTEX,
    SCENE_TECH_METALIC_PER_PIXEL,
    SCENE_TECH_TRANSPARENT_PER_PIXEL,
    SCENE_TECH_TRANSPARENT_FILL_PER_PIXEL,
    SCENE_TECH_COUNT
};

// "tech_Sky", "tech_SolidPerVertex", ...; the variants add GetTechniqueVariantSuffix.
extern const char* const g_aszSceneTechnique[SCENE_TECH_COUNT];

// Forms of DrawModel.
constexpr int SCENE_FORM_COLOR = 0;      // the material's technique
constexpr int SCENE_FORM_DEPTH = 1;      // "tech_Depth", for the depth pre-pass
constexpr int SCENE_FORM_DOF_SETUP = 2;  // "tech_DofSetup": the blur amount alone

// What the draws read from the application.
struct SCENESTATE {
    int nVariant;                   // m_nVariant, 0..3
    bool bFillInside;               // m_bFillInside
    IDirect3DTexture9* pTexDecal;   // m_pTexDecal, may be null
    D3DXVECTOR3 vModelTranslation;  // m_vModelTranslation
    float fModelScale;              // m_fModelScale
    float fModelRadius;             // m_fModelRadius
};

class CSceneShading {
public:
    // Fetches every handle (a missing one stays null). E_FAIL when any name is missing.
    HRESULT Attach(ID3DXEffect* pEffect);
    // Forgets the effect and its handles; the effect is not released.
    void Detach();
    D3DXHANDLE GetTechnique(SCENETECHNIQUE tech, int nVariant) const;

    // "texCUBE_Enviroment", "texCUBE_Irradiance", "tex2D_Fresnel".
    void SetFrameTextures(IDirect3DBaseTexture9* pEnvironment, IDirect3DBaseTexture9* pIrradiance,
                          IDirect3DBaseTexture9* pFresnel);
    // "fParam_FocalDistance" and "fParam_FixedSkyCameraZ" = 1000 model radii.
    void SetSubFrameValues(float fFocalDistance, float fModelScale);

    // Sets the material's technique (none for an unknown kind) and its parameters.
    void ApplyMaterial(const MATERIALPARAM& m, bool bPerPixel, const SCENESTATE& state);
    // The five model matrices and the decal transform, then the mesh's format, stream, indices.
    void SetModelMatrices(const D3DXMATRIX& world, const D3DXMATRIX& view, const D3DXMATRIX& projection,
                          const SCENESTATE& state, ISceneMesh& mesh);
    // SetTechnique (when given), then every pass draws the mesh (with pView, what that view may
    // see of it, culling faces as the pass's D3DRS_CULLMODE does). The draw's result.
    HRESULT DrawWithTechnique(D3DXHANDLE hTechnique, ISceneMesh& mesh, DWORD dwFlags = D3DXFX_DONOTSAVESTATE,
                              const MESHVIEW* pView = nullptr);
    // The view of the matrices last given to SetModelMatrices (eye in object coordinates).
    const MESHVIEW& GetModelView() const { return m_ModelView; }

    // The model in normal mode in one of the SCENE_FORM_* forms; the depth forms keep the
    // material parameters as last applied.
    HRESULT DrawModel(const D3DXMATRIX& world, const D3DXMATRIX& view, const D3DXMATRIX& projection, int nForm,
                      const MATERIALPARAM& material, const SCENESTATE& state, ISceneMesh& mesh);
    // The sky sphere centred on the eye, drawn as far as the view may see it (DrawInView);
    // "m43_InvView" and "m44_TexCoordTransform" keep the model's values.
    HRESULT DrawSky(const D3DXMATRIX& view, const D3DXMATRIX& projection, float fCameraDistance,
                    const SCENESTATE& state, ISceneMesh& sky);

private:
    void SetColor(D3DXHANDLE h, const D3DXVECTOR4& v);
    // The device's D3DRS_CULLMODE (D3DCULL_NONE when it cannot be read).
    DWORD PassCullMode() const;

    ID3DXEffect* m_pEffect = nullptr;
    MESHVIEW m_ModelView;
    D3DXHANDLE m_ahTechnique[SCENE_TECH_COUNT][HDR_VARIANT_COUNT] = {};
    D3DXHANDLE m_hTechDepth = nullptr;
    D3DXHANDLE m_hTechDofSetup = nullptr;
    D3DXHANDLE m_hDecal = nullptr;
    D3DXHANDLE m_hEnvironment = nullptr;
    D3DXHANDLE m_hIrradiance = nullptr;
    D3DXHANDLE m_hFresnel = nullptr;
    D3DXHANDLE m_hModel = nullptr;
    D3DXHANDLE m_hView = nullptr;
    D3DXHANDLE m_hInvView = nullptr;
    D3DXHANDLE m_hModelView = nullptr;
    D3DXHANDLE m_hModelViewProject = nullptr;
    D3DXHANDLE m_hTexCoordTransform = nullptr;
    D3DXHANDLE m_hDiffuse = nullptr;
    D3DXHANDLE m_hSpecular = nullptr;
    D3DXHANDLE m_hEmissive = nullptr;
    D3DXHANDLE m_hRefractiveIndex = nullptr;
    D3DXHANDLE m_hDistortion = nullptr;
    D3DXHANDLE m_hInvRefractiveIndex = nullptr;
    D3DXHANDLE m_hFocalDistance = nullptr;
    D3DXHANDLE m_hFixedSkyCameraZ = nullptr;
};
