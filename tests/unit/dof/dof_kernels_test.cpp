// The depth-of-field kernels: point tables, the passes of each type, the turn by the lens
// parameter, the blurScale constant, the bound on the blur amount and the pre-filtered levels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hdr/dof_kernels.h"

namespace {

// The expected points are written with six decimals, so half a unit of the last place plus float
// rounding has to fit within this.
constexpr float kTol = 2e-6f;

struct Point {
    float x, y;
};

// The count is checked first and fatally, because the loop indexes both lists. Inside this helper
// ASSERT returns only to the caller, which goes on with its other checks. z and w must be exactly
// zero.
void ExpectOffsets(const DOFPASS& pass, const std::vector<Point>& expected, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(pass.nOffsets, expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(pass.avOffset[k].x, expected[k].x, kTol) << "offset " << k;
        EXPECT_NEAR(pass.avOffset[k].y, expected[k].y, kTol) << "offset " << k;
        EXPECT_EQ(pass.avOffset[k].z, 0.0f);
        EXPECT_EQ(pass.avOffset[k].w, 0.0f);
    }
}

DOFPLAN Plan(UINT nType, float fAngle) {
    DOFPLAN plan{};
    EXPECT_TRUE(DofMakePlan(nType, fAngle, &plan)) << "type " << nType;
    return plan;
}

// The points the passes of a plan reach together, relative to the pixel, counting each once:
// a chain of gathers reaches the sums of one offset (or the centre) from every pass; the
// pentagon's two gathers of one source reach the union of their points.
size_t DistinctPoints(const DOFPLAN& plan) {
    std::vector<Point> reached = {{0, 0}};
    for (UINT i = 0; i < plan.nPasses; ++i) {
        const DOFPASS& pass = plan.aPass[i];
        if (pass.program == DOFPROGRAM_AVERAGE) continue;
        std::vector<Point> next;
        // No source means the pass reads the texture the previous pass read, so its points are
        // measured from the pixel and joined to those already reached. Otherwise it reads the
        // previous result, and every offset is added to every point reached so far. The pentagon
        // therefore has 8 + 8 = 16 points, while the square has 9 * 9 = 81.
        const bool bSameSource = pass.source0 == DOFTEXTURE_NONE;
        const std::vector<Point> base = bSameSource ? std::vector<Point>{{0, 0}} : reached;
        // The centre sample of a chained gather carries every earlier point over unchanged.
        if (!bSameSource) next = base;
        for (const Point& p : base)
            for (UINT k = 0; k < pass.nOffsets; ++k)
                next.push_back({p.x + pass.avOffset[k].x, p.y + pass.avOffset[k].y});
        if (bSameSource) next.insert(next.end(), reached.begin(), reached.end());
        reached = next;
    }
    // Different sums can land on the same point and differ only by rounding, hence the tolerance,
    // which is far below the smallest spacing of 0.25. For the 37-point hexagon 7 * 7 = 49 sums
    // leave 37 points.
    std::vector<Point> distinct;
    for (const Point& p : reached) {
        bool seen = false;
        for (const Point& q : distinct) seen = seen || (std::fabs(p.x - q.x) < 1e-4f && std::fabs(p.y - q.y) < 1e-4f);
        if (!seen) distinct.push_back(p);
    }
    return distinct.size();
}

TEST(DofKernels, PentagonTableHoldsInnerOuterAndMidPoints) {
    const std::vector<Point> expected = {
        {0, 0.5f},
        {-0.475528f, 0.154509f},
        {-0.293893f, -0.404508f},
        {0.293893f, -0.404509f},
        {0.475528f, 0.154508f},  // inner
        {0, 1},
        {-0.951057f, 0.309017f},
        {-0.587785f, -0.809017f},
        {0.587785f, -0.809017f},
        {0.951057f, 0.309017f},  // outer
        {-0.475528f, 0.654509f},
        {-0.769421f, -0.25f},
        {0, -0.809017f},
        {0.769421f, -0.25f},
        {0.475528f, 0.654508f},  // edge midpoints
    };
    // The outer five are twice the inner five, and each midpoint is the mean of two neighbouring
    // outer points: (0, 1) and (-0.951057, 0.309017) give (-0.475528, 0.654509).
    const D3DXVECTOR2* p = DofPentagonPoints();
    for (UINT k = 0; k < DOF_PENTAGON_POINTS; ++k) {
        EXPECT_NEAR(p[k].x, expected[k].x, 2e-6f) << k;
        EXPECT_NEAR(p[k].y, expected[k].y, 2e-6f) << k;
    }
    // Midpoints lie at cos 36 degrees; the table is made once.
    for (UINT k = 10; k < 15; ++k) EXPECT_NEAR(std::hypot(p[k].x, p[k].y), 0.809017f, 2e-6f);
    EXPECT_EQ(DofPentagonPoints(), p);
}

// Point k lies at 90 + 60 * k degrees on the unit circle, so point 1 is at 150 degrees:
// (-0.866025, 0.5).
TEST(DofKernels, HexagonTableStartsUpAndTurnsCounterClockwise) {
    const D3DXVECTOR2* h = DofHexagonPoints();
    const std::vector<Point> expected = {{0, 1},  {-0.866025f, 0.5f}, {-0.866025f, -0.5f},
                                         {0, -1}, {0.866025f, -0.5f}, {0.866025f, 0.5f}};
    for (UINT k = 0; k < DOF_HEXAGON_POINTS; ++k) {
        EXPECT_NEAR(h[k].x, expected[k].x, 2e-6f) << k;
        EXPECT_NEAR(h[k].y, expected[k].y, 2e-6f) << k;
    }
}

TEST(DofKernels, RotationTurnsXTowardsY) {
    const D3DXVECTOR2 r = DofRotate(D3DXVECTOR2(1, 0), 0.5f * 3.14159265f);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    const D3DXVECTOR2 s = DofRotate(D3DXVECTOR2(2, 1), 0.3f);
    EXPECT_NEAR(s.x, 2 * std::cos(0.3f) - std::sin(0.3f), 1e-6f);
    EXPECT_NEAR(s.y, 2 * std::sin(0.3f) + std::cos(0.3f), 1e-6f);
}

// Each pass has eight offsets, because k = 0 is the pixel itself and enters through the centre
// weight of 1. The second pass reads the result of the first, so nine columns times nine rows make
// the 81 points.
TEST(DofKernels, SquareAtAngleZeroStepsQuartersAlongRowsThenColumns) {
    const DOFPLAN plan = Plan(DOFTYPE_SQUARE81, 0.0f);
    ASSERT_EQ(plan.nPasses, 2u);
    std::vector<Point> row, column;
    for (int k = -4; k <= 4; ++k)
        if (k != 0) {
            row.push_back({0.25f * k, 0});
            column.push_back({0, 0.25f * k});
        }
    ExpectOffsets(plan.aPass[0], row, "pass 1");
    ExpectOffsets(plan.aPass[1], column, "pass 2");
    for (UINT i = 0; i < 2; ++i) {
        EXPECT_EQ(plan.aPass[i].program, DOFPROGRAM_GATHER8);
        EXPECT_EQ(plan.aPass[i].fCentreWeight, 1.0f);
    }
    EXPECT_EQ(plan.aPass[0].source0, DOFTEXTURE_SOURCE);
    EXPECT_EQ(plan.aPass[0].target, DOFTEXTURE_WORK1);
    EXPECT_EQ(plan.aPass[1].source0, DOFTEXTURE_WORK1);
    EXPECT_EQ(plan.aPass[1].target, DOFTEXTURE_DEST);
}

// The first gather takes the centre and points 0 to 6, the second points 7 to 14, so each holds
// eight of the sixteen. Both read the same source and write separate work textures, which the
// third pass combines.
TEST(DofKernels, PentagonGathersInnerAndTwoOuterThenTheRingAndAveragesThem) {
    const DOFPLAN plan = Plan(DOFTYPE_PENTAGON16, 0.0f);
    ASSERT_EQ(plan.nPasses, 3u);
    const D3DXVECTOR2* p = DofPentagonPoints();
    std::vector<Point> first, second;
    for (int k : {0, 1, 2, 3, 4, 5, 6}) first.push_back({p[k].x, p[k].y});
    for (int k : {7, 8, 9, 10, 11, 12, 13, 14}) second.push_back({p[k].x, p[k].y});
    ExpectOffsets(plan.aPass[0], first, "pass 1");
    ExpectOffsets(plan.aPass[1], second, "pass 2");

    EXPECT_EQ(plan.aPass[0].program, DOFPROGRAM_GATHER7);
    EXPECT_EQ(plan.aPass[0].source0, DOFTEXTURE_SOURCE);
    EXPECT_EQ(plan.aPass[0].target, DOFTEXTURE_WORK1);
    EXPECT_EQ(plan.aPass[1].program, DOFPROGRAM_GATHER8RING);
    EXPECT_EQ(plan.aPass[1].source0, DOFTEXTURE_NONE);  // stage 0 keeps the source
    EXPECT_EQ(plan.aPass[1].target, DOFTEXTURE_WORK2);
    const DOFPASS& average = plan.aPass[2];
    EXPECT_EQ(average.program, DOFPROGRAM_AVERAGE);
    EXPECT_EQ(average.source0, DOFTEXTURE_WORK1);
    EXPECT_EQ(average.source1, DOFTEXTURE_WORK2);
    EXPECT_EQ(average.target, DOFTEXTURE_DEST);
    EXPECT_EQ(average.nOffsets, 0u);
}

// The four lists run in parallel with one entry per pass, so they must have equal length; radii
// also sets the expected number of passes.
struct HexagonCase {
    UINT nType;
    std::vector<float> radii, weights;
    std::vector<DOFTEXTURE> sources, targets;
};

// Each pass reads what the one before it wrote, and the radius doubles from pass to pass up to 1.
// The centre counts double in every pass but the last.
TEST(DofKernels, HexagonPassesGrowTheRadiusAndWeighTheCentre) {
    const HexagonCase cases[] = {
        {DOFTYPE_HEXAGON37,
         {0.5f, 1},
         {2, 1},
         {DOFTEXTURE_SOURCE, DOFTEXTURE_WORK1},
         {DOFTEXTURE_WORK1, DOFTEXTURE_DEST}},
        {DOFTYPE_HEXAGON141,
         {0.25f, 0.5f, 1},
         {2, 2, 1},
         {DOFTEXTURE_SOURCE, DOFTEXTURE_WORK1, DOFTEXTURE_WORK2},
         {DOFTEXTURE_WORK1, DOFTEXTURE_WORK2, DOFTEXTURE_DEST}},
    };
    for (const HexagonCase& c : cases) {
        SCOPED_TRACE(c.nType);
        const DOFPLAN plan = Plan(c.nType, 0.0f);
        ASSERT_EQ(plan.nPasses, c.radii.size());
        for (UINT i = 0; i < plan.nPasses; ++i) {
            const DOFPASS& pass = plan.aPass[i];
            EXPECT_EQ(pass.program, DOFPROGRAM_GATHER6);
            EXPECT_EQ(pass.fCentreWeight, c.weights[i]);
            EXPECT_EQ(pass.source0, c.sources[i]);
            EXPECT_EQ(pass.target, c.targets[i]);
            std::vector<Point> expected;
            for (UINT k = 0; k < DOF_HEXAGON_POINTS; ++k)
                expected.push_back({c.radii[i] * DofHexagonPoints()[k].x, c.radii[i] * DofHexagonPoints()[k].y});
            ExpectOffsets(pass, expected, "pass");
        }
    }
}

TEST(DofKernels, EveryOffsetOfEveryTypeTurnsWithTheLensParameter) {
    for (UINT nType : {DOFTYPE_SQUARE81, DOFTYPE_PENTAGON16, DOFTYPE_HEXAGON37, DOFTYPE_HEXAGON141}) {
        // The angles include a negative one and one beyond a full turn (7.5 is more than 2 pi), so
        // the plan must accept any angle without wrapping it first. Turning the flat plan's
        // offsets must give the same points.
        for (float fAngle : {0.3f, -2.0f, 7.5f}) {
            SCOPED_TRACE(testing::Message() << "type " << nType << " angle " << fAngle);
            const DOFPLAN flat = Plan(nType, 0.0f), turned = Plan(nType, fAngle);
            ASSERT_EQ(turned.nPasses, flat.nPasses);
            for (UINT i = 0; i < flat.nPasses; ++i) {
                std::vector<Point> expected;
                for (UINT k = 0; k < flat.aPass[i].nOffsets; ++k) {
                    const D3DXVECTOR4& o = flat.aPass[i].avOffset[k];
                    const D3DXVECTOR2 r = DofRotate(D3DXVECTOR2(o.x, o.y), fAngle);
                    expected.push_back({r.x, r.y});
                }
                ExpectOffsets(turned.aPass[i], expected, "pass");
                EXPECT_EQ(turned.aPass[i].program, flat.aPass[i].program);
            }
        }
    }
}

// HEXAGON141 reaches 169 points, not the number in its name. Its radii add up to 1.75, or seven
// steps of 0.25, and a hexagonal grid of seven rings has 1 + 3 * 7 * 8 = 169 points. For HEXAGON37
// three steps of 0.5 give 1 + 3 * 3 * 4 = 37.
TEST(DofKernels, PassesTogetherReachTheIrisPoints) {
    const struct {
        UINT nType;
        size_t nPoints;
    } cases[] = {{DOFTYPE_SQUARE81, 81}, {DOFTYPE_PENTAGON16, 16}, {DOFTYPE_HEXAGON37, 37}, {DOFTYPE_HEXAGON141, 169}};
    for (const auto& c : cases) EXPECT_EQ(DistinctPoints(Plan(c.nType, 0.4f)), c.nPoints) << "type " << c.nType;
}

TEST(DofKernels, TypesWithoutPassesPlanNothing) {
    for (UINT nType : {0u, 1u, 6u, 100u}) {
        DOFPLAN plan{};
        // A stale pass count is put in beforehand, so the check shows that a refusal resets it and
        // a caller looping over the plan draws nothing.
        plan.nPasses = 2;
        EXPECT_FALSE(DofMakePlan(nType, 0.3f, &plan)) << nType;
        EXPECT_EQ(plan.nPasses, 0u) << nType;
    }
}

// x is scale * fU / aspect and y is scale * fV, so 0.01 at 4:3 gives 0.0075 and 0.01. A zero
// aspect falls back to width / height: 320 / 160 = 2 halves 0.02 to 0.01. fU and fV are the part
// of the texture the picture fills, such as 640 / 1024 = 0.625.
TEST(DofKernels, BlurScaleDividesTheWidthByTheAspect) {
    const struct {
        float fScale, fAspect;
        UINT nWidth, nHeight;
        float fU, fV, fW;
        D3DXVECTOR4 expected;
    } cases[] = {
        {0.01f, 4.0f / 3.0f, 640, 480, 1, 1, 1, {0.0075f, 0.01f, 0, 1}},
        {0.01f, 4.0f / 3.0f, 640, 480, 1, 1, 2, {0.0075f, 0.01f, 0, 2}},
        // No aspect given: the picture's own shape.
        {0.02f, 0.0f, 320, 160, 1, 1, 1, {0.01f, 0.02f, 0, 1}},
        // Padded to 1024 x 512: still a fraction of the picture's height, still round in pixels.
        {0.01f, 4.0f / 3.0f, 640, 480, 0.625f, 0.9375f, 1, {0.01f * 0.625f * 0.75f, 0.01f * 0.9375f, 0, 1}},
    };
    for (const auto& c : cases) {
        const D3DXVECTOR4 b = DofBlurScale(c.fScale, c.fAspect, c.nWidth, c.nHeight, c.fU, c.fV, 7.5f, c.fW);
        EXPECT_NEAR(b.x, c.expected.x, 1e-7f);
        EXPECT_NEAR(b.y, c.expected.y, 1e-7f);
        EXPECT_EQ(b.z, 7.5f);  // the bound on the blur amount
        EXPECT_EQ(b.w, c.expected.w);
    }
    // Padded: one texel of the radius is as many pixels across as down.
    const D3DXVECTOR4 b = DofBlurScale(0.01f, 4.0f / 3.0f, 640, 480, 0.625f, 0.9375f, 0.0f, 1);
    // Both sides come to 4.8 texels, which is 0.01 of the 480-row picture and not of the 512-row
    // texture.
    EXPECT_NEAR(b.x * 1024, b.y * 512, 1e-5f);
}

TEST(DofKernels, TheFirstGathersReadTheChainAtTheirTapSpacingAndTheIrisIsBounded) {
    // Per type: the passes that read the pre-filtered chain with their tap spacing (0: level 0
    // only), and the iris's farthest corner, in blur radii.
    const struct {
        UINT nType;
        std::vector<float> spacings;
        float fIrisRadius;
    } cases[] = {
        {DOFTYPE_SQUARE81, {0.25f, 0}, std::sqrt(2.0f)},
        {DOFTYPE_PENTAGON16, {0.5f, 0.5f, 0}, 1.0f},
        {DOFTYPE_HEXAGON37, {0.5f, 0}, 1.5f},
        {DOFTYPE_HEXAGON141, {0.25f, 0, 0}, 1.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        const DOFPLAN plan = Plan(c.nType, 0.3f);
        ASSERT_EQ(plan.nPasses, c.spacings.size());
        // The farthest point is the sum of the passes' largest steps: the square's corner (1, 1)
        // at sqrt(2), and 0.5 + 1 or 0.25 + 0.5 + 1 for the hexagons. The pentagon's gathers do
        // not chain, so it stays at 1.
        EXPECT_FLOAT_EQ(plan.fIrisRadius, c.fIrisRadius);
        for (UINT i = 0; i < plan.nPasses; ++i) {
            const DOFPASS& pass = plan.aPass[i];
            EXPECT_EQ(pass.bPrefiltered, c.spacings[i] > 0) << "pass " << i;
            // A pixel of blur amount b reads level log2(b x scale): its taps' spacing in texels.
            EXPECT_FLOAT_EQ(DofLodScale(pass, 0.01f, 480), 0.01f * 480 * c.spacings[i]) << "pass " << i;
        }
        // At the bound the iris reaches a fifth of the picture height, whatever the blur scale.
        for (float fBlurScale : {0.004f, 0.01f, 0.08f})
            EXPECT_FLOAT_EQ(DofAmountBound(plan, fBlurScale) * fBlurScale * plan.fIrisRadius, DOF_MAX_IRIS_RADIUS);
        // A zero blur scale would divide by zero in the bound, so the result is defined as 0.
        EXPECT_EQ(DofAmountBound(plan, 0.0f), 0.0f);
        // The chain reaches the level of the widest spacing at the bound (rounded up), within the
        // limit: 480 x 0.2 x spacing / iris radius texels.
        const float fTexels = 480 * DOF_MAX_IRIS_RADIUS * c.spacings[0] / c.fIrisRadius;
        // Worked for the pentagon: 480 * 0.2 * 0.5 / 1 = 48 texels, log2 is about 5.58, rounded up
        // to 6, and level 0 makes seven levels.
        EXPECT_EQ(DofChainLevels(plan, 480, 12), 1u + UINT(std::ceil(std::log2(fTexels))));
        // Every type needs more than three levels at this height, so the limit decides.
        EXPECT_EQ(DofChainLevels(plan, 480, 3), 3u);
        // At a height of 4 the pentagon's taps are at most 4 * 0.2 * 0.5 = 0.4 texels apart. The
        // logarithm is then negative, and the count must still not fall below level 0 alone.
        EXPECT_EQ(DofChainLevels(plan, 4, 12), 1u);  // taps never more than a texel apart
    }
}

}  // namespace
