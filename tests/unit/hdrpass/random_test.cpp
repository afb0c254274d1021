// CRandom: the generator's sequence and the draws built on its top 18 bits.
#include <gtest/gtest.h>

#include "hdr/random.h"

namespace {

// From seed 1: the states 1 * 0x5D588B65 + 0x01000001 ... worked by hand, with their top
// 18 bits (state >> 14).
struct Step {
    std::uint32_t state;
    std::uint32_t top18;
};
const Step kSeed1[] = {{0x5E588B66u, 96610u}, {0x46AF613Fu, 72381u}, {0x6EA692DCu, 113306u}, {0x821564CDu, 133205u}};

TEST(Random, NextFollowsTheCongruenceAndKeepsThePreviousState) {
    CRandom r(1);
    std::uint32_t previous = 1;
    for (const Step& step : kSeed1) {
        EXPECT_EQ(r.Next(), step.state);
        EXPECT_EQ(r.GetPrevious(), previous);
        previous = step.state;
    }
}

TEST(Random, DrawsUseTheTop18BitsOfOneStep) {
    CRandom a(1), b(1), c(1), d(1);
    for (const Step& step : kSeed1) {
        EXPECT_EQ(a.RandomInt(15), int(step.top18 % 15));
        EXPECT_FLOAT_EQ(b.RandomFloat(2.0f), float(step.top18) * 2.0f * 3.8147118e-6f);
        EXPECT_FLOAT_EQ(c.RandomRange(2.0f, 10.0f), 2.0f + 8.0f * (float(step.top18) * 3.8147118e-6f));
        EXPECT_FLOAT_EQ(d.RandomSigned(3.0f), (2.0f * float(step.top18) * 3.8147118e-6f - 1.0f) * 3.0f);
    }
}

TEST(Random, SignFollowsBit14OfTheState) {
    CRandom r(1);
    for (const Step& step : kSeed1) EXPECT_EQ(r.RandomSign(), (step.state & 0x4000u) ? -1.0f : 1.0f);
}

TEST(Random, FloatDrawsReachBothEndsOfTheRange) {
    // 262143 x k rounds to 1: the largest 18-bit draw gives the top of the range.
    EXPECT_FLOAT_EQ(262143.0f * 3.8147118e-6f, 1.0f);
    CRandom r(0x12345u);
    for (int i = 0; i < 1000; ++i) {
        const float v = r.RandomSigned(1.0f);
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 1.0f);
    }
}

TEST(Random, IntOfNoChoicesIsZeroRatherThanADivisionByZero) {
    CRandom r(7);
    EXPECT_EQ(r.RandomInt(0), 0);
}

}  // namespace
