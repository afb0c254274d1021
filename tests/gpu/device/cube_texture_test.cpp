// Cube faces are in Direct3D order and orientation: for face +X, texel (s, t) in [−1, 1] (s to
// the right, t downwards) is reached by the direction (1, −t, −s); −X (−1, −t, s); +Y (s, 1, t);
// −Y (s, −1, −t); +Z (s, −t, 1); −Z (−s, −t, −1). Each face holds its own colour plus a gradient,
// sampled by a pixel shader along those directions, and read as the layers of a 2D array of words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/cube_face_direction.h"
#include "tests/support/device_ref.h"
#include "tests/support/headless_device.h"

namespace {
constexpr UINT kEdge = 8;

// Face f, texel (x, y) of a level: red = face marker, green = x, blue = y plus the level.
D3DCOLOR FaceTexel(UINT face, UINT x, UINT y, UINT level = 0) {
    return D3DCOLOR_ARGB(255, 40 * face + 20, x * 32 + 16, y * 32 + 16 + level);
}

// Every texel of the first `levels` levels of an 8-bit cube of edge kEdge.
void FillFaces(IDirect3DCubeTexture9* cube, UINT levels) {
    for (UINT level = 0; level < levels; ++level)
        for (UINT face = 0; face < 6; ++face) {
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), level, &locked, nullptr, 0), D3D_OK);
            for (UINT y = 0; y < kEdge >> level; ++y)
                for (UINT x = 0; x < kEdge >> level; ++x)
                    reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) +
                                                y * locked.Pitch)[x] = FaceTexel(face, x, y, level);
            ASSERT_EQ(cube->UnlockRect(D3DCUBEMAP_FACES(face), level), D3D_OK);
        }
}

// A point at pixel (x, y) carrying a 3-component texture coordinate.
struct PointVertex {
    float x, y, z, rhw, u, v, w;
};

// The cube (edge kEdge, `levels` levels filled by FillFaces) on stage 0 under the pixel shader.
void BindFilledCube(IDirect3DDevice9* device, UINT levels, const char* shaderSource,
                    CDeviceRef<IDirect3DCubeTexture9>& cube, CDeviceRef<IDirect3DPixelShader9>& shader) {
    ASSERT_EQ(device->CreateCubeTexture(kEdge, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, cube.Out(), nullptr),
              D3D_OK);
    FillFaces(cube.Get(), levels);
    ASSERT_EQ(device->CreatePixelShader(shaderSource, shader.Out()), D3D_OK);
    device->SetPixelShader(shader.Get());
    device->SetTexture(0, cube.Get());
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
}

// The points drawn on a cleared target, and what it then holds.
std::vector<D3DCOLOR> DrawPoints(IDirect3DDevice9* device, const std::vector<PointVertex>& points) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, UINT(points.size()), points.data(), sizeof(PointVertex)),
              D3D_OK);
    return ReadRenderTargetColors(device);
}

// Pixel (face x edge + x, y) of a target `width` pixels wide holds texel (x, y) of that face at
// the level, for every texel.
void ExpectFaceTexels(const std::vector<D3DCOLOR>& pixels, UINT width, UINT height, UINT edge, UINT level) {
    ASSERT_EQ(pixels.size(), size_t(width * height));
    for (UINT face = 0; face < 6; ++face)
        for (UINT y = 0; y < edge; ++y)
            for (UINT x = 0; x < edge; ++x)
                ASSERT_EQ(pixels[y * width + face * edge + x] & 0xFFFFFF, FaceTexel(face, x, y, level) & 0xFFFFFF)
                    << "face " << face << " texel " << x << "," << y;
}

constexpr const char* kCubeLookupShader = R"(
uniform samplerCube s0;
void main() { oC0 = texture(s0, t0.xyz); }
)";

TEST_F(HeadlessDeviceTest, CubeFacesAreSampledAlongTheDirect3DDirections) {
    CDeviceRef<IDirect3DCubeTexture9> cube;
    CDeviceRef<IDirect3DPixelShader9> shader;
    ASSERT_NO_FATAL_FAILURE(BindFilledCube(m_pDevice, 1, kCubeLookupShader, cube, shader));
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    // One point per (face, texel): each point carries the direction to that texel's centre.
    std::vector<PointVertex> points;
    for (UINT face = 0; face < 6; ++face)
        for (UINT y = 0; y < kEdge; ++y)
            for (UINT x = 0; x < kEdge; ++x) {
                const float s = (x + 0.5f) / kEdge * 2 - 1, t = (y + 0.5f) / kEdge * 2 - 1;
                const D3DXVECTOR3 d = FaceDirection(face, s, t);
                const UINT px = face * kEdge + x, py = y;
                points.push_back({float(px), float(py), 0.5f, 1, d.x, d.y, d.z});
            }
    ExpectFaceTexels(DrawPoints(m_pDevice, points), kWidth, kHeight, kEdge, 0);
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->SetPixelShader(nullptr);
}

// The texel's word (8-bit R, G, B, A from the low byte up) back to its colour.
constexpr const char* kFaceFetchShader = R"(
uniform usampler2DArray s0;
void main() { oC0 = vec4((uvec4(texelFetch(s0, ivec3(t0.xyz), 0).x) >> uvec4(0u, 8u, 16u, 24u)) & 0xFFu) / 255.0; }
)";

// A stage whose program declares a usampler2DArray reads the six faces of the stage's one level
// (D3DSAMP_MAXMIPLEVEL, whatever the filters) as layers in face order, each texel as its word.
TEST_F(HeadlessDeviceTest, WordArraySamplerReadsTheCubeFacesOfTheStageLevel) {
    CDeviceRef<IDirect3DCubeTexture9> cube;
    CDeviceRef<IDirect3DPixelShader9> shader;
    ASSERT_NO_FATAL_FAILURE(BindFilledCube(m_pDevice, 2, kFaceFetchShader, cube, shader));
    struct Case {
        DWORD maxMipLevel, filter, mipFilter;
    };
    for (const Case c : {Case{0, D3DTEXF_POINT, D3DTEXF_NONE}, Case{1, D3DTEXF_POINT, D3DTEXF_NONE},
                         Case{1, D3DTEXF_LINEAR, D3DTEXF_LINEAR}}) {
        SCOPED_TRACE("level " + std::to_string(c.maxMipLevel) + ", filter " + std::to_string(c.filter) +
                     ", mip filter " + std::to_string(c.mipFilter));
        const UINT edge = kEdge >> c.maxMipLevel;
        m_pDevice->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, c.maxMipLevel);
        m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, c.filter);
        m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, c.filter);
        m_pDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, c.mipFilter);
        std::vector<PointVertex> points;  // one point per texel of the level, face after face
        for (UINT face = 0; face < 6; ++face)
            for (UINT y = 0; y < edge; ++y)
                for (UINT x = 0; x < edge; ++x)
                    points.push_back({float(face * edge + x), float(y), 0.5f, 1, x + 0.5f, y + 0.5f, face + 0.5f});
        ASSERT_NO_FATAL_FAILURE(ExpectFaceTexels(DrawPoints(m_pDevice, points), kWidth, kHeight, edge, c.maxMipLevel));
    }
    m_pDevice->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 0);
    m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_pDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->SetPixelShader(nullptr);
}

TEST_F(HeadlessDeviceTest, CubeFaceSurfacesAreRenderTargets) {
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(m_pDevice->CreateCubeTexture(4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube,
                                           nullptr),
              D3D_OK);
    for (UINT face = 0; face < 6; ++face) {
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACES(face), 0, &surface), D3D_OK);
        ASSERT_EQ(m_pDevice->ColorFill(surface, nullptr, D3DCOLOR_ARGB(255, face * 40, 0, 0)), D3D_OK);
        surface->Release();
    }
    IDirect3DSurface9* negY = nullptr;
    cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &negY);
    const std::vector<std::uint8_t> bytes = ReadSurfaceBytes(m_pDevice, negY);
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes[2], 120);  // red of face 3
    negY->Release();
    cube->Release();
}
}  // namespace
