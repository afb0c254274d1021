// The GLSL contract of d3d9.h made concrete: the preamble that declares the inputs, outputs and
// constants of each stage, and the device's own main() that calls the given main() and then
// applies the epilogue (vertex: the Direct3D 9 pixel-centre shift; pixel: alpha test and sRGB
// write). A "#line 1" before the given source keeps compile errors in its own line numbers.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>

#include "platform/d3d/d3d9_types.h"

// What a pixel program's epilogue is compiled for: the alpha test's comparison (a D3DCMPFUNC,
// ALWAYS while the test is off) and the sRGB conversion on write. They are constants of the
// program rather than uniforms because a software rasteriser runs both sides of a branch on a
// uniform; the device keeps one program for each combination it meets.
struct GlPixelEpilogue {
    std::int32_t alphaFunc = D3DCMP_ALWAYS;
    std::int32_t srgbWrite = 0;
    bool operator==(const GlPixelEpilogue& o) const { return alphaFunc == o.alphaFunc && srgbWrite == o.srgbWrite; }
};

std::string GlVertexStageSource(const char* source);
std::string GlPixelStageSource(const char* source, const GlPixelEpilogue& epilogue);

// Compiles one stage; on failure writes the log (one debug text per error, "line N: …" relative
// to the given source), hands the same messages to pCompileLog (when given; one line each,
// without the device's prefix) and returns 0. `what` names the shader in the texts.
GLuint GlCompileStage(GLenum stage, const std::string& fullSource, const char* what,
                      std::string* pCompileLog = nullptr);
