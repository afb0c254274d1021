/*
 * Derives the scales and colours of both ghost passes from cosines of the lens parameter and the
 * logarithm of an angle taken from the field of view. Each pass is built as a table of scales and
 * a table of brightness factors, which FillGhostPass combines with the fixed base colours. No
 * state is kept, so equal arguments give equal ghosts.
 */
#include "glare/ghost_params.h"

#include <cmath>

namespace {

// Base colours of the ghosts, before their drifting factors.
const D3DXVECTOR4 s_avFirstPassColor[NUM_GHOSTS_PER_PASS] = {
    {1.0f, 0.7f, 0.5f, 0.0f}, {0.7f, 1.0f, 0.7f, 0.0f},
    {1.0f, 1.0f, 1.0f, 0.0f}, {0.8f, 0.8f, 1.0f, 0.0f},
    {1.0f, 0.5f, 0.5f, 0.0f}, {0.7f, 0.7f, 0.7f, 0.0f},
    {1.0f, 1.0f, 1.0f, 0.0f}, D3DXVECTOR4(0.3f, 0.3f, 1.0f, 0.0f) * 8.0f,
};

const D3DXVECTOR4 s_avSecondPassColor[NUM_GHOSTS_PER_PASS] = {
    {1.0f, 1.0f, 1.0f, 0.0f},   {0.8f, 0.8f, 0.8f, 0.0f},
    {1.0f, 1.0f, 1.0f, 0.0f},   {0.6f, 0.3f, 0.3f, 0.0f},
    {0.25f, 0.5f, 0.25f, 0.0f}, {0.12f, 0.12f, 0.3f, 0.0f},
    {0.7f, 0.4f, 1.0f, 0.0f},   D3DXVECTOR4(0.3f, 0.3f, 1.0f, 0.0f) * 1.5f,
};

void FillGhostPass(const float afScale[NUM_GHOSTS_PER_PASS], const D3DXVECTOR4 avBaseColor[NUM_GHOSTS_PER_PASS],
                   const float afColorFactor[NUM_GHOSTS_PER_PASS], GHOSTPASS* pPass) {
    for (int k = 0; k < NUM_GHOSTS_PER_PASS; ++k) {
        pPass->m_afScale[k] = afScale[k];
        // The factor multiplies all four components; alpha stays 0 because the base colours have
        // alpha 0.
        pPass->m_avColor[k] = avBaseColor[k] * afColorFactor[k];
    }
}

}  // namespace

// fFov must be above 0, as the angle a is both divided by and put through a logarithm.
void ComputeGhostParams(float fFov, float fLensParam, float fGhostDistort, float fWorkRatio, GHOSTPARAMS* pOut) {
    const float a = std::atan(fFov * 0.5f);
    const float L = std::log2(a);
    const float A = fLensParam;
    const bool bDistorted = fGhostDistort >= GHOST_DISTORTED_LENS;
    pOut->m_bDistorted = bDistorted;
    // A narrower field gives a larger displacement: distortion 0.03 with fFov 1 gives a of about
    // 0.464 and a result of about 0.0032.
    pOut->m_fDistortion = fGhostDistort / a * 0.05f;

    // These cosines are shared between scales and colours, often of different ghosts: k1 sizes
    // ghost 1 and tints ghost 4.
    const float k1 = std::cos(1.5f * L - 2.0f * A);
    const float k3 = std::cos(0.9f * A - 2.5f * L);
    const float k4 = std::cos(1.6f * A - 0.2f - 0.9f * L);
    const float k5 = std::cos(1.9f * A + 1.25f * L + 1.2f);

    // Each bracket stays positive over the cosine's range, so all eight ghosts remain mirrored;
    // ghost 1 moves between -0.35 and -0.7.
    const float afFirstScale[NUM_GHOSTS_PER_PASS] = {
        -0.58f,
        -0.7f * (0.25f * k1 + 0.75f),
        -1.0f,
        -0.5f * (0.5f * k3 + 1.5f),
        -0.84f * (0.25f * k4 + 0.7f),
        -0.25f,
        -0.35f * (0.4f * std::cos(0.4f - 1.1f * A - 1.3f * L) + 1.2f),
        -0.62f * (0.5f * k5 + 1.0f),
    };
    // Every first-pass colour carries the work range; a cheap lens dims its three sharpest.
    const float fWork = 2.0f * fWorkRatio;
    const float fSharp = bDistorted ? fWork * 0.25f : fWork;
    const float afFirstColor[NUM_GHOSTS_PER_PASS] = {
        fSharp,
        (0.3f * std::cos(1.5f * L + 0.2f * A - 0.5f) + 0.7f) * fSharp,
        (0.3f * k3 + 0.7f) * fSharp,
        fWork,
        (0.3f * k1 + 0.7f) * fWork,
        (0.25f * k5 + 0.75f) * fWork,
        (0.3f * std::cos(0.1f - (0.7f * A + 1.2f * L)) + 0.7f) * fWork,
        (0.5f * k4 + 1.0f) * fWork,
    };
    FillGhostPass(afFirstScale, s_avFirstPassColor, afFirstColor, &pOut->m_First);

    // Distortion turns ghosts 4 and 5 from enlarged upright copies into mirrored ones.
    const float afSecondScale[NUM_GHOSTS_PER_PASS] = {
        1.0f, 0.2f, -0.25f, -0.75f, bDistorted ? -1.5f : 2.0f, bDistorted ? -1.0f : 3.0f, 2.5f, -3.5f,
    };
    const float fColor4 = 0.25f * std::cos(1.9f * A + 0.25f * L + 1.2f) + 0.95f;
    // fWorkRatio is left out here because the first pass's image, which these ghosts copy, already
    // carries it.
    const float afSecondColor[NUM_GHOSTS_PER_PASS] = {
        (0.25f * std::cos(0.9f * A + 0.3f * L + 0.5f) + 0.95f) * 2.0f,
        (0.25f * std::cos(0.2f * A - 1.5f * L) + 0.95f) * 2.0f,
        2.0f,
        (0.25f * std::cos(2.5f * L - A) + 0.95f) * 2.0f,
        (bDistorted ? fColor4 * 0.25f : fColor4) * 2.0f,
        (bDistorted ? 3.0f : 1.0f) * 2.0f,
        2.0f,
        2.0f,
    };
    FillGhostPass(afSecondScale, s_avSecondPassColor, afSecondColor, &pOut->m_Second);
}
