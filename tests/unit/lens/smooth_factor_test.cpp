/*
 * Checks the smoothing rules by number: SmoothFactor gives the share of the remaining distance
 * covered in a time step, LimitStep caps a single change in either direction, and the fade factors
 * follow a smoothing curve but stop at one half.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "glare/exposure_lens.h"
#include "glare/smooth_factor.h"

namespace {
TEST(SmoothFactor, CoversItsFractionInATenthOfASecondWhateverTheFrameRate) {
    struct Case {
        float a, t, expected;
    };
    // The rule is 1 - (1 - a)^(10 t): a = 0.25 over 0.2 s leaves 0.75 * 0.75 = 0.5625 of the
    // distance and so covers 0.4375.
    const Case cases[] = {
        {0.25f, 0.1f, 0.25f},
        {0.8f, 0.1f, 0.8f},
        {0.25f, 0.0f, 0.0f},
        {0.25f, 0.2f, 1.0f - 0.75f * 0.75f},
        {0.4f, 0.05f, 1.0f - std::sqrt(0.6f)},
        {1.0f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(SmoothFactor(c.a, c.t), c.expected, 1e-6f) << c.a << " " << c.t;

    // Six steps of 1/60 s leave what one step of 0.1 s leaves.
    float v = 0.0f;
    for (int i = 0; i < 6; ++i) v += SmoothFactor(0.25f, 1.0f / 60.0f) * (1.0f - v);
    EXPECT_NEAR(v, 0.25f, 1e-5f);
    // The exposure speeds are the same rule.
    for (float step : {1.0f / 60.0f, 0.1f, 0.5f}) {
        // 0.05^step is what remains after step seconds; a = 1 - 0.05^0.1 expresses the same speed
        // per tenth of a second.
        EXPECT_NEAR(1.0f - std::pow(0.05f, step), SmoothFactor(1.0f - std::pow(0.05f, 0.1f), step), 1e-5f);
        EXPECT_NEAR(1.0f - std::pow(0.01f, step), SmoothFactor(1.0f - std::pow(0.01f, 0.1f), step), 1e-5f);
    }
}

TEST(LimitStep, KeepsANewValueWithinTheLimitOfTheOldOne) {
    struct Case {
        float old, value, limit, expected;
    };
    const Case cases[] = {{0.0f, 0.5f, 1.0f, 0.5f},
                          {0.0f, 3.0f, 1.0f, 1.0f},
                          {2.0f, -3.0f, 0.5f, 1.5f},
                          {1.0f, 1.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(LimitStep(c.old, c.value, c.limit), c.expected);
}

TEST(FadeFactors, MaterialAndOverlayFactorsStopAtOneHalf) {
    EXPECT_FLOAT_EQ(MaterialBlendFactor(0.1f), 0.4f);
    EXPECT_FLOAT_EQ(MaterialBlendFactor(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(SmoothInfoAlpha(0.0f, 1.0f, 0.01f), SmoothFactor(0.8f, 0.01f));
    EXPECT_FLOAT_EQ(SmoothInfoAlpha(0.0f, 1.0f, 1.0f), 0.5f);
    // Close to the target it snaps there, in both directions.
    EXPECT_EQ(SmoothInfoAlpha(0.995f, 1.0f, 1.0f / 60.0f), 1.0f);
    EXPECT_EQ(SmoothInfoAlpha(0.005f, 0.0f, 1.0f / 60.0f), 0.0f);
    // One frame covers 1 - 0.2^(1/6), about 0.235, of the remaining 0.1 and ends near 0.924, which
    // is too far from the target to snap.
    EXPECT_GT(SmoothInfoAlpha(0.9f, 1.0f, 1.0f / 60.0f), 0.9f);
    EXPECT_LT(SmoothInfoAlpha(0.9f, 1.0f, 1.0f / 60.0f), 0.99f);
}
}  // namespace
