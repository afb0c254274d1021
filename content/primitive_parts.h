// How a mesh data block goes into device buffers: index size and the draw calls it takes.
//
// What it is for: CPrimitive's choice, made when its buffers are created, between 16-bit indices
// (every index below 65536), 32-bit indices (the device addresses the mesh's vertices) and, on a
// device with 16-bit indices only, a triangle list split into parts of at most 65536 vertices,
// each part drawn with its own base vertex. Draws are also cut where the device's largest
// primitive count per call ends.
// What it is not: the buffers themselves (CPrimitive owns them), nor a mesh optimiser: a split
// repeats the vertices that parts share.
// How it is used: PRIMLAYOUT layout; if (SUCCEEDED(PlanPrimitiveLayout(data, caps.MaxVertexIndex,
// caps.MaxPrimitiveCount, &layout, &reason))) fill the buffers from layout (or from the block when
// layout.aVertices is empty) and call DrawIndexedPrimitive once per layout.aParts entry.
#pragma once

#include "content/prim_data.h"

#include <vector>

struct PRIMDRAWPART {
    INT nBaseVertex = 0;
    UINT nNumVertices = 0;  // vertices the part's indices address, from its base
    UINT nStartIndex = 0;
    UINT nPrimCount = 0;
};

struct PRIMLAYOUT {
    D3DFORMAT fmtIndex = D3DFMT_INDEX16;
    // Filled only for a split mesh: the parts' vertices one after the other and their 16-bit
    // indices, each relative to its part's base vertex. Empty: the block's own arrays are used.
    std::vector<BYTE> aVertices;
    std::vector<WORD> aIndices;
    UINT nNumVertices = 0;  // vertices in the buffer
    std::vector<PRIMDRAWPART> aParts;
};

// E_FAIL with a reason when the device cannot draw the block at all (a strip or fan with indices
// past what the device addresses, or no memory for the split).
HRESULT PlanPrimitiveLayout(const PRIMDATA& data, DWORD dwMaxVertexIndex, DWORD dwMaxPrimitiveCount,
                            PRIMLAYOUT* pLayout, const char** pReason);
