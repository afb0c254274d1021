// Shapes the procedural light environments are drawn from.
//
// What it is for: the vocabulary shared by the scene descriptions in scenes/: angles of a
// direction, soft steps, panels (soft-edged rectangles facing the viewer, like softboxes and
// windows) and a catalogue of the scenes.
// What it is not: the rendering (environment.h) or the irradiance (irradiance.h).
// How it is used: each scenes/<name>.cpp defines one Environment builder; LightEnvironmentScenes()
// lists them with the file names the generator writes.
#pragma once

#include "content/lightenv_build/environment.h"
#include "content/lightenv_build/vec3.h"

#include <string>
#include <vector>

inline double ElevationDegrees(Vec3 d) { return std::asin(std::fmax(-1.0, std::fmin(1.0, d.y))) * 180.0 / M_PI; }
inline double AzimuthDegrees(Vec3 d) { return std::atan2(d.x, d.z) * 180.0 / M_PI; }
// Angle a − b brought into -180 ... 180.
inline double WrapDegrees(double a) { return a - 360.0 * std::floor((a + 180.0) / 360.0); }
inline double Smoothstep(double edge0, double edge1, double x) {
    const double t = std::fmax(0.0, std::fmin(1.0, (x - edge0) / (edge1 - edge0)));
    return t * t * (3 - 2 * t);
}

// A flat rectangle seen in direction `centre`, `halfWidth` × `halfHeight` on the plane at unit
// distance (horizontal edges stay horizontal), with edges softened over `soft`.
struct Panel {
    Vec3 centre;
    double halfWidth, halfHeight, soft;
    // 0 outside, 1 well inside; `u`, `v` receive the position on the panel in -1 ... 1.
    double Coverage(Vec3 d, double* u = nullptr, double* v = nullptr) const;
};

struct LightEnvironmentScene {
    std::string name;         // the .lem file is name + ".lem"
    std::string description;  // written as a comment into the .lem file
    Environment (*build)();
};

Environment BuildGraceHall();
Environment BuildDaylight();
Environment BuildStudio();
Environment BuildNightStreet();
Environment BuildSunset();

// Every light environment the generator writes; the first is the default "grace".
const std::vector<LightEnvironmentScene>& LightEnvironmentScenes();
