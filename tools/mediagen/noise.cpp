/*
 * Hashes integer lattice points to fixed values, blends the eight corners around a point and sums
 * such noise over octaves. No state is kept, so results depend on the arguments alone.
 */
#include "tools/mediagen/noise.h"

#include <cmath>

namespace {

// Each step can be undone, so different inputs give different outputs; zero stays zero.
std::uint32_t Mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

double LatticeValue(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    std::uint32_t h = Mix(seed ^ 0x9e3779b9u);
    h = Mix(h ^ (std::uint32_t)x);
    h = Mix(h ^ (std::uint32_t)y);
    h = Mix(h ^ (std::uint32_t)z);
    // Maps the full hash range linearly: 0 gives -1 and 4294967295 gives 1.
    return h * (2.0 / 4294967295.0) - 1.0;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without creases.
double Smooth(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

// Both ends can occur, so scaling by n and truncating could yield n itself.
double Hash01(std::uint32_t index, std::uint32_t seed) { return Mix(Mix(seed) ^ index) / 4294967295.0; }

double ValueNoise(Vec3 p, std::uint32_t seed) {
    // Floor, unlike a cast, rounds down below zero: -0.25 lies in cell -1 with fraction 0.75.
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const auto x = (std::int32_t)fx, y = (std::int32_t)fy, z = (std::int32_t)fz;
    const double u = Smooth(p.x - fx), v = Smooth(p.y - fy), w = Smooth(p.z - fz);
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    auto plane = [&](std::int32_t zz) {
        return lerp(lerp(LatticeValue(x, y, zz, seed), LatticeValue(x + 1, y, zz, seed), u),
                    lerp(LatticeValue(x, y + 1, zz, seed), LatticeValue(x + 1, y + 1, zz, seed), u), v);
    };
    return lerp(plane(z), plane(z + 1), w);
}

double Fbm(Vec3 p, int octaves, std::uint32_t seed) {
    double sum = 0, amplitude = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * ValueNoise(p, seed + (std::uint32_t)i * 101u);
        total += amplitude;
        amplitude *= 0.5;
        p = p * 2.03;
    }
    // Three octaves divide by 1.75. `octaves` must be at least 1, or this is 0 / 0.
    return sum / total;
}
