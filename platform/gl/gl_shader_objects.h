// The objects that SetVertexShader, SetPixelShader and SetVertexDeclaration take: compiled GLSL
// stage shaders (the program cache links them in pairs) and vertex declarations with their
// GL layout.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/gl/gl_object.h"
#include "platform/gl/gl_vertex_layout.h"

template <class Interface>
class GlShaderObject final : public GlRefCounted<Interface> {
public:
    GlShaderObject(GlDevice* device, GLuint shader, std::uint32_t id)
        : GlRefCounted<Interface>(device, false), m_shader(shader), m_nId(id) {}
    ~GlShaderObject() override;
    GLuint Shader() const { return m_shader; }
    std::uint32_t Id() const { return m_nId; }  // never 0 (0 is the built-in shader)
    void ReleaseGlObjects() override;

private:
    GLuint m_shader;
    std::uint32_t m_nId;
};
using GlVertexShader = GlShaderObject<IDirect3DVertexShader9>;
using GlPixelShader = GlShaderObject<IDirect3DPixelShader9>;

class GlVertexDeclaration final : public GlRefCounted<IDirect3DVertexDeclaration9> {
public:
    GlVertexDeclaration(GlDevice* device, std::vector<D3DVERTEXELEMENT9> elements, const GlVertexLayout& layout)
        : GlRefCounted(device, false), m_elements(std::move(elements)), m_layout(layout) {}
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) override;
    const GlVertexLayout& Layout() const { return m_layout; }
    void ReleaseGlObjects() override {}

private:
    std::vector<D3DVERTEXELEMENT9> m_elements;  // including the end marker
    GlVertexLayout m_layout;
};
