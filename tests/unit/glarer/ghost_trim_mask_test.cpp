// The trim mask of the lens ghosts: texel positions across a level and the round fade.
#include <gtest/gtest.h>

#include "hdr/ghost_trim_mask.h"

namespace {

TEST(GhostTrimMask, TexelPositionsSpanTheLevel) {
    const float s = 1.0f / 64;
    EXPECT_FLOAT_EQ(GhostTrimPosition(0.5f * s, s), -1.0f);        // first texel
    EXPECT_NEAR(GhostTrimPosition(16.5f * s, s), -0.492f, 1e-3f);  // 2 x 16 x 65 / 4096 - 1
    EXPECT_NEAR(GhostTrimPosition(32.5f * s, s), 0.016f, 1e-3f);
    const float last = GhostTrimPosition(63.5f * s, s);
    EXPECT_LT(last, 1.0f);
    EXPECT_GT(last, 0.99f);
}

TEST(GhostTrimMask, FadesFromInnerRadiusToTheEdge) {
    const struct {
        float x, y, inner, value;
    } cases[] = {
        {0.0f, 0.0f, 0.5f, 1.0f},       // centre
        {-0.492f, 0.016f, 0.5f, 1.0f},  // texel (16, 32) of the 64-wide level: inside r0
        {0.5f, 0.0f, 0.5f, 1.0f},       // on the inner radius
        {0.0f, 0.75f, 0.5f, 0.5f},      // half way out
        {0.6f, 0.8f, 0.5f, 0.0f},       // on the unit circle
        {-1.0f, -1.0f, 0.5f, 0.0f},     // corner
        {0.0f, 0.5f, 0.0f, 0.5f},       // an inner radius of 0 is a plain cone
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GhostTrimValue(c.x, c.y, c.inner), c.value, 1e-5f) << c.x << "," << c.y << " r0 " << c.inner;
}

}  // namespace
