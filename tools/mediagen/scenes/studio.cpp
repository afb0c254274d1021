// A dark photographic studio: a large key softbox, a tall strip light, a dim overhead panel,
// a grey floor, and a few bare lamps that are tiny but very intense.
#include "tools/mediagen/noise.h"
#include "tools/mediagen/scene_shapes.h"

namespace {

struct Softbox {
    Panel panel;
    Vec3 radiance;
};

const Softbox kSoftboxes[] = {
    {{DirectionFromDegrees(28, -50), 0.42, 0.55, 0.04}, {42, 40, 37}},
    {{DirectionFromDegrees(12, 75), 0.12, 0.75, 0.02}, {16, 17, 19}},
    {{DirectionFromDegrees(80, 0), 0.5, 0.5, 0.1}, {5, 5, 5}},
};

Vec3 Background(const Vec3& d) {
    Vec3 room = d.y < -0.05 ? Vec3{0.03, 0.03, 0.032} * (0.9 + 0.1 * Fbm(d * 30.0, 3, 71))
                            : Vec3{0.012, 0.012, 0.013} * (1.0 + 0.5 * std::exp(-std::fabs(d.y) * 6.0));
    for (const Softbox& box : kSoftboxes) {
        double u, v;
        const double cover = box.panel.Coverage(d, &u, &v);
        if (cover > 0) room = Lerp(room, box.radiance * (1.0 - 0.2 * (u * u + v * v) * 0.5), cover);
    }
    return room;
}

}  // namespace

Environment BuildStudio() {
    Environment env;
    env.background = Background;
    const double degree = M_PI / 180.0;
    env.lights.push_back({DirectionFromDegrees(10, 150), 0.3 * degree, {9000, 7400, 5200}});
    env.lights.push_back({DirectionFromDegrees(45, 120), 0.25 * degree, {11000, 11500, 12500}});
    env.lights.push_back({DirectionFromDegrees(5, -130), 0.35 * degree, {6500, 5200, 3600}});
    env.lights.push_back({DirectionFromDegrees(62, -170), 0.2 * degree, {14000, 13000, 12000}});
    return env;
}
