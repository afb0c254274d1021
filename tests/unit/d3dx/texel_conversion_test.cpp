// Texel formats, half floats, and the processor-side resizing and mip building.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/d3dx/d3dx9_tex.h"
#include "platform/d3dx/pixel_format.h"
#include "platform/d3dx/texture_filter.h"

namespace {

// Each row is checked in both directions. The strict byte comparison works because 0.2 has an
// exact code in the normalised formats: 0x33 / 255, 3 / 15 and 0x3333 / 65535 are all 0.2.
TEST(TexelFormats, DecodeKnownBytesOfEveryFormat) {
    const struct {
        D3DFORMAT format;
        std::vector<BYTE> bytes;
        D3DXVECTOR4 rgba;
    } cases[] = {
        {D3DFMT_A8R8G8B8, {0x00, 0x33, 0xff, 0x80}, {1.0f, 0.2f, 0.0f, 128 / 255.0f}},  // bytes B, G, R, A
        {D3DFMT_X8R8G8B8, {0x00, 0x33, 0xff, 0x00}, {1.0f, 0.2f, 0.0f, 1.0f}},
        {D3DFMT_A8B8G8R8, {0xff, 0x33, 0x00, 0x80}, {1.0f, 0.2f, 0.0f, 128 / 255.0f}},
        {D3DFMT_A8, {0x33}, {0.0f, 0.0f, 0.0f, 0.2f}},
        {D3DFMT_A4R4G4B4, {0x3c, 0xf0}, {0.0f, 0.2f, 0.8f, 1.0f}},  // word 0xF03C: A F, R 0, G 3, B C
        {D3DFMT_A16B16G16R16, {0xff, 0xff, 0x33, 0x33, 0, 0, 0xff, 0xff}, {1.0f, 0.2f, 0.0f, 1.0f}},
        {D3DFMT_A16B16G16R16F, {0x00, 0x3c, 0x00, 0xc0, 0x00, 0x38, 0x00, 0x00}, {1.0f, -2.0f, 0.5f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_EQ(c.bytes.size(), BytesPerTexel(c.format));
        D3DXVECTOR4 v;
        DecodeTexels(c.format, c.bytes.data(), 1, &v);
        EXPECT_NEAR(c.rgba.x, v.x, 1e-6f);
        EXPECT_NEAR(c.rgba.y, v.y, 1e-6f);
        EXPECT_NEAR(c.rgba.z, v.z, 1e-6f);
        EXPECT_NEAR(c.rgba.w, v.w, 1e-6f);
        // And back to the same bytes (X8R8G8B8 writes 0xff into the unused byte).
        std::vector<BYTE> back(c.bytes.size());
        EncodeTexels(c.format, &v, 1, back.data());
        std::vector<BYTE> expected = c.bytes;
        if (c.format == D3DFMT_X8R8G8B8) expected[3] = 0xff;
        EXPECT_EQ(expected, back);
    }
}

// Channels clamp to 0..1, NaN becomes 0, and the scaled value rounds to nearest with halves going
// up: 0.5 * 255 = 127.5 gives 128, while 0.501 and 1.499 both give 1. The expected bytes are in B,
// G, R, A order, so the NaN alpha is the fourth byte.
TEST(TexelFormats, UnsignedChannelsRoundAndClamp) {
    const D3DXVECTOR4 in[] = {{1.5f, -1.0f, 0.5f, std::numeric_limits<float>::quiet_NaN()},
                              {0.501f / 255, 1.499f / 255, 254.5f / 255, 1.0f}};
    BYTE out[8];
    EncodeTexels(D3DFMT_A8R8G8B8, in, 2, out);
    const BYTE expected[8] = {128, 0, 255, 0, 255, 1, 1, 255};
    EXPECT_EQ(0, std::memcmp(expected, out, 8));
    BYTE a8;
    EncodeTexels(D3DFMT_A8, &in[1], 1, &a8);
    EXPECT_EQ(255, a8);  // A8 keeps alpha and drops colour
}

// 65520 lies halfway between 65504, the largest finite half, and 65536, so it becomes infinity. 1
// + 2^-11 lies halfway between 0x3c00 and 0x3c01 and goes to the even 0x3c00; 1 + 3 * 2^-11 lies
// between 0x3c01 and 0x3c02 and goes up. 2^-26 is a quarter of the smallest subnormal and becomes
// zero.
TEST(HalfFloat, ConvertsNormalsSubnormalsLimitsAndTies) {
    const struct {
        float f;
        std::uint16_t h;
        bool exact;  // also HalfToFloat(h) == f
    } cases[] = {
        {0.0f, 0x0000, true},
        {-0.0f, 0x8000, true},
        {1.0f, 0x3c00, true},
        {-2.0f, 0xc000, true},
        {65504.0f, 0x7bff, true},
        {65520.0f, 0x7c00, false},  // rounds up to infinity
        {1e9f, 0x7c00, false},
        {std::ldexp(1.0f, -14), 0x0400, true},  // smallest normal
        {std::ldexp(1.0f, -24), 0x0001, true},  // smallest subnormal
        {std::ldexp(3.0f, -16), 0x0300, true},  // subnormal
        {std::ldexp(1.0f, -26), 0x0000, false},
        {1.0f + std::ldexp(1.0f, -11), 0x3c00, false},      // tie: to even
        {1.0f + 3 * std::ldexp(1.0f, -11), 0x3c02, false},  // tie: to even (up)
        {std::numeric_limits<float>::infinity(), 0x7c00, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(c.h, FloatToHalf(c.f));
        if (c.exact) {
            // 0.0f and -0.0f compare equal, so the sign of zero is pinned by the bit pattern
            // above, not here.
            EXPECT_EQ(c.f, HalfToFloat(c.h));
        }
    }
    EXPECT_TRUE(std::isnan(HalfToFloat(FloatToHalf(std::numeric_limits<float>::quiet_NaN()))));
}

// level0 must hold w * h bytes, row by row, because it replaces the level's storage outright.
// Lower levels keep what Allocate gave them. The allocation is checked with EXPECT, since ASSERT
// cannot be used in a function that returns a value.
TextureImage AlphaImage(UINT w, UINT h, UINT levels, std::vector<BYTE> level0) {
    TextureImage image;
    EXPECT_TRUE(image.Allocate(D3DFMT_A8, false, w, h, levels));
    image.Surface(0, 0) = level0;
    return image;
}

TEST(MipBuilding, BoxFilterAveragesEachLevelFromTheOneAbove) {
    TextureImage image = AlphaImage(4, 2, 3, {0, 40, 100, 100, 80, 120, 200, 0});
    // Level 1 is (0 + 40 + 80 + 120) / 4 = 60 and (100 + 100 + 200 + 0) / 4 = 100. Level 1 is one
    // row high, so level 2 averages only the pair: (60 + 100) / 2 = 80.
    BuildMipLevels(&image, 0, D3DX_DEFAULT);
    EXPECT_EQ((std::vector<BYTE>{60, 100}), image.Surface(0, 1));  // 2 x 1
    EXPECT_EQ((std::vector<BYTE>{80}), image.Surface(0, 2));       // 1 x 1

    TextureImage point = AlphaImage(4, 2, 2, {0, 40, 100, 100, 80, 120, 200, 0});
    BuildMipLevels(&point, 0, D3DX_FILTER_POINT);
    EXPECT_EQ(2u, point.Surface(0, 1).size());

    TextureImage untouched = AlphaImage(4, 2, 2, {0, 40, 100, 100, 80, 120, 200, 0});
    BuildMipLevels(&untouched, 0, D3DX_FILTER_NONE);
    EXPECT_EQ((std::vector<BYTE>{0, 0}), untouched.Surface(0, 1));
}

TEST(MipBuilding, OddSizesAverageTheWholeCoveredArea) {
    TextureImage image = AlphaImage(3, 3, 2, {9, 9, 9, 9, 90, 9, 9, 9, 9});
    // A plain 2 x 2 average would miss the last row and column and give about 29.
    BuildMipLevels(&image, 0, D3DX_FILTER_BOX);
    EXPECT_EQ((std::vector<BYTE>{18}), image.Surface(0, 1));  // (8 * 9 + 90) / 9
}

TEST(Resizing, NoneCopiesIntoTheCornerAndAreaFilterScales) {
    const TextureImage src = AlphaImage(2, 1, 1, {10, 250});
    TextureImage out;
    ASSERT_TRUE(ResizeImage(src, 4, 2, D3DX_FILTER_NONE, &out));
    EXPECT_EQ((std::vector<BYTE>{10, 250, 0, 0, 0, 0, 0, 0}), out.Surface(0, 0));
    ASSERT_TRUE(ResizeImage(src, 4, 2, D3DX_FILTER_TRIANGLE, &out));
    EXPECT_EQ((std::vector<BYTE>{10, 10, 250, 250, 10, 10, 250, 250}), out.Surface(0, 0));
    ASSERT_TRUE(ResizeImage(src, 1, 1, D3DX_FILTER_LINEAR, &out));
    EXPECT_EQ((std::vector<BYTE>{130}), out.Surface(0, 0));
}

TEST(Resizing, WithLevelCountKeepsFileLevelsAndBuildsTheRest) {
    TextureImage src = AlphaImage(4, 4, 2, std::vector<BYTE>(16, 200));
    src.Surface(0, 1) = {1, 2, 3, 4};  // deliberately not the average of level 0
    TextureImage out;
    ASSERT_TRUE(WithLevelCount(src, 3, D3DX_DEFAULT, &out));
    EXPECT_EQ(src.Surface(0, 1), out.Surface(0, 1));
    // Level 2 comes from the kept level 1, so 2.5 rounds up to 3; built from level 0 it would be
    // 200.
    EXPECT_EQ((std::vector<BYTE>{3}), out.Surface(0, 2));  // (1 + 2 + 3 + 4) / 4 rounded
    ASSERT_TRUE(WithLevelCount(src, 1, D3DX_DEFAULT, &out));
    EXPECT_EQ(1u, out.levels);
}

TEST(Conversion, SameFormatIsBitExactAndOtherFormatsConvert) {
    TextureImage src;
    ASSERT_TRUE(src.Allocate(D3DFMT_A32B32G32R32F, false, 1, 1, 1));
    // A NaN never compares equal to itself and arithmetic may change its low bits, so the copy is
    // judged by its bytes.
    const std::uint32_t nanWithPayload = 0x7fc01234;
    std::memcpy(src.Surface(0, 0).data(), &nanWithPayload, 4);
    TextureImage out;
    ASSERT_TRUE(ConvertImage(src, D3DFMT_A32B32G32R32F, &out));
    EXPECT_EQ(src.Surface(0, 0), out.Surface(0, 0));

    TextureImage bgra = AlphaImage(1, 1, 1, {51});
    ASSERT_TRUE(ConvertImage(bgra, D3DFMT_A8R8G8B8, &out));
    EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 51}), out.Surface(0, 0));
    EXPECT_FALSE(ConvertImage(bgra, D3DFMT_R5G6B5, &out));
    EXPECT_TRUE(IsValidD3DXFilter(D3DX_DEFAULT));
    EXPECT_TRUE(IsValidD3DXFilter(D3DX_FILTER_BOX | D3DX_FILTER_DITHER));
    EXPECT_FALSE(IsValidD3DXFilter(0));
    // The filter types end at D3DX_FILTER_BOX, which is 5, so 6 is the first value beyond them;
    // dither is a flag added to a type.
    EXPECT_FALSE(IsValidD3DXFilter(6));
}

}  // namespace
