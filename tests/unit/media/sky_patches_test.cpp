// Patches of the default sky: every triangle that reaches the view is in a drawn run, runs keep
// the list's order, and any view leaves most of the sphere out.
#include "app/mesh_patches.h"

#include "tools/mediagen/sphere_mesh.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// The default sky: a latitude-longitude sphere seen from inside, as the media generator writes it.
PRIMDATA Sky() {
    SphereMesh mesh = LatLongSphere(64, 32);
    TurnInsideOut(mesh);
    PRIMDATA d;
    d.dwFVF = D3DFVF_XYZ | D3DFVF_NORMAL;
    d.dwStride = 24;
    d.dwNumVertices = DWORD(mesh.vertices.size() / 6);
    d.dwNumIndices = DWORD(mesh.indices.size());
    d.dwNumFaces = d.dwNumIndices / 3;
    d.aVertices.resize(mesh.vertices.size() * sizeof(float));
    std::memcpy(d.aVertices.data(), mesh.vertices.data(), d.aVertices.size());
    d.aIndices.assign(mesh.indices.begin(), mesh.indices.end());
    return d;
}

// The sky's transforms for an eye at the origin looking at `at` (a 45 degree view, 4:3).
D3DXMATRIX SkyToClip(const D3DXVECTOR3& at, const D3DXVECTOR3& up) {
    const D3DXVECTOR3 eye(0, 0, 0);
    D3DXMATRIX world, view, proj;
    D3DXMatrixScaling(&world, 400.0f, 400.0f, 400.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 4, 4.0f / 3.0f, 0.04f, 1024.0f);
    return world * view * proj;
}

// Whether some corner of triangle t lies inside the view volume.
bool HasCornerInView(const PRIMDATA& d, UINT t, const D3DXMATRIX& m) {
    for (int k = 0; k < 3; ++k) {
        float p[3];
        std::memcpy(p, d.aVertices.data() + d.aIndices[3 * t + k] * d.dwStride, sizeof p);
        D3DXVECTOR4 c;
        const D3DXVECTOR3 v(p[0], p[1], p[2]);
        D3DXVec3Transform(&c, &v, &m);
        if (c.w > 0 && c.x >= -c.w && c.x <= c.w && c.y >= -c.w && c.y <= c.w && c.z >= 0) return true;
    }
    return false;
}

}  // namespace

TEST(MeshPatches, EveryTriangleInViewIsDrawnInListOrderAndMostOfTheSkyIsLeftOut) {
    const PRIMDATA sky = Sky();
    const UINT triangles = sky.dwNumFaces;
    CMeshPatches patches;
    patches.Build(&sky);
    ASSERT_GT(patches.GetPatchCount(), 100u);
    struct Case {
        const char* what;
        D3DXVECTOR3 at, up;
        double maxDrawn;  // fraction of the triangles
    };
    const Case cases[] = {
        {"the horizon", {0, 0, 1}, {0, 1, 0}, 0.15},         {"the horizon, sideways", {-1, 0, 0.2f}, {0, 1, 0}, 0.15},
        {"half way up", {0.3f, 0.7f, 0.6f}, {0, 1, 0}, 0.2}, {"the zenith", {0, 1, 0}, {0, 0, 1}, 0.3},
        {"the nadir", {0, -1, 0}, {1, 0, 0}, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const D3DXMATRIX m = SkyToClip(c.at, c.up);
        std::vector<bool> drawn(triangles, false);
        UINT next = 0, count = 0;
        for (const TRIANGLERUN& run : patches.VisibleRuns(m)) {
            ASSERT_GE(run.nFirst, next) << "runs overlap or go back";
            ASSERT_LE(run.nFirst + run.nCount, triangles);
            for (UINT t = run.nFirst; t < run.nFirst + run.nCount; ++t) drawn[t] = true;
            next = run.nFirst + run.nCount;
            count += run.nCount;
        }
        UINT seen = 0;
        for (UINT t = 0; t < triangles; ++t) {
            if (!HasCornerInView(sky, t, m)) continue;
            ++seen;
            EXPECT_TRUE(drawn[t]) << "triangle " << t << " reaches the view";
        }
        EXPECT_GT(seen, 0u);
        EXPECT_LE(count, c.maxDrawn * triangles);
    }
}

TEST(MeshPatches, WithoutPatchesTheOneRunIsEverything) {
    CMeshPatches patches;
    PRIMDATA strip = Sky();
    strip.dwPrimType = D3DPT_TRIANGLESTRIP;
    const PRIMDATA* blocks[] = {nullptr, &strip};
    for (const PRIMDATA* block : blocks) {
        patches.Build(block);
        EXPECT_EQ(patches.GetPatchCount(), 0u);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        const std::vector<TRIANGLERUN>& runs = patches.VisibleRuns(identity);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].nFirst, 0u);
        EXPECT_EQ(runs[0].nCount, UINT_MAX);
    }
}
