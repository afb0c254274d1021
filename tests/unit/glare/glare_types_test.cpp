/*
 * Checks how star and glare records are filled, copied and refused, without drawing anything. A
 * star owns its array of streaks, so the tests look at pointer identity as well as values: copies
 * must have an array of their own, and a self-copy must keep the one it has. A glare type is set
 * from a star index, which makes its Set depend on the star table being built. Refused calls must
 * leave a record as it was.
 */
#include "glare/glare_types.h"

#include <gtest/gtest.h>

#include <cmath>

#include "glare/glare_tables.h"

namespace {

constexpr float kPi = 3.14159265f;

TEST(StarType, ConstructsEmpty) {
    STARTYPE star;
    EXPECT_EQ(star.m_strName, "");
    EXPECT_EQ(star.m_nStreaks, 0);
    EXPECT_EQ(star.m_pStreaks, nullptr);
    EXPECT_EQ(star.m_fTilt, 0.0f);
    EXPECT_FALSE(star.m_bRotate);
}

TEST(StarType, SetSpreadsStreaksEvenlyAndReplacesOldArray) {
    STARTYPE star;
    ASSERT_EQ(star.Set("Six", 6, 3, 1.0f, 0.95f, 0.5f, true), S_OK);
    // The second call shrinks the star from six streaks to five and changes the other values too,
    // so anything left over from the first call would show. Five streaks lie 72 degrees apart.
    ASSERT_EQ(star.Set("Five", 5, 2, 1.5f, 0.9f, 0.25f, false), S_OK);
    EXPECT_EQ(star.m_strName, "Five");
    ASSERT_EQ(star.m_nStreaks, 5);
    EXPECT_EQ(star.m_fTilt, 0.25f);
    EXPECT_FALSE(star.m_bRotate);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(star.m_pStreaks[i].m_nPasses, 2);
        EXPECT_EQ(star.m_pStreaks[i].m_fStep, 1.5f);
        EXPECT_EQ(star.m_pStreaks[i].m_fDecay, 0.9f);
        EXPECT_NEAR(star.m_pStreaks[i].m_fAngle, i * 2 * kPi / 5, 1e-6f);
    }
}

TEST(StarType, SetWithoutStreaksHasNoArrayAndNegativeCountIsRefused) {
    STARTYPE star;
    ASSERT_EQ(star.Set("Cross", 4, 3, 1.0f, 0.85f, 0.0f, true), S_OK);
    ASSERT_EQ(star.Set("None", 0, 0, 0.0f, 0.0f, 0.0f, false), S_OK);
    EXPECT_EQ(star.m_nStreaks, 0);
    EXPECT_EQ(star.m_pStreaks, nullptr);

    ASSERT_EQ(star.Set("Cross", 4, 3, 1.0f, 0.85f, 0.0f, true), S_OK);
    // Failure is a negative HRESULT. The refusal must come before the old array is released,
    // because the earlier name and streak count have to survive it.
    EXPECT_LT(star.Set("Bad", -1, 3, 1.0f, 0.85f, 0.0f, true), 0);
    EXPECT_EQ(star.m_strName, "Cross");
    EXPECT_EQ(star.m_nStreaks, 4);
}

TEST(StarType, SetAlternatingMakesEightStreaksWithOddDecaysOnTheDiagonals) {
    STARTYPE star;
    // Set beforehand so that the false result below proves SetAlternating writes the flag.
    star.m_bRotate = 1;
    // The first decay goes to the odd streaks and the second to the even ones: streak 1 gets 0.7,
    // streak 2 gets 0.9.
    ASSERT_EQ(star.SetAlternating("Sunny", 2.0f, 0.7f, 0.9f, 0.1f), S_OK);
    ASSERT_EQ(star.m_nStreaks, 8);
    EXPECT_FALSE(star.m_bRotate);
    EXPECT_EQ(star.m_fTilt, 0.1f);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(star.m_pStreaks[i].m_nPasses, 3);
        EXPECT_EQ(star.m_pStreaks[i].m_fStep, 2.0f);
        EXPECT_EQ(star.m_pStreaks[i].m_fDecay, i % 2 ? 0.7f : 0.9f) << i;
        EXPECT_NEAR(star.m_pStreaks[i].m_fAngle, i * kPi / 4, 1e-6f);
    }
}

TEST(StarType, CopiesAreDeepAndSelfCopyKeepsTheArray) {
    STARTYPE source;
    ASSERT_EQ(source.Set("Cross", 4, 3, 1.0f, 0.85f, 0.3f, true), S_OK);

    STARTYPE constructed(source);
    STARTYPE assigned;
    assigned = source;
    for (const STARTYPE* copy : {&constructed, &assigned}) {
        EXPECT_EQ(copy->m_strName, "Cross");
        ASSERT_EQ(copy->m_nStreaks, 4);
        EXPECT_NE(copy->m_pStreaks, source.m_pStreaks);
        EXPECT_EQ(copy->m_fTilt, 0.3f);
        EXPECT_TRUE(copy->m_bRotate);
        EXPECT_EQ(copy->m_pStreaks[3].m_fAngle, source.m_pStreaks[3].m_fAngle);
    }
    // Changing a copy's streak must not reach the source, which would happen if the two shared an
    // array.
    constructed.m_pStreaks[1].m_fDecay = 0.5f;
    EXPECT_EQ(source.m_pStreaks[1].m_fDecay, 0.85f);

    const STARSTREAK* pBefore = source.m_pStreaks;
    STARTYPE& alias = source;
    // Self-assignment and CopyFrom on itself must both leave the array in place. Releasing the old
    // array before copying would destroy the data about to be read.
    source = alias;
    EXPECT_EQ(source.CopyFrom(source), S_OK);
    EXPECT_EQ(source.m_pStreaks, pBefore);
    EXPECT_EQ(source.m_nStreaks, 4);
}

TEST(GlareType, ConstructsEmpty) {
    GLARETYPE type;
    EXPECT_EQ(type.m_strName, "");
    for (float f :
         {type.m_fGlareLum, type.m_fBloomLum, type.m_fGhostLum, type.m_fGhostDistort, type.m_fStarLum, type.m_fStarTilt,
          type.m_fChromatic, type.m_fAfterimageGain, type.m_fAfterimageKeep, type.m_fAfterimageLum})
        EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(type.m_Star.m_nStreaks, 0);
}

TEST(GlareType, SetCopiesTheStarTypeAndRefusesUnknownStars) {
    // Set copies from the star table, so the table has to exist first; the call does nothing if it
    // already does.
    ASSERT_EQ(BuildGlareTypes(), S_OK);
    GLARETYPE type;
    // The sixth number, 3, is the star index and selects snowCross; the star tilt, 6, follows it.
    ASSERT_EQ(type.Set("Mine", 1, 2, 3, 4, 5, 3, 6, 7, 8, 9, 10), S_OK);
    EXPECT_EQ(type.m_strName, "Mine");
    EXPECT_EQ(type.m_fGlareLum, 1.0f);
    EXPECT_EQ(type.m_fStarTilt, 6.0f);
    EXPECT_EQ(type.m_fAfterimageLum, 10.0f);
    EXPECT_EQ(type.m_Star.m_strName, "snowCross");
    EXPECT_EQ(type.m_Star.m_nStreaks, 6);
    EXPECT_NE(type.m_Star.m_pStreaks, g_aStarType[3].m_pStreaks);

    // These are the nearest indices outside the valid range, 0 to NUM_STARTYPES - 1.
    for (int nBad : {-1, NUM_STARTYPES}) {
        EXPECT_LT(type.Set("Bad", 0, 0, 0, 0, 0, nBad, 0, 0, 0, 0, 0), 0) << nBad;
        EXPECT_EQ(type.m_strName, "Mine");
        EXPECT_EQ(type.m_Star.m_nStreaks, 6);
    }
}

}  // namespace
