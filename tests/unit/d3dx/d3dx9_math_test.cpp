// D3DX math against values worked out by hand (row vectors, left-handed).
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "platform/d3dx/d3dx9_math.h"

namespace {

// An absolute tolerance, which suits the expected values here because they stay within single
// digits.
constexpr float kEps = 1e-5f;

void ExpectMatrixNear(const D3DXMATRIX& expected, const D3DXMATRIX& actual) {
    // The message counts rows and columns from one, as the member names _11 to _44 do.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(expected.m[i][j], actual.m[i][j], kEps) << "element _" << i + 1 << j + 1;
}

void ExpectVecNear(const D3DXVECTOR3& expected, const D3DXVECTOR3& actual) {
    EXPECT_NEAR(expected.x, actual.x, kEps);
    EXPECT_NEAR(expected.y, actual.y, kEps);
    EXPECT_NEAR(expected.z, actual.z, kEps);
}

void ExpectQuatNear(const D3DXQUATERNION& expected, const D3DXQUATERNION& actual) {
    EXPECT_NEAR(expected.x, actual.x, kEps);
    EXPECT_NEAR(expected.y, actual.y, kEps);
    EXPECT_NEAR(expected.z, actual.z, kEps);
    EXPECT_NEAR(expected.w, actual.w, kEps);
}

// Fills the matrix row by row through its float pointer, from _11 to _44, so a caller lists
// exactly sixteen values and the translation comes last.
D3DXMATRIX MakeMatrix(std::initializer_list<float> values) {
    D3DXMATRIX m;
    float* p = m;
    for (float v : values) *p++ = v;
    return m;
}

// Wraps the pointer-based call so that tests can pass braced vectors and nest the result. The
// result is already divided by w, so projection tests can compare it with clip-space corners
// directly.
D3DXVECTOR3 TransformCoord(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    D3DXVECTOR3 r;
    D3DXVec3TransformCoord(&r, &v, &m);
    return r;
}

TEST(D3DXMathProjection, PerspectiveFovMapsNearAndFarToDepthZeroAndOne) {
    // fov 90 degrees: yScale = cot(45) = 1; aspect 2: xScale = 0.5; zf/(zf-zn) = 1.5.
    D3DXMATRIX m;
    // The function hands back its output pointer, which later tests rely on when they dereference
    // the call itself.
    ASSERT_EQ(&m, D3DXMatrixPerspectiveFovLH(&m, D3DX_PI / 2, 2.0f, 1.0f, 3.0f));
    ExpectMatrixNear(MakeMatrix({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0}), m);
    ExpectVecNear({0, 0, 0}, TransformCoord({0, 0, 1}, m));
    // At z = 3 the depth is (3 * 1.5 - 1.5) / 3 = 1, and at z = 1 it is (1.5 - 1.5) / 1 = 0.
    ExpectVecNear({0, 0, 1}, TransformCoord({0, 0, 3}, m));
    // The right edge of the frustum at the far plane (x = aspect * z).
    ExpectVecNear({1, 0, 1}, TransformCoord({6, 0, 3}, m));
}

TEST(D3DXMathProjection, PerspectiveOffCentreMapsFrustumCornersToClipCorners) {
    D3DXMATRIX m;
    D3DXMatrixPerspectiveOffCenterLH(&m, -1.0f, 3.0f, -2.0f, 2.0f, 1.0f, 2.0f);
    // The frustum is 4 wide and 4 high at near distance 1, so both scales are 2 * 1 / 4 = 0.5. It
    // runs from -1 to 3, off centre by 1, which gives the -0.5 in the third row. Depth uses 2 / (2
    // - 1) = 2.
    ExpectMatrixNear(MakeMatrix({0.5f, 0, 0, 0, 0, 0.5f, 0, 0, -0.5f, 0, 2, 1, 0, 0, -2, 0}), m);
    ExpectVecNear({1, 1, 0}, TransformCoord({3, 2, 1}, m));      // right-top corner at the near plane
    // At twice the near distance the corner (-1, -2) has moved out to (-2, -4). In x that is (-2 *
    // 0.5 - 0.5 * 2) / 2 = -1.
    ExpectVecNear({-1, -1, 1}, TransformCoord({-2, -4, 2}, m));  // left-bottom corner at the far plane
}

TEST(D3DXMathProjection, OrthoMapsDepthRangeToZeroOne) {
    D3DXMATRIX m;
    D3DXMatrixOrthoLH(&m, 4.0f, 2.0f, 1.0f, 5.0f);
    // Half the width of 4 maps to 1 and half the height of 2 to 1, with no division by depth: x =
    // 2 gives 1 and y = -1 gives -1.
    ExpectVecNear({1, -1, 0}, TransformCoord({2, -1, 1}, m));
    ExpectVecNear({0, 0, 1}, TransformCoord({0, 0, 5}, m));
}

TEST(D3DXMathView, LookAtBuildsLeftHandedBasisAndTranslation) {
    // From +X looking at the origin: forward -X, up +Y, so right is +Z.
    const D3DXVECTOR3 eye(1, 0, 0), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX m;
    D3DXMatrixLookAtLH(&m, &eye, &at, &up);
    // Right, up and forward stand in the columns, and the last row holds minus the eye's
    // projection on each. Forward (-1, 0, 0) with the eye at (1, 0, 0) gives -(-1) = 1.
    ExpectMatrixNear(MakeMatrix({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1}), m);
    ExpectVecNear({0, 0, 1}, TransformCoord({0, 0, 0}, m));
    ExpectVecNear({1, 0, 1}, TransformCoord({0, 0, 1}, m));
}

TEST(D3DXMathView, LookAtWithUnnormalisedUpAndDistantEye) {
    const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 7, 0);
    D3DXMATRIX m;
    D3DXMatrixLookAtLH(&m, &eye, &at, &up);
    // An up vector of length 7 must still give a unit basis; the 5 is the distance from the eye to
    // the origin.
    ExpectMatrixNear(MakeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1}), m);
}

struct YawPitchRollCase {
    float yaw, pitch, roll;
    D3DXVECTOR3 in, out;
};

TEST(D3DXMathRotation, YawPitchRollAppliesRollThenPitchThenYaw) {
    const float h = D3DX_PI / 2;
    // The last two cases pin the order. With all three turns, X goes to Y by roll, to Z by pitch
    // and back to X by yaw; in the opposite order it would end at -X. Without roll, Y goes to Z
    // and then X, where yaw first would leave it at Z.
    const YawPitchRollCase cases[] = {
        {h, 0, 0, {0, 0, 1}, {1, 0, 0}},  // yaw turns forward to the right
        {0, h, 0, {0, 1, 0}, {0, 0, 1}},  // pitch turns up to forward
        {0, 0, h, {1, 0, 0}, {0, 1, 0}},  // roll turns right to up
        {h, h, h, {0, 1, 0}, {0, 0, 1}},  // -X after roll, unchanged by pitch, +Z after yaw
        {h, h, h, {1, 0, 0}, {1, 0, 0}}, {h, h, 0, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch << " roll " << c.roll);
        D3DXMATRIX m;
        D3DXMatrixRotationYawPitchRoll(&m, c.yaw, c.pitch, c.roll);
        ExpectVecNear(c.out, TransformCoord(c.in, m));
    }
}

TEST(D3DXMathRotation, AxisRotationNormalisesAxisAndMatchesPrincipalRotations) {
    // 120 degrees about (1, 1, 1) permutes the axes cyclically: X -> Y -> Z -> X.
    const D3DXVECTOR3 diagonal(2, 2, 2);
    D3DXMATRIX m;
    D3DXMatrixRotationAxis(&m, &diagonal, 2 * D3DX_PI / 3);
    ExpectVecNear({0, 1, 0}, TransformCoord({1, 0, 0}, m));
    ExpectVecNear({0, 0, 1}, TransformCoord({0, 1, 0}, m));
    ExpectVecNear({1, 0, 0}, TransformCoord({0, 0, 1}, m));

    // The axes have lengths 3, 0.5 and 1, yet must give the same matrices as the principal
    // rotations, so the length may not scale the angle or the elements.
    const D3DXVECTOR3 axes[3] = {{3, 0, 0}, {0, 0.5f, 0}, {0, 0, 1}};
    D3DXMATRIX expected[3];
    D3DXMatrixRotationX(&expected[0], 0.7f);
    D3DXMatrixRotationY(&expected[1], 0.7f);
    D3DXMatrixRotationZ(&expected[2], 0.7f);
    for (int i = 0; i < 3; ++i) {
        D3DXMatrixRotationAxis(&m, &axes[i], 0.7f);
        ExpectMatrixNear(expected[i], m);
    }
}

TEST(D3DXMathRotation, PrincipalRotationsTurnLeftHanded) {
    D3DXMATRIX m;
    const float h = D3DX_PI / 2;
    ExpectVecNear({0, 0, 1}, TransformCoord({0, 1, 0}, *D3DXMatrixRotationX(&m, h)));
    // A positive quarter turn about Y takes Z to X, so the negative one takes it to -X.
    ExpectVecNear({-1, 0, 0}, TransformCoord({0, 0, 1}, *D3DXMatrixRotationY(&m, -h)));
    ExpectVecNear({0, 1, 0}, TransformCoord({1, 0, 0}, *D3DXMatrixRotationZ(&m, h)));
}

struct AxisAngle {
    D3DXVECTOR3 axis;
    float angle;
};

TEST(D3DXMathQuaternion, FromMatrixAndBackCoversEveryBranch) {
    // The trace of a rotation is 1 + 2 cos(angle): about 2.76 for the first case and -1 for a half
    // turn. There w is 0, so a conversion that divides by w would fail and the largest diagonal
    // element has to be used instead.
    const AxisAngle cases[] = {
        {{1, 2, 3}, 0.5f},     // positive trace
        {{1, 0, 0}, D3DX_PI},  // half turns: each diagonal element largest in turn
        {{0, 1, 0}, D3DX_PI},  {{0, 0, 1}, D3DX_PI}, {{1, 1, 0}, 3.0f},  // near half turn about a skew axis
        {{-1, 0.2f, 4}, 2.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis.x << "," << c.axis.y << "," << c.axis.z);
        D3DXMATRIX m, back;
        D3DXMatrixRotationAxis(&m, &c.axis, c.angle);
        D3DXQUATERNION q, expected;
        D3DXQuaternionRotationMatrix(&q, &m);
        D3DXQuaternionRotationAxis(&expected, &c.axis, c.angle);
        // q and -q are the same rotation.
        const float dot = q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w;
        EXPECT_NEAR(1.0f, std::fabs(dot), kEps);
        // The matrix is the same for q and -q, so this comparison needs no allowance for the sign.
        D3DXMatrixRotationQuaternion(&back, &q);
        ExpectMatrixNear(m, back);
    }
}

TEST(D3DXMathQuaternion, RotationMatrixOfKnownQuaternion) {
    // 60 degrees about X: (sin 30, 0, 0, cos 30).
    D3DXMATRIX m;
    D3DXMatrixRotationX(&m, D3DX_PI / 3);
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &m);
    // Compared with its sign: the trace is 1 + 2 * 0.5 = 2, and the conversion must return the
    // quaternion with positive w.
    ExpectQuatNear({0.5f, 0, 0, std::sqrt(3.0f) / 2}, q);
}

TEST(D3DXMathQuaternion, MultiplyMeansFirstRotationThenSecond) {
    // The two axes are not parallel, so the rotations do not commute and a swapped product would
    // show.
    const D3DXVECTOR3 a1(1, 0, 0), a2(0, 1, 1);
    D3DXQUATERNION q1, q2, q;
    D3DXQuaternionRotationAxis(&q1, &a1, 0.4f);
    D3DXQuaternionRotationAxis(&q2, &a2, 1.1f);
    D3DXQuaternionMultiply(&q, &q1, &q2);
    D3DXMATRIX m1, m2, m;
    D3DXMatrixRotationQuaternion(&m1, &q1);
    D3DXMatrixRotationQuaternion(&m2, &q2);
    D3DXMatrixRotationQuaternion(&m, &q);
    // With row vectors the left matrix acts first, so m1 * m2 is the first rotation followed by
    // the second, matching the argument order of the multiply.
    ExpectMatrixNear(m1 * m2, m);
}

TEST(D3DXMathQuaternion, SlerpEndsMidpointAndShorterArc) {
    const float s = std::sin(D3DX_PI / 4), c = std::cos(D3DX_PI / 4);
    // A quaternion holds half the angle, so 45 degrees here make a quarter turn about Z, and the
    // midpoint from the identity holds 22.5 degrees.
    const D3DXQUATERNION id(0, 0, 0, 1), quarter(0, 0, s, c), negQuarter(0, 0, -s, -c);
    const D3DXQUATERNION eighth(0, 0, std::sin(D3DX_PI / 8), std::cos(D3DX_PI / 8));
    struct Case {
        const D3DXQUATERNION* q2;
        float t;
        D3DXQUATERNION expected;
    } cases[] = {
        {&quarter, 0.0f, id},
        {&quarter, 1.0f, quarter},
        {&quarter, 0.5f, eighth},
        // -q is the same rotation; interpolating towards it takes the shorter arc.
        {&negQuarter, 0.5f, eighth},
        {&negQuarter, 1.0f, quarter},
        {&id, 0.3f, id},  // equal ends: no division by sin(0)
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "t " << k.t << " q2.w " << k.q2->w);
        D3DXQUATERNION q;
        D3DXQuaternionSlerp(&q, &id, k.q2, k.t);
        // The comparison includes the sign. Going all the way to negQuarter must therefore give
        // quarter, since the shorter arc is reached by flipping the second end.
        ExpectQuatNear(k.expected, q);
    }
}

TEST(D3DXMathMatrix, InverseUndoesMatrixAndRejectsSingular) {
    // The last column is not (0, 0, 0, 1), so an inverse that assumes an affine matrix would not
    // pass.
    const D3DXMATRIX m = MakeMatrix({2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 1, 5, -2, 3, 2});
    D3DXMATRIX inv;
    float det = 0;
    ASSERT_EQ(&inv, D3DXMatrixInverse(&inv, &det, &m));
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    ExpectMatrixNear(id, m * inv);
    ExpectMatrixNear(id, inv * m);

    // The second row is twice the first, so the determinant is exactly 0 and the inverse must
    // return null while still writing the determinant.
    const D3DXMATRIX singular = MakeMatrix({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0});
    EXPECT_EQ(nullptr, D3DXMatrixInverse(&inv, &det, &singular));
    EXPECT_EQ(0.0f, det);
}

TEST(D3DXMathMatrix, MultiplyAllowsAliasingAndKeepsRowVectorOrder) {
    // Scale then translate: the translation is not scaled.
    D3DXMATRIX s, t;
    D3DXMatrixScaling(&s, 2, 3, 4);
    D3DXMatrixTranslation(&t, 1, 1, 1);
    D3DXMATRIX st = s;
    // The output is also the first input, so the product must be complete before any element of it
    // is overwritten.
    D3DXMatrixMultiply(&st, &st, &t);
    ExpectVecNear({3, 4, 5}, TransformCoord({1, 1, 1}, st));
    D3DXMATRIX ts = t;
    D3DXMatrixMultiply(&ts, &ts, &s);
    // Translating first gives (2, 2, 2), which the scale then turns into (4, 6, 8).
    ExpectVecNear({4, 6, 8}, TransformCoord({1, 1, 1}, ts));
    D3DXMATRIX tr;
    D3DXMatrixTranspose(&tr, &t);
    // Transposing moves the x translation from the last row to the last column.
    EXPECT_EQ(1.0f, tr._14);
    EXPECT_EQ(0.0f, tr._41);
}

TEST(D3DXMathVector, TransformCoordDividesByWAndNormalTransformIgnoresTranslation) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 1, 2, 3);
    m._44 = 2;
    m._14 = 1;  // w = x + 2
    ExpectVecNear({0.5f, 1, 1.5f}, TransformCoord({0, 0, 0}, m));
    // Here w = 2 + 2 = 4, and the translated point (3, 2, 3) is divided by it.
    ExpectVecNear({3.0f / 4, 2.0f / 4, 3.0f / 4}, TransformCoord({2, 0, 0}, m));

    D3DXVECTOR4 h;
    const D3DXVECTOR3 p(2, 0, 0);
    D3DXVec3Transform(&h, &p, &m);
    // This transform returns all four components and leaves the division by w to the caller.
    EXPECT_NEAR(4.0f, h.w, kEps);

    D3DXVECTOR3 n;
    D3DXVec3TransformNormal(&n, &p, &m);
    // A direction uses only the upper 3x3 part, so neither the translation nor the changed fourth
    // column has an effect.
    ExpectVecNear({2, 0, 0}, n);
}

TEST(D3DXMathVector, NormalizeCrossAndZeroVector) {
    D3DXVECTOR3 r;
    const D3DXVECTOR3 v(3, 0, 4), zero(0, 0, 0), x(1, 0, 0), y(0, 1, 0);
    ExpectVecNear({0.6f, 0, 0.8f}, *D3DXVec3Normalize(&r, &v));
    // A zero vector must come back as zero; dividing by its length would give NaN.
    ExpectVecNear({0, 0, 0}, *D3DXVec3Normalize(&r, &zero));
    ExpectVecNear({0, 0, 1}, *D3DXVec3Cross(&r, &x, &y));
    EXPECT_FLOAT_EQ(5.0f, D3DXVec3Length(&v));
}

}  // namespace
