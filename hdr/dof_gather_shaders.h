// GLSL sources of the depth-of-field gather programs and of the reduction that builds the
// pre-filtered mip chain of their source (members of TEXSHADERSET).
//
// Each gather reads the pixel's colour and blur amount b0 (alpha) from s0 at t0 and gathers n
// samples at t0 + b x c0.xy x c[k].xy, k = 1..n, where b is b0 clamped to [-c0.z, c0.z], each
// sample weighted by |min(b_k, b0)| (clamped alike) so that sharper samples never spread into
// blurrier pixels; the centre weighs max(|b|, 0.0001) x c0.w (the ring variant: 0.0001). The
// result keeps b0 in alpha for the next pass.
// The pre-filtered variants read s0 as a mip chain: b0 from level 0, every colour (the centre's
// too) from level ceil(log2(|b| x c9.x)) (level 0 below 1), whose texels are as wide as the
// taps lie apart, so that the taps together cover the iris instead of picking single texels.
//
// The pair variant draws the pre-filtered 7-tap gather (offsets c1..c7) into oC0 and the
// pre-filtered ring (offsets c10..c17) into oC1 in one pass: the same colours as the two
// programs, the centre and the level read once.
// The reduction writes one level of the chain from the one level its stage reads of s0 (no mip
// filter, MAXMIPLEVEL = the level below): each texel is the mean of the 2 x 2 texels under it,
// their colours weighted by min(|b|, c0.x) so that in-focus texels add
// nothing where blurred ones are beside them (their plain mean where all are in focus), the blur
// amount their plain mean.
// The atlas reductions write level 2 + k (k < DOF_ATLAS_LEVELS_MAX) straight from level 1 (the
// stage's level), computing the levels between as the reduction does and rounding them as the
// chain's format stores them ([0]: half floats, [1]: 32-bit floats), so that the texels are the
// ones the reductions level by level would write: the levels 2 .. of the chain drawn in one pass
// into one target (in strips, hdr/dof_atlas.h), each pixel the level's texel t0.xy (its texture
// coordinate); c2.xy .. c4.xy are the last texels of levels 2 .. 4 (where the levels between clamp
// their reads).
#pragma once

#include "hdr/dof_atlas.h"

extern const char* const g_szDofGather6;
extern const char* const g_szDofGather7;
extern const char* const g_szDofGather8;
extern const char* const g_szDofGather8Ring;
extern const char* const g_szDofGather6Prefiltered;
extern const char* const g_szDofGather7Prefiltered;
extern const char* const g_szDofGather8Prefiltered;
extern const char* const g_szDofGather8RingPrefiltered;
extern const char* const g_szDofGather7And8RingPrefiltered;
extern const char* const g_szDofReduce;
extern const char* const g_aszDofReduceAtlas[2][DOF_ATLAS_LEVELS_MAX];
