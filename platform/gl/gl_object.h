// Reference counting and device bookkeeping shared by every object the GL device creates.
//
// What it is for: each object knows its device, registers with it while alive (so that the
// device can count caller-made default-pool objects for Reset, and can free the GL objects of
// survivors when the device itself goes first). What it is not: COM; there is no
// QueryInterface. Objects are used through the d3d9.h interfaces only.
#pragma once

#include "platform/d3d/d3d9.h"
#include "platform/d3d/d3d_misuse.h"

class GlDevice;

class GlDeviceChild {
public:
    GlDevice* Device() const { return m_pDevice; }
    bool CountsForReset() const { return m_bCountsForReset; }
    // The device is being destroyed while this object lives on: free GL names, keep CPU data.
    virtual void ReleaseGlObjects() = 0;
    void Orphan() {
        ReleaseGlObjects();
        m_pDevice = nullptr;
    }

protected:
    GlDeviceChild(GlDevice* device, bool countsForReset);
    // Makes the device's context current before GL calls outside the device's own entry points.
    void MakeDeviceCurrent() const;
    virtual ~GlDeviceChild();
    GlDevice* m_pDevice;

private:
    bool m_bCountsForReset;
};

// The device as the public interface (GetDevice hands it out with a reference).
IDirect3DDevice9* GlDeviceInterface(GlDevice* device);

template <class Interface>
class GlRefCounted : public Interface, public GlDeviceChild {
public:
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override {
        ULONG n = --m_nRef;
        if (n == 0) delete this;
        return n;
    }
    ULONG RefCount() const { return m_nRef; }

protected:
    GlRefCounted(GlDevice* device, bool countsForReset) : GlDeviceChild(device, countsForReset) {}
    ULONG m_nRef = 1;
};

template <class Interface>
class GlResource : public GlRefCounted<Interface> {
public:
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override {
        if (!ppDevice) return Misuse(MisuseCode::NullArgument, "GetDevice");
        *ppDevice = this->m_pDevice ? GlDeviceInterface(this->m_pDevice) : nullptr;
        if (!*ppDevice) return Misuse(MisuseCode::DeviceGone, "resource");
        (*ppDevice)->AddRef();
        return D3D_OK;
    }

protected:
    using GlRefCounted<Interface>::GlRefCounted;
};
