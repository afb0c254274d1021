// The final-composite programs of the glare renderer: scene x exposure + glare + ghosts,
// vignetted, optionally gamma-corrected, written into the displayed target.
//
// What it is for: RG_SHADERSET, the six variants of that one program (scene and work encodings
// RGB/RGB, RGBE8Q/RGBE8Q, RGBS16/RGB; linear output for hardware sRGB writes or gamma 1/2.2 in
// the program), as GLSL pixel programs of the device contract in platform/d3d/d3d9.h.
// What it is not: the choice of variant or the constants; CRenderGlare::RestoreGlare makes both.
// How it is used: the owner describes its set with RestoreGlareShaderEntries and builds,
// forwards and deletes it with the shader-set functions of hdr/pixel_shader_set.h. Samplers
// s0 scene, s1 glare, s2 ghosts; t0 scene coordinates, t1 glare and ghost coordinates, t2 the
// centred position (-0.5 .. 0.5); c0 exposure, c1 glare factor, c2 ghost factor, c3 the centre
// level of the vignette (x components).
#pragma once

#include <cstddef>

#include "hdr/pixel_shader_set.h"

struct RG_SHADERSET {
    CPixelShader* m_pRG_RestoreGlare_RGB_RGB;
    CPixelShader* m_pRG_RestoreGlare_RGB_SRGB;
    CPixelShader* m_pRG_RestoreGlare_RGBE8Q_RGB;
    CPixelShader* m_pRG_RestoreGlare_RGBE8Q_SRGB;
    CPixelShader* m_pRG_RestoreGlare_RGBS16_RGB;
    CPixelShader* m_pRG_RestoreGlare_RGBS16_SRGB;
};

constexpr size_t RG_SHADER_COUNT = 6;

// The set's members in building order with their instance names and programs.
void RestoreGlareShaderEntries(RG_SHADERSET& set, PixelShaderSetEntry aEntries[RG_SHADER_COUNT]);
