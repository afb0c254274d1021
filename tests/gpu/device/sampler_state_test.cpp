// Sampler states: MIPFILTER NONE samples only the level MAXMIPLEVEL (the top level by default),
// POINT picks the level the minification asks for, MAXMIPLEVEL keeps the sampler off the more
// detailed levels.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/headless_device.h"

namespace {
// Finds out which mip level the sampler reads by giving each level of a three-level texture its
// own solid colour. SetUp fills the levels and binds the texture; the test then sets the sampler
// states and calls DrawMinified, and the colour of the returned pixel names the level.
constexpr D3DCOLOR kLevelColors[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};

class SamplerStateTest : public HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        ASSERT_EQ(m_pDevice->CreateTexture(64, 64, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pTexture, nullptr),
                  D3D_OK);
        for (UINT level = 0; level < 3; ++level) {
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(m_pTexture->LockRect(level, &locked, nullptr, 0), D3D_OK);
            // The levels are 64, 32 and 16 texels wide.
            const UINT size = 64 >> level;
            // Rows are stepped by Pitch in bytes, since a locked row may be longer than size * 4.
            for (UINT y = 0; y < size; ++y)
                for (UINT x = 0; x < size; ++x)
                    reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) +
                                                y * locked.Pitch)[x] = kLevelColors[level];
            m_pTexture->UnlockRect(level);
        }
        EXPECT_EQ(m_pTexture->GetLevelCount(), 3u);
        m_pDevice->SetTexture(0, m_pTexture);
        // Takes the first argument alone, by default the texture, so no vertex colour is mixed in.
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    }
    void TearDown() override {
        m_pDevice->SetTexture(0, nullptr);
        SafeRelease(m_pTexture);
        HeadlessDeviceTest::TearDown();
    }
    // The 64 × 64 texture drawn into 32 × 32 pixels: minified by 2, level 1 by the lod.
    D3DCOLOR DrawMinified() {
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        // Texture coordinates 0 to 1 over 32 pixels step two texels per pixel, and log2(2) = 1
        // selects level 1.
        const struct {
            float x, y, z, rhw, u, v;
        } quad[4] = {{-0.5f, 31.5f, 0.5f, 1, 0, 1},
                     {-0.5f, -0.5f, 0.5f, 1, 0, 0},
                     {31.5f, 31.5f, 0.5f, 1, 1, 1},
                     {31.5f, -0.5f, 0.5f, 1, 1, 0}};
        m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
        EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
        // Pixel (16, 16) lies well inside the quad, which covers pixels 0 to 31 each way.
        return ReadRenderTargetColors(m_pDevice).at(16 * kWidth + 16);
    }
    IDirect3DTexture9* m_pTexture = nullptr;
};

TEST_F(SamplerStateTest, MipFilterAndMaxMipLevelChooseTheLevel) {
    // With POINT the level is the larger of the lod and the maximum level: lod 1 with 0 gives
    // level 1, with 2 gives level 2. With NONE the lod plays no part.
    const struct {
        DWORD mipFilter, maxMipLevel;
        D3DCOLOR expected;
    } cases[] = {
        {D3DTEXF_NONE, 0, kLevelColors[0]},  {D3DTEXF_NONE, 1, kLevelColors[1]},
        {D3DTEXF_NONE, 5, kLevelColors[2]},  // clamped to the last level
        {D3DTEXF_POINT, 0, kLevelColors[1]}, {D3DTEXF_POINT, 2, kLevelColors[2]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mip filter " << c.mipFilter << ", max mip level " << c.maxMipLevel);
        m_pDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, c.mipFilter);
        m_pDevice->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, c.maxMipLevel);
        DWORD value = 0;
        m_pDevice->GetSamplerState(0, D3DSAMP_MAXMIPLEVEL, &value);
        // The state reads back as it was set, even 5, although the texture's last level is 2.
        EXPECT_EQ(value, c.maxMipLevel);
        // Alpha is masked off because SetUp chooses only the colour operation.
        EXPECT_EQ(DrawMinified() & 0xFFFFFF, c.expected & 0xFFFFFF);
    }
}
}  // namespace
