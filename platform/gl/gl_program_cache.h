// Linked programs for each vertex shader (or the built-in one) × pixel shader (or the built-in
// one) × the pixel epilogue and built-in stage operations compiled into it, made on first use
// and kept; each program remembers the uniform values it last received, so that constants and
// device values are uploaded only when they changed.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gl/gl_fixed_function.h"
#include "platform/gl/gl_glsl_contract.h"

// What selects a program: the shaders' ids (0 = built-in), the pixel epilogue, and with the
// built-in pixel shader its stage operations (all zero with a pixel shader).
struct GlProgramKey {
    std::uint32_t vsId = 0, psId = 0;
    GlPixelEpilogue epilogue;
    std::int32_t ops[GL_FIXED_FUNCTION_OPS] = {};
    bool operator==(const GlProgramKey& o) const;
};
struct GlProgramKeyHash {
    size_t operator()(const GlProgramKey& key) const;
};

// The values a draw hands to its program. Constant arrays carry a generation that changes on
// every SetXShaderConstantF, and the number of registers ever written.
struct GlProgramInputs {
    const float* vertexConstants;
    std::uint64_t vertexGeneration;
    UINT vertexCount;
    const float* pixelConstants;
    std::uint64_t pixelGeneration;
    UINT pixelCount;
    float viewport[4];  // x, y, width, height
    float alphaRef;
    std::int32_t pretransformed;
    const float* textureFactor;  // the built-in pixel shader's RGBA; null when a pixel shader is set
};

class GlProgram {
public:
    explicit GlProgram(GLuint program);
    ~GlProgram();
    GLuint Name() const { return m_program; }
    // Bit N set: the program's sampler sN is a usampler2DArray (it reads a cube's faces as layers).
    unsigned FaceArrayStages() const { return m_faceArrayStages; }
    void Update(const GlProgramInputs& in);

private:
    GLuint m_program;
    GLint m_locVc, m_locC, m_locViewport, m_locAlphaRef, m_locPre, m_locTFactor;
    unsigned m_faceArrayStages = 0;
    std::uint64_t m_vertexGeneration = ~0ull, m_pixelGeneration = ~0ull;
    float m_viewport[4] = {-1, -1, -1, -1};
    std::int32_t m_pre = -1;
    float m_alphaRef = -1;
    float m_textureFactor[4] = {-1, -1, -1, -1};
};

class GlProgramCache {
public:
    GlProgramCache() = default;
    ~GlProgramCache();
    // Compiles the built-in shaders; false (with a debug text) if the driver rejects them.
    bool Init();
    // A pixel shader's source, kept for the epilogues it is compiled with besides the default.
    void AddPixelSource(std::uint32_t id, const char* source);
    // vs and ps are the shader objects of key.vsId and key.psId (0 for the built-in ones; ps
    // compiled with the default epilogue). Null if a compile or the link fails.
    GlProgram* Get(const GlProgramKey& key, GLuint vs, GLuint ps);
    void ForgetShader(std::uint32_t id);
    void ReleaseAll();

private:
    GLuint PixelStage(const GlProgramKey& key, GLuint ps);

    GLuint m_builtInVs = 0;
    std::unordered_map<std::uint32_t, std::string> m_pixelSources;
    // Pixel stages compiled here (the built-in one, and pixel shaders with another epilogue), by
    // key with vsId 0.
    std::unordered_map<GlProgramKey, GLuint, GlProgramKeyHash> m_pixelStages;
    std::unordered_map<GlProgramKey, std::unique_ptr<GlProgram>, GlProgramKeyHash> m_programs;
};
