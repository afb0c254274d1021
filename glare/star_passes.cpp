/*
 * Turns a streak's step, angle and decay into ready pass data. The colour table and the STARFRAME
 * measures must be filled first, since PlanStarStreak reads both. Its first pass reads the
 * bright-pass image and each later one the texture written just before, so passes must be drawn in
 * array order.
 */
#include "glare/star_passes.h"

#include <algorithm>
#include <cmath>

#include "glare/glare_tables.h"

static_assert(NUM_STARCHROMA >= MAX_STAR_TAPS, "every tap of a pass has a palette colour");

namespace {

const D3DXVECTOR4 s_vStarWhite(0.63f, 0.63f, 0.63f, 0.0f);

// Taps needed to cross the texture at this spacing (rounded up), within 1 .. MAX_STAR_TAPS.
int StarTapCount(float fSpacing, int nReach) {
    const float fCount = (fSpacing - 1.0f + (float)nReach) / fSpacing;
    // Negated so that NaN and positive infinity also end here, before the cast to int. Spacing 8
    // and reach 20 give 27 / 8 = 3.375, so 3 taps.
    if (!(fCount < (float)MAX_STAR_TAPS)) return MAX_STAR_TAPS;
    if (fCount < 1.0f) return 1;
    return (int)fCount;
}

}  // namespace

void BuildStarColorTable(float fChromatic, STARCOLORTABLE* pTable) {
    for (int r = 0; r < MAX_STAR_PASSES; ++r) {
        const float t = (float)(r + 1) * 0.33333334f;
        for (int k = 0; k < MAX_STAR_TAPS; ++k) {
            const D3DXVECTOR4& vPalette = g_avStarChroma[k];
            const D3DXVECTOR4 vMix = vPalette + (s_vStarWhite - vPalette) * t;
            pTable->m_aavColor[r][k] = s_vStarWhite + (vMix - s_vStarWhite) * fChromatic;
        }
    }
}

float StarTapExponent(float fFov, int nSrcWidth, int nSrcHeight) {
    const float a = std::atan(fFov * 0.5f);
    return (a + 0.1f) * 280.0f / (float)(nSrcWidth + nSrcHeight) * 1.2f;
}

float StarFirstPassFactor(bool bRgbe8qWork) { return bRgbe8qWork ? 0.25f * 16.0f : 0.25f; }

float StarBaseAngle(const STARTYPE& star, float fStarTilt, float fLensParam) {
    float fAngle = star.m_fTilt + fStarTilt;
    if (star.m_bRotate) fAngle -= fLensParam;
    return fAngle;
}

int PlanStarStreak(const STARSTREAK& streak, int nStreak, float fBaseAngle, const STARFRAME& frame,
                   const STARCOLORTABLE& colors, STARPASS aPass[MAX_STAR_PASSES]) {
    const int nPasses = std::min(streak.m_nPasses, MAX_STAR_PASSES);
    const float fTheta = fBaseAngle + streak.m_fAngle;
    float du = frame.m_fTexelU * streak.m_fStep * std::sin(fTheta);
    float dv = frame.m_fTexelV * streak.m_fStep * std::cos(fTheta);
    float e = frame.m_fTapExponent;
    int nSource = STAR_SRC_BRIGHT_PASS;
    int nWork = 1;
    int nPlanned = 0;
    for (int p = 0; p < nPasses; ++p) {
        STARPASS& pass = aPass[nPlanned++];
        // Only the first pass is scaled, as later ones read images that already carry the factor.
        const float f = p == 0 ? frame.m_fFirstPassFactor : 1.0f;
        const float fSpacing = (float)(1 << (3 * p)) * streak.m_fStep;
        pass.m_nTaps = StarTapCount(fSpacing, frame.m_nReach);
        const bool bFinished = p == nPasses - 1 || pass.m_nTaps < MAX_STAR_TAPS;
        pass.m_nSource = nSource;
        pass.m_nDest = bFinished ? STAR_TEX_FIRST_STREAK + nStreak : nWork;
        // Rows count back from the planned passes, not the drawn ones: a three-pass streak
        // stopping after its first pass takes row 2.
        const D3DXVECTOR4* avRow = colors.m_aavColor[nPasses - p - 1];
        for (int k = 0; k < pass.m_nTaps; ++k) {
            pass.m_avOffset[k] = D3DXVECTOR4(du * (float)k, dv * (float)k, 0.0f, 0.0f);
            const float fScale = std::pow(streak.m_fDecay, e * (float)k) * f;
            pass.m_avWeight[k] = avRow[k] * (fScale * (float)(p + 1) * 0.5f);
        }
        if (bFinished) break;
        // Offsets 0 .. 7 and then 0, 8 .. 56 together reach steps 0 .. 63. The exponent grows
        // alike, so the decay continues smoothly from one block of eight to the next.
        du *= 8.0f;
        dv *= 8.0f;
        e *= 8.0f;
        nSource = pass.m_nDest;
        // Alternates 1, 2, 1 so that a pass never draws into its own source.
        nWork = nWork == 2 ? 1 : nWork + 1;
    }
    return nPlanned;
}
