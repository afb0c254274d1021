/*
 * Keeps a shader's source text in a buffer separate from the device and creates the device shader
 * from it when a device is held. SetFunction drops the old state, stores the new text and hands
 * the earlier device to Rebuild; the creation itself sits in CPixelShader::InitDeviceObjects.
 * DeleteDeviceObjects gives up the device shader but leaves the text, which FinalCleanup releases.
 * Restoring and invalidating do no shader work of their own.
 */
#include "hdr/pixel_shader.h"

#include <cstring>

// ---- ID3DShaderManage ------------------------------------------------------------------------

ID3DShaderManage::ID3DShaderManage(const char* pszName) : ID3DResourceManage(pszName) {
    SetDebugName("ID3DShaderManage", pszName);
}

ID3DShaderManage::~ID3DShaderManage() { ReleaseAll(); }

HRESULT ID3DShaderManage::FinalCleanup() {
    SafeRelease(m_pFunction);
    return S_OK;
}

HRESULT ID3DShaderManage::InitDeviceObjects(IDirect3DDevice9* pd3dDevice) {
    return ID3DResourceManage::InitDeviceObjects(pd3dDevice);
}

HRESULT ID3DShaderManage::DeleteDeviceObjects() { return ID3DResourceManage::DeleteDeviceObjects(); }

HRESULT ID3DShaderManage::RestoreDeviceObjects() {
    if (!m_pd3dDevice) return E_FAIL;
    return ID3DResourceManage::RestoreDeviceObjects();
}

HRESULT ID3DShaderManage::InvalidateDeviceObjects() { return S_OK; }

HRESULT ID3DShaderManage::SetFunction(const char* pFunction, size_t nSize) {
    // Saved before ReleaseAll, so that Rebuild gets the earlier device even if releasing clears
    // the member.
    IDirect3DDevice9* pd3dDevice = m_pd3dDevice;
    // The old program goes before the new text is copied, so pFunction must not point into this
    // object's own buffer. If the allocation below fails, the object is left without a program.
    ReleaseAll();
    // One byte more than the text: the buffer is zero-filled, so the copy ends with a NUL.
    HRESULT hr = D3DXCreateBuffer((DWORD)(nSize + 1), &m_pFunction);
    if (FAILED(hr)) return hr;
    std::memcpy(m_pFunction->GetBufferPointer(), pFunction, nSize);
    return Rebuild(pd3dDevice);
}

// ---- CPixelShader ----------------------------------------------------------------------------

CPixelShader::CPixelShader(const char* pszName) : ID3DShaderManage(pszName) { SetDebugName("CPixelShader", pszName); }

// Once this destructor has finished, virtual calls no longer reach CPixelShader's overrides, so
// the release has to be started here and not left to the base class.
CPixelShader::~CPixelShader() { ReleaseAll(); }

HRESULT CPixelShader::FinalCleanup() { return ID3DShaderManage::FinalCleanup(); }

HRESULT CPixelShader::InitDeviceObjects(IDirect3DDevice9* pd3dDevice) {
    HRESULT hr = ID3DShaderManage::InitDeviceObjects(pd3dDevice);
    if (FAILED(hr)) return hr;
    // An existing shader is kept, so a repeated call does not create a second one and lose the
    // first. Without a program this is still a success.
    if (m_pd3dDevice && m_pFunction && !m_pPixelShader) {
        hr = m_pd3dDevice->CreatePixelShader((const char*)m_pFunction->GetBufferPointer(), &m_pPixelShader);
        if (FAILED(hr)) {
            m_pPixelShader = nullptr;
            return hr;
        }
    }
    return S_OK;
}

HRESULT CPixelShader::DeleteDeviceObjects() {
    // Unbinding needs the device pointer, so it comes before the base class's own deletion step.
    if (m_pd3dDevice) m_pd3dDevice->SetPixelShader(nullptr);
    SafeRelease(m_pPixelShader);
    return ID3DShaderManage::DeleteDeviceObjects();
}

HRESULT CPixelShader::RestoreDeviceObjects() {
    if (!m_pd3dDevice) return E_FAIL;
    return ID3DShaderManage::RestoreDeviceObjects();
}

HRESULT CPixelShader::InvalidateDeviceObjects() { return S_OK; }

HRESULT CPixelShader::SetShader() {
    if (!m_pd3dDevice) return E_FAIL;
    return m_pd3dDevice->SetPixelShader(m_pPixelShader);
}
