/*
 * Checks CViewCamera through mouse steps, automatic animation steps, resets and queries between
 * two frames. A step saves the old state in m_Prev, changes angles, target, zoom and base
 * distance, and rebuilds the camera matrices; the At() queries then blend from m_Prev to the
 * current state by a weight from 0 to 1. Expected values are worked out from the drag with the
 * rates and limits written in the tests, so a change to one of those in the camera has to be
 * matched here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "appbase/rigid_transform.h"
#include "appbase/view_camera.h"
#include "tests/support/matrix_expect.h"

namespace {
constexpr float kHalfPi = D3DX_PI / 2.0f;

// A drag at rest, which the helpers below fill in for one action at a time. Passed to MouseStep()
// as it is, it still counts as a step.
MOUSEDRAG Drag() { return MOUSEDRAG{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, false}; }
MOUSEDRAG RotateView(float x, float y) {
    MOUSEDRAG d = Drag();
    d.vRotateView = D3DXVECTOR2(x, y);
    return d;
}
MOUSEDRAG Scale(float x, float y) {
    MOUSEDRAG d = Drag();
    d.vScale = D3DXVECTOR2(x, y);
    return d;
}

D3DXMATRIX RotationY(float a) {
    D3DXMATRIX m;
    D3DXMatrixRotationY(&m, a);
    return m;
}

// The inverse of a pure rotation, used below to isolate the turn between two orientations.
D3DXMATRIX Transposed(const D3DXMATRIX& m) {
    D3DXMATRIX t;
    D3DXMatrixTranspose(&t, &m);
    return t;
}

// A camera moved away from its start in every respect the queries interpolate.
void MoveEverything(CViewCamera* pCamera) {
    MOUSEDRAG d = Drag();
    d.vRotateView = D3DXVECTOR2(0.5f, -0.3f);
    d.vRotateModel = D3DXVECTOR2(0.2f, 0.4f);
    d.vTranslate = D3DXVECTOR2(0.3f, 0.1f);
    d.vScale = D3DXVECTOR2(0.6f, -0.8f);
    pCamera->MouseStep(d);
}

TEST(ViewCamera, StartsAtTheDefaultViewWithTheModelTurnedAround) {
    CViewCamera camera;
    EXPECT_FLOAT_EQ(camera.m_fDefaultDistance, 1.0f);
    EXPECT_FLOAT_EQ(camera.m_fFov, D3DX_PI / 4.0f);
    // The factor is the tangent of half the field of view relative to that of the default 45
    // degrees, so it is 1 here; a field of 1 radian gives 0.546 / 0.414 = 1.32.
    EXPECT_FLOAT_EQ(camera.m_fFovFactor, 2.0f * std::tan(D3DX_PI / 8.0f) / (2.0f * std::tan(D3DX_PI / 8.0f)));
    EXPECT_FLOAT_EQ(camera.m_fDistance, 1.0f);
    EXPECT_FLOAT_EQ(camera.m_fZoom, 1.0f);
    ExpectMatrixNear(RotationY(D3DX_PI), camera.m_matModel);
    // The eye is on +z looking back at the target along -z.
    ExpectVectorNear({0.0f, 0.0f, 1.0f}, {camera.m_matCamera._41, camera.m_matCamera._42, camera.m_matCamera._43});
    ExpectVectorNear({0.0f, 0.0f, -1.0f}, {camera.m_matCamera._31, camera.m_matCamera._32, camera.m_matCamera._33});
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    ExpectMatrixNear(identity, camera.m_matView * camera.m_matCamera);
}

TEST(ViewCamera, ResetWithoutValuesKeepsDistanceAndFieldOfViewButClearsTheView) {
    CViewCamera camera;
    camera.Reset(4.0f, 1.0f);
    EXPECT_FLOAT_EQ(camera.m_fFovFactor, std::tan(0.5f) / std::tan(D3DX_PI / 8.0f));
    for (int i = 0; i < 3; ++i) MoveEverything(&camera);
    // Zero, like the negative values further down, means "keep the present default": distance 4
    // and field of view 1 stay, while angles, zoom, target and step count return to their start.
    camera.Reset(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(camera.m_fDefaultDistance, 4.0f);
    EXPECT_FLOAT_EQ(camera.m_fBaseDistance, 4.0f);
    EXPECT_FLOAT_EQ(camera.m_fFov, 1.0f);
    EXPECT_EQ(camera.m_fYaw, 0.0f);
    EXPECT_EQ(camera.m_fPitch, 0.0f);
    EXPECT_EQ(camera.m_fZoom, 1.0f);
    EXPECT_EQ(camera.m_vTarget, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera.m_nUpdates, 0);
    ExpectMatrixNear(RotationY(D3DX_PI), camera.m_matModel);
    EXPECT_FLOAT_EQ(camera.m_afPhase[1], D3DX_PI);
    EXPECT_FLOAT_EQ(camera.m_afPhase[2], D3DX_PI / 2.0f);
    camera.Reset(-2.0f, -1.0f);
    EXPECT_FLOAT_EQ(camera.m_fDefaultDistance, 4.0f);
    EXPECT_FLOAT_EQ(camera.m_fFov, 1.0f);
}

// The camera is moved first so that its previous and current states differ. Reset() has to bring
// both to the start view, or a query with a weight below 1 would still show part of the old one.
TEST(ViewCamera, AfterAResetEverySubFrameSeesTheSameView) {
    CViewCamera camera;
    MoveEverything(&camera);
    camera.Reset(2.0f, 0.9f);
    for (float w : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(w);
        EXPECT_FLOAT_EQ(camera.DistanceAt(w), 2.0f);
        EXPECT_FLOAT_EQ(camera.ZoomAt(w), 1.0f);
        EXPECT_FLOAT_EQ(camera.FovAt(w), 0.9f);
        ExpectMatrixNear(camera.m_matCamera, camera.CameraFrameAt(w));
        ExpectMatrixNear(RotationY(D3DX_PI), camera.ModelRotationAt(w));
    }
}

TEST(ViewCamera, SubFrameQueriesRunFromThePreviousToTheCurrentFrame) {
    CViewCamera camera;
    MoveEverything(&camera);
    const VIEWCAMERASTATE& p = camera.m_Prev;
    // If the step had not changed the distance, the interpolation checks below would pass without
    // proving anything.
    ASSERT_NE(p.m_fDistance, camera.m_fDistance);
    EXPECT_FLOAT_EQ(camera.DistanceAt(0.0f), p.m_fDistance);
    EXPECT_FLOAT_EQ(camera.DistanceAt(1.0f), camera.m_fDistance);
    // Distance and zoom blend by ratio, not by difference. MoveEverything() gives a base distance
    // of 2^0.4 and a zoom of 2^-0.24, so the distance is 2^0.64 = 1.56; half way from 1 it is
    // 2^0.32 = 1.25, where a linear blend would give 1.28.
    EXPECT_FLOAT_EQ(camera.DistanceAt(0.5f), std::sqrt(p.m_fDistance * camera.m_fDistance));
    EXPECT_FLOAT_EQ(camera.ZoomAt(0.5f), std::sqrt(p.m_fZoom * camera.m_fZoom));
    // Zoom multiplies the tangent of the half angle, not the angle, so a zoom above 1 widens the
    // field of view.
    EXPECT_FLOAT_EQ(camera.FovAt(1.0f), 2.0f * std::atan(std::tan(camera.m_fFov / 2.0f) * camera.m_fZoom));
    ExpectMatrixNear(p.m_matCamera, camera.CameraFrameAt(0.0f), 1e-5f);
    ExpectMatrixNear(camera.m_matCamera, camera.CameraFrameAt(1.0f), 1e-5f);
    ExpectMatrixNear(p.m_matModel, camera.ModelRotationAt(0.0f), 1e-5f);
    ExpectMatrixNear(camera.m_matModel, camera.ModelRotationAt(1.0f), 1e-5f);

    // Half way, the eye is the half distance behind the half-way target along the half-turned axis.
    const D3DXMATRIX half = camera.CameraFrameAt(0.5f);
    const D3DXVECTOR3 target = (p.m_vTarget + camera.m_vTarget) * 0.5f;
    const D3DXVECTOR3 axis(half._31, half._32, half._33);
    ExpectVectorNear(target - axis * camera.DistanceAt(0.5f), {half._41, half._42, half._43});
    // Applying the half-way model rotation twice from the previous one gives the current one.
    const D3DXMATRIX step = Transposed(p.m_matModel) * camera.ModelRotationAt(0.5f);
    // The step is the turn from the previous orientation to the half-way one. Two of them must
    // reach the current orientation, which holds for a blend at constant angular speed but not for
    // averaged matrix elements.
    ExpectMatrixNear(camera.m_matModel, p.m_matModel * step * step, 1e-4f);
}

// A drag unit turns the view by 0.6981317 radians, with the sign of y reversed. The first drag
// asks for 6.98 and is held at pi/2, and the excess is not remembered, so a reversal of 0.5 lowers
// the pitch at once by 0.349.
TEST(ViewCamera, PitchStopsAtTheVerticalUntilTheDragReverses) {
    CViewCamera camera;
    camera.MouseStep(RotateView(0.0f, -10.0f));
    EXPECT_FLOAT_EQ(camera.m_fPitch, kHalfPi);
    camera.MouseStep(RotateView(0.0f, -1.0f));
    EXPECT_FLOAT_EQ(camera.m_fPitch, kHalfPi);
    // Looking straight up or down puts the viewing direction parallel to the world's y axis, where
    // a look-at built on that axis would divide by zero.
    EXPECT_TRUE(std::isfinite(camera.m_matCamera._11));
    camera.MouseStep(RotateView(0.0f, 0.5f));
    EXPECT_FLOAT_EQ(camera.m_fPitch, kHalfPi - 0.5f * 0.6981317f);
    camera.MouseStep(RotateView(0.0f, 10.0f));
    EXPECT_FLOAT_EQ(camera.m_fPitch, -kHalfPi);
    EXPECT_EQ(camera.m_fRoll, 0.0f);
}

// The first drag reaches 2 pi + 0.349 and is brought back to 0.349. The second goes two turns the
// other way and ends near -12.2, which stays as it is: negative yaw is not wrapped.
TEST(ViewCamera, YawWrapsOnlyAboveAFullTurn) {
    CViewCamera camera;
    const float fTurnDrag = 2.0f * D3DX_PI / 0.6981317f;
    camera.MouseStep(RotateView(fTurnDrag + 0.5f, 0.0f));
    EXPECT_NEAR(camera.m_fYaw, 0.5f * 0.6981317f, 1e-4f);
    camera.MouseStep(RotateView(-2.0f * fTurnDrag, 0.0f));
    EXPECT_NEAR(camera.m_fYaw, (0.5f - 2.0f * fTurnDrag) * 0.6981317f, 1e-4f);
}

// Zoom is 2^(-0.4 x) kept within 0.2 to 5, and base distance is 2^(-0.5 y) kept within 0.0001 to
// 1000000. The last row stays inside both: x = -1 gives 2^0.4 and y = 2 gives 0.5.
TEST(ViewCamera, ZoomAndBaseDistanceStopAtTheirLimits) {
    struct Case {
        MOUSEDRAG drag;
        float zoom, baseDistance;
    };
    const Case cases[] = {
        {Scale(-100.0f, 0.0f), 5.0f, 1.0f},                                              // zoom x 2^(0.4 x 100)
        {Scale(100.0f, 0.0f), 0.2f, 1.0f},    {Scale(0.0f, -100.0f), 1.0f, 1000000.0f},  // distance x 2^(0.5 x 100)
        {Scale(0.0f, 100.0f), 1.0f, 0.0001f}, {Scale(-1.0f, 2.0f), std::pow(2.0f, 0.4f), 0.5f},
    };
    for (const Case& c : cases) {
        CViewCamera camera;
        camera.MouseStep(c.drag);
        EXPECT_FLOAT_EQ(camera.m_fZoom, c.zoom);
        EXPECT_FLOAT_EQ(camera.m_fBaseDistance, c.baseDistance);
        // Dividing by the zoom offsets the wider field of view: distance times the tangent of the
        // half angle stays constant, so the target keeps its apparent size while the perspective
        // changes.
        EXPECT_FLOAT_EQ(camera.m_fDistance, c.baseDistance / c.zoom);
    }
}

TEST(ViewCamera, TrackballTurnsTheModelAboutTheScreenAxisAcrossTheDrag) {
    CViewCamera camera;
    camera.MouseStep(RotateView(0.7f, -0.4f));  // an oblique view, so the axes differ
    const D3DXMATRIX before = camera.m_matModel;
    camera.MouseStep(Drag());
    ExpectMatrixNear(before, camera.m_matModel, 0.0f);  // no drag, no turn

    MOUSEDRAG d = Drag();
    d.vRotateModel = D3DXVECTOR2(0.3f, -0.4f);
    // Taken before the step, because the turn axis is defined by the view in which the drag was
    // made.
    const D3DXMATRIX camera0 = camera.m_matCamera;
    camera.MouseStep(d);
    // In world space the model turned by |drag| x rate about (-y, -x, 0) of the view.
    D3DXMATRIX rotation;
    RotationPart(&rotation, &camera0);
    D3DXVECTOR3 axis;
    const D3DXVECTOR3 viewAxis(0.4f, -0.3f, 0.0f);
    D3DXVec3TransformNormal(&axis, &viewAxis, &rotation);
    D3DXMATRIX expected;
    D3DXMatrixRotationAxis(&expected, &axis, 0.5f * 0.6981317f);
    // The turn is applied in world space after the old orientation, so the inverse of that
    // orientation on the left leaves only the turn. The drag (0.3, -0.4) has length 0.5, hence an
    // angle of 0.349.
    ExpectMatrixNear(expected, Transposed(before) * camera.m_matModel, 1e-5f);
}

// The target moves against the drag, so the scene follows the cursor. With k = 0.208, a drag of
// 0.5 to the right moves it by -0.104 along z. In depth mode the vertical part goes along the
// ground in the viewing direction, and the height stays unchanged.
TEST(ViewCamera, TranslationMovesTheTargetInTheScreenOrInTheGroundPlane) {
    const float k = 0.104f * 2.0f;  // base distance 2, field-of-view factor 1
    struct Case {
        bool depth;
        D3DXVECTOR3 target;
    };
    // At yaw pi/2 the camera sits on +x looking toward -x; its right is +z.
    const Case cases[] = {
        {false, D3DXVECTOR3(0.0f, 0.2f * k, -0.5f * k)},
        {true, D3DXVECTOR3(-0.2f * k, 0.0f, -0.5f * k)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        CViewCamera camera;
        camera.Reset(2.0f, D3DX_PI / 4.0f);
        camera.m_fYaw = kHalfPi;
        // The yaw was written straight into the field, so the state derived from it has to be
        // brought up to date before the drag is applied.
        camera.Update();
        MOUSEDRAG d = Drag();
        d.vTranslate = D3DXVECTOR2(0.5f, 0.2f);
        d.bTranslateDepth = c.depth;
        camera.MouseStep(d);
        ExpectVectorNear(c.target, camera.m_vTarget);
    }
}

TEST(ViewCamera, MouseStepSetsPhasesThatResumeTheAnimationFromTheView) {
    CViewCamera camera;
    // With an amplitude of 1 the sine for the pitch phase is the pitch itself, 0.5 after the drag
    // below.
    camera.m_Param.fPitchAmplitude = 1.0f;
    MOUSEDRAG d = RotateView(0.0f, -0.5f / 0.6981317f);
    d.vScale = D3DXVECTOR2(-0.5f, 0.5f);
    camera.MouseStep(d);  // first step: the principal angles
    const float fPitchSine = camera.m_fPitch;
    // The animation swings the distance by powers of 1.35 and the zoom by powers of 1.5, so the
    // logarithm recovers the sine. Here the base distance is 2^-0.25, giving about -0.577, and the
    // zoom is 2^0.2, giving about 0.342.
    const float fDistanceSine = std::log(camera.m_fBaseDistance) / std::log(1.35f);
    const float fZoomSine = std::log(camera.m_fZoom) / std::log(1.5f);
    EXPECT_NEAR(fPitchSine, 0.5f, 1e-5f);
    EXPECT_NEAR(camera.m_afPhase[0], std::asin(fPitchSine), 1e-5f);
    EXPECT_NEAR(camera.m_afPhase[1], std::asin(fDistanceSine), 1e-5f);
    EXPECT_NEAR(camera.m_afPhase[2], std::asin(fZoomSine), 1e-5f);
    // Each sine belongs to two phases, one on the rising and one on the falling half of the swing.
    // For pitch they are 0.524 and pi - 0.524 = 2.618; for the negative distance sine, -pi - asin
    // keeps the phase within -pi to pi.
    camera.MouseStep(Drag());  // second step: the other angles with the same sines
    EXPECT_NEAR(camera.m_afPhase[0], D3DX_PI - std::asin(fPitchSine), 1e-5f);
    EXPECT_NEAR(camera.m_afPhase[1], -D3DX_PI - std::asin(fDistanceSine), 1e-5f);
    EXPECT_NEAR(camera.m_afPhase[2], D3DX_PI - std::asin(fZoomSine), 1e-5f);

    // Views beyond the swing clamp the sine to 1.
    camera.MouseStep(Scale(0.0f, -20.0f));
    // Unclamped, the sine would be about 22 and asin would return NaN. At exactly 1 the two
    // possible phases coincide, so it does not matter which of them this step picks.
    EXPECT_NEAR(camera.m_afPhase[1], kHalfPi, 1e-6f);
}

TEST(ViewCamera, HundredthMouseStepReorthonormalisesTheModelAndRestartsTheCount) {
    CViewCamera camera;
    // A model matrix skewed and stretched as if by much rounding.
    camera.m_matModel._11 = -1.1f;
    camera.m_matModel._12 = 0.2f;
    camera.m_matModel._21 = 0.15f;
    camera.m_matModel._33 = -0.9f;
    const D3DXMATRIX skewed = camera.m_matModel;
    // Steps without a drag must leave the matrix bit for bit unchanged, so the correction on the
    // hundredth step is the only thing that alters it.
    for (int i = 0; i < CViewCamera::ORTHONORMALISE_STEPS - 1; ++i) camera.MouseStep(Drag());
    EXPECT_EQ(camera.m_nUpdates, 99);
    ExpectMatrixNear(skewed, camera.m_matModel, 0.0f);
    camera.MouseStep(Drag());
    EXPECT_EQ(camera.m_nUpdates, 0);
    const D3DXMATRIX& m = camera.m_matModel;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    ExpectMatrixNear(identity, m * Transposed(m), 1e-6f);
    // The z row keeps its direction; x and y turn to meet it at right angles.
    ExpectVectorNear({0.0f, 0.0f, -1.0f}, {m._31, m._32, m._33});
    // A positive dot product shows that the x row was straightened and not flipped, which the
    // orthogonality check alone would not notice.
    EXPECT_GT(m._11 * skewed._11 + m._12 * skewed._12, 0.0f);
}

// A rate of 0 means no measurement and counts as 60 fps, while 5 fps is raised to 10 so that a
// slow frame cannot make a long jump. Equal inputs must give identical matrices, hence the zero
// tolerance.
TEST(ViewCamera, AutoStepMovesFromThePreviousStateAndTreatsLowRatesAsTen) {
    CViewCamera slow, ten, none, sixty;
    slow.AutoStep(5.0f);
    ten.AutoStep(10.0f);
    none.AutoStep(0.0f);
    sixty.AutoStep(60.0f);
    ExpectMatrixNear(ten.m_matCamera, slow.m_matCamera, 0.0f);
    ExpectMatrixNear(sixty.m_matCamera, none.m_matCamera, 0.0f);
    ExpectMatrixNear(CViewCamera().m_matCamera, sixty.m_Prev.m_matCamera, 0.0f);
    // From the reset phases one step of 1/60 s at speed 1.25.
    const float fPhase = 1.25f * 0.3316126f / 60.0f;
    EXPECT_FLOAT_EQ(sixty.m_afPhase[0], fPhase);
    EXPECT_FLOAT_EQ(sixty.m_fPitch, 0.7853982f * std::sin(fPhase) / 60.0f);
    EXPECT_FLOAT_EQ(sixty.m_fYaw, (1.0f + std::sin(fPhase) * std::sin(fPhase)) * 1.25f * 0.3193952f / 60.0f);
    EXPECT_NE(sixty.m_vTarget, D3DXVECTOR3(0.0f, 0.0f, 0.0f));  // the wander begins
}

// Runs 36000 steps with changed speed, amplitude and wander scale, so that slow drift or a phase
// that fails to wrap has time to show. Around the base of 10 the distance may range from 7.41 to
// 13.5, and the target may stray at most 2.45 from the origin. ASSERT ends the run at the first
// violation instead of reporting thousands.
TEST(ViewCamera, AutomaticAnimationStaysWithinItsSwings) {
    CViewCamera camera;
    camera.Reset(10.0f, D3DX_PI / 4.0f);
    camera.m_Param.fAnimationSpeed = 0.75f;
    camera.m_Param.fPitchAmplitude = 1.1344640f;
    camera.m_Param.fWanderScale = 2.0f;
    for (int i = 0; i < 60 * 600; ++i) {  // ten minutes at 60 frames per second
        camera.AutoStep(60.0f);
        ASSERT_LE(std::fabs(camera.m_fPitch), 1.1344640f);
        ASSERT_GE(camera.m_fZoom, 1.0f / 1.5f - 1e-5f);
        ASSERT_LE(camera.m_fZoom, 1.5f + 1e-5f);
        ASSERT_GE(camera.m_fBaseDistance, 10.0f / 1.35f - 1e-4f);
        ASSERT_LE(camera.m_fBaseDistance, 10.0f * 1.35f + 1e-4f);
        ASSERT_LE(D3DXVec3Length(&camera.m_vTarget), 2.0f * 10.0f * 0.05f * std::sqrt(6.0f));
        ASSERT_GE(camera.m_fYaw, 0.0f);
        ASSERT_LE(camera.m_fYaw, 2.0f * D3DX_PI + 0.01f);
        for (int k = 0; k < 3; ++k) ASSERT_LT(camera.m_afWander[k], 4.0f * D3DX_PI);
    }
}
}  // namespace
