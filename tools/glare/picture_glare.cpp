/*
 * Runs the glare renderer on a picture without a window and hands back the composite as a file or
 * as floats. Open makes the device and the renderer's objects, Load puts a picture into the scene
 * texture, and Frame or Settle advances lens, glare and meter. SaveDisplay and ReadLinear then
 * compose from the scene, m_Output and the lens, without advancing time. The calls must come in
 * that order, since each uses what the one before left in the members. Exposure lags by a frame: a
 * step uses the luminance read back at the end of the previous one.
 */
#include "tools/glare/picture_glare.h"

#include "tools/glare/glare_pictures.h"

#include <cmath>
#include <cstring>

#include "content/rgbe.h"
#include "glare/glare_tables.h"
#include "hdr/hdr_encoding.h"
#include "hdr/hdr_picture.h"
#include "hdr/tex_util.h"
#include "platform/d3dx/d3dx9_tex.h"
#include "platform/d3dx/pixel_format.h"
#include "platform/gl/gl_device_factory.h"
#include "platform/os/debug_output.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// A still has settled when the exposure moves less than this per frame, for kCalmFrames frames,
// and the afterimage holds all but this fraction of what it would reach.
constexpr float kSettledStops = 1e-4f;
constexpr int kCalmFrames = 10;
constexpr double kAfterimageRest = 1e-3;
// At most this many seconds of the program's time are spent on a still's exposure, and as many
// on its afterimage.
constexpr float kSettleSeconds = 20.0f;
// The meter keeps 10 samples taken every 0.1 s: an exposure is judged after they are all new.
constexpr float kLumHistorySeconds = 1.0f;

// One texel of the scene's encoding from a linear colour.
void EncodeSceneTexel(D3DFORMAT format, const float* rgb, BYTE* pOut) {
    // Picks the encoder by the format's encoding, so the stored bits match what later passes
    // decode. pOut must have room for one texel of the format, which is 8 bytes in the 16-bit
    // case.
    switch (GetFormatEncoding(format)) {
        case HDR_ENC_RGBS16: {
            WORD words[4];
            EncodeM16B16G16R16(words, rgb[0], rgb[1], rgb[2], 1.0f, HDR_RGBS16_MAXIMUM);
            std::memcpy(pOut, words, sizeof words);
            break;
        }
        case HDR_ENC_RGBE8Q: EncodeE8R8G8B8(pOut, rgb[0], rgb[1], rgb[2], 1.08f, 128.0f); break;
        default: {
            const D3DXVECTOR4 value(rgb[0], rgb[1], rgb[2], 0.0f);
            EncodeTexels(format, &value, 1, pOut);
        }
    }
}

}  // namespace

PictureGlare::PictureGlare() = default;

PictureGlare::~PictureGlare() { Close(); }

// Can be called again, because it closes the earlier device first. A failure part way leaves what
// was already made in the members; the next Open or the destructor releases it through Close.
bool PictureGlare::Open(const GlareSettings& settings, const std::string& effectDir, std::string& error) {
    Close();
    m_Settings = settings;
    D3DPRESENT_PARAMETERS pp{};
    // The back buffer can be tiny because pictures are drawn into targets of their own size and it
    // is not shown or read here.
    pp.BackBufferWidth = pp.BackBufferHeight = 16;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    // Cleared so that LastDebugReason reports a text from this call and not an older one.
    ClearDebugOutput();
    const char* profile = settings.strDeviceProfile.empty() ? nullptr : settings.strDeviceProfile.c_str();
    if (FAILED(CreateHeadlessDevice(profile, &pp, &m_pDevice))) {
        error = "cannot open a headless device: " + LastDebugReason("");
        m_pDevice = nullptr;
        return false;
    }
    D3DCAPS9 caps{};
    m_pDevice->GetDeviceCaps(&caps);
    // The smaller of the two limits is used for both sides, so one number bounds width and height.
    m_nMaxSide = std::min(caps.MaxTextureWidth, caps.MaxTextureHeight);
    // Conditional support for sides that are not powers of two counts as support. Load passes this
    // on when it asks for the allocated texture size.
    m_bNonPow2 = !(caps.TextureCaps & D3DPTEXTURECAPS_POW2) || (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL);

    IDirect3DDevice9* pDevice = m_pDevice;
    auto check = [pDevice](DWORD dwUsage, D3DRESOURCETYPE type, D3DFORMAT fmt) {
        return pDevice->CheckDeviceFormat(dwUsage, type, fmt);
    };
    if (FAILED(SelectHdrFormats(check, &m_Formats))) {
        error = "the device has no render-target formats for HDR pictures";
        return false;
    }
    // The first format that works wins, so 32-bit floats are preferred to 16-bit ones. If neither
    // works, m_fmtLinear stays unknown: the linear target is not made and ReadLinear refuses,
    // while SaveDisplay still works.
    for (D3DFORMAT fmt : {D3DFMT_A32B32G32R32F, D3DFMT_A16B16G16R16F})
        if (!m_fmtLinear && SUCCEEDED(check(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, fmt))) m_fmtLinear = fmt;
    // As the program decides for its back buffer.
    const bool bSrgbWrite = SUCCEEDED(
        check(D3DUSAGE_QUERY_SRGBWRITE | D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8));
    // Settled once per device and handed to RestoreGlare with each composite.
    m_bGammaInProgram = IsGammaInProgram(bSrgbWrite, m_Formats.nVariant, GetDeviceQuirks(m_pDevice));

    ClearDebugOutput();
    // Fixed ghost jitter: the same picture always gives the same output.
    CTexUtil::SetJitterSeed(1);
    m_pTexUtil = CTexUtil::GetInstance();
    // The directory has to be known before InitDeviceObjects, where the effect is loaded.
    if (m_pTexUtil) m_pTexUtil->SetEffectDirectory(effectDir);
    // A missing instance is turned into an ordinary failure code, so one error path covers both
    // cases.
    HRESULT hr = m_pTexUtil ? m_pTexUtil->InitDeviceObjects(m_pDevice) : E_OUTOFMEMORY;
    if (SUCCEEDED(hr)) hr = m_pTexUtil->RestoreDeviceObjects();
    if (FAILED(hr)) {
        error = effectDir + "/TexUtil.fxo: the image-pass effect cannot be loaded: " + LastDebugReason("");
        return false;
    }

    m_pScene = std::make_unique<CRenderTex>("glimmerfall-tool glare::m_pScene");
    m_pGlare = std::make_unique<CRenderGlare>("glimmerfall-tool glare::m_pRenderGlare");
    m_pMeter = std::make_unique<CTexIntensity>("glimmerfall-tool glare::m_pTexIntensity");
    m_pLinear = std::make_unique<CRenderTex>("glimmerfall-tool glare::m_pLinear");
    m_pGlare->SetWorkScale(CRenderGlare::DISPLAY_WORK_SCALE);
    for (ID3DResourceManage* p :
         std::initializer_list<ID3DResourceManage*>{m_pScene.get(), m_pGlare.get(), m_pMeter.get(), m_pLinear.get()}) {
        // Nothing here depends on the picture's size; the textures that do are made in MakeTargets
        // at the first Load.
        if (FAILED(p->InitDeviceObjects(m_pDevice))) {
            error = "cannot make the glare renderer's device objects: " + LastDebugReason("");
            return false;
        }
    }

    // The lens of a camera focused at its subject: the lens parameter is the field of view.
    m_Lens.m_fFocus = m_Lens.m_fFocusTarget = 0.0f;
    m_Lens.UpdateLens(1.0f, settings.fFovDegrees * kDegreesToRadians, 1.0f, 1.0f);
    // Level and target are set alike, so the glare level starts at the requested value and does
    // not drift towards it over the first frames.
    m_Lens.m_fGlareLevel = m_Lens.m_fGlareLevelTarget = settings.fGlareLevel;
    m_Lens.SmoothGlareLevel(STILL_FRAME_STEP);
    if (!settings.bAutoExposure) {
        m_Lens.m_bAutoExposure = false;
        // Current value, target and scale are set together to agree. The scale is two to the power
        // of the stops: 1 stop gives 2, -2 stops give 0.25.
        m_Lens.m_fExposure = m_Lens.m_fExposureTarget = settings.fExposureStops;
        m_Lens.m_fExposureScale = std::exp2(settings.fExposureStops);
    }
    return true;
}

// Releases in the reverse order of making: targets and renderer objects, then the shared texture
// utilities, and the device last because the others were made from it. It also copes with an Open
// that stopped early.
void PictureGlare::Close() {
    ReleaseTargets();
    for (ID3DResourceManage* p :
         std::initializer_list<ID3DResourceManage*>{m_pScene.get(), m_pGlare.get(), m_pMeter.get(), m_pLinear.get()}) {
        // Null when Open failed before making the objects, or was not called.
        if (!p) continue;
        p->InvalidateDeviceObjects();
        p->DeleteDeviceObjects();
        p->FinalCleanup();
    }
    m_pScene.reset();
    m_pGlare.reset();
    m_pMeter.reset();
    m_pLinear.reset();
    if (m_pTexUtil) {
        m_pTexUtil->InvalidateDeviceObjects();
        m_pTexUtil->DeleteDeviceObjects();
        CTexUtil::ReleaseInstance();
        // Cleared so that a second Close does not give up the shared instance again.
        m_pTexUtil = nullptr;
    }
    SafeRelease(m_pDevice);
}

void PictureGlare::ReleaseTargets() {
    SafeRelease(m_pDisplay);
    // A size of zero matches no picture, so the next Load has to make the targets anew.
    m_nWidth = m_nHeight = 0;
}

// Each creation runs only if those before it succeeded, and the size is recorded at the very end.
// m_nWidth and m_nHeight therefore describe a complete set of targets, or are zero.
bool PictureGlare::MakeTargets(UINT nWidth, UINT nHeight, std::string& error) {
    ReleaseTargets();
    HRESULT hr = m_pScene->Create(nWidth, nHeight, m_Formats.fmtRenderTarget, 0);
    if (SUCCEEDED(hr)) hr = m_pGlare->Create(nWidth, nHeight, m_Formats.fmtRenderTarget, m_Formats.fmtGlare);
    if (SUCCEEDED(hr)) hr = m_pMeter->Create();
    if (SUCCEEDED(hr) && m_fmtLinear) hr = m_pLinear->Create(nWidth, nHeight, m_fmtLinear, 0);
    if (SUCCEEDED(hr))
        hr = m_pDevice->CreateRenderTarget(nWidth, nHeight, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &m_pDisplay,
                                           nullptr);
    if (FAILED(hr)) {
        error = "the device cannot make the work textures of a " + std::to_string(nWidth) + " x " +
                std::to_string(nHeight) + " picture";
        // Drops the recorded size too, so another Load of the same size tries again and does not
        // use a half-made set.
        ReleaseTargets();
        return false;
    }
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    return true;
}

bool PictureGlare::Load(const FloatPicture& picture, std::string& error) {
    const UINT W = (UINT)picture.width, H = (UINT)picture.height;
    UINT texW = 0, texH = 0;
    // The limit is checked on the allocated size, which can be larger than the picture when the
    // device needs rounded-up sides.
    CRenderTex::AllocatedSize(W, H, false, m_bNonPow2, &texW, &texH);
    if (W == 0 || H == 0 || texW > m_nMaxSide || texH > m_nMaxSide) {
        error = "the picture's " + std::to_string(W) + " x " + std::to_string(H) +
                " is larger than the device's largest texture of " + std::to_string(m_nMaxSide) + " x " +
                std::to_string(m_nMaxSide);
        return false;
    }
    // Pictures of equal size keep their targets, so the glare renderer is not re-created in the
    // middle of a sequence and can carry its afterimage from one picture to the next.
    if ((W != m_nWidth || H != m_nHeight) && !MakeTargets(W, H, error)) return false;

    // The picture in the scene's own encoding, in a texture of the scene's allocated size, copied
    // texel for texel into the scene render texture.
    const D3DFORMAT fmt = m_Formats.fmtRenderTarget;
    const UINT nTexW = m_pScene->GetTexWidth(), nTexH = m_pScene->GetTexHeight();
    IDirect3DTexture9* pSource = nullptr;
    // The managed pool is used because the texture is filled through LockRect, which an ordinary
    // texture in the default pool does not allow.
    if (FAILED(m_pDevice->CreateTexture(nTexW, nTexH, 1, 0, fmt, D3DPOOL_MANAGED, &pSource, nullptr))) {
        error = "the device cannot hold the picture as a texture";
        return false;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(pSource->LockRect(0, &locked, nullptr, 0))) {
        pSource->Release();
        error = "the picture's texture cannot be filled";
        return false;
    }
    const UINT bytesPerTexel = BytesPerTexel(fmt);
    const float black[3] = {0.0f, 0.0f, 0.0f};
    for (UINT y = 0; y < nTexH; ++y) {
        // Rows are stepped by Pitch, since the driver may pad them beyond width times texel size.
        BYTE* row = static_cast<BYTE*>(locked.pBits) + (size_t)y * locked.Pitch;
        for (UINT x = 0; x < nTexW; ++x) {
            // Texels beyond the picture are filled with black, so no undefined memory reaches the
            // scene. With a 640 wide picture in a 1024 wide texture, columns 640 to 1023 are
            // black.
            const float* rgb = x < W && y < H ? &picture.rgb[((size_t)y * W + x) * 3] : black;
            EncodeSceneTexel(fmt, rgb, row + (size_t)x * bytesPerTexel);
        }
    }
    pSource->UnlockRect(0);

    const int nEnc = GetFormatEncoding(fmt);
    m_pDevice->BeginScene();
    // Point sampling and no sRGB conversion on write keep the values as encoded; filtering would
    // blend encoded numbers, and a transfer curve would change them.
    m_pTexUtil->SetPassState(1, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
    m_pDevice->SetRenderState(D3DRS_SRGBWRITEENABLE, FALSE);
    HRESULT hr = m_pScene->SetRenderTarget(0);
    // One tap with no offset and a weight of one makes the pass a plain copy; the same encoding is
    // given for source and target.
    const D3DXVECTOR4 offset(0, 0, 0, 0), weight(1, 1, 1, 1);
    const float fW = float(nTexW), fH = float(nTexH);
    if (SUCCEEDED(hr))
        hr = m_pTexUtil->MadTaps(TexQuad(fW, fH, fW, fH, 1, 1), 1, &offset, &weight, pSource,
                                 FindEncodingPair(nEnc, nEnc), D3DXFX_DONOTSAVESTATE);
    // The device holds a reference to a bound texture, so it is unbound before the Release below
    // can free it.
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->EndScene();
    pSource->Release();
    // Checked only here so that EndScene and Release run on failure as well.
    if (FAILED(hr)) {
        error = "the picture cannot be copied into the scene texture";
        return false;
    }
    return true;
}

void PictureGlare::Frame(float fStep) { Step(fStep, true); }

void PictureGlare::Step(float fStep, bool bDrawGlare) {
    // The program's order: the exposure from the last read-back, the glare, the measurement of
    // the reduced frame, and the read-back after the frame.
    m_fTime += fStep;
    // Uses the luminance that ReadBack fetched at the end of the previous step, so a newly loaded
    // picture first affects the exposure one step later.
    m_Lens.UpdateExposure(m_fTime, m_pMeter->GetCenterLuminance(), fStep);
    m_Lens.SmoothGlareLevel(fStep);
    m_pDevice->BeginScene();
    // Without the glare, m_Output stays as the last drawing step left it and the meter measures
    // that reduced frame again. A step that draws must therefore come first for a new picture.
    if (bDrawGlare)
        m_pGlare->Render(m_pScene.get(), m_Lens.m_fExposureScale, m_Settings.nGlareType, nullptr, fStep,
                         m_Settings.fFovDegrees * kDegreesToRadians, m_Lens.m_fLensParam, &m_Output);
    m_pMeter->Measure(m_Output.pReduced, m_Lens.m_fExposureScale / 16.0f,
                      FindEncodingPair(m_pGlare->GetSrcEncoding(), HDR_ENC_RGB));
    m_pDevice->EndScene();
    // Runs after EndScene, once the measurement has been submitted; its result serves the next
    // step.
    m_pMeter->ReadBack(0.8f);
}

// Works in two phases on the loaded picture: exposure first, then afterimage. The order matters,
// because an afterimage gathered while the exposure still moved would hold light from the wrong
// levels.
void PictureGlare::Settle(float fStep) {
    // The reduced frame the meter reads does not depend on the exposure, so the exposure settles
    // with the measurement alone; the glare is drawn once for it.
    Step(fStep, true);
    if (m_Lens.m_bAutoExposure) {
        // The automatic exposure either comes to rest or, as the program's does on some pictures,
        // keeps hunting about a level (it follows samples a second old); a hunting one is taken
        // at its mean over the second half of the time allowed.
        const int nSteps = (int)(kSettleSeconds / fStep);
        double fSum = 0.0;
        int nSummed = 0, nCalm = 0;
        for (int i = 0; i < nSteps; ++i) {
            const float fBefore = m_Lens.m_fExposure;
            Step(fStep, false);
            // Calm frames must follow one another; a single larger move sets the count back to
            // zero.
            nCalm = std::fabs(m_Lens.m_fExposure - fBefore) < kSettledStops ? nCalm + 1 : 0;
            // At a step of 0.05 s the second condition first holds at the 21st pass, so ten calm
            // frames right at the start do not end the loop while old samples remain.
            if (nCalm >= kCalmFrames && (i + 1) * fStep > kLumHistorySeconds) {
                // The resting value replaces the sum, with a count of one, so the division below
                // returns it unchanged.
                fSum = m_Lens.m_fExposure;
                nSummed = 1;
                break;
            }
            // Reached while the exposure has not yet come to rest. At 0.05 s there are 400 passes,
            // and those from i = 200 on enter the mean, which leaves out the initial approach.
            if (2 * i >= nSteps) fSum += m_Lens.m_fExposure, ++nSummed;
        }
        // The target is set as well, so the lens has no remaining distance to move, and the scale
        // is recomputed because the glare and the meter use that and not the stops.
        m_Lens.m_fExposure = m_Lens.m_fExposureTarget = float(fSum / std::max(nSummed, 1));
        m_Lens.m_fExposureScale = std::exp2(m_Lens.m_fExposure);
    }
    // Then the afterimage fills at that exposure, held: each frame keeps q of the last one.
    const bool bAuto = m_Lens.m_bAutoExposure;
    m_Lens.m_bAutoExposure = false;
    const GLARETYPE& type = g_aGlareType[m_Settings.nGlareType];
    int nFrames = 1;
    // A glare type without an afterimage still gets one frame, since the last glare drawn used the
    // exposure from before it settled.
    if (type.m_fAfterimageLum > 0.0f && type.m_fAfterimageKeep > 0.0f) {
        // The kept fraction is rescaled to the step length: at 0.05 s the exponent is 2, so a keep
        // of 0.9 becomes q = 0.81 per frame.
        const double q = std::pow((double)type.m_fAfterimageKeep, 40.0 * fStep);
        // Finds the smallest n with q to the power n at or below 0.001. For q = 0.81 that is 6.908
        // / 0.211 = 32.8, so 33 frames. A q of 1 would make the divisor zero and gets a single
        // frame.
        nFrames = q < 1.0 ? (int)std::ceil(std::log(kAfterimageRest) / std::log(q)) : 1;
        // A q close to 1 would ask for a huge number of frames; at 0.05 s the cap is 400.
        nFrames = std::min(nFrames, (int)(kSettleSeconds / fStep));
    }
    for (int i = 0; i < nFrames; ++i) Frame(fStep);
    // Restored so that later Frame calls of a sequence go on metering from the settled exposure.
    m_Lens.m_bAutoExposure = bAuto;
}

// Needs a Load and at least one frame, because it combines the scene with that frame's m_Output
// and glare scale. It does not touch the time or the lens, so a display and a linear composite can
// be taken from the same frame.
HRESULT PictureGlare::Compose(IDirect3DSurface9* pTarget, bool bLinear) {
    CRenderGlare::COMPOSITEOPTIONS options;
    options.bLinear = bLinear;
    options.bVignette = m_Settings.bVignette;
    // Set on each call, so the linear choice of one composite does not carry over to the next.
    m_pGlare->SetCompositeOptions(options);
    m_pDevice->BeginScene();
    const HRESULT hr = m_pGlare->RestoreGlare(pTarget, (int)m_nWidth, (int)m_nHeight, m_pScene.get(), m_Output,
                                              m_Lens.m_fGlareScale, m_bGammaInProgram);
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->EndScene();
    return hr;
}

bool PictureGlare::SaveDisplay(const std::string& path, std::string& error) {
    // The display surface is null until a Load has made the targets.
    if (!m_pDisplay || FAILED(Compose(m_pDisplay, false))) {
        error = "the composite cannot be drawn";
        return false;
    }
    const size_t dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot);
    for (char& c : ext) c = (char)std::tolower((unsigned char)c);
    // Anything other than .png is written as a BMP, so the caller has to check the name first.
    return SUCCEEDED(D3DXSaveSurfaceToFileA(path.c_str(), ext == ".png" ? D3DXIFF_PNG : D3DXIFF_BMP, m_pDisplay,
                                            nullptr, nullptr, &error));
}

bool PictureGlare::ReadLinear(std::vector<float>& rgb, std::string& error) {
    // Without a float format m_pLinear was not given a surface in MakeTargets, so this test has to
    // come before GetSurface.
    if (!m_fmtLinear) {
        error = "the device has no float render targets for the linear composite";
        return false;
    }
    // The read-back is attempted only if the drawing succeeded, so rgb is not filled from a stale
    // surface.
    if (FAILED(Compose(m_pLinear->GetSurface(), true)) ||
        FAILED(ReadHdrPicture(m_pDevice, m_pLinear->GetSurface(), m_nWidth, m_nHeight, &rgb))) {
        error = "the linear composite cannot be drawn or read back";
        return false;
    }
    return true;
}
