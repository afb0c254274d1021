#include "platform/gl/gl_program_cache.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/gl/gl_glsl_contract.h"
#include "platform/os/debug_output.h"

GlProgram::GlProgram(GLuint program)
    : m_program(program),
      m_locVc(glGetUniformLocation(program, "vc")),
      m_locC(glGetUniformLocation(program, "c")),
      m_locViewport(glGetUniformLocation(program, "gf_Viewport")),
      m_locAlphaFunc(glGetUniformLocation(program, "gf_AlphaFunc")),
      m_locAlphaRef(glGetUniformLocation(program, "gf_AlphaRef")),
      m_locSrgb(glGetUniformLocation(program, "gf_SrgbWrite")),
      m_locPre(glGetUniformLocation(program, "gf_PreTransformed")),
      m_locStages(glGetUniformLocation(program, "gf_Stages")),
      m_locTFactor(glGetUniformLocation(program, "gf_TextureFactor")) {
    // Samplers sN read texture stage N; fixed once here.
    for (int unit = 0; unit < 16; ++unit) {
        const std::string name = "s" + std::to_string(unit);
        GLint loc = glGetUniformLocation(program, name.c_str());
        if (loc >= 0) glProgramUniform1i(program, loc, unit);
    }
}

GlProgram::~GlProgram() {
    if (m_program) glDeleteProgram(m_program);
}

void GlProgram::Update(const GlProgramInputs& in) {
    if (m_locVc >= 0 && m_vertexGeneration != in.vertexGeneration) {
        if (in.vertexCount) glProgramUniform4fv(m_program, m_locVc, GLsizei(in.vertexCount), in.vertexConstants);
        m_vertexGeneration = in.vertexGeneration;
    }
    if (m_locC >= 0 && m_pixelGeneration != in.pixelGeneration) {
        if (in.pixelCount) glProgramUniform4fv(m_program, m_locC, GLsizei(in.pixelCount), in.pixelConstants);
        m_pixelGeneration = in.pixelGeneration;
    }
    if (std::memcmp(m_viewport, in.viewport, sizeof m_viewport) != 0) {
        std::memcpy(m_viewport, in.viewport, sizeof m_viewport);
        glProgramUniform4fv(m_program, m_locViewport, 1, m_viewport);
    }
    if (m_alphaFunc != in.alphaFunc) {
        m_alphaFunc = in.alphaFunc;
        glProgramUniform1i(m_program, m_locAlphaFunc, m_alphaFunc);
    }
    if (m_alphaRef != in.alphaRef) {
        m_alphaRef = in.alphaRef;
        glProgramUniform1f(m_program, m_locAlphaRef, m_alphaRef);
    }
    if (m_srgb != in.srgbWrite) {
        m_srgb = in.srgbWrite;
        glProgramUniform1i(m_program, m_locSrgb, m_srgb);
    }
    if (m_locPre >= 0 && m_pre != in.pretransformed) {
        m_pre = in.pretransformed;
        glProgramUniform1i(m_program, m_locPre, m_pre);
    }
    if (m_locStages >= 0 && in.stages && (!m_bStagesSet || m_stages != *in.stages)) {
        m_stages = *in.stages;
        m_bStagesSet = true;
        glProgramUniform4iv(m_program, m_locStages, 4, m_stages.ops);
        glProgramUniform4fv(m_program, m_locTFactor, 1, m_stages.textureFactor);
    }
}

GlProgramCache::~GlProgramCache() { ReleaseAll(); }

bool GlProgramCache::Init() {
    m_builtInVs = GlCompileStage(GL_VERTEX_SHADER, GlVertexStageSource(kGlFixedFunctionVertexSource),
                                 "the built-in vertex shader");
    m_builtInPs = GlCompileStage(GL_FRAGMENT_SHADER, GlPixelStageSource(kGlFixedFunctionPixelSource),
                                 "the built-in pixel shader");
    return m_builtInVs && m_builtInPs;
}

void GlProgramCache::ReleaseAll() {
    m_programs.clear();
    if (m_builtInVs) glDeleteShader(m_builtInVs);
    if (m_builtInPs) glDeleteShader(m_builtInPs);
    m_builtInVs = m_builtInPs = 0;
}

GlProgram* GlProgramCache::Get(std::uint32_t vsId, GLuint vs, std::uint32_t psId, GLuint ps) {
    const std::uint64_t key = (std::uint64_t(vsId) << 32) | psId;
    auto found = m_programs.find(key);
    if (found != m_programs.end()) return found->second.get();
    GLuint program = glCreateProgram();
    glAttachShader(program, vsId ? vs : m_builtInVs);
    glAttachShader(program, psId ? ps : m_builtInPs);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        DebugPrintf("GL device: shader link error: %s", log.data());
        glDeleteProgram(program);
        return nullptr;
    }
    auto entry = std::make_unique<GlProgram>(program);
    GlProgram* result = entry.get();
    m_programs.emplace(key, std::move(entry));
    return result;
}

void GlProgramCache::ForgetShader(std::uint32_t id) {
    for (auto it = m_programs.begin(); it != m_programs.end();) {
        if (std::uint32_t(it->first >> 32) == id || std::uint32_t(it->first) == id)
            it = m_programs.erase(it);
        else
            ++it;
    }
}
