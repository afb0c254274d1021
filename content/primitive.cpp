#include "content/primitive.h"

#include <cmath>
#include <cstring>
#include <new>

CPrimitive::CPrimitive(const char* pszName) : ID3DResourceManage(pszName) { SetDebugName("CPrimitive", pszName); }

CPrimitive::~CPrimitive() { ReleaseAll(); }

HRESULT CPrimitive::FinalCleanup() {
    m_pMeshData.reset();
    return ID3DResourceManage::FinalCleanup();
}

HRESULT CPrimitive::InitDeviceObjects(IDirect3DDevice9* pd3dDevice) {
    return ID3DResourceManage::InitDeviceObjects(pd3dDevice);
}

HRESULT CPrimitive::DeleteDeviceObjects() { return ID3DResourceManage::DeleteDeviceObjects(); }

HRESULT CPrimitive::RestoreDeviceObjects() {
    if (!m_pd3dDevice) return E_FAIL;
    if (!m_pMeshData) return S_OK;
    const PRIMDATA& data = *m_pMeshData;
    const UINT vertexBytes = data.dwNumVertices * data.dwStride, indexBytes = data.dwNumIndices * 2;
    HRESULT hr;
    if (!m_pVB) {
        hr = m_pd3dDevice->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &m_pVB, nullptr);
        if (FAILED(hr)) return hr;
    }
    if (!m_pIB) {
        hr = m_pd3dDevice->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &m_pIB,
                                             nullptr);
        if (FAILED(hr)) return hr;
    }
    void* p = nullptr;
    hr = m_pVB->Lock(0, 0, &p, 0);
    if (FAILED(hr)) return hr;
    if (vertexBytes) std::memcpy(p, data.aVertices.data(), vertexBytes);
    m_pVB->Unlock();
    hr = m_pIB->Lock(0, 0, &p, 0);
    if (FAILED(hr)) return hr;
    if (indexBytes) std::memcpy(p, data.aIndices.data(), indexBytes);
    m_pIB->Unlock();
    return ID3DResourceManage::RestoreDeviceObjects();
}

HRESULT CPrimitive::InvalidateDeviceObjects() {
    if (m_pd3dDevice) {
        for (UINT i = 0; i < 16; ++i) m_pd3dDevice->SetStreamSource(i, nullptr, 0, 0);
        m_pd3dDevice->SetIndices(nullptr);
    }
    SafeRelease(m_pVB);
    SafeRelease(m_pIB);
    return ID3DResourceManage::InvalidateDeviceObjects();
}

HRESULT CPrimitive::LoadPVI(const char* path) {
    IDirect3DDevice9* pd3dDevice = m_pd3dDevice;
    ReleaseAll();
    auto data = std::make_unique<PRIMDATA>();
    if (FAILED(ReadPVIFile(path, data.get()))) return E_FAIL;
    m_pMeshData = std::move(data);
    return Rebuild(pd3dDevice);
}

HRESULT CPrimitive::CreateFromMesh(ID3DXMesh* pMesh) {
    IDirect3DDevice9* pd3dDevice = m_pd3dDevice;
    ReleaseAll();
    if (!pMesh) return E_FAIL;
    if (pMesh->GetOptions() & (D3DXMESH_32BIT | D3DXMESH_VB_WRITEONLY | D3DXMESH_IB_WRITEONLY)) return E_NOTIMPL;

    auto data = std::unique_ptr<PRIMDATA>(new (std::nothrow) PRIMDATA);
    if (!data) return E_FAIL;
    data->dwFVF = pMesh->GetFVF();
    data->dwStride = D3DXGetFVFVertexSize(data->dwFVF);
    data->dwNumVertices = pMesh->GetNumVertices();
    data->dwNumFaces = pMesh->GetNumFaces();
    data->dwNumIndices = 3 * data->dwNumFaces;
    data->dwPrimType = D3DPT_TRIANGLELIST;
    if (data->dwStride < 12 || data->dwNumVertices > 0x10000) return E_NOTIMPL;

    void* vertices = nullptr;
    void* indices = nullptr;
    HRESULT hr = pMesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices);
    if (FAILED(hr)) return hr;
    hr = pMesh->LockIndexBuffer(D3DLOCK_READONLY, &indices);
    if (FAILED(hr)) {
        pMesh->UnlockVertexBuffer();
        return hr;
    }
    bool copied = false;
    try {
        const BYTE* v = (const BYTE*)vertices;
        data->aVertices.assign(v, v + (size_t)data->dwNumVertices * data->dwStride);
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

HRESULT CPrimitive::ApplyFVF() { return CanDraw() ? m_pd3dDevice->SetFVF(m_pMeshData->dwFVF) : E_FAIL; }

HRESULT CPrimitive::ApplyStreamSource() {
    return CanDraw() ? m_pd3dDevice->SetStreamSource(0, m_pVB, 0, m_pMeshData->dwStride) : E_FAIL;
}

HRESULT CPrimitive::ApplyIndices() { return CanDraw() ? m_pd3dDevice->SetIndices(m_pIB) : E_FAIL; }

HRESULT CPrimitive::Draw() {
    if (!CanDraw()) return E_FAIL;
    const PRIMDATA& d = *m_pMeshData;
    return m_pd3dDevice->DrawIndexedPrimitive((D3DPRIMITIVETYPE)d.dwPrimType, 0, 0, d.dwNumVertices, 0,
                                              GetPrimitiveCount(d));
}

HRESULT CPrimitive::GetBoundingBox(D3DXVECTOR3* pMin, D3DXVECTOR3* pMax) const {
    const PRIMDATA* d = m_pMeshData.get();
    if (!d || !d->dwFVF || d->dwStride < 12 || !d->dwNumVertices || d->aVertices.empty() || !pMin || !pMax)
        return E_FAIL;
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
