// Gaussian kernels of the two-pass blur: tap positions and weights along one axis.
//
// What it is for: the three tap builders the blur chooses between. Filtered builders place each
// tap between two texels so that bilinear filtering weighs both (twice the width for the same
// samples); the point builder samples texel centres, for float textures that many devices
// cannot filter. The kernel is k(x) = exp(-(x^2 + gamma sigma^2) / (2 sigma^2)).
// What it is not: the pass itself (CTexUtil::GaussianBlur).
// How it is used: n = the texture's allocated length along the axis; tap 0 is the centre;
// offsets are in texture-coordinate units; the weights sum to 1. Each returns its tap count.
#pragma once

#include "platform/d3d/d3d9_types.h"

constexpr UINT GAUSSIAN_TAPS_15 = 15;
constexpr UINT GAUSSIAN_TAPS_9 = 9;

// The kernel value, computed as 2^(-(x^2 + gamma sigma^2) / (2 sigma^2) * log2 e).
float GaussianKernel(float x, float fSigma, float fGamma);

// Tap 0 at 0; taps 1..7 at +P_i / n and 8..14 at -P_i / n, P_i = 2i + 2 - r_i between texels
// 2i + 1 and 2i + 2 weighed a : b (r_i = a / (a + b)).
UINT MakeGaussianTaps15(float afOffset[GAUSSIAN_TAPS_15], float afWeight[GAUSSIAN_TAPS_15], UINT n, float fSigma,
                        float fGamma, float fDelta);
// The same with four pairs: taps 1..4 positive, 5..8 negative.
UINT MakeGaussianTaps9(float afOffset[GAUSSIAN_TAPS_9], float afWeight[GAUSSIAN_TAPS_9], UINT n, float fSigma,
                       float fGamma, float fDelta);
// Texel centres: taps 1..7 at +(i + 1) / n, 8..14 at -(i + 1) / n; the centre weighs half its
// kernel value.
UINT MakeGaussianTapsPoint15(float afOffset[GAUSSIAN_TAPS_15], float afWeight[GAUSSIAN_TAPS_15], UINT n, float fSigma,
                             float fGamma, float fDelta);
