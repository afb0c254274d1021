// The depth of field's pre-filtered chain, texel for texel: every level of the chain the device
// builds is the reduction of the level below as stored (weights bounded by the type's amount
// bound), rounded as the chain's format stores it. The levels above the first are drawn in one
// pass from level 1, which computes the levels between itself: this shows that they come out
// with the bits of a reduction level by level, on half-float and 32-bit float chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "hdr/dof_kernels.h"
#include "platform/d3dx/pixel_format.h"
#include "tests/gpu/dof/dof_scene.h"
#include "tests/support/headless_device.h"

namespace {

constexpr UINT kW = 300, kH = 226;  // odd level sizes on the way up: the reads are clamped
constexpr float kBlurScale = 0.1f;

struct Level {
    UINT width = 0, height = 0;
    std::vector<D3DXVECTOR4> texels;
    const D3DXVECTOR4& At(UINT x, UINT y) const { return texels[size_t(y) * width + x]; }
};

// Level nLevel of the chain as floats.
Level ReadLevel(IDirect3DDevice9* pDevice, IDirect3DTexture9* pChain, UINT nLevel) {
    Level level;
    IDirect3DSurface9* pSurface = nullptr;
    D3DSURFACE_DESC desc{};
    if (FAILED(pChain->GetSurfaceLevel(nLevel, &pSurface)) || FAILED(pSurface->GetDesc(&desc))) {
        ADD_FAILURE() << "level " << nLevel;
        SafeRelease(pSurface);
        return level;
    }
    const std::vector<std::uint8_t> bytes = ReadSurfaceBytes(pDevice, pSurface);
    pSurface->Release();
    const bool bHalf = desc.Format == D3DFMT_A16B16G16R16F;
    const size_t nTexel = bHalf ? 8 : 16, nRow = bytes.size() / std::max(desc.Height, 1u);
    level.width = desc.Width;
    level.height = desc.Height;
    level.texels.resize(size_t(desc.Width) * desc.Height);
    if (nRow < desc.Width * nTexel) {
        ADD_FAILURE() << "read-back of level " << nLevel;
        return level;
    }
    for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x) {
            const std::uint8_t* p = &bytes[y * nRow + x * nTexel];
            float* t = &level.texels[size_t(y) * desc.Width + x].x;
            for (int c = 0; c < 4; ++c) {
                if (bHalf) {
                    std::uint16_t h;
                    std::memcpy(&h, p + 2 * c, 2);
                    t[c] = HalfToFloat(h);
                } else {
                    std::memcpy(&t[c], p + 4 * c, 4);
                }
            }
        }
    return level;
}

// A value as a half-float target of this device stores it: toward zero to 11 significant bits
// (a multiple of 2^-24 below 2^-14).
float StoredHalf(float v) {
    int e = 0;
    std::frexp(v, &e);
    const int shift = std::max(e - 1, -14) - 10;
    return std::ldexp(std::trunc(std::ldexp(v, -shift)), shift);
}

// The reduction of the level below, texel (x, y), in the programs' order of operations.
D3DXVECTOR4 Reduced(const Level& below, UINT x, UINT y, float fBound) {
    float sum[3] = {}, plain[3] = {}, weight = 0.0f, amount = 0.0f;
    for (UINT j = 0; j < 2; ++j)
        for (UINT i = 0; i < 2; ++i) {
            const D3DXVECTOR4& s = below.At(std::min(2 * x + i, below.width - 1),
                                            std::min(2 * y + j, below.height - 1));
            const float w = std::min(std::fabs(s.w), fBound);
            const float rgb[3] = {s.x, s.y, s.z};
            for (int c = 0; c < 3; ++c) {
                sum[c] += rgb[c] * w;
                plain[c] += rgb[c];
            }
            weight += w;
            amount += s.w;
        }
    D3DXVECTOR4 r;
    float* out = &r.x;
    for (int c = 0; c < 3; ++c) out[c] = weight > 0.0f ? sum[c] / weight : 0.25f * plain[c];
    r.w = 0.25f * amount;
    return r;
}

// Colours over the half floats' whole range (denormal steps to thousands), blur amounts of both
// signs, small and large against the bound, a third of them 0.
DofPicture WideScene() {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> exponent(-25.0f, 13.0f), mantissa(1.0f, 2.0f), amount(-3.0f, 3.0f);
    DofPicture picture(kW, kH, D3DXVECTOR4(0, 0, 0, 0));
    for (size_t i = 0; i < picture.texels.size(); ++i) {
        float c[3];
        for (float& v : c) v = random() % 5 == 0 ? 0.0f : mantissa(random) * std::exp2(exponent(random));
        const float b = i % 3 == 0 ? 0.0f : amount(random) * (random() % 4 == 0 ? 1e-3f : 1.0f);
        picture.texels[i] = D3DXVECTOR4(c[0], c[1], c[2], b);
    }
    return picture;
}

class DofChain : public DofTest {};

TEST_F(DofChain, EveryLevelHoldsTheReductionOfTheOneBelowAsItsFormatStoresIt) {
    const DofPicture scene = WideScene();
    for (D3DFORMAT format : {D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F}) {
        // The pentagon's chain has seven levels: the one-pass levels and one more after them.
        for (UINT nType : {DOFTYPE_PENTAGON16, DOFTYPE_HEXAGON37}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " type " << nType);
            ASSERT_TRUE(Start(3, kW, kH, "full-float", format));
            Fill(0, scene);
            ASSERT_EQ(m_pTexUtil->DepthOfField(nType, &m_set, 0, 0, 1, 2, 0.0f, kBlurScale, 0.3f, true), S_OK);
            IDirect3DTexture9* pChain = m_pTexUtil->GetDofChain();
            ASSERT_NE(pChain, nullptr);
            DOFPLAN plan;
            ASSERT_TRUE(DofMakePlan(nType, 0.3f, &plan));
            const float fBound = DofAmountBound(plan, kBlurScale);
            const UINT nLevels = DofChainLevels(plan, kH, 12);
            ASSERT_GE(nLevels, 5u);
            Level below = ReadLevel(m_pDevice, pChain, 0);
            for (UINT nLevel = 1; nLevel < nLevels; ++nLevel) {
                const Level level = ReadLevel(m_pDevice, pChain, nLevel);
                int nDiffering = 0;
                for (UINT y = 0; y < level.height; ++y)
                    for (UINT x = 0; x < level.width; ++x) {
                        D3DXVECTOR4 e = Reduced(below, x, y, fBound);
                        if (format == D3DFMT_A16B16G16R16F)
                            e = D3DXVECTOR4(StoredHalf(e.x), StoredHalf(e.y), StoredHalf(e.z), StoredHalf(e.w));
                        const D3DXVECTOR4& got = level.At(x, y);
                        if (std::memcmp(&got, &e, sizeof e) != 0 && ++nDiffering <= 3)
                            ADD_FAILURE() << "level " << nLevel << " texel " << x << ", " << y << ": " << got.x << " "
                                          << got.y << " " << got.z << " " << got.w << " instead of " << e.x << " "
                                          << e.y << " " << e.z << " " << e.w;
                    }
                EXPECT_EQ(nDiffering, 0) << "level " << nLevel << " of " << level.width << " x " << level.height;
                below = level;
            }
        }
    }
}

}  // namespace
