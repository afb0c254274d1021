// The buffer that client-memory draws (DrawPrimitiveUP, DrawIndexedPrimitiveUP) stream through:
// one persistently mapped ring, reused for every draw and only ever grown, so a draw allocates
// nothing. Wrapping around waits for the GPU to finish with the oldest contents.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>

class GlStreamBuffer {
public:
    ~GlStreamBuffer() { ReleaseGlObjects(); }
    // Copies `size` bytes in at an offset aligned to `alignment`; returns that offset.
    GLintptr Write(const void* data, size_t size, size_t alignment);
    // Makes room so that the next writes of `size` bytes in all (padding included) stay together
    // in the current storage (several arrays of one draw).
    void Reserve(size_t size);
    GLuint Name() const { return m_buffer; }
    void ReleaseGlObjects();

private:
    void Allocate(size_t size);

    GLuint m_buffer = 0;
    unsigned char* m_pMapped = nullptr;
    size_t m_nSize = 0;
    size_t m_nOffset = 0;
};
