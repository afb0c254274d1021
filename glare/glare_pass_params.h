// Per-frame parameters of the bloom, afterimage and glare-compose passes and of the final
// composite (RestoreGlare).
//
// What it is for: which glare passes a glare type needs, and the few numbers the glare renderer
// computes on the processor from the glare type and the frame's values (field of view, frame
// time, exposures, work range) before it draws bloom, afterimage, the composed glare image and
// the final picture.
// What it is not: no drawing, and nothing of stars or ghosts (glare/star_passes.h,
// glare/ghost_params.h).
// How it is used: call each function where its pass is drawn and hand the values to the
// texture-utility pass.
#pragma once

#include "glare/glare_types.h"

// The passes a glare type needs. A pass that is not needed leaves its images as they were.
struct GLAREPASSES {
    bool m_bSourceChain;  // bright pass and the blurred and reduced copies of it
    bool m_bBloom;
    bool m_bGhosts;
    bool m_bStars;       // also needs streaks; a star without them draws nothing
    bool m_bAfterimage;  // otherwise the afterimage is cleared
    bool m_bCompose;     // otherwise the glare image is cleared
};
GLAREPASSES GetGlarePasses(const GLARETYPE& type);

// Gaussian deviation of the bloom in texels: a wide view gives a narrow bloom; floating-point
// work textures get twice the width. Always within [1.5, 5].
float BloomSigma(float fFov, bool bFloatWork);
// Total gain of each bloom blur.
float BloomGain(float fBloomSigma, float fWorkRatio);

// The afterimage follows A_new = h * S + q * A_prev + AFTERIMAGE_FADE, S the blurred bright pass.
struct AFTERIMAGEWEIGHTS {
    float m_fGain;  // h
    float m_fKeep;  // q, including the exposure change since the previous image was stored
};
// Slightly more than 2^-16 below zero, so that faint remains decay to zero in 16-bit textures.
constexpr float AFTERIMAGE_FADE = -1.5259022e-5f;
// Gain and keep scaled to the frame time (at 40 frames per second they are the glare type's
// own). A previous exposure that is not positive stored nothing usable: q is then 0.
AFTERIMAGEWEIGHTS ComputeAfterimageWeights(const GLARETYPE& type, float fFrameTime, float fExposure,
                                           float fPrevExposure);

// Weights of the textures summed into the glare image, in this order.
enum GLARECOMPOSEINPUT {
    GLARECOMPOSE_STAR,        // star result
    GLARECOMPOSE_AFTERIMAGE,  // the afterimage written this frame
    GLARECOMPOSE_SOURCE2,     // source chain 2, 3, 4
    GLARECOMPOSE_SOURCE3,
    GLARECOMPOSE_SOURCE4,
    GLARECOMPOSE_BLOOM4,  // bloom levels, coarsest first
    GLARECOMPOSE_BLOOM3,
    GLARECOMPOSE_BLOOM2,
    GLARECOMPOSE_BLOOM1,
    NUM_GLARECOMPOSE_INPUTS
};
// The RGBE8Q work encoding stores star images 16 times larger, so its star weight is 16 times
// smaller.
void ComputeGlareComposeWeights(const GLARETYPE& type, float fWorkRatio, bool bRgbe8qWork,
                                float afWeight[NUM_GLARECOMPOSE_INPUTS]);

// Factors of the final picture: glare image and ghost image, for the user's glare scale.
struct RESTOREGLARESCALES {
    float m_fGlare;
    float m_fGhost;
};
RESTOREGLARESCALES ComputeRestoreGlareScales(const GLARETYPE& type, float fGlareScale);
