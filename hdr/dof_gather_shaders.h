// GLSL sources of the depth-of-field gather programs (members of TEXSHADERSET).
//
// Each program reads the pixel's colour and blur amount b0 (alpha) from s0 at t0 and gathers n
// samples at t0 + b0 x c0.xy x c[k].xy, k = 1..n, each weighted by |min(b_k, b0)| so that
// sharper samples never spread into blurrier pixels; the centre weighs max(|b0|, 0.0001) x c0.w
// (the ring variant: 0.0001). The result keeps b0 in alpha for the next pass.
#pragma once

extern const char* const g_szDofGather6;
extern const char* const g_szDofGather7;
extern const char* const g_szDofGather8;
extern const char* const g_szDofGather8Ring;
