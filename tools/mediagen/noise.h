// Deterministic noise for the procedural media (clouds, marble, stone).
//
// What it is for: repeatable texture detail; the same inputs give the same bits on every run
// and every machine with IEEE doubles, so the generated files never change by themselves.
// What it is not: random numbers for sampling (there is none; every sample grid is regular).
// How it is used: ValueNoise(p, seed) in -1 ... 1; Fbm(p, octaves, seed) sums octaves of it;
// Hash01(i, seed) gives a value in 0 ... 1 for placing things (lamps, stars, windows).
#pragma once

#include "content/lightenv_build/vec3.h"

#include <cstdint>

double Hash01(std::uint32_t index, std::uint32_t seed);
// Smoothly interpolated lattice noise in -1 ... 1.
double ValueNoise(Vec3 p, std::uint32_t seed);
// Octaves of ValueNoise, each of double frequency and half amplitude, normalised to -1 ... 1.
double Fbm(Vec3 p, int octaves, std::uint32_t seed);
