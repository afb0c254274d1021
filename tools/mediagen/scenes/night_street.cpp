// Night in a town: two rows of street lamps running ahead into the distance, the lights of
// the town along the horizon, a moon and stars over a dark blue sky. Several stops darker than
// the day, and full of small point lights.
#include "tools/mediagen/noise.h"
#include "tools/mediagen/scene_shapes.h"

namespace {

const Vec3 kMoon = DirectionFromDegrees(32, -60);
// Street lamps: heads 0.12 m across, 4 m up, every 18 m on both sides of the road, 5 m out.
const double kEyeHeight = 1.7, kLampHeight = 4.0, kLampOffset = 5.0, kLampSpacing = 18.0;
const int kLampsPerSide = 14;
double LampZ(int side, int i) { return 8.0 + kLampSpacing * i + (side > 0 ? kLampSpacing / 2 : 0.0); }

Vec3 Background(const Vec3& d) {
    if (d.y < 0) {
        // Wet road and pavements: dark, with a pool of orange light under each lamp ahead.
        const double k = kEyeHeight / -d.y;
        const double x = d.x * k, z = d.z * k;
        double pools = 0;
        for (int side = -1; side <= 1; side += 2) {
            const double first = LampZ(side, 0);
            const double i = std::fmax(0.0, std::fmin(kLampsPerSide - 1.0, std::round((z - first) / kLampSpacing)));
            const double dx = x - kLampOffset * side, dz = z - LampZ(side, (int)i);
            pools += std::exp(-(dx * dx + dz * dz) / 8.0);
        }
        return Vec3{0.002, 0.002, 0.0025} + Vec3{0.02, 0.011, 0.004} * pools * (0.7 + 0.3 * Fbm({x, 0, z}, 3, 81));
    }
    const double height = d.y;
    Vec3 sky = Lerp(Vec3{0.0015, 0.0025, 0.007}, Vec3{0.03, 0.018, 0.01}, std::exp(-height * 14.0));
    // A silhouette of roofs along the horizon hides the lower sky glow.
    const double roofs = 0.035 + 0.04 * std::fabs(Fbm({AzimuthDegrees(d) / 6.0, 0, 0}, 4, 83));
    if (height < roofs) sky = {0.0015, 0.0012, 0.001};
    const double toMoon = Dot(d, kMoon);
    return sky + Vec3{0.03, 0.033, 0.04} * std::exp((toMoon - 1.0) * 900.0);
}

}  // namespace

Environment BuildNightStreet() {
    Environment env;
    env.background = Background;
    const double degree = M_PI / 180.0;
    env.lights.push_back({kMoon, 0.26 * degree, {300, 310, 340}});
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < kLampsPerSide; ++i) {
            const Vec3 position{kLampOffset * side, kLampHeight - kEyeHeight, LampZ(side, i)};
            const double distance = Length(position);
            env.lights.push_back({Normalize(position), std::atan(0.06 / distance), {900, 520, 180}});
        }
    // The town along the horizon: warm, white and a few coloured lights.
    const Vec3 colours[4] = {{1.0, 0.58, 0.22}, {1.0, 0.95, 0.85}, {0.35, 0.55, 1.0}, {1.0, 0.25, 0.2}};
    for (std::uint32_t i = 0; i < 260; ++i) {
        const double azimuth = 360.0 * Hash01(i, 91);
        const double elevation = 0.3 + 1.6 * Hash01(i, 92) * Hash01(i, 93);
        const int kind = Hash01(i, 94) < 0.6 ? 0 : Hash01(i, 95) < 0.75 ? 1 : 2 + (int)(Hash01(i, 96) * 1.999);
        const double brightness = 60.0 + 400.0 * Hash01(i, 97) * Hash01(i, 98);
        env.lights.push_back({DirectionFromDegrees(elevation, azimuth), 0.03 * degree, colours[kind] * brightness});
    }
    // Stars: dim and tiny, more of them higher up.
    for (std::uint32_t i = 0; i < 500; ++i) {
        const double lowest = std::sin(8.0 * M_PI / 180.0);  // evenly over the sky above 8 degrees
        const double elevation = std::asin(lowest + (1.0 - lowest) * Hash01(i, 101)) * 180.0 / M_PI;
        const double brightness = 4.0 + 120.0 * std::pow(Hash01(i, 102), 6.0);
        env.lights.push_back({DirectionFromDegrees(elevation, 360.0 * Hash01(i, 103)), 0.03 * degree,
                              Vec3{0.9 + 0.1 * Hash01(i, 104), 0.95, 1.0} * brightness});
    }
    return env;
}
