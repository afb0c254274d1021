// Edges that pass exactly through pixel centres follow the top-left rule: a centre on a left or
// top edge is covered, one on a right or bottom edge is not. Quads whose edges lie on pixel
// centres therefore cover every pixel once.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/headless_device.h"

namespace {
struct RhwVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
struct ClipVertex {
    float x, y, z;
    D3DCOLOR colour;
};

class FillRuleTest : public HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        // Additive blending makes a pixel covered twice visible.
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    }
    // Each pixel's green byte: 0x40 per covering.
    std::vector<int> Coverage() {
        std::vector<int> cover;
        for (D3DCOLOR c : ReadRenderTargetColors(m_pDevice)) cover.push_back(int((c >> 8) & 0xFF) / 0x40);
        return cover;
    }
    static constexpr D3DCOLOR kGreen = D3DCOLOR_ARGB(0x40, 0, 0x40, 0);
};

TEST_F(FillRuleTest, ClipSpaceQuadOverTheWholeViewportCoversEveryPixelOnce) {
    const ClipVertex quad[4] = {{-1, 1, 0.5f, kGreen},
                                {1, 1, 0.5f, kGreen},
                                {-1, -1, 0.5f, kGreen},
                                {1, -1, 0.5f, kGreen}};
    m_pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ClipVertex)), D3D_OK);
    std::vector<int> cover = Coverage();
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x) ASSERT_EQ(cover[y * kWidth + x], 1) << "pixel " << x << ", " << y;
}

TEST_F(FillRuleTest, PretransformedQuadsMeetingOnPixelCentresCoverEachPixelOnce) {
    // Two quads split at x = 20 and y = 30 (pixel centres), covering 0..W and 0..H.
    const float xs[3] = {0, 20, float(kWidth)};
    const float ys[3] = {0, 30, float(kHeight)};
    m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const RhwVertex quad[4] = {{xs[i], ys[j], 0.5f, 1, kGreen},
                                       {xs[i + 1], ys[j], 0.5f, 1, kGreen},
                                       {xs[i], ys[j + 1], 0.5f, 1, kGreen},
                                       {xs[i + 1], ys[j + 1], 0.5f, 1, kGreen}};
            ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwVertex)), D3D_OK);
        }
    std::vector<int> cover = Coverage();
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x) ASSERT_EQ(cover[y * kWidth + x], 1) << "pixel " << x << ", " << y;
}
}  // namespace
