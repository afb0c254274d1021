// The texts of the information overlay: the key-help labels, the status values beside them, the
// mouse help, the credit and the frame-statistics line.
//
// What it is for: the wording and layout of every overlay line, built into caller-owned buffers
// from plain values, so that each case can be checked without a device and nothing is allocated
// per frame.
// What it is not: the drawing (the application's DrawOverlay places and colours the texts) or
// the frame-rate measurement (the application's UpdateStats).
// How it is used: FormatStatusText(sz, sizeof sz, values); m_strKeyValues = sz;
#pragma once

#include <cstddef>

#include "platform/d3d/d3d9_types.h"

// Room for any overlay text block.
constexpr size_t OVERLAY_TEXT_SIZE = 256;
// The frame-statistics text, terminator included.
constexpr size_t FRAME_STATS_SIZE = 90;

extern const char* const g_szMouseLabels;
extern const char* const g_szMouseValues;
extern const char* const g_szCredit;

// What the value column shows, line by line beside the key labels.
struct STATUSVALUES {
    int nGlareType;
    const char* pszGlareName;  // of nGlareType
    bool bAutoExposure;
    float fExposureScale;  // 2^exposure
    bool bPlanetDemo;
    int nMaterial;
    const char* pszMaterialName;
    bool bDofUnavailable;
    int nDofType;
    const char* pszDofName;
};

void FormatKeyLabels(char* pszOut, size_t nSize, bool bPlanetDemo, bool bDofUnavailable);
void FormatStatusText(char* pszOut, size_t nSize, const STATUSVALUES& values);

struct FRAMESTATSVALUES {
    float fFPS;
    int nWidth, nHeight;         // back buffer
    D3DFORMAT fmtRenderTarget;   // the chosen scene format
    D3DFORMAT fmtRenderTexture;  // render texture 0's format
    bool bDepthBuffer;
    D3DFORMAT fmtDepthStencil;
    int nSamples;  // sub-frames
};
// "%.02f fps (%dx%d), <format>[ (<depth>)][ (<n>x Multisample)]", cut to FRAME_STATS_SIZE.
void FormatFrameStats(char (&szOut)[FRAME_STATS_SIZE], const FRAMESTATSVALUES& values);
