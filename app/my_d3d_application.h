// CMyD3DApplication: the Glimmerfall application object and its frame pipeline.
//
// What it is for: owning the scene (model, sky, scene render textures, luminance meter, sample
// pattern, lighting effect and its textures, light environment), choosing the render-target
// formats and the technique variant the device supports, and drawing each frame: n jittered,
// time-interpolated sub-frames of the model and the sky into HDR textures, their average, depth
// of field, glare, the luminance measurement for the automatic exposure, and the final composite in the
// back buffer.
// What it is not: the glare and depth-of-field passes themselves (CRenderGlare,
// CTexUtil::DepthOfField). The menus, keys and commands are in app_commands.cpp and
// app_menus.cpp, the information overlay in my_d3d_application_overlay.cpp.
// How it is used: CMyD3DApplication app; (optionally app.ApplyCommandLine(cl)); app.Create(0);
// app.Run(). The framework calls the lifecycle callbacks in its fixed order; this class calls
// the base layer (CD3DAppDemo) first in the creating callbacks and last in the releasing ones.
#pragma once

#include <string>

#include "app/auto_demo.h"
#include "app/command_line.h"
#include "app/material_param.h"
#include "app/mesh_patches.h"
#include "app/sample_pattern.h"
#include "app/satellite.h"
#include "app/scene_shading.h"
#include "appbase/d3d_app_demo.h"
#include "content/light_environment.h"
#include "content/model_loader.h"
#include "content/primitive.h"
#include "glare/exposure_lens.h"
#include "glare/render_glare.h"
#include "hdr/render_tex_set.h"
#include "hdr/tex_intensity.h"

class CUiHost;

class CMyD3DApplication : public CD3DAppDemo, public ILightEnvHost, public IModelHost {
public:
    CMyD3DApplication();
    ~CMyD3DApplication() override;

    // ---- framework callbacks ----
    HRESULT ConfirmDevice(D3DCAPS9* pCaps, DWORD dwBehavior, D3DFORMAT BackBufferFormat) override;
    HRESULT OneTimeSceneInit() override;
    HRESULT InitDeviceObjects() override;
    HRESULT RestoreDeviceObjects() override;
    HRESULT FrameMove() override;
    HRESULT Render() override;
    HRESULT InvalidateDeviceObjects() override;
    HRESULT DeleteDeviceObjects() override;
    HRESULT FinalCleanup() override;

    // ---- operations other parts call ----
    // The scene render textures and the sample pattern for the current multisample option,
    // stepping the option down while the textures cannot be made.
    HRESULT CreateRenderTextures();
    // Model radius, scale and translation from the model's bounding sphere; the camera follows.
    HRESULT FitViewToModel(const D3DXVECTOR3& vCentre, float fRadius);
    // The planet demonstration on or off; on with bLoadSphere loads the default sphere first.
    void SetPlanetDemo(bool bOn, bool bLoadSphere);
    bool IsPlanetDemo() const { return m_bPlanetDemo; }

    // ---- start-up settings (before Create) ----
    // Size, profile, headless step, selections and switches of the command line.
    void ApplyCommandLine(const COMMANDLINE& cl);
    // Saves the back buffer (.png, else .bmp), or the HDR scene (.pfm, .hdr: render texture 0 in
    // linear float RGB), written under a temporary name and renamed.
    HRESULT SaveScreenshot(const char* pszPath);
    // Frames --record could not write (each is named on the debug output).
    int GetRecordFailures() const { return m_nRecordFailures; }

    // ---- timing (benchmarks) ----
    // Called with the device at the end of each stage of the frame, in this order; END follows
    // the overlay and the luminance read-back, the frame's last device work. BEGIN comes first,
    // before the frame's first device work.
    enum {
        FRAMESTAGE_BEGIN = -1,
        FRAMESTAGE_SCENE,
        FRAMESTAGE_COMBINE,
        FRAMESTAGE_DOF,
        FRAMESTAGE_GLARE,
        FRAMESTAGE_LUMINANCE,
        FRAMESTAGE_COMPOSITE,
        FRAMESTAGE_END,
        FRAMESTAGE_COUNT
    };
    using FrameStageCallback = void (*)(void* pUser, IDirect3DDevice9* pDevice, int nStage);
    void SetFrameStageCallback(FrameStageCallback pfn, void* pUser) {
        m_pfnFrameStage = pfn;
        m_pFrameStageUser = pUser;
    }
    // Told after each step of the glare renderer, within FRAMESTAGE_GLARE (null: nobody); kept
    // for a renderer made later, not owned.
    void SetGlareStepObserver(IGlareStepObserver* pObserver) {
        m_pGlareStepObserver = pObserver;
        if (m_pRenderGlare) m_pRenderGlare->SetStepObserver(pObserver);
    }

    // ---- commands, menus and the unattended demonstration (app_commands.cpp, app_menus.cpp) ----
    // The window's menu and file dialogs; null (headless, tests) leaves the menus empty and
    // the open commands without a dialog.
    void SetUiHost(CUiHost* pUiHost) { m_pUiHost = pUiHost; }
    LRESULT MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    HRESULT OnCommand(UINT uId);
    HRESULT UpdateMenuState() override;
    void BuildOptionMenus();
    HRESULT SelectGlareType(int nValue, bool bRelative);
    HRESULT SelectDofType(int nValue, bool bRelative);
    HRESULT SelectShowInfo(int nValue, bool bRelative);
    HRESULT SelectMaterial(int nValue, bool bRelative);
    HRESULT SelectMultisample(int nValue, bool bRelative);
    void StartAutoDemo();

    // ---- information overlay (my_d3d_application_overlay.cpp) ----
    HRESULT DrawOverlay() override;
    void UpdateStats() override;
    void BuildKeyLabels();
    void BuildStatusText();
    void DrawLogo(float fAlpha);

    // ---- ILightEnvHost and IModelHost ----
    CStr FindMediaFile(const CStr& name, const CStr& dir) override;
    // A name the user typed, looked up from the working directory at start; "" (with the reason
    // on the debug output) when it is not a file there or, for a bare name, in the media.
    CStr FindTypedFile(const std::string& name);
    void ShowMessage(const char* pszText) override;
    void OnModelLoaded(bool bDefaultSphere, const D3DXVECTOR3& centre, float radius) override;
    // Every light-environment load gives the satellites new orbits.
    void OnLightEnvironmentSwitch() override { InitSatellites(); }
    void InitSatellites();

    // ---- read access (overlay, commands, tests) ----
    int GetVariant() const { return m_nVariant; }
    D3DFORMAT GetEnvMapFormat() const { return m_fmtEnvMap; }
    D3DFORMAT GetRenderTargetFormat() const { return m_fmtRenderTarget; }
    D3DFORMAT GetGlareFormat() const { return m_fmtGlare; }
    bool IsDofUnavailable() const { return m_bDofUnavailable; }
    // Whether the composite applies the display gamma itself instead of the device's sRGB write.
    bool IsGammaInProgram() const;
    int GetMultisample() const { return m_nMultisample; }
    int GetGlareType() const { return m_nGlareType; }
    int GetDofType() const { return m_nDofType; }
    // The selected type as CTexUtil::DepthOfField takes it.
    UINT DofTypeValue() const;
    int GetMaterial() const { return m_nMaterial; }
    int GetShowInfo() const { return m_nShowInfo; }
    bool IsFillInside() const { return m_bFillInside; }
    bool IsShowCredit() const { return m_bShowCredit; }
    bool IsAutoDemo() const { return m_bAutoDemo; }
    bool IsAutoAnimate() const { return m_bAutoAnimate; }
    float GetInfoAlpha() const { return m_fInfoAlpha; }
    const CStr& GetKeyLabels() const { return m_strKeyLabels; }
    const CStr& GetKeyValues() const { return m_strKeyValues; }
    const MATERIALPARAM& GetTargetMaterial() const { return m_TargetMaterial; }
    const CRenderTexSet* GetRenderTexSet() const { return m_pRenderTexSet; }
    const CRenderGlare* GetRenderGlare() const { return m_pRenderGlare; }
    const CSamplePattern* GetSamplePattern() const { return m_pSamplePattern; }
    const CExposureLens& GetExposureLens() const { return m_Lens; }
    const SATELLITESLOT* GetSatellites() const { return m_aSatellite; }
    float GetModelRadius() const { return m_fModelRadius; }
    float GetModelScale() const { return m_fModelScale; }
    const D3DXVECTOR3& GetModelTranslation() const { return m_vModelTranslation; }
    const MATERIALPARAM& GetCurrentMaterial() const { return m_CurrentMaterial; }
    // Sub-frames drawn in the last frame and how many of them drew the model.
    int GetSubFramesDrawn() const { return m_nSubFramesDrawn; }
    int GetModelDraws() const { return m_nModelDraws; }

protected:
    // The render-target, cube-map and glare formats and the variant; E_NOTIMPL when the device
    // offers none of a kind.
    HRESULT SelectFormats();
    void ResetRenderStates(DWORD nSamplers);
    HRESULT LoadTexture(const std::string& path, IDirect3DTexture9** ppTexture);
    // The light environment the command line asks for, else the current one, on a new device.
    HRESULT InitLightEnvironment();
    HRESULT SaveSceneScreenshot(const std::string& path, bool bPfm);

    // ---- frame pipeline (my_d3d_application_render.cpp) ----
    void UpdateFrameControls();
    HRESULT RenderHDRScene();
    // The n sub-frames of the scene into render textures 1..n (texture 0 when n is 1).
    HRESULT RenderSubFrames(int n);
    HRESULT RenderSubFrame(int i, float w);
    // Their average into texture 0; returns it.
    const CRenderTex* AverageSubFrames(int n);
    // The depth of field of the scene (render texture 0) in place, where the variant offers it;
    // returns the texture holding the result.
    const CRenderTex* ApplyDepthOfField(const CRenderTex* pScene);
    // The glare of the scene: what the glare renderer wrote, for the luminance meter and the
    // composite.
    GLAREOUTPUT RenderGlare(const CRenderTex* pScene);
    // The reduced frame's luminance, read back after the frame (CTexIntensity::ReadBack).
    void MeasureLuminance(const CRenderTex* pReduced);
    // The visible picture into the back buffer: the scene at the glare's exposure, its glare,
    // vignette and gamma where needed.
    HRESULT Composite(const CRenderTex* pScene, const GLAREOUTPUT& glare);
    SCENESTATE GetSceneState() const;
    // The planet demonstration's bodies at sub-frame time w around the world matrix W.
    void DrawPlanet(const D3DXMATRIX& W, const D3DXMATRIX& V, const D3DXMATRIX& P, float w);
    int GetSampleCount() const;
    void ReportFrameStage(int nStage) {
        if (m_pfnFrameStage) m_pfnFrameStage(m_pFrameStageUser, m_pd3dDevice, nStage);
    }

    // ---- scene objects ----
    CPrimitive* m_pPrimitive = nullptr;
    CPrimitive* m_pPrimSky = nullptr;
    CMeshPatches m_SkyPatches;    // of m_pPrimSky, for drawing only what the view may see
    CMeshPatches m_ModelPatches;  // of m_pPrimitive, the same for the planet and its satellites
    CSamplePattern* m_pSamplePattern = nullptr;
    CRenderTexSet* m_pRenderTexSet = nullptr;
    CRenderGlare* m_pRenderGlare = nullptr;
    CTexIntensity* m_pTexIntensity = nullptr;
    CModelLoader* m_pModelLoader = nullptr;
    SATELLITESLOT m_aSatellite[SATELLITE_COUNT] = {};
    unsigned m_nSatelliteSets = 0;  // sets of orbits drawn so far
    CLightEnvironment m_LightEnv;

    // ---- device objects ----
    ID3DXEffect* m_pEffect = nullptr;
    CSceneShading m_SceneShading;
    IDirect3DTexture9* m_pTexDecal = nullptr;
    IDirect3DTexture9* m_pTexLogo = nullptr;
    IDirect3DTexture9* m_pTexFresnel = nullptr;

    // ---- formats and variant ----
    D3DFORMAT m_fmtEnvMap = D3DFMT_UNKNOWN;
    D3DFORMAT m_fmtRenderTarget = D3DFMT_UNKNOWN;
    D3DFORMAT m_fmtGlare = D3DFMT_UNKNOWN;
    int m_nVariant = 0;
    bool m_bDofUnavailable = false;

    // ---- model fit ----
    float m_fModelRadius = 1.0f;
    float m_fModelScale = 1.0f;
    D3DXVECTOR3 m_vModelTranslation = {0.0f, 0.0f, 0.0f};
    // The model's object-space bounding box, for culling the satellites (which are the model).
    D3DXVECTOR3 m_vModelBoxMin = {0.0f, 0.0f, 0.0f}, m_vModelBoxMax = {0.0f, 0.0f, 0.0f};
    bool m_bModelBox = false;

    // ---- exposure, glare level and lens ----
    CExposureLens m_Lens;

    // ---- options ----
    int m_nGlareType = 1;
    int m_nDofType = 3;
    int m_nMultisample = 3;
    int m_nMaterial = 0;
    MATERIALPARAM m_pMaterials[MATERIAL_COUNT] = {};
    MATERIALPARAM m_TargetMaterial = {};
    MATERIALPARAM m_CurrentMaterial = {};
    bool m_bFillInside = true;
    bool m_bAutoDemo = true;
    AUTODEMOTIMES m_AutoDemoTimes = {};
    bool m_bPlanetDemo = false;

    // ---- overlay ----
    int m_nShowInfo = 1;
    float m_fInfoAlphaTarget = 1.0f;
    float m_fInfoAlpha = 0.0f;
    bool m_bShowCredit = true;

    // ---- commands (app_commands.cpp) ----
    // The held keys of one frame: exposure, glare level, focus and aperture.
    void ApplyHeldKeys();
    // Commands 40016 (light environment) and 40013 (model).
    HRESULT OpenFileCommand(bool bModel);
    // A file dropped on the window: a model file loads as the model, a .lem file or an HDR
    // picture as the light environment; anything else, or a load that fails, leaves the scene as
    // it was with a one-line refusal on the debug output and over the window.
    void OpenDroppedFile(const char* pszPath);
    static constexpr float kDropRefusalSeconds = 4.0f;
    // The next light environment of the media directory; the view refocuses after a switch.
    void NextLightEnvironment();
    void SkipStats() { m_nStatsSkip = 2; }
    CUiHost* m_pUiHost = nullptr;
    float m_fAutoDemoFocusPhase = 0.0f;  // [0, 4 pi)

    // ---- overlay texts and frame statistics (my_d3d_application_overlay.cpp) ----
    CStr m_strCredit;
    CStr m_strMouseLabels;
    CStr m_strMouseValues;
    CStr m_strKeyLabels;
    CStr m_strKeyValues;
    int m_nStatsFrameCount = 0;
    double m_fStatsLastTime = 0.0;

    // ---- command line ----
    COMMANDLINE m_CommandLine;
    // --record: every finished frame as FILE formatted with its number from 0.
    void OnFrameFinished() override;
    int m_nRecordFrame = 0;
    int m_nRecordFailures = 0;

    // ---- per-frame bookkeeping ----
    FrameStageCallback m_pfnFrameStage = nullptr;
    void* m_pFrameStageUser = nullptr;
    IGlareStepObserver* m_pGlareStepObserver = nullptr;
    int m_nSubFramesDrawn = 0;
    int m_nModelDraws = 0;
};
