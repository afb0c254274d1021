/*
 * Checks how cube faces, directions and the cross picture relate. Faces 0 to 5 are +X, -X, +Y, -Y,
 * +Z, -Z, and a place on a face is (s, t) from -1 to 1, with t growing downwards. The layout tests
 * fill each texel with a value that tells where it belongs, lay the faces out with VerticalCross
 * or CrossWithMipChain, and look for those values in the picture.
 */
#include "content/lightenv_build/cube_faces.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CubeFaces, FaceCoordinatesInvertTexelDirections) {
    const double st[] = {-0.99, -0.5, 0.0, 0.3, 0.98};
    for (int face = 0; face < 6; ++face)
        for (double s : st)
            for (double t : st) {
                int f;
                double s2, t2;
                // Three times the direction must give the same face and coordinates: its length
                // may not matter.
                CubeFaceCoordinates(CubeTexelDirection(face, s, t) * 3.0, f, s2, t2);
                EXPECT_EQ(f, face);
                EXPECT_NEAR(s2, s, 1e-12);
                EXPECT_NEAR(t2, t, 1e-12);
            }
}

TEST(CubeFaces, FaceCentresPointAlongTheirAxes) {
    const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face) {
        const Vec3 d = CubeTexelDirection(face, 0, 0);
        EXPECT_EQ(Dot(d, axes[face]), 1.0) << face;
        // Row 0 is the top: up (+Y) on the side faces, towards +Z on +Y, towards -Z on -Y.
        const Vec3 top = CubeTexelDirection(face, 0, -1) - d;
        // The step from t = 0 to t = -1 has length 1 because the directions end on the cube and
        // are not normalised. It goes to -Z on face 2, to +Z on face 3 and to +Y on the others.
        const Vec3 expectedTop = face == 2 ? Vec3{0, 0, -1} : face == 3 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        EXPECT_EQ(Dot(top, expectedTop), 1.0) << face;
    }
}

TEST(CubeFaces, TexelSolidAnglesCoverTheSphere) {
    for (int size : {1, 4, 32}) {
        // One face is summed and counted six times, as the faces are alike; the single texel of
        // size 1 must cover 4 pi / 6.
        double total = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) total += 6 * CubeTexelSolidAngle(x, y, size);
        EXPECT_NEAR(total, 4 * M_PI, 1e-9) << size;
    }
}

// A cross whose texels hold their own directions: read back with the reader's face table (face
// 5 with both steps −1), every face texel must hold the direction of that texel.
TEST(CubeFaces, VerticalCrossFollowsTheFaceTable) {
    const int a = 8;
    CubeFaces faces(a);
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < a; ++y)
            for (int x = 0; x < a; ++x) faces.Texel(f, x, y) = CubeTexelCentreDirection(f, x, y, a);
    const FloatPicture cross = VerticalCross(faces);
    ASSERT_EQ(cross.width, 3 * a);
    ASSERT_EQ(cross.height, 4 * a);
    // Each row holds cell column, cell row and reading step. Face 5 is turned by 180 degrees: with
    // a = 8 its texel (0, 0) is read at row 3 * 8 + 7 = 31, column 8 + 7 = 15.
    const int table[6][3] = {{2, 1, 1}, {0, 1, 1}, {1, 0, 1}, {1, 2, 1}, {1, 1, 1}, {1, 3, -1}};
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < a; ++i)
            for (int j = 0; j < a; ++j) {
                const int step = table[f][2];
                const int row = table[f][1] * a + (step > 0 ? i : a - 1 - i);
                const int col = table[f][0] * a + (step > 0 ? j : a - 1 - j);
                const float* p = &cross.rgb[((size_t)row * cross.width + col) * 3];
                const Vec3 expected = CubeTexelCentreDirection(f, j, i, a);
                EXPECT_NEAR(p[0], expected.x, 1e-6);
                EXPECT_NEAR(p[1], expected.y, 1e-6);
                EXPECT_NEAR(p[2], expected.z, 1e-6);
            }
}

// Neighbouring texels of the cross picture, across face edges too, look in neighbouring
// directions: a wrongly turned face breaks this at its seams.
TEST(CubeFaces, CrossSeamsAreContinuous) {
    const int a = 16;
    CubeFaces faces(a);
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < a; ++y)
            for (int x = 0; x < a; ++x) faces.Texel(f, x, y) = CubeTexelCentreDirection(f, x, y, a);
    const FloatPicture cross = VerticalCross(faces);
    auto at = [&](int x, int y) {
        const float* p = &cross.rgb[((size_t)y * cross.width + x) * 3];
        return Vec3{p[0], p[1], p[2]};
    };
    // A texel spans 90 / 16 = 5.625 degrees on average; the limit is twice that, 11.25 degrees, a
    // cosine of about 0.981.
    const double limit = std::cos(2.0 * (0.5 * M_PI / a));
    for (int y = 0; y < cross.height; ++y)
        for (int x = 0; x < cross.width; ++x) {
            const Vec3 here = at(x, y);
            // Empty cells of the cross hold zero vectors, which have no direction to compare.
            // Looking only right and down visits each pair of neighbours once.
            if (Length(here) == 0) continue;
            if (x + 1 < cross.width && Length(at(x + 1, y)) > 0) {
                EXPECT_GT(Dot(here, at(x + 1, y)), limit) << x << "," << y;
            }
            if (y + 1 < cross.height && Length(at(x, y + 1)) > 0) {
                EXPECT_GT(Dot(here, at(x, y + 1)), limit) << x << "," << y;
            }
        }
}

// Level L of the square layout: x(0) = 0, x(L+1) = x(L) + (4 c(L) / 3) / 2, y(L) = H − e(L).
TEST(CubeFaces, MipChainNestsIntoTheLowerRightCorner) {
    const int a = 16;
    CubeFaces level0(a);
    // Red is the face number plus one, so face 0 differs from empty picture, and a constant face
    // must keep its value in the smaller levels.
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < a; ++y)
            for (int x = 0; x < a; ++x) level0.Texel(f, x, y) = Vec3{1.0 + f, 0, 0};
    const std::vector<CubeFaces> chain = BuildMipChain(level0, 3);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[2].size, 4);
    const FloatPicture picture = CrossWithMipChain(chain);
    ASSERT_EQ(picture.width, 4 * a);
    ASSERT_EQ(picture.height, 4 * a);
    // The level 0 cross is 48 wide, so level 1 starts at x = (4 * 48 / 3) / 2 = 32 and level 2 at
    // 32 + 16 = 48. Their 32 and 16 rows end at the bottom edge, hence y = 64 - 32 and 64 - 16.
    const struct { int x, y, a; } levels[3] = {{0, 0, 16}, {32, 32, 8}, {48, 48, 4}};
    for (const auto& level : levels)
        for (int f = 0; f < 6; ++f) {
            const CrossFacePlace place = CrossFacePlacement(f, level.a);
            for (int y = 0; y < level.a; ++y)
                for (int x = 0; x < level.a; ++x)
                    EXPECT_EQ(
                        picture.rgb[((size_t)(level.y + place.y + y) * picture.width + level.x + place.x + x) * 3],
                        1.0f + f);
        }
}

}  // namespace
