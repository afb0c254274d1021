/*
 * Builds the offset and weight tables for one blur axis from a Gaussian kernel. The two filtered
 * builders share one routine that merges neighbouring texels into single taps, while the point
 * builder gives every texel its own tap. Both routes sum the raw weights as they go and divide by
 * that total at the end. A constant factor in the kernel, such as the exp(-gamma / 2) that fGamma
 * brings, therefore cancels out.
 */
#include "hdr/gaussian_taps.h"

#include <cmath>

namespace {
constexpr float kLog2e = 1.44269504f;

// Tap 0 and nPairs filtered pairs on each side, normalised.
UINT MakeFilteredTaps(float* afOffset, float* afWeight, UINT nPairs, UINT n, float fSigma, float fGamma, float fDelta) {
    const float k0 = GaussianKernel(0.0f, fSigma, fGamma);
    afOffset[0] = 0.0f;
    afWeight[0] = 0.5f * k0;
    float fTotal = 0.5f * k0;
    for (UINT i = 0; i < nPairs; ++i) {
        const float a = GaussianKernel(float(2 * i + 1) * fDelta, fSigma, fGamma);
        const float b = GaussianKernel(float(2 * i + 2) * fDelta, fSigma, fGamma);
        const float s = a + b;
        // A bilinear sample at 2i + 2 - r gives texel 2i + 1 the share r and texel 2i + 2 the
        // share 1 - r. With i = 0, a = 3 and b = 1, r is 0.75 and the tap sits at 1.25. If both
        // kernel values underflow to 0, r = 0 avoids 0 / 0.
        const float r = s > 0.0f ? a / s : 0.0f;
        const float p = float(2 * i + 2) - r;
        afOffset[1 + i] = p / float(n);
        afOffset[1 + nPairs + i] = -p / float(n);
        afWeight[1 + i] = afWeight[1 + nPairs + i] = 0.5f * s;
        // The taps on the two sides weigh 0.5 * s each, so the pair adds s.
        fTotal += s;
    }
    const UINT nTaps = 1 + 2 * nPairs;
    for (UINT i = 0; i < nTaps; ++i) afWeight[i] /= fTotal;
    return nTaps;
}
}  // namespace

float GaussianKernel(float x, float fSigma, float fGamma) {
    const float fSigma2 = fSigma * fSigma;
    return std::exp2(-(x * x + fGamma * fSigma2) * (1.0f / (2.0f * fSigma2)) * kLog2e);
}

UINT MakeGaussianTaps15(float afOffset[GAUSSIAN_TAPS_15], float afWeight[GAUSSIAN_TAPS_15], UINT n, float fSigma,
                        float fGamma, float fDelta) {
    return MakeFilteredTaps(afOffset, afWeight, 7, n, fSigma, fGamma, fDelta);
}

UINT MakeGaussianTaps9(float afOffset[GAUSSIAN_TAPS_9], float afWeight[GAUSSIAN_TAPS_9], UINT n, float fSigma,
                       float fGamma, float fDelta) {
    return MakeFilteredTaps(afOffset, afWeight, 4, n, fSigma, fGamma, fDelta);
}

UINT MakeGaussianTapsPoint15(float afOffset[GAUSSIAN_TAPS_15], float afWeight[GAUSSIAN_TAPS_15], UINT n, float fSigma,
                             float fGamma, float fDelta) {
    const float k0 = GaussianKernel(0.0f, fSigma, fGamma);
    afOffset[0] = 0.0f;
    afWeight[0] = 0.5f * k0;
    float fTotal = 0.5f * k0;
    for (UINT i = 0; i < 7; ++i) {
        const float k = GaussianKernel(float(i + 1) * fDelta, fSigma, fGamma);
        afOffset[1 + i] = float(i + 1) / float(n);
        afOffset[8 + i] = -float(i + 1) / float(n);
        afWeight[1 + i] = afWeight[8 + i] = k;
        fTotal += 2.0f * k;
    }
    for (UINT i = 0; i < GAUSSIAN_TAPS_15; ++i) afWeight[i] /= fTotal;
    return GAUSSIAN_TAPS_15;
}
