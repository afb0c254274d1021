/*
 * Builds the star and glare tables from constant rows and picks the glare type for a frame. A
 * static object builds both at program start, star types first, because GLARETYPE::Set copies its
 * star out of g_aStarType. Each build fills a local array and publishes the global pointer only
 * when every entry has succeeded, so a non-null pointer stands for a complete table.
 * ResolveGlareType lends out a pointer into the table or to the caller's record; neither is
 * copied.
 */
#include "glare/glare_tables.h"

#include <cstdlib>
#include <new>

#include "platform/os/debug_output.h"

// Both pointers are null before any constructor runs, so s_GlareTablesLifetime can build the
// tables during static initialisation without a later reset of the pointers.
STARTYPE* g_aStarType = nullptr;
GLARETYPE* g_aGlareType = nullptr;

const D3DXVECTOR4 g_avStarChroma[NUM_STARCHROMA] = {
    {0.5f, 0.5f, 0.5f, 0.0f},                            // white
    {0.8f, 0.3f, 0.3f, 0.0f}, {1.0f, 0.2f, 0.2f, 0.0f},  // red
    {0.5f, 0.2f, 0.6f, 0.0f}, {0.2f, 0.2f, 1.0f, 0.0f},  // blue
    {0.2f, 0.3f, 0.7f, 0.0f}, {0.2f, 0.6f, 0.2f, 0.0f},  // green
    {0.3f, 0.5f, 0.3f, 0.0f},
};

namespace {

struct STARTYPEROW {
    const char* pszName;
    int nStreaks, nPasses;
    float fStep, fDecay, fTilt;
    bool bRotate;
};

// Star types 0 .. 4; type 5, "SunnyCross", alternates its decays and is built apart.
const STARTYPEROW s_aStarTypeRows[] = {
    {"Disable", 0, 0, 0.0f, 0.0f, 0.0f, false},     {"Cross", 4, 3, 1.0f, 0.85f, 0.0f, true},
    {"CrossFilter", 4, 3, 1.0f, 0.95f, 0.0f, true}, {"snowCross", 6, 3, 1.0f, 0.95f, 0.34906587f, true},  // 20 degrees
    {"Vertical", 2, 3, 1.0f, 0.96f, 0.0f, false},
};
// Both the index of the last star type and the number of rows before it: a new evenly spread star
// goes in front, and this number, NUM_STARTYPES and the nStarType values of the glare rows move
// with it.
constexpr int STARTYPE_SUNNYCROSS = 5;
static_assert(sizeof(s_aStarTypeRows) / sizeof(s_aStarTypeRows[0]) == STARTYPE_SUNNYCROSS,
              "every star type but the alternating one has a row");

struct GLARETYPEROW {
    const char* pszName;
    float fGlareLum, fBloomLum, fGhostLum, fGhostDistort, fStarLum;
    int nStarType;
    float fStarTilt, fChromatic, fAfterimageGain, fAfterimageKeep, fAfterimageLum;
};

// The row number is the index that ResolveGlareType takes. nStarType points into the star table
// and fStarTilt is in radians, which lets rows share a star: both Cine Camera rows use star 4,
// "Vertical", and the horizontal one turns it by 1.57079637, a quarter turn.
const GLARETYPEROW s_aGlareTypeRows[NUM_GLARETYPES] = {
    {"Disable", 0.0f, 0.0f, 0.0f, 0.01f, 0.0f, 0, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f},
    {"Camera", 1.5f, 1.2f, 0.7f, 0.0f, 1.0f, 1, 0.0f, 0.5f, 0.25f, 0.85f, 1.0f},
    {"Natural Bloom", 1.5f, 1.2f, 0.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 0.4f, 0.8f, 0.5f},
    {"Cheap Lens Camera", 1.25f, 2.0f, 1.5f, 0.05f, 2.0f, 1, 0.0f, 0.5f, 0.2f, 0.9f, 1.0f},
    {"Afterimage", 1.5f, 1.2f, 0.7f, 0.0f, 0.7f, 1, 0.0f, 0.5f, 0.1f, 0.98f, 2.0f},
    {"Cross Screen Filter", 1.0f, 2.0f, 1.7f, 0.0f, 1.5f, 2, 0.436332315f, 0.5f, 0.2f, 0.93f, 1.0f},
    {"Spectral Cross Filter", 1.0f, 2.0f, 1.7f, 0.0f, 1.8f, 2, 1.22173047f, 1.5f, 0.2f, 0.93f, 1.0f},
    {"Snow Cross Filter", 1.0f, 2.0f, 1.7f, 0.0f, 1.5f, 3, 0.174532935f, 0.5f, 0.2f, 0.93f, 1.0f},
    {"Spectral Snow Cross", 1.0f, 2.0f, 1.7f, 0.0f, 1.8f, 3, 0.69813174f, 1.5f, 0.2f, 0.93f, 1.0f},
    {"Sunny Cross Filter", 1.0f, 2.0f, 1.7f, 0.0f, 1.5f, 5, 0.0f, 0.5f, 0.2f, 0.93f, 1.0f},
    {"Spectral Sunny Cross", 1.0f, 2.0f, 1.7f, 0.0f, 1.8f, 5, 0.785398185f, 1.5f, 0.2f, 0.93f, 1.0f},
    {"Cine Camera Horizontal Flare", 1.0f, 2.0f, 1.5f, 0.0f, 1.0f, 4, 1.57079637f, 0.5f, 0.2f, 0.9f, 1.0f},
    {"Cine Camera Vertical Flare", 1.0f, 2.0f, 1.5f, 0.0f, 1.0f, 4, 0.0f, 0.5f, 0.2f, 0.9f, 1.0f},
};

// Why a caller's glare type cannot be drawn, or null when it can.
const char* GlareTypeMisfit(const GLARETYPE& type) {
    const STARTYPE& star = type.m_Star;
    if (star.m_nStreaks < 0 || star.m_nStreaks > MAX_STAR_STREAKS) return "streak count";
    if (star.m_nStreaks > 0 && !star.m_pStreaks) return "missing streaks";
    for (int i = 0; i < star.m_nStreaks; ++i) {
        const STARSTREAK& streak = star.m_pStreaks[i];
        if (streak.m_nPasses < 1 || streak.m_nPasses > MAX_STAR_PASSES) return "pass count";
        // Written as a negated test so that a NaN fails too; m_fStep <= 0.0f would let it pass.
        if (!(streak.m_fStep > 0.0f)) return "streak step";
        if (!(streak.m_fDecay >= 0.0f)) return "streak decay";
    }
    return nullptr;
}

// Builds the tables at program start, before main() creates the application object, and frees
// them at exit, after it is gone (freeing twice is harmless: the tables are then absent).
struct CGlareTablesLifetime {
    CGlareTablesLifetime() {
        // A failure is not reported here: it leaves g_aGlareType null, and ResolveGlareType then
        // answers table indices with E_FAIL.
        BuildGlareTypes();
        std::atexit(FreeGlareTypes);
    }
} s_GlareTablesLifetime;

}  // namespace

HRESULT BuildStarTypes() {
    if (g_aStarType) return S_OK;
    STARTYPE* aStarType = new (std::nothrow) STARTYPE[NUM_STARTYPES];
    if (!aStarType) return E_OUTOFMEMORY;
    HRESULT hr = S_OK;
    for (int i = 0; i < STARTYPE_SUNNYCROSS && SUCCEEDED(hr); ++i) {
        const STARTYPEROW& row = s_aStarTypeRows[i];
        hr = aStarType[i].Set(row.pszName, row.nStreaks, row.nPasses, row.fStep, row.fDecay, row.fTilt, row.bRotate);
    }
    if (SUCCEEDED(hr)) hr = aStarType[STARTYPE_SUNNYCROSS].SetAlternating("SunnyCross", 1.0f, 0.88f, 0.95f, 0.0f);
    if (FAILED(hr)) {
        // Runs the destructors, which also free the streaks of the entries already set.
        delete[] aStarType;
        return hr;
    }
    g_aStarType = aStarType;
    return S_OK;
}

HRESULT BuildGlareTypes() {
    HRESULT hr = BuildStarTypes();
    if (FAILED(hr)) return hr;
    if (g_aGlareType) return S_OK;
    GLARETYPE* aGlareType = new (std::nothrow) GLARETYPE[NUM_GLARETYPES];
    if (!aGlareType) return E_OUTOFMEMORY;
    for (int i = 0; i < NUM_GLARETYPES && SUCCEEDED(hr); ++i) {
        const GLARETYPEROW& row = s_aGlareTypeRows[i];
        hr = aGlareType[i].Set(row.pszName, row.fGlareLum, row.fBloomLum, row.fGhostLum, row.fGhostDistort,
                               row.fStarLum, row.nStarType, row.fStarTilt, row.fChromatic, row.fAfterimageGain,
                               row.fAfterimageKeep, row.fAfterimageLum);
    }
    if (FAILED(hr)) {
        delete[] aGlareType;
        return hr;
    }
    g_aGlareType = aGlareType;
    return S_OK;
}

// Glare types hold deep copies of their stars, so neither delete touches the other table's
// streaks. Resetting the pointers lets a later build start afresh.
void FreeGlareTypes() {
    delete[] g_aGlareType;
    g_aGlareType = nullptr;
    delete[] g_aStarType;
    g_aStarType = nullptr;
}

HRESULT ResolveGlareType(int nIndex, const GLARETYPE* pGlareType, const GLARETYPE** ppOut) {
    if (!ppOut) return E_POINTER;
    *ppOut = nullptr;
    // Tested before the range check, which would refuse -1, and before the table check, so a
    // caller's record works without the tables.
    if (nIndex == -1) {
        if (!pGlareType) {
            OutputDebugStringA("WORN: glare type -1 without a record\n");
            return E_FAIL;
        }
        if (const char* pszMisfit = GlareTypeMisfit(*pGlareType)) {
            // The cast is needed: a variadic call does not convert a CStr to the character pointer
            // that %s reads.
            DebugPrintf("WORN: glare type \"%s\" rejected: %s\n", (const char*)pGlareType->m_strName, pszMisfit);
            return E_FAIL;
        }
        *ppOut = pGlareType;
        return S_OK;
    }
    if (nIndex < 0 || nIndex >= NUM_GLARETYPES) {
        DebugPrintf("WORN: glare type index %d out of range\n", nIndex);
        return E_FAIL;
    }
    if (!g_aGlareType) {
        OutputDebugStringA("WORN: glare types not built\n");
        return E_FAIL;
    }
    *ppOut = &g_aGlareType[nIndex];
    return S_OK;
}
