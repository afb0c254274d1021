// D3DResourceManage: the process-wide registry of objects that hold a device.
//
// What it is for: remembering the one device in use and a copy of its capabilities (read by the
// passes that need to know about border addressing), warning on the debug output when the
// lifecycle is misused, and listing the objects never released (the leak check at teardown).
// What it is not: an owner. It never deletes or releases what it lists; it is not thread-safe.
// How it is used: ID3DBaseResourceManage registers and unregisters itself; others call GetCaps()
// while objects are registered and ReportUnregistered() after the last DeleteDeviceObjects.
#pragma once

#include <list>

#include "platform/d3d/d3d9.h"

class ID3DBaseResourceManage;

class D3DResourceManage {
public:
    // Records the device on first use (querying its capabilities), warns on a different device
    // and on a duplicate, then counts and appends the object. A null device does nothing.
    static HRESULT Register(ID3DBaseResourceManage* pObject, IDirect3DDevice9* pd3dDevice);
    // Removes the object's first entry (warning when absent) and returns the counter; when it
    // reaches 0 or less the device and its capabilities are forgotten.
    static int Unregister(ID3DBaseResourceManage* pObject);
    static int GetRegisteredCount();
    // Each listed name and "\n", oldest first.
    static void DumpRegistered();
    // The recorded device's capabilities, or null when no device is recorded.
    static const D3DCAPS9* GetCaps();
    static IDirect3DDevice9* GetStaticDevice() { return m_pStaticDevice; }

    // The leak check: when objects are still listed, their number and their names.
    // Returns the number listed.
    static int ReportUnregistered();

private:
    static void RegisterStaticDevice(IDirect3DDevice9* pd3dDevice);
    static void ForgetStaticDevice();

    static std::list<ID3DBaseResourceManage*> m_ResourceList;
    static int m_nRegistered;
    static IDirect3DDevice9* m_pStaticDevice;
    static D3DCAPS9* m_pCaps;
};
