// The trim mask of the lens ghosts: a round aperture that fades from 1 inside an inner radius
// to 0 at the edge of the texture.
//
// What it is for: the glare renderer draws its trim circle from this mask, stretched to the
// screen's aspect, and the trimmed ghost pass weights every ghost by it, so ghosts fade out
// before they reach the image border as they do behind a round lens.
// What it is not: the trim circle itself (a render texture of the glare renderer).
// How it is used: CreateGhostTrimMask(device, 64, 0.5f) once per device; the texture is managed
// and survives resets.
#pragma once

#include "platform/d3d/d3d9.h"

// Inner radii not above this are replaced by it.
constexpr float GHOST_TRIM_MIN_INNER_RADIUS = 0.05f;

// The mask at (X, Y) in -1 .. 1 across the texture: 1 within fInnerRadius of the centre,
// falling linearly to 0 at distance 1, and 0 beyond.
float GhostTrimValue(float fX, float fY, float fInnerRadius);
// The position of a texel centre c (texture coordinate) of a level with texel size s: -1 for the
// first texel, just under +1 for the last.
float GhostTrimPosition(float fCentre, float fTexelSize);

// An A8 managed texture nSize texels square with floor(log2 nSize) - 2 levels (at least 1),
// every level filled with the mask; null on failure.
IDirect3DTexture9* CreateGhostTrimMask(IDirect3DDevice9* pd3dDevice, UINT nSize, float fInnerRadius);
