#include "content/primitive_parts.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Draw calls over the whole block: one for a strip or fan, as many as the device's largest
// primitive count per call needs for a list.
void PlanWhole(const PRIMDATA& data, UINT perCall, PRIMLAYOUT* pLayout) {
    const UINT prims = GetPrimitiveCount(data);
    pLayout->nNumVertices = data.dwNumVertices;
    if (data.dwPrimType != D3DPT_TRIANGLELIST) {
        pLayout->aParts.push_back({0, data.dwNumVertices, 0, prims});
        return;
    }
    for (UINT start = 0; start < prims; start += perCall)
        pLayout->aParts.push_back({0, data.dwNumVertices, 3 * start, std::min(perCall, prims - start)});
}

// A triangle list cut into parts of at most `limit` vertices (and `perCall` triangles), each with
// its own copy of the vertices it uses and indices relative to its first vertex.
void PlanSplit(const PRIMDATA& data, UINT limit, UINT perCall, PRIMLAYOUT* pLayout) {
    const UINT prims = GetPrimitiveCount(data);
    const size_t stride = data.dwStride;
    std::vector<int> local(data.dwNumVertices, -1);  // the current part's number of a vertex
    std::vector<DWORD> used;                         // the current part's vertices, in order
    pLayout->aIndices.reserve((size_t)prims * 3);
    PRIMDRAWPART part;
    auto close = [&] {
        if (part.nPrimCount == 0) return;
        part.nNumVertices = (UINT)used.size();
        pLayout->aParts.push_back(part);
        for (DWORD v : used) {
            const BYTE* from = data.aVertices.data() + v * stride;
            pLayout->aVertices.insert(pLayout->aVertices.end(), from, from + stride);
            local[v] = -1;
        }
        used.clear();
        part = PRIMDRAWPART();
        part.nBaseVertex = (INT)(pLayout->aVertices.size() / stride);
        part.nStartIndex = (UINT)pLayout->aIndices.size();
    };
    for (UINT t = 0; t < prims; ++t) {
        const DWORD* corner = &data.aIndices[3 * (size_t)t];
        const UINT added = (local[corner[0]] < 0) + (local[corner[1]] < 0) + (local[corner[2]] < 0);
        if (used.size() + added > limit || part.nPrimCount == perCall) close();
        for (int k = 0; k < 3; ++k) {
            if (local[corner[k]] < 0) local[corner[k]] = (int)used.size(), used.push_back(corner[k]);
            pLayout->aIndices.push_back((WORD)local[corner[k]]);
        }
        ++part.nPrimCount;
    }
    close();
    pLayout->nNumVertices = (UINT)(pLayout->aVertices.size() / stride);
}

}  // namespace

HRESULT PlanPrimitiveLayout(const PRIMDATA& data, DWORD dwMaxVertexIndex, DWORD dwMaxPrimitiveCount,
                            PRIMLAYOUT* pLayout, const char** pReason) {
    *pLayout = PRIMLAYOUT();
    DWORD highest = 0;
    for (DWORD index : data.aIndices) highest = std::max(highest, index);
    const UINT perCall = std::max<DWORD>(dwMaxPrimitiveCount, 1);
    if (highest <= 0xFFFF || highest <= dwMaxVertexIndex) {
        pLayout->fmtIndex = highest <= 0xFFFF ? D3DFMT_INDEX16 : D3DFMT_INDEX32;
        PlanWhole(data, perCall, pLayout);
        return S_OK;
    }
    if (data.dwPrimType != D3DPT_TRIANGLELIST)
        return *pReason = "a strip or fan uses more vertices than the device's indices address", E_FAIL;
    try {
        PlanSplit(data, std::min<DWORD>(dwMaxVertexIndex, 0xFFFF) + 1, perCall, pLayout);
    } catch (const std::bad_alloc&) {
        *pLayout = PRIMLAYOUT();
        return *pReason = "the mesh does not fit in memory when split for 16-bit indices", E_FAIL;
    }
    return S_OK;
}
