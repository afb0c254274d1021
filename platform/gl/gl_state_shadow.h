// The shadow of the GL state the device sets: every setter calls GL only when the value differs
// from the one last set.
//
// What it is for: keeping the many small passes cheap (the draw path sets everything it needs
// through this class each time). What it is not: a translation of Direct3D state (the device
// does that); values here are GL values. Invalidate() forgets everything, after foreign GL code
// (the menu overlay) ran on the context.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>

class GlStateShadow {
public:
    static constexpr int kUnits = 16;
    static constexpr int kAttributes = 12;

    GlStateShadow() { Invalidate(); }
    void Invalidate();

    void BindDrawFramebuffer(GLuint fbo);
    // How often BindDrawFramebuffer bound a framebuffer: each change, and the first bind after
    // Invalidate (which keeps the count).
    std::uint64_t FramebufferChanges() const { return m_nFramebufferChanges; }
    void UseProgram(GLuint program);
    void BindVertexArray(GLuint vao);
    void BindTextureUnit(int unit, GLuint texture);
    void BindSampler(int unit, GLuint sampler);

    void Enable(GLenum cap, bool on);  // GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_SCISSOR_TEST, ...
    void DepthMask(bool write);
    void DepthFunc(GLenum func);
    void DepthRange(float nearZ, float farZ);
    void CullFace(GLenum face);
    void PolygonMode(GLenum mode);
    void PolygonOffset(float factor, float units);
    void BlendFuncSeparate(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha);
    void BlendEquationSeparate(GLenum rgb, GLenum alpha);
    void BlendColor(const float rgba[4]);
    void ColorMask(bool r, bool g, bool b, bool a);
    void Viewport(int x, int y, int width, int height);
    void Scissor(int x, int y, int width, int height);
    void StencilFunc(GLenum func, GLint ref, GLuint mask);
    void StencilOp(GLenum fail, GLenum zfail, GLenum pass);
    void StencilMask(GLuint mask);

    // Vertex input on the one vertex array object (location = attribute index).
    struct AttributeFormat {
        GLint size;
        GLenum type;
        GLboolean normalized;
        GLuint relativeOffset;
        GLuint binding;
        bool operator==(const AttributeFormat& o) const {
            return size == o.size && type == o.type && normalized == o.normalized &&
                   relativeOffset == o.relativeOffset && binding == o.binding;
        }
    };
    void EnableAttribute(GLuint vao, int location, bool enabled);
    void AttributeFormatAndBinding(GLuint vao, int location, const AttributeFormat& format);
    void VertexBuffer(GLuint vao, GLuint binding, GLuint buffer, GLintptr offset, GLsizei stride);
    void ElementBuffer(GLuint vao, GLuint buffer);

private:
    static constexpr int kBindings = 16;
    enum Cap { kDepthTest, kBlend, kCullFace, kScissorTest, kStencilTest, kPolygonOffsetFill, kCapCount };
    static int CapIndex(GLenum cap);

    GLuint m_fbo, m_program, m_vao;
    std::uint64_t m_nFramebufferChanges = 0;
    GLuint m_textures[kUnits], m_samplers[kUnits];
    int m_caps[kCapCount];  // -1 unknown
    int m_depthMask;
    GLenum m_depthFunc, m_cullFace, m_polygonMode;
    float m_depthRange[2], m_polygonOffset[2], m_blendColor[4];
    GLenum m_blendFunc[4], m_blendEquation[2];
    int m_colorMask;
    int m_viewport[4], m_scissor[4];
    GLenum m_stencilFunc;
    GLint m_stencilRef;
    GLuint m_stencilMask, m_stencilWriteMask;
    GLenum m_stencilOp[3];
    int m_attribEnabled[kAttributes];
    AttributeFormat m_attribFormat[kAttributes];
    GLuint m_bindingBuffer[kBindings];
    GLintptr m_bindingOffset[kBindings];
    GLsizei m_bindingStride[kBindings];
    GLuint m_elementBuffer;
};
