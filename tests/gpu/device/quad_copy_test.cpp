// Screen quads copy textures texel-exactly with linear filtering: the pre-transformed quad with
// vertices at x − 0.5, and the clip-space quad with X(p) = (p − W/2 − 0.5)·2/W (Y negated by the
// vertex shader). Also: the top-left texel lands in the top-left pixel, Clear and read-back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/headless_device.h"

namespace {
// The fetched colour goes out unchanged, so any difference between target and texture comes from
// where the quad's pixels sample.
constexpr const char* kCopyPixelShader = R"(
uniform sampler2D s0;
void main() { oC0 = texture(s0, t0.xy); }
)";

constexpr const char* kClipQuadVertexShader = R"(
void main() {
    gl_Position = vec4(a_Position.x, -a_Position.y, a_Position.z, 1.0);
    t0 = a_TexCoord0;
}
)";

// Field order and the 24-byte stride must match D3DFVF_XYZRHW | D3DFVF_TEX1: four position floats,
// then u and v.
struct RhwVertex {
    float x, y, z, rhw, u, v;
};
struct ClipVertex {
    float x, y, z, u, v;
};

// A texture whose every texel differs from its neighbours, so any shift or blur shows.
D3DCOLOR PatternColor(UINT x, UINT y) {
    // One step right adds 37 to red and one step down adds 11, modulo 256, so adjacent texels
    // cannot match. Texel (1, 0) is 37, 5, 137, or 0xFF250589.
    return D3DCOLOR_ARGB(255, (x * 37 + y * 11) & 0xFF, (x * 5 + y * 71) & 0xFF, (x * 97 + y * 3 + 40) & 0xFF);
}

class QuadCopyTest : public HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        ASSERT_EQ(m_pDevice->CreateTexture(kWidth, kHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pTexture,
                                           nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(m_pTexture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Pitch counts bytes and may exceed the row's pixel size, so the row offset is added to a
        // byte pointer before the cast.
        for (UINT y = 0; y < kHeight; ++y)
            for (UINT x = 0; x < kWidth; ++x)
                reinterpret_cast<D3DCOLOR*>(static_cast<std::uint8_t*>(locked.pBits) +
                                            y * locked.Pitch)[x] = PatternColor(x, y);
        ASSERT_EQ(m_pTexture->UnlockRect(0), D3D_OK);
        ASSERT_EQ(m_pDevice->CreatePixelShader(kCopyPixelShader, &m_pCopy), D3D_OK);
        m_pDevice->SetTexture(0, m_pTexture);
        m_pDevice->SetPixelShader(m_pCopy);
        // Linear filtering makes the test sensitive: a quad shifted by a fraction of a texel would
        // blend neighbours, whereas point sampling could round the error away.
        m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
        // Pixels the quad fails to cover stay 0, which never equals a pattern colour because those
        // have alpha 255.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    }
    void TearDown() override {
        SafeRelease(m_pTexture);
        SafeRelease(m_pCopy);
        HeadlessDeviceTest::TearDown();
    }
    // Compares all four channels. The size check guards the indexing below it, and the counter
    // advances only on a mismatch, so five pixels are printed at most while the total keeps
    // counting.
    void ExpectExactCopy() {
        const std::vector<D3DCOLOR> pixels = ReadRenderTargetColors(m_pDevice);
        ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight));
        int mismatches = 0;
        for (UINT y = 0; y < kHeight; ++y)
            for (UINT x = 0; x < kWidth; ++x)
                if (pixels[y * kWidth + x] != PatternColor(x, y) && mismatches++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << pixels[y * kWidth + x]
                                  << " expected " << PatternColor(x, y);
        EXPECT_EQ(mismatches, 0);
    }
    IDirect3DTexture9* m_pTexture = nullptr;
    IDirect3DPixelShader9* m_pCopy = nullptr;
};

TEST_F(QuadCopyTest, PretransformedQuadWithHalfPixelOffsetCopiesTexelExactly) {
    const float x = 0, y = 0, w = kWidth, h = kHeight;
    // Direct3D 9 puts pixel centres at whole coordinates, so edges at −0.5 and w − 0.5 enclose
    // centres 0 to w − 1. Pixel 0 then samples u = 0.5 / w, the centre of texel 0. The strip
    // starts bottom-left, top-left, bottom-right, which is clockwise on screen and survives the
    // default culling.
    const RhwVertex quad[4] = {{x - 0.5f, y + h - 0.5f, 0.5f, 1, 0, 1},
                               {x - 0.5f, y - 0.5f, 0.5f, 1, 0, 0},
                               {x + w - 0.5f, y + h - 0.5f, 0.5f, 1, 1, 1},
                               {x + w - 0.5f, y - 0.5f, 0.5f, 1, 1, 0}};
    // The indices keep the vertex order; they are here to exercise the indexed draw, while the
    // clip-space test uses the plain one.
    const WORD indices[4] = {0, 1, 2, 3};
    ASSERT_EQ(m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1), D3D_OK);
    ASSERT_EQ(m_pDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, 4, 2, indices, D3DFMT_INDEX16, quad,
                                                sizeof(RhwVertex)),
              D3D_OK);
    ExpectExactCopy();
}

TEST_F(QuadCopyTest, ClipSpaceQuadWithHalfPixelOffsetCopiesTexelExactly) {
    IDirect3DVertexShader9* vs = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexShader(kClipQuadVertexShader, &vs), D3D_OK);
    // The offsets mirror ClipVertex: three position floats fill bytes 0 to 11, so the texture
    // coordinate starts at 12.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END()};
    IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexDeclaration(elements, &decl), D3D_OK);
    const float W = kWidth, H = kHeight;
    // One pixel is 2/W wide in clip space, so the 0.5 moves the quad half a pixel left. With W =
    // 64, X(0) is −1.015625 and X(64) is 0.984375.
    auto X = [&](float p) { return (p - W / 2 - 0.5f) * 2 / W; };
    auto Y = [&](float p) { return (p - H / 2 - 0.5f) * 2 / H; };
    // Y(0) lies just below −1 and the shader's negation takes it just above +1, so v = 0 ends up
    // at the top.
    const ClipVertex quad[4] = {{X(0), Y(H), 0, 0, 1},
                                {X(0), Y(0), 0, 0, 0},
                                {X(W), Y(H), 0, 1, 1},
                                {X(W), Y(0), 0, 1, 0}};
    m_pDevice->SetVertexShader(vs);
    m_pDevice->SetVertexDeclaration(decl);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ClipVertex)), D3D_OK);
    ExpectExactCopy();
    m_pDevice->SetVertexShader(nullptr);
    m_pDevice->SetVertexDeclaration(nullptr);
    vs->Release();
    decl->Release();
}

TEST_F(HeadlessDeviceTest, ClearFillsTheTargetAndReadsBackInMemoryOrder) {
    ASSERT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 10, 20, 30), 1.0f, 0),
              D3D_OK);
    const std::vector<D3DCOLOR> pixels = ReadRenderTargetColors(m_pDevice);
    ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight));
    // 10, 20, 30 is 0x0A, 0x14, 0x1E; swapped red and blue would read 0x1E140A. Alpha is masked
    // out of the comparison.
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(pixels.back() & 0xFFFFFF, 0x0A141Eu);
}
}  // namespace
