/*
 * Tracks which device an object holds and drives the build and release callbacks in a fixed order.
 * ReleaseAll and Rebuild call the virtual operations, so derived classes do the real work; the
 * base only stores the device and enters the object in the registry or removes it.
 */
#include "hdr/resource_manage.h"

#include "hdr/resource_registry.h"

// ---- ID3DBaseResourceManage ------------------------------------------------------------------

ID3DBaseResourceManage::ID3DBaseResourceManage(const char* pszName) { SetDebugName("ID3DBaseResourceManage", pszName); }

// Virtual calls in a destructor reach only the class being destroyed and its bases, so a class
// that overrides a release operation must call ReleaseAll in its own destructor. After that, the
// repeat here finds m_pd3dDevice null and has nothing to unregister.
ID3DBaseResourceManage::~ID3DBaseResourceManage() { ReleaseAll(); }

void ID3DBaseResourceManage::SetDebugName(const char* pszClassName, const char* pszName) {
    m_strName = pszClassName;
    if (pszName && *pszName) {
        m_strName += ' ';
        m_strName += pszName;
    }
}

HRESULT ID3DBaseResourceManage::FinalCleanup() { return S_OK; }

HRESULT ID3DBaseResourceManage::InitDeviceObjects(IDirect3DDevice9* pd3dDevice) {
    if (!pd3dDevice) pd3dDevice = m_pd3dDevice;
    // A repeated call with the same device must not register the object twice.
    if (pd3dDevice == m_pd3dDevice) return S_OK;
    m_pd3dDevice = pd3dDevice;
    D3DResourceManage::Register(this, pd3dDevice);
    return S_OK;
}

HRESULT ID3DBaseResourceManage::DeleteDeviceObjects() {
    if (m_pd3dDevice) {
        // Unregister returns at once for an object without a device, so it has to run before the
        // pointer is cleared.
        D3DResourceManage::Unregister(this);
        m_pd3dDevice = nullptr;
    }
    return S_OK;
}

HRESULT ID3DBaseResourceManage::RestoreDeviceObjects() { return m_pd3dDevice ? S_OK : E_FAIL; }

HRESULT ID3DBaseResourceManage::InvalidateDeviceObjects() { return S_OK; }

HRESULT ID3DBaseResourceManage::ReleaseAll() {
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    FinalCleanup();
    return S_OK;
}

HRESULT ID3DBaseResourceManage::Rebuild(IDirect3DDevice9* pd3dDevice) {
    // Resolved first, because DeleteDeviceObjects clears the member.
    if (!pd3dDevice) pd3dDevice = m_pd3dDevice;
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    HRESULT hr = InitDeviceObjects(pd3dDevice);
    if (FAILED(hr)) return hr;
    if (m_pd3dDevice) {
        hr = RestoreDeviceObjects();
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// ---- ID3DResourceManage ----------------------------------------------------------------------

ID3DResourceManage::ID3DResourceManage(const char* pszName) : ID3DBaseResourceManage(pszName) {
    SetDebugName("ID3DResourceManage", pszName);
}

ID3DResourceManage::~ID3DResourceManage() { ReleaseAll(); }

HRESULT ID3DResourceManage::FinalCleanup() { return S_OK; }

HRESULT ID3DResourceManage::InitDeviceObjects(IDirect3DDevice9* pd3dDevice) {
    HRESULT hr = ID3DBaseResourceManage::InitDeviceObjects(pd3dDevice);
    if (FAILED(hr)) return hr;
    if ((pd3dDevice == nullptr) != (m_pd3dDevice == nullptr)) return E_FAIL;
    return S_OK;
}

HRESULT ID3DResourceManage::DeleteDeviceObjects() { return ID3DBaseResourceManage::DeleteDeviceObjects(); }

HRESULT ID3DResourceManage::RestoreDeviceObjects() {
    HRESULT hr = ID3DBaseResourceManage::RestoreDeviceObjects();
    if (FAILED(hr)) return hr;
    return m_pd3dDevice ? S_OK : E_FAIL;
}

HRESULT ID3DResourceManage::InvalidateDeviceObjects() { return S_OK; }
