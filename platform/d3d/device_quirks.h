// Device quirks: behaviours of particular graphics cards that no D3DCAPS9 bit or format check
// reports, so that the renderer can work around them.
//
// What it is for: a set of DEVICEQUIRK_ bits a device reports beside its caps (the GL device:
// from its profile, and from the adapter's name for the cards below); the framework keeps them
// in CD3DApplication::m_dwDeviceQuirks.
// What it is not: the workaround; the code that draws decides what a quirk changes.
// How it is used:
//   if (m_dwDeviceQuirks & DEVICEQUIRK_NO_SRGBWRITE_PACKED_HDR) ... gamma in the program ...
#pragma once

#include <cstring>

#include "platform/d3d/d3d9_types.h"

enum : DWORD {
    // sRGB writes are not to be used for a frame kept in 8-bit packed (RGBE8Q) textures: the
    // final composite applies the display gamma in its program instead. NVIDIA GeForce FX cards.
    DEVICEQUIRK_NO_SRGBWRITE_PACKED_HDR = 1u << 0,
};

// The quirks known for a card by its adapter name (e.g. "NVIDIA GeForce FX 5900/AGP/SSE2").
inline DWORD DeviceQuirksOfAdapter(const char* pszAdapter) {
    DWORD dwQuirks = 0;
    if (pszAdapter && std::strstr(pszAdapter, "NVIDIA GeForce FX")) dwQuirks |= DEVICEQUIRK_NO_SRGBWRITE_PACKED_HDR;
    return dwQuirks;
}
