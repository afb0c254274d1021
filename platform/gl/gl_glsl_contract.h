// The GLSL contract of d3d9.h made concrete: the preamble that declares the inputs, outputs and
// constants of each stage, and the device's own main() that calls the given main() and then
// applies the epilogue (vertex: the Direct3D 9 pixel-centre shift; pixel: alpha test and sRGB
// write). A "#line 1" before the given source keeps compile errors in its own line numbers.
#pragma once

#include <epoxy/gl.h>

#include <string>

std::string GlVertexStageSource(const char* source);
std::string GlPixelStageSource(const char* source);

// Compiles one stage; on failure writes the log (one debug text per error, "line N: …" relative
// to the given source), hands the same messages to pCompileLog (when given; one line each,
// without the device's prefix) and returns 0. `what` names the shader in the texts.
GLuint GlCompileStage(GLenum stage, const std::string& fullSource, const char* what,
                      std::string* pCompileLog = nullptr);
