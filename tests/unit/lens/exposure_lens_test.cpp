#include <gtest/gtest.h>

#include <cmath>

#include "glare/exposure_lens.h"

namespace {
constexpr float kStep = 1.0f / 60.0f;
constexpr float kHalfTurn = 3.14159265f / 2.0f;  // a field of view whose half tangent is 1

// Frames of kStep seconds from fStart, each measuring a scene of fSceneLuminance at the exposure
// then in use (less the floor the sample adds, so that the sample is the scene's luminance).
float RunFrames(CExposureLens* pLens, float fStart, int nFrames, float fSceneLuminance) {
    float t = fStart;
    for (int i = 0; i < nFrames; ++i) {
        t += kStep;
        const float fMeasured = fSceneLuminance * pLens->m_fExposureScale - 1.0f / 8192.0f;
        pLens->UpdateExposure(t, fMeasured > 0.0f ? fMeasured : 0.0f, kStep);
    }
    return t;
}

TEST(ExposureLens, StartsDarkAndOutOfFocus) {
    const CExposureLens lens;
    EXPECT_EQ(lens.m_fExposure, -8.0f);
    EXPECT_EQ(lens.m_fExposureTarget, 0.0f);
    EXPECT_EQ(lens.m_fExposureScale, 0.00390625f);
    EXPECT_TRUE(lens.m_bAutoExposure);
    for (float f : lens.m_afLumHistory) EXPECT_EQ(f, 0.1f);
    EXPECT_EQ(lens.m_nLumHistoryPos, 0);
    EXPECT_EQ(lens.m_fFocus, -5.0f);
    EXPECT_EQ(lens.m_fFocusTarget, 0.0f);
    EXPECT_EQ(lens.m_fFocusScale, 1.0f);
    EXPECT_EQ(lens.m_fFocalDistance, 1.0f);
    EXPECT_EQ(lens.m_fAperture, 0.0f);
    EXPECT_EQ(lens.m_fBlurScale, 1.0f);
    EXPECT_EQ(lens.m_fLensParam, 0.0f);
    EXPECT_EQ(lens.m_fGlareLevel, 0.0f);
    EXPECT_EQ(lens.m_fGlareLevelTarget, 0.0f);
}

TEST(ExposureLens, FirstSampleComesAfterATenthOfASecond) {
    CExposureLens lens;
    for (float t : {0.0f, 0.05f, 0.1f}) {
        lens.UpdateExposure(t, 5.0f, kStep);
        EXPECT_EQ(lens.m_nLumHistoryPos, 0) << t;
        EXPECT_NEAR(lens.m_fExposureTarget, std::log2(0.015f / 0.1f), 1e-5f);
    }
    EXPECT_NEAR(lens.m_fExposureTarget, -2.737f, 1e-3f);
    const float fScale = lens.m_fExposureScale;
    lens.UpdateExposure(0.11f, 5.0f, kStep);
    EXPECT_EQ(lens.m_nLumHistoryPos, 1);
    // The sample is the scene's luminance, whatever exposure it was rendered with.
    EXPECT_FLOAT_EQ(lens.m_afLumHistory[0], (5.0f + 1.0f / 8192.0f) / fScale);
    lens.UpdateExposure(0.2f, 5.0f, kStep);  // not 0.1 s after the last sample
    EXPECT_EQ(lens.m_nLumHistoryPos, 1);
}

TEST(ExposureLens, AverageWeightsTheOldestSampleMost) {
    CExposureLens lens;
    lens.m_afLumHistory[9] = 1.1f;  // the newest sample: slot 9 comes before position 0
    lens.UpdateExposure(0.0f, 0.0f, kStep);
    float fWeights = 0.0f;
    for (int k = 0; k < 10; ++k) fWeights += std::pow(0.6f, (float)k);
    EXPECT_NEAR(lens.m_fAverageLum, 0.1f + 1.0f * std::pow(0.6f, 9.0f) / fWeights, 1e-6f);
    lens.m_afLumHistory[9] = 0.1f;
    lens.m_afLumHistory[0] = 1.1f;  // the oldest, written next
    lens.UpdateExposure(0.0f, 0.0f, kStep);
    EXPECT_NEAR(lens.m_fAverageLum, 0.1f + 1.0f / fWeights, 1e-6f);
}

TEST(ExposureLens, AutomaticExposureFindsTheKeyAndStaysInRange) {
    struct Case {
        float sceneLuminance, settled;
    };
    const Case cases[] = {
        {0.06f, -2.0f},    // bright: log2(0.015 / 0.06)
        {0.00375f, 0.8f},  // dark: a target of 2 stops is reduced to 0.4 of it
        {1e6f, -8.0f},     // blinding: held at the lower end
        // Black: the floor alone is measured, which pushes the exposure up to its upper end.
        {0.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sceneLuminance);
        CExposureLens lens;
        float t = 0.0f;
        for (int second = 0; second < 20; ++second) {
            t = RunFrames(&lens, t, 60, c.sceneLuminance);
            ASSERT_GE(lens.m_fExposure, -8.0f);
            ASSERT_LE(lens.m_fExposure, 4.0f);
        }
        EXPECT_NEAR(lens.m_fExposure, c.settled, 1e-3f);
        EXPECT_FLOAT_EQ(lens.m_fExposureScale, std::exp2(lens.m_fExposure));
    }
}

TEST(ExposureLens, ManualExposureFreezesThenFollowsTheHeldKey) {
    CExposureLens lens;
    float t = RunFrames(&lens, 0.0f, 120, 0.06f);
    lens.ToggleAutoExposure();
    ASSERT_FALSE(lens.m_bAutoExposure);
    const float fFrozen = lens.m_fExposure;
    EXPECT_EQ(lens.m_fExposureTarget, fFrozen);
    t = RunFrames(&lens, t, 60, 10.0f);  // the scene changes, the exposure does not
    EXPECT_FLOAT_EQ(lens.m_fExposure, fFrozen);

    // Up held for one second: 2 stops on the target; the exposure lags behind.
    for (int i = 0; i < 60; ++i) lens.AdjustExposure(2.0f * kStep);
    EXPECT_NEAR(lens.m_fExposureTarget, fFrozen + 2.0f, 1e-4f);
    const float fStart = lens.m_fExposure;
    RunFrames(&lens, t, 60, 10.0f);
    // In one second 99 % of the distance.
    EXPECT_NEAR(lens.m_fExposureTarget - lens.m_fExposure, 0.01f * (lens.m_fExposureTarget - fStart), 1e-4f);

    lens.AdjustExposure(0.0f);
    EXPECT_TRUE(lens.m_bAutoExposure);
}

TEST(ExposureLens, AdjustOperationsMoveTargetsWithinTheirRanges) {
    struct Case {
        void (CExposureLens::*adjust)(float);
        float CExposureLens::*target;
        float range;
    };
    const Case cases[] = {
        {&CExposureLens::AdjustGlareLevel, &CExposureLens::m_fGlareLevelTarget, 4.0f},
        {&CExposureLens::AdjustFocus, &CExposureLens::m_fFocusTarget, 4.0f},
        {&CExposureLens::AdjustAperture, &CExposureLens::m_fApertureTarget, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        CExposureLens lens;
        (lens.*c.adjust)(1.5f);
        EXPECT_FLOAT_EQ(lens.*c.target, 1.5f);
        (lens.*c.adjust)(100.0f);
        EXPECT_FLOAT_EQ(lens.*c.target, c.range);
        (lens.*c.adjust)(-100.0f);
        EXPECT_FLOAT_EQ(lens.*c.target, -c.range);
        (lens.*c.adjust)(0.0f);
        EXPECT_EQ(lens.*c.target, 0.0f);
    }
    CExposureLens lens;
    lens.AdjustExposure(10.0f);
    EXPECT_FALSE(lens.m_bAutoExposure);
    EXPECT_EQ(lens.m_fExposureTarget, 4.0f);
    lens.AdjustExposure(-20.0f);
    EXPECT_EQ(lens.m_fExposureTarget, -8.0f);
    lens.AdjustExposure(0.0f);  // back to automatic, target kept until the next update
    EXPECT_TRUE(lens.m_bAutoExposure);
    EXPECT_EQ(lens.m_fExposureTarget, -8.0f);
}

TEST(ExposureLens, FocusAndApertureFollowAtLimitedSpeed) {
    struct Case {
        void (CExposureLens::*smooth)(float);
        float CExposureLens::*value;
        float CExposureLens::*target;
        float limitPerSecond;
    };
    const Case cases[] = {
        {&CExposureLens::SmoothFocus, &CExposureLens::m_fFocus, &CExposureLens::m_fFocusTarget, 2.0f},
        {&CExposureLens::SmoothAperture, &CExposureLens::m_fAperture, &CExposureLens::m_fApertureTarget, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limitPerSecond);
        CExposureLens lens;
        lens.*c.value = -3.0f;
        lens.*c.target = 3.0f;
        // Far from the target the speed limit rules.
        (lens.*c.smooth)(kStep);
        EXPECT_FLOAT_EQ(lens.*c.value, -3.0f + c.limitPerSecond * kStep);
        // Near it the smoothing does: 1 - 0.01^step of the remaining distance.
        lens.*c.value = 2.99f;
        (lens.*c.smooth)(kStep);
        EXPECT_NEAR(lens.*c.value, 2.99f + 0.01f * (1.0f - std::pow(0.01f, kStep)), 1e-6f);
    }

    // PageUp held: the target moves 2 stops per second, the focus at most that.
    CExposureLens lens;
    lens.m_fFocus = 0.0f;
    for (int i = 0; i < 60; ++i) {
        const float fBefore = lens.m_fFocus;
        lens.AdjustFocus(2.0f * kStep);
        lens.SmoothFocus(kStep);
        ASSERT_LE(lens.m_fFocus - fBefore, 2.0f * kStep + 1e-6f);
    }
    EXPECT_NEAR(lens.m_fFocusTarget, 2.0f, 1e-4f);
    EXPECT_GT(lens.m_fFocus, 0.0f);
    EXPECT_LT(lens.m_fFocus, lens.m_fFocusTarget);
}

TEST(ExposureLens, GlareLevelCoversAQuarterPerTenthOfASecondAndGivesItsScale) {
    CExposureLens lens;
    lens.AdjustGlareLevel(2.0f);
    lens.SmoothGlareLevel(0.1f);
    EXPECT_FLOAT_EQ(lens.m_fGlareLevel, 0.5f);
    EXPECT_FLOAT_EQ(lens.m_fGlareScale, std::exp2(0.5f));
}

TEST(ExposureLens, LensValuesFollowFocusApertureCameraAndModel) {
    CExposureLens lens;
    lens.UpdateLens(8.0f, kHalfTurn, 1.0f, 1.0f);
    // The initial -5 stops put the focal plane at 1/32 of the distance.
    EXPECT_FLOAT_EQ(lens.m_fFocusScale, 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(lens.m_fFocalDistance, 0.25f);
    EXPECT_FLOAT_EQ(lens.m_fLensParam, kHalfTurn - 0.5f);

    lens.m_fFocus = 1.0f;
    lens.m_fAperture = 2.0f;
    const float fFov = 0.8f, fZoom = 1.5f;
    lens.UpdateLens(3.0f, fFov, fZoom, 0.5f);
    const float fVFov = 2.0f * std::atan(std::tan(fFov / 2.0f) * fZoom);
    EXPECT_FLOAT_EQ(lens.m_fFocalDistance, 6.0f);
    EXPECT_FLOAT_EQ(lens.m_fLensParam, fVFov + 0.25f * std::log2(6.0f));
    // A wider view or a smaller model blurs less per unit of depth.
    EXPECT_FLOAT_EQ(lens.m_fBlurScale, 0.004f * 4.0f / (std::tan(fVFov / 2.0f) * 0.5f));
}
}  // namespace
