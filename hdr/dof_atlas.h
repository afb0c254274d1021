// Where the depth of field's chain levels 2 .. lie in the one target their pass draws (the atlas).
//
// Each texel of level 2 + k is reduced in that pass from 4^(k + 1) texels of level 1, so every
// level costs about as much as level 2 although it has a quarter of the texels of the one before.
// The device draws a target in tiles of DOF_ATLAS_TILE x DOF_ATLAS_TILE pixels, each tile by one
// thread: drawn as blocks one below the other, the small deep levels would keep one tile as busy
// as all other tiles together. The layout cuts every level into strips of whole rows, each
// holding about the same work per tile, and gives each strip tiles of its own, so that the pass's
// work spreads over the threads. It is arithmetic only (no device).
// How it is used:
//   DOFATLAS atlas;
//   DofAtlasLayout(anWidth, anHeight, nLevels, &atlas);  // sizes of chain levels 2, 3, ..
//   for (UINT i = 0; i < atlas.nStrips; ++i) { const DOFATLASSTRIP& s = atlas.aStrip[i]; ... }
#pragma once

#include "platform/d3d/d3d9_types.h"

constexpr UINT DOF_ATLAS_TILE = 64;
// Strips per level at most: each strip is a copy into the chain afterwards.
constexpr UINT DOF_ATLAS_STRIPS_PER_LEVEL = 8;
// Chain levels the atlas holds at most (levels 2 .. 5).
constexpr UINT DOF_ATLAS_LEVELS_MAX = 4;
constexpr UINT DOF_ATLAS_STRIPS_MAX = DOF_ATLAS_LEVELS_MAX * DOF_ATLAS_STRIPS_PER_LEVEL;

// Rows nFirstRow .. nFirstRow + nRows - 1 of chain level 2 + nLevel, its full width, drawn with
// its top-left corner at (x, y) of the atlas.
struct DOFATLASSTRIP {
    UINT nLevel, nFirstRow, nRows;
    UINT x, y;
};

struct DOFATLAS {
    UINT nWidth = 0, nHeight = 0;  // the part of the atlas the strips cover
    UINT nStrips = 0;              // in the order of the levels, each level's rows in order
    DOFATLASSTRIP aStrip[DOF_ATLAS_STRIPS_MAX] = {};
};

// The strips of nLevels (at most DOF_ATLAS_LEVELS_MAX) levels of the given sizes.
void DofAtlasLayout(const UINT* anWidth, const UINT* anHeight, UINT nLevels, DOFATLAS* pAtlas);
