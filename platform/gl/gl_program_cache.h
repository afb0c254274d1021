// Linked programs for each pair (vertex shader or built-in) × (pixel shader or built-in), made
// on first use and kept; each program remembers the uniform values it last received, so that
// constants and device values are uploaded only when they changed.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/gl/gl_fixed_function.h"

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
    std::int32_t alphaFunc;
    float alphaRef;
    std::int32_t srgbWrite;
    std::int32_t pretransformed;
    const GlFixedFunctionStages* stages;  // null when a pixel shader is set
};

class GlProgram {
public:
    explicit GlProgram(GLuint program);
    ~GlProgram();
    GLuint Name() const { return m_program; }
    void Update(const GlProgramInputs& in);

private:
    GLuint m_program;
    GLint m_locVc, m_locC, m_locViewport, m_locAlphaFunc, m_locAlphaRef, m_locSrgb, m_locPre, m_locStages, m_locTFactor;
    std::uint64_t m_vertexGeneration = ~0ull, m_pixelGeneration = ~0ull;
    float m_viewport[4] = {-1, -1, -1, -1};
    std::int32_t m_alphaFunc = -1, m_srgb = -1, m_pre = -1;
    float m_alphaRef = -1;
    GlFixedFunctionStages m_stages{};
    bool m_bStagesSet = false;
};

class GlProgramCache {
public:
    GlProgramCache() = default;
    ~GlProgramCache();
    // Compiles the built-in shaders; false (with a debug text) if the driver rejects them.
    bool Init();
    // id 0 with shader 0 selects the built-in shader of that stage. Null if linking fails.
    GlProgram* Get(std::uint32_t vsId, GLuint vs, std::uint32_t psId, GLuint ps);
    void ForgetShader(std::uint32_t id);
    void ReleaseAll();

private:
    GLuint m_builtInVs = 0, m_builtInPs = 0;
    std::unordered_map<std::uint64_t, std::unique_ptr<GlProgram>> m_programs;
};
