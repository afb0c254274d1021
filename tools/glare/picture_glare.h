// The program's glare renderer on users' pictures: a headless device, the shared texture
// utilities with the program's effect, CRenderGlare, the luminance meter and CExposureLens.
//
// What it is for: glimmerfall-tool glare. A picture is uploaded into a scene render texture in
// the encoding the device's formats imply (as the program's scene would hold it), and frames
// are drawn as the program draws them: exposure from the meter's last read-back, glare, the
// measurement, the composite and the read-back. A still is drawn until the automatic exposure
// and the afterimage have settled; a sequence is one shot, one frame per picture.
// What it is not: the application (no scene, camera, menus or overlay) nor a file reader.
// How it is used: PictureGlare g; g.Open(settings, mediaDir, error); per picture
// g.Load(picture, error); g.Settle() for a still or the first picture of a sequence, else
// g.Frame(step); then g.SaveDisplay(path, error) or g.ReadLinear(rgb).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/lightenv_build/cube_faces.h"
#include "glare/exposure_lens.h"
#include "glare/render_glare.h"
#include "hdr/hdr_formats.h"
#include "hdr/tex_intensity.h"

struct GlareSettings {
    int nGlareType = 1;  // index into g_aGlareType
    bool bAutoExposure = true;
    float fExposureStops = 0.0f;  // used when not automatic
    float fGlareLevel = 0.0f;     // stops
    float fFovDegrees = 45.0f;    // vertical field of view
    bool bVignette = true;
    std::string strDeviceProfile;  // "" for the default profile
};

class PictureGlare {
public:
    // The frame step the program runs headless with; a still settles at it.
    static constexpr float STILL_FRAME_STEP = 0.05f;

    PictureGlare();
    ~PictureGlare();
    PictureGlare(const PictureGlare&) = delete;
    PictureGlare& operator=(const PictureGlare&) = delete;

    // The device, the effect (effectDir holds TexUtil.fxo) and the formats. False with a reason.
    bool Open(const GlareSettings& settings, const std::string& effectDir, std::string& error);
    // The largest picture side the device holds.
    UINT MaxPictureSide() const { return m_nMaxSide; }

    // Makes the picture the scene (work textures are remade when its size changes). False, with
    // a reason naming both sizes, for a picture the device cannot hold.
    bool Load(const FloatPicture& picture, std::string& error);

    // One frame of a shot that lasts fStep seconds.
    void Frame(float fStep);
    // Frames of fStep seconds until the exposure no longer moves (or, where it keeps hunting, at
    // its mean) and the afterimage is full, as the program shows a still after a few seconds.
    void Settle(float fStep = STILL_FRAME_STEP);
    // The exposure in stops of the last frame.
    float ExposureStops() const { return m_Lens.m_fExposure; }

    // The display picture of the last frame (sRGB, as the program's back buffer shows it) as a
    // .png or .bmp file, written through a temporary name.
    bool SaveDisplay(const std::string& path, std::string& error);
    // The linear composite of the last frame (before the display transfer), row 0 at the top.
    bool ReadLinear(std::vector<float>& rgb, std::string& error);

private:
    void Close();
    // One frame of fStep seconds, with or without the glare (whose reduced frame the meter reads).
    void Step(float fStep, bool bDrawGlare);
    bool MakeTargets(UINT nWidth, UINT nHeight, std::string& error);
    void ReleaseTargets();
    // Draws the composite of the last frame into the target (linear or display).
    HRESULT Compose(IDirect3DSurface9* pTarget, bool bLinear);

    GlareSettings m_Settings;
    IDirect3DDevice9* m_pDevice = nullptr;
    CTexUtil* m_pTexUtil = nullptr;
    HDRFORMATS m_Formats;
    D3DFORMAT m_fmtLinear = D3DFMT_UNKNOWN;
    bool m_bGammaInProgram = false;
    UINT m_nMaxSide = 0;
    bool m_bNonPow2 = true;

    std::unique_ptr<CRenderTex> m_pScene;
    std::unique_ptr<CRenderGlare> m_pGlare;
    std::unique_ptr<CTexIntensity> m_pMeter;
    IDirect3DSurface9* m_pDisplay = nullptr;  // X8R8G8B8, the back buffer's format
    std::unique_ptr<CRenderTex> m_pLinear;
    GLAREOUTPUT m_Output;  // what the last frame's glare handed on
    UINT m_nWidth = 0, m_nHeight = 0;

    CExposureLens m_Lens;
    float m_fTime = 0.0f;
    bool m_bFirstFrame = true;
};
