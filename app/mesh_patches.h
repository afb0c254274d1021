// Patches of a triangle list, to draw only the part of a mesh that may be in view.
//
// What it is for: the sky sphere surrounds the eye, so only a small part of it is ever in view,
// yet a whole draw has the device transform, clip and set up every one of its triangles on the
// main thread. The list is cut, in its own order, into patches of a few consecutive triangles
// with a small bounding box; per view, the patches wholly outside it (view_cull.h, with its
// guard band) are left out and the rest are drawn as few runs as possible.
// What it is not: a change of what is drawn. A patch left out cannot reach a pixel, and the
// triangles drawn keep their order, so the picture is the same.
// How it is used: patches.Build(sky.GetMeshData()) once the mesh is loaded; per draw,
// for (const TRIANGLERUN& run : patches.VisibleRuns(objectToClip)) sky.DrawTriangles(run.nFirst,
// run.nCount). Without patches (nothing built, or no triangle list) the one run is everything.
#pragma once

#include "content/prim_data.h"
#include "platform/d3dx/d3dx9_math.h"

#include <vector>

struct TRIANGLERUN {
    UINT nFirst;
    UINT nCount;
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

    // The runs to draw for the object-to-clip transform of the draw (row vectors), in list
    // order. Allocates nothing after Build.
    const std::vector<TRIANGLERUN>& VisibleRuns(const D3DXMATRIX& matObjectToClip);

private:
    struct PATCH {
        D3DXVECTOR3 lo, hi;
        UINT nFirst, nCount;
    };
    std::vector<PATCH> m_aPatches;
    std::vector<TRIANGLERUN> m_aRuns;
};
