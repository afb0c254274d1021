/*
 * Checks an HDR image from allocation through packing to copying its cube faces into surfaces.
 * Float pixels can be converted to the two packed formats, and packed images can be copied to
 * surfaces. The face rectangles tie the copies together: they say where a face lies in the cross
 * and in which direction it is read. The copy tests store each pixel's own coordinates, so a wrong
 * offset or a missed reversal shows up as a wrong number.
 */
#include "content/hdr_image.h"
#include "tests/unit/content/fake_surfaces.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An image in format fmt whose pixel (x, y) holds x in its first 16 bits and y in the next 16.
void FillCoordinates(CHDRImage& img, int fmt, UINT w, UINT h) {
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_EQ(img.Allocate(fmt, w, h), S_OK);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            WORD xy[2] = {(WORD)x, (WORD)y};
            // Cleared first because an M16B16G16R16 pixel has 8 bytes and the coordinates fill
            // just 4 of them.
            std::memset(img.GetPixel(x, y), 0, img.GetBytesPerPixel());
            std::memcpy(img.GetPixel(x, y), xy, 4);
        }
}

}  // namespace

TEST(CHDRImage, EmptyAndAllocated) {
    CHDRImage img;
    EXPECT_EQ(img.GetFormat(), HDRFMT_NONE);
    EXPECT_EQ(img.GetSize(), 0);
    // Eight bytes a pixel make a pitch of 5 * 8 = 40 and a size of 40 * 3 = 120.
    ASSERT_EQ(img.Allocate(HDRFMT_M16B16G16R16, 5, 3), S_OK);
    EXPECT_EQ(img.GetBytesPerPixel(), 8);
    EXPECT_EQ(img.GetPitch(), 40);
    EXPECT_EQ(img.GetSize(), 120);
    // At 12 bytes a pixel this asks for 120,000,000,000 bytes, far past 32 bits. The failure must
    // also drop the earlier picture, so the format returns to none.
    EXPECT_EQ(img.Allocate(HDRFMT_RGB32F, 100000, 100000), E_OUTOFMEMORY);
    EXPECT_EQ(img.GetFormat(), HDRFMT_NONE);
    EXPECT_EQ(img.Allocate(7, 1, 1), E_FAIL);
    img.Clear();
    EXPECT_EQ(img.GetData(), nullptr);
}

TEST(CHDRImage, ConversionsNeedFloatSource) {
    CHDRImage src, dst;
    ASSERT_EQ(src.Allocate(HDRFMT_RGB32F, 2, 1), S_OK);
    const float px[6] = {1.0f, 0.5f, 0.25f, 0, 0, 0};
    std::memcpy(src.GetData(), px, sizeof px);
    ASSERT_EQ(dst.ConvertToE8R8G8B8(src, 1.08f, 128.0f), S_OK);
    EXPECT_EQ(dst.GetFormat(), HDRFMT_E8R8G8B8);
    // Bytes run blue, green, red, exponent. The values fit exponent 1, stored as 128 + 1 = 129: 1
    // / 1.08 * 256 is 237.04, and the halves below it give 118.5 and 59.3, all cut to whole
    // numbers. Black is four zeros, exponent included.
    const BYTE expected[8] = {59, 118, 237, 129, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(dst.GetData(), expected, 8), 0);
    CHDRImage again;
    // The source is already packed, and conversion accepts only float pixels.
    EXPECT_EQ(again.ConvertToM16B16G16R16(dst, 1.0f, 16384.0f), E_FAIL);
    ASSERT_EQ(again.ConvertToM16B16G16R16(src, 1.0f, 16384.0f), S_OK);
    EXPECT_EQ(again.GetSize(), 16);
}

TEST(CHDRImage, LevelCounts) {
    struct Case {
        UINT w, h;
        int levels;
    };
    // Only square images hold levels. The side is halved while it stays at 16 or more: 1024 gives
    // 7, 32 gives 2, and 24 gives 1 because 12 is too small. A plain cross such as 768 x 1024
    // reports -1, though its level 0 can still be read.
    const Case cases[] = {{1024, 1024, 7}, {768, 1024, -1}, {1024, 512, -1}, {16, 16, 1},
                          {24, 24, 1},     {32, 32, 2},     {15, 15, -1},    {0, 0, -1}};
    for (const Case& c : cases) {
        CHDRImage img;
        ASSERT_EQ(img.Allocate(HDRFMT_E8R8G8B8, c.w, c.h), S_OK);
        EXPECT_EQ(img.GetLevelCount(), c.levels) << c.w << "x" << c.h;
    }
}

TEST(CHDRImage, FaceRectangles) {
    struct Case {
        UINT w, h;
        int level, face;
        HRESULT hr;
        HDRFACERECT rect;
    };
    // A face is a quarter of the cross's height. In the 64 x 64 image, level 1 has a = 8 and its
    // cross starts at (32, 32), so face 2, one face to the right, lies at (40, 32), and face 5,
    // three faces further down, at (40, 56). Face 5 is read backwards on both axes, hence the
    // steps of -1.
    const Case cases[] = {
        // Plain cross 12 x 16, a = 4.
        {12, 16, 0, 0, S_OK, {8, 4, 4, 4, 1, 1}},
        {12, 16, 0, 1, S_OK, {0, 4, 4, 4, 1, 1}},
        {12, 16, 0, 2, S_OK, {4, 0, 4, 4, 1, 1}},
        {12, 16, 0, 3, S_OK, {4, 8, 4, 4, 1, 1}},
        {12, 16, 0, 4, S_OK, {4, 4, 4, 4, 1, 1}},
        {12, 16, 0, 5, S_OK, {4, 12, 4, 4, -1, -1}},
        {12, 16, 1, 0, E_FAIL, {}},
        {12, 16, 0, 6, E_FAIL, {}},
        {12, 16, 0, -1, E_FAIL, {}},
        // Square 64 x 64 with 3 levels: level 1's cross at (32, 32), level 2's at (48, 48).
        {64, 64, 0, 0, S_OK, {32, 16, 16, 16, 1, 1}},
        {64, 64, 0, 5, S_OK, {16, 48, 16, 16, -1, -1}},
        {64, 64, 1, 2, S_OK, {40, 32, 8, 8, 1, 1}},
        {64, 64, 1, 5, S_OK, {40, 56, 8, 8, -1, -1}},
        {64, 64, 2, 0, S_OK, {56, 52, 4, 4, 1, 1}},
        {64, 64, 2, 1, S_OK, {48, 52, 4, 4, 1, 1}},
        {64, 64, 3, 0, E_FAIL, {}},
        {64, 64, -1, 0, E_FAIL, {}},
        {64, 64, 0, 6, E_FAIL, {}},
        // Neither shape.
        {64, 32, 0, 0, E_FAIL, {}},
    };
    for (const Case& c : cases) {
        CHDRImage img;
        ASSERT_EQ(img.Allocate(HDRFMT_E8R8G8B8, c.w, c.h), S_OK);
        HDRFACERECT r = {};
        EXPECT_EQ(img.GetFaceRect(c.level, c.face, &r), c.hr) << c.w << " level " << c.level << " face " << c.face;
        // The rectangle has no expected contents after a failure.
        if (c.hr != S_OK) continue;
        EXPECT_EQ(r.x, c.rect.x) << c.w << " level " << c.level << " face " << c.face;
        EXPECT_EQ(r.y, c.rect.y) << c.w << " level " << c.level << " face " << c.face;
        EXPECT_EQ(r.width, c.rect.width);
        EXPECT_EQ(r.height, c.rect.height);
        EXPECT_EQ(r.xStep, c.rect.xStep);
        EXPECT_EQ(r.yStep, c.rect.yStep);
    }
}

TEST(CHDRImage, CopyToSurfaceOrientsEveryFace) {
    const UINT a = 4;
    for (int fmt : {HDRFMT_E8R8G8B8, HDRFMT_M16B16G16R16}) {
        CHDRImage img;
        FillCoordinates(img, fmt, 3 * a, 4 * a);
        for (int face = 0; face < 6; ++face) {
            // Seven bytes of padding make a copy that ignores the pitch land in the wrong place
            // from the second row on.
            FakeSurface surface(fmt == HDRFMT_E8R8G8B8 ? D3DFMT_A8R8G8B8 : D3DFMT_A16B16G16R16, a, a, 7);
            ASSERT_EQ(img.CopyToSurface(&surface, 0, face), S_OK);
            HDRFACERECT r;
            ASSERT_EQ(img.GetFaceRect(0, face, &r), S_OK);
            for (UINT i = 0; i < a; ++i)
                for (UINT j = 0; j < a; ++j) {
                    WORD xy[2];  // rows of a padded pitch are not word-aligned
                    std::memcpy(xy, surface.Pixel(j, i), 4);
                    // A negative step starts at the far edge. For face 5 with a = 4, column 0
                    // reads x = 4 + 3 = 7 and row 0 reads y = 12 + 3 = 15.
                    const UINT ex = r.xStep > 0 ? r.x + j : r.x + a - 1 - j;
                    const UINT ey = r.yStep > 0 ? r.y + i : r.y + a - 1 - i;
                    EXPECT_EQ(xy[0], ex) << "face " << face;
                    EXPECT_EQ(xy[1], ey) << "face " << face;
                }
            EXPECT_FALSE(surface.IsLocked());
        }
        // Face 5: surface (0, 0) comes from image pixel (2a - 1, 4a - 1).
        FakeSurface s5(fmt == HDRFMT_E8R8G8B8 ? D3DFMT_A8R8G8B8 : D3DFMT_A16B16G16R16, a, a, 0);
        ASSERT_EQ(img.CopyToSurface(&s5, 0, 5), S_OK);
        // This surface has no padding, so its rows can be read as words directly.
        EXPECT_EQ(((const WORD*)s5.Pixel(0, 0))[0], 2 * a - 1);
        EXPECT_EQ(((const WORD*)s5.Pixel(0, 0))[1], 4 * a - 1);
    }
}

TEST(CHDRImage, CopyToSurfaceRefusals) {
    CHDRImage packed, floats;
    FillCoordinates(packed, HDRFMT_E8R8G8B8, 12, 16);
    ASSERT_EQ(floats.Allocate(HDRFMT_RGB32F, 12, 16), S_OK);
    FakeSurface right(D3DFMT_A8R8G8B8, 4, 4, 0), wrongFormat(D3DFMT_A16B16G16R16, 4, 4, 0),
        wrongSize(D3DFMT_A8R8G8B8, 8, 8, 0);
    EXPECT_EQ(floats.CopyToSurface(&right, 0, 0), E_FAIL);
    EXPECT_EQ(packed.CopyToSurface(&wrongFormat, 0, 0), E_NOTIMPL);
    EXPECT_EQ(packed.CopyToSurface(&wrongSize, 0, 0), E_FAIL);
    EXPECT_EQ(packed.CopyToSurface(&right, 0, 6), E_FAIL);
    // Comes last because the failure persists; the copy must pass on the lock's own error code.
    right.FailLock(D3DERR_INVALIDCALL);
    EXPECT_EQ(packed.CopyToSurface(&right, 0, 0), D3DERR_INVALIDCALL);
}

TEST(CHDRImage, CopyToCubeTextureFillsEveryLevelAndFace) {
    CHDRImage img;
    FillCoordinates(img, HDRFMT_M16B16G16R16, 64, 64);
    // A side of 64 gives faces of 16, 8 and 4, which match the three levels of this cube.
    FakeCubeTexture cube(D3DFMT_A16B16G16R16, 16, 3);
    ASSERT_EQ(img.CopyToCubeTexture(&cube), S_OK);
    for (int level = 0; level < 3; ++level)
        for (int face = 0; face < 6; ++face) {
            HDRFACERECT r;
            ASSERT_EQ(img.GetFaceRect(level, face, &r), S_OK);
            const WORD* xy = (const WORD*)cube.Surface(face, level).Pixel(0, 0);
            EXPECT_EQ(xy[0], r.xStep > 0 ? r.x : r.x + r.width - 1) << level << "/" << face;
            EXPECT_EQ(xy[1], r.yStep > 0 ? r.y : r.y + r.height - 1) << level << "/" << face;
        }
    CHDRImage floats;
    ASSERT_EQ(floats.Allocate(HDRFMT_RGB32F, 64, 64), S_OK);
    EXPECT_EQ(floats.CopyToCubeTexture(&cube), E_NOTIMPL);
    FakeCubeTexture tooFewLevels(D3DFMT_A16B16G16R16, 16, 2);
    // The image has three levels and the cube two. The expected code is the one FakeCubeTexture
    // returns for a level past its last.
    EXPECT_EQ(img.CopyToCubeTexture(&tooFewLevels), D3DERR_INVALIDCALL);
}
