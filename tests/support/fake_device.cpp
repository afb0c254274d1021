/*
 * Stands in for graphics work with recorded calls, results chosen by the test and small
 * reference-counted objects. A logged method appends its name to calls before anything else, so
 * failed attempts are recorded too. The sizes of surfaces and of the viewport come from present,
 * which a successful Reset replaces. Shaders and surfaces count themselves in nLiveObjects through
 * a plain pointer to the device, so the device must outlive them.
 */
#include "tests/support/fake_device.h"

#include <algorithm>

namespace {
// Counts itself in the device's nLiveObjects while alive.
class FakeObject {
public:
    explicit FakeObject(FakeDevice* pDevice) : m_pDevice(pDevice) { ++m_pDevice->nLiveObjects; }
    virtual ~FakeObject() { --m_pDevice->nLiveObjects; }

protected:
    // Borrowed, with no reference taken: a living shader or surface does not raise the device's
    // own count.
    FakeDevice* m_pDevice;
    // Starts at 1 for the reference that the creating call hands to its caller.
    ULONG m_nRefs = 1;
};

class FakePixelShader final : public IDirect3DPixelShader9, FakeObject {
public:
    using FakeObject::FakeObject;
    ULONG AddRef() override { return ++m_nRefs; }
    // The count is copied to n because m_nRefs no longer exists after the delete. A shader created
    // (1) and then fetched with GetPixelShader (2) answers 1 to the first Release and 0 to the
    // second, which destroys it and lowers nLiveObjects.
    ULONG Release() override {
        ULONG n = --m_nRefs;
        if (n == 0) delete this;
        return n;
    }
};

// A surface that is only a description: it holds no pixels, and its size and format stay as they
// were at creation even if the device is Reset later.
class FakeSurface final : public IDirect3DSurface9, FakeObject {
public:
    FakeSurface(FakeDevice* pDevice, const D3DSURFACE_DESC& desc) : FakeObject(pDevice), m_desc(desc) {}
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override {
        ULONG n = --m_nRefs;
        if (n == 0) delete this;
        return n;
    }
    // Adds a reference to the device for the caller, who must release it again or the device's
    // count stays one too high.
    HRESULT GetDevice(IDirect3DDevice9** pp) override {
        m_pDevice->AddRef();
        *pp = m_pDevice;
        return D3D_OK;
    }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override {
        *pDesc = m_desc;
        return D3D_OK;
    }
    // There is no memory to lock, so both lock calls fail and the D3DLOCKED_RECT is left
    // untouched.
    HRESULT LockRect(D3DLOCKED_RECT*, const RECT*, DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT UnlockRect() override { return D3DERR_INVALIDCALL; }

private:
    D3DSURFACE_DESC m_desc;
};

// Shared answer of the creation methods that make nothing. The output is nulled so that a caller
// who tests the pointer instead of the result also sees the failure.
template <class T>
HRESULT NotMade(T** pp) {
    if (pp) *pp = nullptr;
    return E_NOTIMPL;
}
// Shared answer of the state getters: a value-initialised T, such as 0 for a DWORD or an empty
// RECT, whatever was set before. A null pointer is accepted and still gives D3D_OK.
template <class T>
HRESULT Zeroed(T* p) {
    if (p) *p = T();
    return D3D_OK;
}
}  // namespace

// Defaults for a windowed 640 x 480 device with shader model 3.0 and an automatic depth surface.
// The capabilities not named here keep the value-initialised state from the header, so a test for
// code that needs another one must set it in caps.
FakeDevice::FakeDevice() {
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_BORDER;
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    present.BackBufferWidth = 640;
    present.BackBufferHeight = 480;
    present.BackBufferFormat = D3DFMT_X8R8G8B8;
    present.BackBufferCount = 1;
    present.EnableAutoDepthStencil = TRUE;
    present.AutoDepthStencilFormat = D3DFMT_D24S8;
    present.Windowed = TRUE;
}

FakeDevice::~FakeDevice() = default;

// Never deletes the device, even at 0, so whoever constructed it keeps ownership and tests can
// still read its fields afterwards. The guard keeps an extra Release at 0 instead of wrapping the
// unsigned count.
ULONG FakeDevice::Release() { return m_nRefs > 0 ? --m_nRefs : 0; }

int FakeDevice::CallCount(const std::string& name) const { return (int)std::count(calls.begin(), calls.end(), name); }

// Returns a surface with one reference, which belongs to the caller. The other fields of the
// description stay zero.
IDirect3DSurface9* FakeDevice::NewSurface(UINT width, UINT height, D3DFORMAT format, DWORD usage) {
    D3DSURFACE_DESC desc{};
    desc.Format = format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = usage;
    desc.Pool = D3DPOOL_DEFAULT;
    desc.Width = width;
    desc.Height = height;
    return new FakeSurface(this, desc);
}

HRESULT FakeDevice::GetDeviceCaps(D3DCAPS9* pCaps) {
    calls.push_back("GetDeviceCaps");
    ++nGetDeviceCaps;
    *pCaps = caps;
    return D3D_OK;
}

// Not logged in calls; a test that wants to count these questions can do so inside its own
// checkDeviceFormat.
HRESULT FakeDevice::CheckDeviceFormat(DWORD Usage, D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) {
    return checkDeviceFormat ? checkDeviceFormat(Usage, RType, CheckFormat) : D3D_OK;
}

HRESULT FakeDevice::TestCooperativeLevel() {
    calls.push_back("TestCooperativeLevel");
    return hrTestCooperativeLevel;
}

HRESULT FakeDevice::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
    calls.push_back("Reset");
    // A failed Reset leaves present alone, so back buffers, depth surfaces and the viewport keep
    // their old size. After a successful one with 800 x 600, the next GetBackBuffer describes 800
    // x 600.
    if (SUCCEEDED(hrReset) && pPresentationParameters) present = *pPresentationParameters;
    return hrReset;
}

HRESULT FakeDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    calls.push_back("Present");
    return hrPresent;
}

// Makes a new surface on each call, so two calls give different pointers and each must be
// released. The indices and the type are ignored.
HRESULT FakeDevice::GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9** ppBackBuffer) {
    D3DFORMAT format = backBufferFormat != D3DFMT_UNKNOWN ? backBufferFormat : present.BackBufferFormat;
    *ppBackBuffer = NewSurface(present.BackBufferWidth, present.BackBufferHeight, format, D3DUSAGE_RENDERTARGET);
    return D3D_OK;
}

HRESULT FakeDevice::GetRenderTarget(DWORD, IDirect3DSurface9** pp) {
    // SetRenderTarget stores nothing, so the target is reported as a back buffer description even
    // after another surface was set.
    return GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, pp);
}

HRESULT FakeDevice::GetDepthStencilSurface(IDirect3DSurface9** pp) {
    if (!present.EnableAutoDepthStencil) {
        *pp = nullptr;
        return D3DERR_NOTFOUND;
    }
    *pp = NewSurface(present.BackBufferWidth, present.BackBufferHeight, present.AutoDepthStencilFormat,
                     D3DUSAGE_DEPTHSTENCIL);
    return D3D_OK;
}

HRESULT FakeDevice::CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9** pp, HANDLE*) {
    return NotMade(pp);
}
HRESULT FakeDevice::CreateCubeTexture(UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DCubeTexture9** pp, HANDLE*) {
    return NotMade(pp);
}
HRESULT FakeDevice::CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9** pp, HANDLE*) {
    return NotMade(pp);
}
HRESULT FakeDevice::CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9** pp, HANDLE*) {
    return NotMade(pp);
}
HRESULT FakeDevice::CreateRenderTarget(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9** pp,
                                       HANDLE*) {
    return NotMade(pp);
}
HRESULT FakeDevice::CreateDepthStencilSurface(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                              IDirect3DSurface9** pp, HANDLE*) {
    return NotMade(pp);
}
HRESULT FakeDevice::CreateOffscreenPlainSurface(UINT, UINT, D3DFORMAT, D3DPOOL, IDirect3DSurface9** pp, HANDLE*) {
    return NotMade(pp);
}
HRESULT FakeDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9** pp) {
    return NotMade(pp);
}
HRESULT FakeDevice::CreateVertexShader(const char*, IDirect3DVertexShader9** pp, std::string*) { return NotMade(pp); }
HRESULT FakeDevice::CreateQuery(D3DQUERYTYPE, IDirect3DQuery9** pp) { return NotMade(pp); }

HRESULT FakeDevice::CreatePixelShader(const char* pFunction, IDirect3DPixelShader9** ppShader, std::string*) {
    calls.push_back("CreatePixelShader");
    *ppShader = nullptr;
    // The failure exit comes after the log entry but before the source is stored: a failed attempt
    // raises CallCount but adds nothing to pixelShaderSources and creates no object.
    if (FAILED(hrCreatePixelShader)) return hrCreatePixelShader;
    pixelShaderSources.emplace_back(pFunction);
    *ppShader = new FakePixelShader(this);
    return D3D_OK;
}

HRESULT FakeDevice::SetPixelShader(IDirect3DPixelShader9* pShader) {
    calls.push_back("SetPixelShader");
    // Only the pointer is kept, so the shader must stay alive for as long as it is bound. Null
    // unbinds.
    pBoundPixelShader = pShader;
    return D3D_OK;
}

HRESULT FakeDevice::GetPixelShader(IDirect3DPixelShader9** ppShader) {
    // The caller gets a reference of its own and must release it; with nothing bound the answer is
    // null and still D3D_OK.
    if (pBoundPixelShader) pBoundPixelShader->AddRef();
    *ppShader = pBoundPixelShader;
    return D3D_OK;
}

HRESULT FakeDevice::BeginScene() {
    calls.push_back("BeginScene");
    return D3D_OK;
}

HRESULT FakeDevice::EndScene() {
    calls.push_back("EndScene");
    return D3D_OK;
}

HRESULT FakeDevice::GetViewport(D3DVIEWPORT9* p) {
    // Clears X, Y and MinZ; the lines below then make it the full back buffer with depth range 0
    // to 1, whatever SetViewport was given.
    Zeroed(p);
    p->Width = present.BackBufferWidth;
    p->Height = present.BackBufferHeight;
    p->MaxZ = 1.0f;
    return D3D_OK;
}
HRESULT FakeDevice::GetScissorRect(RECT* p) { return Zeroed(p); }
HRESULT FakeDevice::GetRenderState(D3DRENDERSTATETYPE, DWORD* p) { return Zeroed(p); }
HRESULT FakeDevice::GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD* p) { return Zeroed(p); }
HRESULT FakeDevice::GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD* p) { return Zeroed(p); }
HRESULT FakeDevice::GetTexture(DWORD, IDirect3DBaseTexture9** pp) {
    *pp = nullptr;
    return D3D_OK;
}
HRESULT FakeDevice::GetFVF(DWORD* p) { return Zeroed(p); }
