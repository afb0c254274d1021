/*
 * Checks the font atlas, its encoded glyph table and the rendered logo by looking at texels and
 * bytes, not at stored reference pictures. The tests share a fixture that opens one font face
 * before each test. The atlas is built afresh in each test that needs it, and the logo is drawn
 * from the same face.
 */
#include "tools/mediagen/font_atlas.h"
#include "tools/mediagen/logo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Where the face cannot be opened, the skip in SetUp keeps the test body from running, so a
// machine without the font reports a skip and not a failure.
class FontMedia : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!face.Open("Liberation Sans", true, error)) GTEST_SKIP() << error;
    }
    FontFace face;
};

// The bitmap font draws prepared glyphs with no spacing: each rectangle is one line high and
// as wide as the glyph's advance, inside the texture, with its ink inside it and nothing else.
TEST_F(FontMedia, GlyphRectanglesHoldTheirInkAndDoNotOverlap) {
    FontAtlas atlas;
    std::string error;
    ASSERT_TRUE(BuildFontAtlas(face, atlas, error)) << error;
    EXPECT_GE(atlas.pixelSize, 40);  // large enough to be drawn at a quarter size
    const int n = kFontAtlasSize;
    // Holds for each texel the index of the glyph whose rectangle covers it, or -1 for none.
    std::vector<int> owner((size_t)n * n, -1);
    for (int i = 0; i < kGlyphCount; ++i) {
        const auto& r = atlas.rects[i];
        ASSERT_TRUE(0 <= r[0] && r[0] < r[2] && r[2] <= 1 && 0 <= r[1] && r[1] < r[3] && r[3] <= 1) << i;
        EXPECT_FLOAT_EQ(r[3] - r[1], atlas.rects[0][3] - atlas.rects[0][1]) << "line height of " << (char)(32 + i);
        // Rounding turns texture coordinates back into texel edges. The ranges are half open, so
        // neighbours may share an edge without overlapping.
        for (int y = (int)std::lround(r[1] * n); y < (int)std::lround(r[3] * n); ++y)
            for (int x = (int)std::lround(r[0] * n); x < (int)std::lround(r[2] * n); ++x) {
                EXPECT_EQ(owner[(size_t)y * n + x], -1) << "rectangles overlap at " << x << "," << y;
                owner[(size_t)y * n + x] = i;
            }
    }
    int inkOutside = 0, inkOfSpace = 0;
    for (size_t k = 0; k < owner.size(); ++k) {
        if (!atlas.coverage[k]) continue;
        inkOutside += owner[k] < 0;
        // Glyph 0 is character 32, the space, which must stay blank.
        inkOfSpace += owner[k] == 0;
    }
    EXPECT_EQ(inkOutside, 0);
    EXPECT_EQ(inkOfSpace, 0);
}

TEST_F(FontMedia, GlyphTableIs95LittleEndianFloatRecords) {
    FontAtlas atlas;
    std::string error;
    ASSERT_TRUE(BuildFontAtlas(face, atlas, error)) << error;
    const std::vector<std::uint8_t> table = EncodeGlyphTable(atlas);
    ASSERT_EQ(table.size(), 95u * 16u);
    for (int i = 0; i < kGlyphCount; ++i)
        for (int k = 0; k < 4; ++k) {
            const std::uint8_t* p = &table[i * 16 + k * 4];
            // Built byte by byte, so the check does not depend on the host's byte order. The cast
            // keeps a top byte of 128 or more from shifting into the sign bit of an int.
            const std::uint32_t bits = p[0] | p[1] << 8 | p[2] << 16 | (std::uint32_t)p[3] << 24;
            float v;
            std::memcpy(&v, &bits, 4);
            EXPECT_EQ(v, atlas.rects[i][k]);
        }
}

TEST_F(FontMedia, LogoHasShapeAndTransparency) {
    std::vector<std::uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(RenderLogo(face, rgba, error)) << error;
    ASSERT_EQ(rgba.size(), (size_t)kLogoWidth * kLogoHeight * 4);
    int clear = 0, solid = 0;
    for (size_t i = 3; i < rgba.size(); i += 4) {
        clear += rgba[i] == 0;
        solid += rgba[i] == 255;
    }
    EXPECT_GT(clear, kLogoWidth * kLogoHeight / 3);  // a logo, not a filled box
    EXPECT_GT(solid, 100);
    // The four corners are transparent.
    for (int corner : {0, kLogoWidth - 1, (kLogoHeight - 1) * kLogoWidth, kLogoHeight * kLogoWidth - 1})
        EXPECT_EQ(rgba[corner * 4 + 3], 0) << corner;
}

}  // namespace
