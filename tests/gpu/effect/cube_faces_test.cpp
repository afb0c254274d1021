// The fetched cube lookup of media/effect/cube_faces.glsl against the device's linear cube
// sampler: for directions across every face, on texel centres and boundaries, at face edges and
// corners and where two or three axes tie exactly, the four texels it fetches are the four that
// textureGather returns, and the decoded blend equals the one made from the gathers, bit for bit
// in a float target.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/d3dx/d3dx9_effect.h"
#include "tests/support/cube_face_direction.h"
#include "tests/support/device_ref.h"
#include "tests/support/headless_device.h"

namespace {

// The reference is the lookup by gathers: the decoded gathered texels blended with weights from
// the face coordinates of the cube-map rules.
const char kProbeCode[] = R"(@parameters
textureCUBE texCUBE_Cube MinFilter=Linear MagFilter=Linear MipFilter=None
textureCUBEFaces texCUBE_Faces MinFilter=Linear MagFilter=Linear MipFilter=None
texture2D tex2D_Directions MinFilter=Point MagFilter=Point MipFilter=None AddressU=Clamp AddressV=Clamp
int iParam_Texel
bool bParam_Rgba8
@shared
#include "hdr_encoding.glsl"
#include "cube_faces.glsl"
@vertex
void vs_Quad() { gl_Position = vec4(a_Position.x, -a_Position.y, a_Position.z, 1.0); }
@pixel
vec3 Direction() { return texelFetch(tex2D_Directions, ivec2(gl_FragCoord.xy), 0).xyz; }
vec4 GatheredTexel(vec3 d, int k) {
    return vec4(textureGather(texCUBE_Cube, d, 0)[k], textureGather(texCUBE_Cube, d, 1)[k],
                textureGather(texCUBE_Cube, d, 2)[k], textureGather(texCUBE_Cube, d, 3)[k]);
}
vec3 GatheredBlend(vec3 d, bool rgbe) {
    vec3 a = abs(d);
    float sc, tc, ma;
    if (a.x >= a.y && a.x >= a.z) {
        ma = a.x;
        sc = d.x > 0.0 ? -d.z : d.z;
        tc = -d.y;
    } else if (a.y >= a.z) {
        ma = a.y;
        sc = d.x;
        tc = d.y > 0.0 ? d.z : -d.z;
    } else {
        ma = a.z;
        sc = d.z > 0.0 ? d.x : -d.x;
        tc = -d.y;
    }
    vec2 f = fract((vec2(sc, tc) / ma * 0.5 + 0.5) * float(textureSize(texCUBE_Cube, 0).x) - 0.5);
    vec4 r = textureGather(texCUBE_Cube, d, 0), g = textureGather(texCUBE_Cube, d, 1);
    vec4 b = textureGather(texCUBE_Cube, d, 2), e = textureGather(texCUBE_Cube, d, 3);
    vec4 w = vec4((1.0 - f.x) * f.y, f.x * f.y, f.x * (1.0 - f.y), (1.0 - f.x) * (1.0 - f.y));
    vec3 sum = vec3(0.0);
    for (int k = 0; k < 4; ++k) {
        vec4 texel = vec4(r[k], g[k], b[k], e[k]);
        sum += w[k] * (rgbe ? DecodeRGBE8Q(texel) : DecodeRGBS16(texel)).rgb;
    }
    return sum;
}
void ps_Direction() { oC0 = vec4(Direction(), 0.0); }
void ps_GatheredTexel() { oC0 = GatheredTexel(Direction(), iParam_Texel); }
void ps_FetchedTexel() {
    CubeFootprint footprint = CubeFaceFootprint(Direction(), textureSize(texCUBE_Faces, 0).x);
    oC0 = UnpackTexel(texelFetch(texCUBE_Faces, footprint.texel[iParam_Texel], 0).xy, bParam_Rgba8);
}
void ps_GatheredRGBS16() { oC0 = vec4(GatheredBlend(Direction(), false), 0.0); }
void ps_FetchedRGBS16() { oC0 = vec4(SampleCubeFaces(texCUBE_Faces, Direction(), false), 0.0); }
void ps_GatheredRGBE8Q() { oC0 = vec4(GatheredBlend(Direction(), true), 0.0); }
void ps_FetchedRGBE8Q() { oC0 = vec4(SampleCubeFaces(texCUBE_Faces, Direction(), true), 0.0); }
)";

// The probe effect: one technique tech_NAME per pixel function ps_NAME.
std::string ProbeEffect() {
    std::string effect = kProbeCode;
    // Each name here needs a ps_ function of the same name in the probe code. That code ends with
    // a line break, so the first @technique starts its own line.
    for (const char* name : {"Direction", "GatheredTexel", "FetchedTexel", "GatheredRGBS16", "FetchedRGBS16",
                             "GatheredRGBE8Q", "FetchedRGBE8Q"})
        effect += std::string("@technique tech_") + name + "\npass vertex=vs_Quad pixel=ps_" + name +
                  " ZEnable=false CullMode=None\n";
    return effect;
}

constexpr UINT kRow = 256;  // directions per row of the probe target

// The neighbouring float upwards, and below it the one downwards: After(1.0f) is 1 + 2^-23,
// Before(1.0f) is 1 - 2^-24. They put a coordinate on either side of a value where the choice of
// texels changes.
float After(float v) { return std::nextafter(v, INFINITY); }
float Before(float v) { return std::nextafter(v, -INFINITY); }

// Directions through every face at texel centres and boundaries (and one step either side), at
// the face edges, on the ties of two and three axes in every sign, and at random.
std::vector<D3DXVECTOR3> ProbeDirections(UINT edge) {
    std::vector<D3DXVECTOR3> dirs;
    // The face's own limits and its middle. The neighbours beyond -1 and 1 are left out here and
    // by the range test below, because they would lie off the face.
    std::vector<float> coords = {-1.0f, After(-1.0f), 0.0f, Before(1.0f), 1.0f};
    for (UINT k = 0; k <= 2 * edge; ++k) {
        // Edge 2 gives -1, -0.5, 0, 0.5 and 1: texel boundaries at -1, 0 and 1, centres at -0.5
        // and 0.5. With linear filtering the four texels change at the centres, where the fraction
        // wraps from almost 1 to 0.
        const float c = float(k) / float(2 * edge) * 2 - 1;  // boundaries (k even) and centres (k odd)
        for (float v : {Before(c), c, After(c)})
            if (v >= -1 && v <= 1) coords.push_back(v);
    }
    // Seeded with the edge rather than the clock, so a direction that fails turns up again on the
    // next run.
    std::mt19937 random(edge);
    std::uniform_real_distribution<float> unit(-1, 1), scale(0.01f, 100.0f);
    // Each s meets three values of t, two lengths and two axis orders, 12 directions per face. For
    // edge 1, coords has 12 entries, which makes 6 x 12 x 12 = 864 directions.
    for (UINT face = 0; face < 6; ++face)
        for (float s : coords)
            for (float t : {coords[random() % coords.size()], coords[random() % coords.size()], unit(random)})
                for (float length : {1.0f, scale(random)}) {
                    // The length does not change which way a direction points, so scaling it by
                    // 0.01 to 100 tests the division by the largest axis with other roundings.
                    const D3DXVECTOR3 d = FaceDirection(face, s, t);
                    dirs.push_back({d.x * length, d.y * length, d.z * length});
                    dirs.push_back({d.x * length, d.z * length, d.y * length});  // the same with y and z swapped
                }
    // The three bits of signs pick the signs of x, y and z: 5 gives (-1, 1, -1).
    for (int signs = 0; signs < 8; ++signs) {
        const float sx = signs & 1 ? -1 : 1, sy = signs & 2 ? -1 : 1, sz = signs & 4 ? -1 : 1;
        for (float m : {1.0f, 0.37f, 3.0f}) {
            dirs.push_back({sx * m, sy * m, sz * m});
            // Two axes tie at m while the third is zero, half, one step below or one step above.
            // In the last case the tie no longer decides the face, since the third axis is the
            // largest.
            for (float other : {0.0f, 0.5f * m, Before(m), After(m)}) {
                dirs.push_back({sx * m, sy * m, sz * other});
                dirs.push_back({sx * m, sy * other, sz * m});
                dirs.push_back({sx * other, sy * m, sz * m});
            }
        }
    }
    for (int i = 0; i < 4096; ++i) dirs.push_back({unit(random), unit(random), unit(random)});
    return dirs;
}

// Texel (x, y) of face f: x and y in red and green, the face in blue, a scale or exponent that
// varies in alpha.
void FillCube(IDirect3DCubeTexture9* cube, D3DFORMAT format, UINT edge) {
    for (UINT face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < edge; ++y) {
            BYTE* row = static_cast<BYTE*>(locked.pBits) + y * locked.Pitch;
            for (UINT x = 0; x < edge; ++x) {
                // Alpha stays within 100 to 159. Texel (1, 2) of face 1 gives 7 + 26 + 29 = 62,
                // which leaves 2 after the modulo, so 102.
                const UINT alpha = 100 + (x * 7 + y * 13 + face * 29) % 60;
                if (format == D3DFMT_A16B16G16R16) {
                    // From x = 66 on, x * 1000 + 1 passes 65535 and wraps: 66 is stored as 465.
                    // Columns still differ, because multiples of 1000 repeat modulo 65536 only
                    // after 8192 steps. Face and alpha reach at most 50005 and 47700.
                    const std::uint16_t texel[4] = {std::uint16_t(x * 1000 + 1), std::uint16_t(y * 1000 + 1),
                                                    std::uint16_t(face * 10000 + 5), std::uint16_t(alpha * 300)};
                    std::memcpy(row + 8 * x, texel, sizeof texel);
                } else {
                    // Nothing wraps in eight bits while the edge is at most 256; the face value
                    // ends at 5 * 40 + 3 = 203.
                    reinterpret_cast<D3DCOLOR*>(row)[x] = D3DCOLOR_ARGB(alpha, x, y, face * 40 + 3);
                }
            }
        }
        ASSERT_EQ(cube->UnlockRect(D3DCUBEMAP_FACES(face), 0), D3D_OK);
    }
}

// Runs the probe's techniques over a list of directions. Prepare must come before Run, since it
// creates the direction texture and the target that Run draws into; the cube textures and m_bRgba8
// are set by the test in between.
class CubeFacesProbe : public HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        ASSERT_NE(m_pDevice, nullptr);
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        // The probe's text comes from memory, while its #include lines name files by bare name, so
        // media/effect is the current directory during the compile.
        ASSERT_EQ(chdir(GF_SOURCE_DIR "/media/effect"), 0);
        const std::string effect = ProbeEffect();
        const HRESULT hr = D3DXCreateEffect(m_pDevice, effect.c_str(), UINT(effect.size()), nullptr, nullptr, 0,
                                            nullptr, m_probe.Out(), nullptr);
        // The old directory is restored before hr is checked, so that a failed compile does not
        // leave later tests in media/effect.
        ASSERT_EQ(chdir(cwd), 0);
        ASSERT_EQ(hr, D3D_OK);
    }
    void TearDown() override {
        m_probe.Reset();
        HeadlessDeviceTest::TearDown();
    }

    // One float4 per direction from the technique (texel k where it takes one), row by row.
    std::vector<float> Run(const char* technique, int k = 0) {
        std::vector<float> values;
        // The back buffer's depth surface is smaller than the target: unbound meanwhile.
        CDeviceRef<IDirect3DSurface9> backBuffer, depth, surface;
        // Target and depth surface are kept here and put back at the end, so that the probe target
        // does not stay bound when the next case replaces it.
        EXPECT_EQ(m_pDevice->GetRenderTarget(0, backBuffer.Out()), D3D_OK);
        EXPECT_EQ(m_pDevice->GetDepthStencilSurface(depth.Out()), D3D_OK);
        EXPECT_EQ(m_target->GetSurfaceLevel(0, surface.Out()), D3D_OK);
        m_pDevice->SetRenderTarget(0, surface.Get());
        m_pDevice->SetDepthStencilSurface(nullptr);
        EXPECT_EQ(m_probe->SetTechnique(technique), D3D_OK);
        EXPECT_EQ(m_probe->SetInt("iParam_Texel", k), D3D_OK);
        EXPECT_EQ(m_probe->SetBool("bParam_Rgba8", m_bRgba8), D3D_OK);
        m_pDevice->SetFVF(D3DFVF_XYZ);
        // The quad covers the whole target, and each pixel fetches the direction stored at its own
        // coordinates. The result for direction i therefore starts at float 4 * i.
        const float quad[4][3] = {{-1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}};
        UINT passes = 0;
        m_probe->Begin(&passes, D3DXFX_DONOTSAVESTATE);
        m_probe->Pass(0);
        EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
        m_probe->End();
        const std::vector<std::uint8_t> bytes = ReadSurfaceBytes(m_pDevice, surface.Get());
        values.resize(bytes.size() / sizeof(float));
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
        m_pDevice->SetRenderTarget(0, backBuffer.Get());
        m_pDevice->SetDepthStencilSurface(depth.Get());
        return values;
    }

    // Directions into the probe's direction texture and target; false on failure.
    bool Prepare(const std::vector<D3DXVECTOR3>& dirs) {
        // Rounded up to whole rows: the 5272 directions for edge 1 take 21 rows, which hold 5376
        // texels.
        const UINT rows = UINT((dirs.size() + kRow - 1) / kRow);
        if (m_pDevice->CreateTexture(kRow, rows, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_MANAGED, m_directions.Out(),
                                     nullptr) != D3D_OK ||
            m_pDevice->CreateTexture(kRow, rows, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT,
                                     m_target.Out(), nullptr) != D3D_OK)
            return false;
        D3DLOCKED_RECT locked{};
        if (m_directions->LockRect(0, &locked, nullptr, 0) != D3D_OK) return false;
        for (UINT i = 0; i < kRow * rows; ++i) {
            // The rest of the last row is drawn and compared too, so it gets an ordinary direction
            // instead of undefined contents.
            const D3DXVECTOR3 d = i < dirs.size() ? dirs[i] : D3DXVECTOR3(0.3f, 0.2f, 1.0f);
            float* texel = reinterpret_cast<float*>(static_cast<BYTE*>(locked.pBits) + (i / kRow) * locked.Pitch) +
                           4 * (i % kRow);
            texel[0] = d.x, texel[1] = d.y, texel[2] = d.z, texel[3] = 0;
        }
        m_directions->UnlockRect(0);
        return m_probe->SetTexture("tex2D_Directions", m_directions.Get()) == D3D_OK;
    }

    CDeviceRef<ID3DXEffect> m_probe;
    CDeviceRef<IDirect3DTexture9> m_directions, m_target;
    // Also tells ps_FetchedTexel how to unpack a texel, so it must match the bound cube before Run
    // is called.
    BOOL m_bRgba8 = FALSE;  // the cube's format: A8R8G8B8, else A16B16G16R16
};

// The first direction whose four values differ in any bit, as text; empty when none does.
std::string FirstDifference(const std::vector<float>& expected, const std::vector<float>& actual,
                            const std::vector<float>& dirs) {
    if (expected.size() != actual.size()) return "sizes differ";
    // All three arrays hold four floats per direction, dirs included, so one index serves them
    // all.
    for (size_t i = 0; i + 4 <= expected.size(); i += 4) {
        // A comparison of bytes, not of values: 0 and -0 count as different, and a NaN equals a
        // NaN with the same bits.
        if (std::memcmp(&expected[i], &actual[i], 4 * sizeof(float)) == 0) continue;
        char text[256];
        // Nine significant digits are enough to restore a float exactly, so the printed direction
        // can be pasted into a test.
        std::snprintf(text, sizeof text,
                      "direction (%.9g, %.9g, %.9g): (%.9g %.9g %.9g %.9g) against (%.9g %.9g %.9g %.9g)", dirs[i],
                      dirs[i + 1], dirs[i + 2], expected[i], expected[i + 1], expected[i + 2], expected[i + 3],
                      actual[i], actual[i + 1], actual[i + 2], actual[i + 3]);
        return text;
    }
    return "";
}

TEST_F(CubeFacesProbe, FetchesTheGatheredFootprintAndBlendsItBitForBit) {
    struct Case {
        D3DFORMAT format;
        UINT edge;
    };
    // Edge 1 leaves each face a single texel, so footprints keep crossing onto other faces. Edges
    // 3, 7 and 96 are not powers of two, so their texel coordinates are not all exact in binary.
    const Case cases[] = {{D3DFMT_A16B16G16R16, 1},  {D3DFMT_A16B16G16R16, 2},  {D3DFMT_A16B16G16R16, 7},
                          {D3DFMT_A16B16G16R16, 64}, {D3DFMT_A16B16G16R16, 96}, {D3DFMT_A8R8G8B8, 3},
                          {D3DFMT_A8R8G8B8, 32},     {D3DFMT_A8R8G8B8, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.format == D3DFMT_A8R8G8B8 ? "A8R8G8B8 edge " : "A16B16G16R16 edge ") + std::to_string(c.edge));
        const std::vector<D3DXVECTOR3> dirs = ProbeDirections(c.edge);
        ASSERT_TRUE(Prepare(dirs));
        CDeviceRef<IDirect3DCubeTexture9> cube;
        // Zero levels asks for the full mip chain. FillCube writes level 0 only, which suffices
        // because the probe's samplers have MipFilter=None and its fetches name level 0.
        ASSERT_EQ(m_pDevice->CreateCubeTexture(c.edge, 0, 0, c.format, D3DPOOL_MANAGED, cube.Out(), nullptr), D3D_OK);
        FillCube(cube.Get(), c.format, c.edge);
        m_bRgba8 = c.format == D3DFMT_A8R8G8B8;
        // One cube serves both parameters: the first is read through the sampler, the second by
        // texelFetch without filtering.
        ASSERT_EQ(m_probe->SetTexture("texCUBE_Cube", cube.Get()), D3D_OK);
        ASSERT_EQ(m_probe->SetTexture("texCUBE_Faces", cube.Get()), D3D_OK);

        // The later comparisons are keyed by direction, so the test first proves that directions
        // arrive unchanged. The read-back then serves as the list from which FirstDifference
        // prints.
        const std::vector<float> read = Run("tech_Direction");
        ASSERT_EQ(read.size(), size_t(4 * kRow * ((dirs.size() + kRow - 1) / kRow)));
        for (size_t i = 0; i < dirs.size(); ++i)
            ASSERT_TRUE(read[4 * i] == dirs[i].x && read[4 * i + 1] == dirs[i].y && read[4 * i + 2] == dirs[i].z)
                << "the probe reads direction " << i << " where it was written";
        // The texels are compared before the blends, so a wrong footprint can be told from a wrong
        // weight or decoding.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(FirstDifference(Run("tech_GatheredTexel", k), Run("tech_FetchedTexel", k), read), "")
                << "texel " << k;
        if (m_bRgba8)
            EXPECT_EQ(FirstDifference(Run("tech_GatheredRGBE8Q"), Run("tech_FetchedRGBE8Q"), read), "");
        else
            EXPECT_EQ(FirstDifference(Run("tech_GatheredRGBS16"), Run("tech_FetchedRGBS16"), read), "");
        // The cube reference ends with this case, so the effect lets go of it first.
        m_probe->SetTexture("texCUBE_Cube", nullptr);
        m_probe->SetTexture("texCUBE_Faces", nullptr);
    }
}

}  // namespace
