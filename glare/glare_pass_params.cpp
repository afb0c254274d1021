/*
 * Turns a glare type's luminances and the frame's values into pass switches, blur parameters and
 * weights. The functions keep no state and may be called in any order, but two belong together:
 * ComputeGlareComposeWeights puts a factor 0.25 into each weight and ComputeRestoreGlareScales
 * takes it out again with 1 / 0.25. Ghosts are no compose input and reach the picture by a scale
 * of their own, so they do not switch the compose pass on.
 */
#include "glare/glare_pass_params.h"

#include <algorithm>
#include <cmath>

GLAREPASSES GetGlarePasses(const GLARETYPE& type) {
    const bool bGlare = type.m_fGlareLum > 0.0f;
    const bool bAfterimage = type.m_fAfterimageLum > 0.0f;
    GLAREPASSES passes;
    passes.m_bSourceChain = (bGlare || bAfterimage) &&
                            (type.m_fBloomLum > 0.0f || type.m_fGhostLum > 0.0f || type.m_fStarLum > 0.0f);
    passes.m_bBloom = bGlare && type.m_fBloomLum > 0.0f;
    passes.m_bGhosts = bGlare && type.m_fGhostLum > 0.0f;
    passes.m_bStars = bGlare && type.m_fStarLum > 0.0f;
    passes.m_bAfterimage = bAfterimage;
    passes.m_bCompose = bAfterimage || (bGlare && (type.m_fBloomLum > 0.0f || type.m_fStarLum > 0.0f));
    return passes;
}

float BloomSigma(float fFov, bool bFloatWork) {
    const float a = std::atan(fFov * 0.5f);
    float fSigma = 4.0f * std::pow(2.0f, std::log(0.3f / a));
    // Doubled before the clamp, so the limits hold in both cases: a view of 0.7853982 gives about
    // 3.43, and 6.86 with float work, cut to 5.
    if (bFloatWork) fSigma *= 2.0f;
    return std::min(std::max(fSigma, 1.5f), 5.0f);
}

float BloomGain(float fBloomSigma, float fWorkRatio) { return fBloomSigma * fWorkRatio * 16.0f * 0.1f; }

AFTERIMAGEWEIGHTS ComputeAfterimageWeights(const GLARETYPE& type, float fFrameTime, float fExposure,
                                           float fPrevExposure) {
    const float fFrames = 10.0f * fFrameTime;
    // The exponents multiply to 40 * fFrameTime: at 0.05 s a keep of 0.9 becomes 0.9^2 = 0.81 and
    // a gain of 0.2 becomes 1 - 0.8^2 = 0.36.
    const float fKeepBase = std::pow(std::pow(type.m_fAfterimageKeep, 4.0f), fFrames);
    AFTERIMAGEWEIGHTS weights;
    weights.m_fGain = 1.0f - std::pow(std::pow(1.0f - type.m_fAfterimageGain, 4.0f), fFrames);
    weights.m_fKeep = fPrevExposure > 0.0f ? fKeepBase * fExposure / fPrevExposure : 0.0f;
    return weights;
}

void ComputeGlareComposeWeights(const GLARETYPE& type, float fWorkRatio, bool bRgbe8qWork,
                                float afWeight[NUM_GLARECOMPOSE_INPUTS]) {
    const float B = type.m_fBloomLum;
    afWeight[GLARECOMPOSE_STAR] = 0.25f * (bRgbe8qWork ? 2.0f : 32.0f) * 2.0f * type.m_fStarLum;
    afWeight[GLARECOMPOSE_AFTERIMAGE] = 0.25f * 12.0f * fWorkRatio * 2.0f * type.m_fAfterimageLum;
    afWeight[GLARECOMPOSE_SOURCE2] = 0.25f * 16.0f * B;
    afWeight[GLARECOMPOSE_SOURCE3] = 0.25f * 32.0f * B;
    afWeight[GLARECOMPOSE_SOURCE4] = 0.25f * 16.0f * B;
    const float fBloom = 0.25f * 12.0f * B;
    afWeight[GLARECOMPOSE_BLOOM4] = fBloom * 1.0f;
    afWeight[GLARECOMPOSE_BLOOM3] = fBloom * 1.0f;
    afWeight[GLARECOMPOSE_BLOOM2] = fBloom * 1.1f;
    afWeight[GLARECOMPOSE_BLOOM1] = fBloom * 1.25f;
}

RESTOREGLARESCALES ComputeRestoreGlareScales(const GLARETYPE& type, float fGlareScale) {
    RESTOREGLARESCALES scales;
    scales.m_fGlare = fGlareScale * type.m_fGlareLum * (1.0f / 0.25f);
    scales.m_fGhost = fGlareScale * type.m_fGlareLum * type.m_fGhostLum;
    return scales;
}
