/*
 * Builds framebuffer objects on demand and finds them again by the ids of the attached surfaces.
 * The map holds just ids and GL names, no hold on the surfaces, so Forget has to be called when a
 * surface goes away. Creation, Forget and ReleaseAll, which the destructor also runs, need the GL
 * context current.
 */
#include "platform/gl/gl_framebuffer_cache.h"

#include <algorithm>

#include "platform/gl/gl_surface.h"
#include "platform/os/debug_output.h"

namespace {
// A cube map needs the layer call to select one face; the plain call would attach the whole level
// as a layered image.
void Attach(GLuint fbo, GLenum attachment, const GlImage& image) {
    if (image.target == GL_TEXTURE_CUBE_MAP)
        glNamedFramebufferTextureLayer(fbo, attachment, image.texture, image.level, image.layer);
    else
        glNamedFramebufferTexture(fbo, attachment, image.texture, image.level);
}
}  // namespace

GLuint GlFramebufferCache::GetMultiple(const GlSurface* const colors[kMaxColors], const GlSurface* depth) {
    Key key{};
    // Id 0 marks an empty slot, so colour 7 with depth 9 gives {7, 0, 0, 0, 9}.
    for (int i = 0; i < kMaxColors; ++i) key[i] = colors[i] ? colors[i]->Id() : 0;
    key[kMaxColors] = depth ? depth->Id() : 0;
    auto found = m_fbos.find(key);
    if (found != m_fbos.end()) return found->second;
    GLuint fbo = 0;
    glCreateFramebuffers(1, &fbo);
    GLenum drawBuffers[kMaxColors];
    GLsizei nDrawBuffers = 0;
    for (int i = 0; i < kMaxColors; ++i) {
        drawBuffers[i] = GL_NONE;
        if (!colors[i]) continue;
        Attach(fbo, GL_COLOR_ATTACHMENT0 + i, colors[i]->Image());
        drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
        // Counts up to the last used slot, keeping gaps: targets 0 and 2 give three entries with
        // GL_NONE in the middle.
        nDrawBuffers = i + 1;
    }
    if (nDrawBuffers)
        glNamedFramebufferDrawBuffers(fbo, nDrawBuffers, drawBuffers);
    else
        glNamedFramebufferDrawBuffer(fbo, GL_NONE);
    glNamedFramebufferReadBuffer(fbo, colors[0] ? GL_COLOR_ATTACHMENT0 : GL_NONE);
    if (depth)
        Attach(fbo, depth->Format()->hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, depth->Image());
    const GLenum status = glCheckNamedFramebufferStatus(fbo, GL_DRAW_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        DebugPrintf("GL device: framebuffer incomplete (status 0x%x)", status);
        // A failure is not cached, so the same combination is tried and reported again next time.
        glDeleteFramebuffers(1, &fbo);
        return 0;
    }
    m_fbos.emplace(key, fbo);
    return fbo;
}

void GlFramebufferCache::Forget(std::uint32_t surfaceId) {
    for (auto it = m_fbos.begin(); it != m_fbos.end();) {
        if (std::find(it->first.begin(), it->first.end(), surfaceId) != it->first.end()) {
            glDeleteFramebuffers(1, &it->second);
            // Erasing invalidates the iterator, so the loop continues from the one erase returns.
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
