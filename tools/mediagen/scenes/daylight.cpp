// A clear day: a blue sky that pales towards the horizon, scattered clouds, a sun some fifty
// thousand times brighter than the zenith sky, and fields stretching to a hazy horizon.
#include "tools/mediagen/noise.h"
#include "tools/mediagen/scene_shapes.h"

namespace {

const Vec3 kSun = DirectionFromDegrees(38, 35);
const Vec3 kSunColour{1.0, 0.93, 0.82};
const Vec3 kHaze{0.95, 1.0, 1.1};

Vec3 Sky(const Vec3& d) {
    const double height = std::fmax(d.y, 0.0);
    const Vec3 zenith{0.09, 0.2, 0.55}, horizon{0.7, 0.8, 0.98};
    Vec3 sky = Lerp(zenith, horizon, std::pow(1.0 - height, 4.0));
    const double toSun = Dot(d, kSun);
    sky += kSunColour * (3.0 * std::exp((toSun - 1.0) * 4000.0) + 0.6 * std::exp((toSun - 1.0) * 300.0) +
                         0.45 * std::exp((toSun - 1.0) * 8.0));
    // Clouds on a flat layer overhead: fair-weather heaps, thinning towards the horizon.
    const double k = 1.0 / (height + 0.08);
    const Vec3 p{d.x * k * 0.9, 0.0, d.z * k * 0.9};
    const double density = Smoothstep(0.12, 0.5, Fbm(p + Vec3{3.1, 7.7, 1.3}, 6, 41)) * Smoothstep(0.0, 0.12, height);
    const double shade = 0.55 + 0.45 * Smoothstep(-0.3, 0.6, Fbm(p * 2.0, 4, 43)) + 0.6 * std::exp((toSun - 1.0) * 6.0);
    return Lerp(sky, Vec3{1.5, 1.5, 1.55} * shade, density);
}

Vec3 Ground(const Vec3& d) {
    // Eye 2 above the ground: fields of grass and crops in patches, fading into the haze.
    const double k = 2.0 / -d.y;
    const Vec3 p{d.x * k, 0.0, d.z * k};
    const Vec3 warped = p + Vec3{Fbm(p * 0.05, 3, 55), 0, Fbm(p * 0.05, 3, 57)} * 6.0;
    const double field = Hash01((std::uint32_t)((int)std::floor(warped.x / 9.0 + 1000) * 7919 +
                                                (int)std::floor(warped.z / 6.0 + 1000)),
                                51);
    const Vec3 crops[3] = {{0.05, 0.1, 0.03}, {0.16, 0.14, 0.05}, {0.1, 0.075, 0.04}};
    const Vec3 grass = crops[(int)(field * 2.999)] * (0.85 + 0.3 * Hash01((std::uint32_t)(field * 1e6), 59));
    const Vec3 ground = grass * (0.8 + 0.35 * Fbm(p * 0.6, 5, 53));
    return Lerp(kHaze * 0.6, ground, std::exp(-std::sqrt(p.x * p.x + p.z * p.z) / 300.0));
}

Vec3 Background(const Vec3& d) { return d.y >= 0 ? Sky(d) : Ground(d); }

}  // namespace

Environment BuildDaylight() {
    Environment env;
    env.background = Background;
    env.lights.push_back({kSun, 0.4 * M_PI / 180.0, kSunColour * 15000.0});
    return env;
}
