// Vertex and index buffers: a GL buffer plus a CPU copy that Lock hands out; Unlock uploads the
// locked range (a D3DLOCK_DISCARD lock orphans the GL storage first so that the upload never
// waits for draws still reading the old contents).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/gl/gl_object.h"

// Holds the buffer without knowing its device: the owner must make the right context current
// before construction, Unlock, ReleaseGlObjects and destruction. Lock touches no GL state.
class GlBufferStorage {
public:
    explicit GlBufferStorage(UINT size);
    ~GlBufferStorage();
    HRESULT Lock(UINT offset, UINT size, void** ppData, DWORD flags);
    HRESULT Unlock();
    GLuint Name() const { return m_buffer; }
    UINT Size() const { return UINT(m_cpu.size()); }
    void ReleaseGlObjects();

private:
    // Sized once in the constructor and not resized, so a pointer from Lock stays valid until the
    // storage is destroyed.
    std::vector<std::uint8_t> m_cpu;
    // 0 once the GL objects are released; Unlock then ends the lock without uploading, and the CPU
    // copy stays readable.
    GLuint m_buffer = 0;
    bool m_bLocked = false;
    DWORD m_dwFlags = 0;
    // The range of the last Lock, in bytes, with the 0, 0 request already widened to the full
    // size.
    UINT m_nOffset = 0, m_nSize = 0;
};

class GlVertexBuffer final : public GlResource<IDirect3DVertexBuffer9> {
public:
    // A buffer in D3DPOOL_DEFAULT counts for Reset: while it exists, the device refuses to reset.
    GlVertexBuffer(GlDevice* device, const D3DVERTEXBUFFER_DESC& desc)
        : GlResource(device, desc.Pool == D3DPOOL_DEFAULT), m_desc(desc), m_storage(desc.Size) {}
    // Members are destroyed after this body, so the context is current when m_storage deletes its
    // GL name.
    ~GlVertexBuffer() override { MakeDeviceCurrent(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override {
        return m_storage.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
    }
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;
    GLuint Name() const { return m_storage.Name(); }
    void ReleaseGlObjects() override { m_storage.ReleaseGlObjects(); }

private:
    D3DVERTEXBUFFER_DESC m_desc;
    GlBufferStorage m_storage;
};

class GlIndexBuffer final : public GlResource<IDirect3DIndexBuffer9> {
public:
    GlIndexBuffer(GlDevice* device, const D3DINDEXBUFFER_DESC& desc)
        : GlResource(device, desc.Pool == D3DPOOL_DEFAULT), m_desc(desc), m_storage(desc.Size) {}
    ~GlIndexBuffer() override { MakeDeviceCurrent(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override {
        return m_storage.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
    }
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;
    GLuint Name() const { return m_storage.Name(); }
    D3DFORMAT IndexFormat() const { return m_desc.Format; }
    UINT Size() const { return m_storage.Size(); }
    void ReleaseGlObjects() override { m_storage.ReleaseGlObjects(); }

private:
    D3DINDEXBUFFER_DESC m_desc;
    GlBufferStorage m_storage;
};
