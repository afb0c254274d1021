// One framebuffer object per (colour surface, depth surface) combination, made on first use with
// its attachments fixed and kept until one of the surfaces goes away: switching targets never
// re-attaches anything.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

class GlSurface;

class GlFramebufferCache {
public:
    ~GlFramebufferCache() { ReleaseAll(); }
    // Either surface may be null (depth-only or colour-only). 0 if GL calls it incomplete.
    GLuint Get(const GlSurface* color, const GlSurface* depth);
    void Forget(std::uint32_t surfaceId);
    void ReleaseAll();

private:
    std::unordered_map<std::uint64_t, GLuint> m_fbos;  // key: colour id << 32 | depth id
};
