// The final composite: scene x exposure + glare x (scale x glare luminance x 4) + ghosts x
// (scale x glare luminance x ghost luminance), times the vignette (1.1 - |t2|^2)^3, with gamma
// 1/2.2 in the program or sRGB conversion by the device; every composite program.
#include <gtest/gtest.h>

#include <algorithm>

#include "glare/glare_tables.h"
#include "tests/gpu/glarer/glare_fixture.h"
#include "tests/support/display_curves.h"
#include "tests/support/headless_device.h"

namespace {

constexpr UINT kW = 64, kH = 48;

class RestoreGlare : public GlareTest {
protected:
    // Renders a black frame with "Camera" at exposure 1.5, then fills the glare image and the
    // ghost image with known colours; returns the decoded values the composite reads.
    void PrepareInputs(D3DXVECTOR4* glare, D3DXVECTOR4* ghost) {
        SetScene(Image(kW, kH, D3DXVECTOR4(0.5f, 0.25f, 2.0f, 1.0f)));
        ASSERT_EQ(m_pGlare->Render(m_pScene.get(), 1.5f, 1, nullptr, 0.025f, 1.0f, 0.0f, &m_output), S_OK);
        ASSERT_EQ(m_pGlare->GetGlareWork()->ColorFill(0x80402010), S_OK);
        ASSERT_EQ(m_pGlare->GetGhost()->GetTexture(0)->ColorFill(0x80102040), S_OK);
        *glare = ReadWork(m_pGlare->GetGlareWork()).At(0, 0);
        *ghost = ReadWork(m_pGlare->GetGhost()->GetTexture(0)).At(0, 0);
    }

    // The composite of pixel (x, y) on a kW x kH target, before the output's gamma.
    static D3DXVECTOR4 Expected(const D3DXVECTOR4& scene, const D3DXVECTOR4& glare, const D3DXVECTOR4& ghost, float E,
                                float G, float Q, UINT x, UINT y, bool vignette = true) {
        const double tx = -0.5 + (x + 0.5) / kW, ty = -0.5 + (y + 0.5) / kH;
        const double v = 1.1 - (tx * tx + ty * ty);
        const double f = vignette ? v * v * v : 1.0;
        auto c = [&](float s, float g, float h) { return float((s * E + g * G + h * Q) * f); };
        return D3DXVECTOR4(c(scene.x, glare.x, ghost.x), c(scene.y, glare.y, ghost.y), c(scene.z, glare.z, ghost.z), 0);
    }

    GLAREOUTPUT m_output;  // what PrepareInputs' Render wrote
};

// Into a float target. The linear programs leave the sRGB conversion to the device, which applies
// it on write (clamped to 0 .. 1); the gamma programs write their values unclamped; the linear
// composite has no transfer at all, with or without the vignette.
TEST_F(RestoreGlare, EveryProgramComposesDecodesAndVignettes) {
    enum Output { DEVICE_SRGB, GAMMA, LINEAR, LINEAR_NO_VIGNETTE };
    const char* const outputNames[] = {" device sRGB", " gamma", " linear composite", " linear, no vignette"};
    const struct {
        GlareFormats formats;
        const char* program;
    } cases[] = {
        {{D3DFMT_A16B16G16R16F, D3DFMT_A16B16G16R16}, "RGB"},
        {{D3DFMT_A32B32G32R32F, D3DFMT_A16B16G16R16F}, "RGB (float work)"},
        {{D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16}, "RGBS16"},
        {{D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8}, "RGBE8Q"},
    };
    for (const auto& c : cases) {
        for (Output output : {DEVICE_SRGB, GAMMA, LINEAR, LINEAR_NO_VIGNETTE}) {
            SCOPED_TRACE(std::string(c.program) + outputNames[output]);
            ASSERT_TRUE(Start("full-float", kW, kH, &c.formats));
            const bool gamma = output == GAMMA, vignette = output != LINEAR_NO_VIGNETTE;
            CRenderGlare::COMPOSITEOPTIONS options;
            options.bLinear = output == LINEAR || output == LINEAR_NO_VIGNETTE;
            options.bVignette = vignette;
            m_pGlare->SetCompositeOptions(options);
            D3DXVECTOR4 glare, ghost;
            PrepareInputs(&glare, &ghost);
            const D3DXVECTOR4 scene = ReadScene(m_pScene.get()).At(0, 0);
            CRenderTex target("target");
            ASSERT_EQ(target.InitDeviceObjects(m_pDevice), S_OK);
            ASSERT_EQ(target.Create(kW, kH, D3DFMT_A32B32G32R32F, 0), S_OK);
            const float glareScale = 0.5f;
            ASSERT_EQ(m_pGlare->RestoreGlare(target.GetSurface(), kW, kH, m_pScene.get(), m_output, glareScale, gamma),
                      S_OK);
            const Image out = ReadDecoded(m_pDevice, target.GetSurface(), HDR_ENC_RGB);
            const float G = glareScale * 1.5f * 4.0f, Q = glareScale * 1.5f * 0.7f;
            for (UINT y : {0u, kH / 2, kH - 1})
                for (UINT x : {0u, kW / 2 - 1, 17u, kW - 1}) {
                    D3DXVECTOR4 e = Expected(scene, glare, ghost, 1.5f, G, Q, x, y, vignette);
                    if (output == GAMMA) e = D3DXVECTOR4(Gamma(e.x), Gamma(e.y), Gamma(e.z), 0);
                    if (output == DEVICE_SRGB) e = D3DXVECTOR4(SrgbEncode(e.x), SrgbEncode(e.y), SrgbEncode(e.z), 0);
                    const D3DXVECTOR4& got = out.At(x, y);
                    EXPECT_NEAR(got.x, e.x, 2e-3f * e.x + 1e-5f) << x << "," << y;
                    EXPECT_NEAR(got.y, e.y, 2e-3f * e.y + 1e-5f) << x << "," << y;
                    EXPECT_NEAR(got.z, e.z, 2e-3f * e.z + 1e-5f) << x << "," << y;
                    EXPECT_EQ(got.w, 0.0f);
                }
            target.InvalidateDeviceObjects();
            target.DeleteDeviceObjects();
            Stop();
        }
    }
}

// Scene 1.0, exposure 1, no glare: 1.331 at the centre and 0.216 in the corners of a large
// target (seen through the gamma program, which does not clamp), and 0.5 becomes 0.7297.
TEST_F(RestoreGlare, VignetteRunsFromCentreToCorners) {
    constexpr UINT kBig = 512;
    ASSERT_TRUE(Start("full-float", kBig, kBig));
    SetScene(Image(kBig, kBig, D3DXVECTOR4(1, 1, 1, 1)));
    GLAREOUTPUT output;
    ASSERT_EQ(m_pGlare->Render(m_pScene.get(), 1.0f, 0, nullptr, 0.025f, 1.0f, 0.0f, &output), S_OK);
    CRenderTex target("target");
    ASSERT_EQ(target.InitDeviceObjects(m_pDevice), S_OK);
    ASSERT_EQ(target.Create(kBig, kBig, D3DFMT_A32B32G32R32F, 0), S_OK);
    ASSERT_EQ(m_pGlare->RestoreGlare(target.GetSurface(), kBig, kBig, m_pScene.get(), output, 1.0f, true), S_OK);
    Image out = ReadDecoded(m_pDevice, target.GetSurface(), HDR_ENC_RGB);
    EXPECT_NEAR(out.At(kBig / 2, kBig / 2).x, Gamma(1.331f), 2e-3f);
    // The corner pixels' centres lie half a pixel inside the corners.
    EXPECT_NEAR(out.At(0, 0).x, Gamma(0.216f), 4e-3f);
    EXPECT_NEAR(out.At(kBig - 1, kBig - 1).y, Gamma(0.216f), 4e-3f);

    SetScene(Image(kBig, kBig, D3DXVECTOR4(0.5f / 1.331f, 0, 0, 1)));
    ASSERT_EQ(m_pGlare->RestoreGlare(target.GetSurface(), kBig, kBig, m_pScene.get(), output, 1.0f, true), S_OK);
    out = ReadDecoded(m_pDevice, target.GetSurface(), HDR_ENC_RGB);
    EXPECT_NEAR(out.At(kBig / 2, kBig / 2).x, 0.7297f, 2e-3f);
    EXPECT_EQ(out.At(kBig / 2, kBig / 2).y, 0.0f) << "black stays black through the gamma";
    target.InvalidateDeviceObjects();
    target.DeleteDeviceObjects();
}

// Into the back buffer: the device converts to sRGB where it can; on a back buffer without sRGB
// writes the program applies the gamma.
TEST_F(RestoreGlare, BackBufferGetsGammaFromDeviceOrProgram) {
    for (const char* profile : {"full-float", "no-srgb-backbuffer", "rgba16-only", "rgba8-only"}) {
        SCOPED_TRACE(profile);
        ASSERT_TRUE(Start(profile, kW, kH));
        D3DXVECTOR4 glare, ghost;
        PrepareInputs(&glare, &ghost);
        const D3DXVECTOR4 scene = ReadScene(m_pScene.get()).At(0, 0);
        const bool gammaInProgram = std::string(profile) == "no-srgb-backbuffer";
        IDirect3DSurface9* backBuffer = nullptr;
        ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
        ASSERT_EQ(m_pGlare->RestoreGlare(backBuffer, kW, kH, m_pScene.get(), m_output, 0.125f, gammaInProgram), S_OK);
        const std::vector<D3DCOLOR> colours = ReadRenderTargetColors(m_pDevice);
        backBuffer->Release();
        ASSERT_EQ(colours.size(), size_t(kW) * kH);
        const float G = 0.125f * 1.5f * 4.0f, Q = 0.125f * 1.5f * 0.7f;
        for (UINT y : {0u, kH / 2, kH - 1})
            for (UINT x : {0u, kW / 2, kW - 1}) {
                const D3DXVECTOR4 e = Expected(scene, glare, ghost, 1.5f, G, Q, x, y);
                const D3DCOLOR c = colours[y * kW + x];
                const float got[3] = {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f};
                const float want[3] = {e.x, e.y, e.z};
                for (int i = 0; i < 3; ++i) {
                    const float w = gammaInProgram ? std::min(Gamma(want[i]), 1.0f) : SrgbEncode(want[i]);
                    EXPECT_NEAR(got[i], w, 2.5f / 255) << x << "," << y << " channel " << i;
                }
            }
        Stop();
    }
}

}  // namespace
