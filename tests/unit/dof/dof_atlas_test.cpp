// The depth of field's atlas layout: every row of every level drawn once, strips apart from each
// other in tiles of their own, and the work of the deep levels spread over several tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hdr/dof_atlas.h"

namespace {

struct LevelSizes {
    const char* what;
    std::vector<UINT> widths, heights;
};

class DofAtlasLayoutTest : public testing::TestWithParam<LevelSizes> {};

// The tiles a strip touches, as (column, row) in tile units.
std::vector<std::pair<UINT, UINT>> Tiles(const DOFATLASSTRIP& s, UINT nWidth) {
    std::vector<std::pair<UINT, UINT>> tiles;
    for (UINT ty = s.y / DOF_ATLAS_TILE; ty * DOF_ATLAS_TILE < s.y + s.nRows; ++ty)
        for (UINT tx = s.x / DOF_ATLAS_TILE; tx * DOF_ATLAS_TILE < s.x + nWidth; ++tx) tiles.emplace_back(tx, ty);
    return tiles;
}

TEST_P(DofAtlasLayoutTest, CoversEveryRowOnceWithStripsInTilesOfTheirOwn) {
    const LevelSizes& c = GetParam();
    const UINT n = UINT(c.widths.size());
    DOFATLAS atlas;
    DofAtlasLayout(c.widths.data(), c.heights.data(), n, &atlas);
    ASSERT_LE(atlas.nStrips, DOF_ATLAS_STRIPS_MAX);
    std::vector<std::vector<int>> rowsDrawn(n);
    for (UINT k = 0; k < n; ++k) rowsDrawn[k].assign(c.heights[k], 0);
    std::vector<std::pair<UINT, UINT>> used;
    UINT nLastLevel = 0;
    for (UINT i = 0; i < atlas.nStrips; ++i) {
        const DOFATLASSTRIP& s = atlas.aStrip[i];
        ASSERT_LT(s.nLevel, n) << "strip " << i;
        EXPECT_GE(s.nLevel, nLastLevel) << "strips in the order of the levels";
        nLastLevel = s.nLevel;
        EXPECT_EQ(s.x % DOF_ATLAS_TILE, 0u) << "strip " << i;
        EXPECT_EQ(s.y % DOF_ATLAS_TILE, 0u) << "strip " << i;
        EXPECT_LE(s.x + c.widths[s.nLevel], atlas.nWidth) << "strip " << i;
        EXPECT_LE(s.y + s.nRows, atlas.nHeight) << "strip " << i;
        ASSERT_LE(s.nFirstRow + s.nRows, c.heights[s.nLevel]) << "strip " << i;
        for (UINT r = s.nFirstRow; r < s.nFirstRow + s.nRows; ++r) ++rowsDrawn[s.nLevel][r];
        for (const auto& tile : Tiles(s, c.widths[s.nLevel])) {
            EXPECT_EQ(std::count(used.begin(), used.end(), tile), 0) << "strip " << i << " shares a tile";
            used.push_back(tile);
        }
    }
    for (UINT k = 0; k < n; ++k)
        for (UINT r = 0; r < c.heights[k]; ++r) EXPECT_EQ(rowsDrawn[k][r], 1) << "level " << k << " row " << r;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DofAtlasLayoutTest,
    testing::Values(LevelSizes{"640x480", {160, 80, 40, 20}, {120, 60, 30, 15}},
                    LevelSizes{"300x226 (odd sizes)", {75, 38, 19, 10}, {57, 29, 15, 8}},
                    LevelSizes{"1920x1080", {480, 240, 120, 60}, {270, 135, 68, 34}},
                    LevelSizes{"3840x2160 (strips taller than a tile)", {960, 480, 240, 120}, {540, 270, 135, 68}},
                    LevelSizes{"one level", {160}, {120}}, LevelSizes{"tiny", {1, 1}, {1, 1}}),
    [](const testing::TestParamInfo<LevelSizes>& info) { return "Case" + std::to_string(info.index); });

// 640 x 480: a deep level's work (4^(k + 1) texels of level 1 per texel) is no longer in one tile.
TEST(DofAtlasLayout, TheDeepLevelsOfTheDefaultPictureSpreadOverSeveralTiles) {
    const UINT w[] = {160, 80, 40, 20}, h[] = {120, 60, 30, 15};
    DOFATLAS atlas;
    DofAtlasLayout(w, h, 4, &atlas);
    unsigned long long nTotal = 0, nLargest = 0;
    for (UINT i = 0; i < atlas.nStrips; ++i) {
        const DOFATLASSTRIP& s = atlas.aStrip[i];
        const unsigned long long nPerTexel = 1ull << (2 * (s.nLevel + 1));
        nTotal += w[s.nLevel] * s.nRows * nPerTexel;
        nLargest = std::max(nLargest, std::min(w[s.nLevel], DOF_ATLAS_TILE) * s.nRows * nPerTexel);
    }
    EXPECT_EQ(nTotal, 4ull * 160 * 120 * 4);
    // Stacked as blocks, the tile of level 5 and part of level 4 held 40 % of the work.
    EXPECT_LE(nLargest * 15, nTotal) << "the busiest tile holds more than a fifteenth of the work";
}

}  // namespace
