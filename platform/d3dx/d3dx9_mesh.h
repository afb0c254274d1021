// D3DX mesh subset: system-memory meshes, vertex-format sizes, normals, and .x loading.
//
// What it is for: the model loader's path for .x files (D3DXLoadMeshFromXA), the clone to
// position-and-normal vertices and the normal computation that follow it, and the vertex size of
// a flexible vertex format. Meshes here live in processor memory whatever pool their options
// name; their options are kept so that callers can refuse 32-bit or write-only meshes.
// What it is not: the whole D3DX mesh library (no attribute tables, no adjacency, no
// optimisation, no materials: .x materials and textures are not read).
// How it is used: D3DXLoadMeshFromXA(path, D3DXMESH_SYSTEMMEM, device, nullptr, nullptr, nullptr,
// nullptr, &mesh); mesh->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL, device,
// &clone); D3DXComputeNormals(clone, nullptr); clone->LockVertexBuffer(D3DLOCK_READONLY, &p).
#pragma once

#include <string>

#include "platform/d3d/d3d9.h"
#include "platform/d3dx/d3dx9_buffer.h"

// Mesh options (published values)
constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_VB_SYSTEMMEM = 0x010;
constexpr DWORD D3DXMESH_VB_MANAGED = 0x020;
constexpr DWORD D3DXMESH_VB_WRITEONLY = 0x040;
constexpr DWORD D3DXMESH_IB_SYSTEMMEM = 0x100;
constexpr DWORD D3DXMESH_IB_MANAGED = 0x200;
constexpr DWORD D3DXMESH_IB_WRITEONLY = 0x400;
constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;
constexpr DWORD D3DXMESH_MANAGED = 0x220;
constexpr DWORD D3DXMESH_WRITEONLY = 0x440;

// A triangle-list mesh: vertices in one FVF, three indices a face (16-bit, or 32-bit with
// D3DXMESH_32BIT).
class ID3DXMesh : public IUnknown {
public:
    virtual DWORD GetOptions() = 0;
    virtual DWORD GetFVF() = 0;
    virtual DWORD GetNumVertices() = 0;
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumBytesPerVertex() = 0;
    virtual HRESULT LockVertexBuffer(DWORD Flags, void** ppData) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
    virtual HRESULT LockIndexBuffer(DWORD Flags, void** ppData) = 0;
    virtual HRESULT UnlockIndexBuffer() = 0;
    // Elements the new format shares with the old one are copied, the rest are zero.
    virtual HRESULT CloneMeshFVF(DWORD Options, DWORD FVF, IDirect3DDevice9* pDevice, ID3DXMesh** ppCloneMesh) = 0;
};

// Bytes per vertex of a flexible vertex format (0 for a format without a position).
UINT D3DXGetFVFVertexSize(DWORD FVF);

// A mesh with zeroed vertices and indices. D3DERR_INVALIDCALL for a format without a position,
// no faces or vertices, or more vertices than its index size can address.
HRESULT D3DXCreateMeshFVF(DWORD NumFaces, DWORD NumVertices, DWORD Options, DWORD FVF, IDirect3DDevice9* pDevice,
                          ID3DXMesh** ppMesh);

// Vertex normals as the normalised sum of the normals of the faces around each vertex, each face
// weighted by its area. The mesh needs D3DFVF_NORMAL. pAdjacency is ignored.
HRESULT D3DXComputeNormals(ID3DXMesh* pMesh, const DWORD* pAdjacency);

// Every mesh of the file, in the frames' bind pose, flattened into one triangulated mesh of
// position-and-normal vertices (D3DFVF_XYZ | D3DFVF_NORMAL, normals as the file gives them or
// smooth ones where it has none). The file is imported in a child process with time and memory
// limits (mesh_file_import.h), so that a malformed file can only fail the load: the reason then
// goes to the debug output and into *pReason (when given) with the file name ("FILE: mesh not
// loaded: why"). More than 65536 vertices give a D3DXMESH_32BIT mesh. The adjacency, material and
// effect outputs are set to null (materials are not read).
HRESULT D3DXLoadMeshFromXA(const char* pFilename, DWORD Options, IDirect3DDevice9* pD3DDevice,
                           ID3DXBuffer** ppAdjacency, ID3DXBuffer** ppMaterials, ID3DXBuffer** ppEffectInstances,
                           DWORD* pNumMaterials, ID3DXMesh** ppMesh, std::string* pReason = nullptr);

// Names why a mesh file gave no mesh ("FILE: mesh not loaded: why") on the debug output and in
// *pReason (when given); returns hr. For every loader of mesh files, so that they say it alike.
HRESULT ReportMeshNotLoaded(HRESULT hr, const char* pFilename, const std::string& why, std::string* pReason);
