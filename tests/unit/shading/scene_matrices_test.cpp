// The decal coordinate transform and the sky matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "app/scene_matrices.h"

namespace {

// Row vector times matrix, the Direct3D convention, with the translation in the fourth row. There
// is no division by w, so it suits affine matrices only.
D3DXVECTOR3 Transform(const D3DXVECTOR3& p, const D3DXMATRIX& m) {
    return {p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0),
            p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1),
            p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2)};
}

float Length(const D3DXVECTOR3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A model of radius 4 centred at (10, -2, 3): its centre lands on (0.5, 0.5, 0.5) and its
// surface 1.2 decal units away, in a turned frame.
TEST(DecalTransform, CentresTheBoundingSphereAtAHalfAndScalesItsRadiusTo1_2) {
    const D3DXVECTOR3 centre(10.0f, -2.0f, 3.0f);
    // The arguments are the negated centre and the reciprocal of the radius.
    const D3DXMATRIX t = ComputeDecalTransform(-centre, 1.0f / 4.0f);
    const D3DXVECTOR3 c = Transform(centre, t);
    EXPECT_NEAR(c.x, 0.5f, 1e-5f);
    EXPECT_NEAR(c.y, 0.5f, 1e-5f);
    EXPECT_NEAR(c.z, 0.5f, 1e-5f);
    // Subtracting the image of the centre cancels the translation, leaving rotation and scale: 4 *
    // (1 / 4) * 1.2 = 1.2.
    const D3DXVECTOR3 top = Transform(centre + D3DXVECTOR3(0, 4, 0), t) - c;
    EXPECT_NEAR(Length(top), 1.2f, 1e-5f);
    EXPECT_GT(std::fabs(top.x), 0.05f);  // turned: the model's up axis is not the picture's
}

// The rows follow 0.4 * max(1024 * distance, 2 * radius). At distance 0.001 the camera term is
// 1.024, so the radius term 2 wins and gives 0.8; with both at 0 the scale is 0.
TEST(SkyMatrices, ScaleFollowsTheCameraButNeverDropsBelowTwiceTheModelRadius) {
    struct Case {
        float distance, radius, scale;
    } cases[] = {{3.0f, 1.0f, 0.4f * 3072.0f}, {0.001f, 1.0f, 0.8f}, {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        const D3DXMATRIX w = ComputeSkyWorld(c.distance, c.radius);
        EXPECT_FLOAT_EQ(w(0, 0), c.scale);
        EXPECT_FLOAT_EQ(w(1, 1), c.scale);
        EXPECT_FLOAT_EQ(w(2, 2), c.scale);
        EXPECT_FLOAT_EQ(w(3, 3), 1.0f);
    }
}

TEST(SkyMatrices, SkyViewKeepsTheRotationAndDropsTheTranslation) {
    D3DXMATRIX rotation, translation;
    D3DXMatrixRotationYawPitchRoll(&rotation, 0.3f, -0.2f, 0.1f);
    D3DXMatrixTranslation(&translation, 5.0f, 6.0f, 7.0f);
    // With row vectors the product rotates first, then moves, so the whole translation sits in the
    // fourth row and must come back as 0, 0, 0, 1.
    const D3DXMATRIX sky = ComputeSkyView(rotation * translation);
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j) EXPECT_NEAR(sky(i, j), rotation(i, j), 1e-6f) << i << "," << j;
}

}  // namespace
