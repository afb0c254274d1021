// Patches of a triangle list, to draw only the part of a mesh that may be in view.
//
// What it is for: the sky sphere surrounds the eye, so only a small part of it is ever in view,
// yet a whole draw has the device transform, clip and set up every one of its triangles on the
// main thread. The list is cut, in its own order, into patches of a few consecutive triangles
// with a small bounding box; per view, the patches wholly outside it (view_cull.h, with its
// guard band) are left out, as are those the device would cull whole as turned away from the
// eye (models), and the rest are drawn as few runs as possible.
// What it is not: a change of what is drawn. A patch left out cannot reach a pixel, and the
// triangles drawn keep their order, so the picture is the same.
// How it is used: patches.Build(sky.GetMeshData()) once the mesh is loaded; per draw,
// for (const TRIANGLERUN& run : patches.VisibleRuns(view)) sky.DrawTriangles(run.nFirst,
// run.nCount). Without patches (nothing built, or no triangle list) the one run is everything.
#pragma once

#include "content/prim_data.h"
#include "platform/d3d/d3d9_types.h"
#include "platform/d3dx/d3dx9_math.h"

#include <vector>

struct TRIANGLERUN {
    UINT nFirst;
    UINT nCount;
};

// A draw's view of the mesh: its object-to-clip transform (row vectors), the eye in the mesh's
// own coordinates when known, and the faces the draw culls (D3DCULL_CW, D3DCULL_CCW or none).
struct MESHVIEW {
    D3DXMATRIX matObjectToClip;
    bool bEye = false;
    D3DXVECTOR3 vEye = {0.0f, 0.0f, 0.0f};
    DWORD dwCullMode = D3DCULL_NONE;
};

class CMeshPatches {
public:
    // At most this many triangles in a patch, and no edge of its box longer than this fraction
    // of the largest edge of the mesh's box.
    static constexpr UINT MAX_PATCH_TRIANGLES = 16;
    static constexpr float MAX_PATCH_EXTENT = 0.25f;
    // Runs closer than this many triangles are drawn as one (a draw call costs more).
    static constexpr UINT JOIN_GAP = 48;

    // Cuts the block's triangle list into patches (nothing for a block that is no triangle list
    // or whose vertices do not start with a position) and reserves what VisibleRuns needs.
    void Build(const PRIMDATA* pData);
    void Clear();
    size_t GetPatchCount() const { return m_aPatches.size(); }

    // The runs to draw for the view, in list order: patches wholly outside the view volume are
    // left out, and so, where the view culls faces, are patches all of whose triangles the
    // device would cull, turned away from the eye by more than the margin below. Allocates
    // nothing after Build.
    const std::vector<TRIANGLERUN>& VisibleRuns(const MESHVIEW& view);
    // The eye's distance from a triangle's plane, on its culled side, must exceed this fraction
    // of its distance from the patch: far beyond the rounding of the device's own face test.
    static constexpr float CULL_MARGIN = 1e-3f;

private:
    struct PATCH {
        D3DXVECTOR3 lo, hi;
        UINT nFirst, nCount;
    };
    bool IsCulled(const PATCH& patch, const MESHVIEW& view) const;

    std::vector<PATCH> m_aPatches;
    std::vector<D3DXVECTOR4> m_aPlanes;  // per triangle: unit normal (v1 - v0) x (v2 - v0), and n . v0
    std::vector<TRIANGLERUN> m_aRuns;
};
