// Lens ghost parameters: the scales and tints of the sixteen ghosts for a field of view.
//
// What it is for: the processor side of the ghost step of the glare renderer. Ghosts are
// copies of the bright image scaled about the image centre (negative scales mirror them); the
// scales and tints drift with the field of view and the lens parameter, so ghosts slide and
// change colour while the user zooms or focuses.
// What it is not: no drawing, no choice of source textures; the renderer passes these values
// to the two ghost passes of the texture utilities.
// How it is used: ComputeGhostParams once per frame in which ghosts are drawn.
#pragma once

#include "platform/d3dx/d3dx9_math.h"

constexpr int NUM_GHOSTS_PER_PASS = 8;

// From this ghost distortion on, the ghosts are those of a cheap lens: sharper sources,
// distorted first-pass ghosts, other second-pass scales.
constexpr float GHOST_DISTORTED_LENS = 0.03f;

struct GHOSTPASS {
    float m_afScale[NUM_GHOSTS_PER_PASS];
    D3DXVECTOR4 m_avColor[NUM_GHOSTS_PER_PASS];  // alpha 0
};

struct GHOSTPARAMS {
    bool m_bDistorted;    // fGhostDistort >= GHOST_DISTORTED_LENS
    float m_fDistortion;  // displacement of the first-pass ghost centres
    GHOSTPASS m_First;    // eight ghosts of the bright image, already scaled by fWorkRatio
    GHOSTPASS m_Second;   // eight copies of the first pass's whole ghost image
};

void ComputeGhostParams(float fFov, float fLensParam, float fGhostDistort, float fWorkRatio, GHOSTPARAMS* pOut);
