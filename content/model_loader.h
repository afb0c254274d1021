// CModelLoader: the application's current model: loading by path with fallback, reloading, and
// browsing the model directory.
//
// What it is for: switching the model a CPrimitive holds between .pvi files (read directly), .x
// files (through the D3DX mesh path, converted to position-and-normal vertices with normals
// recomputed) and the other mesh formats the importer reads (platform/d3dx/mesh_file_import.h),
// chosen by extension in any letter case; refusing other extensions with the list of those it
// reads; keeping the previous model when a switch fails, and telling the application what it
// needs afterwards (whether this is the default sphere, the bounding sphere).
// What it is not: the owner of the primitive (the application owns it and its lifecycle).
// How it is used: CModelLoader loader(&host, pPrimitive); loader.SetModelDir(mediaDir);
// loader.SetModelPath(found); loader.ReloadModel(); later LoadModel(path, true) from the file
// dialog and NextModel() from the browse command.
#pragma once

#include "content/primitive.h"
#include "content/str.h"
#include "platform/os/file_system.h"

#include <string>

class IModelHost {
public:
    virtual ~IModelHost() = default;
    // The path of an existing media file, or an empty string: an absolute name is that file, a
    // name with a directory part that name under dir, a bare name in dir or the media directory.
    virtual CStr FindMediaFile(const CStr& name, const CStr& dir) = 0;
    virtual void ShowMessage(const char* text) = 0;
    // After every successful load: whether the file is the default sphere ("sphere4" in any
    // letter case, any directory) and the model's bounding sphere (radius 0 when it has none).
    virtual void OnModelLoaded(bool bDefaultSphere, const D3DXVECTOR3& centre, float radius) = 0;
};

// Why a file of extension `ext` (lower case, with its dot; empty for none) is not loaded, naming
// the extensions that are.
std::string UnknownModelTypeReason(const CStr& ext);

class CModelLoader {
public:
    CModelLoader(IModelHost* pHost, CPrimitive* pPrimitive) : m_pHost(pHost), m_pPrimitive(pPrimitive) {}
    ~CModelLoader() { OsFindClose(m_hFindModel); }
    CModelLoader(const CModelLoader&) = delete;
    CModelLoader& operator=(const CModelLoader&) = delete;

    // Loads the path (through the media-file lookup in the model directory); the path already
    // loaded does nothing. On failure the previous model is loaded again and the failure returned
    // with its reason (as ReloadModel gives it).
    HRESULT LoadModel(const CStr& path, bool bUpdateDir, std::string* pReason = nullptr);
    // Loads the current path by its extension (any letter case): .pvi, .x through the D3DX mesh
    // path, the importer's formats; others are refused. A failure names the file and why ("FILE:
    // not loaded: why", "FILE: mesh not loaded: why") on the debug output and in *pReason.
    HRESULT ReloadModel(std::string* pReason = nullptr);
    // The next .pvi or .x file of the model directory (the kinds alternate), or an empty string.
    CStr FindNextModelFile();
    // Switches to the next model file: S_FALSE when there is nothing to switch to.
    HRESULT NextModel();

    void SetModelPath(const CStr& path) { m_strModelPath = path; }
    void SetModelDir(const CStr& dir) { m_strModelDir = dir; }
    const CStr& GetModelPath() const { return m_strModelPath; }
    const CStr& GetModelDir() const { return m_strModelDir; }

private:
    HRESULT LoadXFile(const CStr& path, std::string* pReason);
    HRESULT LoadImportedFile(const CStr& path, std::string* pReason);

    IModelHost* m_pHost;
    CPrimitive* m_pPrimitive;
    CStr m_strModelPath;
    CStr m_strModelDir;
    OsFindHandle m_hFindModel = OS_INVALID_FIND_HANDLE;
    int m_nModelFindKind = 0;  // 0 = .pvi, 1 = .x
};
