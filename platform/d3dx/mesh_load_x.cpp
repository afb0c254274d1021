// D3DXLoadMeshFromXA: a .x file into one system-memory mesh of position-and-normal vertices; the
// mesh loaders' common failure report.
#include "platform/d3d/d3d_misuse.h"
#include "platform/d3dx/d3dx9_mesh.h"
#include "platform/d3dx/mesh_file_import.h"
#include "platform/os/debug_output.h"

#include <cstring>
#include <string>

// Passes hr through unchanged, so a caller can report the failure and return it in one statement.
HRESULT ReportMeshNotLoaded(HRESULT hr, const char* pFilename, const std::string& why, std::string* pReason) {
    const std::string text = std::string(pFilename ? pFilename : "(no name)") + ": mesh not loaded: " + why;
    DebugPrintf("%s\n", text.c_str());
    if (pReason) *pReason = text;
    return hr;
}

HRESULT D3DXLoadMeshFromXA(const char* pFilename, DWORD Options, IDirect3DDevice9* pD3DDevice,
                           ID3DXBuffer** ppAdjacency, ID3DXBuffer** ppMaterials, ID3DXBuffer** ppEffectInstances,
                           DWORD* pNumMaterials, ID3DXMesh** ppMesh, std::string* pReason) {
    // Cleared before any check so that a failed load leaves no stale values. Nothing below fills
    // these four, so they stay null and 0 on success too.
    if (ppAdjacency) *ppAdjacency = nullptr;
    if (ppMaterials) *ppMaterials = nullptr;
    if (ppEffectInstances) *ppEffectInstances = nullptr;
    if (pNumMaterials) *pNumMaterials = 0;
    if (!ppMesh) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    *ppMesh = nullptr;

    IMPORTEDMESH imported;
    std::string reason;
    if (!ImportMeshFileFlattened(pFilename, &imported, &reason)) {
        // The error code hangs on this exact text from the importer; rewording it there would turn
        // a missing file into D3DXERR_INVALIDDATA.
        const HRESULT failure = reason == "the file cannot be opened" ? HRESULT_FILE_NOT_FOUND : D3DXERR_INVALIDDATA;
        return ReportMeshNotLoaded(failure, pFilename, reason, pReason);
    }
    const DWORD numVertices = (DWORD)(imported.positions.size() / 3);
    const DWORD numFaces = (DWORD)(imported.indices.size() / 3);
    // Meshes beyond what 16-bit indices address come as 32-bit meshes.
    const DWORD options = numVertices > 0x10000 ? (Options | D3DXMESH_32BIT) : Options;
    ID3DXMesh* mesh = nullptr;
    HRESULT hr = D3DXCreateMeshFVF(numFaces, numVertices, options, D3DFVF_XYZ | D3DFVF_NORMAL, pD3DDevice, &mesh);
    if (FAILED(hr))
        return ReportMeshNotLoaded(hr, pFilename,
                                   "no mesh of " + std::to_string(numFaces) + " faces and " +
                                       std::to_string(numVertices) + " vertices can be made",
                                   pReason);
    BYTE* vertices = nullptr;
    BYTE* indices = nullptr;
    mesh->LockVertexBuffer(0, (void**)&vertices);
    for (DWORD v = 0; v < numVertices; ++v) {
        // The FVF above gives 24 bytes a vertex: the position at 0 and the normal at 12. The
        // importer must supply as many normals as positions.
        std::memcpy(vertices + 24 * (size_t)v, &imported.positions[3 * (size_t)v], 12);
        std::memcpy(vertices + 24 * (size_t)v + 12, &imported.normals[3 * (size_t)v], 12);
    }
    mesh->UnlockVertexBuffer();
    mesh->LockIndexBuffer(0, (void**)&indices);
    // Tests options, not Options, because the 32-bit flag may have been added above and the mesh
    // sizes its index buffer by the flags it was created with.
    const bool wide = (options & D3DXMESH_32BIT) != 0;
    for (size_t i = 0; i < imported.indices.size(); ++i) {
        if (wide)
            std::memcpy(indices + 4 * i, &imported.indices[i], 4);
        else {
            // Nothing is lost in narrowing: without the 32-bit flag there are at most 0x10000
            // vertices, so the highest valid index is 0xFFFF.
            const WORD w = (WORD)imported.indices[i];
            std::memcpy(indices + 2 * i, &w, 2);
        }
    }
    mesh->UnlockIndexBuffer();
    *ppMesh = mesh;
    return S_OK;
}
