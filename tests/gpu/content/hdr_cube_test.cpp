// CHDRImage::CreateCubeTexture on a headless device: shapes, levels, formats and face contents.
#include "content/hdr_image.h"
#include "tests/support/headless_device.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Pixel (x, y) of a packed image holds x and y in its first two 16-bit words.
void FillCoordinates(CHDRImage& img, int fmt, UINT w, UINT h) {
    // ASSERT_ macros return from the enclosing function, so this helper has to return void.
    ASSERT_EQ(img.Allocate(fmt, w, h), S_OK);
    std::memset(img.GetData(), 0, (size_t)img.GetSize());
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            const WORD xy[2] = {(WORD)x, (WORD)y};
            // Four bytes cover the two leading words only; the rest of the pixel stays zero from
            // the memset above.
            std::memcpy(img.GetPixel(x, y), xy, 4);
        }
}

class HdrCubeTest : public HeadlessDeviceTest {};

}  // namespace

TEST_F(HdrCubeTest, ShapesGiveTheirEdgeAndLevels) {
    struct Case {
        int format;
        UINT w, h;
        bool made;
        UINT edge, levels;
        D3DFORMAT texture;
    };
    // A square picture is four edges wide and carries smaller levels: 1024 gives edge 256 and the
    // levels 256, 128, 64, 32, 16, 8 and 4, which makes 7. A 3:4 picture is a plain cross three
    // edges wide, so 768 also gives edge 256, but with one level.
    const Case cases[] = {
        {HDRFMT_E8R8G8B8, 1024, 1024, true, 256, 7, D3DFMT_A8R8G8B8},
        {HDRFMT_M16B16G16R16, 768, 1024, true, 256, 1, D3DFMT_A16B16G16R16},
        {HDRFMT_E8R8G8B8, 1024, 512, false, 0, 0, D3DFMT_UNKNOWN},
        {HDRFMT_E8R8G8B8, 12, 12, false, 0, 0, D3DFMT_UNKNOWN},  // square but below 16: no levels
        {HDRFMT_RGB32F, 48, 64, false, 0, 0, D3DFMT_UNKNOWN},    // float RGB has no texture format
    };
    for (const Case& c : cases) {
        CHDRImage img;
        ASSERT_EQ(img.Allocate(c.format, c.w, c.h), S_OK);
        std::memset(img.GetData(), 0, (size_t)img.GetSize());
        IDirect3DCubeTexture9* cube = img.CreateCubeTexture(m_pDevice, 0, D3DPOOL_SYSTEMMEM);
        EXPECT_EQ(cube != nullptr, c.made) << c.w << "x" << c.h;
        // Rejected shapes end here, so their zero edge and level count are never compared.
        if (!cube) continue;
        D3DSURFACE_DESC desc;
        ASSERT_EQ(cube->GetLevelDesc(0, &desc), S_OK);
        EXPECT_EQ(desc.Width, c.edge);
        EXPECT_EQ(desc.Format, c.texture);
        EXPECT_EQ(cube->GetLevelCount(), c.levels);
        // The test owns the returned cube and releases it before the next case.
        cube->Release();
    }
}

TEST_F(HdrCubeTest, EveryFaceAndLevelHoldsItsPartOfTheCross) {
    CHDRImage img;
    // A 64 x 64 picture has edge 16, hence the three levels 16, 8 and 4.
    FillCoordinates(img, HDRFMT_M16B16G16R16, 64, 64);
    IDirect3DCubeTexture9* cube = img.CreateCubeTexture(m_pDevice, 0, D3DPOOL_MANAGED);
    ASSERT_NE(cube, nullptr);
    ASSERT_EQ(cube->GetLevelCount(), 3u);
    for (UINT level = 0; level < 3; ++level)
        for (int face = 0; face < 6; ++face) {
            // The expected position comes from GetFaceRect itself, so the loop proves that the
            // cube agrees with that layout, not that the layout is right.
            HDRFACERECT r;
            ASSERT_EQ(img.GetFaceRect((int)level, face, &r), S_OK);
            D3DLOCKED_RECT locked;
            ASSERT_EQ(cube->LockRect((D3DCUBEMAP_FACES)face, level, &locked, nullptr, D3DLOCK_READONLY), S_OK);
            for (int i = 0; i < r.height; ++i)
                for (int j = 0; j < r.width; ++j) {
                    // Rows are Pitch bytes apart, which may be more than width * 8; a texel is
                    // four 16-bit channels, 8 bytes.
                    const WORD* t = (const WORD*)((const BYTE*)locked.pBits + i * locked.Pitch + j * 8);
                    // A negative step means that the face is read backwards along that axis. With
                    // x 16 and width 16, j = 0 expects column 31 and j = 15 expects column 16.
                    const int ex = r.xStep > 0 ? r.x + j : r.x + r.width - 1 - j;
                    const int ey = r.yStep > 0 ? r.y + i : r.y + r.height - 1 - i;
                    ASSERT_EQ(t[0], ex) << "level " << level << " face " << face;
                    ASSERT_EQ(t[1], ey) << "level " << level << " face " << face;
                }
            cube->UnlockRect((D3DCUBEMAP_FACES)face, level);
        }
    cube->Release();
}
