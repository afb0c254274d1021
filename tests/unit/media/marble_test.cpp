/*
 * Makes a marble texture, sends it through the DDS encoder and parser in memory, and checks the
 * format, the mip chain and the look of what comes back.
 */
#include "tools/mediagen/marble.h"

#include "platform/d3dx/dds_file.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Marble, OpaqueVeinedA8R8G8B8WithFullMipChainSurvivesTheDdsFile) {
    const TextureImage marble = MakeMarbleTexture(256);
    std::vector<BYTE> bytes;
    std::string reason;
    ASSERT_TRUE(EncodeDds(marble, &bytes, &reason)) << reason;
    TextureImage read;
    ASSERT_TRUE(ParseDds(bytes.data(), bytes.size(), &read, &reason)) << reason;
    EXPECT_EQ(read.format, D3DFMT_A8R8G8B8);
    EXPECT_FALSE(read.cube);
    EXPECT_EQ(read.width, 256u);
    // Halving 256 down to 1 takes 8 steps, which makes 9 levels with the top one.
    EXPECT_EQ(read.levels, 9u);
    EXPECT_TRUE(read.surfaces == marble.surfaces);
    const std::vector<BYTE>& top = read.Surface(0, 0);
    int darkest = 255, lightest = 0;
    // A8R8G8B8 lies in memory as blue, green, red, alpha, so i + 3 is alpha, and green at i + 1
    // stands in for brightness.
    for (size_t i = 0; i < top.size(); i += 4) {
        EXPECT_EQ(top[i + 3], 255);
        darkest = std::min<int>(darkest, top[i + 1]);
        lightest = std::max<int>(lightest, top[i + 1]);
    }
    EXPECT_GT(lightest, 220);  // white stone ...
    EXPECT_LT(darkest, 150);   // ... with dark veins
    // Each level is the average of the one above: the 1 × 1 level is close to the mean.
    double mean = 0;
    for (size_t i = 1; i < top.size(); i += 4) mean += top[i];
    mean /= top.size() / 4;
    EXPECT_NEAR(read.Surface(0, 8)[1], mean, 2.0);
}

}  // namespace
