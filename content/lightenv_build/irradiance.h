// Diffuse irradiance of a light environment, as the irradiance cube map stores it.
//
// What it is for: the irradiance picture of every generated light environment. Each texel
// holds, for the normal n through it, (1/π) ∫ L(ω) max(0, n·ω) dω: the cosine-weighted mean of
// the radiance over the hemisphere around n. The 1/π makes a constant environment of radiance L
// give irradiance L, which is what the lighting effect multiplies a diffuse albedo by.
// The background is convolved from a coarse cube (a cosine lobe needs no fine detail), with the
// discrete weights normalised so that a constant background gives exactly its constant; disc
// lights add their radiance × solid angle × max(0, n·d) / π exactly, however small they are.
// What it is not: a general filter; no specular lobes.
// How it is used: CubeFaces irradiance = ComputeIrradiance(env, 32);
#pragma once

#include "content/lightenv_build/cube_faces.h"
#include "content/lightenv_build/environment.h"

// Irradiance faces of `faceSize` texels; the background is sampled on faces of `sourceSize`.
CubeFaces ComputeIrradiance(const Environment& env, int faceSize, int sourceSize = 32);
