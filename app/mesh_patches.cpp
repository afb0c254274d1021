/*
 * Cuts a triangle list into short consecutive ranges with boxes, then picks the ranges a view
 * needs. Build makes one pass over the triangles, storing a plane for each and either growing the
 * last patch or starting a new one. VisibleRuns tests the patches against the view and merges the
 * survivors into runs. Its result is a reference to a member, so the next VisibleRuns, Build or
 * Clear overwrites it.
 */
#include "app/mesh_patches.h"

#include "app/view_cull.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
// Vertices are raw bytes of varying stride, so the position is copied out; reading floats in place
// could break alignment rules.
D3DXVECTOR3 Position(const PRIMDATA& d, DWORD v) {
    float p[3];
    std::memcpy(p, d.aVertices.data() + (size_t)v * d.dwStride, sizeof p);
    return D3DXVECTOR3(p[0], p[1], p[2]);
}

void Grow(D3DXVECTOR3* lo, D3DXVECTOR3* hi, const D3DXVECTOR3& p) {
    lo->x = std::min(lo->x, p.x), lo->y = std::min(lo->y, p.y), lo->z = std::min(lo->z, p.z);
    hi->x = std::max(hi->x, p.x), hi->y = std::max(hi->y, p.y), hi->z = std::max(hi->z, p.z);
}

float LargestEdge(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) {
    return std::max(hi.x - lo.x, std::max(hi.y - lo.y, hi.z - lo.z));
}
}  // namespace

void CMeshPatches::Clear() {
    m_aPatches.clear();
    m_aPlanes.clear();
    m_aRuns.clear();
}

void CMeshPatches::Build(const PRIMDATA* pData) {
    Clear();
    // 12 bytes are the three floats that Position reads, and a list of fewer than 3 indices has no
    // triangle.
    if (!pData || pData->dwPrimType != D3DPT_TRIANGLELIST || (pData->dwFVF & D3DFVF_POSITION_MASK) != D3DFVF_XYZ ||
        pData->dwStride < 12 || pData->aIndices.size() < 3)
        return;
    const PRIMDATA& d = *pData;
    const UINT triangles = UINT(d.aIndices.size() / 3);
    D3DXVECTOR3 meshLo = Position(d, d.aIndices[0]), meshHi = meshLo;
    for (DWORD index : d.aIndices) Grow(&meshLo, &meshHi, Position(d, index));
    const float limit = MAX_PATCH_EXTENT * LargestEdge(meshLo, meshHi);
    for (UINT t = 0; t < triangles; ++t) {
        const D3DXVECTOR3 v0 = Position(d, d.aIndices[3 * t]), v1 = Position(d, d.aIndices[3 * t + 1]),
                          v2 = Position(d, d.aIndices[3 * t + 2]);
        D3DXVECTOR3 lo = v0, hi = v0;
        Grow(&lo, &hi, v1);
        Grow(&lo, &hi, v2);
        D3DXVECTOR3 e1 = v1 - v0, e2 = v2 - v0, n;
        D3DXVec3Cross(&n, &e1, &e2);
        const float length = D3DXVec3Length(&n);
        // A triangle without area has no side: it never counts as turned away.
        const D3DXVECTOR3 unit = length > 0.0f ? n / length : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        // One plane is stored for each triangle, even when it joins an existing patch, so
        // m_aPlanes[t] belongs to triangle t. IsCulled depends on that numbering.
        m_aPlanes.push_back(D3DXVECTOR4(unit.x, unit.y, unit.z, length > 0.0f ? D3DXVec3Dot(&unit, &v0) : 0.0f));
        if (!m_aPatches.empty()) {
            PATCH& last = m_aPatches.back();
            D3DXVECTOR3 joinedLo = last.lo, joinedHi = last.hi;
            Grow(&joinedLo, &joinedHi, lo);
            Grow(&joinedLo, &joinedHi, hi);
            // The size limit applies to joining only: a triangle larger than the limit still gets
            // a patch, and nothing can join it.
            if (last.nCount < MAX_PATCH_TRIANGLES && LargestEdge(joinedLo, joinedHi) <= limit) {
                last.lo = joinedLo, last.hi = joinedHi;
                ++last.nCount;
                continue;
            }
        }
        m_aPatches.push_back({lo, hi, t, 1});
    }
    // A patch adds at most one run, so this capacity is enough for the largest result.
    m_aRuns.reserve(std::max<size_t>(1, m_aPatches.size()));
}

bool CMeshPatches::IsCulled(const PATCH& patch, const MESHVIEW& view) const {
    if (!view.bEye || (view.dwCullMode != D3DCULL_CW && view.dwCullMode != D3DCULL_CCW)) return false;
    // D3DCULL_CCW culls the faces whose normal points away from the eye, D3DCULL_CW the others.
    const float side = view.dwCullMode == D3DCULL_CCW ? 1.0f : -1.0f;
    const D3DXVECTOR3 toCentre = (patch.lo + patch.hi) * 0.5f - view.vEye;
    // 1.7321 is the square root of 3, so the second term is half the diagonal of a cube around the
    // box. The sum therefore bounds the eye's distance from any point of the patch. At distance 10
    // with a largest edge of 2, the margin is 0.0117.
    const float margin = CULL_MARGIN * (D3DXVec3Length(&toCentre) + 0.5f * LargestEdge(patch.lo, patch.hi) * 1.7321f);
    for (UINT t = patch.nFirst; t < patch.nFirst + patch.nCount; ++t) {
        const D3DXVECTOR4& p = m_aPlanes[t];
        const float distance = p.x * view.vEye.x + p.y * view.vEye.y + p.z * view.vEye.z - p.w;
        // One triangle that is not clearly turned away keeps the whole patch. A triangle without
        // area has distance 0 and so keeps it too, as does a NaN, because the comparison is
        // negated.
        if (!(side * distance < -margin)) return false;
    }
    return true;
}

const std::vector<TRIANGLERUN>& CMeshPatches::VisibleRuns(const MESHVIEW& view) {
    m_aRuns.clear();
    if (m_aPatches.empty()) {
        m_aRuns.push_back({0, UINT_MAX});
        return m_aRuns;
    }
    for (const PATCH& patch : m_aPatches) {
        if (IsBoxOutsideView(patch.lo, patch.hi, view.matObjectToClip, VIEW_CULL_GUARD) || IsCulled(patch, view))
            continue;
        // Patches come in list order, so the unsigned gap cannot wrap. A run {0, 16} followed by a
        // patch at 48 has a gap of 32 and becomes {0, 64} if that patch holds 16 triangles; the
        // skipped ones are drawn as well.
        if (!m_aRuns.empty() && patch.nFirst - (m_aRuns.back().nFirst + m_aRuns.back().nCount) < JOIN_GAP)
            m_aRuns.back().nCount = patch.nFirst + patch.nCount - m_aRuns.back().nFirst;
        else
            m_aRuns.push_back({patch.nFirst, patch.nCount});
    }
    return m_aRuns;
}
