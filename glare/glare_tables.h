// The process-wide glare tables: 6 star types, 13 glare types and the 8-colour star palette.
//
// What it is for: the fixed glare types the user chooses from (index 0 is "Disable"), the star
// shapes they copy, and the constant palette that tints star taps. The two type tables are built
// by a static initialiser before the application object exists and freed at exit, after it is
// gone.
// What it is not: nothing writes the tables after start-up; a caller that wants other values
// hands the renderer its own GLARETYPE (see ResolveGlareType).
// How it is used: read g_aGlareType[nIndex] (0 .. NUM_GLARETYPES - 1) and g_avStarChroma;
// the renderer resolves its index or record with ResolveGlareType.
#pragma once

#include "glare/glare_types.h"
#include "platform/d3dx/d3dx9_math.h"

constexpr int NUM_STARTYPES = 6;
constexpr int NUM_GLARETYPES = 13;
constexpr int NUM_STARCHROMA = 8;

extern STARTYPE* g_aStarType;    // NUM_STARTYPES entries, or null when absent
extern GLARETYPE* g_aGlareType;  // NUM_GLARETYPES entries, or null when absent
// Palette entry k tints tap k of every streak pass, counted outward from the bright pixel.
extern const D3DXVECTOR4 g_avStarChroma[NUM_STARCHROMA];

// Each builds its table if it is absent and does nothing otherwise; BuildGlareTypes builds the
// star types first. A failed build leaves the table absent.
HRESULT BuildStarTypes();
HRESULT BuildGlareTypes();
// Destroys the glare types, then the star types, and marks both absent.
void FreeGlareTypes();

// The glare type a frame is rendered with: g_aGlareType[nIndex] for nIndex 0 .. 12, or for
// nIndex -1 the caller's record, which is checked to fit the renderer (at most 8 streaks of
// 1 .. 3 passes, each with a positive step and a decay not below 0). Any other request fails
// with E_FAIL and a warning on the debug output.
HRESULT ResolveGlareType(int nIndex, const GLARETYPE* pGlareType, const GLARETYPE** ppOut);
