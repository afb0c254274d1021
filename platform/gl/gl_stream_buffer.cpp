/*
 * Appends data at m_nOffset in mapped memory; Reserve first decides whether the storage must grow
 * or restart at offset 0.
 */
#include "platform/gl/gl_stream_buffer.h"

#include <cstring>

namespace {
constexpr size_t kInitialSize = size_t(4) << 20;
constexpr GLbitfield kMapFlags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;

void WaitForGpu() {
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    while (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull) == GL_TIMEOUT_EXPIRED) {
    }
    glDeleteSync(fence);
}
}  // namespace

void GlStreamBuffer::ReleaseGlObjects() {
    if (m_buffer) {
        glUnmapNamedBuffer(m_buffer);
        glDeleteBuffers(1, &m_buffer);
    }
    m_buffer = 0;
    m_pMapped = nullptr;
    m_nSize = m_nOffset = 0;
}

void GlStreamBuffer::Allocate(size_t size) {
    ReleaseGlObjects();  // GL keeps the old storage alive for draws still reading it
    glCreateBuffers(1, &m_buffer);
    glNamedBufferStorage(m_buffer, GLsizeiptr(size), nullptr, kMapFlags);
    m_pMapped = static_cast<unsigned char*>(glMapNamedBufferRange(m_buffer, 0, GLsizeiptr(size), kMapFlags));
    m_nSize = size;
    m_nOffset = 0;
}

void GlStreamBuffer::Reserve(size_t size) {
    if (size > m_nSize) {
        // Doubles from 4 MiB: a first request for 5 MiB allocates 8 MiB. Allocate resets the
        // offset, so the wrap below is then skipped.
        size_t grown = m_nSize ? m_nSize : kInitialSize;
        while (grown < size) grown *= 2;
        Allocate(grown);
    }
    if (m_nOffset + size > m_nSize) {
        // Queued draws may still read the bytes about to be overwritten.
        WaitForGpu();
        m_nOffset = 0;
    }
}

GLintptr GlStreamBuffer::Write(const void* data, size_t size, size_t alignment) {
    // Rounding up adds at most alignment - 1 bytes. A caller reserving for several writes must
    // count size + alignment for each.
    Reserve(size + alignment);
    // Also works for alignments that aren't powers of two: offset 20 aligned to 12 gives 24.
    const size_t offset = (m_nOffset + alignment - 1) / alignment * alignment;
    std::memcpy(m_pMapped + offset, data, size);
    m_nOffset = offset + size;
    return GLintptr(offset);
}
