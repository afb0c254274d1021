/*
 * Renders an environment in two passes: the background is point-sampled into fresh faces, then the
 * disc lights are added on top. The second pass turns each disc into points, finds each point's
 * texel with CubeFaceCoordinates and adds an equal share of the disc's energy there. AddDiscLights
 * accumulates, so running it twice on the same faces doubles the lights.
 */
#include "content/lightenv_build/environment.h"

#include <algorithm>
#include <cmath>

double DiscSolidAngle(double radius) { return 2.0 * M_PI * (1.0 - std::cos(radius)); }

CubeFaces RenderBackground(const Environment& env, int faceSize, int samples, const ProgressFunction& progress) {
    CubeFaces faces(faceSize);
    const double weight = 1.0 / (samples * samples);
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < faceSize; ++y)
            for (int x = 0; x < faceSize; ++x) {
                Vec3 sum;
                for (int j = 0; j < samples; ++j)
                    for (int i = 0; i < samples; ++i) {
                        // Samples sit at the centres of equal sub-cells: with samples = 2 they
                        // fall at 0.25 and 0.75 of the texel.
                        const double s = 2.0 * (x + (i + 0.5) / samples) / faceSize - 1.0;
                        const double t = 2.0 * (y + (j + 0.5) / samples) / faceSize - 1.0;
                        sum += env.background(Normalize(CubeTexelDirection(f, s, t)));
                    }
                faces.Texel(f, x, y) = sum * weight;
                if (progress && x == faceSize - 1) progress((f * faceSize + y + 1) / (6.0 * faceSize));
            }
    return faces;
}

void AddDiscLights(const std::vector<DiscLight>& lights, CubeFaces& faces) {
    const int size = faces.size;
    const double texelAngle = 0.5 * M_PI / size;  // at the face centre, the largest
    for (const DiscLight& light : lights) {
        // A grid over the disc's tangent square, a quarter texel apart (one point for a disc far
        // below a texel); only points inside the disc count.
        const int n = std::clamp((int)std::ceil(8.0 * light.radius / texelAngle), 1, 64);
        const Vec3 d = light.direction;
        // The helper axis must not be nearly parallel to d, or the cross product would be too
        // short to normalise.
        const Vec3 helper = std::fabs(d.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        const Vec3 u = Normalize(Cross(helper, d)), v = Cross(d, u);
        std::vector<Vec3> points;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const double a = (2.0 * (i + 0.5) / n - 1.0), b = (2.0 * (j + 0.5) / n - 1.0);
                if (n > 1 && a * a + b * b > 1.0) continue;
                const double r = std::tan(light.radius);
                points.push_back(d + u * (a * r) + v * (b * r));
            }
        // Dividing by the number of points kept makes their sum the disc's whole energy, however
        // many the circle test dropped.
        const Vec3 energyPerPoint = light.radiance * (DiscSolidAngle(light.radius) / points.size());
        for (const Vec3& p : points) {
            int face;
            double s, t;
            CubeFaceCoordinates(p, face, s, t);
            // s = 1 gives x = size, one past the last texel, hence the clamp.
            const int x = std::clamp((int)((s + 1.0) * 0.5 * size), 0, size - 1);
            const int y = std::clamp((int)((t + 1.0) * 0.5 * size), 0, size - 1);
            // Dividing by the texel's solid angle turns energy back into radiance.
            faces.Texel(face, x, y) += energyPerPoint * (1.0 / CubeTexelSolidAngle(x, y, size));
        }
    }
}

CubeFaces RenderEnvironment(const Environment& env, int faceSize, int samples, const ProgressFunction& progress) {
    CubeFaces faces = RenderBackground(env, faceSize, samples, progress);
    AddDiscLights(env.lights, faces);
    return faces;
}
