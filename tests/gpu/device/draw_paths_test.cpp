// Draw paths: the fixed-function texture stages, sRGB writes in the pixel epilogue, vertex and
// index buffers (16- and 32-bit indices, base vertex) through a declaration with D3DCOLOR, and
// StretchRect.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/headless_device.h"

namespace {
// Draws screen-space geometry or copies rectangles on a headless device, then reads the render
// target back and compares single pixels with colours worked out by hand. The fixture supplies a
// one-texel texture and a texture factor, and DrawAndReadCentre draws one full quad with whatever
// stages, shader and render states the test has set. Tests that use it therefore set state first,
// draw, and compare through ExpectColorNear, which allows for rounding. The indexed and
// StretchRect tests issue their own calls and compare exactly, as their colours are pure red,
// green, blue or black.
struct TexVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr D3DCOLOR kDiffuse = D3DCOLOR_ARGB(204, 102, 153, 51);  // (0.4, 0.6, 0.2), alpha 0.8
constexpr D3DCOLOR kTexel = D3DCOLOR_ARGB(153, 204, 51, 102);    // (0.8, 0.2, 0.4), alpha 0.6
// Red is about one half, green is one and blue is zero, so a product with it halves, keeps and
// clears a channel in turn.
constexpr D3DCOLOR kFactor = D3DCOLOR_ARGB(255, 128, 255, 0);

class DrawPathTest : public HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        // With a single texel, any texture coordinate and any filter give the same colour, so the
        // results depend on the stage set-up alone.
        ASSERT_EQ(m_pDevice->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pTexture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked{};
        m_pTexture->LockRect(0, &locked, nullptr, 0);
        *static_cast<D3DCOLOR*>(locked.pBits) = kTexel;
        m_pTexture->UnlockRect(0);
        // DrawAndReadCentre clears only the colour, so a depth test could reject its quad against
        // depths left by an earlier draw.
        m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
    }
    void TearDown() override {
        // The stage lets go of the texture before the fixture's own reference is released and the
        // base class tears down.
        m_pDevice->SetTexture(0, nullptr);
        SafeRelease(m_pTexture);
        HeadlessDeviceTest::TearDown();
    }
    // Clears the target, draws the quad over pixels 0 to 63 in both directions and returns the
    // pixel at column 32, row 32. The corners lie at -0.5 and 63.5 because Direct3D 9 puts pixel
    // centres at whole coordinates. The strip starts bottom left, then top left, which winds
    // clockwise and so survives the default culling.
    D3DCOLOR DrawAndReadCentre() {
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        const TexVertex quad[4] = {{-0.5f, 63.5f, 0.5f, 1, kDiffuse, 0, 1},
                                   {-0.5f, -0.5f, 0.5f, 1, kDiffuse, 0, 0},
                                   {63.5f, 63.5f, 0.5f, 1, kDiffuse, 1, 1},
                                   {63.5f, -0.5f, 0.5f, 1, kDiffuse, 1, 0}};
        m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexVertex)), D3D_OK);
        return ReadRenderTargetColors(m_pDevice).at(32 * kWidth + 32);
    }
    IDirect3DTexture9* m_pTexture = nullptr;
};

// Compares channel by channel from blue in the low byte upwards and accepts a difference of one
// step, since a product such as 204 x 102 / 255 = 81.6 may round either way. Alpha is left out
// unless asked for.
void ExpectColorNear(D3DCOLOR actual, D3DCOLOR expected, bool withAlpha = false) {
    for (int shift = 0; shift < (withAlpha ? 32 : 24); shift += 8)
        EXPECT_NEAR(int((actual >> shift) & 0xFF), int((expected >> shift) & 0xFF), 1)
            << std::hex << actual << " expected " << expected << " (bits " << std::dec << shift << ")";
}

struct StageCase {
    const char* name;
    DWORD op, arg1, arg2;
    D3DCOLOR expected;  // rgb only
};

TEST_F(DrawPathTest, FixedFunctionStageOpsCombineTextureDiffuseAndFactor) {
    // Worked on texel (204, 51, 102) and diffuse (102, 153, 51): modulate gives red 81.6, so 82;
    // the 4x form gives 326, clamped to 255. Add gives red 306, again clamped to 255, and subtract
    // gives green 51 - 153, clamped to 0. Complement turns red 204 into 51, and alpha replicate
    // spreads the texel's alpha 153 over the three channels.
    const StageCase cases[] = {
        {"select texture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DCOLOR_XRGB(204, 51, 102)},
        {"select diffuse", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DCOLOR_XRGB(102, 153, 51)},
        {"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DCOLOR_XRGB(82, 31, 20)},
        {"modulate 2x", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DCOLOR_XRGB(163, 61, 41)},
        {"modulate 4x", D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DCOLOR_XRGB(255, 122, 82)},
        {"add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DCOLOR_XRGB(255, 204, 153)},
        {"subtract", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DCOLOR_XRGB(102, 0, 51)},
        {"factor", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DCOLOR_XRGB(128, 255, 0)},
        {"complement", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, D3DCOLOR_XRGB(51, 204, 153)},
        {"alpha replicate", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE,
         D3DCOLOR_XRGB(153, 153, 153)},
    };
    m_pDevice->SetTexture(0, m_pTexture);
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The operation and both arguments are set for each row, so nothing carries over from the
        // row before.
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        ExpectColorNear(DrawAndReadCentre(), c.expected);
    }
}

TEST_F(DrawPathTest, SecondStageWorksOnTheFirstsResultAndMissingTexturesReadWhite) {
    // Default stage 0 (texture × diffuse) without a texture: the diffuse colour.
    ExpectColorNear(DrawAndReadCentre(), kDiffuse);
    m_pDevice->SetTexture(0, m_pTexture);
    // Stage 0 now passes on the bare texel, which keeps the diffuse colour out of the result of
    // stage 1.
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_pDevice->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    m_pDevice->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    // Texel times factor: red 204 x 128 / 255 = 102.4, green 51 x 255 / 255 = 51 and blue 102 x 0
    // = 0.
    ExpectColorNear(DrawAndReadCentre(), D3DCOLOR_XRGB(102, 51, 0));
    m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

TEST_F(DrawPathTest, SrgbWriteEncodesTheShaderOutput) {
    IDirect3DPixelShader9* shader = nullptr;
    // The three values test different parts of the sRGB curve: 0.5 lies on the power segment,
    // 0.0031308 is where the linear segment ends, and 1.0 must stay at full.
    ASSERT_EQ(m_pDevice->CreatePixelShader("void main() { oC0 = vec4(0.5, 0.0031308, 1.0, 1.0); }", &shader), D3D_OK);
    m_pDevice->SetPixelShader(shader);
    m_pDevice->SetRenderState(D3DRS_SRGBWRITEENABLE, TRUE);
    // 0.5 encodes to about 0.735, or 188; 0.0031308 x 12.92 is about 0.0404, or 10.
    ExpectColorNear(DrawAndReadCentre(), D3DCOLOR_XRGB(188, 10, 255));
    m_pDevice->SetRenderState(D3DRS_SRGBWRITEENABLE, FALSE);
    // The same shader stays bound, so the render state alone must switch the encoding off: 0.5 is
    // stored as 128 and 0.0031308 as 1.
    ExpectColorNear(DrawAndReadCentre(), D3DCOLOR_XRGB(128, 1, 255));
    m_pDevice->SetPixelShader(nullptr);
    shader->Release();
}

TEST_F(DrawPathTest, IndexedDrawsFromBuffersWith16And32BitIndices) {
    // The colour follows four floats, so it sits at byte 16, the offset given in the declaration
    // below; the two must change together.
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR color;
    };
    // Two quads: left red, right blue; index lists refer to them through a base vertex.
    const Vertex vertices[8] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFF0000}, {31.5f, -0.5f, 0.5f, 1, 0xFFFF0000},
                                {-0.5f, 63.5f, 0.5f, 1, 0xFFFF0000}, {31.5f, 63.5f, 0.5f, 1, 0xFFFF0000},
                                {31.5f, -0.5f, 0.5f, 1, 0xFF0000FF}, {63.5f, -0.5f, 0.5f, 1, 0xFF0000FF},
                                {31.5f, 63.5f, 0.5f, 1, 0xFF0000FF}, {63.5f, 63.5f, 0.5f, 1, 0xFF0000FF}};
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(sizeof vertices, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices, sizeof vertices);
    vb->Unlock();
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                          {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          D3DDECL_END()};
    IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexDeclaration(elements, &decl), D3D_OK);
    m_pDevice->SetVertexDeclaration(decl);
    m_pDevice->SetStreamSource(0, vb, 0, sizeof(Vertex));
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Two triangles share the edge between corners 1 and 2. Both lists hold the same numbers, so
    // the two passes differ only in index width.
    const WORD indices16[6] = {0, 1, 2, 2, 1, 3};
    const DWORD indices32[6] = {0, 1, 2, 2, 1, 3};
    const struct {
        D3DFORMAT format;
        const void* data;
        UINT size;
    } lists[2] = {{D3DFMT_INDEX16, indices16, sizeof indices16}, {D3DFMT_INDEX32, indices32, sizeof indices32}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.format);
        IDirect3DIndexBuffer9* ib = nullptr;
        ASSERT_EQ(m_pDevice->CreateIndexBuffer(list.size, 0, list.format, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
        ib->Lock(0, 0, &data, 0);
        std::memcpy(data, list.data, list.size);
        ib->Unlock();
        m_pDevice->SetIndices(ib);
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        ASSERT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
        // The base vertex 4 is added to each index, so 0 to 3 pick vertices 4 to 7, the blue quad.
        // If it were ignored, the red quad would be drawn twice and the right half would stay
        // black.
        ASSERT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
        const std::vector<D3DCOLOR> pixels = ReadRenderTargetColors(m_pDevice);
        // Column 5 lies in the left quad and column 60 in the right, both well away from the
        // shared edge at 31.5.
        EXPECT_EQ(pixels.at(10 * kWidth + 5) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(pixels.at(50 * kWidth + 60) & 0xFFFFFF, 0x0000FFu);
        // The device must stop referring to the buffer before the test releases it, as the next
        // pass creates a new one.
        m_pDevice->SetIndices(nullptr);
        ib->Release();
    }
    m_pDevice->SetStreamSource(0, nullptr, 0, 0);
    m_pDevice->SetVertexDeclaration(nullptr);
    decl->Release();
    vb->Release();
}

TEST_F(DrawPathTest, StretchRectCopiesAndScalesRectangles) {
    IDirect3DSurface9* source = nullptr;
    ASSERT_EQ(m_pDevice->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &source, nullptr),
              D3D_OK);
    m_pDevice->ColorFill(source, nullptr, 0xFF00FF00);
    const RECT topLeft{0, 0, 2, 2};
    // Right and bottom are exclusive, so this turns texels 0 and 1 of the first two rows red and
    // leaves the rest green.
    m_pDevice->ColorFill(source, &topLeft, 0xFFFF0000);
    IDirect3DSurface9* target = nullptr;
    m_pDevice->GetRenderTarget(0, &target);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    const RECT dest{8, 8, 16, 16};
    // The 4 by 4 source lands on 8 by 8 pixels, so each texel covers 2 by 2: red fills columns and
    // rows 8 to 11, and green the rest up to 15. Point filtering keeps that border sharp, which
    // the exact comparisons at 11 and 12 need.
    ASSERT_EQ(m_pDevice->StretchRect(source, nullptr, target, &dest, D3DTEXF_POINT), D3D_OK);
    const std::vector<D3DCOLOR> pixels = ReadRenderTargetColors(m_pDevice);
    EXPECT_EQ(pixels.at(8 * kWidth + 8) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels.at(11 * kWidth + 11) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels.at(12 * kWidth + 12) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(pixels.at(15 * kWidth + 8) & 0xFFFFFF, 0x00FF00u);
    // Pixel 16 is the exclusive end of the destination and row 7 lies just above it, so both must
    // keep the cleared black.
    EXPECT_EQ(pixels.at(16 * kWidth + 16) & 0xFFFFFF, 0u);
    EXPECT_EQ(pixels.at(7 * kWidth + 8) & 0xFFFFFF, 0u);
    target->Release();
    source->Release();
}
}  // namespace
