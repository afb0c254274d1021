#include "hdr/dof_atlas.h"

#include <algorithm>

namespace {
// About this many tiles share the work: more than the device's threads, so that a thread done
// with one tile takes the next one while others finish theirs.
constexpr UINT kTiles = 24;

UINT CeilDiv(UINT a, UINT b) { return (a + b - 1) / b; }
}  // namespace

void DofAtlasLayout(const UINT* anWidth, const UINT* anHeight, UINT nLevels, DOFATLAS* pAtlas) {
    *pAtlas = DOFATLAS();
    nLevels = std::min(nLevels, DOF_ATLAS_LEVELS_MAX);
    // Work in texels of level 1 read: level 2 + k reads 4^(k + 1) per texel.
    unsigned long long nTotal = 0;
    UINT nColumns = 4;  // tiles per row of the atlas
    for (UINT k = 0; k < nLevels; ++k) {
        nTotal += (unsigned long long)anWidth[k] * anHeight[k] << (2 * (k + 1));
        nColumns = std::max(nColumns, CeilDiv(anWidth[k], DOF_ATLAS_TILE));
    }
    const unsigned long long nPerTile = std::max(nTotal / kTiles, 1ull);
    // Shelves of whole tile rows, each as high as its highest strip.
    UINT nColumn = 0, nShelfY = 0, nShelfHeight = 0;
    for (UINT k = 0; k < nLevels; ++k) {
        const UINT w = anWidth[k], h = anHeight[k];
        if (w == 0 || h == 0) continue;
        // The rows whose work in one tile is about nPerTile, then strips of equal rows.
        const unsigned long long nRowWork = (unsigned long long)std::min(w, DOF_ATLAS_TILE) << (2 * (k + 1));
        const UINT nFit = UINT(std::clamp(nPerTile / nRowWork, 1ull, (unsigned long long)DOF_ATLAS_TILE));
        const UINT nCount = std::min(CeilDiv(h, nFit), DOF_ATLAS_STRIPS_PER_LEVEL);
        const UINT nRows = CeilDiv(h, nCount);
        const UINT nCells = CeilDiv(w, DOF_ATLAS_TILE);
        for (UINT r = 0; r < h; r += nRows) {
            if (nColumn + nCells > nColumns) {
                nColumn = 0;
                nShelfY += nShelfHeight;
                nShelfHeight = 0;
            }
            DOFATLASSTRIP& s = pAtlas->aStrip[pAtlas->nStrips++];
            s = {k, r, std::min(nRows, h - r), nColumn * DOF_ATLAS_TILE, nShelfY};
            nShelfHeight = std::max(nShelfHeight, CeilDiv(s.nRows, DOF_ATLAS_TILE) * DOF_ATLAS_TILE);
            pAtlas->nWidth = std::max(pAtlas->nWidth, s.x + w);
            pAtlas->nHeight = std::max(pAtlas->nHeight, s.y + s.nRows);
            nColumn += nCells;
        }
    }
}
