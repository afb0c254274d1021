// Render-texture sets on the device: averaging sub-frames in each profile's encoding, the
// viewport and clear rectangle of textures allocated larger than requested, the depth surface.
#include <gtest/gtest.h>

#include "hdr/hdr_encoding.h"
#include "hdr/render_tex_set.h"
#include "tests/gpu/hdrpass/hdr_pass_fixture.h"

namespace {

// Neither size is a power of two, so a device that needs powers of two allocates 32 x 16 and
// leaves a margin to test.
constexpr UINT kW = 20, kH = 12;

class RenderTexSetOnDevice : public HdrPassTest {
protected:
    bool Make(CRenderTexSet& set, UINT count, UINT w, UINT h, D3DFORMAT format) {
        EXPECT_EQ(set.InitDeviceObjects(m_pDevice), S_OK);
        // D3DFMT_FORCE_DWORD gives the set a depth surface, either the device's own or one in the
        // same format, whereas D3DFMT_UNKNOWN gives none.
        const HRESULT hr = set.Create(count, w, h, format, D3DFMT_FORCE_DWORD, 0);
        EXPECT_EQ(hr, S_OK);
        return SUCCEEDED(hr);
    }
    void Release(CRenderTexSet& set) {
        // Combining can leave the effect holding the set's textures, so those references are
        // dropped before the set releases its objects.
        m_pTexUtil->InvalidateDeviceObjects();
        set.InvalidateDeviceObjects();
        set.DeleteDeviceObjects();
    }
    Image Read(CRenderTexSet& set, UINT i, int encoding) {
        return ReadDecoded(m_pDevice, set.GetTexture(i)->GetSurface(), encoding);
    }
};

TEST_F(RenderTexSetOnDevice, CombineAveragesSubFramesInEachProfilesEncoding) {
    // Each profile runs with a format it can render and the pair that keeps source and destination
    // in the same encoding.
    const struct {
        const char* profile;
        D3DFORMAT format;
        int encoding, pair;
    } cases[] = {
        {"full-float", D3DFMT_A16B16G16R16F, HDR_ENC_RGB, HDR_PAIR_RGB_RGB},
        {"rgba16-only", D3DFMT_A16B16G16R16, HDR_ENC_RGBS16, HDR_PAIR_RGBS16_RGBS16},
        {"rgba8-only", D3DFMT_A8R8G8B8, HDR_ENC_RGBE8Q, HDR_PAIR_RGBE8Q_RGBE8Q},
        {"pow2-only", D3DFMT_A16B16G16R16F, HDR_ENC_RGB, HDR_PAIR_RGB_RGB},
    };
    // The alpha bytes differ because RGBE8Q reads them as exponents: 0x80 is scale 1, 0x7F is 1 /
    // 1.08 and 0x90 is 1.08^16, about 3.4. Averaging the stored bytes instead of the decoded
    // colours would therefore give a wrong result.
    const D3DCOLOR colours[] = {0xFF204060u, 0x80FF0010u, 0x7F102030u, 0x90808080u};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        ASSERT_TRUE(Start(c.profile));
        CRenderTexSet set("CRenderTexSetTest::set");
        // Texture 0 receives the average and 1 to 5 are sources; the fifth is needed only by the
        // refused call at the end.
        ASSERT_TRUE(Make(set, 6, kW, kH, c.format));
        for (UINT n : {2u, 3u, 4u}) {
            Image expected(kW, kH);
            for (UINT i = 1; i <= n; ++i) {
                ASSERT_EQ(set.GetTexture(i)->ColorFill(colours[i - 1]), S_OK);
                // The fill is read back and decoded instead of computed from the D3DCOLOR, so the
                // expected average uses the values the texture really holds in this encoding.
                const Image source = Read(set, i, c.encoding);
                for (UINT y = 0; y < kH; ++y)
                    for (UINT x = 0; x < kW; ++x)
                        expected.At(x, y) = expected.At(x, y) + source.At(x, y) * (1.0f / float(n));
            }
            ASSERT_EQ(set.Combine(0, 1, n, c.pair, 1.0f), S_OK) << n;
            const Image got = Read(set, 0, c.encoding);
            // Each source is one flat colour, so a sparse grid of pixels is enough to check the
            // average.
            for (UINT y = 0; y < kH; y += 5)
                for (UINT x = 0; x < kW; x += 7) {
                    const D3DXVECTOR4& e = expected.At(x, y);
                    const float tol = EncodingTolerance(c.encoding, c.format, MaxChannel(e), Length3(e));
                    EXPECT_NEAR(got.At(x, y).x, e.x, tol) << n;
                    EXPECT_NEAR(got.At(x, y).y, e.y, tol) << n;
                    EXPECT_NEAR(got.At(x, y).z, e.z, tol) << n;
                }
        }
        // Five sources: no technique; texture 0 keeps what it holds.
        const Image before = Read(set, 0, c.encoding);
        EXPECT_EQ(set.Combine(0, 1, 5, c.pair, 1.0f), E_NOTIMPL);
        const Image after = Read(set, 0, c.encoding);
        EXPECT_EQ(after.At(3, 3).x, before.At(3, 3).x);
        Release(set);
        Stop();
    }
}

TEST_F(RenderTexSetOnDevice, LargerAllocationLimitsViewportAndClearToTheRequestedSize) {
    for (const char* profile : {"pow2-only", "full-float"}) {
        SCOPED_TRACE(profile);
        ASSERT_TRUE(Start(profile));
        CRenderTexSet set("CRenderTexSetTest::set");
        ASSERT_TRUE(Make(set, 3, kW, kH, D3DFMT_A8R8G8B8));
        const bool larger = std::string(profile) == "pow2-only";
        EXPECT_EQ(set.GetTexture(1)->GetTexWidth(), larger ? 32u : kW);
        EXPECT_EQ(set.GetTexture(1)->GetTexHeight(), larger ? 16u : kH);
        // ClearAll has to reach the full allocation, margin included. The blue it leaves is what
        // the pixel check expects outside the requested size.
        ASSERT_EQ(set.ClearAll(0xFF0000FFu, 1.0f, 0), S_OK);
        // Depth and stencil without depth: nothing to clear.
        EXPECT_EQ(set.SetRenderTarget(false, 1, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFFFFFFFFu, 1.0f, 0), S_OK);
        // This clear is limited to the 20 x 12 viewport, so green must stop at its edge. On the
        // full-float profile there is no margin and the whole texture turns green.
        ASSERT_EQ(set.SetRenderTarget(false, 1, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), S_OK);
        EXPECT_EQ(set.GetCurrent(), 1);
        D3DVIEWPORT9 viewport{};
        m_pDevice->GetViewport(&viewport);
        EXPECT_EQ(viewport.Width, kW);
        EXPECT_EQ(viewport.Height, kH);
        const Image got = Read(set, 1, kPlainColour);
        // The loops cover the allocated size, not kW x kH, because the margin is the part of
        // interest.
        for (UINT y = 0; y < got.height; ++y)
            for (UINT x = 0; x < got.width; ++x) {
                const bool inside = x < kW && y < kH;
                ASSERT_EQ(got.At(x, y).y, inside ? 1.0f : 0.0f) << x << "," << y;
                ASSERT_EQ(got.At(x, y).z, inside ? 0.0f : 1.0f) << x << "," << y;
            }
        Release(set);
        Stop();
    }
}

TEST_F(RenderTexSetOnDevice, SharesTheDeviceDepthSurfaceOnlyWhenItIsLargeEnough) {
    ASSERT_TRUE(Start("full-float"));
    IDirect3DSurface9* deviceDepth = nullptr;
    ASSERT_EQ(m_pDevice->GetDepthStencilSurface(&deviceDepth), D3D_OK);  // 64 x 64, D24S8
    CRenderTexSet small("CRenderTexSetTest::small"), large("CRenderTexSetTest::large");
    ASSERT_TRUE(Make(small, 3, 40, 24, D3DFMT_A16B16G16R16F));
    // 100 x 60 fits the 64 x 64 device surface in height but not in width, so the set must create
    // its own depth surface. Both dimensions of the 40 x 24 set fit.
    ASSERT_TRUE(Make(large, 3, 100, 60, D3DFMT_A16B16G16R16F));
    EXPECT_EQ(small.GetDepthSurface(), deviceDepth);
    EXPECT_NE(large.GetDepthSurface(), nullptr);
    EXPECT_NE(large.GetDepthSurface(), deviceDepth);
    EXPECT_EQ(large.GetDepthFormatUsed(), D3DFMT_D24S8);
    // GetDepthStencilSurface added a reference, which the test held only to compare pointers.
    deviceDepth->Release();
    Release(small);
    Release(large);
}

TEST_F(RenderTexSetOnDevice, EmptySetFailsAndPowerOfTwoFlagRoundsUp) {
    ASSERT_TRUE(Start("full-float"));
    CRenderTexSet set("CRenderTexSetTest::set");
    ASSERT_EQ(set.InitDeviceObjects(m_pDevice), S_OK);
    EXPECT_EQ(set.Create(0, 16, 16, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, 0), E_FAIL);
    EXPECT_EQ(set.GetCount(), 0u);
    // The failed creation released the device objects; the next device callback brings it back.
    ASSERT_EQ(set.InitDeviceObjects(m_pDevice), S_OK);
    // The full-float profile keeps sizes as requested, so the rounding here comes from the flag
    // alone: 640 becomes 1024 and 480 becomes 512.
    ASSERT_EQ(set.Create(3, 640, 480, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, RENDERTEX_POW2), S_OK);
    EXPECT_EQ(set.GetTexture(2)->GetTexWidth(), 1024u);
    EXPECT_EQ(set.GetTexture(2)->GetTexHeight(), 512u);
    EXPECT_EQ(set.GetDepthSurface(), nullptr);
    Release(set);
}

}  // namespace
