/*
 * Checks the star and glare tables, which exist before any test runs, and the lookup that picks a
 * glare type from them. The tables are global and shared by the tests, which index them directly,
 * so the one test that frees them also has to build them again. A glare type carries its own copy
 * of a star, and a streak's final direction is the sum of the streak angle, the star's tilt and
 * the type's tilt. Values stored without arithmetic are compared exactly, while computed tilts and
 * directions get a small tolerance.
 */
#include "glare/glare_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/os/debug_output.h"

namespace {

constexpr float kDegree = 3.14159265f / 180.0f;

// Streak angle plus both tilts, in whole degrees within [0, 360).
float StreakDegrees(const GLARETYPE& type, int i) {
    // fmod keeps the sign of its first argument, so 360 is added first to bring a slightly
    // negative sum into range. A sum of 360 degrees comes out as 0.
    float f = (type.m_Star.m_pStreaks[i].m_fAngle + type.m_Star.m_fTilt + type.m_fStarTilt) / kDegree;
    return std::fmod(f + 360.0f, 360.0f);
}

TEST(GlareTables, AreBuiltBeforeMainAndRebuildAfterBeingFreed) {
    ASSERT_NE(g_aStarType, nullptr);
    ASSERT_NE(g_aGlareType, nullptr);
    const GLARETYPE* pBefore = g_aGlareType;
    EXPECT_EQ(BuildGlareTypes(), S_OK);
    EXPECT_EQ(g_aGlareType, pBefore) << "building an existing table does nothing";

    // Freeing must null both pointers, and the single build call below must bring back both
    // tables. The asserts matter beyond this test, because the other tests index the tables
    // without checking them.
    FreeGlareTypes();
    EXPECT_EQ(g_aGlareType, nullptr);
    EXPECT_EQ(g_aStarType, nullptr);
    ASSERT_EQ(BuildGlareTypes(), S_OK);
    ASSERT_NE(g_aStarType, nullptr);
    EXPECT_EQ(g_aGlareType[9].m_Star.m_strName, "SunnyCross");
}

TEST(GlareTables, NamesTheTypesTheUserChoosesFrom) {
    // Name and index are fixed together: code that stores a type by number and code that looks it
    // up by name must agree on the order.
    const struct {
        int nIndex;
        const char* pszName;
    } aCases[] = {{0, "Disable"},
                  {1, "Camera"},
                  {2, "Natural Bloom"},
                  {3, "Cheap Lens Camera"},
                  {4, "Afterimage"},
                  {6, "Spectral Cross Filter"},
                  {9, "Sunny Cross Filter"},
                  {11, "Cine Camera Horizontal Flare"},
                  {12, "Cine Camera Vertical Flare"}};
    for (const auto& c : aCases) EXPECT_EQ(g_aGlareType[c.nIndex].m_strName, c.pszName);
}

TEST(GlareTables, DisableSwitchesEverythingOffThoughSomeValuesAreNotZero) {
    const GLARETYPE& disable = g_aGlareType[0];
    EXPECT_EQ(disable.m_fGlareLum, 0.0f);
    EXPECT_EQ(disable.m_fAfterimageLum, 0.0f);
    EXPECT_EQ(disable.m_fGhostDistort, 0.01f);
    EXPECT_EQ(disable.m_fChromatic, 0.5f);
    EXPECT_EQ(disable.m_Star.m_nStreaks, 0);
}

TEST(GlareTables, TypesWithoutAStarHaveNoStarLuminance) {
    int nStarless = 0;
    for (int i = 0; i < NUM_GLARETYPES; ++i) {
        const GLARETYPE& type = g_aGlareType[i];
        // Types with streaks are skipped, so the count after the loop guards against a run in
        // which nothing was checked.
        if (type.m_Star.m_nStreaks > 0) continue;
        ++nStarless;
        EXPECT_EQ(type.m_Star.m_pStreaks, nullptr) << i;
        EXPECT_EQ(type.m_fStarLum, 0.0f) << i;
    }
    EXPECT_EQ(nStarless, 2) << "Disable and Natural Bloom";
}

TEST(GlareTables, OnlyTheCheapLensHasDistortedGhosts) {
    // Both sides are bools, so this checks two things at once: type 3 reaches 0.03, and every
    // other type stays below it.
    for (int i = 0; i < NUM_GLARETYPES; ++i) EXPECT_EQ(g_aGlareType[i].m_fGhostDistort >= 0.03f, i == 3) << i;
}

TEST(GlareTables, SpectralTypesDifferFromTheirTwinsInColourLuminanceAndTilt) {
    // Each row pairs a plain type with its spectral twin. Only name, chromatic amount, star
    // luminance and star tilt may differ; the star itself and the values in the loop below must
    // match.
    const struct {
        int nPlain, nSpectral;
        float fSpectralTiltDegrees;
    } aTwins[] = {{5, 6, 70}, {7, 8, 40}, {9, 10, 45}};
    for (const auto& t : aTwins) {
        const GLARETYPE& plain = g_aGlareType[t.nPlain];
        const GLARETYPE& spectral = g_aGlareType[t.nSpectral];
        // A search that may only start at position 0 is a "starts with" test: it gives 0 for a
        // match and npos otherwise.
        EXPECT_EQ(std::string(spectral.m_strName).rfind("Spectral", 0), 0u);
        EXPECT_EQ(plain.m_fChromatic, 0.5f);
        EXPECT_EQ(spectral.m_fChromatic, 1.5f);
        EXPECT_EQ(plain.m_fStarLum, 1.5f);
        EXPECT_EQ(spectral.m_fStarLum, 1.8f);
        EXPECT_NEAR(spectral.m_fStarTilt, t.fSpectralTiltDegrees * kDegree, 1e-6f);
        EXPECT_EQ(spectral.m_Star.m_strName, plain.m_Star.m_strName);
        // Walks the shared fields through pointers to members. A new field that twins have in
        // common needs an entry here to be covered.
        for (float GLARETYPE::*pValue :
             {&GLARETYPE::m_fGlareLum, &GLARETYPE::m_fBloomLum, &GLARETYPE::m_fGhostLum, &GLARETYPE::m_fGhostDistort,
              &GLARETYPE::m_fAfterimageGain, &GLARETYPE::m_fAfterimageKeep, &GLARETYPE::m_fAfterimageLum})
            EXPECT_EQ(spectral.*pValue, plain.*pValue) << t.nSpectral;
    }
}

TEST(GlareTables, StreakDirectionsIncludeBothTilts) {
    // Directions are listed in streak order. For type 7, streak 2 of 6 lies at 2 x 60 = 120
    // degrees, and the star's 20 and the type's 10 bring it to 150.
    const struct {
        int nGlareType;
        std::vector<float> afDegrees;
    } aCases[] = {
        {1, {0, 90, 180, 270}},             // Cross
        {5, {25, 115, 205, 295}},           // CrossFilter turned by 25 degrees
        {7, {30, 90, 150, 210, 270, 330}},  // snowCross 20 + 10 degrees
        {9, {0, 45, 90, 135, 180, 225, 270, 315}},
        {11, {90, 270}},  // Vertical turned to horizontal
        {12, {0, 180}},
    };
    for (const auto& c : aCases) {
        const GLARETYPE& type = g_aGlareType[c.nGlareType];
        // The count has to match before the loop, which indexes the streak array by the length of
        // the expected list.
        ASSERT_EQ(type.m_Star.m_nStreaks, (int)c.afDegrees.size()) << c.nGlareType;
        for (size_t i = 0; i < c.afDegrees.size(); ++i)
            EXPECT_NEAR(StreakDegrees(type, (int)i), c.afDegrees[i], 1e-4f) << type.m_strName << " streak " << i;
    }
}

TEST(GlareTables, StreakAnglesAreTheSinglePrecisionValues) {
    // 360 / n, then to radians, then times i, each rounded to float: 90 degrees is the same
    // float as the tilt of the horizontal cine flare, and the late SunnyCross streaks differ
    // from what other orders of the same product give.
    const struct {
        int nStarType, nStreak;
        float fAngle;
    } aCases[] = {
        {1, 1, 1.57079637f}, {5, 1, 0.785398185f}, {5, 5, 3.92699099f}, {5, 7, 5.49778748f}, {3, 4, 4.18879032f}};
    // Exact equality is intended, so a change in the order of the multiplications can fail here.
    // Star 3 has six streaks, so its streak 4 is at 4 x 60 = 240 degrees, or 4.18879032 radians,
    // without any tilt.
    for (const auto& c : aCases)
        EXPECT_EQ(g_aStarType[c.nStarType].m_pStreaks[c.nStreak].m_fAngle, c.fAngle) << c.nStarType << " " << c.nStreak;
    EXPECT_EQ(g_aStarType[1].m_pStreaks[1].m_fAngle, g_aGlareType[11].m_fStarTilt);
}

TEST(GlareTables, SunnyCrossDiagonalsDecayFaster) {
    const STARTYPE& sunny = g_aStarType[5];
    EXPECT_EQ(sunny.m_strName, "SunnyCross");
    ASSERT_EQ(sunny.m_nStreaks, 8);
    EXPECT_FALSE(sunny.m_bRotate);
    // Streaks are 45 degrees apart, so the odd indices are the diagonals: 1 is at 45 degrees, 3 at
    // 135. The smaller factor 0.88 makes them fade sooner than the 0.95 of the upright arms.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(sunny.m_pStreaks[i].m_fDecay, i % 2 ? 0.88f : 0.95f) << i;
}

TEST(GlareTables, OnlyTheCrossStarsTurnWithTheLens) {
    const bool abRotate[NUM_STARTYPES] = {false, true, true, true, false, false};
    // The double negation reduces the flag to true or false, so any nonzero value counts as
    // rotating.
    for (int i = 0; i < NUM_STARTYPES; ++i) EXPECT_EQ(!!g_aStarType[i].m_bRotate, abRotate[i]) << i;
}

TEST(GlareTables, GlareTypesOwnCopiesOfTheirStars) {
    // Maps each glare type to the star it was built from; for example types 1, 3 and 4 all use
    // star 1.
    const int anStarOf[NUM_GLARETYPES] = {0, 1, 0, 1, 1, 2, 2, 3, 3, 5, 5, 4, 4};
    for (int i = 0; i < NUM_GLARETYPES; ++i) {
        const STARTYPE& own = g_aGlareType[i].m_Star;
        const STARTYPE& shared = g_aStarType[anStarOf[i]];
        EXPECT_EQ(own.m_strName, shared.m_strName) << i;
        ASSERT_EQ(own.m_nStreaks, shared.m_nStreaks) << i;
        // A star without streaks has a null array on both sides, so the pointers can only be
        // required to differ when there are streaks.
        if (own.m_nStreaks) {
            EXPECT_NE(own.m_pStreaks, shared.m_pStreaks) << i;
        }
    }
}

TEST(GlareTables, PaletteHasNoAlpha) {
    for (const D3DXVECTOR4& v : g_avStarChroma) EXPECT_EQ(v.w, 0.0f);
}

// Index -1 selects the caller's record, an index inside the table selects that entry even if a
// record is given, and anything else is refused. A record must keep within the streak and pass
// limits, with at least one pass, a nonzero step and no negative decay in its streaks.
TEST(ResolveGlareType, AcceptsTableIndicesAndFittingRecordsOnly) {
    GLARETYPE fits = g_aGlareType[9];
    GLARETYPE tooManyStreaks;
    // Set has to accept this count, since the limit belongs to ResolveGlareType. If Set refused
    // it, the record would stay empty and be accepted like noStar.
    tooManyStreaks.m_Star.Set("Nine", MAX_STAR_STREAKS + 1, 3, 1.0f, 0.9f, 0.0f, false);
    // From here each bad record is a valid type 1 with a single field changed in one streak, a
    // different streak each time, so checking only the first streak would not pass.
    GLARETYPE tooManyPasses = g_aGlareType[1];
    tooManyPasses.m_Star.m_pStreaks[2].m_nPasses = MAX_STAR_PASSES + 1;
    GLARETYPE noPasses = g_aGlareType[1];
    noPasses.m_Star.m_pStreaks[0].m_nPasses = 0;
    GLARETYPE zeroStep = g_aGlareType[1];
    zeroStep.m_Star.m_pStreaks[1].m_fStep = 0.0f;
    GLARETYPE negativeDecay = g_aGlareType[1];
    negativeDecay.m_Star.m_pStreaks[3].m_fDecay = -0.5f;
    GLARETYPE noStar;  // no streaks: draws no star, which is fine

    const struct {
        int nIndex;
        const GLARETYPE* pType;
        const GLARETYPE* pExpected;  // null: refused
    } aCases[] = {
        {0, nullptr, &g_aGlareType[0]}, {12, &fits, &g_aGlareType[12]},  // an index wins over a record
        {13, nullptr, nullptr},         {-2, &fits, nullptr},
        {-1, nullptr, nullptr},         {-1, &fits, &fits},
        {-1, &noStar, &noStar},         {-1, &tooManyStreaks, nullptr},
        {-1, &tooManyPasses, nullptr},  {-1, &noPasses, nullptr},
        {-1, &zeroStep, nullptr},       {-1, &negativeDecay, nullptr},
    };
    // The refusals below are expected, so their messages are kept off stderr; they are still
    // recorded and counted.
    SetDebugOutputToStderr(false);
    for (const auto& c : aCases) {
        ClearDebugOutput();
        // Starts non-null, so a null afterwards shows that a refusal clears the output instead of
        // leaving it alone.
        const GLARETYPE* pOut = &fits;
        const HRESULT hr = ResolveGlareType(c.nIndex, c.pType, &pOut);
        EXPECT_EQ(pOut, c.pExpected) << c.nIndex;
        if (c.pExpected) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_TRUE(DebugOutputTexts().empty());
        } else {
            EXPECT_EQ(hr, E_FAIL);
            ASSERT_EQ(DebugOutputTexts().size(), 1u);
            EXPECT_EQ(DebugOutputTexts()[0].rfind("WORN: ", 0), 0u);
        }
    }
    SetDebugOutputToStderr(true);
}

}  // namespace
