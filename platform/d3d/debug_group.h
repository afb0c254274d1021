// CDebugGroup: one named debug group of a device for the lifetime of a scope.
//
// What it is for: naming a stage or pass of a frame, so that a frame capture shows it:
//   { const CDebugGroup group(pDevice, "glare"); ...the glare's calls... }
// A null device names nothing.
#pragma once

#include "platform/d3d/d3d9.h"

class CDebugGroup {
public:
    CDebugGroup(IDirect3DDevice9* pDevice, const char* pszName)
        : m_pDevice(pDevice), m_bOpen(pDevice && pDevice->BeginDebugGroup(pszName) >= 0) {}
    ~CDebugGroup() {
        if (m_bOpen) m_pDevice->EndDebugGroup();
    }
    CDebugGroup(const CDebugGroup&) = delete;
    CDebugGroup& operator=(const CDebugGroup&) = delete;

private:
    IDirect3DDevice9* m_pDevice;
    bool m_bOpen;
};
