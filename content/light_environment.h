// CLightEnvironment: the pair of cube maps that lights the scene, loaded from a .lem file.
//
// What it is for: the application's light-environment state and operations (load with its
// fallback to the previous environment, reload after the device is created, release, browsing the
// media directory's .lem files). Each Radiance picture a .lem file names is converted once into
// a cube texture in the device's cube encoding and kept as a .dds cache in a "Caches" directory
// beside it; later loads read the cache unless the picture is at least as new. A cache that
// cannot be read is rebuilt from its picture; when the cache directory cannot be written the cube
// is built in memory and used.
// What it is not: the lighting itself (the application binds the two textures to its effect).
// How it is used: the application owns one, gives it an ILightEnvHost (media-file lookup,
// loading message, satellites), sets the media directory and the start path, calls
// InitDeviceObjects(device, format) / DeleteDeviceObjects() from its device callbacks, and
// LoadLightEnvironment / NextLightEnvironment from its commands.
#pragma once

#include "content/str.h"
#include "platform/d3d/d3d9.h"
#include "platform/os/file_system.h"

// What the light environment needs from the application.
class ILightEnvHost {
public:
    virtual ~ILightEnvHost() = default;
    // The path of an existing media file, or an empty string: an absolute name is that file, a
    // name with a directory part that name under dir, a bare name in dir or the media directory.
    virtual CStr FindMediaFile(const CStr& name, const CStr& dir) = 0;
    // The one-line loading message.
    virtual void ShowMessage(const char* text) = 0;
    // A switch was asked for (the planet demonstration sets up its satellites anew).
    virtual void OnLightEnvironmentSwitch() {}
};

class CLightEnvironment {
public:
    explicit CLightEnvironment(ILightEnvHost* pHost);
    ~CLightEnvironment();
    CLightEnvironment(const CLightEnvironment&) = delete;
    CLightEnvironment& operator=(const CLightEnvironment&) = delete;

    // The device and the cube-map format (D3DFMT_A16B16G16R16 or D3DFMT_A8R8G8B8) held from here
    // to DeleteDeviceObjects; reloads the current environment.
    HRESULT InitDeviceObjects(IDirect3DDevice9* pDevice, D3DFORMAT fmtEnvMap);
    // Releases both cube textures and forgets the device.
    void DeleteDeviceObjects();

    // User-level switch with loading message; on failure the previous environment is put back
    // and the first failure returned. The path already loaded does nothing.
    HRESULT LoadLightEnvironment(const CStr& path, bool bUpdateDir);
    // Reads the current path; the names it holds are relative to the light-environment directory.
    HRESULT ReloadLightEnvironment();
    // Reads a .lem file (".lem" appended without extension) and both cube maps. An HDR picture
    // (.hdr, .pic, .exr in any case: latitude-longitude or cross) is converted into a .lem file
    // in the user's data directory first, or its earlier conversion reused, and that is read.
    HRESULT LoadLightEnvFile(const CStr& path);
    // One picture (name without ".hdr") through its cache into a managed cube texture.
    HRESULT LoadEnvironmentCube(const CStr& name, IDirect3DCubeTexture9** ppCube);
    // The cache path of a picture name, without ".dds".
    CStr GetEnvCacheName(const CStr& name) const;
    void ReleaseLightEnvironment();

    // The next .lem file of the media directory (wrapping round), or an empty string.
    CStr FindNextLightEnvFile();
    // Switches to the next .lem file: S_FALSE when there is nothing to switch to, else the
    // result of LoadLightEnvironment (the application then refocuses the view).
    HRESULT NextLightEnvironment();

    void SetMediaDir(const CStr& dir) { m_strMediaDir = dir; }
    void SetLightEnvPath(const CStr& path) { m_strLightEnvPath = path; }
    void SetLightEnvDir(const CStr& dir) { m_strLightEnvDir = dir; }
    const CStr& GetLightEnvPath() const { return m_strLightEnvPath; }
    const CStr& GetLightEnvDir() const { return m_strLightEnvDir; }
    IDirect3DCubeTexture9* GetEnvironmentTexture() const { return m_pTexEnvironment; }
    IDirect3DCubeTexture9* GetIrradianceTexture() const { return m_pTexIrradiance; }
    D3DFORMAT GetEnvMapFormat() const { return m_fmtEnvMap; }
    void SetEnvMapFormat(D3DFORMAT fmt) { m_fmtEnvMap = fmt; }

private:
    // Converts the picture into the cache file. When the cache cannot be written, *ppMemoryCube
    // receives a managed cube built from the picture instead.
    HRESULT BuildCache(const CStr& source, const CStr& cache, IDirect3DCubeTexture9** ppMemoryCube);
    HRESULT ReadCache(const CStr& cache, IDirect3DCubeTexture9** ppCube, const char** pReason);

    ILightEnvHost* m_pHost;
    IDirect3DDevice9* m_pd3dDevice = nullptr;
    IDirect3DCubeTexture9* m_pTexEnvironment = nullptr;
    IDirect3DCubeTexture9* m_pTexIrradiance = nullptr;
    CStr m_strMediaDir;
    CStr m_strLightEnvPath;
    CStr m_strLightEnvDir;
    OsFindHandle m_hFindLightEnv = OS_INVALID_FIND_HANDLE;
    D3DFORMAT m_fmtEnvMap = D3DFMT_A16B16G16R16;
};
