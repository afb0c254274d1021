// The depth-of-field gather programs on their own, with offsets on texel centres so that every
// sample reads one texel: the centre pixel against the weighted mean computed here. The
// pre-filtered ones read a texture of one level like the plain ones.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/gpu/dof/dof_scene.h"

namespace {

constexpr UINT kSize = 16;
constexpr float kCentreRed = 10.0f;

class GatherPrograms : public DofTest {};

TEST_F(GatherPrograms, SamplesWeighByTheSmallerBlurAmountAndTheCentreByItsOwn) {
    const struct {
        const char* pszName;
        CPixelShader* TEXSHADERSET::*pProgram;
        UINT nTaps;
        float b0, a, w;  // centre amount, neighbours' amount, blurScale.w
        bool bRing;
        float fBound = 100.0f;  // blurScale.z
    } cases[] = {
        {"blurrier neighbours count as the centre", &TEXSHADERSET::m_pDofGather8, 8, 1, 2, 1, false},
        {"sharper neighbours count as themselves", &TEXSHADERSET::m_pDofGather8, 8, 2, 0.5f, 1, false},
        {"in-focus neighbours give nothing", &TEXSHADERSET::m_pDofGather8, 8, 1, 0, 1, false},
        {"negative centre: the larger magnitude", &TEXSHADERSET::m_pDofGather8, 8, -1, 0.5f, 1, false},
        {"negative neighbours: the larger magnitude", &TEXSHADERSET::m_pDofGather8, 8, 1, -2, 1, false},
        {"six samples, centre weighed twice", &TEXSHADERSET::m_pDofGather6, 6, 1, 1, 2, false},
        {"seven samples", &TEXSHADERSET::m_pDofGather7, 7, 0.5f, 3, 1, false},
        {"ring: the centre hardly counts", &TEXSHADERSET::m_pDofGather8Ring, 8, 1, 1, 1, true},
        {"amounts past the bound count as the bound", &TEXSHADERSET::m_pDofGather8, 8, 3, -5, 1, false, 1.5f},
        {"the bound clamps the centre too", &TEXSHADERSET::m_pDofGather6, 6, -4, 0.5f, 2, false, 2.0f},
        {"pre-filtered, one level", &TEXSHADERSET::m_pDofGather6Prefiltered, 6, 1, 0.5f, 2, false},
        {"pre-filtered seven samples", &TEXSHADERSET::m_pDofGather7Prefiltered, 7, 0.5f, 3, 1, false},
        {"pre-filtered eight samples", &TEXSHADERSET::m_pDofGather8Prefiltered, 8, 1, -2, 1, false},
        {"pre-filtered ring", &TEXSHADERSET::m_pDofGather8RingPrefiltered, 8, 1, 1, 1, true},
    };
    ASSERT_TRUE(Start(2, kSize, kSize));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        DofPicture scene(kSize, kSize, D3DXVECTOR4(0, 1, 0, c.a));
        scene.At(kSize / 2, kSize / 2) = D3DXVECTOR4(kCentreRed, 0, 0, c.b0);
        Fill(0, scene);

        // Offsets of whole texels around the centre: r = b x c0.xy with b = b0 clamped to the
        // bound, so c0.xy = 1 / (size b). c9.x = 1: a one-level texture whatever the amount.
        const float b = std::fmax(-c.fBound, std::fmin(c.b0, c.fBound));
        D3DXVECTOR4 constants[10] = {};
        constants[0] = D3DXVECTOR4(1.0f / (kSize * b), 1.0f / (kSize * b), c.fBound, c.w);
        constants[9] = D3DXVECTOR4(1, 0, 0, 0);
        const int ring[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
        for (UINT k = 0; k < c.nTaps; ++k) constants[1 + k] = D3DXVECTOR4(float(ring[k][0]), float(ring[k][1]), 0, 0);
        m_pTexUtil->SetPassState(1, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
        m_set.SetRenderTarget(false, 1, 0, 0, 1.0f, 0);
        m_pDevice->SetTexture(0, m_set.GetTexture(0)->GetTexture());
        m_pDevice->SetVertexShader(nullptr);
        m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
        ASSERT_EQ((m_pTexUtil->GetShaderSet().*c.pProgram)->SetShader(), S_OK);
        m_pDevice->SetPixelShaderConstantF(0, &constants[0].x, 10);
        m_pTexUtil->DrawQuadRHW(TexQuad(0, 0, kSize, kSize, 1, 1));
        m_pDevice->SetTexture(0, nullptr);

        const float w0 = c.bRing ? 0.0001f : std::fmax(std::fabs(b), 0.0001f) * c.w;
        const float wk = std::fmin(std::fabs(std::fmin(c.a, c.b0)), c.fBound);
        const float total = w0 + float(c.nTaps) * wk;
        const D3DXVECTOR4 out = Read(1).At(kSize / 2, kSize / 2);
        EXPECT_NEAR(out.x, w0 * kCentreRed / total, 1e-5f);
        EXPECT_NEAR(out.y, float(c.nTaps) * wk / total, 1e-5f);
        EXPECT_EQ(out.z, 0.0f);
        EXPECT_EQ(out.w, c.b0);
    }
}

}  // namespace
