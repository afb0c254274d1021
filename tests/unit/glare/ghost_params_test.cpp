/*
 * Checks the scales and colours of the two ghost passes, computed from field of view, lens angle,
 * distortion and work ratio. The camera type serves as the plain reference, and the cheap lens
 * type is mostly compared with it, so a changed shared constant shows in the camera test first.
 * Further tests fix the distortion threshold and tell the ghosts that drift from those that stay.
 */
#include "glare/ghost_params.h"

#include <gtest/gtest.h>

#include <cmath>

#include "glare/glare_tables.h"

namespace {

constexpr float kWorkRatio = 512.0f / 4096.0f;  // the application's work range

// Takes only the distortion from the glare type's table entry; the work ratio is the same for all
// callers.
GHOSTPARAMS Ghosts(int nGlareType, float fFov, float fLens) {
    GHOSTPARAMS params;
    ComputeGhostParams(fFov, fLens, g_aGlareType[nGlareType].m_fGhostDistort, kWorkRatio, &params);
    return params;
}

// The three colour channels must agree within 0.001, while w must be exactly 0.
void ExpectGrey(const D3DXVECTOR4& v, float f, const char* what) {
    EXPECT_NEAR(v.x, f, 1e-3f) << what;
    EXPECT_NEAR(v.y, f, 1e-3f) << what;
    EXPECT_NEAR(v.z, f, 1e-3f) << what;
    EXPECT_EQ(v.w, 0.0f) << what;
}

TEST(GhostParams, CameraAtFieldOfViewOne) {
    const GHOSTPARAMS g = Ghosts(1, 1.0f, 0.0f);
    EXPECT_FALSE(g.m_bDistorted);
    const float afScale[NUM_GHOSTS_PER_PASS] = {-0.58f,   -0.5088f, -1.0f,    -0.5169f,
                                                -0.7346f, -0.25f,   -0.3826f, -0.9246f};
    // These scales are compared with a tolerance, because the drifting ghosts among them are
    // computed; the second pass below must match its constants exactly.
    for (int k = 0; k < NUM_GHOSTS_PER_PASS; ++k) EXPECT_NEAR(g.m_First.m_afScale[k], afScale[k], 1e-4f) << k;

    EXPECT_FLOAT_EQ(g.m_First.m_avColor[0].x, 0.25f);
    EXPECT_FLOAT_EQ(g.m_First.m_avColor[0].y, 0.175f);
    EXPECT_FLOAT_EQ(g.m_First.m_avColor[0].z, 0.125f);
    // Ghost 7 is the strong blue one: 8 x (0.3, 0.3, 1.0) times its drifting factor.
    EXPECT_NEAR(g.m_First.m_avColor[7].z / g.m_First.m_avColor[7].x, 1.0f / 0.3f, 1e-4f);

    ExpectGrey(g.m_Second.m_avColor[0], 2.393f, "second pass colour 0");
    const float afSecondScale[NUM_GHOSTS_PER_PASS] = {1.0f, 0.2f, -0.25f, -0.75f, 2.0f, 3.0f, 2.5f, -3.5f};
    for (int k = 0; k < NUM_GHOSTS_PER_PASS; ++k) EXPECT_EQ(g.m_Second.m_afScale[k], afSecondScale[k]) << k;
    for (int k = 0; k < NUM_GHOSTS_PER_PASS; ++k) {
        EXPECT_EQ(g.m_First.m_avColor[k].w, 0.0f);
        EXPECT_EQ(g.m_Second.m_avColor[k].w, 0.0f);
    }
}

TEST(GhostParams, CheapLensAtFieldOfViewOne) {
    const GHOSTPARAMS cheap = Ghosts(3, 1.0f, 0.0f);
    const GHOSTPARAMS camera = Ghosts(1, 1.0f, 0.0f);
    EXPECT_TRUE(cheap.m_bDistorted);
    // atan(0.5) is about 0.4636, so the result is 0.0025 / 0.4636 = 0.00539. The next check
    // repeats it as a plain number, independent of the formula.
    EXPECT_NEAR(cheap.m_fDistortion, 0.05f / std::atan(0.5f) * 0.05f, 1e-7f);
    EXPECT_NEAR(cheap.m_fDistortion, 0.00539f, 1e-5f);
    // Distortion replaces two scales of the second pass: the camera has 2.0 and 3.0 in these
    // places.
    EXPECT_EQ(cheap.m_Second.m_afScale[4], -1.5f);
    EXPECT_EQ(cheap.m_Second.m_afScale[5], -1.0f);
    for (int k = 0; k < NUM_GHOSTS_PER_PASS; ++k) {
        EXPECT_FLOAT_EQ(cheap.m_First.m_afScale[k], camera.m_First.m_afScale[k]);
        const float fDim = k <= 2 ? 0.25f : 1.0f;  // the three sharpest ghosts are dimmed
        // For example, ghost 0 has green 0.175 with the camera and 0.04375 here.
        EXPECT_FLOAT_EQ(cheap.m_First.m_avColor[k].y, camera.m_First.m_avColor[k].y * fDim) << k;
    }
    EXPECT_FLOAT_EQ(cheap.m_Second.m_avColor[4].y, camera.m_Second.m_avColor[4].y * 0.25f);
    EXPECT_FLOAT_EQ(cheap.m_Second.m_avColor[5].z, 3.0f * camera.m_Second.m_avColor[5].z);
    // This makes 1.8, so the camera's blue for this ghost is 0.6.
    EXPECT_FLOAT_EQ(cheap.m_Second.m_avColor[5].z, 0.3f * 3.0f * 2.0f);
}

TEST(GhostParams, DistortionStartsAtThreeHundredths) {
    GHOSTPARAMS params;
    const struct {
        float fDistort;
        bool bDistorted;
    } aCases[] = {{0.0f, false}, {0.01f, false}, {0.0299f, false}, {0.03f, true}, {0.05f, true}};
    for (const auto& c : aCases) {
        ComputeGhostParams(1.0f, 0.0f, c.fDistort, kWorkRatio, &params);
        EXPECT_EQ(params.m_bDistorted, c.bDistorted) << c.fDistort;
    }
}

TEST(GhostParams, GhostsDriftWithTheLensButTheFixedOnesStay) {
    const GHOSTPARAMS still = Ghosts(1, 1.0f, 0.0f);
    // Each variant changes one input against the still view, the lens angle here and the field of
    // view in the next, so each must move the ghosts by itself.
    const GHOSTPARAMS turned = Ghosts(1, 1.0f, 0.7f);
    const GHOSTPARAMS zoomed = Ghosts(1, 0.5f, 0.0f);
    // Exact equality is meant: these three scales must not depend on either input. Together with
    // the list below they cover all eight ghosts of the pass.
    for (int k : {0, 2, 5}) {
        EXPECT_EQ(turned.m_First.m_afScale[k], still.m_First.m_afScale[k]) << k;
        EXPECT_EQ(zoomed.m_First.m_afScale[k], still.m_First.m_afScale[k]) << k;
    }
    for (int k : {1, 3, 4, 6, 7}) {
        EXPECT_NE(turned.m_First.m_afScale[k], still.m_First.m_afScale[k]) << k;
        EXPECT_NE(zoomed.m_First.m_afScale[k], still.m_First.m_afScale[k]) << k;
    }
}

}  // namespace
