/*
 * Checks the point sets a CSamplePattern builds and the projection that JitteredPerspective shifts
 * by a given offset. Create with false gives whole grid coordinates, which IntegerPoints copies
 * out and ExpectOnePerRowAndColumn checks; with true it gives offsets from the pixel centre in
 * fractions of a pixel. The pattern tests reuse one object for several counts, so each Create has
 * to replace what the call before left. The jitter tests send view-space points through Project
 * and compare them with the plain D3DX perspective.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "app/sample_pattern.h"
#include "tests/support/matrix_expect.h"

namespace {
using Points = std::vector<std::pair<int, int>>;

Points IntegerPoints(const CSamplePattern& pattern) {
    Points points;
    for (UINT i = 0; i < pattern.GetCount(); ++i) {
        const D3DXVECTOR2 v = pattern.Get(i);
        points.emplace_back((int)v.x, (int)v.y);
        // The cast cuts off any fraction, so 2.5 would be listed as 2; comparing the value with
        // its own cast reports that.
        EXPECT_EQ(v.x, (float)(int)v.x);
        EXPECT_EQ(v.y, (float)(int)v.y);
    }
    return points;
}

// Each column and each row of the n x n grid holds exactly one point.
void ExpectOnePerRowAndColumn(UINT n, const Points& points) {
    ASSERT_EQ(points.size(), n);
    std::set<int> xs, ys;
    for (const auto& p : points) {
        EXPECT_GE(p.first, 0);
        EXPECT_LT(p.first, (int)n);
        EXPECT_GE(p.second, 0);
        EXPECT_LT(p.second, (int)n);
        xs.insert(p.first);
        ys.insert(p.second);
    }
    // With n points inside 0 to n - 1, n distinct values leave no column or row empty or shared.
    // For n = 3 the points (0, 0), (2, 1), (1, 2) give {0, 1, 2} on both axes.
    EXPECT_EQ(xs.size(), n);
    EXPECT_EQ(ys.size(), n);
}

TEST(SamplePattern, IntegerPointsOfTheOfferedCountsAndOfFiveAndSeven) {
    struct Case {
        UINT n;
        Points points;
    };
    // The order of the points counts too, since the lists are compared as vectors. For n = 4 point
    // i is (2(i + 1) mod 5 - 1, i): i = 2 gives 6 mod 5 - 1 = 0, hence (0, 2).
    const Case cases[] = {
        {1, {{0, 0}}},
        {2, {{1, 1}, {0, 0}}},
        {3, {{0, 0}, {2, 1}, {1, 2}}},
        {4, {{1, 0}, {3, 1}, {0, 2}, {2, 3}}},
        // A = 2, B = 1, no point dropped, shifted by (2, 2).
        {5, {{2, 2}, {4, 3}, {1, 4}, {3, 0}, {0, 1}}},
        {6, {{2, 0}, {4, 1}, {0, 2}, {3, 3}, {1, 4}, {5, 5}}},
        // A = 3, B = 1 on 8 points, the first dropped.
        {7, {{2, 0}, {5, 1}, {0, 2}, {3, 3}, {6, 4}, {1, 5}, {4, 6}}},
        {8, {{5, 4}, {0, 5}, {3, 6}, {6, 7}, {1, 0}, {4, 1}, {7, 2}, {2, 3}}},
        {12, {{2, 1}, {5, 3}, {8, 5}, {11, 7}, {1, 9}, {4, 11}, {7, 0}, {10, 2}, {0, 4}, {3, 6}, {6, 8}, {9, 10}}},
        {16,
         {{3, 0},
          {7, 1},
          {11, 2},
          {15, 3},
          {2, 4},
          {6, 5},
          {10, 6},
          {14, 7},
          {1, 8},
          {5, 9},
          {9, 10},
          {13, 11},
          {0, 12},
          {4, 13},
          {8, 14},
          {12, 15}}},
    };
    CSamplePattern pattern;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ASSERT_EQ(pattern.Create(c.n, false), S_OK);
        const Points points = IntegerPoints(pattern);
        EXPECT_EQ(points, c.points);
        ExpectOnePerRowAndColumn(c.n, points);
    }
}

TEST(SamplePattern, EveryCountARuleCoversHasOnePointPerRowAndColumn) {
    CSamplePattern pattern;
    std::vector<UINT> uncovered;
    for (UINT n = 1; n <= 200; ++n) {
        SCOPED_TRACE(n);
        if (FAILED(pattern.Create(n, false))) {
            EXPECT_EQ(pattern.GetCount(), 0u);
            uncovered.push_back(n);
            continue;
        }
        ExpectOnePerRowAndColumn(n, IntegerPoints(pattern));
    }
    // The rules leave some counts out; 38 is the first of them.
    ASSERT_FALSE(uncovered.empty());
    // Counts are tried in rising order, so the front entry is the smallest, and this also proves
    // that 1 to 37 all succeed.
    EXPECT_EQ(uncovered.front(), 38u);
}

TEST(SamplePattern, NormalisedOffsetsAreCellCentresAroundThePixelCentre) {
    struct Case {
        UINT n;
        std::vector<D3DXVECTOR2> offsets;
    };
    // Each offset is (coordinate + 0.5) / n - 0.5: for n = 4 the whole-number point (1, 0) becomes
    // (1.5 / 4 - 0.5, 0.5 / 4 - 0.5) = (-0.125, -0.375).
    const Case cases[] = {
        {1, {{0.0f, 0.0f}}},
        {2, {{0.25f, 0.25f}, {-0.25f, -0.25f}}},
        {4, {{-0.125f, -0.375f}, {0.375f, -0.125f}, {-0.375f, 0.125f}, {0.125f, 0.375f}}},
    };
    CSamplePattern pattern;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ASSERT_EQ(pattern.Create(c.n, true), S_OK);
        ASSERT_EQ(pattern.GetCount(), c.n);
        for (UINT i = 0; i < c.n; ++i) {
            EXPECT_FLOAT_EQ(pattern.Get(i).x, c.offsets[i].x);
            EXPECT_FLOAT_EQ(pattern.Get(i).y, c.offsets[i].y);
        }
    }
    ASSERT_EQ(pattern.Create(16, true), S_OK);
    for (UINT i = 0; i < 16; ++i) {
        EXPECT_GT(pattern.Get(i).x, -0.5f);
        EXPECT_LT(pattern.Get(i).x, 0.5f);
        EXPECT_GT(pattern.Get(i).y, -0.5f);
        EXPECT_LT(pattern.Get(i).y, 0.5f);
    }
}

TEST(SamplePattern, IndicesWrapAndRecreationReplacesTheOffsets) {
    CSamplePattern pattern;
    ASSERT_EQ(pattern.Create(4, false), S_OK);
    EXPECT_EQ(pattern.Get(6).x, 0.0f);  // pair 2: (0, 2)
    EXPECT_EQ(pattern.Get(6).y, 2.0f);
    ASSERT_EQ(pattern.Create(3, false), S_OK);
    EXPECT_EQ(pattern.GetCount(), 3u);
    // Pair 1 was (3, 1) in the pattern of four, so a leftover would show here as 3. Index 4 must
    // wrap by the new count to pair 1; the old count would lead to pair 0 and y = 0.
    EXPECT_EQ(pattern.Get(1).x, 2.0f);
    EXPECT_EQ(pattern.Get(4).y, 1.0f);
}

TEST(SamplePattern, ZeroOrAnUncoveredCountFailsAndLeavesThePatternEmpty) {
    CSamplePattern pattern;
    EXPECT_EQ(pattern.GetCount(), 0u);
    for (UINT n : {0u, 38u}) {
        SCOPED_TRACE(n);
        // Refilled before each failing call, so that the empty pattern is the work of the failure.
        ASSERT_EQ(pattern.Create(8, true), S_OK);
        EXPECT_EQ(pattern.Create(n, true), E_FAIL);
        EXPECT_EQ(pattern.GetCount(), 0u);
        // An empty pattern answers no offset rather than reading past its end.
        EXPECT_EQ(pattern.Get(3).x, 0.0f);
        EXPECT_EQ(pattern.Get(3).y, 0.0f);
    }
}

D3DXVECTOR4 Project(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    D3DXVECTOR4 p;
    // The point enters with w = 1; the resulting w is its view depth, which must not be 0 for the
    // divide.
    D3DXVec3Transform(&p, &v, &m);
    return D3DXVECTOR4(p.x / p.w, p.y / p.w, p.z / p.w, 1.0f);
}

TEST(JitteredPerspective, WithoutAnOffsetIsThePlainPerspective) {
    D3DXMATRIX jittered, plain;
    JitteredPerspective(&jittered, 0.8f, 4.0f / 3.0f, 0.1f, 100.0f, 640, 480, D3DXVECTOR2(0.0f, 0.0f));
    D3DXMatrixPerspectiveFovLH(&plain, 0.8f, 4.0f / 3.0f, 0.1f, 100.0f);
    ExpectMatrixNear(plain, jittered, 1e-6f);
}

TEST(JitteredPerspective, MovesThePictureByTheOffsetInPixelsAtEveryDepth) {
    const UINT w = 640, h = 480;
    const D3DXVECTOR2 offset(0.375f, -0.125f);
    D3DXMATRIX jittered, plain;
    JitteredPerspective(&jittered, 1.1f, 640.0f / 480.0f, 0.5f, 500.0f, w, h, offset);
    D3DXMatrixPerspectiveFovLH(&plain, 1.1f, 640.0f / 480.0f, 0.5f, 500.0f);
    // Depths run from the near plane to 400, to show that the divide by w leaves the shift alone.
    // Normalised coordinates span 2 across the picture, so 0.375 of 640 pixels is 0.375 / 320 =
    // 0.00117.
    const D3DXVECTOR3 points[] = {{0.0f, 0.0f, 0.5f}, {0.2f, -0.1f, 1.0f}, {-3.0f, 2.0f, 10.0f}, {40.0f, 9.0f, 400.0f}};
    for (const D3DXVECTOR3& v : points) {
        const D3DXVECTOR4 a = Project(v, jittered), b = Project(v, plain);
        // The frustum moves by the offset, so what it shows moves the other way.
        EXPECT_NEAR((a.x - b.x) * w / 2.0f, -offset.x, 1e-4f);
        EXPECT_NEAR((a.y - b.y) * h / 2.0f, -offset.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-6f);
    }
}
}  // namespace
