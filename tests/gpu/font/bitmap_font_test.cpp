// The bitmap font on the headless device: prepared glyphs land on their pixels, the rasterised
// fallback when the prepared texture or its table is missing, batches, skipped characters and
// the caller's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "appbase/bitmap_font.h"
#include "platform/os/debug_output.h"
#include "tests/support/headless_device.h"
#include "tests/support/scratch_dir.h"

namespace {

// Draws short texts with CBitmapFont on the headless device and compares the render target, read
// back as colours, with rectangles worked out by hand. WritePreparedFont makes a texture and table
// so simple that each glyph's pixels are known exactly. The fixture owns the scratch directory and
// the font. A test first initialises the font, restores its device objects when it wants to draw,
// and then passes Draw's picture to ExpectRects for exact cells or to LitBox where glyph shapes
// are only roughly known. Where no usable prepared font exists, the tests check the rasterised
// fallback's scale, spacing and texels instead.
constexpr int kAtlas = 512;
constexpr D3DCOLOR kBlack = 0xFF000000, kGreen = 0xFF00FF00;

// A 512 x 512 prepared texture: texels (0 ... 15, 0 ... 31) opaque, the rest transparent; every
// glyph but the space uses that cell, the space the transparent one beside it. At text scale 4
// each glyph is 4 x 8 pixels.
std::string WritePreparedFont(const ScratchDir& dir, bool bTable) {
    // The zeroed 18 bytes are the whole TGA header. Fields not set below stay 0, so there is no
    // image ID or colour map and the texels follow directly.
    std::vector<unsigned char> tga(18, 0);
    tga[2] = 2;  // uncompressed true colour
    // Width and height are stored low byte first: 512 is 0x200, which gives the bytes 0 and 2.
    tga[12] = kAtlas & 0xFF, tga[13] = kAtlas >> 8, tga[14] = kAtlas & 0xFF, tga[15] = kAtlas >> 8;
    tga[16] = 32, tga[17] = 0x28;  // 8 alpha bits, row 0 at the top
    for (int y = 0; y < kAtlas; ++y)
        for (int x = 0; x < kAtlas; ++x)
            tga.insert(tga.end(), {255, 255, 255, (unsigned char)(x < 16 && y < 32 ? 255 : 0)});
    dir.Write("font.tga", tga);
    if (bTable) {
        std::vector<unsigned char> table;
        for (int i = 0; i < GLYPH_COUNT; ++i) {
            // Entry 0 is the space and takes the cell from texel 16 to 32. Its u range is 16/512 =
            // 0.03125 to 0.0625, where every texel is transparent.
            const float left = i == 0 ? 16.0f : 0.0f;
            const float rect[4] = {left / kAtlas, 0.0f, (left + 16.0f) / kAtlas, 32.0f / kAtlas};
            // The table is the raw bytes of four floats per glyph in the order left, top, right,
            // bottom, with no header, so each entry takes 16 bytes.
            const unsigned char* p = reinterpret_cast<const unsigned char*>(rect);
            table.insert(table.end(), p, p + sizeof rect);
        }
        dir.Write("font.ftc", table);
    }
    // The base path carries no extension; the font finds both files from it, font.tga and
    // font.ftc.
    return dir.File("font");
}

class BitmapFontGpu : public HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        SetDebugOutputToStderr(false);
        ClearDebugOutput();
    }
    // The font gives up its device objects before the base class's TearDown runs, so it holds none
    // of them by then. Stderr output comes back last, which keeps messages from the teardown quiet
    // too.
    void TearDown() override {
        font.InvalidateDeviceObjects();
        font.DeleteDeviceObjects();
        HeadlessDeviceTest::TearDown();
        SetDebugOutputToStderr(true);
    }
    void InitPrepared() {
        ASSERT_EQ(font.InitFromTexture(m_pDevice, WritePreparedFont(dir, true).c_str(), 4.0f), S_OK);
        ASSERT_EQ(font.RestoreDeviceObjects(), S_OK);
    }
    // The picture of one DrawText on black.
    std::vector<D3DCOLOR> Draw(float x, float y, const char* text, DWORD dwFlags = 0, DWORD color = kGreen) {
        // Clearing to opaque black matters for the comparisons: ExpectRects and LitBox both treat
        // exactly kBlack as untouched.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        m_pDevice->BeginScene();
        // This is EXPECT rather than ASSERT because a fatal assertion cannot be used in a function
        // that returns a value. It also lets EndScene run after a failed draw.
        EXPECT_EQ(font.DrawText(x, y, color, text, dwFlags), S_OK);
        m_pDevice->EndScene();
        return ReadRenderTargetColors(m_pDevice);
    }
    // Pixels inside the rectangles are `inside`, all others black.
    static void ExpectRects(const std::vector<D3DCOLOR>& pixels, const std::vector<RECT>& rects, D3DCOLOR inside) {
        // The size check must come first and be fatal, as the loops index the vector by y * kWidth
        // + x.
        ASSERT_EQ(pixels.size(), (size_t)kWidth * kHeight);
        int nWrong = 0;
        for (LONG y = 0; y < (LONG)kHeight; ++y)
            for (LONG x = 0; x < (LONG)kWidth; ++x) {
                const bool bIn = std::any_of(rects.begin(), rects.end(), [&](const RECT& r) {
                    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                });
                // nWrong grows only for a wrong pixel, since && stops earlier otherwise. At most
                // five pixels are reported per call, so a picture that is wrong everywhere does
                // not flood the log.
                if (pixels[y * kWidth + x] != (bIn ? inside : kBlack) && nWrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << pixels[y * kWidth + x];
            }
    }
    // Bounding box of the pixels that are not black; right and bottom exclusive.
    static RECT LitBox(const std::vector<D3DCOLOR>& pixels) {
        // The box starts inside out so that the first lit pixel sets all four sides: a single
        // pixel at 10,20 gives {10, 20, 11, 21}. With nothing lit the width stays negative, and
        // the callers' minimum size checks fail.
        RECT box{(LONG)kWidth, (LONG)kHeight, 0, 0};
        for (LONG y = 0; y < (LONG)kHeight; ++y)
            for (LONG x = 0; x < (LONG)kWidth; ++x)
                if (pixels[y * kWidth + x] != kBlack)
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
        return box;
    }

    // Declared before the font, so the directory is destroyed after it.
    ScratchDir dir;
    CBitmapFont font{"Arial", 12, FONT_BOLD};
};

TEST_F(BitmapFontGpu, PreparedGlyphsCoverTheirCellsInTheTextColour) {
    InitPrepared();
    EXPECT_FLOAT_EQ(font.GetTextScale(), 4.0f);
    EXPECT_EQ(font.GetSpacing(), 0u);
    EXPECT_EQ(font.GetTextureWidth(), 512u);
    // Two glyphs of 4 pixels each run from x = 10 to 18, and one line of 8 goes from y = 20 to 28.
    ExpectRects(Draw(10, 20, "AA"), {{10, 20, 18, 28}}, kGreen);
    // The space draws nothing but still advances by 4, so the second A starts at 10 + 4 + 4 = 18.
    ExpectRects(Draw(10, 20, "A A"), {{10, 20, 14, 28}, {18, 20, 22, 28}}, kGreen);
    // Bilinear filtering keeps the inside of a glyph whole.
    const std::vector<D3DCOLOR> filtered = Draw(10, 20, "AA", FONT_FILTERED);
    // Row 24 and columns 11 to 16 lie inside the text, across the seam between the two glyphs at x
    // = 14. The outermost columns, 10 and 17, are left out because filtering may soften them.
    for (int x = 11; x < 17; ++x) EXPECT_EQ(filtered[24 * kWidth + x], kGreen) << x;
    float w = 0, h = 0;
    // The extent takes the widest line, 3 * 4 = 12, and the height of both lines, 2 * 8 = 16.
    ASSERT_EQ(font.GetTextExtent("AAA\nA", &w, &h), S_OK);
    EXPECT_FLOAT_EQ(w, 12.0f);
    EXPECT_FLOAT_EQ(h, 16.0f);
}

TEST_F(BitmapFontGpu, NewlinesReturnToTheLineStartAndUnprintableCharactersVanish) {
    InitPrepared();
    // The newline puts x back to the starting 10, not to 0, and moves y down by one line of 8 to
    // 28.
    ExpectRects(Draw(10, 20, "A\nAA"), {{10, 20, 14, 28}, {10, 28, 18, 36}}, kGreen);
    // The literal is split because a hex escape takes in every hex digit that follows, so \xff and
    // A would otherwise merge. The skipped characters must not advance either: the second A lands
    // at 14. Where char is signed, \x80 and \xff are negative, so this also covers indexing glyphs
    // with such values.
    ExpectRects(Draw(10, 20,
                     "A\x01\x1f\x7f\x80\xff"
                     "A"),
                {{10, 20, 18, 28}}, kGreen);
}

TEST_F(BitmapFontGpu, LongTextsAreDrawnInSeveralBatches) {
    InitPrepared();
    // 16 glyphs a line, 8 lines: 128 glyphs fill the whole target, well past one batch of 50.
    std::string text;
    // A line of 16 glyphs is 64 pixels wide and eight lines are 64 high. A glyph lost or misplaced
    // between batches would leave black pixels.
    for (int line = 0; line < 8; ++line) text += std::string(16, 'A') + "\n";
    ExpectRects(Draw(0, 0, text.c_str()), {{0, 0, (LONG)kWidth, (LONG)kHeight}}, kGreen);
    // Exactly 50 and 51 glyphs in one line, wrapped by the target's edge into view by newlines.
    const std::string fifty = std::string(16, 'A') + "\n" + std::string(16, 'A') + "\n" + std::string(16, 'A') + "\n" +
                              std::string(2, 'A');
    // Three lines of 16 and one of 2 make 50 glyphs: a block 64 wide and 24 high, then 8 pixels on
    // the fourth line. This is the case where a batch is exactly full at the end of the text.
    ExpectRects(Draw(0, 0, fifty.c_str()), {{0, 0, 64, 24}, {0, 24, 8, 32}}, kGreen);
    // The 51st glyph needs a second batch and widens the last line from 8 to 12 pixels.
    ExpectRects(Draw(0, 0, (fifty + "A").c_str()), {{0, 0, 64, 24}, {0, 24, 12, 32}}, kGreen);
}

TEST_F(BitmapFontGpu, TheCallersStateIsPutBack) {
    InitPrepared();
    struct RenderCase {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    // The same table sets the states before the draw and checks them afterwards, so a new state
    // needs only a new entry.
    const RenderCase renderCases[] = {
        {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_ZENABLE, TRUE},          {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_ALPHATESTENABLE, FALSE},  {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_COLORWRITEENABLE, 7},
    };
    for (const RenderCase& c : renderCases) m_pDevice->SetRenderState(c.state, c.value);
    m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_pDevice->SetFVF(D3DFVF_XYZ);
    // Only the side effects on the device matter here; the returned picture is dropped.
    Draw(0, 0, "A", FONT_FILTERED);
    for (const RenderCase& c : renderCases) {
        DWORD value = 0;
        m_pDevice->GetRenderState(c.state, &value);
        EXPECT_EQ(value, c.value) << c.state;
    }
    DWORD value = 0, fvf = 0;
    m_pDevice->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, (DWORD)D3DTEXF_LINEAR);
    m_pDevice->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, (DWORD)D3DTOP_SELECTARG1);
    m_pDevice->GetFVF(&fvf);
    EXPECT_EQ(fvf, D3DFVF_XYZ);
    IDirect3DBaseTexture9* pTexture = nullptr;
    m_pDevice->GetTexture(0, &pTexture);
    // The test binds no texture itself, so stage 0 has to come back empty and not keep the font's
    // texture. GetTexture adds a reference to what it returns, hence the release below.
    EXPECT_EQ(pTexture, nullptr);
    SafeRelease(pTexture);
}

TEST_F(BitmapFontGpu, WithoutThePreparedTextureTheSystemFontIsRasterised) {
    // Missing files are not an error for the caller: initialisation still returns S_OK and the
    // font is rasterised instead.
    ASSERT_EQ(font.InitFromTexture(m_pDevice, dir.File("missing").c_str(), 4.0f), S_OK);
    ASSERT_EQ(font.RestoreDeviceObjects(), S_OK);
    // Height 12 is drawn 48 high into 1024 texels and shown at a quarter of that.
    EXPECT_EQ(font.GetTextureWidth(), 1024u);
    EXPECT_FLOAT_EQ(font.GetTextScale(), 4.0f);
    EXPECT_GT(font.GetSpacing(), 0u);

    float w = 0, h = 0;
    // The extent is in screen pixels, after division by the text scale. The limits are ranges
    // because the widths come from a system font.
    ASSERT_EQ(font.GetTextExtent("Hello", &w, &h), S_OK);
    EXPECT_GT(w, 20.0f);
    EXPECT_LT(w, 40.0f);
    EXPECT_GT(h, 12.0f);
    EXPECT_LT(h, 20.0f);
    const RECT box = LitBox(Draw(4, 10, "Hello", FONT_FILTERED, 0xFFFFFFFF));
    // The ink lies within the measured box, and fills most of its width.
    EXPECT_GE(box.left, 4 - 1);
    // The extent is fractional, so it is rounded up and given one pixel of slack for filtering. A
    // width of 27.3 would allow ink up to 4 + 28 + 1 = 33.
    EXPECT_LE(box.right, 4 + (LONG)std::ceil(w) + 1);
    EXPECT_GE(box.top, 10 - 1);
    EXPECT_LE(box.bottom, 10 + (LONG)std::ceil(h) + 1);
    EXPECT_GT(box.right - box.left, (LONG)(0.8f * w));
    EXPECT_GT(box.bottom - box.top, 6);
}

TEST_F(BitmapFontGpu, RasterisedTexelsAreWhiteWithCoverageInAlpha) {
    ASSERT_EQ(font.InitDeviceObjects(m_pDevice), S_OK);
    IDirect3DTexture9* pTexture = font.GetTexture();
    ASSERT_NE(pTexture, nullptr);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(pTexture->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Format, D3DFMT_A4R4G4B4);
    EXPECT_GT(pTexture->GetLevelCount(), 1u);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(pTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    int nOpaque = 0, nClear = 0, nNotWhite = 0;
    for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x) {
            // Rows are stepped by Pitch, which may be larger than 2 * Width. A texel has 16 bits,
            // alpha in the top four and red, green and blue below.
            WORD texel;
            std::memcpy(&texel, static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + 2 * x, 2);
            // 0x8FFF, for example, is white with partial coverage: it passes this check and counts
            // neither as opaque nor as clear.
            nNotWhite += (texel & 0x0FFF) != 0x0FFF;
            nOpaque += (texel >> 12) == 0xF;
            nClear += (texel >> 12) == 0;
        }
    pTexture->UnlockRect(0);
    EXPECT_EQ(nNotWhite, 0);
    EXPECT_GT(nOpaque, 1000);
    EXPECT_GT(nClear, nOpaque);
    // Every glyph's cell lies in the texture, spacing included.
    for (int c = FIRST_GLYPH; c < FIRST_GLYPH + GLYPH_COUNT; ++c) {
        // The rectangle is left, top, right, bottom in texture coordinates, so a cell inside the
        // texture stays between 0 and 1.
        const float* r = font.GetGlyphRect((unsigned char)c);
        EXPECT_GE(r[0], 0.0f);
        EXPECT_LE(r[2], 1.0f);
        EXPECT_LT(r[0], r[2]);
        EXPECT_LE(r[3], 1.0f);
    }
}

TEST_F(BitmapFontGpu, APreparedTextureWithoutItsTableFallsBackAndSaysWhy) {
    const std::string base = WritePreparedFont(dir, false);
    ASSERT_EQ(font.InitFromTexture(m_pDevice, base.c_str(), 4.0f), S_OK);
    // A width of 1024 rather than the file's 512 shows that the prepared texture was dropped as a
    // whole, not used with guessed cells.
    EXPECT_EQ(font.GetTextureWidth(), 1024u);
    EXPECT_GT(font.GetSpacing(), 0u);
    const auto texts = DebugOutputTexts();
    // SetUp cleared the debug output, so a match comes from this test. Only the missing table's
    // path is required, not the wording around it.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [&](const std::string& t) { return t.find(base + ".ftc") != std::string::npos; }));
}

TEST_F(BitmapFontGpu, TheGeneratedFontTextureDrawsReadableText) {
    const std::string base = std::string(GF_MEDIA_DIR) + "/HGPSEKPOP_192_512x512";
    // The skip returns from the test body before the font is touched; TearDown still runs.
    if (!std::ifstream(base + ".tga")) GTEST_SKIP() << "no generated media in " << GF_MEDIA_DIR;
    ASSERT_EQ(font.InitFromTexture(m_pDevice, base.c_str(), 4.0f), S_OK);
    ASSERT_EQ(font.RestoreDeviceObjects(), S_OK);
    EXPECT_EQ(font.GetTextureWidth(), 512u);
    EXPECT_FLOAT_EQ(font.GetTextScale(), 4.0f);
    EXPECT_EQ(font.GetSpacing(), 0u);
    float w = 0, h = 0;
    ASSERT_EQ(font.GetTextExtent("Hello", &w, &h), S_OK);
    const RECT box = LitBox(Draw(4, 10, "Hello", FONT_FILTERED, 0xFFFFFFFF));
    EXPECT_GE(box.left, 4 - 1);
    EXPECT_LE(box.right, 4 + (LONG)std::ceil(w) + 1);
    EXPECT_GT(box.right - box.left, (LONG)(0.7f * w));
    EXPECT_GT(box.bottom - box.top, 6);
    EXPECT_LE(box.bottom, 10 + (LONG)std::ceil(h) + 1);
}

// No fixture is used, as the font must never have seen a device. Each call has to report E_FAIL
// instead of using one, and w and h stay unset because nothing reads them.
TEST(BitmapFont, DrawingWithoutADeviceFails) {
    CBitmapFont font("Arial", 12, 0);
    EXPECT_EQ(font.DrawText(0, 0, kGreen, "A", FONT_FILTERED), E_FAIL);
    EXPECT_EQ(font.RestoreDeviceObjects(), E_FAIL);
    float w, h;
    EXPECT_EQ(font.GetTextExtent("A", &w, &h), E_FAIL);
}

}  // namespace
