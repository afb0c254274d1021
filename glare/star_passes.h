// Star streak pass parameters: what each directional blur pass of a streak samples and weighs.
//
// What it is for: the processor side of the star step of the glare renderer. A streak is the
// bright-pass image convolved with up to three one-sided rows of taps (1, 8 and 64 step lengths
// apart); these functions give each row's tap count, offsets, weights and target texture.
// What it is not: no drawing; the renderer feeds each STARPASS to MadTaps and merges the
// finished streak textures itself.
// How it is used, per frame: BuildStarColorTable, StarTapExponent, StarBaseAngle once; then
// PlanStarStreak for every streak of the glare type's star.
#pragma once

#include "glare/glare_types.h"
#include "platform/d3dx/d3dx9_math.h"

constexpr int MAX_STAR_TAPS = 8;
// Textures of the renderer's star set: 0 the result, 1 and 2 the intermediates of multi-pass
// streaks, 4 + s the finished streak s.
constexpr int STAR_TEX_RESULT = 0;
constexpr int STAR_TEX_FIRST_STREAK = 4;
// Source of a pass: the bright-pass image, or a star texture index.
constexpr int STAR_SRC_BRIGHT_PASS = -1;

// Tap colours: row r for the pass with N - p - 1 = r, entry k for tap k.
struct STARCOLORTABLE {
    D3DXVECTOR4 m_aavColor[MAX_STAR_PASSES][MAX_STAR_TAPS];
};

// Measures of a frame's star step that are the same for every streak.
struct STARFRAME {
    float m_fTexelU, m_fTexelV;  // one texel of the bright-pass texture (1 / allocated size)
    int m_nReach;                // larger of the star work texture's requested width and height
    float m_fTapExponent;        // StarTapExponent
    float m_fFirstPassFactor;    // StarFirstPassFactor
};

struct STARPASS {
    int m_nSource;                          // STAR_SRC_BRIGHT_PASS or a star texture index
    int m_nDest;                            // star texture index
    int m_nTaps;                            // 1 .. MAX_STAR_TAPS
    D3DXVECTOR4 m_avOffset[MAX_STAR_TAPS];  // texture-coordinate offsets (u, v, 0, 0)
    D3DXVECTOR4 m_avWeight[MAX_STAR_TAPS];  // the same in all four channels
};

// Rows blend from the palette (g_avStarChroma) towards a constant white by the pass's place:
// the last pass of a streak is the most coloured, and fChromatic 0 makes every row grey.
void BuildStarColorTable(float fChromatic, STARCOLORTABLE* pTable);

// Decay exponent per tap: wider views and smaller work textures give shorter streaks.
float StarTapExponent(float fFov, int nSrcWidth, int nSrcHeight);

// Scale of the first pass: the RGBE8Q work encoding stores star images 16 times larger.
float StarFirstPassFactor(bool bRgbe8qWork);

// Angle added to every streak: the star's and the glare type's tilts, turned against the lens
// parameter when the star rotates.
float StarBaseAngle(const STARTYPE& star, float fStarTilt, float fLensParam);

// The passes of streak nStreak (0 .. MAX_STAR_STREAKS - 1) in direction fBaseAngle +
// streak angle; returns how many of aPass are used. A streak stops early once one row of taps
// crosses the whole texture. Pass counts above MAX_STAR_PASSES are limited to it.
int PlanStarStreak(const STARSTREAK& streak, int nStreak, float fBaseAngle, const STARFRAME& frame,
                   const STARCOLORTABLE& colors, STARPASS aPass[MAX_STAR_PASSES]);
