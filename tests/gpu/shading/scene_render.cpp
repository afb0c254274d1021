/*
 * Draws a model and a sky with the lighting effect into an off-screen target and returns the
 * decoded linear pixels. SetUp makes the device, the effect, the meshes and the stand-alone
 * textures; the environment cubes must be filled afterwards, by SetEnvironment or by the test,
 * before Render is called. The variant number given to Render selects both the cube pair and the
 * target format, and Decode undoes that format after the read-back. PixelRay and HitSphere compute
 * the view ray and the unit-sphere hit of a pixel without the device, and SavePng tone maps a
 * result for viewing.
 */
#include "tests/gpu/shading/scene_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "content/rgbe.h"
#include "hdr/hdr_encoding.h"
#include "hdr/tex_util.h"
#include "platform/d3dx/d3dx9_tex.h"
#include "tests/support/cube_face_direction.h"
#include "tests/support/headless_device.h"

namespace {

// The layout must match D3DFVF_XYZ | D3DFVF_NORMAL: six packed floats, position first, 24 bytes.
// ApplyFVF and the stream stride both depend on it.
struct SphereVertex {
    float x, y, z, nx, ny, nz;
};

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The vector must not have zero length, since the division has no guard.
D3DXVECTOR3 Normalize(const D3DXVECTOR3& v) { return v / std::sqrt(Dot(v, v)); }

// Render creates its target with this format and passes the same one to Decode, so a new format
// here needs its own branch there.
D3DFORMAT TargetFormat(int nVariant) {
    switch (nVariant) {
        case 1: return D3DFMT_A16B16G16R16;
        case 2: return D3DFMT_A8R8G8B8;
        default: return D3DFMT_A32B32G32R32F;
    }
}

std::vector<Rgba> Decode(const std::vector<std::uint8_t>& bytes, D3DFORMAT format) {
    std::vector<Rgba> out;
    if (format == D3DFMT_A32B32G32R32F) {
        out.resize(bytes.size() / sizeof(Rgba));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(Rgba));
    } else if (format == D3DFMT_A16B16G16R16) {
        for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            WORD w[4];
            std::memcpy(w, &bytes[i], 8);
            // The fourth channel is a scale shared by the other three, with 65535 standing for
            // 16384. For example {65535, 32768, 0, 4} has s = 4 / 65535 x 16384, about 1, and
            // decodes to about (1, 0.5, 0).
            const float s = w[3] / 65535.0f * 16384.0f;
            // The fourth channel was used up as the scale, so alpha is returned as 0; only the
            // 32-bit format keeps the alpha that was drawn.
            out.push_back({w[0] / 65535.0f * s, w[1] / 65535.0f * s, w[2] / 65535.0f * s, 0.0f});
        }
    } else {
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            float rgb[3];
            DecodeRGBE8QTexel(&bytes[i], rgb);
            out.push_back({rgb[0], rgb[1], rgb[2], 0.0f});
        }
    }
    return out;
}

// RGBE8Q texels as the light-environment caches hold them: the processor-side packer.
void EncodeRGBE8QTexel(BYTE out[4], const D3DXVECTOR3& c) { EncodeE8R8G8B8(out, c.x, c.y, c.z, 1.08f, 128.0f); }

}  // namespace

TestSphere::TestSphere(IDirect3DDevice9* pDevice, int nSlices, int nStacks) : m_pDevice(pDevice) {
    std::vector<SphereVertex> vertices;
    for (int j = 0; j <= nStacks; ++j) {
        const float theta = 3.14159265f * j / nStacks;
        // The loop includes nSlices, so the seam has two columns of vertices, at phi 0 and at 2
        // pi, and at(i + 1, j) never has to wrap around.
        for (int i = 0; i <= nSlices; ++i) {
            const float phi = 6.28318531f * i / nSlices;
            const D3DXVECTOR3 p(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            // On a unit sphere about the origin the position is also the outward normal.
            vertices.push_back({p.x, p.y, p.z, p.x, p.y, p.z});
        }
    }
    std::vector<WORD> indices;
    // Indices have 16 bits, so (nSlices + 1) x (nStacks + 1) may not exceed 65536. The 128 x 64
    // sphere needs 129 x 65 = 8385 vertices.
    auto at = [&](int i, int j) { return (WORD)(j * (nSlices + 1) + i); };
    auto position = [&](WORD k) { return D3DXVECTOR3(vertices[k].x, vertices[k].y, vertices[k].z); };
    auto triangle = [&](WORD a, WORD b, WORD c) {
        const D3DXVECTOR3 pa = position(a), pb = position(b), pc = position(c);
        // The length of n is twice the triangle's area. Below, pa + pb + pc points outwards from
        // the centre, so the sign of its dot product with n tells the winding, and callers may
        // pass the corners in either order.
        const D3DXVECTOR3 n = Cross(pb - pa, pc - pa);
        // A small limit is used instead of a test for zero because the sine of the rounded pi at
        // the last row is tiny but not 0.
        if (Dot(n, n) < 1e-12f) return;  // degenerate at the poles
        // Front faces as the device culls them: the cross product points to the viewer outside.
        if (Dot(n, pa + pb + pc) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    };
    for (int j = 0; j < nStacks; ++j)
        for (int i = 0; i < nSlices; ++i) {
            triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    m_nVertices = (UINT)vertices.size();
    m_nTriangles = (UINT)indices.size() / 3;
    void* p = nullptr;
    EXPECT_EQ(pDevice->CreateVertexBuffer(m_nVertices * sizeof(SphereVertex), D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                          &m_pVB, nullptr),
              D3D_OK);
    EXPECT_EQ(pDevice->CreateIndexBuffer((UINT)indices.size() * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                         &m_pIB, nullptr),
              D3D_OK);
    // A constructor can't return an error: the expectations above have recorded it, and leaving
    // here avoids locking a null buffer.
    if (!m_pVB || !m_pIB) return;
    m_pVB->Lock(0, 0, &p, 0);
    std::memcpy(p, vertices.data(), m_nVertices * sizeof(SphereVertex));
    m_pVB->Unlock();
    m_pIB->Lock(0, 0, &p, 0);
    std::memcpy(p, indices.data(), indices.size() * 2);
    m_pIB->Unlock();
}

// The device is borrowed and not released here, so it has to outlive the sphere; TearDown deletes
// the spheres first.
TestSphere::~TestSphere() {
    SafeRelease(m_pVB);
    SafeRelease(m_pIB);
}

HRESULT TestSphere::ApplyFVF() { return m_pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL); }
HRESULT TestSphere::ApplyStreamSource() { return m_pDevice->SetStreamSource(0, m_pVB, 0, sizeof(SphereVertex)); }
HRESULT TestSphere::ApplyIndices() { return m_pDevice->SetIndices(m_pIB); }
HRESULT TestSphere::Draw() {
    return m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_nVertices, 0, m_nTriangles);
}

// Evaluates f once per texel, at the unit direction through the texel's centre. The caller owns
// the returned cube; null means it could not be created.
IDirect3DCubeTexture9* CreateEnvironmentCube(IDirect3DDevice9* pDevice, UINT edge, int nEncoding,
                                             const EnvFunction& f) {
    const bool bRGBE = nEncoding == HDR_ENC_RGBE8Q;
    IDirect3DCubeTexture9* pCube = nullptr;
    if (FAILED(pDevice->CreateCubeTexture(edge, 1, 0, bRGBE ? D3DFMT_A8R8G8B8 : D3DFMT_A16B16G16R16, D3DPOOL_MANAGED,
                                          &pCube, nullptr)))
        return nullptr;
    for (UINT face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked;
        if (FAILED(pCube->LockRect((D3DCUBEMAP_FACES)face, 0, &locked, nullptr, 0))) continue;
        for (UINT y = 0; y < edge; ++y) {
            // The driver may pad rows, so they are stepped by Pitch and not by edge times the
            // texel size.
            BYTE* row = (BYTE*)locked.pBits + y * locked.Pitch;
            for (UINT x = 0; x < edge; ++x) {
                // Maps texel centres into -1..1. With edge 64, x = 0 gives -0.984 and x = 63 gives
                // 0.984, so the face's border itself is never sampled.
                const float s = 2.0f * (x + 0.5f) / edge - 1.0f, t = 2.0f * (y + 0.5f) / edge - 1.0f;
                const D3DXVECTOR3 c = f(Normalize(FaceDirection(face, s, t)));
                if (bRGBE)
                    EncodeRGBE8QTexel(row + 4 * x, c);
                else
                    EncodeM16B16G16R16((WORD*)(row + 8 * x), c.x, c.y, c.z, 1.0f, 16384.0f);
            }
        }
        pCube->UnlockRect((D3DCUBEMAP_FACES)face, 0);
    }
    return pCube;
}

// An unknown name gives an all-zero parameter block with no error. The loop doesn't stop at a
// match, so the last of several equal names would win.
MATERIALPARAM MaterialNamed(const char* name) {
    MATERIALPARAM m = {};
    for (const MATERIALDEF& def : g_aMaterialDef)
        if (std::strcmp(def.pszName, name) == 0) BuildMaterialParam(def, &m);
    return m;
}

void SceneRenderTest::SetUp() {
    m_pDevice = CreateTestDevice(nullptr, kSize, kSize);
    ASSERT_NE(m_pDevice, nullptr);
    ID3DXBuffer* pErrors = nullptr;
    const HRESULT hr = D3DXCreateEffectFromFileA(m_pDevice, GF_SOURCE_DIR "/media/effect/glimmerfall.fxo", nullptr,
                                                 nullptr, 0, nullptr, &m_pEffect, &pErrors);
    // The text is copied before the buffer is released, so that the assertion below can still
    // print it.
    const std::string errors = pErrors ? (const char*)pErrors->GetBufferPointer() : "";
    SafeRelease(pErrors);
    ASSERT_EQ(hr, D3D_OK) << errors;
    ASSERT_EQ(m_Shading.Attach(m_pEffect), S_OK) << "a technique or parameter is missing";
    m_pFresnel = CTexUtil::CreateFresnelTexture(m_pDevice, 256, 256, -1.0f);
    ASSERT_NE(m_pFresnel, nullptr);
    m_pSphere = new TestSphere(m_pDevice, 128, 64);
    m_pSky = new TestSphere(m_pDevice, 32, 16);
    m_pModel = m_pSphere;
    // A warm and cool checker standing in for the marble picture.
    ASSERT_EQ(m_pDevice->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pDecal, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(m_pDecal->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x)
            ((D3DCOLOR*)((BYTE*)locked.pBits + y * locked.Pitch))[x] = ((x ^ y) & 1) ? D3DCOLOR_ARGB(255, 240, 235, 225)
                                                                                     : D3DCOLOR_ARGB(255, 140, 110, 90);
    m_pDecal->UnlockRect(0);
}

// This also runs after a SetUp that stopped early. The effect is detached while it still exists,
// and the device is released last because the other objects were made from it. m_pModel is not
// deleted, as it only points at a mesh owned elsewhere.
void SceneRenderTest::TearDown() {
    m_Shading.Detach();
    for (IDirect3DCubeTexture9*& p : m_apEnvironment) SafeRelease(p);
    for (IDirect3DCubeTexture9*& p : m_apIrradiance) SafeRelease(p);
    delete m_pSphere;
    delete m_pSky;
    SafeRelease(m_pDecal);
    SafeRelease(m_pFresnel);
    SafeRelease(m_pEffect);
    SafeRelease(m_pDevice);
}

void SceneRenderTest::SetEnvironment(const EnvFunction& environment, const EnvFunction& irradiance) {
    for (int i = 0; i < 2; ++i) {
        const int encoding = i == 0 ? HDR_ENC_RGBS16 : HDR_ENC_RGBE8Q;
        // Releasing the previous cubes first lets a test change its environment more than once.
        SafeRelease(m_apEnvironment[i]);
        SafeRelease(m_apIrradiance[i]);
        m_apEnvironment[i] = CreateEnvironmentCube(m_pDevice, 64, encoding, environment);
        m_apIrradiance[i] = CreateEnvironmentCube(m_pDevice, 16, encoding, irradiance);
        // A failed assertion leaves only this function; the calling test goes on unless it checks
        // for the failure itself.
        ASSERT_NE(m_apEnvironment[i], nullptr);
        ASSERT_NE(m_apIrradiance[i], nullptr);
    }
}

// Returns kSize x kSize pixels row by row from the top, or an empty vector when the target can't
// be created.
std::vector<Rgba> SceneRenderTest::Render(const MATERIALPARAM& material, int nVariant, bool bFillInside,
                                          float fFocalDistance, bool bPerPixel) {
    const D3DFORMAT format = TargetFormat(nVariant);
    IDirect3DTexture9* pTarget = nullptr;
    IDirect3DSurface9* pSurface = nullptr;
    EXPECT_EQ(m_pDevice->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &pTarget,
                                       nullptr),
              D3D_OK);
    if (!pTarget) return {};
    pTarget->GetSurfaceLevel(0, &pSurface);
    // Only the colour target is replaced, so the depth buffer already bound to the device is the
    // one cleared and tested below. Setting the target also resets the viewport to its full size.
    m_pDevice->SetRenderTarget(0, pSurface);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);

    const int cube = nVariant >= 2 ? 1 : 0;
    m_Shading.SetFrameTextures(m_apEnvironment[cube], m_apIrradiance[cube], m_pFresnel);
    m_Shading.SetSubFrameValues(fFocalDistance, 1.0f);
    D3DXMATRIX world, view, projection;
    D3DXMatrixIdentity(&world);
    const D3DXVECTOR3 eye = Eye(), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, kFov, 1.0f, 0.04f * kEyeDistance, 1024.0f * kEyeDistance);
    const SCENESTATE state = {nVariant, bFillInside, m_pDecal, D3DXVECTOR3(0, 0, 0), 1.0f, 1.0f};

    m_pDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
    // The depth pass writes the nearest depth with colour off. The colour pass then runs with
    // depth writes off and LESSEQUAL, so surfaces behind that depth are rejected; plain LESS would
    // also reject the nearest surface itself. An invisible material skips both passes and leaves
    // the sky alone in the picture.
    if (IsMaterialVisible(material)) {
        m_pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        m_pDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        EXPECT_EQ(m_Shading.DrawModel(world, view, projection, SCENE_FORM_DEPTH, material, state, *m_pModel), D3D_OK);
    }
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    m_pDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    if (IsMaterialVisible(material) && bPerPixel) {
        EXPECT_EQ(m_Shading.DrawModel(world, view, projection, SCENE_FORM_COLOR, material, state, *m_pModel), D3D_OK);
    }
    // Here the material, the matrices and the draw are separate calls, in place of the single
    // DrawModel call above. The depth pass is the same for both paths.
    if (IsMaterialVisible(material) && !bPerPixel) {
        m_Shading.ApplyMaterial(material, false, state);
        m_Shading.SetModelMatrices(world, view, projection, state, *m_pModel);
        EXPECT_EQ(m_Shading.DrawWithTechnique(nullptr, *m_pModel), D3D_OK);
    }
    // The sky comes last, so the depth left by the model keeps it out of the pixels the model
    // covers.
    EXPECT_EQ(m_Shading.DrawSky(view, projection, kEyeDistance, state, *m_pSky), D3D_OK);

    const std::vector<Rgba> pixels = Decode(ReadSurfaceBytes(m_pDevice, pSurface), format);
    // The device holds a reference to its current target, so the back buffer is bound again before
    // the texture is released. GetBackBuffer adds a reference too, which is given back at once.
    IDirect3DSurface9* pBackBuffer = nullptr;
    m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer);
    m_pDevice->SetRenderTarget(0, pBackBuffer);
    SafeRelease(pBackBuffer);
    SafeRelease(pSurface);
    SafeRelease(pTarget);
    EXPECT_EQ(pixels.size(), (size_t)kSize * kSize);
    return pixels;
}

// No view rotation is applied, so the ray is right only while Eye() lies on the negative z axis,
// looking at the origin. The pixel at kSize / 2 in both directions looks straight along +z.
D3DXVECTOR3 SceneRenderTest::PixelRay(UINT x, UINT y) {
    // Pixel centres sit at NDC -1 + 2i / size, as on Direct3D 9.
    const float h = std::tan(kFov / 2);
    return Normalize(D3DXVECTOR3((-1.0f + 2.0f * x / kSize) * h, (1.0f - 2.0f * y / kSize) * h, 1.0f));
}

// Solves |o + t d| = 1 for a unit d and takes the smaller root, the side facing the eye. From o =
// (0, 0, -3) along +z, b = -3, c = 8 and disc = 1, so t = 2 and the point is (0, 0, -1). On a miss
// *pPoint stays unchanged. The sign of t is not tested, so the sphere must lie ahead of the eye.
bool SceneRenderTest::HitSphere(UINT x, UINT y, D3DXVECTOR3* pPoint) {
    const D3DXVECTOR3 d = PixelRay(x, y), o = Eye();
    const float b = Dot(o, d), c = Dot(o, o) - 1.0f, disc = b * b - c;
    if (disc < 0.0f) return false;
    *pPoint = o + d * (-b - std::sqrt(disc));
    return true;
}

void SceneRenderTest::SavePng(const std::vector<Rgba>& pixels, const std::string& name, float fExposure) {
    ASSERT_EQ(pixels.size(), (size_t)kSize * kSize);
    const std::filesystem::path dir = std::filesystem::path(GF_BINARY_DIR) / "shading";
    std::filesystem::create_directories(dir);
    IDirect3DSurface9* pSurface = nullptr;
    ASSERT_EQ(m_pDevice->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &pSurface,
                                                     nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(pSurface->LockRect(&locked, nullptr, 0), D3D_OK);
    // Compresses any brightness into 0..1 and then applies a gamma of 2.2. At exposure 0.5 a value
    // of 1 becomes 0.393, then 0.654, and is stored as 167. Negative values are clamped first,
    // because pow of a negative base with this exponent is not a number.
    auto tone = [&](float v) {
        return (UINT)std::lround(255.0f * std::pow(1.0f - std::exp(-std::max(v, 0.0f) * fExposure), 1.0f / 2.2f));
    };
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x) {
            const Rgba& p = pixels[y * kSize + x];
            ((D3DCOLOR*)((BYTE*)locked.pBits + y * locked.Pitch))[x] = D3DCOLOR_ARGB(255, tone(p.r), tone(p.g),
                                                                                     tone(p.b));
        }
    pSurface->UnlockRect();
    EXPECT_EQ(D3DXSaveSurfaceToFileA((dir / (name + ".png")).string().c_str(), D3DXIFF_PNG, pSurface, nullptr, nullptr),
              D3D_OK);
    SafeRelease(pSurface);
}
