// Multiple render targets: indices 1 .. NumSimultaneousRTs - 1 receive oC1..oC3 in one draw,
// stay bound until set to null, are cleared with target 0, must match target 0's size, and a
// profile with one target refuses them; a texture bound to any target is reported when sampled;
// the device counts the target changes, draws and primitives it sends.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d/d3d_misuse.h"
#include "platform/gl/gl_device_factory.h"
#include "platform/os/debug_output.h"
#include "tests/support/headless_device.h"

namespace {
// Checks drawing into several render targets in one pass. The fixture keeps four render-target
// textures, the level 0 surface of each, and a pixel shader that writes a different constant
// colour to each output. A test binds surfaces to target indices, covers them with DrawFullQuad
// and reads the middle pixel of a surface with Centre. Bindings outlast a draw, so TearDown takes
// them off the device before it releases the surfaces and textures.
struct RhwVertex {
    float x, y, z, rhw;
};

const char* const kFourColours =
    "void main() {\n"
    "    oC0 = vec4(1.0, 0.0, 0.0, 1.0);\n"
    "    oC1 = vec4(0.0, 1.0, 0.0, 1.0);\n"
    "    oC2 = vec4(0.0, 0.0, 1.0, 1.0);\n"
    "    oC3 = vec4(1.0, 1.0, 1.0, 1.0);\n"
    "}\n";

class RenderTargetsTest : public HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        for (auto& texture : m_apTexture)
            ASSERT_EQ(m_pDevice->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                               D3DPOOL_DEFAULT, &texture, nullptr),
                      D3D_OK);
        // GetSurfaceLevel adds a reference, so each surface is released in TearDown separately
        // from its texture.
        for (int i = 0; i < 4; ++i) m_apTexture[i]->GetSurfaceLevel(0, &m_apSurface[i]);
        ASSERT_EQ(m_pDevice->CreatePixelShader(kFourColours, &m_pShader), D3D_OK);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
    void TearDown() override {
        // Targets 1 to 3 accept null, but Direct3D 9 refuses null for target 0, which is why that
        // one gets the back buffer instead.
        for (DWORD i = 1; i < 4; ++i) m_pDevice->SetRenderTarget(i, nullptr);
        IDirect3DSurface9* backBuffer = nullptr;
        m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
        m_pDevice->SetRenderTarget(0, backBuffer);
        SafeRelease(backBuffer);
        m_pDevice->SetPixelShader(nullptr);
        m_pDevice->SetTexture(0, nullptr);
        SafeRelease(m_pShader);
        for (auto& surface : m_apSurface) SafeRelease(surface);
        for (auto& texture : m_apTexture) SafeRelease(texture);
        HeadlessDeviceTest::TearDown();
    }
    // Direct3D 9 puts pixel centres at whole coordinates, so edges at -0.5 and kWidth - 0.5 cover
    // exactly the pixels 0 to kWidth - 1. The four strip vertices make two triangles, and the
    // primitive count in the counters test depends on that.
    void DrawFullQuad() {
        const RhwVertex quad[4] = {{-0.5f, kHeight - 0.5f, 0.5f, 1},
                                   {-0.5f, -0.5f, 0.5f, 1},
                                   {kWidth - 0.5f, kHeight - 0.5f, 0.5f, 1},
                                   {kWidth - 0.5f, -0.5f, 0.5f, 1}};
        m_pDevice->SetFVF(D3DFVF_XYZRHW);
        m_pDevice->SetPixelShader(m_pShader);
        EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwVertex)), D3D_OK);
    }
    D3DCOLOR Centre(int i) {
        const std::vector<std::uint8_t> bytes = ReadSurfaceBytes(m_pDevice, m_apSurface[i]);
        // A short read-back yields a colour that no test expects, so the comparison fails instead
        // of the code reading past the end.
        if (bytes.size() < size_t(kWidth * kHeight * 4)) return 0xDEADBEEF;
        const size_t at = (size_t(kHeight / 2) * kWidth + kWidth / 2) * 4;
        // A8R8G8B8 lies in memory as blue, green, red, alpha, so the lowest byte is blue. Alpha is
        // made unsigned first because 255 << 24 does not fit a signed int.
        return D3DCOLOR(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24);
    }
    IDirect3DTexture9* m_apTexture[4] = {};
    IDirect3DSurface9* m_apSurface[4] = {};
    IDirect3DPixelShader9* m_pShader = nullptr;
};

TEST_F(RenderTargetsTest, OneDrawWritesEachOutputIntoItsTargetAndClearClearsThemAll) {
    for (DWORD i = 0; i < 4; ++i) ASSERT_EQ(m_pDevice->SetRenderTarget(i, m_apSurface[i]), D3D_OK);
    // Grey differs from the four shader colours, so the later check cannot pass on what the clear
    // left behind.
    ASSERT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 9, 9, 9), 1.0f, 0), D3D_OK);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Centre(i), D3DCOLOR_ARGB(255, 9, 9, 9)) << "target " << i;
    DrawFullQuad();
    const D3DCOLOR expected[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Centre(i), expected[i]) << std::hex << "target " << i;

    // Unbound again: GetRenderTarget finds nothing, and a draw leaves the former target alone.
    ASSERT_EQ(m_pDevice->SetRenderTarget(2, nullptr), D3D_OK);
    IDirect3DSurface9* found = nullptr;
    EXPECT_EQ(m_pDevice->GetRenderTarget(2, &found), D3DERR_NOTFOUND);
    EXPECT_EQ(found, nullptr);
    ASSERT_EQ(m_pDevice->GetRenderTarget(3, &found), D3D_OK);
    EXPECT_EQ(found, m_apSurface[3]);
    // GetRenderTarget adds a reference to the surface it returns.
    SafeRelease(found);
    // Target 2 is unbound here, so it keeps the blue of the earlier draw, while target 3 is still
    // bound and goes to 0.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    EXPECT_EQ(Centre(2), 0xFF0000FFu);
    EXPECT_EQ(Centre(3), 0u);
}

// What benchmarks read: a framebuffer change only when the target really changes (a clear binds
// it too), and every draw with its primitives.
TEST_F(RenderTargetsTest, CountersHoldTheTargetChangesDrawsAndPrimitivesSentToTheDriver) {
    ASSERT_EQ(m_pDevice->SetRenderTarget(0, m_apSurface[0]), D3D_OK);
    // This draw comes before the first reading so that binding surface 0 is not counted in the
    // differences below.
    DrawFullQuad();
    const DeviceCounters before = GetDeviceCounters(m_pDevice);
    DrawFullQuad();
    // Setting the surface that is already bound must add no change. The two counted changes are
    // the draw into surface 1 and the clear after the return to surface 0; three draws of two
    // triangles give 6 primitives.
    ASSERT_EQ(m_pDevice->SetRenderTarget(0, m_apSurface[0]), D3D_OK);
    DrawFullQuad();
    ASSERT_EQ(m_pDevice->SetRenderTarget(0, m_apSurface[1]), D3D_OK);
    DrawFullQuad();
    ASSERT_EQ(m_pDevice->SetRenderTarget(0, m_apSurface[0]), D3D_OK);
    ASSERT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    const DeviceCounters after = GetDeviceCounters(m_pDevice);
    EXPECT_EQ(after.nTargetChanges - before.nTargetChanges, 2u);
    EXPECT_EQ(after.nDraws - before.nDraws, 3u);
    EXPECT_EQ(after.nPrimitives - before.nPrimitives, 6u);
    const DeviceCounters none = GetDeviceCounters(nullptr);
    EXPECT_EQ(none.nTargetChanges + none.nDraws + none.nPrimitives, 0u);
}

TEST_F(RenderTargetsTest, IndicesSizesAndProfilesAreChecked) {
    ASSERT_EQ(m_pDevice->SetRenderTarget(0, m_apSurface[0]), D3D_OK);
    // Valid indices run from 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(m_pDevice->SetRenderTarget(4, m_apSurface[1]), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::RenderTargetIndex);
    IDirect3DTexture9* small = nullptr;
    // Only the width differs from target 0, which is enough for the refusal.
    ASSERT_EQ(m_pDevice->CreateTexture(kWidth / 2, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                       &small, nullptr),
              D3D_OK);
    IDirect3DSurface9* smallSurface = nullptr;
    small->GetSurfaceLevel(0, &smallSurface);
    EXPECT_EQ(m_pDevice->SetRenderTarget(1, smallSurface), D3DERR_INVALIDCALL) << "a size other than target 0's";
    EXPECT_EQ(LastMisuse(), MisuseCode::RenderTargetSize);
    SafeRelease(smallSurface);
    SafeRelease(small);

    IDirect3DDevice9* single = CreateTestDevice("single-render-target");
    ASSERT_NE(single, nullptr);
    D3DCAPS9 caps{};
    single->GetDeviceCaps(&caps);
    EXPECT_EQ(caps.NumSimultaneousRTs, 1u);
    IDirect3DSurface9* backBuffer = nullptr;
    single->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    // The previous part left a size misuse recorded; clearing it ties the next code to this call.
    ClearLastMisuse();
    EXPECT_EQ(single->SetRenderTarget(1, backBuffer), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::RenderTargetIndex);
    IDirect3DSurface9* found = nullptr;
    // The call above recorded the same code, so without this reset the check on GetRenderTarget
    // would pass even if it reported nothing.
    ClearLastMisuse();
    EXPECT_EQ(single->GetRenderTarget(1, &found), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::RenderTargetIndex);
    SafeRelease(backBuffer);
    single->Release();
}

TEST_F(RenderTargetsTest, SamplingATextureBoundAsAFurtherTargetIsReported) {
    // The misuse is provoked on purpose, so its message is kept off stderr until the draw is done.
    SetDebugOutputToStderr(false);
    ASSERT_EQ(m_pDevice->SetRenderTarget(0, m_apSurface[0]), D3D_OK);
    ASSERT_EQ(m_pDevice->SetRenderTarget(2, m_apSurface[2]), D3D_OK);
    // The shader reads no texture, so having the target's texture set on stage 0 is enough for the
    // report. DrawFullQuad still expects D3D_OK: the misuse is recorded, but the draw does not
    // fail.
    m_pDevice->SetTexture(0, m_apTexture[2]);
    ClearLastMisuse();
    DrawFullQuad();
    SetDebugOutputToStderr(true);
    EXPECT_EQ(LastMisuse(), MisuseCode::TextureIsTarget);
}

}  // namespace
