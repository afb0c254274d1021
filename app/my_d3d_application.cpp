// CMyD3DApplication: construction, the lifecycle callbacks, formats and render textures.
// The frame pipeline is in my_d3d_application_render.cpp.
#include "app/my_d3d_application.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "app/option_tables.h"
#include "app/overlay_text.h"
#include "content/file_helpers.h"
#include "content/frame_pattern.h"
#include "content/path.h"
#include "content/pfm_writer.h"
#include "content/radiance_writer.h"
#include "hdr/hdr_encoding.h"
#include "hdr/hdr_formats.h"
#include "hdr/hdr_picture.h"
#include "hdr/tex_util.h"
#include "platform/d3dx/d3dx9_tex.h"
#include "platform/os/debug_output.h"

// These are defaults for the base class to use; ApplyCommandLine may still replace the window
// size.
CMyD3DApplication::CMyD3DApplication() : m_LightEnv(this) {
    m_strWindowTitle = "Glimmerfall.";
    m_dwCreationWidth = 640;
    m_dwCreationHeight = 480;
    m_dwMinFullscreenWidth = 640;
    m_dwMinFullscreenHeight = 480;
    m_bUseDepthBuffer = true;
    m_dwShowCursorWhenFullscreen = 2;
    m_bStartFullscreen = false;
}

// FinalCleanup sets the pointers to null after deleting, so after a normal run these deletes do
// nothing. The loader goes first because it was constructed with m_pPrimitive.
CMyD3DApplication::~CMyD3DApplication() {
    // A run that never reached FinalCleanup still frees its scene.
    delete m_pModelLoader;
    delete m_pPrimitive;
    delete m_pPrimSky;
    delete m_pRenderTexSet;
    delete m_pRenderGlare;
    delete m_pTexIntensity;
    delete m_pSamplePattern;
    for (SATELLITESLOT& slot : m_aSatellite) delete slot.pSatellite;
}

// Keeps a copy of the options, which OneTimeSceneInit and InitLightEnvironment read later, so this
// has to run before them.
void CMyD3DApplication::ApplyCommandLine(const COMMANDLINE& cl) {
    m_CommandLine = cl;
    // --seed also fixes the ghosts' jitter vectors, drawn when the shared texture utilities are made.
    CTexUtil::SetJitterSeed(cl.nSeed);
    // Width and height count only as a pair: if either is 0, the 640 by 480 of the constructor
    // stays.
    if (cl.nWidth && cl.nHeight) {
        m_dwCreationWidth = cl.nWidth;
        m_dwCreationHeight = cl.nHeight;
    }
    m_d3dSettings.strDeviceProfile = cl.strDeviceProfile;
    SetMediaDirectory(cl.strMediaDir);
    // Headless runs get their step from SetHeadlessRun; a window can be stepped alike.
    if (!cl.bHeadless && cl.fFrameStep > 0.0) m_timer.SetFixedStep(cl.fFrameStep);
}

// ---- hosts of the light environment and the model loader ------------------------------------------

CStr CMyD3DApplication::FindMediaFile(const CStr& name, const CStr& dir) {
    // The qualified call reaches the base class's search; this method only converts between the
    // string types.
    return CStr(CD3DAppDemo::FindMediaFile(name.GetString(), dir.GetString()).c_str());
}

// Returns an empty string when nothing is found, after printing the reason. The callers report
// separately which option failed and what is shown instead.
CStr CMyD3DApplication::FindTypedFile(const std::string& name) {
    const CStr found = FindMediaFile(name.c_str(), m_strStartDir.c_str());
    // WhyNotAFile may return null, in which case the message falls back to "no such file".
    const char* why = found.IsEmpty() ? WhyNotAFile(JoinPath(m_strStartDir.c_str(), name.c_str())) : nullptr;
    if (found.IsEmpty()) DebugPrintf("%s: not loaded: %s\n", name.c_str(), why ? why : "no such file");
    return found;
}

void CMyD3DApplication::ShowMessage(const char* pszText) { CD3DAppDemo::ShowMessage(pszText); }

void CMyD3DApplication::OnModelLoaded(bool bDefaultSphere, const D3DXVECTOR3& centre, float radius) {
    FitViewToModel(centre, radius);
    // The flag tells whether the two corners hold the current model's box; without a primitive or
    // on failure it is false.
    m_bModelBox = m_pPrimitive && SUCCEEDED(m_pPrimitive->GetBoundingBox(&m_vModelBoxMin, &m_vModelBoxMax));
    // Build clears the old patches even when it is given null, so those of the previous model
    // never outlive it.
    m_ModelPatches.Build(m_pPrimitive ? m_pPrimitive->GetMeshData() : nullptr);
    // The planet demonstration exists exactly around the default sphere.
    SetPlanetDemo(bDefaultSphere, false);
}

// Switches the planet demonstration, loading the default sphere first if asked. OnModelLoaded
// passes false for bLoadSphere because the model is already there; true would start another load
// from inside the load's own callback.
void CMyD3DApplication::SetPlanetDemo(bool bOn, bool bLoadSphere) {
    m_bPlanetDemo = bOn;
    if (bOn && bLoadSphere && m_pModelLoader) m_pModelLoader->LoadModel((m_strMediaDir + "/sphere4.pvi").c_str(), true);
    // Switching on also starts the automatic demo, but switching off does not stop it here.
    if (bOn) StartAutoDemo();
    BuildKeyLabels();
    if (m_pCamera) m_pCamera->m_Param.fWanderScale = bOn ? 2.0f : 1.0f;
}

// ---- lifecycle -------------------------------------------------------------------------------------

HRESULT CMyD3DApplication::ConfirmDevice(D3DCAPS9* pCaps, DWORD, D3DFORMAT) {
    // Cube maps and version 2.0 of both shader types are the minimum; a device without them is
    // refused.
    if (!(pCaps->TextureCaps & D3DPTEXTURECAPS_CUBEMAP)) return E_FAIL;
    // The version macros put the major number above the minor one, so a plain comparison orders
    // them: 2.0 ends in 0x0200 and 3.0 in 0x0300.
    if (pCaps->VertexShaderVersion < D3DVS_VERSION(2, 0)) return E_FAIL;
    if (pCaps->PixelShaderVersion < D3DPS_VERSION(2, 0)) return E_FAIL;
    return S_OK;
}

void CMyD3DApplication::InitSatellites() {
    std::uint32_t adwSeeds[4];
    // The set number goes up with each call, so a later call asks for seeds with the same
    // command-line seed but another number.
    SatelliteSeeds(m_CommandLine.nSeed, m_nSatelliteSets++, adwSeeds);
    InitSatelliteOrbits(m_aSatellite, adwSeeds);
}

// Creates the objects that live as long as the application, loads the model and the sky geometry
// and sets the starting options. No Direct3D device is used yet; textures, effect and environment
// follow in InitDeviceObjects. Objects made before a failure stay in their members, where
// FinalCleanup or the destructor frees them.
HRESULT CMyD3DApplication::OneTimeSceneInit() {
    HRESULT hr = CD3DAppDemo::OneTimeSceneInit();
    if (FAILED(hr)) return hr;

    m_pPrimitive = new (std::nothrow) CPrimitive("CMyD3DApplication::m_pPrimitive");
    m_pPrimSky = new (std::nothrow) CPrimitive("CMyD3DApplication::m_pPrimSky");
    m_pSamplePattern = new (std::nothrow) CSamplePattern();
    m_pRenderTexSet = new (std::nothrow) CRenderTexSet("CMyD3DApplication::m_pRenderTexSet");
    m_pRenderGlare = new (std::nothrow) CRenderGlare("CMyD3DApplication::m_pRenderGlare");
    if (m_pRenderGlare) {
        m_pRenderGlare->SetWorkScale(CRenderGlare::DISPLAY_WORK_SCALE);
        m_pRenderGlare->SetStepObserver(m_pGlareStepObserver);
    }
    m_pTexIntensity = new (std::nothrow) CTexIntensity("CMyD3DApplication::m_pTexIntensity");
    // The loader works on m_pPrimitive, so it is made only when that exists. A null in either is
    // caught by the joint test below.
    if (m_pPrimitive) m_pModelLoader = new (std::nothrow) CModelLoader(this, m_pPrimitive);
    if (!m_pPrimitive || !m_pPrimSky || !m_pSamplePattern || !m_pRenderTexSet || !m_pRenderGlare || !m_pTexIntensity ||
        !m_pModelLoader)
        return E_OUTOFMEMORY;

    for (int i = 0; i < MATERIAL_COUNT; ++i) BuildMaterialParam(g_aMaterialDef[i], &m_pMaterials[i]);
    m_nMaterial = 0;
    // Current and target start equal, so there is nothing to blend at first.
    m_TargetMaterial = m_CurrentMaterial = m_pMaterials[0];
    m_bFillInside = true;

    for (SATELLITESLOT& slot : m_aSatellite)
        if (!(slot.pSatellite = new (std::nothrow) CSatellite())) return E_OUTOFMEMORY;
    // The orbits are set up once all slots have their satellite.
    InitSatellites();

    m_Lens = CExposureLens();
    m_nGlareType = 1;
    m_nDofType = 3;
    m_nMultisample = 3;
    m_bPlanetDemo = false;

    const std::string model = m_strMediaDir + "/sphere4.pvi";
    m_pModelLoader->SetModelDir(m_strMediaDir.c_str());
    m_pModelLoader->SetModelPath(model.c_str());
    hr = m_pModelLoader->ReloadModel();
    // The comma operator prints the message and then returns hr.
    if (FAILED(hr)) return DebugPrintf("%s: the default model cannot be loaded\n", model.c_str()), hr;

    // The distance is three model radii: a radius of 2 gives a scale of 0.5 and a distance of 6.
    // The scale comes from FitViewToModel, so the model has to be loaded before this.
    m_pCamera->Reset(3.0f / m_fModelScale, D3DX_PI / 4.0f);
    m_pCamera->m_Param.fAnimationSpeed = 0.6f * 1.25f;
    m_pCamera->m_Param.fPitchAmplitude = 1.1344640f;

    m_LightEnv.SetMediaDir(m_strMediaDir.c_str());
    m_LightEnv.SetLightEnvDir(m_strMediaDir.c_str());
    // Only the path is stored here; InitLightEnvironment loads the file once there is a device and
    // a chosen format.
    m_LightEnv.SetLightEnvPath((m_strMediaDir + "/grace.lem").c_str());

    const std::string sky = m_strMediaDir + "/sphere_rv_4k.pvi";
    hr = m_pPrimSky->LoadPVI(sky.c_str());
    if (FAILED(hr)) return DebugPrintf("%s: the sky cannot be loaded\n", sky.c_str()), hr;
    // The patches are cut from the mesh data in memory, so they need no device and are not rebuilt
    // after a reset.
    m_SkyPatches.Build(m_pPrimSky->GetMeshData());

    m_bAutoDemo = true;
    const double fNow = m_timer.GetAbsoluteTime();
    m_AutoDemoTimes = {fNow, fNow, fNow};

    m_bShowCredit = true;
    m_fInfoAlpha = m_fInfoAlphaTarget = 0.0f;
    m_nShowInfo = 1;
    m_fInfoAlphaTarget = 1.0f;

    // Start-up choices of the command line; a model that cannot be loaded keeps the default.
    // The model first: loading the default sphere starts the demonstration, which the options
    // below may turn off again.
    const COMMANDLINE& cl = m_CommandLine;
    // Names typed by the user are relative to the working directory at start.
    if (!cl.strModel.empty() && FAILED(m_pModelLoader->LoadModel(FindTypedFile(cl.strModel), true)))
        DebugPrintf("glimmerfall: --model: '%s' cannot be loaded; the default model is shown\n", cl.strModel.c_str());
    // A negative value means the option was not given. Setting the current material along with the
    // target makes the choice appear at once, without a fade. The number indexes m_pMaterials
    // directly and must be below MATERIAL_COUNT.
    if (cl.nMaterial >= 0) m_nMaterial = cl.nMaterial, m_TargetMaterial = m_CurrentMaterial = m_pMaterials[m_nMaterial];
    if (cl.nGlareType >= 0) m_nGlareType = cl.nGlareType;
    if (cl.nDofType >= 0) m_nDofType = cl.nDofType;
    if (cl.nMultisample >= 0) m_nMultisample = cl.nMultisample;
    if (cl.bNoAutoDemo) m_bAutoDemo = false;
    if (cl.bStill) m_bAutoAnimate = false;
    // The credit has its own flag, so hiding the overlay takes both that and the information text.
    if (cl.bNoOverlay) m_nShowInfo = 0, m_fInfoAlphaTarget = 0.0f, m_bShowCredit = false;
    if (cl.bFixedExposure) {
        m_Lens.m_bAutoExposure = false;
        m_Lens.m_fExposure = m_Lens.m_fExposureTarget = cl.fExposureStops;
        // A stop is a factor of two: 1 gives a scale of 2, and -2 gives 0.25. Value, target and
        // scale are set together so that they agree from the start.
        m_Lens.m_fExposureScale = std::exp2(cl.fExposureStops);
    }
    BuildOptionMenus();
    return S_OK;
}

// Picks formats the device supports, asking it through the callback. The members change only on
// success. InitLightEnvironment, CreateRenderTextures and the glare setup use them, so this has to
// run before those.
HRESULT CMyD3DApplication::SelectFormats() {
    HDRFORMATS formats;
    auto check = [this](DWORD dwUsage, D3DRESOURCETYPE type, D3DFORMAT fmt) {
        return CheckResourceFormat(dwUsage, type, fmt);
    };
    const HRESULT hr = SelectHdrFormats(check, &formats);
    if (FAILED(hr)) return hr;
    m_fmtEnvMap = formats.fmtEnvMap;
    m_fmtRenderTarget = formats.fmtRenderTarget;
    m_fmtGlare = formats.fmtGlare;
    m_nVariant = formats.nVariant;
    return S_OK;
}

// Reads the file's header first, so the texture gets the picture's own size, mip levels and
// format, and no filtering alters it. Managed textures survive a device reset, which is why
// DeleteDeviceObjects releases them and InvalidateDeviceObjects does not.
HRESULT CMyD3DApplication::LoadTexture(const std::string& path, IDirect3DTexture9** ppTexture) {
    D3DXIMAGE_INFO info;
    HRESULT hr = D3DXGetImageInfoFromFileA(path.c_str(), &info);
    if (FAILED(hr)) return hr;
    return D3DXCreateTextureFromFileExA(m_pd3dDevice, path.c_str(), info.Width, info.Height, info.MipLevels, 0,
                                        info.Format, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr,
                                        nullptr, ppTexture);
}

// Builds what lasts as long as the device. The formats are chosen before the light environment is
// loaded, since its map is created in m_fmtEnvMap. An early return leaves the objects made so far
// to DeleteDeviceObjects.
HRESULT CMyD3DApplication::InitDeviceObjects() {
    HRESULT hr = CD3DAppDemo::InitDeviceObjects();
    if (FAILED(hr)) return hr;
    const std::string effectDir = m_strMediaDir + "/effect";

    // An effect that already exists is kept, so a repeated call does not create a second one over
    // it.
    if (!m_pEffect) {
        ID3DXBuffer* pErrors = nullptr;
        hr = D3DXCreateEffectFromFileA(m_pd3dDevice, (effectDir + "/glimmerfall.fxo").c_str(), nullptr, nullptr, 0,
                                       nullptr, &m_pEffect, &pErrors);
        // The error buffer can be filled on success or failure, so it is released before hr is
        // tested.
        SafeRelease(pErrors);
        if (FAILED(hr)) return hr;
        // A missing technique variant leaves its handle null; the rest still draws.
        m_SceneShading.Attach(m_pEffect);
    }
    hr = SelectFormats();
    if (FAILED(hr)) return hr;

    hr = InitLightEnvironment();
    if (FAILED(hr)) return hr;
    // Set again for each device, because another device may lead to a different variant.
    m_bDofUnavailable = m_nVariant == HDR_VARIANT_RGBS16 || m_nVariant == HDR_VARIANT_RGBE8Q;

    // Missing decal or logo pictures are not fatal: the decal draws untextured, no logo is shown.
    if (FAILED(LoadTexture(m_strMediaDir + "/marble.dds", &m_pTexDecal))) m_pTexDecal = nullptr;
    if (FAILED(LoadTexture(m_strMediaDir + "/logo.tga", &m_pTexLogo))) m_pTexLogo = nullptr;

    m_strCredit = g_szCredit;
    m_strMouseLabels = g_szMouseLabels;
    m_strMouseValues = g_szMouseValues;
    BuildKeyLabels();

    // Unlike the two pictures above, this texture is required, and failing to create it ends the
    // setup.
    m_pTexFresnel = CTexUtil::CreateFresnelTexture(m_pd3dDevice, 256, 256, -1.0f);
    if (!m_pTexFresnel) return E_FAIL;

    // InvalidateDeviceObjects and DeleteDeviceObjects walk the same five objects. An object added
    // here has to be added there too, or it would keep its device resources.
    ID3DResourceManage* apObjects[] = {m_pRenderTexSet, m_pRenderGlare, m_pTexIntensity, m_pPrimitive, m_pPrimSky};
    for (ID3DResourceManage* pObject : apObjects) {
        hr = pObject->InitDeviceObjects(m_pd3dDevice);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CMyD3DApplication::InitLightEnvironment() {
    m_LightEnv.SetEnvMapFormat(m_fmtEnvMap);
    // The command line's choice only once: a later device change reloads whatever is current
    // then. The default is loaded only when that choice cannot be.
    const std::string asked = m_CommandLine.strEnvironment;
    // The local copy made above still holds the name; the member is emptied before any attempt, so
    // a failed choice is not tried again either.
    m_CommandLine.strEnvironment.clear();
    if (!asked.empty()) {
        const CStr found = FindTypedFile(asked);
        // Both values are saved before the attempt overwrites them, so the fallback can put them
        // back.
        const CStr defaultPath = m_LightEnv.GetLightEnvPath(), defaultDir = m_LightEnv.GetLightEnvDir();
        if (!found.IsEmpty()) {
            m_LightEnv.SetLightEnvPath(found);
            m_LightEnv.SetLightEnvDir(GetPathDir(found));
            if (SUCCEEDED(m_LightEnv.InitDeviceObjects(m_pd3dDevice, m_fmtEnvMap))) return S_OK;
        }
        DebugPrintf("glimmerfall: --environment: '%s' cannot be loaded; the default environment is shown\n",
                    asked.c_str());
        // Reached when the file was not found or did not load. In the first case nothing had
        // changed, and this writes the same values again.
        m_LightEnv.SetLightEnvPath(defaultPath);
        m_LightEnv.SetLightEnvDir(defaultDir);
    }
    const HRESULT hr = m_LightEnv.InitDeviceObjects(m_pd3dDevice, m_fmtEnvMap);
    if (FAILED(hr))
        DebugPrintf("%s: the light environment cannot be loaded\n", m_LightEnv.GetLightEnvPath().GetString());
    return hr;
}

// Switches off gamma conversion on write, dithering, blending and alpha test, and clamps the first
// nSamplers samplers. Direct3D's default is to wrap, which would bring in texels from the opposite
// edge.
void CMyD3DApplication::ResetRenderStates(DWORD nSamplers) {
    m_pd3dDevice->SetRenderState(D3DRS_SRGBWRITEENABLE, FALSE);
    m_pd3dDevice->SetRenderState(D3DRS_DITHERENABLE, FALSE);
    m_pd3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_pd3dDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    for (DWORD i = 0; i < nSamplers; ++i) {
        m_pd3dDevice->SetSamplerState(i, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        m_pd3dDevice->SetSamplerState(i, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }
}

// m_nMultisample is the position in the option menu, not a number of samples.
int CMyD3DApplication::GetSampleCount() const { return GetMultisampleCount(m_nMultisample); }

// Makes the render textures at the size of the back buffer, stepping down the multisample option
// until they can be created. The loop ends because each failure lowers the option, and failing at
// option 0 returns the error. The sample pattern is made last, for the count that succeeded.
HRESULT CMyD3DApplication::CreateRenderTextures() {
    const UINT W = m_d3dsdBackBuffer.Width, H = m_d3dsdBackBuffer.Height;
    for (;;) {
        const UINT n = (UINT)GetSampleCount();
        // One texture per sample plus one, but at least three: 1 sample gives 3 textures, 4
        // samples give 5.
        HRESULT hr = m_pRenderTexSet->Create(std::max(n + 1, 3u), W, H, m_fmtRenderTarget, D3DFMT_FORCE_DWORD, 0);
        if (SUCCEEDED(hr)) return m_pSamplePattern->Create(n, true);
        // Fewer sub-frames need fewer textures; the smaller option stays selected.
        if (m_nMultisample <= 0) return hr;
        --m_nMultisample;
    }
}

// Runs after the device is created or reset. A reset puts render, sampler and stage states back to
// their defaults, so they are set again here before the size-dependent resources are made.
HRESULT CMyD3DApplication::RestoreDeviceObjects() {
    D3DMATERIAL9 mtrl = {};
    mtrl.Diffuse = mtrl.Ambient = {1.0f, 0.0f, 0.0f, 1.0f};
    m_pd3dDevice->SetMaterial(&mtrl);
    m_pd3dDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_pd3dDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_pd3dDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_pd3dDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_pd3dDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_pd3dDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_pd3dDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_pd3dDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_pd3dDevice->SetRenderState(D3DRS_DITHERENABLE, FALSE);
    m_pd3dDevice->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    m_pd3dDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_pd3dDevice->SetRenderState(D3DRS_AMBIENT, 0x000F0F0F);
    ResetRenderStates(16);

    HRESULT hr = CreateRenderTextures();
    if (FAILED(hr)) return hr;
    hr = m_pRenderGlare->Create(m_d3dsdBackBuffer.Width, m_d3dsdBackBuffer.Height, m_fmtRenderTarget, m_fmtGlare);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = m_pTexIntensity->Create())) return hr;
    if (FAILED(hr = m_pPrimitive->RestoreDeviceObjects())) return hr;
    if (FAILED(hr = m_pPrimSky->RestoreDeviceObjects())) return hr;
    // Pairs with OnLostDevice in InvalidateDeviceObjects; the effect cannot be used between the
    // two.
    if (FAILED(hr = m_pEffect->OnResetDevice())) return hr;
    hr = CD3DAppDemo::RestoreDeviceObjects();
    // The text is rebuilt even if the base class failed; its result is still what is returned.
    BuildStatusText();
    return hr;
}

// Releases what cannot survive a reset. Direct3D refuses to reset a device while resources of the
// default pool, such as render targets, still exist.
HRESULT CMyD3DApplication::InvalidateDeviceObjects() {
    if (m_pd3dDevice) {
        // Binding the back buffer and its depth surface first makes the device let go of any
        // render texture that is still its target.
        m_pd3dDevice->SetRenderTarget(0, m_pBackBuffer);
        m_pd3dDevice->SetDepthStencilSurface(m_pDepthStencil);
    }
    ID3DResourceManage* apObjects[] = {m_pRenderTexSet, m_pRenderGlare, m_pTexIntensity, m_pPrimitive, m_pPrimSky};
    // The null tests matter when OneTimeSceneInit stopped before all objects were made.
    for (ID3DResourceManage* pObject : apObjects)
        if (pObject) pObject->InvalidateDeviceObjects();
    if (m_pEffect) m_pEffect->OnLostDevice();
    return CD3DAppDemo::InvalidateDeviceObjects();
}

HRESULT CMyD3DApplication::DeleteDeviceObjects() {
    if (m_pd3dDevice) {
        // The device holds references to bound buffers and textures, so they are unbound before
        // their owners release them.
        for (UINT i = 0; i < 16; ++i) {
            m_pd3dDevice->SetStreamSource(i, nullptr, 0, 0);
            m_pd3dDevice->SetTexture(i, nullptr);
        }
        m_pd3dDevice->SetIndices(nullptr);
    }
    ID3DResourceManage* apObjects[] = {m_pRenderTexSet, m_pRenderGlare, m_pTexIntensity, m_pPrimitive, m_pPrimSky};
    for (ID3DResourceManage* pObject : apObjects)
        if (pObject) pObject->DeleteDeviceObjects();
    SafeRelease(m_pTexDecal);
    SafeRelease(m_pTexLogo);
    SafeRelease(m_pTexFresnel);
    m_LightEnv.DeleteDeviceObjects();
    // The shading was attached to this effect, so it is detached while the effect still exists.
    m_SceneShading.Detach();
    SafeRelease(m_pEffect);
    return CD3DAppDemo::DeleteDeviceObjects();
}

// Deletes the objects of OneTimeSceneInit, the loader before the primitive it works on. Each
// pointer becomes null, so the destructor does not delete it again.
HRESULT CMyD3DApplication::FinalCleanup() {
    delete m_pModelLoader;
    m_pModelLoader = nullptr;
    delete m_pPrimitive;
    m_pPrimitive = nullptr;
    delete m_pPrimSky;
    m_pPrimSky = nullptr;
    delete m_pRenderTexSet;
    m_pRenderTexSet = nullptr;
    delete m_pRenderGlare;
    m_pRenderGlare = nullptr;
    delete m_pTexIntensity;
    m_pTexIntensity = nullptr;
    delete m_pSamplePattern;
    m_pSamplePattern = nullptr;
    for (SATELLITESLOT& slot : m_aSatellite) {
        delete slot.pSatellite;
        slot.pSatellite = nullptr;
    }
    return CD3DAppDemo::FinalCleanup();
}

// ---- model fit -------------------------------------------------------------------------------------

HRESULT CMyD3DApplication::FitViewToModel(const D3DXVECTOR3& vCentre, float fRadius) {
    m_fModelRadius = fRadius;
    // Scales the model to radius 1: a radius of 4 gives 0.25. A radius of 0, such as a single
    // point, keeps scale 1 and avoids the division.
    m_fModelScale = fRadius != 0.0f ? 1.0f / fRadius : 1.0f;
    m_vModelTranslation = -vCentre;
    // Without a camera the scale and translation are still stored, and that counts as success.
    if (!m_pCamera) return S_OK;
    CViewCamera& camera = *m_pCamera;
    const float fOldDefault = camera.m_fDefaultDistance;
    camera.m_fDefaultDistance = 3.0f / m_fModelScale;
    // Keeps the viewer's zoom relative to the model's size. If the default goes from 3 to 6, a
    // distance of 4 becomes 8. The old default has to be read before it is replaced, and a value
    // of 0 there leaves the distance alone.
    if (fOldDefault > 0.0f) camera.m_fBaseDistance *= camera.m_fDefaultDistance / fOldDefault;
    camera.Update();
    m_Lens.m_fFocusTarget = 0.0f;
    D3DXMatrixIdentity(&camera.m_matModel);
    camera.Update();
    // The previous target is moved too, so the jump to the new model leaves no difference between
    // the two.
    camera.m_vTarget = camera.m_Prev.m_vTarget = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    camera.Update();
    return S_OK;
}

// ---- screenshots -------------------------------------------------------------------------------------

void CMyD3DApplication::OnFrameFinished() {
    if (m_CommandLine.strRecord.empty()) return;
    // The number advances even if the write fails, so file numbers keep matching the frames.
    const std::string path = FormatFramePattern(m_CommandLine.strRecord, m_nRecordFrame++);
    if (FAILED(SaveScreenshot(path.c_str()))) {
        // A failed write is counted and recording goes on with the next frame.
        ++m_nRecordFailures;
        DebugPrintf("glimmerfall: --record: '%s' could not be written\n", path.c_str());
    }
}

// The extension chooses the content: .pfm and .hdr save the scene's HDR values, and others save
// the back buffer. Anything but .png, including no extension, is written as BMP under the given
// name.
HRESULT CMyD3DApplication::SaveScreenshot(const char* pszPath) {
    std::string path = pszPath ? pszPath : "";
    size_t dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot);
    // Lower case makes ".PNG" match as well. The parameter is unsigned because tolower is
    // undefined for negative characters.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    if (ext == ".pfm" || ext == ".hdr") return SaveSceneScreenshot(path, ext == ".pfm");
    const D3DXIMAGE_FILEFORMAT format = ext == ".png" ? D3DXIFF_PNG : D3DXIFF_BMP;
    // The surface is borrowed from the member, so it is not released here.
    IDirect3DSurface9* pSurface = m_pBackBuffer;
    if (!pSurface) return E_FAIL;
    // Written through a temporary name and renamed into place.
    return D3DXSaveSurfaceToFileA(path.c_str(), format, pSurface, nullptr, nullptr);
}

// The HDR scene of the last frame: render texture 0 after the sub-frames' average and the depth
// of field, decoded from the variant's encoding.
HRESULT CMyD3DApplication::SaveSceneScreenshot(const std::string& path, bool bPfm) {
    const CRenderTex* pScene = m_pRenderTexSet ? m_pRenderTexSet->GetTexture(0) : nullptr;
    // The render textures exist only between RestoreDeviceObjects and InvalidateDeviceObjects;
    // outside that span there is no scene to save.
    if (!pScene || !pScene->GetSurface()) return E_FAIL;
    std::vector<float> rgb;
    HRESULT hr = ReadHdrPicture(m_pd3dDevice, pScene->GetSurface(), pScene->GetWidth(), pScene->GetHeight(), &rgb);
    if (FAILED(hr)) return hr;
    return bPfm ? SavePfm(path, pScene->GetWidth(), pScene->GetHeight(), rgb.data())
                : SaveRadiance(path, pScene->GetWidth(), pScene->GetHeight(), rgb.data());
}
