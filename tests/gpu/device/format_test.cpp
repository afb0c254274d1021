// Formats: texels uploaded with LockRect in the Direct3D memory layout sample as the right
// values (swizzles included: A8 is black with alpha, missing channels read 1), and every
// renderable format stores what a pixel shader writes in that same layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/headless_device.h"

namespace {
// Two parameterised suites check the memory layout of texel formats in both directions.
// SampledFormatTest copies raw bytes into a 2x1 texture, draws it through a copy shader into a
// 32-bit float target and compares the floats read back. RenderFormatTest draws a constant colour
// into a 4x4 target of the tested format and compares the raw bytes. Both rely on DrawFullTarget,
// which draws with whatever render target, shader and texture the test has already bound, so those
// calls must come first.
constexpr const char* kCopyPixelShader = "uniform sampler2D s0;\nvoid main() { oC0 = texture(s0, t0.xy); }\n";
constexpr const char* kConstantPixelShader = "void main() { oC0 = c[0]; }\n";

// The member order has to match D3DFVF_XYZRHW | D3DFVF_TEX1: four position floats, then one pair
// of texture coordinates, 24 bytes per vertex.
struct RhwVertex {
    float x, y, z, rhw, u, v;
};

void DrawFullTarget(IDirect3DDevice9* device, float width, float height) {
    const RhwVertex quad[4] = {{-0.5f, height - 0.5f, 0.5f, 1, 0, 1},
                               {-0.5f, -0.5f, 0.5f, 1, 0, 0},
                               {width - 0.5f, height - 0.5f, 0.5f, 1, 1, 1},
                               {width - 0.5f, -0.5f, 0.5f, 1, 1, 0}};
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwVertex)), D3D_OK);
}

// Two texels (left, right) in memory layout, and the RGBA values each samples as.
struct SampledCase {
    const char* name;
    D3DFORMAT format;
    // Both texels form a single row, so the size of this vector is also the pitch the test expects
    // from LockRect.
    std::vector<std::uint8_t> texels;
    float expected[2][4];
};

// Takes unsigned values so that the tables can list plain integers without narrowing errors; each
// one must fit in 0..255, since the cast keeps only the low byte.
std::vector<std::uint8_t> Bytes(std::initializer_list<unsigned> values) {
    std::vector<std::uint8_t> out;
    for (unsigned v : values) out.push_back(std::uint8_t(v));
    return out;
}
// Copies the values in the byte order of the host, so a 16-bit 0xFF00 becomes the bytes 00 FF on a
// little-endian machine, as the Direct3D layout has it.
template <class T>
std::vector<std::uint8_t> Raw(std::initializer_list<T> values) {
    std::vector<std::uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}
// Half floats have a sign bit, five exponent bits with a bias of 15, and ten mantissa bits. 0x3400
// has exponent 13, so it is 2^-2 = 0.25; 0xB800 has the sign set and exponent 14, so it is -0.5.
constexpr std::uint16_t kHalfOne = 0x3C00, kHalfTwo = 0x4000, kHalfQuarter = 0x3400, kHalfMinusHalf = 0xB800;

// Expected values are in RGBA order whatever the memory order. A8R8G8B8 lies in memory as blue,
// green, red, alpha, so 0, 51, 255, 102 reads as (1, 51/255 = 0.2, 0, 0.4). The X8 bytes 0 and 7
// must be ignored in favour of alpha 1, and the nibbles of 0x30F0 give alpha 3/15 = 0.2 and green
// 1.
std::vector<SampledCase> SampledCases() {
    return {
        {"A8R8G8B8", D3DFMT_A8R8G8B8, Bytes({0, 51, 255, 102, 255, 0, 0, 255}), {{1, 0.2f, 0, 0.4f}, {0, 0, 1, 1}}},
        {"X8R8G8B8", D3DFMT_X8R8G8B8, Bytes({0, 51, 255, 0, 255, 0, 0, 7}), {{1, 0.2f, 0, 1}, {0, 0, 1, 1}}},
        {"A8B8G8R8", D3DFMT_A8B8G8R8, Bytes({255, 51, 0, 102, 0, 0, 255, 255}), {{1, 0.2f, 0, 0.4f}, {0, 0, 1, 1}}},
        {"A16B16G16R16",
         D3DFMT_A16B16G16R16,
         Raw<std::uint16_t>({65535, 13107, 0, 26214, 0, 0, 65535, 65535}),
         {{1, 0.2f, 0, 0.4f}, {0, 0, 1, 1}}},
        {"A16B16G16R16F",
         D3DFMT_A16B16G16R16F,
         Raw<std::uint16_t>({kHalfTwo, kHalfQuarter, kHalfMinusHalf, kHalfOne, 0, 0, kHalfOne, kHalfQuarter}),
         {{2, 0.25f, -0.5f, 1}, {0, 0, 1, 0.25f}}},
        {"A32B32G32R32F",
         D3DFMT_A32B32G32R32F,
         Raw<float>({1000.0f, 0.125f, -3.0f, 0.5f, 0, 0, 1, 2}),
         {{1000, 0.125f, -3, 0.5f}, {0, 0, 1, 2}}},
        {"A8", D3DFMT_A8, Bytes({51, 255}), {{0, 0, 0, 0.2f}, {0, 0, 0, 1}}},
        {"A4R4G4B4", D3DFMT_A4R4G4B4, Raw<std::uint16_t>({0xFF00, 0x30F0}), {{1, 0, 0, 1}, {0, 1, 0, 0.2f}}},
        {"R16F", D3DFMT_R16F, Raw<std::uint16_t>({kHalfTwo, kHalfMinusHalf}), {{2, 1, 1, 1}, {-0.5f, 1, 1, 1}}},
        {"G16R16F",
         D3DFMT_G16R16F,
         Raw<std::uint16_t>({kHalfTwo, kHalfQuarter, 0, kHalfOne}),
         {{2, 0.25f, 1, 1}, {0, 1, 1, 1}}},
        {"R32F", D3DFMT_R32F, Raw<float>({-7.5f, 1e5f}), {{-7.5f, 1, 1, 1}, {1e5f, 1, 1, 1}}},
        {"G32R32F", D3DFMT_G32R32F, Raw<float>({3.0f, -1.0f, 0.5f, 9.0f}), {{3, -1, 1, 1}, {0.5f, 9, 1, 1}}},
    };
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a dump
// of the struct's bytes.
void PrintTo(const SampledCase& c, std::ostream* os) { *os << c.name; }

class SampledFormatTest : public HeadlessDeviceTest, public ::testing::WithParamInterface<SampledCase> {};

TEST_P(SampledFormatTest, UploadedTexelsSampleAsTheirValues) {
    const SampledCase& c = GetParam();
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(2, 1, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // One memcpy fills the texture only if its single row has no padding, so the pitch is checked
    // before the copy.
    ASSERT_EQ(size_t(locked.Pitch), c.texels.size());
    std::memcpy(locked.pBits, c.texels.data(), c.texels.size());
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    // A 32-bit float target keeps values outside 0..1, such as 1000 and -3, which a normalised
    // target would clamp.
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(2, 1, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT, &target,
                                       nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    IDirect3DPixelShader9* shader = nullptr;
    ASSERT_EQ(m_pDevice->CreatePixelShader(kCopyPixelShader, &shader), D3D_OK);
    m_pDevice->SetRenderTarget(0, surface);
    // With no depth surface and depth testing off, the quad's z of 0.5 cannot keep it from being
    // drawn.
    m_pDevice->SetDepthStencilSurface(nullptr);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_pDevice->SetPixelShader(shader);
    m_pDevice->SetTexture(0, texture);
    DrawFullTarget(m_pDevice, 2, 1);
    const std::vector<std::uint8_t> bytes = ReadSurfaceBytes(m_pDevice, surface);
    ASSERT_EQ(bytes.size(), 2 * 16u);
    float values[2][4];
    std::memcpy(values, bytes.data(), sizeof values);
    // The fixed tolerance is about half an 8-bit step (1/255 is about 0.0039), so a value off by
    // one step fails. The relative part allows for float rounding of large values: at 1e5 it adds
    // 0.1.
    for (int t = 0; t < 2; ++t)
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_NEAR(values[t][ch], c.expected[t][ch], 0.002f + 1e-6f * std::abs(c.expected[t][ch]))
                << "texel " << t << " channel " << ch;
    // The texture and the shader are unbound before the test gives up its own references to them.
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->SetPixelShader(nullptr);
    m_pDevice->SetRenderTarget(0, nullptr);
    shader->Release();
    surface->Release();
    target->Release();
    texture->Release();
}

// The case name becomes part of the test name, so it has to be unique within the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, SampledFormatTest, ::testing::ValuesIn(SampledCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// What c0 = (0.2, 0.4, 0.8, 1.0)-like constants become in each renderable format's memory.
struct RenderCase {
    const char* name;
    D3DFORMAT format;
    // Channels the format does not store are set to 9, so a channel written to the wrong place
    // shows up in the bytes.
    float color[4];
    std::vector<std::uint8_t> expected;  // one texel
};

std::vector<RenderCase> RenderCases() {
    return {
        {"A8R8G8B8", D3DFMT_A8R8G8B8, {0.2f, 0.4f, 0.8f, 1.0f}, Bytes({204, 102, 51, 255})},
        {"A8B8G8R8", D3DFMT_A8B8G8R8, {0.2f, 0.4f, 0.8f, 0.6f}, Bytes({51, 102, 204, 153})},
        {"A16B16G16R16", D3DFMT_A16B16G16R16, {0.2f, 0.4f, 1.5f, 0.0f}, Raw<std::uint16_t>({13107, 26214, 65535, 0})},
        {"A16B16G16R16F",
         D3DFMT_A16B16G16R16F,
         {2.0f, 0.25f, -0.5f, 1.0f},
         Raw<std::uint16_t>({kHalfTwo, kHalfQuarter, kHalfMinusHalf, kHalfOne})},
        {"A32B32G32R32F",
         D3DFMT_A32B32G32R32F,
         {1000.0f, 0.125f, -3.0f, 0.5f},
         Raw<float>({1000.0f, 0.125f, -3.0f, 0.5f})},
        {"R16F", D3DFMT_R16F, {0.25f, 9, 9, 9}, Raw<std::uint16_t>({kHalfQuarter})},
        {"G16R16F", D3DFMT_G16R16F, {2.0f, -0.5f, 9, 9}, Raw<std::uint16_t>({kHalfTwo, kHalfMinusHalf})},
        {"R32F", D3DFMT_R32F, {-7.5f, 9, 9, 9}, Raw<float>({-7.5f})},
        {"G32R32F", D3DFMT_G32R32F, {3.0f, 1e5f, 9, 9}, Raw<float>({3.0f, 1e5f})},
    };
}

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

class RenderFormatTest : public HeadlessDeviceTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(RenderFormatTest, ShaderOutputIsStoredInTheFormatsLayout) {
    const RenderCase& c = GetParam();
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, c.format, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    IDirect3DPixelShader9* shader = nullptr;
    ASSERT_EQ(m_pDevice->CreatePixelShader(kConstantPixelShader, &shader), D3D_OK);
    m_pDevice->SetRenderTarget(0, surface);
    m_pDevice->SetDepthStencilSurface(nullptr);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_pDevice->SetPixelShader(shader);
    // The count is in registers of four floats, so 1 uploads the whole colour to c[0].
    m_pDevice->SetPixelShaderConstantF(0, c.color, 1);
    DrawFullTarget(m_pDevice, 4, 4);
    const std::vector<std::uint8_t> bytes = ReadSurfaceBytes(m_pDevice, surface);
    // The length of the expected texel serves as the format's bytes per texel: R16F must give 16 *
    // 2 = 32 bytes, with no padding between rows.
    ASSERT_EQ(bytes.size(), 16 * c.expected.size());
    for (size_t texel = 0; texel < 16; ++texel)
        ASSERT_EQ(std::vector<std::uint8_t>(bytes.begin() + texel * c.expected.size(),
                                            bytes.begin() + (texel + 1) * c.expected.size()),
                  c.expected)
            << "texel " << texel;
    m_pDevice->SetPixelShader(nullptr);
    m_pDevice->SetRenderTarget(0, nullptr);
    shader->Release();
    surface->Release();
    target->Release();
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderFormatTest, ::testing::ValuesIn(RenderCases()),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
