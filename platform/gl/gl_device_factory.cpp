/*
 * Opens a GL context, either EGL surfaceless or on an SDL window, and builds a GlDevice from it
 * and a named profile. Both public creators end in one private helper, which checks the arguments,
 * the profile and the context in that order before GlDevice::Create takes ownership of the
 * context. The profile functions answer from a static table filled on the first call. The
 * remaining functions cast the interface pointer to GlDevice and forward, so the device must be
 * one of that class; null gives an empty result or does nothing.
 */
#include "platform/gl/gl_device_factory.h"

#include "platform/d3d/d3d_misuse.h"
#include "platform/gl/gl_device.h"

namespace {
#ifdef NDEBUG
constexpr bool kDebugContext = false;
#else
constexpr bool kDebugContext = true;
#endif

HRESULT CreateDevice(const char* profileName, std::unique_ptr<GlContext> context, D3DPRESENT_PARAMETERS* pPresent,
                     IDirect3DDevice9** ppDevice) {
    // Once both pointers pass, the output is nulled, so the later early returns leave the caller
    // with a null device.
    if (!ppDevice || !pPresent) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    *ppDevice = nullptr;
    const GlProfile* profile = GlFindProfile(profileName);
    if (!profile) return Misuse(MisuseCode::UnknownProfile, "\"%s\"", profileName);
    // A context creator that fails hands over null, which is reported here rather than by the
    // callers.
    if (!context) return D3DERR_NOTAVAILABLE;
    GlDevice* device = nullptr;
    HRESULT hr = GlDevice::Create(*profile, std::move(context), pPresent, &device);
    *ppDevice = device;
    return hr;
}
}  // namespace

const DeviceProfileInfo* GetDeviceProfiles(size_t* pCount) {
    // The profile records begin with their DeviceProfileInfo; hand out a plain array of those.
    static DeviceProfileInfo s_aInfo[16];
    static size_t s_nCount = 0;
    // A count of zero means the table has not been filled yet.
    if (!s_nCount) {
        size_t n = 0;
        const GlProfile* profiles = GlProfiles(&n);
        for (size_t i = 0; i < n; ++i) s_aInfo[i] = profiles[i].info;
        s_nCount = n;
    }
    if (pCount) *pCount = s_nCount;
    return s_aInfo;
}

const DeviceProfileInfo* FindDeviceProfile(const char* name) {
    if (!name) return nullptr;
    size_t n = 0;
    const DeviceProfileInfo* infos = GetDeviceProfiles(&n);
    const GlProfile* profile = GlFindProfile(name);
    // The table copies the profiles in order, so a record's distance from the first profile is
    // also its index here: the third record gives 2.
    return profile ? &infos[profile - GlProfiles(&n)] : nullptr;
}

HRESULT CreateHeadlessDevice(const char* profileName, D3DPRESENT_PARAMETERS* pPresent, IDirect3DDevice9** ppDevice) {
    // An unknown name is sent on with a null context, so CreateDevice reports it without a context
    // being created first. A null name skips this test.
    if (profileName && !GlFindProfile(profileName)) return CreateDevice(profileName, nullptr, pPresent, ppDevice);
    return CreateDevice(profileName, CreateEglSurfacelessContext(kDebugContext), pPresent, ppDevice);
}

HRESULT CreateWindowDevice(const char* profileName, D3DPRESENT_PARAMETERS* pPresent, IDirect3DDevice9** ppDevice) {
    if (profileName && !GlFindProfile(profileName)) return CreateDevice(profileName, nullptr, pPresent, ppDevice);
    // Checked here because the window handle is read from pPresent before CreateDevice can test
    // it.
    if (!pPresent) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    return CreateDevice(profileName, CreateSdlWindowContext(pPresent->hDeviceWindow, kDebugContext), pPresent,
                        ppDevice);
}

const char* GetDeviceDescription(IDirect3DDevice9* pDevice) {
    return pDevice ? static_cast<GlDevice*>(pDevice)->Description() : "";
}

DWORD GetDeviceQuirks(IDirect3DDevice9* pDevice) { return pDevice ? static_cast<GlDevice*>(pDevice)->Quirks() : 0; }

DeviceCounters GetDeviceCounters(IDirect3DDevice9* pDevice) {
    return pDevice ? static_cast<GlDevice*>(pDevice)->Counters() : DeviceCounters{};
}

const char* GetDeviceProfileName(IDirect3DDevice9* pDevice) {
    return pDevice ? static_cast<GlDevice*>(pDevice)->Profile().info.name : "";
}

void SetPresentOverlayCallback(IDirect3DDevice9* pDevice, PresentOverlayCallback callback, void* user) {
    if (pDevice) static_cast<GlDevice*>(pDevice)->SetOverlay(callback, user);
}

void InvalidateDeviceStateShadow(IDirect3DDevice9* pDevice) {
    if (pDevice) static_cast<GlDevice*>(pDevice)->InvalidateStateShadow();
}
