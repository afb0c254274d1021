/*
 * Turns a .lem file, or a picture converted into one, into the two cube textures that light the
 * scene. A load reads two names from the text, and each name goes through LoadEnvironmentCube,
 * which chooses between building a .dds cache from the picture and reading the existing one. The
 * device, cube format and light-environment directory are shared state that must be set before a
 * load, since they decide where caches lie and how they are encoded. Loading releases the old pair
 * first, so a user-level switch restores the previous environment by loading it again.
 */
#include "content/light_environment.h"

#include "content/file_helpers.h"
#include "content/hdr_image.h"
#include "content/lightenv_build/picture_light_environment.h"
#include "content/path.h"
#include "content/text_file.h"
#include "content/token_text.h"
#include "platform/d3dx/d3dx9_tex.h"
#include "platform/os/debug_output.h"

#include <algorithm>
#include <string>

namespace {

// The caches' encodings: E8R8G8B8 with exponent base 1.08 and bias 128, or M16B16G16R16 with
// scale 1 and maximum 16384.
constexpr float kE8Base = 1.08f, kE8Bias = 128.0f;
constexpr float kM16Scale = 1.0f, kM16Maximum = 16384.0f;

// Names in .lem files may use '\' (written on other systems); ours use '/'.
CStr WithSlashes(const CStr& name) {
    std::string s = name.GetString();
    std::replace(s.begin(), s.end(), '\\', '/');
    return CStr(s.c_str());
}

}  // namespace

CLightEnvironment::CLightEnvironment(ILightEnvHost* pHost) : m_pHost(pHost) {}

CLightEnvironment::~CLightEnvironment() {
    ReleaseLightEnvironment();
    OsFindClose(m_hFindLightEnv);
}

// Device and format are stored before the reload because LoadEnvironmentCube refuses to work
// without a device, and the format selects the cache name and encoding.
HRESULT CLightEnvironment::InitDeviceObjects(IDirect3DDevice9* pDevice, D3DFORMAT fmtEnvMap) {
    m_pd3dDevice = pDevice;
    m_fmtEnvMap = fmtEnvMap;
    return ReloadLightEnvironment();
}

void CLightEnvironment::DeleteDeviceObjects() {
    ReleaseLightEnvironment();
    m_pd3dDevice = nullptr;
}

HRESULT CLightEnvironment::LoadLightEnvironment(const CStr& path, bool bUpdateDir) {
    if (path.IsEmpty()) return E_FAIL;
    m_pHost->OnLightEnvironmentSwitch();
    const CStr found = m_pHost->FindMediaFile(path, m_strLightEnvDir);
    // The comparison uses the path the host resolved, not the one passed in. The host has been
    // told of the switch by then, even if nothing is loaded.
    if (found == m_strLightEnvPath) return S_OK;

    m_pHost->ShowMessage("Loading light environment... Please wait");
    const CStr oldPath = m_strLightEnvPath, oldDir = m_strLightEnvDir;
    // Path and directory are set before loading because the reload takes both from the members.
    m_strLightEnvPath = found;
    if (bUpdateDir) m_strLightEnvDir = GetPathDir(found);
    const HRESULT hr = ReloadLightEnvironment();
    if (FAILED(hr)) {
        m_strLightEnvPath = oldPath;
        m_strLightEnvDir = oldDir;
        // The failed load has already released the old textures, so restoring the strings is not
        // enough and the old file is read again. Its result is dropped; the caller gets the first
        // failure.
        ReloadLightEnvironment();
    }
    return hr;
}

HRESULT CLightEnvironment::ReloadLightEnvironment() { return LoadLightEnvFile(m_strLightEnvPath); }

HRESULT CLightEnvironment::LoadLightEnvFile(const CStr& path) {
    // Both textures are released up front, so after any failure below the getters return null.
    ReleaseLightEnvironment();
    CStr file = GetPathExt(path).IsEmpty() ? path + ".lem" : path;
    // For a .lem file this stays empty, and its names are looked up from the light-environment
    // directory.
    CStr namesDir;  // for a picture: the directory of its converted .lem file
    if (IsHdrPictureFile(file.GetString())) {
        std::string lem, error;
        bool bMade = false;
        if (!LightEnvironmentForPicture(file.GetString(), &lem, &bMade, &error)) {
            DebugPrintf("%s\n", error.c_str());
            return E_FAIL;
        }
        DebugPrintf(bMade ? "%s: converted into %s\n" : "%s: converted before, using %s\n", file.GetString(),
                    lem.c_str());
        file = lem.c_str();
        namesDir = GetPathDir(file);
    }
    CTokenText text;
    text.SetText(ReadTextFile(file));
    // The order in the file is fixed: the environment picture's name first, the irradiance
    // picture's second.
    const CStr environment = JoinPath(namesDir, WithSlashes(text.NextToken(" \t\n", "//")));
    const CStr irradiance = JoinPath(namesDir, WithSlashes(text.NextToken(" \t\n", "//")));
    if (FAILED(LoadEnvironmentCube(environment, &m_pTexEnvironment)) ||
        FAILED(LoadEnvironmentCube(irradiance, &m_pTexIrradiance))) {
        // If only the second cube fails, the first is released too, so the pair is either complete
        // or absent.
        ReleaseLightEnvironment();
        return E_FAIL;
    }
    return S_OK;
}

// "maps/studio" becomes "maps/Caches/studio", with "_ERGB8" added for the 8-bit format. The suffix
// keeps the caches of the two encodings apart, so changing format does not overwrite the other
// one.
CStr CLightEnvironment::GetEnvCacheName(const CStr& name) const {
    const CStr dir = GetPathDir(name);
    const CStr cacheDir = dir.IsEmpty() ? CStr("Caches") : dir + "/Caches";
    CStr cache = cacheDir + "/" + GetPathFile(name);
    if (m_fmtEnvMap == D3DFMT_A8R8G8B8) cache += "_ERGB8";
    return cache;
}

HRESULT CLightEnvironment::LoadEnvironmentCube(const CStr& name, IDirect3DCubeTexture9** ppCube) {
    *ppCube = nullptr;
    if (name.IsEmpty() || !m_pd3dDevice) return E_FAIL;
    const CStr cache = JoinPath(m_strLightEnvDir, GetEnvCacheName(name)) + ".dds";
    const CStr source = m_pHost->FindMediaFile(name + ".hdr", m_strLightEnvDir);

    // Rebuilt unless the picture is older than the cache (or there is no picture).
    int missing = 0;
    bool built = false;
    // CompareFileTimes also returns 0 when a file is missing, so an absent cache leads to a build,
    // as do equal times. If the build fails, control falls through and an older cache can still
    // serve.
    if (!source.IsEmpty() && CompareFileTimes(source, cache, &missing) >= 0) {
        IDirect3DCubeTexture9* memoryCube = nullptr;
        built = SUCCEEDED(BuildCache(source, cache, &memoryCube));
        // A memory cube comes back only when the cache could not be saved; its reference passes to
        // the caller.
        if (memoryCube) return *ppCube = memoryCube, S_OK;
    }
    const char* reason = nullptr;
    HRESULT hr = ReadCache(cache, ppCube, &reason);
    // A cache written a moment ago is not built a second time, and a missing one is no reason to
    // retry; only an existing file that cannot be used gets here.
    if (FAILED(hr) && !built && !source.IsEmpty() && FileExists(cache)) {
        // A cache that cannot be read must not lock the picture out: build it again.
        DebugPrintf("%s: cache cannot be used (%s), rebuilding it from %s\n", cache.GetString(), reason,
                    source.GetString());
        IDirect3DCubeTexture9* memoryCube = nullptr;
        if (SUCCEEDED(BuildCache(source, cache, &memoryCube))) {
            if (memoryCube) return *ppCube = memoryCube, S_OK;
            hr = ReadCache(cache, ppCube, &reason);
        }
    }
    if (FAILED(hr)) {
        // Without a cache the picture's own reason (named above) is the one that counts.
        const char* why = reason;
        if (!FileExists(cache))
            why = source.IsEmpty() ? "neither the picture nor its cache exists"
                                   : "its picture cannot be used (see above) and it has no cache";
        DebugPrintf("%s: light environment picture not loaded: %s\n", name.GetString(), why);
    }
    return hr;
}

HRESULT CLightEnvironment::BuildCache(const CStr& source, const CStr& cache, IDirect3DCubeTexture9** ppMemoryCube) {
    *ppMemoryCube = nullptr;
    CHDRImage picture, packed;
    // The shape is checked from the resolution line, before any pixel is decoded.
    if (FAILED(picture.LoadRadiance(source, nullptr, CHDRImage::CubeCrossShape))) return E_FAIL;
    const HRESULT hr = m_fmtEnvMap == D3DFMT_A8R8G8B8 ? packed.ConvertToE8R8G8B8(picture, kE8Base, kE8Bias)
                                                      : packed.ConvertToM16B16G16R16(picture, kM16Scale, kM16Maximum);
    // The packed copy is independent of the float pixels, so their twelve bytes per pixel are
    // freed before the cube is created.
    picture.Clear();
    if (FAILED(hr)) return hr;
    // This cube exists only to be written to disk, so system memory is enough.
    IDirect3DCubeTexture9* cube = packed.CreateCubeTexture(m_pd3dDevice, 0, D3DPOOL_SYSTEMMEM);
    if (!cube) {
        DebugPrintf("%s: not a vertical cross (%ux%u), no cube texture made\n", source.GetString(), packed.GetWidth(),
                    packed.GetHeight());
        return E_FAIL;
    }
    // The cache directory only once there is a cache to put in it.
    OsCreateDirectory(GetPathDir(cache));
    const HRESULT saved = D3DXSaveTextureToFileA(cache, D3DXIFF_DDS, cube, nullptr);
    cube->Release();
    // Success without a memory cube tells the caller to read the file just written. Otherwise a
    // second cube is made in the managed pool, which unlike system memory can be used for drawing.
    if (SUCCEEDED(saved)) return S_OK;
    DebugPrintf("%s: cache cannot be written, using the picture without a cache\n", cache.GetString());
    *ppMemoryCube = packed.CreateCubeTexture(m_pd3dDevice, 0, D3DPOOL_MANAGED);
    return *ppMemoryCube ? S_OK : E_FAIL;
}

HRESULT CLightEnvironment::ReadCache(const CStr& cache, IDirect3DCubeTexture9** ppCube, const char** pReason) {
    D3DXIMAGE_INFO info = {};
    HRESULT hr = D3DXGetImageInfoFromFileA(cache, &info);
    if (FAILED(hr)) return *pReason = "the cache cannot be read", hr;
    // The file's header is checked before a texture is created; a flat texture or a cube in the
    // other encoding fails here, which lets LoadEnvironmentCube rebuild it.
    if (info.ResourceType != D3DRTYPE_CUBETEXTURE || info.Format != m_fmtEnvMap)
        return *pReason = "the cache is not a cube map in the expected format", E_FAIL;
    // Size, level count and format come from the file itself and no filter is used, so the stored
    // texels are loaded unscaled.
    hr = D3DXCreateCubeTextureFromFileExA(m_pd3dDevice, cache, info.Width, info.MipLevels, 0, info.Format,
                                          D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr,
                                          ppCube);
    if (FAILED(hr)) *pReason = "the cache cannot be read";
    return hr;
}

void CLightEnvironment::ReleaseLightEnvironment() {
    SafeRelease(m_pTexEnvironment);
    SafeRelease(m_pTexIrradiance);
}

// The open search handle remembers the position between calls. When the search runs out it is
// closed and restarted within the same call, so with two files the third call returns the first
// one again. An empty result means the directory yields no .lem file.
CStr CLightEnvironment::FindNextLightEnvFile() {
    OsFileInfo info;
    bool found = false;
    if (m_hFindLightEnv != OS_INVALID_FIND_HANDLE) {
        found = OsFindNextFile(m_hFindLightEnv, &info);
        if (!found) {
            OsFindClose(m_hFindLightEnv);
            m_hFindLightEnv = OS_INVALID_FIND_HANDLE;
        }
    }
    if (!found) {
        m_hFindLightEnv = OsFindFirstFile(m_strMediaDir + "/*.lem", &info);
        found = m_hFindLightEnv != OS_INVALID_FIND_HANDLE;
    }
    return found ? m_strMediaDir + "/" + info.name.c_str() : CStr();
}

HRESULT CLightEnvironment::NextLightEnvironment() {
    CStr next = FindNextLightEnvFile();
    // The search may land on the current file, so it is advanced once more. With a single file the
    // second try wraps round to the same path, and the result is S_FALSE.
    if (next == m_strLightEnvPath) next = FindNextLightEnvFile();
    if (next.IsEmpty() || next == m_strLightEnvPath) return S_FALSE;
    return LoadLightEnvironment(next, true);
}
