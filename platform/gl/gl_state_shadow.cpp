/*
 * Filters redundant GL state changes by comparing each request with a cached copy. Every setter
 * follows the same pattern: return if the cached value equals the argument, else store it and make
 * the GL call. Invalidate fills the cache with values that real requests don't use, so the next
 * call of each setter gets through to GL. The cache is right only while the state it covers is
 * changed through this class; after a change from elsewhere Invalidate has to run before the next
 * setter.
 */
#include "platform/gl/gl_state_shadow.h"

namespace {
constexpr GLuint kUnknown = 0xFFFFFFFFu;  // never a GL name or enum value the device sets
}

// The constructor relies on this for the initial values too, so a new cached field needs an entry
// here, with a value that no real request can equal. Only the framebuffer change count is left
// alone.
void GlStateShadow::Invalidate() {
    m_fbo = m_program = m_vao = kUnknown;
    for (int i = 0; i < kUnits; ++i) m_textures[i] = m_samplers[i] = kUnknown;
    // The on/off states are ints for the sake of this third value: -1 equals neither 0 nor 1, so
    // both enabling and disabling reach GL.
    for (int& c : m_caps) c = -1;
    m_depthMask = -1;
    m_depthFunc = m_cullFace = m_polygonMode = kUnknown;
    m_depthRange[0] = m_depthRange[1] = -1.0f;
    m_polygonOffset[0] = m_polygonOffset[1] = -1e30f;
    for (float& c : m_blendColor) c = -1.0f;
    for (GLenum& f : m_blendFunc) f = kUnknown;
    m_blendEquation[0] = m_blendEquation[1] = kUnknown;
    m_colorMask = -1;
    for (int i = 0; i < 4; ++i) m_viewport[i] = m_scissor[i] = -1;
    m_stencilFunc = kUnknown;
    m_stencilRef = -1;
    m_stencilMask = m_stencilWriteMask = kUnknown - 1;  // all-ones is a real mask value
    m_stencilOp[0] = m_stencilOp[1] = m_stencilOp[2] = kUnknown;
    for (int i = 0; i < kAttributes; ++i) {
        m_attribEnabled[i] = -1;
        // Both the size and the binding differ from real ones, so the next
        // AttributeFormatAndBinding makes both of its GL calls.
        m_attribFormat[i] = AttributeFormat{-1, kUnknown, 0, kUnknown, kUnknown};
    }
    for (int i = 0; i < kBindings; ++i) {
        m_bindingBuffer[i] = kUnknown;
        m_bindingOffset[i] = -1;
        m_bindingStride[i] = -1;
    }
    m_elementBuffer = kUnknown;
}

void GlStateShadow::BindDrawFramebuffer(GLuint fbo) {
    if (m_fbo == fbo) return;
    m_fbo = fbo;
    // Stands after the early return, so binding the same framebuffer again is not counted.
    ++m_nFramebufferChanges;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
}

void GlStateShadow::UseProgram(GLuint program) {
    if (m_program == program) return;
    m_program = program;
    glUseProgram(program);
}

void GlStateShadow::BindVertexArray(GLuint vao) {
    if (m_vao == vao) return;
    m_vao = vao;
    glBindVertexArray(vao);
}

// glBindTextureUnit leaves the active texture unit alone, so there is no active unit to shadow.
void GlStateShadow::BindTextureUnit(int unit, GLuint texture) {
    if (m_textures[unit] == texture) return;
    m_textures[unit] = texture;
    glBindTextureUnit(unit, texture);
}

void GlStateShadow::BindSampler(int unit, GLuint sampler) {
    if (m_samplers[unit] == sampler) return;
    m_samplers[unit] = sampler;
    glBindSampler(unit, sampler);
}

int GlStateShadow::CapIndex(GLenum cap) {
    switch (cap) {
        case GL_DEPTH_TEST: return kDepthTest;
        case GL_BLEND: return kBlend;
        case GL_CULL_FACE: return kCullFace;
        case GL_SCISSOR_TEST: return kScissorTest;
        case GL_STENCIL_TEST: return kStencilTest;
        // Any other capability shares the polygon offset slot. GL_POLYGON_OFFSET_FILL is therefore
        // the only further one that may be passed; two capabilities in one slot would hide each
        // other's changes.
        default: return kPolygonOffsetFill;
    }
}

void GlStateShadow::Enable(GLenum cap, bool on) {
    int& current = m_caps[CapIndex(cap)];
    if (current == (on ? 1 : 0)) return;
    current = on ? 1 : 0;
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

// GL applies this mask to depth clears as well, so a depth clear needs writing switched on first.
void GlStateShadow::DepthMask(bool write) {
    if (m_depthMask == (write ? 1 : 0)) return;
    m_depthMask = write ? 1 : 0;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlStateShadow::DepthFunc(GLenum func) {
    if (m_depthFunc == func) return;
    m_depthFunc = func;
    glDepthFunc(func);
}

void GlStateShadow::DepthRange(float nearZ, float farZ) {
    if (m_depthRange[0] == nearZ && m_depthRange[1] == farZ) return;
    m_depthRange[0] = nearZ;
    m_depthRange[1] = farZ;
    glDepthRangef(nearZ, farZ);
}

void GlStateShadow::CullFace(GLenum face) {
    if (m_cullFace == face) return;
    m_cullFace = face;
    glCullFace(face);
}

void GlStateShadow::PolygonMode(GLenum mode) {
    if (m_polygonMode == mode) return;
    m_polygonMode = mode;
    glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void GlStateShadow::PolygonOffset(float factor, float units) {
    if (m_polygonOffset[0] == factor && m_polygonOffset[1] == units) return;
    m_polygonOffset[0] = factor;
    m_polygonOffset[1] = units;
    glPolygonOffset(factor, units);
}

void GlStateShadow::BlendFuncSeparate(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha) {
    // Same order as the GL arguments, so one memcmp covers all four factors; a change of one
    // resends them all.
    const GLenum v[4] = {srcRgb, dstRgb, srcAlpha, dstAlpha};
    if (std::memcmp(v, m_blendFunc, sizeof v) == 0) return;
    std::memcpy(m_blendFunc, v, sizeof v);
    glBlendFuncSeparate(srcRgb, dstRgb, srcAlpha, dstAlpha);
}

void GlStateShadow::BlendEquationSeparate(GLenum rgb, GLenum alpha) {
    if (m_blendEquation[0] == rgb && m_blendEquation[1] == alpha) return;
    m_blendEquation[0] = rgb;
    m_blendEquation[1] = alpha;
    glBlendEquationSeparate(rgb, alpha);
}

void GlStateShadow::BlendColor(const float rgba[4]) {
    // Compared by bytes, so 0.0f and -0.0f count as different, which costs no more than a
    // redundant GL call.
    if (std::memcmp(rgba, m_blendColor, sizeof m_blendColor) == 0) return;
    std::memcpy(m_blendColor, rgba, sizeof m_blendColor);
    glBlendColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void GlStateShadow::ColorMask(bool r, bool g, bool b, bool a) {
    // One bit per channel: red and alpha alone give 1 | 8 = 9. Results stay within 0 to 15, so the
    // -1 from Invalidate never matches.
    int mask = (r ? 1 : 0) | (g ? 2 : 0) | (b ? 4 : 0) | (a ? 8 : 0);
    if (m_colorMask == mask) return;
    m_colorMask = mask;
    glColorMask(r, g, b, a);
}

void GlStateShadow::Viewport(int x, int y, int width, int height) {
    const int v[4] = {x, y, width, height};
    // The -1 that Invalidate leaves in width and height can't match a valid request, because GL
    // rejects negative sizes.
    if (std::memcmp(v, m_viewport, sizeof v) == 0) return;
    std::memcpy(m_viewport, v, sizeof v);
    glViewport(x, y, width, height);
}

void GlStateShadow::Scissor(int x, int y, int width, int height) {
    const int v[4] = {x, y, width, height};
    if (std::memcmp(v, m_scissor, sizeof v) == 0) return;
    std::memcpy(m_scissor, v, sizeof v);
    glScissor(x, y, width, height);
}

// The mask here takes part in the stencil comparison; the one that limits stencil writes is set by
// StencilMask and cached separately.
void GlStateShadow::StencilFunc(GLenum func, GLint ref, GLuint mask) {
    if (m_stencilFunc == func && m_stencilRef == ref && m_stencilMask == mask) return;
    m_stencilFunc = func;
    m_stencilRef = ref;
    m_stencilMask = mask;
    glStencilFunc(func, ref, mask);
}

void GlStateShadow::StencilOp(GLenum fail, GLenum zfail, GLenum pass) {
    if (m_stencilOp[0] == fail && m_stencilOp[1] == zfail && m_stencilOp[2] == pass) return;
    m_stencilOp[0] = fail;
    m_stencilOp[1] = zfail;
    m_stencilOp[2] = pass;
    glStencilOp(fail, zfail, pass);
}

void GlStateShadow::StencilMask(GLuint mask) {
    if (m_stencilWriteMask == mask) return;
    m_stencilWriteMask = mask;
    glStencilMask(mask);
}

// The cache is indexed by location alone, not by vao, so the same vertex array has to be passed on
// every call until the next Invalidate. location must be below kAttributes.
void GlStateShadow::EnableAttribute(GLuint vao, int location, bool enabled) {
    if (m_attribEnabled[location] == (enabled ? 1 : 0)) return;
    m_attribEnabled[location] = enabled ? 1 : 0;
    if (enabled)
        glEnableVertexArrayAttrib(vao, location);
    else
        glDisableVertexArrayAttrib(vao, location);
}

void GlStateShadow::AttributeFormatAndBinding(GLuint vao, int location, const AttributeFormat& format) {
    AttributeFormat& current = m_attribFormat[location];
    if (current == format) return;
    // Format and binding are separate GL calls, each made only if its part changed: moving an
    // attribute from binding 0 to 1 with the same format issues just glVertexArrayAttribBinding.
    if (current.size != format.size || current.type != format.type || current.normalized != format.normalized ||
        current.relativeOffset != format.relativeOffset)
        glVertexArrayAttribFormat(vao, location, format.size, format.type, format.normalized, format.relativeOffset);
    if (current.binding != format.binding) glVertexArrayAttribBinding(vao, location, format.binding);
    current = format;
}

// binding must be below kBindings. Like the attributes, the cached buffers belong to a single
// vertex array.
void GlStateShadow::VertexBuffer(GLuint vao, GLuint binding, GLuint buffer, GLintptr offset, GLsizei stride) {
    if (m_bindingBuffer[binding] == buffer && m_bindingOffset[binding] == offset && m_bindingStride[binding] == stride)
        return;
    m_bindingBuffer[binding] = buffer;
    m_bindingOffset[binding] = offset;
    m_bindingStride[binding] = stride;
    glVertexArrayVertexBuffer(vao, binding, buffer, offset, stride);
}

// The index buffer is part of the vertex array's state, so binding another vertex array would make
// this cached name stale.
void GlStateShadow::ElementBuffer(GLuint vao, GLuint buffer) {
    if (m_elementBuffer == buffer) return;
    m_elementBuffer = buffer;
    glVertexArrayElementBuffer(vao, buffer);
}
