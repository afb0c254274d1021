// Sunset over the sea: the sun just above the horizon, an orange glow along it that turns to
// purple and deep blue overhead, bands of cloud lit gold on the sun's side, glitter on the water.
#include "tools/mediagen/noise.h"
#include "tools/mediagen/scene_shapes.h"

namespace {

const double kSunAzimuth = -25.0;
const Vec3 kSun = DirectionFromDegrees(1.8, kSunAzimuth);
const Vec3 kSunColour{1.0, 0.45, 0.13};

Vec3 Sky(const Vec3& d) {
    const double height = std::fmax(d.y, 0.0);
    const double towards = 0.5 + 0.5 * std::cos(WrapDegrees(AzimuthDegrees(d) - kSunAzimuth) * M_PI / 180.0);
    const Vec3 glow = Lerp(Vec3{0.5, 0.22, 0.3}, Vec3{3.2, 1.3, 0.35}, towards * towards);
    const Vec3 high{0.035, 0.05, 0.16};
    Vec3 sky = Lerp(high, glow, std::exp(-height * (6.0 - 2.0 * towards)));
    const double toSun = Dot(d, kSun);
    sky += kSunColour * (10.0 * std::exp((toSun - 1.0) * 700.0) + 1.2 * std::exp((toSun - 1.0) * 20.0));
    // Long bands of cloud, stretched across the sky, dark underneath and lit at their edges.
    const double k = 1.0 / (height + 0.04);
    const Vec3 p{d.x * k * 0.5, 0.0, d.z * k * 2.2};
    const double density = Smoothstep(0.05, 0.45, Fbm(p + Vec3{5.3, 0, 2.9}, 6, 61)) * Smoothstep(0.01, 0.06, height) *
                           (1.0 - Smoothstep(0.35, 0.7, height));
    const double rim = std::pow(towards, 3.0) * (0.4 + 0.6 * Smoothstep(-0.2, 0.5, Fbm(p * 3.0, 3, 63)));
    const Vec3 cloud = Lerp(Vec3{0.18, 0.08, 0.14}, Vec3{4.5, 1.9, 0.7}, rim) + Vec3{0.25, 0.1, 0.2} * (1.0 - height);
    return Lerp(sky, cloud, density);
}

Vec3 Sea(const Vec3& d) {
    // The water mirrors the sky faintly (more towards the horizon) and breaks the sun's
    // reflection into a glittering path.
    const double grazing = std::pow(1.0 + d.y, 8.0);
    const Vec3 mirrored = Sky({d.x, -d.y, d.z}) * (0.04 + 0.5 * grazing);
    const double k = 1.0 / -d.y;
    const double offAxis = WrapDegrees(AzimuthDegrees(d) - kSunAzimuth);
    const double path = std::exp(-offAxis * offAxis / (2.0 + 60.0 * -d.y)) * std::exp(d.y * 12.0);
    const double waves = Smoothstep(0.35, 0.8, ValueNoise({d.x * k * 6.0, 0, d.z * k * 1.5}, 67));
    return Vec3{0.008, 0.012, 0.02} + mirrored + kSunColour * (60.0 * path * waves);
}

Vec3 Background(const Vec3& d) { return d.y >= 0 ? Sky(d) : Sea(d); }

}  // namespace

Environment BuildSunset() {
    Environment env;
    env.background = Background;
    env.lights.push_back({kSun, 0.45 * M_PI / 180.0, kSunColour * 12000.0});
    return env;
}
