// The default light environment: a stone hall lit by stained-glass windows and a ring of
// lamps. Warm stone and coloured glass look well in a polished sphere; the lamps are small and
// thousands of times brighter than the walls, so the glare shows stars and ghosts.
#include "tools/mediagen/noise.h"
#include "tools/mediagen/scene_shapes.h"

namespace {

const Vec3 kStone{0.19, 0.145, 0.1};
const Vec3 kGlass[5] = {{0.3, 0.45, 1.5}, {0.35, 0.55, 1.6}, {1.4, 0.3, 0.2}, {1.5, 1.15, 0.45}, {0.55, 1.0, 0.6}};

// Tall arched windows: panes of coloured glass in a lead grid.
Vec3 Windows(Vec3 d, double elevation, double azimuth) {
    const double spacing = 45.0, halfWidth = 6.0, bottom = 8.0, springing = 40.0;
    const double offset = WrapDegrees(azimuth - 22.5);
    const double nearest = std::round(offset / spacing) * spacing;
    const double da = offset - nearest;
    if (std::fabs(da) >= halfWidth) return {};
    const double top = springing + std::sqrt(halfWidth * halfWidth - da * da) * 1.2;
    if (elevation < bottom || elevation > top) return {};
    const double paneU = (da + halfWidth) / 1.5, paneV = (elevation - bottom) / 2.0;
    const double lead = std::fmin(std::fabs(paneU - std::round(paneU)), std::fabs(paneV - std::round(paneV)));
    const std::uint32_t pane = (std::uint32_t)((int)std::floor(paneU) * 31 + (int)std::floor(paneV) * 7 +
                                               (int)(nearest + 360) * 13);
    const Vec3 glass = kGlass[(int)(Hash01(pane, 7) * 4.999)];
    const double streaks = (0.7 + 0.3 * Fbm(d * 40.0, 3, 11)) * (0.6 + 0.4 * Hash01(pane, 9));
    const double frame = Smoothstep(0.0, 0.6, halfWidth - std::fabs(da)) * Smoothstep(0.0, 0.6, top - elevation) *
                         Smoothstep(0.0, 0.6, elevation - bottom);
    return glass * (4.0 * streaks * Smoothstep(0.04, 0.12, lead) * frame);
}

// A round window high behind the viewer, brighter than the others.
Vec3 RoseWindow(Vec3 d) {
    const Vec3 centre = DirectionFromDegrees(40, 180);
    const double angle = std::acos(std::fmin(1.0, Dot(d, centre))) * 180.0 / M_PI;
    if (angle > 11.0) return {};
    const Vec3 right = Normalize(Cross({0, 1, 0}, centre)), up = Cross(centre, right);
    const double spoke = std::atan2(Dot(d, up), Dot(d, right)) * 12.0 / M_PI;  // 24 spokes
    const double ring = angle / 2.2;
    const double lead = std::fmin(std::fabs(spoke - std::round(spoke)) * (0.3 + angle / 11.0),
                                  std::fabs(ring - std::round(ring)));
    const Vec3 glass = kGlass[(int)(Hash01((std::uint32_t)((int)ring * 5 + ((int)std::floor(spoke) & 1)), 3) * 4.999)];
    return glass * (6.0 * Smoothstep(0.03, 0.1, lead) * Smoothstep(0.0, 0.5, 11.0 - angle));
}

Vec3 Background(const Vec3& d) {
    const double elevation = ElevationDegrees(d), azimuth = AzimuthDegrees(d);
    if (d.y < -0.02) {
        // Polished floor, eye 1.6 above it: large tiles in two stones, fading into the distance.
        const double k = 1.6 / -d.y;
        const double px = d.x * k, pz = d.z * k;
        const bool dark = ((int)std::floor(px / 1.2) + (int)std::floor(pz / 1.2)) & 1;
        const double veins = 0.8 + 0.2 * Fbm({px * 2.0, 0, pz * 2.0}, 4, 5);
        const Vec3 tile = (dark ? Vec3{0.045, 0.035, 0.03} : Vec3{0.12, 0.1, 0.08}) * veins;
        const double distance = Smoothstep(4.0, 40.0, std::sqrt(px * px + pz * pz));
        return Lerp(tile, kStone * 0.8, distance);
    }
    if (elevation > 58.0) {
        // Dark vault with pale ribs meeting at the top.
        const double rib = std::fabs(WrapDegrees(azimuth * 8.0)) / 180.0;
        return Lerp({0.03, 0.024, 0.018}, {0.09, 0.07, 0.05},
                    Smoothstep(0.93, 0.99, 1.0 - rib) * (1.0 - Smoothstep(80, 90, elevation)));
    }
    // Walls of warm stone between slender columns, lit from below by the lamps.
    const double column = std::fabs(WrapDegrees(azimuth * 8.0)) / 180.0;  // 0 at a column
    const double stone = 0.75 + 0.35 * Fbm(d * 9.0, 5, 2);
    const double lit = 1.0 + 0.8 * std::exp(-std::fabs(elevation - 18.0) / 12.0);
    Vec3 wall = kStone * (stone * lit * (column < 0.06 ? 1.5 : 1.0));
    const Vec3 glass = Windows(d, elevation, azimuth) + RoseWindow(d);
    if (glass.x + glass.y + glass.z > 0) wall = glass;
    return wall;
}

}  // namespace

Environment BuildGraceHall() {
    Environment env;
    env.background = Background;
    // A ring of candle lamps hung in the hall, at slightly different heights and distances.
    for (int i = 0; i < 12; ++i) {
        const double elevation = 20.0 + 8.0 * Hash01(i, 21), azimuth = i * 30.0 + 8.0 * Hash01(i, 22);
        const double warmth = 0.9 + 0.1 * Hash01(i, 23);
        env.lights.push_back(
            {DirectionFromDegrees(elevation, azimuth), 0.35 * M_PI / 180.0, Vec3{9000, 6200, 2900} * warmth});
    }
    // Two lanterns on the floor, nearer and larger.
    env.lights.push_back({DirectionFromDegrees(-12, 35), 0.6 * M_PI / 180.0, {5200, 3800, 1900}});
    env.lights.push_back({DirectionFromDegrees(-10, -140), 0.6 * M_PI / 180.0, {5200, 3800, 1900}});
    return env;
}
