// Satellites of the planet demonstration: frames from axes, transforms, interpolation between
// frames, the wrap of whole turns, and the orbits drawn from the seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/satellite.h"
#include "hdr/random.h"
#include "tests/support/matrix_expect.h"

namespace {

constexpr float kTwoPi = 2.0f * D3DX_PI;

// Vectors are rows here: rows 0 to 2 hold the axes and row 3 the translation.
D3DXVECTOR3 Row(const D3DXMATRIX& m, int r) { return D3DXVECTOR3(m.m[r][0], m.m[r][1], m.m[r][2]); }
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(const D3DXVECTOR3& v) { return std::sqrt(Dot(v, v)); }

// The axes include ones that are not of unit length, so Init has to normalise, and ones along the
// coordinate directions, where a cross product with a fixed helper vector can vanish.
TEST(Satellite, FramesAreRightHandedOrthonormalWithTheAxisAsY) {
    const D3DXVECTOR3 axes[] = {{0, 1, 0}, {0, 0, 1}, {0, 0, -2}, {-1, 0, 0}, {1, 2, 3}, {0.3f, -0.2f, 0.9f}};
    for (const D3DXVECTOR3& axis : axes) {
        CSatellite s;
        s.Init(1, 1, 0, 0, 0, 0, axis, 0);
        const D3DXVECTOR3 x = Row(s.m_matFrame, 0), y = Row(s.m_matFrame, 1), z = Row(s.m_matFrame, 2);
        ExpectVectorNear(axis * (1.0f / Length(axis)), y);
        EXPECT_NEAR(Length(x), 1.0f, 1e-6f);
        EXPECT_NEAR(Length(z), 1.0f, 1e-6f);
        EXPECT_NEAR(Dot(x, y), 0.0f, 1e-6f);
        EXPECT_NEAR(Dot(x, z), 0.0f, 1e-6f);
        D3DXVECTOR3 xy;
        D3DXVec3Cross(&xy, &x, &y);
        ExpectVectorNear(xy, z);  // Z = X x Y
        EXPECT_EQ(s.m_matFrame.m[3][3], 1.0f);
    }
    // Without a call of Init the frame is the identity, so the orbit's axis is the vertical.
    CSatellite vertical;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    ExpectMatrixNear(identity, vertical.m_matFrame);
}

TEST(Satellite, CirclesAtItsRadiusAndBobsUpToThirtyDegrees) {
    const D3DXVECTOR3 axis(1, 2, -1);
    const D3DXVECTOR3 y = axis * (1.0f / Length(axis));
    struct Case {
        float a0, a1;
        float fHeight;  // |position . axis| / radius
    };
    // With the second angle at a quarter turn the height is 0.5 of the radius, the sine of 30
    // degrees and so the top of the bob. The sign is dropped in the check, so plus and minus a
    // quarter turn expect the same value.
    const Case cases[] = {{0.0f, 0.0f, 0.0f},
                          {1.3f, 0.0f, 0.0f},
                          {2.0f, D3DX_PI / 2, 0.5f},
                          {4.0f, -D3DX_PI / 2, 0.5f}};
    for (const Case& c : cases) {
        CSatellite s;
        s.Init(0.2f, 3.0f, c.a0, c.a1, 0, 0, axis, 0);
        const D3DXMATRIX m = s.GetTransform(1.0f);
        const D3DXVECTOR3 position = Row(m, 3);
        EXPECT_NEAR(Length(position), 3.0f, 1e-5f) << c.a0;
        EXPECT_NEAR(std::fabs(Dot(position, y)) / 3.0f, c.fHeight, 1e-5f) << c.a0;
        // The rotation keeps lengths, so the length of a row is the satellite's size.
        EXPECT_NEAR(Length(Row(m, 0)), 0.2f, 1e-6f);  // uniformly scaled
    }
    CSatellite s;  // the defaults: size 0.1 at radius 2.5, all angles 0
    D3DXMATRIX expected;
    D3DXMatrixScaling(&expected, 0.1f, 0.1f, 0.1f);
    // With all angles 0 the satellite stands unrotated on the +z axis. It has never been advanced,
    // so the fraction passed to GetTransform makes no difference.
    expected._43 = 2.5f;
    ExpectMatrixNear(expected, s.GetTransform(0.5f));
}

TEST(Satellite, SubFramesRunFromThePreviousFrameToThisOneUnlessHeldStill) {
    CSatellite s;
    s.Init(0.1f, 2.0f, 0.5f, 0.2f, 1.0f, 2.0f, D3DXVECTOR3(0, 1, 1), 3.0f);
    // Fraction 1 is the current frame. After Advance the same pose must come back at fraction 0,
    // so that consecutive frames join without a jump.
    const D3DXMATRIX before = s.GetTransform(1.0f);
    s.Advance(0.1f);
    ExpectMatrixNear(before, s.GetTransform(0.0f));
    CSatellite half;
    // The pose expected halfway through a step of 0.1 is each start angle plus 0.05 times its
    // speed: 0.5 + 0.05 * 1 = 0.55, 0.2 + 0.05 * 2 = 0.3, and 0 + 0.05 * 3 = 0.15 for the third.
    half.Init(0.1f, 2.0f, 0.55f, 0.3f, 0, 0, D3DXVECTOR3(0, 1, 1), 0);
    // Init takes a speed for the third angle but no start value, so the angle is set by hand, with
    // its previous value alongside.
    half.m_afAngle[2] = half.m_afPrevAngle[2] = 0.15f;
    ExpectMatrixNear(half.GetTransform(1.0f), s.GetTransform(0.5f));

    // Once held still, both ends of the interpolation are the same pose.
    s.HoldStill();
    ExpectMatrixNear(s.GetTransform(1.0f), s.GetTransform(0.0f));
}

TEST(Satellite, AWholeTurnIsTakenOffTheAngleAndItsPreviousValueTogether) {
    struct Case {
        float fStart, fSpeed;
    };
    // Forward and backward across a turn, and an angle beyond a turn moving back against it.
    const Case cases[] = {{6.2f, 1.0f}, {-6.2f, -1.0f}, {6.3f, -0.01f}};
    for (const Case& c : cases) {
        CSatellite s;
        s.Init(0.1f, 2.0f, c.fStart, 0, c.fSpeed, 0, D3DXVECTOR3(0, 1, 0), 0);
        CSatellite unwrapped;  // where the interpolation should be halfway
        unwrapped.Init(0.1f, 2.0f, c.fStart + 0.05f * c.fSpeed, 0, 0, 0, D3DXVECTOR3(0, 1, 0), 0);
        s.Advance(0.1f);
        EXPECT_LT(std::fabs(s.m_afAngle[0]), kTwoPi) << c.fStart;
        EXPECT_NEAR(s.m_afAngle[0] - s.m_afPrevAngle[0], 0.1f * c.fSpeed, 1e-5f) << c.fStart;
        // The two poses come from angles a whole turn apart, whose sines and cosines differ
        // slightly by rounding, hence the wider tolerance.
        ExpectMatrixNear(unwrapped.GetTransform(1.0f), s.GetTransform(0.5f), 1e-4f);
        // A hundred more steps at speed 1 add 10 radians, enough to cross another turn.
        for (int i = 0; i < 100; ++i) s.Advance(0.1f);
        EXPECT_LT(std::fabs(s.m_afAngle[0]), kTwoPi) << c.fStart;
    }
}

// Draws a full set of orbits from four consecutive seeds. The slots point into the fixture's own
// array, so the tests read the orbits from the satellites and the materials from the slots.
class SatelliteOrbits : public ::testing::Test {
protected:
    void Draw(std::uint32_t t) {
        const std::uint32_t times[4] = {t, t + 1, t + 2, t + 3};
        // The pointers must be in place before the call, which fills the satellites through them.
        // Material -1 is in none of the expected lists, so a slot left unassigned fails.
        for (int i = 0; i < SATELLITE_COUNT; ++i) slots[i] = {&satellites[i], -1};
        InitSatelliteOrbits(slots, times);
    }
    CSatellite satellites[SATELLITE_COUNT];
    SATELLITESLOT slots[SATELLITE_COUNT];
};

TEST_F(SatelliteOrbits, TheFirstFourCircleTheVerticalAxisAtFixedRadii) {
    Draw(123456);
    const int materials[4] = {4, 16, 5, 7};
    // Each radius is 0.49 beyond the one before, whatever the seed.
    const float radii[4] = {1.4f, 1.89f, 2.38f, 2.87f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(slots[i].nMaterial, materials[i]);
        EXPECT_NEAR(satellites[i].m_fRadius, radii[i], 1e-5f);
        EXPECT_NEAR(satellites[i].m_fSize, 0.126f, 1e-6f);
        ExpectVectorNear(D3DXVECTOR3(0, 1, 0), Row(satellites[i].m_matFrame, 1));
    }
}

TEST_F(SatelliteOrbits, EveryDrawStaysInItsRange) {
    const int choices[] = {1, 3, 4, 5, 6, 7, 12, 15, 17};
    // The largest seed no longer fits 32 bits once multiplied by 10, 100 or 1000, as the seeding
    // does; the ranges must hold there too.
    for (std::uint32_t t : {0u, 1u, 999u, 4000000000u}) {
        Draw(t);
        for (int i = 0; i < SATELLITE_COUNT; ++i) {
            const CSatellite& s = satellites[i];
            // The first four have fixed sizes outside this formula: 0.126 at radius 1.4 would give
            // a factor of 0.01875, above the upper limit.
            if (i >= 4) {
                EXPECT_NE(std::find(std::begin(choices), std::end(choices), slots[i].nMaterial), std::end(choices));
                EXPECT_GE(s.m_fRadius, 1.4f - 1e-5f);
                EXPECT_LE(s.m_fRadius, 7.0f + 1e-5f);
                // Undoes the size formula: radius / 0.7 gives back the drawn distance of 2 to 10,
                // and the division leaves the random factor alone.
                const float fScale = s.m_fSize / ((s.m_fRadius / 0.7f + 6.0f) * 0.12f * 7.0f);
                EXPECT_GE(fScale, 0.01f - 1e-6f);
                EXPECT_LE(fScale, 0.015f + 1e-6f);
            }
            for (int k = 0; k < 2; ++k) {
                EXPECT_GE(s.m_afAngle[k], 0.0f);
                EXPECT_LE(s.m_afAngle[k], kTwoPi + 1e-5f);
            }
            EXPECT_EQ(s.m_afAngle[2], 0.0f);
            const float limits[3][2] = {{20, 100}, {1, 10}, {0.1f, 2}};
            // Speeds are stored in radians with a random sign, so the magnitude is turned back
            // into degrees before it is held against the limits.
            for (int k = 0; k < 3; ++k) {
                const float fDegrees = std::fabs(s.m_afSpeed[k]) / 0.017453292f;
                EXPECT_GE(fDegrees, limits[k][0] - 1e-3f) << i << " " << k;
                EXPECT_LE(fDegrees, limits[k][1] + 1e-3f) << i << " " << k;
            }
        }
    }
}

// Repeats the draws by hand with four generators of its own. One draw more, fewer or in another
// place shifts all later values of that generator, so a change of order changes the orbits a given
// seed produces.
TEST_F(SatelliteOrbits, TheDrawsFollowTheirOrderFromTheFourSeeds) {
    Draw(777);
    // The readings are 777 to 780, scaled by 1, 10, 100 and 1000 and made odd: 777, 7781, 77901
    // and 780001.
    CRandom r1(777 | 1), r2((10 * 778) | 1), r3((100 * 779) | 1), r4((1000 * 780) | 1);
    // Satellites 0 ... 3 draw two angles from the first generator and three signed speeds from the second.
    for (int i = 0; i < 4; ++i) {
        // The values are thrown away; only the advance of the generators matters here.
        r1.RandomFloat(1), r1.RandomFloat(1);
        for (int k = 0; k < 3; ++k) r2.RandomSign(), r2.RandomFloat(1);
    }
    // The components come from three different generators, so their order among themselves is
    // free, but y must leave the second one before the distance does, and x the first before the
    // size.
    const float z = r3.RandomSigned(1), y = r2.RandomSigned(1), x = r1.RandomSigned(1);
    const float s = r2.RandomRange(2, 10);
    // Entries listed twice are twice as likely: 2 in 15 for material 1, 1 in 15 for 17.
    const int choices[15] = {1, 1, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 12, 15, 17};
    const int material = choices[r4.RandomInt(15)];
    const float size = r1.RandomRange(0.01f, 0.015f) * (s + 6) * 0.12f * 7;
    const float angle0 = r1.RandomFloat(360) * 0.017453292f;
    // Sign and magnitude come from the same generator. Separate statements fix which is drawn
    // first; within one product the order would be unspecified.
    const float sign0 = r2.RandomSign();
    const float speed0 = r2.RandomRange(20, 100) * 0.017453292f * sign0;

    const CSatellite& fifth = satellites[4];
    const D3DXVECTOR3 axis(x, y, z);
    ExpectVectorNear(axis * (1.0f / Length(axis)), Row(fifth.m_matFrame, 1));
    EXPECT_FLOAT_EQ(fifth.m_fRadius, 7 * s * 0.1f);
    EXPECT_EQ(slots[4].nMaterial, material);
    EXPECT_FLOAT_EQ(fifth.m_fSize, size);
    EXPECT_FLOAT_EQ(fifth.m_afAngle[0], angle0);
    EXPECT_FLOAT_EQ(fifth.m_afSpeed[0], speed0);
}

// The seeds of successive sets: a fixed seed repeats run after run and still changes from one set
// to the next, so every light-environment load shows new orbits.
TEST_F(SatelliteOrbits, EachSetOfSeedsDrawsNewOrbitsAndAFixedSeedRepeatsThem) {
    struct Case {
        // Zero is a fixed seed as well; only negative values turn to the clock. The number of
        // earlier sets is added, so 7 after 5 sets gives 12.
        int nFixedSeed;
        unsigned nSetsBefore;
        std::uint32_t expected;  // each of the four readings; 0 for the clock's
    } cases[] = {{7, 0, 7}, {7, 1, 8}, {7, 5, 12}, {0, 0, 0}, {-1, 3, 0}};
    for (const Case& c : cases) {
        std::uint32_t seeds[4];
        SatelliteSeeds(c.nFixedSeed, c.nSetsBefore, seeds);
        if (c.nFixedSeed < 0) continue;  // the clock's readings: any value
        for (std::uint32_t seed : seeds) EXPECT_EQ(seed, c.expected) << c.nFixedSeed << " " << c.nSetsBefore;
    }
    const auto orbitsOfSet = [this](unsigned nSetsBefore) {
        std::uint32_t seeds[4];
        SatelliteSeeds(7, nSetsBefore, seeds);
        for (int i = 0; i < SATELLITE_COUNT; ++i) slots[i] = {&satellites[i], -1};
        InitSatelliteOrbits(slots, seeds);
        std::vector<float> orbits;
        for (const CSatellite& sat : satellites)
            orbits.insert(orbits.end(), {sat.m_fRadius, sat.m_afAngle[0], sat.m_afSpeed[0], sat.m_matFrame.m[1][0]});
        return orbits;
    };
    const std::vector<float> first = orbitsOfSet(0);
    // Exact equality of floats is right here, since equal seeds run through the same arithmetic.
    EXPECT_EQ(orbitsOfSet(0), first);
    EXPECT_NE(orbitsOfSet(1), first);
}

}  // namespace
