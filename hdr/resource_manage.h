// Device resource lifecycle: the base classes of every object that owns device resources.
//
// What it is for: one lifecycle for pixel shaders, meshes, render textures and the passes built
// on them, matching the framework's callbacks (one-time data, device objects, default-pool
// objects, and their release in reverse order), plus registration in D3DResourceManage while an
// object holds a device, so that misuse and leaks show on the debug output.
// What it is not: reference counting. The held device is borrowed, never AddRef'ed.
// How it is used: derive from ID3DResourceManage, call the base operation of the same slot first
// in InitDeviceObjects/RestoreDeviceObjects (returning early on failure) and last in
// DeleteDeviceObjects; call ReleaseAll in the destructor. Set operations follow the
// reconfiguration pattern: remember m_pd3dDevice, ReleaseAll, store, Rebuild(remembered).
#pragma once

#include <string>

#include "platform/d3d/d3d9.h"

class ID3DBaseResourceManage {
public:
    // The debug name is the class name, a blank and pszName (the class name alone without one).
    explicit ID3DBaseResourceManage(const char* pszName = nullptr);
    ID3DBaseResourceManage(const ID3DBaseResourceManage&) = delete;
    ID3DBaseResourceManage& operator=(const ID3DBaseResourceManage&) = delete;

    // Virtual operations in their fixed slot order; derived classes add no virtual slots.
    virtual HRESULT FinalCleanup();
    virtual ~ID3DBaseResourceManage();
    // A null device means the device already held.
    virtual HRESULT InitDeviceObjects(IDirect3DDevice9* pd3dDevice);
    virtual HRESULT DeleteDeviceObjects();
    virtual HRESULT RestoreDeviceObjects();
    virtual HRESULT InvalidateDeviceObjects();

    // Invalidate, Delete, FinalCleanup through the virtual table.
    HRESULT ReleaseAll();
    // Invalidate, Delete, Init(device), and Restore when a device is then held. A null device
    // means the one held before the release.
    HRESULT Rebuild(IDirect3DDevice9* pd3dDevice = nullptr);

    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& strName) { m_strName = strName; }
    IDirect3DDevice9* GetDevice() const { return m_pd3dDevice; }
    bool IsRegistered() const { return m_bRegistered != 0; }

protected:
    void SetDebugName(const char* pszClassName, const char* pszName);

    std::string m_strName;
    unsigned char m_bRegistered = 0;
    IDirect3DDevice9* m_pd3dDevice = nullptr;

    friend class D3DResourceManage;
};

class ID3DResourceManage : public ID3DBaseResourceManage {
public:
    explicit ID3DResourceManage(const char* pszName = nullptr);

    HRESULT FinalCleanup() override;
    ~ID3DResourceManage() override;
    // E_FAIL when exactly one of the given and the held device is null.
    HRESULT InitDeviceObjects(IDirect3DDevice9* pd3dDevice) override;
    HRESULT DeleteDeviceObjects() override;
    // E_FAIL without a device.
    HRESULT RestoreDeviceObjects() override;
    HRESULT InvalidateDeviceObjects() override;
};
