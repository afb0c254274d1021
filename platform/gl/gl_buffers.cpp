/*
 * Implements the lock cycle shared by both buffer kinds: Lock checks the range, remembers it and
 * returns a pointer into the CPU copy, and Unlock sends that range to GL. One lock may be open at
 * a time. The buffer classes make the device's context current before Unlock, because the storage
 * itself knows no device.
 */
#include "platform/gl/gl_buffers.h"

#include "platform/d3d/d3d_misuse.h"

GlBufferStorage::GlBufferStorage(UINT size) : m_cpu(size, 0) {
    glCreateBuffers(1, &m_buffer);
    glNamedBufferData(m_buffer, size, nullptr, GL_DYNAMIC_DRAW);
}

GlBufferStorage::~GlBufferStorage() { ReleaseGlObjects(); }

void GlBufferStorage::ReleaseGlObjects() {
    if (m_buffer) glDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
}

HRESULT GlBufferStorage::Lock(UINT offset, UINT size, void** ppData, DWORD flags) {
    if (!ppData) return Misuse(MisuseCode::NullArgument, "Lock");
    if (m_bLocked) return Misuse(MisuseCode::BufferDoubleLock);
    if (size == 0 && offset == 0) size = Size();  // 0, 0 locks the whole buffer
    // Subtracting after the offset test avoids the overflow that offset + size could have.
    if (offset > Size() || size > Size() - offset)
        return Misuse(MisuseCode::BufferLockRange, "%u bytes at %u of %u", size, offset, Size());
    m_bLocked = true;
    m_dwFlags = flags;
    m_nOffset = offset;
    m_nSize = size;
    *ppData = m_cpu.data() + offset;
    return D3D_OK;
}

HRESULT GlBufferStorage::Unlock() {
    if (!m_bLocked) return Misuse(MisuseCode::BufferNotLocked);
    m_bLocked = false;
    if ((m_dwFlags & D3DLOCK_READONLY) || !m_buffer) return D3D_OK;
    if (m_dwFlags & D3DLOCK_DISCARD) {
        // Respecifying the storage loses all old contents, so the whole CPU copy is uploaded, not
        // just the locked range.
        glNamedBufferData(m_buffer, Size(), m_cpu.data(), GL_DYNAMIC_DRAW);
    } else if (m_nSize) {
        glNamedBufferSubData(m_buffer, m_nOffset, m_nSize, m_cpu.data() + m_nOffset);
    }
    return D3D_OK;
}

HRESULT GlVertexBuffer::Unlock() {
    MakeDeviceCurrent();
    return m_storage.Unlock();
}

HRESULT GlIndexBuffer::Unlock() {
    MakeDeviceCurrent();
    return m_storage.Unlock();
}

HRESULT GlVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) {
    if (!pDesc) return Misuse(MisuseCode::NullArgument, "GetDesc");
    *pDesc = m_desc;
    return D3D_OK;
}

HRESULT GlIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* pDesc) {
    if (!pDesc) return Misuse(MisuseCode::NullArgument, "GetDesc");
    *pDesc = m_desc;
    return D3D_OK;
}
