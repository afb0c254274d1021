/*
 * Fills and copies the glare records; STARTYPE manages its streak array by hand. Set and CopyFrom
 * both go through AllocStreaks, which frees the old array first and stores the new count only when
 * the new array exists, so count and pointer agree even after a failure. GLARETYPE::Set draws on
 * g_aStarType, so BuildStarTypes has to come before it.
 */
#include "glare/glare_types.h"

#include <new>

#include "glare/glare_tables.h"

namespace {

// Angle of streak i of n evenly spread streaks, in single precision and in this order:
// 360 / n first, then to radians, then times i.
float EvenStreakAngle(int i, int nStreaks) {
    // For i = 3 and 8 streaks: 45 degrees, about 0.785 radians, then about 2.356. nStreaks is at
    // least 1 here, as Set calls this only inside its loop over the streaks.
    const float fDegrees = 360.0f / (float)nStreaks;
    const float fRadians = fDegrees * 0.017453292f;
    return fRadians * (float)i;
}

}  // namespace

// A constructor cannot return CopyFrom's result: if memory runs out, the copy has no streaks. Call
// CopyFrom where that matters.
STARTYPE::STARTYPE(const STARTYPE& other) { CopyFrom(other); }

STARTYPE& STARTYPE::operator=(const STARTYPE& other) {
    CopyFrom(other);
    return *this;
}

STARTYPE::~STARTYPE() { FreeStreaks(); }

void STARTYPE::FreeStreaks() {
    delete[] m_pStreaks;
    m_pStreaks = nullptr;
    m_nStreaks = 0;
}

HRESULT STARTYPE::AllocStreaks(int nStreaks) {
    FreeStreaks();
    if (nStreaks == 0) return S_OK;
    m_pStreaks = new (std::nothrow) STARSTREAK[nStreaks];
    if (!m_pStreaks) return E_OUTOFMEMORY;
    m_nStreaks = nStreaks;
    return S_OK;
}

HRESULT STARTYPE::Set(const char* pszName, int nStreaks, int nPasses, float fStep, float fDecay, float fTilt,
                      bool bRotate) {
    if (nStreaks < 0) return E_INVALIDARG;
    m_strName = pszName ? pszName : "";
    m_fTilt = fTilt;
    m_bRotate = bRotate ? 1 : 0;
    HRESULT hr = AllocStreaks(nStreaks);
    if (FAILED(hr)) return hr;
    for (int i = 0; i < m_nStreaks; ++i) {
        m_pStreaks[i].m_nPasses = nPasses;
        m_pStreaks[i].m_fStep = fStep;
        m_pStreaks[i].m_fDecay = fDecay;
        m_pStreaks[i].m_fAngle = EvenStreakAngle(i, m_nStreaks);
    }
    return S_OK;
}

HRESULT STARTYPE::SetAlternating(const char* pszName, float fStep, float fDecayOdd, float fDecayEven, float fTilt) {
    HRESULT hr = Set(pszName, 8, 3, fStep, fDecayEven, fTilt, false);
    if (FAILED(hr)) return hr;
    // Set gave every streak fDecayEven; this overwrites streaks 1, 3, 5 and 7.
    for (int i = 1; i < m_nStreaks; i += 2) m_pStreaks[i].m_fDecay = fDecayOdd;
    return S_OK;
}

HRESULT STARTYPE::CopyFrom(const STARTYPE& other) {
    // Without this test AllocStreaks would free the very array that is about to be copied.
    if (&other == this) return S_OK;
    m_strName = other.m_strName;
    m_fTilt = other.m_fTilt;
    m_bRotate = other.m_bRotate;
    HRESULT hr = AllocStreaks(other.m_pStreaks ? other.m_nStreaks : 0);
    if (FAILED(hr)) return hr;
    for (int i = 0; i < m_nStreaks; ++i) m_pStreaks[i] = other.m_pStreaks[i];
    return S_OK;
}

HRESULT GLARETYPE::Set(const char* pszName, float fGlareLum, float fBloomLum, float fGhostLum, float fGhostDistort,
                       float fStarLum, int nStarType, float fStarTilt, float fChromatic, float fAfterimageGain,
                       float fAfterimageKeep, float fAfterimageLum) {
    if (!g_aStarType || nStarType < 0 || nStarType >= NUM_STARTYPES) return E_INVALIDARG;
    // The star goes first because its copy can fail; the other fields change only once it has
    // succeeded.
    HRESULT hr = m_Star.CopyFrom(g_aStarType[nStarType]);
    if (FAILED(hr)) return hr;
    m_strName = pszName ? pszName : "";
    m_fGlareLum = fGlareLum;
    m_fBloomLum = fBloomLum;
    m_fGhostLum = fGhostLum;
    m_fGhostDistort = fGhostDistort;
    m_fStarLum = fStarLum;
    m_fStarTilt = fStarTilt;
    m_fChromatic = fChromatic;
    m_fAfterimageGain = fAfterimageGain;
    m_fAfterimageKeep = fAfterimageKeep;
    m_fAfterimageLum = fAfterimageLum;
    return S_OK;
}
