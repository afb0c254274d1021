// Bloom and afterimage on the device: a bright texel's bloom has the renderer's Gaussian width,
// gain and tints; the afterimage takes in the bright pass and decays by the keep factor per
// frame, weighted by the exposure change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "glare/glare_pass_params.h"
#include "glare/glare_tables.h"
#include "tests/gpu/glarer/glare_fixture.h"

namespace {

constexpr UINT kW = 512, kH = 384;  // source 4: 64 x 48

// Variance of the (mean RGB) image along x about its centroid.
double VarianceX(const Image& image) {
    double sum = 0, sx = 0, sxx = 0;
    for (UINT y = 0; y < image.height; ++y)
        for (UINT x = 0; x < image.width; ++x) {
            const D3DXVECTOR4& t = image.At(x, y);
            const double v = (t.x + t.y + t.z) / 3.0;
            sum += v;
            sx += v * x;
            sxx += v * x * x;
        }
    const double mean = sx / sum;
    return sxx / sum - mean * mean;
}

class BloomAfterimage : public GlareTest {};

TEST_F(BloomAfterimage, BloomHasTheWidthGainAndTintOfItsLevel) {
    const GLARETYPE type = GlareTypeWith(true, false, false, false);
    for (const char* profile : {"full-float", "rgba16-only", "rgba8-only"}) {
        ASSERT_TRUE(Start(profile, kW, kH));
        const double tol = 0.06;
        SetScene(PointScene(kW, kH, 64, 48, 257.0f));
        for (float fov : {1.0f, 0.3f, 2.5f}) {
            SCOPED_TRACE(std::string(profile) + " fov " + std::to_string(fov));
            ASSERT_EQ(Render(type, 1.0f, fov), S_OK);
            const float sigma = m_pGlare->GetBloomSigma();
            EXPECT_FLOAT_EQ(sigma, BloomSigma(fov, FloatWork()));
            const float gain = BloomGain(sigma, 512.0f / 4096.0f);
            const Image source = ReadWork(m_pGlare->GetSource(4));
            const Image bloom = ReadWork(m_pGlare->GetBloom(1)->GetTexture(0));
            // A Gaussian of width sigma adds sigma^2 to the variance of what it blurs.
            EXPECT_NEAR(VarianceX(bloom) - VarianceX(source), sigma * sigma, 2 * tol * sigma * sigma);
            EXPECT_NEAR(Energy(bloom) / Energy(source), gain, tol * gain);
            // The coarse levels are tinted: the ratios of their channels to their sources' (the
            // coarsest, 8 x 6 texels here, is left out: a point's bloom fills it).
            const float tints[4][3] = {{1, 1, 1}, {0.75f, 0.75f, 1.5f}, {0.75f, 1.5f, 0.75f}, {1.5f, 0.75f, 0.75f}};
            for (int level = 1; level <= 3; ++level) {
                const Image src = ReadWork(m_pGlare->GetSource(3 + level));
                const Image blo = ReadWork(m_pGlare->GetBloom(level)->GetTexture(0));
                const double r = Energy(blo, 0) / Energy(src, 0), g = Energy(blo, 1) / Energy(src, 1),
                             b = Energy(blo, 2) / Energy(src, 2);
                const double rg = tints[level - 1][0] / tints[level - 1][1],
                             bg = tints[level - 1][2] / tints[level - 1][1];
                EXPECT_NEAR(r / g, rg, tol * rg) << level;
                EXPECT_NEAR(b / g, bg, tol * bg) << level;
            }
        }
        Stop();
    }
}

// The bloom levels blurred side by side in one work target equal those blurred one by one:
// level 1 (at the start of the row, its coordinates its own halved exactly) to the bit, the
// smaller levels within one step of the 16-bit work channels in a few texels, in every profile
// and at a frame size whose levels do not halve exactly.
TEST_F(BloomAfterimage, LevelsBlurredSideBySideEqualLevelsBlurredOneByOne) {
    const GLARETYPE type = GlareTypeWith(true, false, false, false);
    const UINT sizes[][2] = {{640, 480}, {600, 450}};
    for (const std::string& profile : GlareProfiles()) {
        for (const UINT* size : sizes) {
            SCOPED_TRACE(profile + " " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
            ASSERT_TRUE(Start(profile.c_str(), size[0], size[1]));
            SetScene(SpeckledScene(size[0], size[1], 8.0f));
            std::vector<Image> sideBySide;
            ASSERT_EQ(Render(type), S_OK);
            for (int level = 1; level <= CRenderGlare::NUM_BLOOM_LEVELS; ++level)
                sideBySide.push_back(ReadWork(m_pGlare->GetBloom(level)->GetTexture(0)));
            m_pGlare->SetBloomSideBySide(false);
            ASSERT_EQ(Render(type), S_OK);
            for (int level = 1; level <= CRenderGlare::NUM_BLOOM_LEVELS; ++level) {
                SCOPED_TRACE("level " + std::to_string(level));
                const Image alone = ReadWork(m_pGlare->GetBloom(level)->GetTexture(0));
                const Image& together = sideBySide[size_t(level - 1)];
                ASSERT_EQ(alone.texels.size(), together.texels.size());
                EXPECT_GT(Energy(alone), 0.0);
                size_t differing = 0;
                float largest = 0.0f;
                for (size_t t = 0; t < alone.texels.size(); ++t) {
                    differing += std::memcmp(&alone.texels[t], &together.texels[t], sizeof(D3DXVECTOR4)) != 0;
                    const D3DXVECTOR4 d = alone.texels[t] - together.texels[t];
                    for (float c : {d.x, d.y, d.z, d.w}) largest = std::max(largest, std::fabs(c));
                }
                if (level == 1) {
                    EXPECT_EQ(differing, 0u);
                } else {
                    EXPECT_LE(differing, alone.texels.size() / 50 + 1);
                    EXPECT_LE(largest, 1.01f / 65535.0f);
                }
            }
            Stop();
        }
    }
}

// Drawn in the compose draw, the afterimage and the star image are the same to the bit, and so
// are the bloom levels, whose smaller three the compose draw reads from one row of results; the
// glare image reads afterimage and star image as that draw computes them, rounded as the
// targets store them, and the levels from their places, so it stays within one step.
TEST_F(BloomAfterimage, AfterimageAndStarMergeInTheComposeDrawEqualTheirOwnPasses) {
    auto expectSame = [](const Image& a, const Image& b) {
        ASSERT_EQ(a.texels.size(), b.texels.size());
        EXPECT_GT(Energy(a), 0.0);
        EXPECT_EQ(std::memcmp(a.texels.data(), b.texels.data(), a.texels.size() * sizeof(D3DXVECTOR4)), 0);
    };
    for (int nStar : {1, 4}) {  // "Cross" (4 streaks), "Vertical" (2)
        const GLARETYPE type = GlareTypeWith(true, false, true, true, nStar);
        for (const std::string& profile : GlareProfiles()) {
            SCOPED_TRACE(profile + " star " + std::to_string(nStar));
            Image afterimage[2], star[2], glare[2];
            std::vector<Image> bloom[2];
            for (int joint = 0; joint < 2; ++joint) {
                ASSERT_TRUE(Start(profile.c_str(), 320, 240));
                m_pGlare->SetJointCompose(joint == 1);
                // The streaks in their own textures: drawn in one row they round otherwise (see
                // StarStreaks.StreaksInARowEqualStreaksInTheirOwnTextures).
                m_pGlare->SetStreaksSideBySide(false);
                SetScene(SpeckledScene(320, 240, 8.0f));
                // A few frames, so that the previous afterimage is not black.
                for (float exposure : {1.0f, 1.5f, 0.75f}) ASSERT_EQ(Render(type, exposure), S_OK);
                afterimage[joint] = ReadWork(m_pGlare->GetAfterimage()->GetTexture(1 - m_pGlare->GetAfterimageIndex()));
                star[joint] = ReadWork(m_pGlare->GetStar()->GetTexture(0));
                glare[joint] = ReadWork(m_pGlare->GetGlareWork());
                for (int level = 1; level <= CRenderGlare::NUM_BLOOM_LEVELS; ++level)
                    bloom[joint].push_back(ReadBloomResult(level));
                Stop();
            }
            expectSame(afterimage[0], afterimage[1]);
            expectSame(star[0], star[1]);
            for (size_t level = 0; level < bloom[0].size(); ++level) expectSame(bloom[0][level], bloom[1][level]);
            size_t differing = 0;
            float largest = 0.0f;
            for (size_t t = 0; t < glare[0].texels.size(); ++t) {
                differing += std::memcmp(&glare[0].texels[t], &glare[1].texels[t], sizeof(D3DXVECTOR4)) != 0;
                const D3DXVECTOR4 d = glare[0].texels[t] - glare[1].texels[t];
                for (float c : {d.x, d.y, d.z, d.w}) largest = std::max(largest, std::fabs(c));
            }
            EXPECT_LE(differing, glare[0].texels.size() / 500 + 1);
            EXPECT_LE(largest, 1.01f / 65535.0f);
        }
    }
}

TEST_F(BloomAfterimage, AfterimageDecaysByKeepAndFollowsTheExposure) {
    const GLARETYPE type = GlareTypeWith(true, false, false, true);  // gain 0.25, keep 0.85
    const float dt = 0.1f;
    const AFTERIMAGEWEIGHTS w = ComputeAfterimageWeights(type, dt, 1.0f, 1.0f);
    ASSERT_NEAR(w.m_fGain, 0.6836f, 1e-4f);
    ASSERT_NEAR(w.m_fKeep, 0.5220f, 1e-4f);
    for (const char* profile : {"full-float", "rgba16-only", "rgba8-only"}) {
        SCOPED_TRACE(profile);
        ASSERT_TRUE(Start(profile, kW, kH));
        auto written = [&] {
            return ReadWork(m_pGlare->GetAfterimage()->GetTexture(1 - m_pGlare->GetAfterimageIndex()));
        };
        SetScene(PointScene(kW, kH, 64, 48, 257.0f));
        ASSERT_EQ(Render(type, 1.0f, 1.0f, 0.0f, dt), S_OK);
        const double source = Energy(ReadWork(m_pGlare->GetSource(2)));
        double previous = Energy(written());
        EXPECT_NEAR(previous / source, w.m_fGain, 0.03 * w.m_fGain);
        SetScene(Image(kW, kH));
        // Black frames: each keeps q of the last; a doubled exposure keeps twice as much.
        for (float exposure : {1.0f, 1.0f, 2.0f, 2.0f}) {
            const float prev = m_pGlare->GetExposure();
            const int index = m_pGlare->GetAfterimageIndex();
            ASSERT_EQ(Render(type, exposure, 1.0f, 0.0f, dt), S_OK);
            EXPECT_EQ(m_pGlare->GetAfterimageIndex(), 1 - index);
            const double now = Energy(written());
            EXPECT_NEAR(now / previous, w.m_fKeep * exposure / prev, 0.05 * w.m_fKeep) << exposure;
            previous = now;
        }
        // Switched off: texture 0 is cleared and the index stays.
        const int index = m_pGlare->GetAfterimageIndex();
        ASSERT_EQ(Render(GlareTypeWith(true, false, false, false), 2.0f, 1.0f, 0.0f, dt), S_OK);
        EXPECT_EQ(m_pGlare->GetAfterimageIndex(), index);
        EXPECT_EQ(Energy(ReadWork(m_pGlare->GetAfterimage()->GetTexture(0))), 0.0);
        Stop();
    }
}

}  // namespace
