/*
 * Switches the model held by the primitive and falls back to the previous one when a switch fails.
 * LoadModel resolves the name, stores the new path and calls ReloadModel, which picks a reader by
 * extension, checks the mesh and reports it to the host. The readers fill the primitive before
 * that check, which is why a failure is answered by loading the old path again. NextModel feeds
 * LoadModel from a directory search whose handle stays open between calls and belongs to
 * m_strModelDir.
 */
#include "content/model_loader.h"

#include "content/not_loaded.h"
#include "content/path.h"
#include "platform/os/debug_output.h"

#include <cmath>
#include <cstring>

namespace {
// Coordinates beyond this cannot be fitted into a view (their squares leave float's range).
constexpr float kMaxCoordinate = 1e18f;

// Why the mesh cannot be shown, or null: nothing to draw, or positions that are not finite or
// too large for the camera to be fitted to them.
const char* UnviewableMeshReason(const PRIMDATA* data) {
    if (!data || data->dwNumVertices == 0) return "the mesh has no vertices";
    const DWORD type = data->dwPrimType;
    // Type 4 is a triangle list, 5 a strip and 6 a fan: 36 indices make 12 triangles in a list but
    // 34 in a strip or fan. Requiring 3 indices keeps the unsigned subtraction from wrapping.
    const DWORD primitives = type == 4                                             ? data->dwNumIndices / 3
                             : (type == 5 || type == 6) && data->dwNumIndices >= 3 ? data->dwNumIndices - 2
                                                                                   : 0;
    if (primitives == 0) return "the mesh has no triangles";
    const BYTE* vertex = data->aVertices.data();
    for (DWORD v = 0; v < data->dwNumVertices; ++v, vertex += data->dwStride) {
        float p[3];
        // The position is taken from the first 12 bytes of each vertex, whatever the rest of the
        // stride holds.
        std::memcpy(p, vertex, sizeof p);
        for (float c : p) {
            // Tested first because a NaN would pass the size comparison below.
            if (!std::isfinite(c)) return "a vertex position is not a finite number";
            if (std::fabs(c) > kMaxCoordinate) return "a vertex position is too large to be viewed (beyond 1e18)";
        }
    }
    return nullptr;
}
}  // namespace

HRESULT CModelLoader::LoadModel(const CStr& path, bool bUpdateDir, std::string* pReason) {
    if (path.IsEmpty()) return ReportNotLoaded("(no name)", "no model file was named", pReason);
    const CStr found = m_pHost->FindMediaFile(path, m_strModelDir);
    if (found.IsEmpty()) return ReportNotLoaded(path.GetString(), "there is no such file", pReason);
    // Returns success without reading the file again; ReloadModel is the way to pick up a changed
    // file.
    if (found == m_strModelPath) return S_OK;

    m_pHost->ShowMessage("Loading model... Please wait");
    const CStr oldPath = m_strModelPath, oldDir = m_strModelDir;
    m_strModelPath = found;
    if (bUpdateDir) m_strModelDir = GetPathDir(found);
    const HRESULT hr = ReloadModel(pReason);
    if (FAILED(hr)) {
        // The paths go back first, as ReloadModel reads m_strModelPath. It gets no pReason, so the
        // caller keeps the reason and code of the failed switch.
        m_strModelPath = oldPath;
        m_strModelDir = oldDir;
        ReloadModel();
        return hr;
    }
    // An open search lists names of the old directory, which FindNextModelFile would join to the
    // new one.
    if (m_strModelDir != oldDir) {
        // Browsing starts afresh in the new directory.
        OsFindClose(m_hFindModel);
        m_hFindModel = OS_INVALID_FIND_HANDLE;
    }
    return S_OK;
}

HRESULT CModelLoader::ReloadModel(std::string* pReason) {
    const std::string path = m_strModelPath.GetString();
    CStr ext = GetPathExt(m_strModelPath);
    ext.MakeLower();
    std::string reason;
    HRESULT hr;
    if (ext == ".pvi")
        hr = m_pPrimitive->LoadPVI(m_strModelPath, &reason);
    else if (ext == ".x")
        hr = LoadXFile(m_strModelPath, &reason);
    else if (IsImportedMeshFile(path))
        hr = LoadImportedFile(m_strModelPath, &reason);
    else
        hr = ReportNotLoaded(path, UnknownModelTypeReason(ext), &reason);
    if (SUCCEEDED(hr)) {
        if (const char* refused = UnviewableMeshReason(m_pPrimitive->GetMeshData()))
            hr = ReportNotLoaded(path, refused, &reason);
    }
    if (FAILED(hr)) {
        if (pReason) *pReason = reason;
        return hr;
    }

    CStr name = StripPathExt(GetPathFile(m_strModelPath));
    name.MakeLower();
    D3DXVECTOR3 centre(0, 0, 0);
    float radius = 0;
    // A mesh without a bounding sphere is still a loaded model; the host gets the origin and
    // radius 0.
    if (FAILED(m_pPrimitive->GetBoundingSphere(&centre, &radius))) centre = D3DXVECTOR3(0, 0, 0), radius = 0;
    m_pHost->OnModelLoaded(name == "sphere4", centre, radius);

    const PRIMDATA* data = m_pPrimitive->GetMeshData();
    DebugPrintf("Faces: %d, Verts: %d, Indices: %d\n", data ? (int)data->dwNumFaces : 0,
                data ? (int)data->dwNumVertices : 0, data ? (int)data->dwNumIndices : 0);
    return S_OK;
}

HRESULT CModelLoader::LoadXFile(const CStr& path, std::string* pReason) {
    IDirect3DDevice9* device = m_pPrimitive->GetDevice();
    ID3DXMesh* loaded = nullptr;
    HRESULT hr = D3DXLoadMeshFromXA(path, D3DXMESH_SYSTEMMEM, device, nullptr, nullptr, nullptr, nullptr, &loaded,
                                    pReason);
    if (FAILED(hr)) return hr;
    // Position and normal only, 24 bytes a vertex, normals recomputed.
    ID3DXMesh* mesh = nullptr;
    // The 32-bit index option is carried over, since a mesh with more than 65536 vertices cannot
    // be indexed with 16 bits.
    hr = loaded->CloneMeshFVF(D3DXMESH_SYSTEMMEM | (loaded->GetOptions() & D3DXMESH_32BIT), D3DFVF_XYZ | D3DFVF_NORMAL,
                              device, &mesh);
    loaded->Release();
    if (SUCCEEDED(hr)) {
        hr = D3DXComputeNormals(mesh, nullptr);
        if (SUCCEEDED(hr)) hr = m_pPrimitive->CreateFromMesh(mesh);
        mesh->Release();
    }
    if (FAILED(hr)) ReportMeshNotLoaded(hr, path, "the device cannot hold it", pReason);
    return hr;
}

HRESULT CModelLoader::LoadImportedFile(const CStr& path, std::string* pReason) {
    IMPORTEDMESH mesh;
    std::string why;
    if (!ImportMeshFileFlattened(path, &mesh, &why)) return ReportMeshNotLoaded(E_FAIL, path, why, pReason);
    // Normals come as the file gives them, or smooth ones the importer made.
    const HRESULT hr = m_pPrimitive->CreateFromImportedMesh(mesh);
    if (FAILED(hr)) ReportMeshNotLoaded(hr, path, "the device cannot hold it", pReason);
    return hr;
}

std::string UnknownModelTypeReason(const CStr& ext) {
    std::string reason = ext.IsEmpty()
                             ? std::string("a file without extension is not a model type the program reads")
                             : "\"" + std::string(ext.GetString()) + "\" is not a model type the program reads";
    reason += " (it reads .pvi";
    for (const std::string& known : ImportedMeshExtensions()) reason += ", " + known;
    return reason + ")";
}

CStr CModelLoader::FindNextModelFile() {
    OsFileInfo info;
    bool found = false;
    if (m_hFindModel != OS_INVALID_FIND_HANDLE) {
        found = OsFindNextFile(m_hFindModel, &info);
        if (!found) {
            OsFindClose(m_hFindModel);
            m_hFindModel = OS_INVALID_FIND_HANDLE;
        }
    }
    if (!found) {
        // When one kind runs out, the other is searched from its start. The kind starts at 0 and
        // is flipped before the first search, so with a.pvi and c.x the calls give c.x, a.pvi, c.x
        // and so on.
        m_nModelFindKind = (m_nModelFindKind + 1) % 2;
        m_hFindModel = OsFindFirstFile(m_strModelDir + (m_nModelFindKind == 0 ? "/*.pvi" : "/*.x"), &info);
        found = m_hFindModel != OS_INVALID_FIND_HANDLE;
    }
    return found ? m_strModelDir + "/" + info.name.c_str() : CStr();
}

HRESULT CModelLoader::NextModel() {
    CStr next = FindNextModelFile();
    // The second try covers a directory without files of one kind, where the first search comes
    // back empty, and a first hit that is the current model.
    if (next.IsEmpty() || next == m_strModelPath) next = FindNextModelFile();
    if (next.IsEmpty() || next == m_strModelPath) return S_FALSE;
    // The directory stays unchanged, so the search handle survives and the next call carries on
    // from here.
    return LoadModel(next, false);
}
