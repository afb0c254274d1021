// One framebuffer object per combination of colour surfaces (up to four, for multiple render
// targets) and depth surface, made on first use with its attachments fixed and kept until one of
// the surfaces goes away: switching targets never re-attaches anything.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <map>

class GlSurface;

class GlFramebufferCache {
public:
    static constexpr int kMaxColors = 4;

    ~GlFramebufferCache() { ReleaseAll(); }
    // colors[i] is drawn through GL_COLOR_ATTACHMENTi; any entry and the depth surface may be null
    // (depth-only, colour-only, or a gap in the targets). 0 if GL calls it incomplete.
    GLuint GetMultiple(const GlSurface* const colors[kMaxColors], const GlSurface* depth);
    GLuint Get(const GlSurface* color, const GlSurface* depth) {
        const GlSurface* colors[kMaxColors] = {color};
        return GetMultiple(colors, depth);
    }
    void Forget(std::uint32_t surfaceId);
    void ReleaseAll();

private:
    using Key = std::array<std::uint32_t, kMaxColors + 1>;  // colour ids, then the depth id
    std::map<Key, GLuint> m_fbos;
};
