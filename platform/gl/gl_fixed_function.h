// The built-in shaders used when no vertex or pixel shader is set (GLSL-contract sources).
//
// Vertex: XYZRHW positions are pixels of the render target, mapped through the current viewport
// to clip space; XYZ positions are clip space as given. Pixel: texture stages 0 and 1 evaluate
// the fixed-function subset of d3d9.h; the stages' operations are constants of the program (one
// program for each combination met), the texture factor is a uniform.
#pragma once

#include <cstdint>
#include <string>

#include "platform/d3d/d3d9_types.h"

extern const char* const kGlFixedFunctionVertexSource;

constexpr int GL_FIXED_FUNCTION_OPS = 16;

// The built-in pixel shader's source for these stage operations (GlFixedFunctionStages::ops).
std::string GlFixedFunctionPixelSource(const std::int32_t (&ops)[GL_FIXED_FUNCTION_OPS]);

// The built-in pixel shader's inputs, from the texture-stage states of stages 0 and 1.
struct GlFixedFunctionStages {
    // per stage: colour (op, arg1, arg2, coordinate index), alpha (op, arg1, arg2, texture bound)
    std::int32_t ops[GL_FIXED_FUNCTION_OPS];
    float textureFactor[4];
};
// textureMask: bit N set when stage N has a texture (a stage without one reads white, as on Direct3D).
GlFixedFunctionStages GlMakeFixedFunctionStages(const DWORD (*stageStates)[D3DTSS_MAX], DWORD textureFactor,
                                                unsigned textureMask);
