/*
 * Keeps a mesh in system memory and mirrors it in device buffers that can be dropped and made
 * again. LoadPVI, CreateFromMesh and CreateFromImportedMesh each release the old contents, fill a
 * new PRIMDATA, store it and call Rebuild. RestoreDeviceObjects plans the layout, creates and
 * fills the buffers and records the draw parts; InvalidateDeviceObjects undoes this but keeps the
 * mesh data. The Apply methods bind what Draw needs, so they come before it. The bounds are
 * measured from the system memory copy and need no device.
 */
#include "content/primitive.h"

#include "content/not_loaded.h"
#include "content/vertex_order.h"
#include "platform/os/debug_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

CPrimitive::CPrimitive(const char* pszName) : ID3DResourceManage(pszName) { SetDebugName("CPrimitive", pszName); }

CPrimitive::~CPrimitive() { ReleaseAll(); }

// The mesh data is dropped here and not in InvalidateDeviceObjects, because RestoreDeviceObjects
// needs it to refill the buffers.
HRESULT CPrimitive::FinalCleanup() {
    m_pMeshData.reset();
    return ID3DResourceManage::FinalCleanup();
}

HRESULT CPrimitive::InitDeviceObjects(IDirect3DDevice9* pd3dDevice) {
    return ID3DResourceManage::InitDeviceObjects(pd3dDevice);
}

HRESULT CPrimitive::DeleteDeviceObjects() { return ID3DResourceManage::DeleteDeviceObjects(); }

// Every failure returns before the format and draw parts are stored at the end. A buffer already
// created stays in its member, and a later call refills it instead of creating another.
HRESULT CPrimitive::RestoreDeviceObjects() {
    if (!m_pd3dDevice) return E_FAIL;
    if (!m_pMeshData) return S_OK;
    const PRIMDATA& data = *m_pMeshData;
    D3DCAPS9 caps = {};
    HRESULT hr = m_pd3dDevice->GetDeviceCaps(&caps);
    if (FAILED(hr)) return hr;
    PRIMLAYOUT layout;
    const char* reason = nullptr;
    if (FAILED(PlanPrimitiveLayout(data, caps.MaxVertexIndex, caps.MaxPrimitiveCount, &layout, &reason))) {
        DebugPrintf("%s: the mesh cannot be drawn: %s\n", m_strName.c_str(), reason);
        return E_FAIL;
    }
    // The planner fills aVertices only when it cuts the mesh into parts, so this tells which
    // arrays feed the buffers below.
    const bool split = !layout.aVertices.empty();
    if (split)
        DebugPrintf(
            "%s: %u vertices are more than this device's 16-bit indices address: drawn in %u parts of at most "
            "65536 vertices (%u vertices with the shared ones repeated)\n",
            m_strName.c_str(), data.dwNumVertices, (unsigned)layout.aParts.size(), layout.nNumVertices);
    const size_t indexSize = layout.fmtIndex == D3DFMT_INDEX32 ? 4 : 2;
    // The block's index count also holds for a split mesh: splitting repeats vertices, but still
    // writes three indices per triangle.
    const size_t vertexBytes = (size_t)layout.nNumVertices * data.dwStride, indexBytes = data.dwNumIndices * indexSize;
    // The create calls take 32-bit lengths, so a larger size would be cut short by the casts
    // below.
    if (vertexBytes > 0xFFFFFFFFu || indexBytes > 0xFFFFFFFFu) {
        DebugPrintf("%s: the mesh cannot be drawn: its buffers are larger than 4 GB\n", m_strName.c_str());
        return E_FAIL;
    }
    if (!m_pVB) {
        hr = m_pd3dDevice->CreateVertexBuffer((UINT)vertexBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &m_pVB,
                                              nullptr);
        if (FAILED(hr)) return hr;
    }
    if (!m_pIB) {
        hr = m_pd3dDevice->CreateIndexBuffer((UINT)indexBytes, D3DUSAGE_WRITEONLY, layout.fmtIndex, D3DPOOL_DEFAULT,
                                             &m_pIB, nullptr);
        if (FAILED(hr)) return hr;
    }
    // An unsplit mesh goes into the buffers with its vertices in the order of first use.
    VERTEXORDER order;
    if (!split && !OrderVerticesByFirstUse(data, &order)) return E_OUTOFMEMORY;
    void* p = nullptr;
    hr = m_pVB->Lock(0, 0, &p, 0);
    if (FAILED(hr)) return hr;
    if (vertexBytes) std::memcpy(p, split ? layout.aVertices.data() : order.aVertices.data(), vertexBytes);
    m_pVB->Unlock();
    hr = m_pIB->Lock(0, 0, &p, 0);
    if (FAILED(hr)) return hr;
    // Split indices are already 16-bit and 32-bit ones match the buffer, so both are copied as raw
    // bytes. The remaining case must narrow each index to a WORD one at a time.
    if (split)
        std::memcpy(p, layout.aIndices.data(), indexBytes);
    else if (indexSize == 4)
        std::memcpy(p, order.aIndices.data(), indexBytes);
    else
        std::copy(order.aIndices.begin(), order.aIndices.end(), (WORD*)p);
    m_pIB->Unlock();
    m_fmtIndex = layout.fmtIndex;
    m_aDrawParts = std::move(layout.aParts);
    return ID3DResourceManage::RestoreDeviceObjects();
}

HRESULT CPrimitive::InvalidateDeviceObjects() {
    if (m_pd3dDevice) {
        // Direct3D 9 has at most 16 vertex streams. Unbinding them all, and the indices, before
        // the release leaves the device with no binding to these buffers, which live in the
        // default pool and must be gone before a device reset.
        for (UINT i = 0; i < 16; ++i) m_pd3dDevice->SetStreamSource(i, nullptr, 0, 0);
        m_pd3dDevice->SetIndices(nullptr);
    }
    SafeRelease(m_pVB);
    SafeRelease(m_pIB);
    m_aDrawParts.clear();
    return ID3DResourceManage::InvalidateDeviceObjects();
}

HRESULT CPrimitive::LoadPVI(const char* path, std::string* pReason) {
    // Taken before ReleaseAll, so that Rebuild gets the device held on entry even if the teardown
    // clears the member. The old mesh is gone from here on, whether or not the load succeeds.
    IDirect3DDevice9* pd3dDevice = m_pd3dDevice;
    ReleaseAll();
    auto data = std::make_unique<PRIMDATA>();
    if (FAILED(ReadPVIFile(path, data.get(), pReason))) return E_FAIL;
    m_pMeshData = std::move(data);
    const HRESULT hr = Rebuild(pd3dDevice);
    if (FAILED(hr)) ReportNotLoaded(path, "the device cannot hold the mesh", pReason);
    return hr;
}

HRESULT CPrimitive::CreateFromMesh(ID3DXMesh* pMesh) {
    IDirect3DDevice9* pd3dDevice = m_pd3dDevice;
    ReleaseAll();
    if (!pMesh) return E_FAIL;
    // The copy below reads both buffers back, which write-only buffers do not support.
    if (pMesh->GetOptions() & (D3DXMESH_VB_WRITEONLY | D3DXMESH_IB_WRITEONLY)) return E_NOTIMPL;

    auto data = std::unique_ptr<PRIMDATA>(new (std::nothrow) PRIMDATA);
    if (!data) return E_FAIL;
    data->dwFVF = pMesh->GetFVF();
    data->dwStride = D3DXGetFVFVertexSize(data->dwFVF);
    data->dwNumVertices = pMesh->GetNumVertices();
    data->dwNumFaces = pMesh->GetNumFaces();
    data->dwNumIndices = 3 * data->dwNumFaces;
    data->dwPrimType = D3DPT_TRIANGLELIST;
    if (data->dwStride < 12) return E_NOTIMPL;
    const bool wide = (pMesh->GetOptions() & D3DXMESH_32BIT) != 0;

    void* vertices = nullptr;
    void* indices = nullptr;
    HRESULT hr = pMesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices);
    if (FAILED(hr)) return hr;
    hr = pMesh->LockIndexBuffer(D3DLOCK_READONLY, &indices);
    if (FAILED(hr)) {
        pMesh->UnlockVertexBuffer();
        return hr;
    }
    // The exception is caught and noted in a flag so that both unlocks run even when memory runs
    // out.
    bool copied = false;
    try {
        const BYTE* v = (const BYTE*)vertices;
        data->aVertices.assign(v, v + (size_t)data->dwNumVertices * data->dwStride);
        // The pointer type must match the mesh's index size; 16-bit indices are widened to DWORD
        // as they are copied.
        if (wide)
            data->aIndices.assign((const DWORD*)indices, (const DWORD*)indices + data->dwNumIndices);
        else
            data->aIndices.assign((const WORD*)indices, (const WORD*)indices + data->dwNumIndices);
        copied = true;
    } catch (const std::bad_alloc&) {
    }
    pMesh->UnlockIndexBuffer();
    pMesh->UnlockVertexBuffer();
    if (!copied) return E_FAIL;
    m_pMeshData = std::move(data);
    return Rebuild(pd3dDevice);
}

HRESULT CPrimitive::CreateFromImportedMesh(const IMPORTEDMESH& mesh) {
    IDirect3DDevice9* pd3dDevice = m_pd3dDevice;
    ReleaseAll();
    // Three floats make a vertex. The limit of 0xFFFFFFFF / 24, or 178956970 vertices, keeps the
    // vertex data's byte count within 32 bits.
    const size_t numVertices = mesh.positions.size() / 3;
    if (numVertices == 0 || mesh.normals.size() != mesh.positions.size() || mesh.indices.empty() ||
        mesh.indices.size() % 3 != 0 || numVertices > 0xFFFFFFFFu / 24 || mesh.indices.size() > 0xFFFFFFFFu)
        return E_FAIL;
    for (std::uint32_t index : mesh.indices)
        if (index >= numVertices) return E_FAIL;
    auto data = std::unique_ptr<PRIMDATA>(new (std::nothrow) PRIMDATA);
    if (!data) return E_FAIL;
    data->dwFVF = D3DFVF_XYZ | D3DFVF_NORMAL;
    data->dwStride = 24;
    data->dwNumVertices = (DWORD)numVertices;
    data->dwNumIndices = (DWORD)mesh.indices.size();
    data->dwNumFaces = data->dwNumIndices / 3;
    data->dwPrimType = D3DPT_TRIANGLELIST;
    try {
        data->aVertices.resize(numVertices * 24);
        // Each vertex is 12 bytes of position followed by 12 of normal, as the FVF above declares.
        // Vertex 2 starts at byte 48 and its normal at byte 60.
        for (size_t v = 0; v < numVertices; ++v) {
            std::memcpy(&data->aVertices[24 * v], &mesh.positions[3 * v], 12);
            std::memcpy(&data->aVertices[24 * v + 12], &mesh.normals[3 * v], 12);
        }
        data->aIndices.assign(mesh.indices.begin(), mesh.indices.end());
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    m_pMeshData = std::move(data);
    return Rebuild(pd3dDevice);
}

HRESULT CPrimitive::ApplyFVF() { return CanDraw() ? m_pd3dDevice->SetFVF(m_pMeshData->dwFVF) : E_FAIL; }

HRESULT CPrimitive::ApplyStreamSource() {
    return CanDraw() ? m_pd3dDevice->SetStreamSource(0, m_pVB, 0, m_pMeshData->dwStride) : E_FAIL;
}

HRESULT CPrimitive::ApplyIndices() { return CanDraw() ? m_pd3dDevice->SetIndices(m_pIB) : E_FAIL; }

HRESULT CPrimitive::Draw() {
    if (!CanDraw()) return E_FAIL;
    const PRIMDATA& d = *m_pMeshData;
    HRESULT hr = S_OK;
    // Each part's indices count from its own base vertex, which the device adds. The first failing
    // call ends the loop, but parts already submitted stay drawn.
    for (const PRIMDRAWPART& part : m_aDrawParts) {
        hr = m_pd3dDevice->DrawIndexedPrimitive((D3DPRIMITIVETYPE)d.dwPrimType, part.nBaseVertex, 0, part.nNumVertices,
                                                part.nStartIndex, part.nPrimCount);
        if (FAILED(hr)) break;
    }
    return hr;
}

// A range needs a single part, since with several a run of triangles could cross draw calls with
// different base vertices.
bool CPrimitive::CanDrawTriangles() const {
    return CanDraw() && m_pMeshData->dwPrimType == D3DPT_TRIANGLELIST && m_aDrawParts.size() == 1;
}

HRESULT CPrimitive::DrawTriangles(UINT nFirst, UINT nCount) {
    if (!CanDraw()) return E_FAIL;
    if (!CanDrawTriangles()) return Draw();
    const PRIMDRAWPART& part = m_aDrawParts[0];
    if (nFirst >= part.nPrimCount) return S_OK;
    // The test above keeps this subtraction from wrapping. With 10 triangles, nFirst 8 and nCount
    // 5, 2 triangles are drawn, starting 24 indices into the part.
    nCount = std::min(nCount, part.nPrimCount - nFirst);
    return m_pd3dDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, part.nBaseVertex, 0, part.nNumVertices,
                                              part.nStartIndex + 3 * nFirst, nCount);
}

HRESULT CPrimitive::GetBoundingBox(D3DXVECTOR3* pMin, D3DXVECTOR3* pMax) const {
    const PRIMDATA* d = m_pMeshData.get();
    if (!d || !d->dwFVF || d->dwStride < 12 || !d->dwNumVertices || d->aVertices.empty() || !pMin || !pMax)
        return E_FAIL;
    // The limits start inside out at the largest finite floats, so the first vertex replaces them.
    // fmin and fmax pass over a NaN coordinate in favour of the other value.
    D3DXVECTOR3 lo(3.4028235e38f, 3.4028235e38f, 3.4028235e38f), hi(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
    for (DWORD i = 0; i < d->dwNumVertices; ++i) {
        float p[3];
        std::memcpy(p, d->aVertices.data() + (size_t)i * d->dwStride, 12);
        lo.x = std::fmin(lo.x, p[0]), lo.y = std::fmin(lo.y, p[1]), lo.z = std::fmin(lo.z, p[2]);
        hi.x = std::fmax(hi.x, p[0]), hi.y = std::fmax(hi.y, p[1]), hi.z = std::fmax(hi.z, p[2]);
    }
    *pMin = lo;
    *pMax = hi;
    return S_OK;
}

// The centre is the middle of the bounding box and the radius reaches the farthest vertex, so the
// sphere is not always the smallest possible. Squared distances are compared and one root taken at
// the end: a largest square of 9 gives radius 3.
HRESULT CPrimitive::GetBoundingSphere(D3DXVECTOR3* pCentre, float* pRadius) const {
    D3DXVECTOR3 lo, hi;
    if (!pCentre || !pRadius || FAILED(GetBoundingBox(&lo, &hi))) return E_FAIL;
    const D3DXVECTOR3 c((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
    float r2 = 0;
    const PRIMDATA& d = *m_pMeshData;
    for (DWORD i = 0; i < d.dwNumVertices; ++i) {
        float p[3];
        std::memcpy(p, d.aVertices.data() + (size_t)i * d.dwStride, 12);
        const float dx = p[0] - c.x, dy = p[1] - c.y, dz = p[2] - c.z;
        r2 = std::fmax(r2, dx * dx + dy * dy + dz * dz);
    }
    *pCentre = c;
    *pRadius = std::sqrt(r2);
    return S_OK;
}
