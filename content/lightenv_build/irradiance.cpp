/*
 * Computes diffuse irradiance by brute force: the background is rendered once to a coarse cube and
 * flattened into a list of samples, and each output texel then sums over that whole list. Disc
 * lights join afterwards in closed form. The work grows with the square of both face sizes; 32 and
 * 32 means 6144 texels times 6144 samples.
 */
#include "content/lightenv_build/irradiance.h"

#include <algorithm>
#include <cmath>

CubeFaces ComputeIrradiance(const Environment& env, int faceSize, int sourceSize) {
    // RenderBackground rather than RenderEnvironment, because the lights are added below and would
    // otherwise count twice.
    const CubeFaces source = RenderBackground(env, sourceSize, 2);
    struct Sample {
        Vec3 direction, radiance;
        double solidAngle;
    };
    std::vector<Sample> samples;
    samples.reserve(6 * (std::size_t)sourceSize * sourceSize);
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < sourceSize; ++y)
            for (int x = 0; x < sourceSize; ++x)
                samples.push_back({CubeTexelCentreDirection(f, x, y, sourceSize), source.Texel(f, x, y),
                                   CubeTexelSolidAngle(x, y, sourceSize)});

    CubeFaces irradiance(faceSize);
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < faceSize; ++y)
            for (int x = 0; x < faceSize; ++x) {
                const Vec3 n = CubeTexelCentreDirection(f, x, y, faceSize);
                Vec3 sum;
                double weights = 0;
                for (const Sample& s : samples) {
                    // The solid angle makes up for corner texels covering less of the sphere than
                    // central ones.
                    const double w = Dot(n, s.direction) * s.solidAngle;
                    if (w <= 0) continue;
                    sum += s.radiance * w;
                    weights += w;
                }
                Vec3 e = sum * (1.0 / weights);
                for (const DiscLight& light : env.lights)
                    e += light.radiance *
                         (DiscSolidAngle(light.radius) * std::max(0.0, Dot(n, light.direction)) / M_PI);
                irradiance.Texel(f, x, y) = e;
            }
    return irradiance;
}
