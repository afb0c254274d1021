/*
 * Checks RigidInverse and RotationPart on matrices made of a rotation followed by a translation.
 * The inverse is multiplied with its source in both orders and must give the identity, and a
 * look-at view is inverted in place to recover the camera's position and direction. Matrices
 * follow the D3DX row-vector convention, with the translation in the fourth row.
 */
#include <gtest/gtest.h>

#include "appbase/rigid_transform.h"
#include "tests/support/matrix_expect.h"

namespace {
D3DXMATRIX RotationThenTranslation(float fYaw, float fPitch, float fRoll, const D3DXVECTOR3& t) {
    D3DXMATRIX r, m;
    D3DXMatrixRotationYawPitchRoll(&r, fYaw, fPitch, fRoll);
    D3DXMatrixTranslation(&m, t.x, t.y, t.z);
    // With row vectors the left factor acts first, so t lands unrotated in the fourth row; the
    // other order would rotate it.
    return r * m;
}

TEST(RigidInverse, UndoesRotationsWithTranslations) {
    struct Case {
        float yaw, pitch, roll;
        D3DXVECTOR3 t;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
        {0.0f, 0.0f, 0.0f, {1.0f, -2.0f, 3.0f}},
        {0.7f, -0.3f, 0.2f, {0.0f, 0.0f, 0.0f}},
        {2.5f, 1.2f, -2.9f, {-40.0f, 7.5f, 0.25f}},
        {-1.0f, D3DX_PI / 2.0f, 0.0f, {1e4f, -1e4f, 5.0f}},
    };
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch << " " << c.roll);
        const D3DXMATRIX m = RotationThenTranslation(c.yaw, c.pitch, c.roll, c.t);
        D3DXMATRIX inv;
        RigidInverse(&inv, &m);
        // Rounding error grows with the size of the translation, so the tolerance does too: the
        // last row, about 14142 long, is allowed about 0.14.
        const float fTolerance = 1e-5f * (1.0f + D3DXVec3Length(&c.t));
        ExpectMatrixNear(identity, m * inv, fTolerance);
        ExpectMatrixNear(identity, inv * m, fTolerance);
    }
}

TEST(RigidInverse, TurnsALookAtViewIntoTheCameraFrameAndWorksInPlace) {
    const D3DXVECTOR3 eye(3.0f, 4.0f, -5.0f), at(1.0f, 0.0f, 2.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX m;
    D3DXMatrixLookAtLH(&m, &eye, &at, &up);
    // Source and destination are the same matrix, so the function must not overwrite elements that
    // it has yet to read.
    RigidInverse(&m, &m);
    // The frame's translation row is the eye and its third row the viewing direction.
    ExpectVectorNear(eye, D3DXVECTOR3(m._41, m._42, m._43), 1e-5f);
    D3DXVECTOR3 dir = at - eye;
    D3DXVec3Normalize(&dir, &dir);
    ExpectVectorNear(dir, D3DXVECTOR3(m._31, m._32, m._33));
    EXPECT_EQ(m._14, 0.0f);
    EXPECT_EQ(m._24, 0.0f);
    EXPECT_EQ(m._34, 0.0f);
    EXPECT_EQ(m._44, 1.0f);
}

TEST(RotationPart, DropsTheTranslation) {
    const D3DXMATRIX m = RotationThenTranslation(0.4f, 0.1f, -0.2f, {5.0f, 6.0f, 7.0f});
    D3DXMATRIX r;
    RotationPart(&r, &m);
    ExpectMatrixNear(RotationThenTranslation(0.4f, 0.1f, -0.2f, {0.0f, 0.0f, 0.0f}), r);
}
}  // namespace
