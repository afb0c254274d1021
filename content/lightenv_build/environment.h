// Procedural light environments: a smooth background plus small, very bright discs.
//
// What it is for: describing the generator's skies, rooms and night scenes as functions of
// direction (+Y up, +Z ahead, left-handed like the renderer) and rendering them onto cube faces.
// Sources far smaller than a texel (a sun, a lamp) are kept apart from the background, because
// glare needs them small and intense, and because their energy must land in the picture
// exactly, whatever their size: each disc is sampled on its own and its radiance times its
// solid angle is spread over the texels the samples fall in.
// What it is not: a renderer of geometry; backgrounds are plain functions of direction.
// How it is used: Environment env; env.background = [](Vec3 d) { ... }; env.lights.push_back(
// ...); RenderEnvironment(env, 256) gives level 0; ComputeIrradiance (irradiance.h) the diffuse
// picture.
#pragma once

#include "content/lightenv_build/cube_faces.h"
#include "content/lightenv_build/vec3.h"

#include <functional>
#include <vector>

struct DiscLight {
    Vec3 direction;  // towards the light, normalised
    double radius;   // angular radius in radians
    Vec3 radiance;   // RGB radiance across the disc
};

struct Environment {
    std::function<Vec3(const Vec3&)> background;  // radiance seen in a normalised direction
    std::vector<DiscLight> lights;
};

// Told the fraction of a long piece of work that is done, 0 ... 1.
using ProgressFunction = std::function<void(double)>;

// Solid angle of a disc of angular radius r.
double DiscSolidAngle(double radius);

// Background averaged over `samples` × `samples` points per texel; `progress` (if any) hears
// after every row of texels.
CubeFaces RenderBackground(const Environment& env, int faceSize, int samples, const ProgressFunction& progress = {});
// Adds every disc light's energy to the faces (see the header comment).
void AddDiscLights(const std::vector<DiscLight>& lights, CubeFaces& faces);
// Background with `samples` × `samples` samples per texel, then the lights.
CubeFaces RenderEnvironment(const Environment& env, int faceSize, int samples = 2,
                            const ProgressFunction& progress = {});
