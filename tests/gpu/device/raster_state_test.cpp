// Rasterisation state as Direct3D 9 defines it: culling of on-screen winding, depth test and
// viewport depth range, viewport and scissor rectangles from the top-left, Clear limited to the
// viewport and scissor, alpha test, blending and border addressing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/headless_device.h"

namespace {
// The layout must follow kColorFvf: four position floats, then the packed diffuse colour.
struct ColorVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};
constexpr DWORD kColorFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr D3DCOLOR kRed = D3DCOLOR_ARGB(255, 255, 0, 0);
constexpr D3DCOLOR kBlue = D3DCOLOR_ARGB(255, 0, 0, 255);

class RasterStateTest : public HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        // The vertex format stays set on the device, so a test that switches to clip-space
        // vertices has to restore kColorFvf before it calls DrawRect again.
        m_pDevice->SetFVF(kColorFvf);
        // Diffuse colour straight through the fixed-function stages.
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        // Alpha needs its own route through the stage, because the alpha test and blending cases
        // depend on the vertex alpha arriving unchanged.
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        // Depth starts at the far value 1.0, so a first draw at any nearer z passes a LESS test,
        // and untouched pixels read as 0.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }
    // Covers pixels [x0, x1) × [y0, y1) with two triangles, each wound as asked on screen.
    HRESULT DrawRect(float x0, float y0, float x1, float y1, float z, D3DCOLOR color, bool clockwise = true) {
        // Shifting by half a pixel puts the edges between pixel centres. DrawRect from 0 to 32 has
        // edges at −0.5 and 31.5 and fills columns 0 to 31; a neighbour starting at 32 shares the
        // 31.5 edge without gap or overlap.
        const ColorVertex tl{x0 - 0.5f, y0 - 0.5f, z, 1, color}, tr{x1 - 0.5f, y0 - 0.5f, z, 1, color},
            bl{x0 - 0.5f, y1 - 0.5f, z, 1, color}, br{x1 - 0.5f, y1 - 0.5f, z, 1, color};
        // With y downwards, tl → tr → br turns clockwise on screen.
        const ColorVertex cw[6] = {tl, tr, br, tl, br, bl};
        // Swapping the last two corners of each triangle reverses the winding but covers the same
        // pixels.
        const ColorVertex ccw[6] = {tl, br, tr, tl, bl, br};
        return m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, clockwise ? cw : ccw, sizeof(ColorVertex));
    }
    // The first call reads back the whole target and later calls reuse that copy, so several
    // checks cost one read. Alpha is dropped, hence expected values have six hex digits.
    // Coordinates are not clamped; an index past the end makes at() throw.
    D3DCOLOR Pixel(UINT x, UINT y) {
        if (m_pixels.empty()) m_pixels = ReadRenderTargetColors(m_pDevice);
        return m_pixels.at(y * kWidth + x) & 0xFFFFFF;
    }
    // Empty means not read yet. Clear it after drawing again once Pixel has been called, or the
    // checks see the earlier image.
    std::vector<D3DCOLOR> m_pixels;
};

struct CullCase {
    DWORD mode;
    bool clockwiseDrawn;
    bool clockwiseCulled;
};

TEST_F(RasterStateTest, CullModesCullTheWindingAsSeenOnScreen) {
    DWORD mode = 0;
    // The default has to be queried before the loop overwrites it.
    m_pDevice->GetRenderState(D3DRS_CULLMODE, &mode);
    EXPECT_EQ(mode, DWORD(D3DCULL_CCW)) << "default cull mode";
    const CullCase cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, false}};
    for (const CullCase& c : cases) {
        // Without this clear, a rectangle drawn in the previous case would still show where the
        // current mode culls it.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, c.mode);
        DrawRect(0, 0, 32, 64, 0.5f, kRed, true);
        DrawRect(32, 0, 64, 64, 0.5f, kBlue, false);
        m_pixels.clear();
        // The mode names the winding that is removed: D3DCULL_CCW leaves the clockwise red half
        // and drops the blue one, D3DCULL_CW does the reverse, and D3DCULL_NONE keeps both.
        const bool cwVisible = c.mode != D3DCULL_CW, ccwVisible = c.mode != D3DCULL_CCW;
        EXPECT_EQ(Pixel(10, 10), cwVisible ? 0xFF0000u : 0u) << "clockwise, mode " << c.mode;
        EXPECT_EQ(Pixel(50, 10), ccwVisible ? 0x0000FFu : 0u) << "counter-clockwise, mode " << c.mode;
    }
}

TEST_F(RasterStateTest, DepthTestAndViewportDepthRange) {
    // With culling off, only depth can decide which rectangle shows.
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    DrawRect(0, 0, 64, 64, 0.5f, kRed);
    DrawRect(0, 0, 32, 64, 0.7f, kBlue);   // behind: hidden
    DrawRect(32, 0, 64, 64, 0.3f, kBlue);  // in front: drawn
    EXPECT_EQ(Pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(Pixel(50, 10), 0x0000FFu);

    // MinZ/MaxZ squeeze depth: z 0.9 in a viewport with MaxZ 0.2 lands at 0.18, in front of 0.3.
    const D3DVIEWPORT9 squeezed{0, 0, kWidth, kHeight, 0.0f, 0.2f};
    ASSERT_EQ(m_pDevice->SetViewport(&squeezed), D3D_OK);
    IDirect3DVertexShader9* vs = nullptr;
    // Pre-transformed vertices already carry screen depth and bypass the viewport transform, so
    // testing MinZ/MaxZ takes clip-space vertices and a vertex shader.
    ASSERT_EQ(m_pDevice->CreateVertexShader("void main() { gl_Position = a_Position; v0 = a_Color0; }", &vs), D3D_OK);
    // A single oversized triangle covers the whole −1 to 1 square. The 16-byte struct matches
    // D3DFVF_XYZ | D3DFVF_DIFFUSE and supplies the stride.
    const struct {
        float x, y, z;
        D3DCOLOR c;
    } tri[3] = {{-1, 1, 0.9f, kRed}, {3, 1, 0.9f, kRed}, {-1, -3, 0.9f, kRed}};
    m_pDevice->SetVertexShader(vs);
    m_pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof tri[0]), D3D_OK);
    m_pDevice->SetVertexShader(nullptr);
    vs->Release();
    m_pixels.clear();
    // This pixel held blue at depth 0.3. If the viewport range were ignored, 0.9 would fail the
    // LESS test and blue would remain.
    EXPECT_EQ(Pixel(50, 10), 0xFF0000u);
}

TEST_F(RasterStateTest, ViewportAndScissorRectanglesCountFromTheTopLeft) {
    m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Covers columns 8 to 23 and rows 4 to 11; the checks below take two opposite corners and one
    // pixel beyond each side.
    const D3DVIEWPORT9 viewport{8, 4, 16, 8, 0.0f, 1.0f};
    ASSERT_EQ(m_pDevice->SetViewport(&viewport), D3D_OK);
    // A clip-space quad covering the whole viewport.
    IDirect3DVertexShader9* vs = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexShader("void main() { gl_Position = a_Position; v0 = a_Color0; }", &vs), D3D_OK);
    // The triangle contains the square from −3 to 3, well past the viewport on every side, so
    // pixels outside stay 0 only if drawing is confined to the viewport.
    const struct {
        float x, y, z;
        D3DCOLOR c;
    } tri[3] = {{-3, 3, 0.5f, kRed}, {9, 3, 0.5f, kRed}, {-3, -9, 0.5f, kRed}};  // beyond the viewport
    m_pDevice->SetVertexShader(vs);
    m_pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof tri[0]), D3D_OK);
    m_pDevice->SetVertexShader(nullptr);
    vs->Release();
    EXPECT_EQ(Pixel(8, 4), 0xFF0000u);
    EXPECT_EQ(Pixel(23, 11), 0xFF0000u);
    EXPECT_EQ(Pixel(7, 4), 0u);
    EXPECT_EQ(Pixel(8, 3), 0u);
    EXPECT_EQ(Pixel(24, 11), 0u);
    EXPECT_EQ(Pixel(23, 12), 0u);

    // Scissor: pre-transformed geometry over the whole target, clipped to the rectangle.
    const D3DVIEWPORT9 whole{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    m_pDevice->SetViewport(&whole);
    // The clear comes after the viewport is restored and before scissoring is enabled, since
    // either rectangle would limit it and leave the red area behind.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // Right and bottom are exclusive: columns 40 to 49 and rows 2 to 5 may be drawn.
    const RECT scissor{40, 2, 50, 6};
    m_pDevice->SetScissorRect(&scissor);
    m_pDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    m_pDevice->SetFVF(kColorFvf);
    DrawRect(0, 0, 64, 64, 0.5f, kBlue);
    m_pixels.clear();
    EXPECT_EQ(Pixel(40, 2), 0x0000FFu);
    EXPECT_EQ(Pixel(49, 5), 0x0000FFu);
    EXPECT_EQ(Pixel(39, 2), 0u);
    EXPECT_EQ(Pixel(40, 1), 0u);
    EXPECT_EQ(Pixel(50, 5), 0u);
    EXPECT_EQ(Pixel(49, 6), 0u);
}

TEST_F(RasterStateTest, ClearIsLimitedToViewportAndScissorAndSetRenderTargetResetsTheViewport) {
    // The viewport spans columns 10 to 39 and rows 20 to 29.
    const D3DVIEWPORT9 viewport{10, 20, 30, 10, 0.0f, 1.0f};
    m_pDevice->SetViewport(&viewport);
    // Each rectangle is cut to the viewport: the first leaves columns 10 to 14 over rows 20 to 29,
    // the second columns 35 to 39 of row 25.
    const RECT rects[2] = {{0, 0, 15, 64}, {35, 25, 64, 26}};
    ASSERT_EQ(m_pDevice->Clear(2, rects, D3DCLEAR_TARGET, kRed, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Pixel(10, 20), 0xFF0000u);
    EXPECT_EQ(Pixel(14, 29), 0xFF0000u);
    EXPECT_EQ(Pixel(15, 20), 0u);
    EXPECT_EQ(Pixel(9, 20), 0u);
    EXPECT_EQ(Pixel(14, 30), 0u);
    EXPECT_EQ(Pixel(39, 25), 0xFF0000u);
    EXPECT_EQ(Pixel(40, 25), 0u);

    // A scissor of the single pixel (12, 22), inside the red area, so its neighbour at (13, 22)
    // must keep its red.
    const RECT scissor{12, 22, 13, 23};
    m_pDevice->SetScissorRect(&scissor);
    m_pDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    ASSERT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
    m_pixels.clear();
    EXPECT_EQ(Pixel(12, 22), 0x0000FFu);
    EXPECT_EQ(Pixel(13, 22), 0xFF0000u);

    IDirect3DSurface9* backBuffer = nullptr;
    m_pDevice->GetRenderTarget(0, &backBuffer);
    // Setting the surface that is already bound must still reset the viewport to the full target.
    m_pDevice->SetRenderTarget(0, backBuffer);
    // GetRenderTarget added a reference for the caller, which is given back here.
    backBuffer->Release();
    D3DVIEWPORT9 reset{};
    m_pDevice->GetViewport(&reset);
    EXPECT_EQ(reset.X, 0u);
    EXPECT_EQ(reset.Y, 0u);
    EXPECT_EQ(reset.Width, kWidth);
    EXPECT_EQ(reset.Height, kHeight);
}

TEST_F(RasterStateTest, StencilMarksAndMasksPixels) {
    // With depth testing off, no fragment can fail on depth, so the stencil pass operation applies
    // wherever the stencil test succeeds.
    m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
    m_pDevice->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    m_pDevice->SetRenderState(D3DRS_STENCILREF, 1);
    m_pDevice->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    // The marking pass writes only stencil; its red must never reach the target.
    m_pDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    DrawRect(0, 0, 16, 64, 0.5f, kRed);  // marks the left quarter only
    m_pDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // The reference value is still 1, so the second pass draws only where the first one replaced
    // the cleared 0. KEEP then leaves the marks as they are.
    m_pDevice->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    m_pDevice->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    DrawRect(0, 0, 64, 64, 0.5f, kBlue);
    EXPECT_EQ(Pixel(8, 8), 0x0000FFu);
    EXPECT_EQ(Pixel(20, 8), 0u);
}

TEST_F(RasterStateTest, AlphaTestComparesAgainstAlphaRef) {
    m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // The two rectangles use alpha 127 and 129, one step either side of the reference, so a small
    // error in scaling the reference would show.
    m_pDevice->SetRenderState(D3DRS_ALPHAREF, 128);
    const struct {
        DWORD func;
        bool lowPasses, highPasses;  // alpha 127 and 129
    } cases[] = {{D3DCMP_GREATER, false, true},
                 {D3DCMP_LESS, true, false},
                 {D3DCMP_ALWAYS, true, true},
                 {D3DCMP_NEVER, false, false},
                 {D3DCMP_ALWAYS + 1, true, true}};  // no comparison: nothing is rejected
    for (const auto& c : cases) {
        // A rejected rectangle leaves this 0 in place, which is what the failing cases expect to
        // read.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        m_pDevice->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        DrawRect(0, 0, 32, 64, 0.5f, D3DCOLOR_ARGB(127, 255, 0, 0));
        DrawRect(32, 0, 64, 64, 0.5f, D3DCOLOR_ARGB(129, 0, 0, 255));
        m_pixels.clear();
        EXPECT_EQ(Pixel(5, 5), c.lowPasses ? 0xFF0000u : 0u) << "func " << c.func;
        EXPECT_EQ(Pixel(40, 5), c.highPasses ? 0x0000FFu : 0u) << "func " << c.func;
    }
}

TEST_F(RasterStateTest, BlendingCombinesSourceAndDestination) {
    m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 200), 1.0f, 0);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Alpha 51 of 255 is 0.2: red becomes 255 · 0.2 = 51 and blue 200 · 0.8 = 160. The checks
    // allow 1 for rounding.
    DrawRect(0, 0, 32, 64, 0.5f, D3DCOLOR_ARGB(51, 255, 0, 0));  // 20 % red over blue
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // ONE and ONE add the channels: green 0 + 100 = 100 and blue 200 + 50 = 250, giving 0x0064FA.
    // No channel saturates, so this check is exact.
    DrawRect(32, 0, 64, 64, 0.5f, D3DCOLOR_ARGB(255, 0, 100, 50));  // added
    const D3DCOLOR mixed = Pixel(5, 5), added = Pixel(40, 5);
    EXPECT_NEAR(int((mixed >> 16) & 0xFF), 51, 1);
    EXPECT_NEAR(int(mixed & 0xFF), 160, 1);
    EXPECT_EQ(added, 0x0064FAu);
}

TEST_F(RasterStateTest, BorderAddressingSamplesTheBorderColourOutsideTheTexture) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = 0xFFFFFFFF;
    texture->UnlockRect(0);
    m_pDevice->SetTexture(0, texture);
    // The fixture selects the diffuse colour; this test needs the stage to output the sampled
    // texel instead.
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    // A red background tells black border samples apart from pixels that were never drawn.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f, 0);
    m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
    m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_BORDER);
    // Texture coordinates run from −1 to 2 over 64 pixels, so the texture fills only the middle
    // third. Pixel 32 samples −1 + 3 · 32.5 / 64, about 0.52, and pixel 2 about −0.88. Pixel (60,
    // 32) is outside in u alone, at about 1.84.
    const struct {
        float x, y, z, rhw, u, v;
    } quad[4] = {{-0.5f, 63.5f, 0.5f, 1, -1, 2},
                 {-0.5f, -0.5f, 0.5f, 1, -1, -1},
                 {63.5f, 63.5f, 0.5f, 1, 2, 2},
                 {63.5f, -0.5f, 0.5f, 1, 2, -1}};
    m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    EXPECT_EQ(Pixel(32, 32), 0xFFFFFFu);  // inside: the texture
    EXPECT_EQ(Pixel(2, 2), 0u);           // outside: the default border, black
    EXPECT_EQ(Pixel(60, 32), 0u);
    m_pDevice->SetTexture(0, nullptr);
    texture->Release();
}
}  // namespace
