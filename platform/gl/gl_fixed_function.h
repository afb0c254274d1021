// The built-in shaders used when no vertex or pixel shader is set (GLSL-contract sources).
//
// Vertex: XYZRHW positions are pixels of the render target, mapped through the current viewport
// to clip space; XYZ positions are clip space as given. Pixel: texture stages 0 and 1 evaluate
// the fixed-function subset of d3d9.h from uniforms (one program for every combination).
#pragma once

#include <cstdint>

#include "platform/d3d/d3d9_types.h"

extern const char* const kGlFixedFunctionVertexSource;
extern const char* const kGlFixedFunctionPixelSource;

// Uniform values of the built-in pixel shader, from the texture-stage states of stages 0 and 1.
struct GlFixedFunctionStages {
    // per stage: colour (op, arg1, arg2, coordinate index), alpha (op, arg1, arg2, texture bound)
    std::int32_t ops[16];
    float textureFactor[4];
    bool operator!=(const GlFixedFunctionStages& o) const;
};
// textureMask: bit N set when stage N has a texture (a stage without one reads white, as on Direct3D).
GlFixedFunctionStages GlMakeFixedFunctionStages(const DWORD (*stageStates)[D3DTSS_MAX], DWORD textureFactor,
                                                unsigned textureMask);
