// System-memory meshes: D3DXCreateMeshFVF, CloneMeshFVF and D3DXComputeNormals.
#include "platform/d3d/d3d_misuse.h"
#include "platform/d3dx/d3dx9_mesh.h"
#include "platform/d3dx/mesh_normals.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Byte offset and size of every element a flexible vertex format holds (-1 when absent).
struct FvfLayout {
    int position = -1, positionSize = 0;
    int normal = -1, psize = -1, diffuse = -1, specular = -1;
    int tex[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int texSize[8] = {};
    explicit FvfLayout(DWORD fvf) {
        const UINT total = D3DXGetFVFVertexSize(fvf);
        // An unusable format leaves the offsets at -1, which the copies in CloneMeshFVF take as
        // absent.
        if (total == 0) return;
        int at = 0;
        position = 0;
        // The position size is what remains after the other elements.
        int rest = 0;
        if (fvf & D3DFVF_NORMAL) rest += 12;
        if (fvf & D3DFVF_PSIZE) rest += 4;
        if (fvf & D3DFVF_DIFFUSE) rest += 4;
        if (fvf & D3DFVF_SPECULAR) rest += 4;
        const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
        static const int kFloats[4] = {2, 3, 4, 1};
        for (UINT i = 0; i < sets && i < 8; ++i)
            texSize[i] = 4 * kFloats[(fvf >> (16 + 2 * i)) & 3], rest += texSize[i];
        // For XYZ, a normal and one two-float set, total is 32 and rest is 20, which leaves 12.
        // Blend weights, where present, count as part of the position.
        positionSize = (int)total - rest;
        at = positionSize;
        // The order of these lines is the order of the elements in a vertex, so each offset is the
        // sum of the sizes before it. In the same example the normal lands at 12 and the texture
        // set at 24.
        if (fvf & D3DFVF_NORMAL) normal = at, at += 12;
        if (fvf & D3DFVF_PSIZE) psize = at, at += 4;
        if (fvf & D3DFVF_DIFFUSE) diffuse = at, at += 4;
        if (fvf & D3DFVF_SPECULAR) specular = at, at += 4;
        for (UINT i = 0; i < sets && i < 8; ++i) tex[i] = at, at += texSize[i];
    }
};

// A reference-counted mesh kept in two byte vectors. The constructor only records the shape;
// Allocate must succeed before the buffers are locked or cloned.
class CMemoryMesh : public ID3DXMesh {
public:
    CMemoryMesh(DWORD options, DWORD fvf, DWORD numVertices, DWORD numFaces)
        : m_options(options),
          m_fvf(fvf),
          m_numVertices(numVertices),
          m_numFaces(numFaces),
          m_stride(D3DXGetFVFVertexSize(fvf)) {}
    // Both buffers start zeroed, which CloneMeshFVF relies on for elements the source lacks.
    // Running out of memory comes back as false, for D3DXCreateMeshFVF to turn into E_OUTOFMEMORY.
    bool Allocate() {
        try {
            m_vertices.assign((size_t)m_numVertices * m_stride, 0);
            m_indices.assign((size_t)m_numFaces * 3 * IndexSize(), 0);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        // Kept in a local because m_refs is gone once the object has deleted itself.
        const ULONG refs = --m_refs;
        if (refs == 0) delete this;
        return refs;
    }
    DWORD GetOptions() override { return m_options; }
    DWORD GetFVF() override { return m_fvf; }
    DWORD GetNumVertices() override { return m_numVertices; }
    DWORD GetNumFaces() override { return m_numFaces; }
    DWORD GetNumBytesPerVertex() override { return m_stride; }
    // The lock flags are ignored here and for the index buffer.
    HRESULT LockVertexBuffer(DWORD, void** pp) override { return Lock(m_vertexLocked, m_vertices, pp); }
    HRESULT UnlockVertexBuffer() override { return Unlock(m_vertexLocked); }
    HRESULT LockIndexBuffer(DWORD, void** pp) override { return Lock(m_indexLocked, m_indices, pp); }
    HRESULT UnlockIndexBuffer() override { return Unlock(m_indexLocked); }
    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** ppClone) override;

    size_t IndexSize() const { return (m_options & D3DXMESH_32BIT) ? 4 : 2; }
    const std::vector<BYTE>& Vertices() const { return m_vertices; }
    const std::vector<BYTE>& Indices() const { return m_indices; }

private:
    // Each buffer has its own flag, so both can be locked at once, but a second lock of the same
    // one fails until it is unlocked. The pointer leads straight into the vector, so writes take
    // effect at once and Unlock has nothing to copy back.
    static HRESULT Lock(bool& locked, std::vector<BYTE>& data, void** pp) {
        if (!pp) return Misuse(MisuseCode::D3dxNullArgument, "mesh buffer Lock");
        if (locked) return Misuse(MisuseCode::D3dxMeshDoubleLock);
        locked = true;
        *pp = data.data();
        return S_OK;
    }
    static HRESULT Unlock(bool& locked) {
        if (!locked) return Misuse(MisuseCode::D3dxMeshNotLocked);
        locked = false;
        return S_OK;
    }

    // The creator holds the first reference.
    ULONG m_refs = 1;
    DWORD m_options, m_fvf, m_numVertices, m_numFaces;
    UINT m_stride;
    std::vector<BYTE> m_vertices, m_indices;
    bool m_vertexLocked = false, m_indexLocked = false;
};

// Makes a mesh of the same counts in the new format, then copies the elements both formats have.
HRESULT CMemoryMesh::CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** ppClone) {
    if (!ppClone) return Misuse(MisuseCode::D3dxNullArgument, "CloneMeshFVF");
    *ppClone = nullptr;
    ID3DXMesh* created = nullptr;
    HRESULT hr = D3DXCreateMeshFVF(m_numFaces, m_numVertices, options, fvf, device, &created);
    if (FAILED(hr)) return hr;
    // The cast holds because D3DXCreateMeshFVF creates nothing but CMemoryMesh objects.
    auto* clone = static_cast<CMemoryMesh*>(created);
    const FvfLayout from(m_fvf), to(fvf);
    // Copies one element of every vertex, stepping each side by its own stride; an offset of -1 on
    // either side skips it.
    auto copy = [&](int src, int dst, int bytes) {
        if (src < 0 || dst < 0) return;
        for (DWORD v = 0; v < m_numVertices; ++v)
            std::memcpy(&clone->m_vertices[(size_t)v * clone->m_stride + dst], &m_vertices[(size_t)v * m_stride + src],
                        (size_t)bytes);
    };
    // Only the leading bytes common to both are copied: XYZRHW to XYZ takes 12 of 16, and the
    // other way round leaves the fourth float zero.
    copy(from.position, to.position, from.positionSize < to.positionSize ? from.positionSize : to.positionSize);
    copy(from.normal, to.normal, 12);
    copy(from.psize, to.psize, 4);
    copy(from.diffuse, to.diffuse, 4);
    copy(from.specular, to.specular, 4);
    // A set is copied only between equal sizes, so two floats never end up in a three-float set.
    // Sets absent from both have equal sizes of 0 and are stopped by the offset test in copy.
    for (int i = 0; i < 8; ++i)
        if (from.texSize[i] == to.texSize[i]) copy(from.tex[i], to.tex[i], from.texSize[i]);
    // Indices: same size copies, otherwise widened or narrowed one by one.
    const size_t n = (size_t)m_numFaces * 3;
    for (size_t i = 0; i < n; ++i) {
        // Must start at zero, as a 2-byte copy fills only the low half on a little-endian machine.
        // Narrowing keeps valid indices whole, since a 16-bit mesh has at most 0x10000 vertices.
        DWORD index = 0;
        std::memcpy(&index, &m_indices[i * IndexSize()], IndexSize());
        std::memcpy(&clone->m_indices[i * clone->IndexSize()], &index, clone->IndexSize());
    }
    *ppClone = clone;
    return S_OK;
}

}  // namespace

HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, IDirect3DDevice9*,
                          ID3DXMesh** ppMesh) {
    if (!ppMesh) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    *ppMesh = nullptr;
    // A 16-bit index reaches 0xFFFF, so 0x10000 vertices still fit and 0x10001 are refused.
    const std::uint64_t addressable = (options & D3DXMESH_32BIT) ? 0xFFFFFFFFull : 0x10000ull;
    if (numFaces == 0 || numVertices == 0 || D3DXGetFVFVertexSize(fvf) == 0 || numVertices > addressable)
        return Misuse(MisuseCode::D3dxMeshSize, "%u faces, %u vertices, FVF 0x%x, %s indices", numFaces, numVertices,
                      unsigned(fvf), (options & D3DXMESH_32BIT) ? "32-bit" : "16-bit");
    auto* mesh = new (std::nothrow) CMemoryMesh(options, fvf, numVertices, numFaces);
    if (!mesh) return E_OUTOFMEMORY;
    if (!mesh->Allocate()) {
        // Drops the only reference, which deletes the mesh.
        mesh->Release();
        return E_OUTOFMEMORY;
    }
    *ppMesh = mesh;
    return S_OK;
}

// The adjacency argument is ignored: faces blend only where they use the same vertex index.
HRESULT D3DXComputeNormals(ID3DXMesh* pMesh, const DWORD*) {
    if (!pMesh) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    if (!(pMesh->GetFVF() & D3DFVF_NORMAL))
        return Misuse(MisuseCode::D3dxMeshNoNormals, "FVF 0x%x", unsigned(pMesh->GetFVF()));
    const FvfLayout layout(pMesh->GetFVF());
    const DWORD stride = pMesh->GetNumBytesPerVertex(), numVertices = pMesh->GetNumVertices();
    const size_t indexSize = (pMesh->GetOptions() & D3DXMESH_32BIT) ? 4 : 2;
    BYTE* vertices = nullptr;
    BYTE* indices = nullptr;
    HRESULT hr = pMesh->LockVertexBuffer(0, (void**)&vertices);
    if (FAILED(hr)) return hr;
    hr = pMesh->LockIndexBuffer(D3DLOCK_READONLY, (void**)&indices);
    if (FAILED(hr)) {
        // The vertex lock is already held here; left in place, it would make the next lock fail.
        pMesh->UnlockVertexBuffer();
        return hr;
    }
    std::vector<float> normals;
    // Running out of memory is noted rather than returned at once, so that both buffers are still
    // unlocked; the vertices then keep the normals they had.
    bool computed = true;
    try {
        ComputeVertexNormals(vertices + layout.position, stride, numVertices, indices, indexSize,
                             (size_t)pMesh->GetNumFaces() * 3, &normals);
    } catch (const std::bad_alloc&) {
        computed = false;
    }
    for (DWORD v = 0; computed && v < numVertices; ++v)
        std::memcpy(vertices + (size_t)v * stride + layout.normal, &normals[3 * (size_t)v], 12);
    pMesh->UnlockIndexBuffer();
    pMesh->UnlockVertexBuffer();
    return computed ? S_OK : E_OUTOFMEMORY;
}
