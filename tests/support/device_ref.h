// CDeviceRef<T>: owns one reference of a device object (texture, surface, shader ...) and
// releases it when it goes out of scope, so that an ASSERT which leaves a test early leaks
// nothing.
//   CDeviceRef<IDirect3DTexture9> texture;
//   ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, format, D3DPOOL_MANAGED, texture.Out(), nullptr), D3D_OK);
//   texture->GetLevelDesc(0, &desc);
#pragma once

template <class T>
class CDeviceRef {
public:
    CDeviceRef() = default;
    explicit CDeviceRef(T* p) : m_p(p) {}  // takes over the caller's reference
    ~CDeviceRef() { Reset(); }
    CDeviceRef(const CDeviceRef&) = delete;
    CDeviceRef& operator=(const CDeviceRef&) = delete;

    // Where a Create or Get call writes the new reference; a reference held before is released.
    T** Out() {
        Reset();
        return &m_p;
    }
    void Reset() {
        if (m_p) m_p->Release();
        m_p = nullptr;
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};
