// CTexUtil::DepthOfField on the headless device, on synthetic scenes (colour and blur amount
// chosen per pixel): the shape and size a bright point spreads into, in-focus pixels kept, the
// min rule, and which textures of the set each type uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "hdr/dof_kernels.h"
#include "hdr/hdr_encoding.h"
#include "tests/gpu/dof/dof_scene.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180.0f;
// 224 x 160, aspect 1.4; a blur amount of 1 is a radius of 0.1 x 160 = 16 pixels.
constexpr UINT kW = 224, kH = 160;
constexpr float kAspect = float(kW) / float(kH);
constexpr float kBlurScale = 0.1f;
constexpr float kPixelsPerAmount = kBlurScale * kH;
constexpr float kPoint = 1000.0f;

DofPicture PointScene(float fAmount) {
    DofPicture picture(kW, kH, D3DXVECTOR4(0, 0, 0, fAmount));
    picture.At(kW / 2, kH / 2) = D3DXVECTOR4(kPoint, kPoint, kPoint, fAmount);
    return picture;
}

// The iris of each type as it appears around a spread point: corner directions and the
// distance of the farthest corner, in units of the blur radius. The gather reads the point from
// the pixels at -offset, so the spread is the kernel turned by half a turn.
struct IrisCase {
    UINT nType;
    float fAngle;
    UINT nCorners;
    float fFirstCorner;  // direction of one corner, before the turn by fAngle
    float fRadius;
    float fSpacing;  // of the taps that read the pre-filtered chain
    const char* pszName;
};
const IrisCase g_aIris[] = {
    {DOFTYPE_SQUARE81, 0.3f, 4, 45 * kDeg, std::sqrt(2.0f), 0.25f, "square"},
    {DOFTYPE_PENTAGON16, 0.3f, 5, -90 * kDeg, 1.0f, 0.5f, "pentagon"},
    {DOFTYPE_PENTAGON16, 0.0f, 5, -90 * kDeg, 1.0f, 0.5f, "pentagon_upright"},
    {DOFTYPE_HEXAGON37, 0.3f, 6, 90 * kDeg, 1.5f, 0.5f, "hexagon37"},
    {DOFTYPE_HEXAGON141, 0.3f, 6, 90 * kDeg, 1.75f, 0.25f, "hexagon141"},
};

// The texel of the chain level that taps fSpacing x the blur radius apart read, in pixels.
float ChainTexel(const IrisCase& c, float fAmount) {
    return std::exp2(std::ceil(std::log2(std::max(c.fSpacing * fAmount * kPixelsPerAmount, 1.0f))));
}

// The filled iris a point spreads into: the pixels above a fifth of the brightest (the soft rim
// of the pre-filtered samples lies below that), around their own centre. The pre-filtered
// samples read a point from the chain texel it lies in, so its iris may be centred up to half
// that texel's diagonal away from the point; the iris is measured around its own centre.
Spread IrisSpread(const DofPicture& picture, const IrisCase& c, float fAmount = 1.0f) {
    float fPeak = 0.0f;
    for (const D3DXVECTOR4& t : picture.texels) fPeak = std::max(fPeak, t.x);
    Spread spread = MeasureSpread(picture, kW / 2, kH / 2, 0.2f * fPeak);
    EXPECT_LT(spread.Recentre(), 0.71f * ChainTexel(c, fAmount) + 1.0f);
    return spread;
}

void ExpectIris(const Spread& spread, const IrisCase& c, float fAmount) {
    // The outline's symmetry is the iris's: its harmonic is the strongest of 3- to 7-fold.
    const Spread::Symmetry fold = spread.Fold(int(c.nCorners));
    for (int m = 3; m <= 7; ++m)
        if (m != int(c.nCorners)) {
            EXPECT_GT(fold.fStrength, 2 * spread.Fold(m).fStrength) << m << "-fold";
        }
    const float step = 2 * kPi / float(c.nCorners);
    const float rel = AngleBetween(fold.fCorner, c.fFirstCorner + c.fAngle);
    const float off = rel - step * std::round(rel / step);
    EXPECT_LT(std::fabs(off), 3 * kDeg) << "a corner at " << fold.fCorner / kDeg << " degrees";
    float farthest = 0;
    for (int k = 0; k < int(c.nCorners); ++k)
        farthest = std::max(farthest, spread.Extent(fold.fCorner + float(k) * step));
    // The pre-filtered samples widen the iris by up to three quarters of their texel.
    const float fRadius = c.fRadius * fAmount * kPixelsPerAmount;
    EXPECT_GT(farthest, fRadius - 3.0f);
    EXPECT_LT(farthest, fRadius + 0.75f * ChainTexel(c, fAmount) + 1.0f);
}

class DepthOfField : public DofTest {
protected:
    DofPicture Run(UINT nType, const DofPicture& scene, float fAngle, HRESULT expected = S_OK) {
        Fill(0, scene);
        EXPECT_EQ(m_pTexUtil->DepthOfField(nType, &m_set, 0, 0, 1, 2, kAspect, kBlurScale, fAngle, true), expected);
        return Read(0);
    }
};

TEST_F(DepthOfField, BrightPointSpreadsIntoTheTurnedIrisOfItsType) {
    ASSERT_TRUE(Start(3, kW, kH));
    for (const IrisCase& c : g_aIris) {
        SCOPED_TRACE(c.pszName);
        const DofPicture result = Run(c.nType, PointScene(1.0f), c.fAngle);
        char szPath[512];
        std::snprintf(szPath, sizeof szPath, "%s/dof_spread_%s.png", GF_BINARY_DIR, c.pszName);
        EXPECT_TRUE(SavePng(result, szPath)) << szPath;
        ExpectIris(IrisSpread(result, c), c, 1.0f);
    }
}

TEST_F(DepthOfField, SpreadGrowsWithTheBlurAmount) {
    ASSERT_TRUE(Start(3, kW, kH));
    for (const IrisCase& c : g_aIris) {
        for (float fAmount : {0.6f, 0.8f}) {
            SCOPED_TRACE(testing::Message() << c.pszName << " amount " << fAmount);
            ExpectIris(IrisSpread(Run(c.nType, PointScene(fAmount), c.fAngle), c, fAmount), c, fAmount);
        }
    }
}

TEST_F(DepthOfField, APointBecomesOneFilledIrisThatStopsGrowingAtTheBound) {
    // A fifth of the picture height is the largest iris: 32 pixels here, reached at an amount of
    // 32 / (16 x the iris radius); larger amounts draw the same iris.
    ASSERT_TRUE(Start(3, kW, kH));
    for (const IrisCase& c : {g_aIris[0], g_aIris[1], g_aIris[3], g_aIris[4]}) {
        const float fBound = DOF_MAX_IRIS_RADIUS * kH / (kPixelsPerAmount * c.fRadius);
        for (float fAmount : {0.5f * fBound, fBound, 3.0f * fBound}) {
            SCOPED_TRACE(testing::Message() << c.pszName << " amount " << fAmount);
            const DofPicture result = Run(c.nType, PointScene(fAmount), c.fAngle);
            float fPeak = 0.0f;
            for (const D3DXVECTOR4& t : result.texels) fPeak = std::max(fPeak, t.x);
            // A tenth of the peak: deep into the soft rim, where the copies of a lattice would
            // fall apart.
            const PictureRegions regions = CountRegions(int(kW), int(kH), [&](int x, int y) {
                return result.At(UINT(x), UINT(y)).x > 0.1f * fPeak;
            });
            EXPECT_EQ(regions.nBright, 1);
            EXPECT_EQ(regions.nHoles, 0);
            ExpectIris(IrisSpread(result, c, std::min(fAmount, fBound)), c, std::min(fAmount, fBound));
        }
    }
}

TEST_F(DepthOfField, PaddedTexturesKeepTheIrisRoundInPixels) {
    ASSERT_TRUE(Start(3, kW, kH, "pow2-only"));
    ASSERT_EQ(m_set.GetTexture(0)->GetTexWidth(), 256u);
    ASSERT_EQ(m_set.GetTexture(0)->GetTexHeight(), 256u);
    for (const IrisCase& c : {g_aIris[0], g_aIris[3]}) {
        SCOPED_TRACE(c.pszName);
        ExpectIris(IrisSpread(Run(c.nType, PointScene(1.0f), c.fAngle), c), c, 1.0f);
    }
}

// Random colours and blur amounts (some negative), every third pixel in focus.
DofPicture MixedScene() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> colour(0.0f, 100.0f), amount(-2.0f, 2.0f);
    DofPicture picture(kW, kH, D3DXVECTOR4(0, 0, 0, 0));
    for (size_t i = 0; i < picture.texels.size(); ++i) {
        const float b = i % 3 == 0 ? 0.0f : amount(random);
        picture.texels[i] = D3DXVECTOR4(colour(random), colour(random), colour(random), b);
    }
    return picture;
}

TEST_F(DepthOfField, InFocusPixelsKeepTheirColourAndEveryPixelItsBlurAmount) {
    ASSERT_TRUE(Start(3, kW, kH));
    const DofPicture scene = MixedScene();
    for (UINT nType : {DOFTYPE_SQUARE81, DOFTYPE_PENTAGON16, DOFTYPE_HEXAGON37, DOFTYPE_HEXAGON141}) {
        SCOPED_TRACE(nType);
        const DofPicture result = Run(nType, scene, 0.7f);
        int nChanged = 0;
        for (size_t i = 0; i < scene.texels.size(); ++i) {
            const D3DXVECTOR4 &in = scene.texels[i], &out = result.texels[i];
            ASSERT_NEAR(out.w, in.w, 1e-3f) << "texel " << i;
            if (in.w == 0.0f) {
                // Filtered reads of the centre pick up a trace of the neighbours (colours 0..100).
                ASSERT_NEAR(out.x, in.x, 0.2f) << "texel " << i;
                ASSERT_NEAR(out.y, in.y, 0.2f) << "texel " << i;
                ASSERT_NEAR(out.z, in.z, 0.2f) << "texel " << i;
            } else {
                nChanged += std::fabs(out.x - in.x) > 1.0f;
            }
        }
        EXPECT_GT(nChanged, int(scene.texels.size() / 3));  // the blurred ones did blur
    }
}

// A bright 3 x 3 block, in focus or blurred, on a dark blurred background.
DofPicture BlockScene(float fBlockAmount) {
    DofPicture picture(kW, kH, D3DXVECTOR4(0, 0, 0, 1.0f));
    for (UINT y = kH / 2 - 1; y <= kH / 2 + 1; ++y)
        for (UINT x = kW / 2 - 1; x <= kW / 2 + 1; ++x)
            picture.At(x, y) = D3DXVECTOR4(kPoint, kPoint, kPoint, fBlockAmount);
    return picture;
}
float LightOutsideBlock(const DofPicture& picture) {
    double sum = 0;
    for (UINT y = 0; y < kH; ++y)
        for (UINT x = 0; x < kW; ++x)
            if (std::abs(int(x) - int(kW / 2)) > 1 || std::abs(int(y) - int(kH / 2)) > 1) sum += picture.At(x, y).x;
    return float(sum);
}

TEST_F(DepthOfField, InFocusPixelsDoNotSpreadIntoBlurredOnes) {
    ASSERT_TRUE(Start(3, kW, kH));
    for (UINT nType : {DOFTYPE_SQUARE81, DOFTYPE_PENTAGON16, DOFTYPE_HEXAGON37, DOFTYPE_HEXAGON141}) {
        SCOPED_TRACE(nType);
        const float fBlurred = LightOutsideBlock(Run(nType, BlockScene(1.0f), 0.3f));
        ASSERT_GT(fBlurred, 0.5f * 9 * kPoint);

        // Samples taken at texel centres (nearest texel, the operation's other states as it sets
        // them): the in-focus block gives nothing to its blurred surroundings.
        Fill(0, BlockScene(0.0f));
        m_pTexUtil->DepthOfField(6, &m_set, 0, 0, 1, 2, kAspect, kBlurScale, 0.3f, true);  // the state only
        m_pTexUtil->SetPassState(2, D3DTEXF_POINT, TEXUTIL_KEEP);
        ASSERT_EQ(m_pTexUtil->DepthOfField(nType, &m_set, 0, 0, 1, 2, kAspect, kBlurScale, 0.3f, false), S_OK);
        EXPECT_EQ(LightOutsideBlock(Read(0)), 0.0f);
    }
}

TEST_F(DepthOfField, EachTypeWorksInItsOwnTexturesOfTheSet) {
    const struct {
        UINT nType;
        bool bWork2;
    } cases[] = {{DOFTYPE_SQUARE81, false},
                 {DOFTYPE_PENTAGON16, true},
                 {DOFTYPE_HEXAGON37, false},
                 {DOFTYPE_HEXAGON141, true}};
    ASSERT_TRUE(Start(4, kW, kH));
    const DofPicture marker(kW, kH, D3DXVECTOR4(7, 7, 7, 0.25f));
    const DofPicture scene = PointScene(1.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        for (UINT i = 1; i < 4; ++i) Fill(i, marker);
        m_set.SetRenderTarget(false, 3, 0, 0, 1.0f, 0);  // the current texture is left at the destination
        Run(c.nType, scene, 0.3f);
        EXPECT_EQ(m_set.GetCurrent(), 0);
        // Intermediates carry the scene's blur amounts; untouched textures keep the marker.
        EXPECT_EQ(Read(1).At(0, 0).w, 1.0f);
        EXPECT_EQ(Read(2).At(0, 0).w, c.bWork2 ? 1.0f : 0.25f);
        EXPECT_EQ(Read(3).At(0, 0).w, 0.25f);
    }
}

TEST_F(DepthOfField, TwoTexturesRunOnlyTheTwoPassTypes) {
    ASSERT_TRUE(Start(2, kW, kH));
    const DofPicture scene = PointScene(1.0f);
    const struct {
        UINT nType;
        HRESULT hr;
        bool bDrawn;
    } cases[] = {{DOFTYPE_SQUARE81, S_OK, true},
                 {DOFTYPE_PENTAGON16, E_FAIL, false},
                 {DOFTYPE_HEXAGON37, S_OK, true},
                 {DOFTYPE_HEXAGON141, E_FAIL, false},
                 {DOFTYPE_DISABLE, S_OK, false},
                 {1, S_OK, false},
                 {6, S_OK, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        const DofPicture result = Run(c.nType, scene, 0.3f, c.hr);
        EXPECT_EQ(result.At(kW / 2, kH / 2).x == kPoint, !c.bDrawn);
    }
}

TEST_F(DepthOfField, ThePentagonsGathersInOnePassGiveTheTexelsOfTwoPasses) {
    // With two render targets one program draws both of the pentagon's gathers; a device with one
    // target draws them one after the other. The intermediates and the result are the same texels.
    const DofPicture scene = MixedScene();
    std::vector<DofPicture> results[2];
    const char* const apszProfile[2] = {"full-float", "single-render-target"};
    for (int p = 0; p < 2; ++p) {
        ASSERT_TRUE(Start(3, kW, kH, apszProfile[p]));
        Run(DOFTYPE_PENTAGON16, scene, 0.7f);
        for (UINT i = 0; i < 3; ++i) results[p].push_back(Read(i));
    }
    for (UINT i = 0; i < 3; ++i) {
        const std::vector<D3DXVECTOR4>&one = results[0][i].texels, &two = results[1][i].texels;
        ASSERT_EQ(one.size(), two.size());
        EXPECT_EQ(std::memcmp(one.data(), two.data(), one.size() * sizeof one[0]), 0) << "texture " << i;
    }
}

TEST_F(DepthOfField, AnAverageThatAlsoWritesTheChainsTopSavesTheCopyAndGivesTheSameTexels) {
    // The sub-frames' average writes the chain's level 0 in the same draw; the depth of field then
    // reads that level as written (a level filled with something else after the average changes
    // the result) and draws the texels it draws from its own copy. With one render target the
    // average writes the scene only and says so.
    const DofPicture first = MixedScene(), second = PointScene(0.8f);
    const auto average = [&](IDirect3DSurface9* pTop) {
        Fill(1, first);
        Fill(2, second);
        return m_set.Combine(0, 1, 2, HDR_PAIR_RGB_RGB, 1.0f, pTop);
    };
    for (UINT nType : {DOFTYPE_SQUARE81, DOFTYPE_PENTAGON16, DOFTYPE_HEXAGON37, DOFTYPE_HEXAGON141}) {
        SCOPED_TRACE(nType);
        ASSERT_TRUE(Start(3, kW, kH));
        ASSERT_EQ(average(nullptr), S_OK);
        ASSERT_EQ(m_pTexUtil->DepthOfField(nType, &m_set, 0, 0, 1, 2, kAspect, kBlurScale, 0.3f, true), S_OK);
        const DofPicture copied = Read(0);
        IDirect3DTexture9* pScene = m_set.GetTexture(0)->GetTexture();
        IDirect3DSurface9* pTop = m_pTexUtil->GetDofChainTop(nType, *m_set.GetTexture(0));
        ASSERT_NE(pTop, nullptr);
        for (bool bOverwritten : {false, true}) {
            ASSERT_EQ(average(pTop), S_OK);
            m_pTexUtil->SetDofChainTopWritten(pScene);
            if (bOverwritten) {
                ASSERT_EQ(m_pDevice->ColorFill(pTop, nullptr, 0xFF00FF00u), S_OK);
            }
            ASSERT_EQ(m_pTexUtil->DepthOfField(nType, &m_set, 0, 0, 1, 2, kAspect, kBlurScale, 0.3f, true), S_OK);
            const DofPicture got = Read(0);
            EXPECT_EQ(std::memcmp(got.texels.data(), copied.texels.data(), got.texels.size() * sizeof got.texels[0]) ==
                          0,
                      !bOverwritten);
        }
        SafeRelease(pTop);
    }
    ASSERT_TRUE(Start(3, kW, kH, "single-render-target"));
    IDirect3DSurface9* pTop = m_pTexUtil->GetDofChainTop(DOFTYPE_HEXAGON37, *m_set.GetTexture(0));
    ASSERT_NE(pTop, nullptr);
    EXPECT_EQ(average(pTop), S_FALSE);
    SafeRelease(pTop);
    EXPECT_EQ(m_pTexUtil->GetDofChainTop(DOFTYPE_DISABLE, *m_set.GetTexture(0)), nullptr);
}

TEST_F(DepthOfField, NegativeIndicesUseTheCurrentTexture) {
    ASSERT_TRUE(Start(3, kW, kH));
    Fill(1, PointScene(1.0f));
    m_set.SetRenderTarget(false, 1, 0, 0, 1.0f, 0);
    // Source and destination 1 (current), work textures 0 and 2.
    ASSERT_EQ(m_pTexUtil->DepthOfField(DOFTYPE_HEXAGON37, &m_set, -1, -1, 0, 2, kAspect, kBlurScale, 0.3f, true), S_OK);
    EXPECT_EQ(m_set.GetCurrent(), 1);
    const IrisCase& hexagon = g_aIris[3];
    ExpectIris(IrisSpread(Read(1), hexagon), hexagon, 1.0f);
}

}  // namespace
