// One level of a texture read while another level of it is the render target: a stage without a
// mip filter reads only its MAXMIPLEVEL (clamped to the last level), so only that level being the
// target is reported; with a mip filter any level being the target is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3d/d3d_misuse.h"
#include "platform/os/debug_output.h"
#include "tests/support/headless_device.h"

namespace {
constexpr UINT kLevels = 3;
constexpr UINT kSize = 16;
constexpr D3DCOLOR kLevelColors[kLevels] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};

struct RhwTexVertex {
    float x, y, z, rhw, u, v;
};

class LevelTargetTest : public HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        ASSERT_EQ(m_pDevice->CreateTexture(kSize, kSize, kLevels, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                           D3DPOOL_DEFAULT, &m_pTexture, nullptr),
                  D3D_OK);
        for (UINT level = 0; level < kLevels; ++level) m_pTexture->GetSurfaceLevel(level, &m_apLevel[level]);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }
    void TearDown() override {
        IDirect3DSurface9* backBuffer = nullptr;
        m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
        m_pDevice->SetRenderTarget(0, backBuffer);
        SafeRelease(backBuffer);
        m_pDevice->SetTexture(0, nullptr);
        for (auto& level : m_apLevel) SafeRelease(level);
        SafeRelease(m_pTexture);
        HeadlessDeviceTest::TearDown();
    }
    // Fills every level with its colour, then draws the texture over the whole of one level.
    void DrawIntoLevel(UINT target) {
        for (UINT level = 0; level < kLevels; ++level)
            ASSERT_EQ(m_pDevice->ColorFill(m_apLevel[level], nullptr, kLevelColors[level]), D3D_OK);
        ASSERT_EQ(m_pDevice->SetRenderTarget(0, m_apLevel[target]), D3D_OK);
        m_pDevice->SetTexture(0, m_pTexture);
        const float s = float(kSize >> target) - 0.5f;
        const RhwTexVertex quad[4] = {{-0.5f, s, 0.5f, 1, 0, 1},
                                      {-0.5f, -0.5f, 0.5f, 1, 0, 0},
                                      {s, s, 0.5f, 1, 1, 1},
                                      {s, -0.5f, 0.5f, 1, 1, 0}};
        m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
        EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    }
    IDirect3DTexture9* m_pTexture = nullptr;
    IDirect3DSurface9* m_apLevel[kLevels] = {};
};

TEST_F(LevelTargetTest, OnlyASampledLevelBeingTheTargetIsReported) {
    const struct {
        DWORD mipFilter, maxMipLevel;
        UINT target;
        bool reported;
        UINT levelRead;  // when not reported
    } cases[] = {
        {D3DTEXF_NONE, 0, 1, false, 0},   // level 1 drawn from level 0
        {D3DTEXF_NONE, 1, 2, false, 1},   // a reduction from the level above
        {D3DTEXF_NONE, 2, 0, false, 2},   // the smallest level read into the largest
        {D3DTEXF_NONE, 1, 1, true, 0},    // the level read is the target
        {D3DTEXF_NONE, 7, 2, true, 0},    // clamped to the last level, which is the target
        {D3DTEXF_POINT, 0, 1, true, 0},   // a mip filter can read every level
        {D3DTEXF_LINEAR, 2, 0, true, 0},  // also the ones MAXMIPLEVEL keeps it from
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mip filter " << c.mipFilter << ", max mip level " << c.maxMipLevel
                                        << ", target level " << c.target);
        m_pDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, c.mipFilter);
        m_pDevice->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, c.maxMipLevel);
        ClearLastMisuse();
        SetDebugOutputToStderr(false);
        DrawIntoLevel(c.target);
        SetDebugOutputToStderr(true);
        EXPECT_EQ(LastMisuse(), c.reported ? MisuseCode::TextureIsTarget : MisuseCode::None);
        m_pDevice->SetTexture(0, nullptr);
        if (c.reported) continue;
        const std::vector<std::uint8_t> bytes = ReadSurfaceBytes(m_pDevice, m_apLevel[c.target]);
        const UINT n = kSize >> c.target;
        ASSERT_EQ(bytes.size(), n * n * 4u);
        for (UINT i = 0; i < n * n; ++i) {
            const D3DCOLOR texel = D3DCOLOR(bytes[4 * i]) | D3DCOLOR(bytes[4 * i + 1]) << 8 |
                                   D3DCOLOR(bytes[4 * i + 2]) << 16;
            ASSERT_EQ(texel, kLevelColors[c.levelRead] & 0xFFFFFF) << "texel " << i;
        }
    }
}
}  // namespace
