// Glare descriptions: the records that say which glare effects a frame gets and how strongly.
//
// What it is for: STARSTREAK (one streak of a star), STARTYPE (a star shape owning its
// streaks) and GLARETYPE (one glare type: luminances of bloom, ghosts, star and afterimage,
// plus its own copy of a star type). The process-wide tables are in glare/glare_tables.h.
// What it is not: no drawing, no device; the renderer reads these records and nothing more.
// How it is used: fill a record with Set (or copy one); STARTYPE copies are deep, so a glare
// type and the star table never share streak arrays.
#pragma once

#include "content/str.h"
#include "platform/d3d/d3d9_types.h"

// What the renderer can draw: one streak texture per streak and one colour-table row per pass.
constexpr int MAX_STAR_STREAKS = 8;
constexpr int MAX_STAR_PASSES = 3;

// One streak, drawn outward from each bright pixel in one direction.
struct STARSTREAK {
    int m_nPasses = 0;   // blur passes growing the streak
    float m_fStep = 0;   // tap distance of the first pass, in star work texels
    float m_fDecay = 0;  // attenuation per tap
    float m_fAngle = 0;  // radians, from the texture's +v axis towards +u
};

// A star shape: a set of streaks, turned as a whole by its tilt.
class STARTYPE {
public:
    CStr m_strName;
    int m_nStreaks = 0;
    STARSTREAK* m_pStreaks = nullptr;  // owned; exactly m_nStreaks entries, null when empty
    float m_fTilt = 0;                 // radians added to every streak's angle
    BYTE m_bRotate = 0;                // the star turns with the lens parameter

    STARTYPE() = default;
    STARTYPE(const STARTYPE& other);
    STARTYPE& operator=(const STARTYPE& other);
    ~STARTYPE();

    // nStreaks streaks evenly spread over the full turn, all with the same passes, step and decay.
    HRESULT Set(const char* pszName, int nStreaks, int nPasses, float fStep, float fDecay, float fTilt, bool bRotate);
    // Eight streaks 45 degrees apart, 3 passes each; odd streaks get fDecayOdd, even fDecayEven.
    HRESULT SetAlternating(const char* pszName, float fStep, float fDecayOdd, float fDecayEven, float fTilt);
    // Deep copy; copying onto itself does nothing.
    HRESULT CopyFrom(const STARTYPE& other);

private:
    HRESULT AllocStreaks(int nStreaks);
    void FreeStreaks();
};

// One glare type, as listed to the user.
class GLARETYPE {
public:
    CStr m_strName;
    float m_fGlareLum = 0;  // 0 switches every effect off; scales glare and ghosts
    float m_fBloomLum = 0;
    float m_fGhostLum = 0;
    float m_fGhostDistort = 0;  // from 0.03 on the ghosts are those of a cheap lens
    float m_fStarLum = 0;
    float m_fStarTilt = 0;        // radians added to the star type's tilt
    float m_fChromatic = 0;       // tint of the star streaks, 0 = grey
    float m_fAfterimageGain = 0;  // how fast new brightness enters the afterimage
    float m_fAfterimageKeep = 0;  // how much of the previous afterimage survives
    float m_fAfterimageLum = 0;   // 0 switches the afterimage off
    STARTYPE m_Star;              // own copy of the star type used

    // Stores the values and copies g_aStarType[nStarType] into m_Star. Fails, changing
    // nothing, when the star table is absent or nStarType is not one of its entries.
    HRESULT Set(const char* pszName, float fGlareLum, float fBloomLum, float fGhostLum, float fGhostDistort,
                float fStarLum, int nStarType, float fStarTilt, float fChromatic, float fAfterimageGain,
                float fAfterimageKeep, float fAfterimageLum);
};
