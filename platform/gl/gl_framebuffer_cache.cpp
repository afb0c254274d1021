#include "platform/gl/gl_framebuffer_cache.h"

#include "platform/gl/gl_surface.h"
#include "platform/os/debug_output.h"

namespace {
void Attach(GLuint fbo, GLenum attachment, const GlImage& image) {
    if (image.target == GL_TEXTURE_CUBE_MAP)
        glNamedFramebufferTextureLayer(fbo, attachment, image.texture, image.level, image.layer);
    else
        glNamedFramebufferTexture(fbo, attachment, image.texture, image.level);
}
}  // namespace

GLuint GlFramebufferCache::Get(const GlSurface* color, const GlSurface* depth) {
    const std::uint64_t key = (std::uint64_t(color ? color->Id() : 0) << 32) | (depth ? depth->Id() : 0);
    auto found = m_fbos.find(key);
    if (found != m_fbos.end()) return found->second;
    GLuint fbo = 0;
    glCreateFramebuffers(1, &fbo);
    if (color) {
        Attach(fbo, GL_COLOR_ATTACHMENT0, color->Image());
        glNamedFramebufferDrawBuffer(fbo, GL_COLOR_ATTACHMENT0);
        glNamedFramebufferReadBuffer(fbo, GL_COLOR_ATTACHMENT0);
    } else {
        glNamedFramebufferDrawBuffer(fbo, GL_NONE);
        glNamedFramebufferReadBuffer(fbo, GL_NONE);
    }
    if (depth)
        Attach(fbo, depth->Format()->hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, depth->Image());
    const GLenum status = glCheckNamedFramebufferStatus(fbo, GL_DRAW_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        DebugPrintf("GL device: framebuffer incomplete (status 0x%x)", status);
        glDeleteFramebuffers(1, &fbo);
        return 0;
    }
    m_fbos.emplace(key, fbo);
    return fbo;
}

void GlFramebufferCache::Forget(std::uint32_t surfaceId) {
    for (auto it = m_fbos.begin(); it != m_fbos.end();) {
        if (std::uint32_t(it->first >> 32) == surfaceId || std::uint32_t(it->first) == surfaceId) {
            glDeleteFramebuffers(1, &it->second);
            it = m_fbos.erase(it);
        } else {
            ++it;
        }
    }
}

void GlFramebufferCache::ReleaseAll() {
    for (auto& entry : m_fbos) glDeleteFramebuffers(1, &entry.second);
    m_fbos.clear();
}
