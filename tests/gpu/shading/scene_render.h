// Test support for the scene shading on the headless device: a sphere mesh, environment cubes
// made from a function of direction, one sub-frame rendered as the application renders it, the
// processor-side view rays of its pixels, and PNG snapshots.
//
// What it is for: the gpu tests of scene shading. A scene is a unit sphere at the origin seen
// from (0, 0, -3) with a 45° field of view, in a square target of kSize pixels; the
// environment and irradiance cubes hold EnvFunctions in the encoding the variant reads.
// What it is not: the application's frame pipeline (no sub-frame averaging, no glare).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/material_param.h"
#include "app/scene_shading.h"
#include "platform/d3d/d3d9.h"

struct Rgba {
    float r, g, b, a;
};
using EnvFunction = std::function<D3DXVECTOR3(const D3DXVECTOR3& direction)>;

// A latitude-longitude sphere of position-and-normal vertices, faces outwards.
class TestSphere final : public ISceneMesh {
public:
    TestSphere(IDirect3DDevice9* pDevice, int nSlices, int nStacks);
    ~TestSphere();
    HRESULT ApplyFVF() override;
    HRESULT ApplyStreamSource() override;
    HRESULT ApplyIndices() override;
    HRESULT Draw() override;

private:
    IDirect3DDevice9* m_pDevice;
    IDirect3DVertexBuffer9* m_pVB = nullptr;
    IDirect3DIndexBuffer9* m_pIB = nullptr;
    UINT m_nVertices = 0;
    UINT m_nTriangles = 0;
};

// Cube of `edge` texels per face holding f in RGBS16 (A16B16G16R16) or RGBE8Q (A8R8G8B8).
IDirect3DCubeTexture9* CreateEnvironmentCube(IDirect3DDevice9* pDevice, UINT edge, int nEncoding, const EnvFunction& f);

class SceneRenderTest : public ::testing::Test {
protected:
    static constexpr UINT kSize = 96;
    static constexpr float kEyeDistance = 3.0f;
    static constexpr float kFov = 0.78539816f;

    void SetUp() override;
    void TearDown() override;

    // Environment and irradiance of the next renders, in both cube encodings.
    void SetEnvironment(const EnvFunction& environment, const EnvFunction& irradiance);
    // One sub-frame: depth pre-pass and colour pass of the sphere (unless the material hides
    // it), then the sky, into a target of the variant's format; decoded to linear values
    // (alpha as written for linear targets, 0 for packed ones).
    // bPerPixel false applies the per-vertex form of the material instead.
    std::vector<Rgba> Render(const MATERIALPARAM& material, int nVariant, bool bFillInside = true,
                             float fFocalDistance = kEyeDistance, bool bPerPixel = true);

    // The world-space ray through the centre of pixel (x, y) from the eye.
    static D3DXVECTOR3 PixelRay(UINT x, UINT y);
    static D3DXVECTOR3 Eye() { return D3DXVECTOR3(0.0f, 0.0f, -kEyeDistance); }
    // Where the ray of pixel (x, y) meets the unit sphere; false when it misses.
    static bool HitSphere(UINT x, UINT y, D3DXVECTOR3* pPoint);

    // Writes the picture, exposed and tone-mapped, as GF_BINARY_DIR/shading/<name>.png.
    void SavePng(const std::vector<Rgba>& pixels, const std::string& name, float fExposure = 1.0f);

    IDirect3DDevice9* m_pDevice = nullptr;
    ID3DXEffect* m_pEffect = nullptr;
    CSceneShading m_Shading;
    TestSphere* m_pSphere = nullptr;
    ISceneMesh* m_pModel = nullptr;         // what Render draws as the model: the sphere unless a test says
    IDirect3DTexture9* m_pDecal = nullptr;  // a checker unless a test loads a picture
    TestSphere* m_pSky = nullptr;
    IDirect3DTexture9* m_pFresnel = nullptr;
    IDirect3DCubeTexture9* m_apEnvironment[2] = {};  // RGBS16, RGBE8Q (variants 0, 1 and 2, 3)
    IDirect3DCubeTexture9* m_apIrradiance[2] = {};
};

MATERIALPARAM MaterialNamed(const char* name);
