/*
 * Builds linked GL programs on demand and keeps them in two layers: pixel stages keyed without the
 * vertex shader, and whole programs keyed by everything. Get looks for a program, and on a miss
 * obtains a pixel stage, links it with a vertex stage and stores the result. Init must succeed
 * before a key with vsId 0 is used, and AddPixelSource must precede the first use of a pixel
 * shader with a non-default epilogue. GlProgram then uploads only values that differ from those it
 * last sent.
 */
#include "platform/gl/gl_program_cache.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/os/debug_output.h"

// A field added to the key must be compared here, or two different programs would share one entry.
// Leaving it out of the hash would only cost extra collisions. The memcmp is exact because ops
// holds plain integers without padding.
bool GlProgramKey::operator==(const GlProgramKey& o) const {
    return vsId == o.vsId && psId == o.psId && epilogue == o.epilogue && std::memcmp(ops, o.ops, sizeof ops) == 0;
}

size_t GlProgramKeyHash::operator()(const GlProgramKey& key) const {
    // FNV-1a over the fields.
    std::uint64_t h = 1469598103934665603ull;
    // Mixes whole 32-bit values rather than bytes. Each step depends on the one before, so the
    // order of the fields matters.
    auto mix = [&h](std::uint32_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(key.vsId);
    mix(key.psId);
    mix(std::uint32_t(key.epilogue.alphaFunc));
    mix(std::uint32_t(key.epilogue.srgbWrite));
    for (std::int32_t op : key.ops) mix(std::uint32_t(op));
    return size_t(h);
}

// Takes ownership of a linked program and looks up its uniforms once. GL gives -1 for a name that
// the program lacks or that the linker dropped.
GlProgram::GlProgram(GLuint program)
    : m_program(program),
      m_locVc(glGetUniformLocation(program, "vc")),
      m_locC(glGetUniformLocation(program, "c")),
      m_locViewport(glGetUniformLocation(program, "gf_Viewport")),
      m_locAlphaRef(glGetUniformLocation(program, "gf_AlphaRef")),
      m_locPre(glGetUniformLocation(program, "gf_PreTransformed")),
      m_locTFactor(glGetUniformLocation(program, "gf_TextureFactor")) {
    // Samplers sN read texture stage N; fixed once here, with the stages read as face arrays.
    for (int unit = 0; unit < 16; ++unit) {
        const std::string name = "s" + std::to_string(unit);
        GLint loc = glGetUniformLocation(program, name.c_str());
        if (loc < 0) continue;
        glProgramUniform1i(program, loc, unit);
        // The resource index is not the uniform location, so the type query needs its own lookup.
        const GLuint index = glGetProgramResourceIndex(program, GL_UNIFORM, name.c_str());
        const GLenum property = GL_TYPE;
        GLint type = 0;
        glGetProgramResourceiv(program, GL_UNIFORM, index, 1, &property, 1, nullptr, &type);
        // If only s0 and s3 are face arrays, the mask is 1 + 8 = 9.
        if (type == GL_UNSIGNED_INT_SAMPLER_2D_ARRAY) m_faceArrayStages |= 1u << unit;
    }
}

GlProgram::~GlProgram() {
    if (m_program) glDeleteProgram(m_program);
}

// Sets uniforms by program name, so the program need not be bound. The remembered generations
// start at ~0, which makes the first call upload.
void GlProgram::Update(const GlProgramInputs& in) {
    if (m_locVc >= 0 && m_vertexGeneration != in.vertexGeneration) {
        // With no registers written there is nothing to send, yet the generation is still
        // recorded.
        if (in.vertexCount) glProgramUniform4fv(m_program, m_locVc, GLsizei(in.vertexCount), in.vertexConstants);
        m_vertexGeneration = in.vertexGeneration;
    }
    if (m_locC >= 0 && m_pixelGeneration != in.pixelGeneration) {
        if (in.pixelCount) glProgramUniform4fv(m_program, m_locC, GLsizei(in.pixelCount), in.pixelConstants);
        m_pixelGeneration = in.pixelGeneration;
    }
    // The remembered viewport starts at -1, so the first real one differs and is sent. No location
    // test is needed, because GL ignores location -1.
    if (std::memcmp(m_viewport, in.viewport, sizeof m_viewport) != 0) {
        std::memcpy(m_viewport, in.viewport, sizeof m_viewport);
        glProgramUniform4fv(m_program, m_locViewport, 1, m_viewport);
    }
    if (m_locAlphaRef >= 0 && m_alphaRef != in.alphaRef) {
        m_alphaRef = in.alphaRef;
        glProgramUniform1f(m_program, m_locAlphaRef, m_alphaRef);
    }
    if (m_locPre >= 0 && m_pre != in.pretransformed) {
        m_pre = in.pretransformed;
        glProgramUniform1i(m_program, m_locPre, m_pre);
    }
    if (m_locTFactor >= 0 && in.textureFactor &&
        std::memcmp(m_textureFactor, in.textureFactor, sizeof m_textureFactor) != 0) {
        std::memcpy(m_textureFactor, in.textureFactor, sizeof m_textureFactor);
        glProgramUniform4fv(m_program, m_locTFactor, 1, m_textureFactor);
    }
}

GlProgramCache::~GlProgramCache() { ReleaseAll(); }

bool GlProgramCache::Init() {
    m_builtInVs = GlCompileStage(GL_VERTEX_SHADER, GlVertexStageSource(kGlFixedFunctionVertexSource),
                                 "the built-in vertex shader");
    // The built-in pixel shader with every stage off, so that a driver rejecting it fails here.
    return m_builtInVs && PixelStage(GlProgramKey{}, 0);
}

// Clearing m_programs runs the GlProgram destructors, so a context must be current while any
// remain. Pixel sources go too and must be added again before reuse. A second call finds nothing
// to delete.
void GlProgramCache::ReleaseAll() {
    m_programs.clear();
    for (auto& stage : m_pixelStages) glDeleteShader(stage.second);
    m_pixelStages.clear();
    m_pixelSources.clear();
    if (m_builtInVs) glDeleteShader(m_builtInVs);
    m_builtInVs = 0;
}

void GlProgramCache::AddPixelSource(std::uint32_t id, const char* source) { m_pixelSources[id] = source; }

GLuint GlProgramCache::PixelStage(const GlProgramKey& key, GLuint ps) {
    // The shader object itself was compiled with the default epilogue.
    if (key.psId != 0 && key.epilogue == GlPixelEpilogue{}) return ps;
    // Dropping vsId lets vertex shaders share a stage: keys with vsId 1 and 2, both with psId 7
    // and the same non-default epilogue, compile it once.
    GlProgramKey stageKey = key;
    stageKey.vsId = 0;
    auto found = m_pixelStages.find(stageKey);
    if (found != m_pixelStages.end()) return found->second;
    GLuint shader = 0;
    if (key.psId == 0) {
        shader = GlCompileStage(GL_FRAGMENT_SHADER,
                                GlPixelStageSource(GlFixedFunctionPixelSource(key.ops).c_str(), key.epilogue),
                                "the built-in pixel shader");
    } else {
        auto source = m_pixelSources.find(key.psId);
        if (source == m_pixelSources.end()) return 0;
        shader = GlCompileStage(GL_FRAGMENT_SHADER, GlPixelStageSource(source->second.c_str(), key.epilogue),
                                "pixel shader");
    }
    // A failed compile is not stored, so the next request tries again.
    if (shader) m_pixelStages.emplace(stageKey, shader);
    return shader;
}

// The cache owns the returned program. The pointer survives growth of the map, but not
// ForgetShader for either of its shaders, nor ReleaseAll.
GlProgram* GlProgramCache::Get(const GlProgramKey& key, GLuint vs, GLuint ps) {
    auto found = m_programs.find(key);
    if (found != m_programs.end()) return found->second.get();
    const GLuint pixelStage = PixelStage(key, ps);
    if (!pixelStage) return nullptr;
    GLuint program = glCreateProgram();
    glAttachShader(program, key.vsId ? vs : m_builtInVs);
    glAttachShader(program, pixelStage);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        // At least one zero byte keeps the text terminated when the driver gives no log.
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

// The id is matched against both shader kinds, so vertex and pixel shaders must draw their ids
// from one series. It must not be 0, which would match the built-in stages.
void GlProgramCache::ForgetShader(std::uint32_t id) {
    for (auto it = m_programs.begin(); it != m_programs.end();) {
        if (it->first.vsId == id || it->first.psId == id)
            it = m_programs.erase(it);
        else
            ++it;
    }
    for (auto it = m_pixelStages.begin(); it != m_pixelStages.end();) {
        if (it->first.psId == id) {
            glDeleteShader(it->second);
            it = m_pixelStages.erase(it);
        } else {
            ++it;
        }
    }
    m_pixelSources.erase(id);
}
