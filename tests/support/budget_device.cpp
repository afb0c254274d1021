/*
 * Makes headless devices that hand out only a set number of large render-target textures at a
 * time. Install leaves the limits in file-wide variables, because the factory's create function
 * has no parameter for them; that function reads them when a device is made. Each large texture
 * created goes into a list with an extra reference, and CreateTexture drops the entries nobody
 * else holds before it compares the length of the list with the budget.
 */
#include "tests/support/budget_device.h"

#include "platform/framework/d3d_application.h"
#include "platform/gl/gl_device_factory.h"

namespace {
int g_nBudget = 0;
UINT g_nMinWidth = 0, g_nMinHeight = 0;

HRESULT CreateBudgetDevice(const char* pszProfile, D3DPRESENT_PARAMETERS* pPresent, IDirect3DDevice9** ppDevice) {
    IDirect3DDevice9* pInner = nullptr;
    HRESULT hr = CreateHeadlessDevice(pszProfile, pPresent, &pInner);
    if (FAILED(hr)) return hr;
    *ppDevice = new BudgetDevice(pInner, g_nBudget, g_nMinWidth, g_nMinHeight);
    return S_OK;
}

const char* DescribeBudgetDevice(IDirect3DDevice9*) { return "budget device"; }
}  // namespace

void BudgetDevice::Install(CD3DApplication& app, int nBudget, UINT nMinWidth, UINT nMinHeight) {
    g_nBudget = nBudget;
    g_nMinWidth = nMinWidth;
    g_nMinHeight = nMinHeight;
    app.SetDeviceFactory({CreateBudgetDevice, DescribeBudgetDevice});
}

BudgetDevice::~BudgetDevice() {
    // The textures go first, while the device that made them is still held.
    for (IDirect3DTexture9* pTexture : m_apRenderTargets) pTexture->Release();
    m_pInner->Release();
}

ULONG BudgetDevice::Release() {
    ULONG n = --m_nRefs;
    if (n == 0) delete this;
    return n;
}

void BudgetDevice::Purge() {
    std::vector<IDirect3DTexture9*> live;
    // AddRef followed by Release reads the reference count: a result of 1 means only the list's
    // own reference is left, and 2 or more means someone else still holds the texture.
    for (IDirect3DTexture9* pTexture : m_apRenderTargets) {
        pTexture->AddRef();
        if (pTexture->Release() > 1)
            live.push_back(pTexture);
        else
            pTexture->Release();
    }
    m_apRenderTargets.swap(live);
}

int BudgetDevice::LiveRenderTargetTextures() {
    Purge();
    return (int)m_apRenderTargets.size();
}

HRESULT BudgetDevice::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
    // Direct3D 9 refuses a reset while default-pool textures are alive, so the list must first let
    // go of those the program has already released.
    Purge();
    return m_pInner->Reset(pPresentationParameters);
}

HRESULT BudgetDevice::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) {
    const bool bRenderTarget = (Usage & D3DUSAGE_RENDERTARGET) && Width >= m_nMinWidth && Height >= m_nMinHeight;
    if (bRenderTarget && LiveRenderTargetTextures() >= m_nBudget) {
        ++m_nRefused;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    HRESULT hr = m_pInner->CreateTexture(Width, Height, Levels, Usage, Format, Pool, ppTexture, pSharedHandle);
    // Only a successful creation is listed, so a failure in the wrapped device uses up none of the
    // budget.
    if (SUCCEEDED(hr) && bRenderTarget) {
        (*ppTexture)->AddRef();
        m_apRenderTargets.push_back(*ppTexture);
    }
    return hr;
}
