/*
 * Measures how far a viewing direction falls inside a soft-edged rectangle, and holds the table
 * that pairs each scene's name and description with its builder function.
 */
#include "tools/mediagen/scene_shapes.h"

double Panel::Coverage(Vec3 d, double* u, double* v) const {
    const double along = Dot(d, centre);
    // Directions beside or behind the viewer never meet the plane; `u` and `v` are then left
    // untouched.
    if (along <= 0) return 0;
    // `centre` must be a unit vector and not vertical, or the cross product with the y axis
    // vanishes.
    const Vec3 right = Normalize(Cross({0, 1, 0}, centre)), up = Cross(centre, right);
    const Vec3 q = d * (1.0 / along) - centre;
    const double pu = Dot(q, right) / halfWidth, pv = Dot(q, up) / halfHeight;
    if (u) *u = pu;
    if (v) *v = pv;
    // Back in plane units, so `soft` is equally wide on all sides: half width 0.5 at pu = 0.9
    // leaves 0.05. Outside it is negative, which Smoothstep turns into 0.
    const double edgeU = (1.0 - std::fabs(pu)) * halfWidth, edgeV = (1.0 - std::fabs(pv)) * halfHeight;
    return Smoothstep(0, soft, edgeU) * Smoothstep(0, soft, edgeV);
}

const std::vector<LightEnvironmentScene>& LightEnvironmentScenes() {
    static const std::vector<LightEnvironmentScene> scenes = {
        {"grace", "A stone hall: stained-glass windows, a ring of bright lamps, a polished floor", BuildGraceHall},
        {"daylight", "Clear day: blue sky with clouds, a sun far brighter than the sky, green fields", BuildDaylight},
        {"studio", "Dark studio: two softboxes, an overhead panel and small intense lamps", BuildStudio},
        {"night", "Night street: rows of street lamps, city lights on the horizon, moon and stars", BuildNightStreet},
        {"sunset", "Sunset over the sea: a low sun, coloured cloud bands, glitter on the water", BuildSunset},
    };
    return scenes;
}
