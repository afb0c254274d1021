/*
 * Checks how one streak of a star is turned into a short chain of passes, each with sample
 * offsets, weights, a source and a destination. A frame description gives texel size, reach and
 * fade exponent, a colour table gives tints by row and tap, and PlanStarStreak combines them with
 * the streak and a base angle. Each further pass spaces its taps eight times wider, so a few
 * passes cross the whole texture. The plan ends early once a pass needs fewer than the full number
 * of taps.
 */
#include "glare/star_passes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "glare/glare_tables.h"

namespace {

constexpr float kPi = 3.14159265f;

// The 256 x 192 work size of a 1024 x 768 frame, allocated at the same size.
STARFRAME WorkFrame256x192(float fFov, bool bRgbe8q) {
    STARFRAME frame;
    frame.m_fTexelU = 1.0f / 256;
    frame.m_fTexelV = 1.0f / 192;
    // The distance in texels a streak has to cover, here the full width. It decides how many taps
    // and passes are planned.
    frame.m_nReach = 256;
    frame.m_fTapExponent = StarTapExponent(fFov, 256, 192);
    frame.m_fFirstPassFactor = StarFirstPassFactor(bRgbe8q);
    return frame;
}

STARCOLORTABLE ColorTable(float fChromatic) {
    STARCOLORTABLE table;
    BuildStarColorTable(fChromatic, &table);
    return table;
}

void ExpectColorNear(const D3DXVECTOR4& v, const D3DXVECTOR4& expected, const char* what) {
    EXPECT_NEAR(v.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(v.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(v.z, expected.z, 1e-6f) << what;
    EXPECT_EQ(v.w, 0.0f) << what;
}

TEST(StarColorTable, MovesFromWhiteTowardsThePaletteByPassAndChromaticAmount) {
    const D3DXVECTOR4 vWhite(0.63f, 0.63f, 0.63f, 0.0f);
    const STARCOLORTABLE grey = ColorTable(0.0f);
    const STARCOLORTABLE spectral = ColorTable(1.5f);
    const STARCOLORTABLE plain = ColorTable(1.0f);
    for (int k = 0; k < MAX_STAR_TAPS; ++k) {
        const D3DXVECTOR4& p = g_avStarChroma[k];
        for (int r = 0; r < MAX_STAR_PASSES; ++r) ExpectColorNear(grey.m_aavColor[r][k], vWhite, "grey");
        ExpectColorNear(spectral.m_aavColor[2][k], vWhite, "row 2 is white");
        ExpectColorNear(spectral.m_aavColor[0][k], p, "palette itself at 1.5");
        ExpectColorNear(plain.m_aavColor[0][k], vWhite + (p - vWhite) * (2.0f / 3.0f), "two thirds at 1.0");
        ExpectColorNear(plain.m_aavColor[1][k], vWhite + (p - vWhite) * (1.0f / 3.0f), "one third in the middle row");
    }
}

TEST(StarTapExponent, MatchesTheWorkedCaseAndShortensStreaksForWideViews) {
    EXPECT_NEAR(StarTapExponent(1.0f, 256, 192), 0.4227357f, 1e-6f);
    // The decay, which is below 1, is raised to this exponent for each texel, so a larger exponent
    // means a shorter streak.
    EXPECT_GT(StarTapExponent(1.5f, 256, 192), StarTapExponent(1.0f, 256, 192));
    // With half the texels across the same view, each texel has to lose twice as much for the
    // streak to look equally long.
    EXPECT_NEAR(StarTapExponent(1.0f, 128, 96), 2 * StarTapExponent(1.0f, 256, 192), 1e-6f);
}

TEST(StarBaseAngle, TurnsAgainstTheLensOnlyForRotatingStars) {
    const float fLens = 0.3f;
    // Type 5 rotates: its 25 degrees, 0.436332 radians, are reduced by the lens angle. Type 11
    // does not, so it keeps its 90 degrees whatever the lens does.
    EXPECT_FLOAT_EQ(StarBaseAngle(g_aGlareType[5].m_Star, g_aGlareType[5].m_fStarTilt, fLens), 0.436332315f - fLens);
    EXPECT_FLOAT_EQ(StarBaseAngle(g_aGlareType[11].m_Star, g_aGlareType[11].m_fStarTilt, fLens), 1.57079637f);
}

TEST(PlanStarStreak, CrossesA256x192WorkTextureInThreePasses) {
    const STARFRAME frame = WorkFrame256x192(1.0f, false);
    const STARSTREAK& streak = g_aStarType[1].m_pStreaks[1];  // Cross, 90 degrees: along +u
    STARPASS aPass[MAX_STAR_PASSES];
    ASSERT_EQ(PlanStarStreak(streak, 1, 0.0f, frame, ColorTable(0.5f), aPass), 3);

    // Each pass reads what the one before it wrote, and the last writes to the streak's own
    // texture. The tap count is the integer part of (spacing - 1 + reach) / spacing, at most 8:
    // spacing 8 gives 263 / 8 = 32, cut to 8, and spacing 64 gives 319 / 64 = 4.
    const struct {
        int nSource, nDest, nTaps;
        float fSpacingTexels;
    } aExpected[] = {
        {STAR_SRC_BRIGHT_PASS, 1, 8, 1},
        {1, 2, 8, 8},
        {2, STAR_TEX_FIRST_STREAK + 1, 4, 64},  // integer part of 319 / 64
    };
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(aPass[p].m_nSource, aExpected[p].nSource) << p;
        EXPECT_EQ(aPass[p].m_nDest, aExpected[p].nDest) << p;
        ASSERT_EQ(aPass[p].m_nTaps, aExpected[p].nTaps) << p;
        for (int k = 0; k < aPass[p].m_nTaps; ++k) {
            // Offsets are in texture coordinates, so they are scaled back to texels before
            // comparing. Tap 0 sits on the pixel itself.
            EXPECT_NEAR(aPass[p].m_avOffset[k].x * 256, k * aExpected[p].fSpacingTexels, 1e-3f);
            EXPECT_NEAR(aPass[p].m_avOffset[k].y * 192, 0.0f, 1e-3f);
        }
    }
}

TEST(PlanStarStreak, WeightsFallByTheDecayPowerAndGrowWithThePassNumber) {
    const STARCOLORTABLE grey = ColorTable(0.0f);
    const STARSTREAK& streak = g_aStarType[1].m_pStreaks[0];  // decay 0.85
    for (bool bRgbe8q : {false, true}) {
        STARPASS aPass[MAX_STAR_PASSES];
        ASSERT_EQ(PlanStarStreak(streak, 0, 0.0f, WorkFrame256x192(1.0f, bRgbe8q), grey, aPass), 3);
        // This factor depends on the encoding and applies to the first pass only; the later passes
        // below have the same weights in both cases.
        const float fFirst = bRgbe8q ? 4.0f : 0.25f;
        // The closing 0.5 is the pass factor, (pass + 1) / 2, which becomes 1.0 and 1.5 in the
        // next two passes.
        EXPECT_FLOAT_EQ(aPass[0].m_avWeight[0].x, 0.63f * fFirst * 0.5f);
        for (int k = 1; k < 8; ++k)
            EXPECT_NEAR(aPass[0].m_avWeight[k].x / aPass[0].m_avWeight[k - 1].x, 0.9336043f, 1e-5f);
        EXPECT_FLOAT_EQ(aPass[1].m_avWeight[0].x, 0.63f * 1.0f);
        EXPECT_FLOAT_EQ(aPass[2].m_avWeight[0].x, 0.63f * 1.5f);
        // Neighbouring taps of the second pass are 8 texels apart, so the ratio is the one-texel
        // ratio, 0.85 to the power 0.4227 = 0.9336, raised to 8: about 0.577.
        EXPECT_NEAR(aPass[1].m_avWeight[1].x / aPass[1].m_avWeight[0].x, std::pow(0.9336043f, 8.0f), 1e-5f);
        EXPECT_EQ(aPass[0].m_avWeight[3].w, 0.0f);
    }
}

TEST(PlanStarStreak, LastPassUsesTheMostColouredRow) {
    const STARCOLORTABLE spectral = ColorTable(1.5f);
    STARPASS aPass[MAX_STAR_PASSES];
    PlanStarStreak(g_aStarType[1].m_pStreaks[0], 0, 0.0f, WorkFrame256x192(1.0f, false), spectral, aPass);
    // The passes take the colour rows backwards: pass 0 uses white row 2, and pass 2 uses row 0,
    // which is the palette itself at 1.5. Decay scales all channels of a tap alike, so comparing
    // two channels shows only the colour.
    const D3DXVECTOR4 vRed = aPass[2].m_avWeight[2];  // palette entry 2 is red
    EXPECT_GT(vRed.x, 4 * vRed.y);
    EXPECT_FLOAT_EQ(aPass[0].m_avWeight[2].x, aPass[0].m_avWeight[2].z) << "first pass is white";
}

TEST(PlanStarStreak, PointsEachStreakOfTheGlareTypeInItsDirection) {
    const float fLens = 0.4f;
    const struct {
        int nGlareType;
        float afDegrees[4];
    } aCases[] = {
        {1, {0, 90, 180, 270}},  // Cross, turned against the lens below
        {11, {90, 270}},         // Cine Camera Horizontal Flare, whatever the lens
    };
    for (const auto& c : aCases) {
        const GLARETYPE& type = g_aGlareType[c.nGlareType];
        const float fBase = StarBaseAngle(type.m_Star, type.m_fStarTilt, fLens);
        const float fTurn = type.m_Star.m_bRotate ? -fLens : 0.0f;
        for (int s = 0; s < type.m_Star.m_nStreaks; ++s) {
            STARPASS aPass[MAX_STAR_PASSES];
            PlanStarStreak(type.m_Star.m_pStreaks[s], s, fBase, WorkFrame256x192(1.0f, false), ColorTable(0.5f), aPass);
            const D3DXVECTOR4& v = aPass[0].m_avOffset[1];
            // Scaling to texels first keeps the non-square texture from bending the angle. The
            // arguments give 0 along +v and 90 degrees along +u.
            const float fAngle = std::atan2(v.x * 256, v.y * 192);  // from +v towards +u
            const float fExpected = c.afDegrees[s] * kPi / 180 + fTurn;
            // atan2 returns at most half a turn either way, so a streak at 270 degrees is measured
            // as -90. The remainder removes such whole turns before comparing.
            EXPECT_NEAR(std::remainder(fAngle - fExpected, 2 * kPi), 0.0f, 1e-5f) << type.m_strName << " streak " << s;
        }
    }
}

TEST(PlanStarStreak, FinishesEarlyOnSmallTexturesAndLimitsPassCounts) {
    const struct {
        int nPasses, nReach;
        float fStep;
        // A pass with fewer than 8 taps ends the plan. With reach 6 the first pass needs only 6;
        // with reach 8 it uses all 8, so a second pass follows with (7 + 8) / 8 = 1 tap.
        int nExpectedPasses, nLastTaps;
    } aCases[] = {
        {3, 6, 1.0f, 1, 6},     // 6 taps cross the texture at once
        {3, 8, 1.0f, 2, 1},     // 8 taps, then one tap 8 texels on
        {3, 256, 2.0f, 3, 2},   // steps 2, 16, 128: (127 + 256) / 128
        {1, 256, 1.0f, 1, 8},   // one pass is finished after it
        {7, 4096, 1.0f, 3, 8},  // more passes than colour rows: limited to 3
    };
    for (const auto& c : aCases) {
        STARSTREAK streak{c.nPasses, c.fStep, 0.9f, 0.0f};
        STARFRAME frame = WorkFrame256x192(1.0f, false);
        frame.m_nReach = c.nReach;
        STARPASS aPass[MAX_STAR_PASSES];
        const int n = PlanStarStreak(streak, 5, 0.0f, frame, ColorTable(0.5f), aPass);
        ASSERT_EQ(n, c.nExpectedPasses) << c.nPasses << " " << c.nReach;
        EXPECT_EQ(aPass[n - 1].m_nTaps, c.nLastTaps) << c.nReach;
        // However many passes are planned, the final one must write to the texture of this streak,
        // index 5 here.
        EXPECT_EQ(aPass[n - 1].m_nDest, STAR_TEX_FIRST_STREAK + 5) << c.nReach;
        for (int p = 0; p < n - 1; ++p) EXPECT_EQ(aPass[p].m_nTaps, MAX_STAR_TAPS);
    }
}

}  // namespace
