/*
 * Checks the numbers that steer the glare passes: which passes run for a glare type, how wide and
 * strong the bloom is, how the afterimage builds up and fades, and how the parts are weighted when
 * composed. The inputs are entries of the shared glare table or altered copies of them, and the
 * expected values are written out, so a change to the table also shows here.
 */
#include "glare/glare_pass_params.h"

#include <gtest/gtest.h>

#include "glare/glare_tables.h"

namespace {

TEST(GlarePasses, FollowTheLuminancesOfTheGlareType) {
    GLARETYPE afterimageOnly;  // no glare: the afterimage is still drawn and composed
    afterimageOnly.m_fAfterimageLum = 1.0f;
    afterimageOnly.m_fBloomLum = 1.0f;
    // A copy, so that zeroing its luminances leaves the shared table as it is for the other tests.
    GLARETYPE starless = g_aGlareType[1];
    starless.m_fStarLum = 0.0f;
    starless.m_fBloomLum = 0.0f;  // ghosts and afterimage only

    // The source chain and the composition go together in every row: both are needed as soon as
    // anything is drawn. In the afterimage-only row the bloom stays off although its luminance is
    // 1, so that value alone does not enable it.
    const struct {
        const GLARETYPE* pType;
        bool bSource, bBloom, bGhosts, bStars, bAfterimage, bCompose;
    } aCases[] = {
        {&g_aGlareType[0], false, false, false, false, false, false},  // Disable
        {&g_aGlareType[1], true, true, true, true, true, true},        // Camera
        {&g_aGlareType[2], true, true, false, false, true, true},      // Natural Bloom
        {&afterimageOnly, true, false, false, false, true, true},     {&starless, true, false, true, false, true, true},
    };
    for (const auto& c : aCases) {
        const GLAREPASSES p = GetGlarePasses(*c.pType);
        EXPECT_EQ(p.m_bSourceChain, c.bSource) << c.pType->m_strName;
        EXPECT_EQ(p.m_bBloom, c.bBloom) << c.pType->m_strName;
        EXPECT_EQ(p.m_bGhosts, c.bGhosts) << c.pType->m_strName;
        EXPECT_EQ(p.m_bStars, c.bStars) << c.pType->m_strName;
        EXPECT_EQ(p.m_bAfterimage, c.bAfterimage) << c.pType->m_strName;
        EXPECT_EQ(p.m_bCompose, c.bCompose) << c.pType->m_strName;
    }
}

TEST(BloomSigma, NarrowsForWideViewsWithinItsBounds) {
    const struct {
        float fFov;
        bool bFloatWork;
        float fSigma;
    } aCases[] = {
        {1.0f, false, 2.958f}, {1.0f, true, 5.0f},    // 5.92 clamped
        {3.0f, false, 1.757f}, {0.01f, false, 5.0f},  // very narrow
        {6.0f, false, 1.5f},                          // very wide
        {6.0f, true, 2.977f},
    };
    for (const auto& c : aCases)
        EXPECT_NEAR(BloomSigma(c.fFov, c.bFloatWork), c.fSigma, 0.01f)
            << c.fFov << (c.bFloatWork ? " float" : " unsigned");
}

TEST(BloomGain, IsOneForTheWidestBloomAtTheApplicationsWorkRange) {
    // 5 is the upper limit of BloomSigma, which makes this the reference point for the gain.
    EXPECT_FLOAT_EQ(BloomGain(5.0f, 512.0f / 4096.0f), 1.0f);
}

TEST(AfterimageWeights, FollowTheFrameTimeAndTheExposureChange) {
    GLARETYPE camera = g_aGlareType[1];  // gain 0.25, keep 0.85
    const struct {
        float fFrameTime, fExposure, fPrevExposure;
        float fGain, fKeep;
    } aCases[] = {
        {0.1f, 1.0f, 1.0f, 0.68359375f, 0.52200625f},
        {0.025f, 0.5f, 0.5f, 0.25f, 0.85f},  // 40 frames per second: the type's own values
        {0.025f, 2.0f, 1.0f, 0.25f, 1.7f},   // exposure doubled: the old image counts twice
        {0.025f, 1.0f, 0.0f, 0.25f, 0.0f},   // nothing usable stored at exposure 0
        {0.0f, 1.0f, 1.0f, 0.0f, 1.0f},      // no time passed: nothing enters, all stays
    };
    for (const auto& c : aCases) {
        const AFTERIMAGEWEIGHTS w = ComputeAfterimageWeights(camera, c.fFrameTime, c.fExposure, c.fPrevExposure);
        EXPECT_NEAR(w.m_fGain, c.fGain, 1e-5f) << c.fFrameTime;
        EXPECT_NEAR(w.m_fKeep, c.fKeep, 1e-5f) << c.fFrameTime << " " << c.fPrevExposure;
    }
}

TEST(AfterimageFade, IsJustBeyondOneStepOfA16BitChannel) {
    // The constant is negative, and the two bounds hold its size between 1 and 1.0001 times
    // 1/65536.
    EXPECT_LT(AFTERIMAGE_FADE, -1.0f / 65536.0f);
    EXPECT_GT(AFTERIMAGE_FADE, -1.0001f / 65536.0f);
}

TEST(GlareComposeWeights, WeighStarsAfterimageSourcesAndBloomLevels) {
    const GLARETYPE& camera = g_aGlareType[1];  // bloom 1.2, star 1.0, afterimage 1.0
    const float fWorkRatio = 0.125f;
    float afPlain[NUM_GLARECOMPOSE_INPUTS], afPacked[NUM_GLARECOMPOSE_INPUTS];
    ComputeGlareComposeWeights(camera, fWorkRatio, false, afPlain);
    ComputeGlareComposeWeights(camera, fWorkRatio, true, afPacked);
    const float B = 1.2f;
    // The second entry follows the work ratio, 6 * 0.125 = 0.75, and the last seven follow the
    // bloom luminance: 4 * 1.2 = 4.8, 8 * 1.2 = 9.6 and so on.
    const float afExpected[NUM_GLARECOMPOSE_INPUTS] = {16.0f, 6 * 0.125f, 4 * B,    8 * B,    4 * B,
                                                       3 * B, 3 * B,      3.3f * B, 3.75f * B};
    for (int i = 0; i < NUM_GLARECOMPOSE_INPUTS; ++i) {
        EXPECT_NEAR(afPlain[i], afExpected[i], 1e-5f) << i;
        // Packing may change the star weight alone, which is checked after the loop.
        if (i != GLARECOMPOSE_STAR) {
            EXPECT_EQ(afPacked[i], afPlain[i]) << i;
        }
    }
    EXPECT_EQ(afPacked[GLARECOMPOSE_STAR], 1.0f);
}

TEST(RestoreGlareScales, AreZeroForDisableAndScaleWithTheGlareLevel) {
    // A non-zero level is passed on purpose: the disabled type must still give zero.
    const RESTOREGLARESCALES disable = ComputeRestoreGlareScales(g_aGlareType[0], 4.0f);
    EXPECT_EQ(disable.m_fGlare, 0.0f);
    EXPECT_EQ(disable.m_fGhost, 0.0f);
    const RESTOREGLARESCALES camera = ComputeRestoreGlareScales(g_aGlareType[1], 2.0f);
    // The products are 12 for the glare and 2.1 for the ghosts, both proportional to the level of
    // 2.
    EXPECT_FLOAT_EQ(camera.m_fGlare, 2.0f * 1.5f * 4.0f);
    EXPECT_FLOAT_EQ(camera.m_fGhost, 2.0f * 1.5f * 0.7f);
}

}  // namespace
