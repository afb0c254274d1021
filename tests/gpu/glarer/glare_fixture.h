// The fixture of the glare renderer tests: a headless device of a chosen profile, the shared
// texture utilities, a scene texture in the format the application would choose, and a glare
// renderer created for it; helpers that fill the scene and read the work images decoded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "glare/render_glare.h"
#include "hdr/tex_util.h"
#include "tests/support/hdr_texels.h"
#include "tests/support/registry_guard.h"

// The scene and work formats the application picks on a device (scene: the first renderable of
// A16B16G16R16F, A32B32G32R32F, A16B16G16R16, A8R8G8B8; work: A8R8G8B8 with an 8-bit scene,
// else A16B16G16R16 or A16B16G16R16F).
struct GlareFormats {
    D3DFORMAT scene = D3DFMT_UNKNOWN;
    D3DFORMAT work = D3DFMT_UNKNOWN;
};
GlareFormats ChooseGlareFormats(IDirect3DDevice9* device);

class GlareTest : public RegistryTest {
protected:
    void TearDown() override;

    // Device (back buffer W x H), texture utilities, scene texture and renderer (work scale 512).
    // False, with a failure recorded, when anything cannot be made.
    // formats: null for the application's choice on the profile.
    bool Start(const char* profile, UINT width = 256, UINT height = 192, const GlareFormats* formats = nullptr);
    void Stop();

    // Fills the scene render texture with the image (W x H values), in the scene's encoding.
    void SetScene(const Image& image);
    // A render texture's allocated surface decoded by its encoding in the renderer.
    Image ReadWork(const CRenderTex* tex) const;
    Image ReadScene(const CRenderTex* tex) const;
    // The last bloom's result of a level (1 .. 4), wherever the renderer put it.
    Image ReadBloomResult(int level) const;
    // Streak nStreak's result as the last star left it, from its own texture or its place.
    Image ReadStreakResult(int nStreak) const;
    bool FloatWork() const { return IsFloatFormat(m_formats.work); }

    HRESULT Render(const GLARETYPE& type, float exposure = 1.0f, float fov = 1.0f, float lens = 0.0f,
                   float frameTime = 0.025f) {
        return m_pGlare->Render(m_pScene.get(), exposure, -1, &type, frameTime, fov, lens);
    }

    IDirect3DDevice9* m_pDevice = nullptr;
    CTexUtil* m_pTexUtil = nullptr;
    GlareFormats m_formats;
    UINT m_nWidth = 0, m_nHeight = 0;
    std::unique_ptr<CRenderTex> m_pScene;
    std::unique_ptr<CRenderGlare> m_pGlare;
};

// A glare type with only the named effects on (luminance 1 each, glare luminance 1); the star
// is a copy of star type nStar.
GLARETYPE GlareTypeWith(bool bloom, bool ghosts, bool stars, bool afterimage, int nStar = 1);

// A black W x H image with one bright texel block: the 4 x 4 scene texels that reduce to work
// texel (x, y), each of value v.
Image PointScene(UINT width, UINT height, UINT workX, UINT workY, float v);

// A W x H image whose texels vary from one to the next (edges included): RGB each in [0, top)
// from a fixed pseudo-random sequence, alpha 1.
Image SpeckledScene(UINT width, UINT height, float top);

// Sum of the RGB channels (mean of the three) over the image; optionally only red, green, blue.
double Energy(const Image& image, int channel = -1);
// The profiles the renderer is tested under.
std::vector<std::string> GlareProfiles();
