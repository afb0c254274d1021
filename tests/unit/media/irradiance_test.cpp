#include "content/lightenv_build/irradiance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(Irradiance, ConstantEnvironmentGivesItsRadiance) {
    Environment env;
    env.background = [](const Vec3&) { return Vec3{0.25, 1.0, 3.5}; };
    const CubeFaces irradiance = ComputeIrradiance(env, 8, 8);
    for (const Vec3& e : irradiance.texels) {
        EXPECT_NEAR(e.x, 0.25, 1e-9);
        EXPECT_NEAR(e.y, 1.0, 1e-9);
        EXPECT_NEAR(e.z, 3.5, 1e-9);
    }
}

// A single bright spot lights a normal in proportion to the cosine of its angle to the spot,
// and not at all from behind: E(n) = L Ω max(0, n·d) / π. The spot is a disc light (exact) or a
// small bright patch of the background (convolved on the coarse cube).
struct SpotCase {
    const char* name;
    bool asLight;
    double tolerance;  // relative to the peak
};

class IrradianceSpot : public testing::TestWithParam<SpotCase> {};

TEST_P(IrradianceSpot, FollowsTheCosineLaw) {
    const Vec3 spot = Normalize({0.3, 0.8, -0.5});
    const double radius = 4.0 * M_PI / 180.0, radiance = 1000.0;
    Environment env;
    if (GetParam().asLight) {
        env.background = [](const Vec3&) { return Vec3{}; };
        env.lights.push_back({spot, radius, {radiance, radiance, radiance}});
    } else {
        const double edge = std::cos(radius);
        env.background = [=](const Vec3& d) {
            return Dot(d, spot) > edge ? Vec3{radiance, radiance, radiance} : Vec3{};
        };
    }
    // The exact irradiance is normalised as the convolution is: the background part is divided by
    // the discrete weight sum, which is π up to the cube's quadrature error.
    const double peak = radiance * DiscSolidAngle(radius) / M_PI;
    const CubeFaces irradiance = ComputeIrradiance(env, 8, 64);
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const Vec3 n = CubeTexelCentreDirection(f, x, y, 8);
                const double expected = peak * std::max(0.0, Dot(n, spot));
                EXPECT_NEAR(irradiance.Texel(f, x, y).y, expected, GetParam().tolerance * peak)
                    << "face " << f << " texel " << x << "," << y;
            }
}

INSTANTIATE_TEST_SUITE_P(Spots, IrradianceSpot,
                         testing::Values(SpotCase{"DiscLight", true, 1e-9}, SpotCase{"BackgroundPatch", false, 0.04}),
                         [](const testing::TestParamInfo<SpotCase>& info) { return std::string(info.param.name); });

}  // namespace
