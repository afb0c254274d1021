/*
 * Keeps one list of objects holding a device, one counter, and one recorded device with its
 * capabilities. The first Register records the device, and the Unregister that brings the counter
 * to 0 drops it, so GetCaps has an answer only in between. Misuse is reported as debug text and
 * the call still goes through.
 */
#include "hdr/resource_registry.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "hdr/resource_manage.h"
#include "platform/os/debug_output.h"

std::list<ID3DBaseResourceManage*> D3DResourceManage::m_ResourceList;
int D3DResourceManage::m_nRegistered = 0;
IDirect3DDevice9* D3DResourceManage::m_pStaticDevice = nullptr;
D3DCAPS9* D3DResourceManage::m_pCaps = nullptr;

namespace {
void WarnNamed(const ID3DBaseResourceManage* pObject, const char* pszWhat) {
    std::string text = "WORN: \"" + pObject->GetName() + "\"" + pszWhat;
    OutputDebugStringA(text.c_str());
}
}  // namespace

void D3DResourceManage::RegisterStaticDevice(IDirect3DDevice9* pd3dDevice) {
    m_pStaticDevice = pd3dDevice;
    // The block is reused when another device replaces the first, so a pointer from GetCaps then
    // shows the new values.
    if (!m_pCaps) m_pCaps = new D3DCAPS9();
    *m_pCaps = D3DCAPS9();
    pd3dDevice->GetDeviceCaps(m_pCaps);
    // Counting starts anew for this device while the list keeps its entries, so the counter and
    // the list length can differ after a change of device.
    m_nRegistered = 0;
}

void D3DResourceManage::ForgetStaticDevice() {
    m_pStaticDevice = nullptr;
    m_nRegistered = 0;
    delete m_pCaps;
    m_pCaps = nullptr;
}

HRESULT D3DResourceManage::Register(ID3DBaseResourceManage* pObject, IDirect3DDevice9* pd3dDevice) {
    if (!pd3dDevice) return S_OK;
    if (!m_pStaticDevice) {
        RegisterStaticDevice(pd3dDevice);
    } else if (m_pStaticDevice != pd3dDevice) {
        char text[1024];
        std::snprintf(text, sizeof text,
                      "WORN: D3DResourceManage::RegisterStaticDevice()\n"
                      "\tDiffurent device is already registered.\n"
                      "\t%s may not call DeleteDeviceObjects().\n",
                      pObject->GetName().c_str());
        OutputDebugStringA(text);
        RegisterStaticDevice(pd3dDevice);
    }
    // A duplicate is only warned about: the object gets a second entry and needs a second
    // Unregister to leave the list.
    if (std::find(m_ResourceList.begin(), m_ResourceList.end(), pObject) != m_ResourceList.end())
        WarnNamed(pObject, " is already registered.\n");
    ++m_nRegistered;
    m_ResourceList.push_back(pObject);
    pObject->m_bRegistered = 1;
    return S_OK;
}

int D3DResourceManage::Unregister(ID3DBaseResourceManage* pObject) {
    if (!pObject->m_pd3dDevice) return 0;
    --m_nRegistered;
    auto it = std::find(m_ResourceList.begin(), m_ResourceList.end(), pObject);
    if (it != m_ResourceList.end())
        m_ResourceList.erase(it);
    else
        WarnNamed(pObject, " is not registered.\n");
    pObject->m_bRegistered = 0;
    // Forgetting also sets the counter to 0, so a negative count is not returned.
    if (m_nRegistered <= 0) ForgetStaticDevice();
    return m_nRegistered;
}

int D3DResourceManage::GetRegisteredCount() { return (int)m_ResourceList.size(); }

void D3DResourceManage::DumpRegistered() {
    for (const ID3DBaseResourceManage* pObject : m_ResourceList) {
        std::string line = pObject->GetName() + "\n";
        OutputDebugStringA(line.c_str());
    }
}

const D3DCAPS9* D3DResourceManage::GetCaps() { return m_pCaps; }

int D3DResourceManage::ReportUnregistered() {
    int nCount = GetRegisteredCount();
    if (nCount != 0) {
        DebugPrintf("WORN: %d resource(s) are not unregistered.\n", nCount);
        DumpRegistered();
    }
    return nCount;
}
