/*
 * Allocates one default-pool texture from a stored size, format and flags, binds it as a target
 * and fills it with a colour. Create stores the description and rebuilds. Invalidate leaves the
 * description alone, so a later Restore can build the same texture again after a device reset,
 * while FinalCleanup erases it. Requested and allocated sizes are kept apart because the allocated
 * one may be rounded up.
 */
#include "hdr/render_tex.h"

#include <cmath>

#include "hdr/resource_registry.h"

namespace {
// Zero counts as a power of two here: log2(0) is minus infinity, which equals its own ceiling.
bool IsPowerOfTwo(UINT n) {
    const float f = std::log2(float(n));
    return f == std::ceil(f);
}
// 640 has a log2 of about 9.32, which rounds up to 10 and gives 1024.
UINT NextPowerOfTwo(UINT n) { return UINT(1) << UINT(std::ceil(std::log2(float(n)))); }
}  // namespace

CRenderTex::CRenderTex(const char* pszName) : ID3DResourceManage(pszName) { SetDebugName("CRenderTex", pszName); }

CRenderTex::~CRenderTex() { ReleaseAll(); }

HRESULT CRenderTex::FinalCleanup() {
    m_nWidth = m_nHeight = 0;
    m_nTexWidth = m_nTexHeight = 0;
    m_Format = D3DFMT_UNKNOWN;
    m_dwFlags = 0;
    return ID3DResourceManage::FinalCleanup();
}

HRESULT CRenderTex::InitDeviceObjects(IDirect3DDevice9* pd3dDevice) {
    return ID3DResourceManage::InitDeviceObjects(pd3dDevice);
}

HRESULT CRenderTex::DeleteDeviceObjects() { return ID3DResourceManage::DeleteDeviceObjects(); }

void CRenderTex::AllocatedSize(UINT nWidth, UINT nHeight, bool bPow2, bool bNonPow2Caps, UINT* pnTexWidth,
                               UINT* pnTexHeight) {
    if ((IsPowerOfTwo(nWidth) && IsPowerOfTwo(nHeight)) || (!bPow2 && bNonPow2Caps)) {
        *pnTexWidth = nWidth;
        *pnTexHeight = nHeight;
    } else {
        *pnTexWidth = NextPowerOfTwo(nWidth);
        *pnTexHeight = NextPowerOfTwo(nHeight);
    }
}

HRESULT CRenderTex::RestoreDeviceObjects() {
    if (!m_pd3dDevice) return E_FAIL;
    // With no format there is nothing to build yet, which counts as success.
    if (m_Format == D3DFMT_UNKNOWN || (m_pTexture && m_pSurface)) return S_OK;
    bool bNonPow2 = false;
    if (!(IsPowerOfTwo(m_nWidth) && IsPowerOfTwo(m_nHeight))) {
        D3DCAPS9 caps{};
        if (SUCCEEDED(m_pd3dDevice->GetDeviceCaps(&caps)))
            bNonPow2 = (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;
    }
    AllocatedSize(m_nWidth, m_nHeight, (m_dwFlags & RENDERTEX_POW2) != 0, bNonPow2, &m_nTexWidth, &m_nTexHeight);
    HRESULT hr = m_pd3dDevice->CreateTexture(m_nTexWidth, m_nTexHeight, 1, D3DUSAGE_RENDERTARGET, m_Format,
                                             D3DPOOL_DEFAULT, &m_pTexture, nullptr);
    if (FAILED(hr)) return hr;
    hr = m_pTexture->GetSurfaceLevel(0, &m_pSurface);
    if (FAILED(hr)) return hr;
    return ID3DResourceManage::RestoreDeviceObjects();
}

HRESULT CRenderTex::InvalidateDeviceObjects() {
    // The device keeps a reference to each bound texture, so the stages are emptied first;
    // otherwise the releases below would not free it and a device reset would fail.
    if (m_pd3dDevice)
        for (DWORD i = 0; i < 16; ++i) m_pd3dDevice->SetTexture(i, nullptr);
    SafeRelease(m_pSurface);
    SafeRelease(m_pTexture);
    return ID3DResourceManage::InvalidateDeviceObjects();
}

HRESULT CRenderTex::Create(UINT nWidth, UINT nHeight, D3DFORMAT Format, DWORD dwFlags) {
    // ReleaseAll clears m_pd3dDevice, so the device is remembered here for Rebuild.
    IDirect3DDevice9* pd3dDevice = m_pd3dDevice;
    ReleaseAll();
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_Format = Format;
    m_dwFlags = dwFlags;
    return Rebuild(pd3dDevice);
}

HRESULT CRenderTex::ColorFill(D3DCOLOR color) {
    if (!m_pd3dDevice || !m_pSurface) return E_FAIL;
    return m_pd3dDevice->ColorFill(m_pSurface, nullptr, color);
}

HRESULT CRenderTex::SetRenderTarget(DWORD nIndex, DWORD dwFlags) {
    if (!m_pd3dDevice) return E_FAIL;
    HRESULT hr = m_pd3dDevice->SetRenderTarget(nIndex, m_pSurface);
    if (FAILED(hr)) return hr;
    const D3DCAPS9* pCaps = D3DResourceManage::GetCaps();
    if ((dwFlags & RENDERTEX_BORDER) && pCaps && !(pCaps->TextureAddressCaps & D3DPTADDRESSCAPS_BORDER)) {
        // For 640 x 480 this is {1, 1, 639, 479}, which shuts out the outer texel on each side.
        const RECT rect = {1, 1, LONG(m_nWidth) - 1, LONG(m_nHeight) - 1};
        // A texture one texel wide or high has no inside: the scissor rectangle stays as it is.
        if (rect.right >= rect.left && rect.bottom >= rect.top) m_pd3dDevice->SetScissorRect(&rect);
    }
    return S_OK;
}
