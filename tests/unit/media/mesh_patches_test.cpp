// Patches of the default sky and model: every triangle that may reach the view is in a drawn run,
// runs keep the list's order, and most of the sky, and the model's faces turned away from the eye,
// are left out.
#include "app/mesh_patches.h"

#include "tools/mediagen/sphere_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Packs a mesh into the block that CMeshPatches::Build takes. Each vertex is six floats, position
// then normal, so the stride is 24 bytes and the vertex count is the float count divided by 6. The
// primitive type is left as PRIMDATA sets it.
PRIMDATA Block(const SphereMesh& mesh) {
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

// The default sky: a latitude-longitude sphere seen from inside, as the media generator writes it.
PRIMDATA Sky() {
    SphereMesh mesh = LatLongSphere(64, 32);
    TurnInsideOut(mesh);
    return Block(mesh);
}

// Position of corner k of triangle t, found through the index list: t = 2, k = 1 reads index 7.
// Only the first 12 bytes of the vertex are copied, which leaves out the normal, and memcpy avoids
// reading floats through a byte pointer.
D3DXVECTOR3 Corner(const PRIMDATA& d, UINT t, int k) {
    float p[3];
    std::memcpy(p, d.aVertices.data() + d.aIndices[3 * t + k] * d.dwStride, sizeof p);
    return D3DXVECTOR3(p[0], p[1], p[2]);
}

// The triangles in the runs, checking that the runs lie in the list in its order.
std::vector<bool> Drawn(CMeshPatches& patches, const MESHVIEW& view, UINT triangles, UINT* pCount) {
    std::vector<bool> drawn(triangles, false);
    UINT next = 0;
    *pCount = 0;
    for (const TRIANGLERUN& run : patches.VisibleRuns(view)) {
        // next is the end of the previous run, so runs may touch but not overlap.
        EXPECT_GE(run.nFirst, next) << "runs overlap or go back";
        EXPECT_LE(run.nFirst + run.nCount, triangles);
        // The clamp keeps the writes inside drawn when the expectation above has failed, since
        // EXPECT does not stop the loop.
        for (UINT t = run.nFirst; t < std::min(run.nFirst + run.nCount, triangles); ++t) drawn[t] = true;
        next = run.nFirst + run.nCount;
        *pCount += run.nCount;
    }
    return drawn;
}

// The sky's transforms for an eye at the origin looking at `at` (a 45 degree view, 4:3).
D3DXMATRIX SkyToClip(const D3DXVECTOR3& at, const D3DXVECTOR3& up) {
    const D3DXVECTOR3 eye(0, 0, 0);
    D3DXMATRIX world, view, proj;
    D3DXMatrixScaling(&world, 400.0f, 400.0f, 400.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 4, 4.0f / 3.0f, 0.04f, 1024.0f);
    // D3DX multiplies row vectors from the left, so the matrix applied first stands first.
    return world * view * proj;
}

// Whether some corner of triangle t lies inside the view volume.
bool HasCornerInView(const PRIMDATA& d, UINT t, const D3DXMATRIX& m) {
    for (int k = 0; k < 3; ++k) {
        D3DXVECTOR4 c;
        const D3DXVECTOR3 v = Corner(d, t, k);
        D3DXVec3Transform(&c, &v, &m);
        // The comparison is done before dividing by w. Requiring w > 0 drops points behind the
        // eye, and z >= 0 is the near plane. The far plane is not tested.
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
    // The up vector changes for the zenith and the nadir because D3DXMatrixLookAtLH cannot build a
    // basis when up is parallel to the line of sight.
    const Case cases[] = {
        {"the horizon", {0, 0, 1}, {0, 1, 0}, 0.15},         {"the horizon, sideways", {-1, 0, 0.2f}, {0, 1, 0}, 0.15},
        {"half way up", {0.3f, 0.7f, 0.6f}, {0, 1, 0}, 0.2}, {"the zenith", {0, 1, 0}, {0, 0, 1}, 0.3},
        {"the nadir", {0, -1, 0}, {1, 0, 0}, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MESHVIEW view;
        view.matObjectToClip = SkyToClip(c.at, c.up);
        UINT count = 0;
        const std::vector<bool> drawn = Drawn(patches, view, triangles, &count);
        UINT seen = 0;
        for (UINT t = 0; t < triangles; ++t) {
            if (!HasCornerInView(sky, t, view.matObjectToClip)) continue;
            ++seen;
            EXPECT_TRUE(drawn[t]) << "triangle " << t << " reaches the view";
        }
        // Guards against an empty pass: with no triangle in view, the loop above would have
        // checked nothing.
        EXPECT_GT(seen, 0u);
        // The other half of the contract: drawing everything would satisfy the loop above but
        // exceed this limit.
        EXPECT_LE(count, c.maxDrawn * triangles);
    }
}

// The model has no world transform, so the same eye position serves for the view matrix and for
// the eye in object space. Each triangle's facing is worked out here on its own and compared with
// the runs.
TEST(MeshPatches, TheModelLeavesOutOnlyFacesTheDeviceCullsAsTurnedAway) {
    const PRIMDATA model = Block(GeodesicSphere(4));
    const UINT triangles = model.dwNumFaces;
    CMeshPatches patches;
    patches.Build(&model);
    D3DXMATRIX proj;
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 4, 4.0f / 3.0f, 0.1f, 1000.0f);
    struct Case {
        const char* what;
        D3DXVECTOR3 eye;
        DWORD cull;
        bool bEye;
        double maxDrawn;
    };
    const Case cases[] = {
        {"far, culling counter-clockwise faces", {0.3f, 0.5f, -20.0f}, D3DCULL_CCW, true, 0.6},
        {"close, culling counter-clockwise faces", {-1.2f, 0.4f, -1.5f}, D3DCULL_CCW, true, 0.6},
        {"far, culling clockwise faces", {0.3f, 0.5f, -20.0f}, D3DCULL_CW, true, 0.7},
        {"no culling", {0.3f, 0.5f, -20.0f}, D3DCULL_NONE, true, 1.0},
        {"no eye known", {0.3f, 0.5f, -20.0f}, D3DCULL_CCW, false, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const D3DXVECTOR3 at(0, 0, 0), up(0, 1, 0);
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &c.eye, &at, &up);
        MESHVIEW meshView;
        meshView.matObjectToClip = view * proj;
        meshView.bEye = c.bEye;
        meshView.vEye = c.eye;
        meshView.dwCullMode = c.cull;
        UINT count = 0;
        const std::vector<bool> drawn = Drawn(patches, meshView, triangles, &count);
        for (UINT t = 0; t < triangles; ++t) {
            const D3DXVECTOR3 v0 = Corner(model, t, 0), e1 = Corner(model, t, 1) - v0, e2 = Corner(model, t, 2) - v0;
            D3DXVECTOR3 n, toEye = c.eye - v0;
            D3DXVec3Cross(&n, &e1, &e2);
            // The faces the device draws: towards the eye for CCW culling, away for CW.
            const float facing = D3DXVec3Dot(&n, &toEye);
            // Edge-on triangles, where facing is 0, count as kept under either cull mode, so they
            // must be drawn too.
            const bool kept = c.cull == D3DCULL_CCW ? facing >= 0 : c.cull == D3DCULL_CW ? facing <= 0 : true;
            // Without a known eye, facing must not be used to leave anything out, so each triangle
            // with a corner in view is required.
            if ((kept || !c.bEye) && HasCornerInView(model, t, meshView.matObjectToClip)) {
                EXPECT_TRUE(drawn[t]) << "triangle " << t;
            }
        }
        EXPECT_LE(count, c.maxDrawn * triangles);
        // Here a limit of 1.0 stands for an exact demand: the whole model is drawn.
        if (c.maxDrawn == 1.0) {
            EXPECT_EQ(count, triangles);
        }
    }
}

TEST(MeshPatches, WithoutPatchesTheOneRunIsEverything) {
    CMeshPatches patches;
    PRIMDATA strip = Sky();
    strip.dwPrimType = D3DPT_TRIANGLESTRIP;
    // Two ways to end up without patches: no block at all, and a block that is not a triangle
    // list.
    const PRIMDATA* blocks[] = {nullptr, &strip};
    for (const PRIMDATA* block : blocks) {
        patches.Build(block);
        EXPECT_EQ(patches.GetPatchCount(), 0u);
        MESHVIEW view;
        D3DXMatrixIdentity(&view.matObjectToClip);
        const std::vector<TRIANGLERUN>& runs = patches.VisibleRuns(view);
        // ASSERT stops the test here, because the next lines read runs[0].
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].nFirst, 0u);
        // UINT_MAX is not a real triangle count, so whoever uses this run has to limit it to the
        // mesh's own size.
        EXPECT_EQ(runs[0].nCount, UINT_MAX);
    }
}
