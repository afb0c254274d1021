// Direct3D render states turned into GL state (through the shadow, so unchanged values cost no
// GL call): depth, culling, fill mode, blending, colour mask, stencil and depth bias. The scissor
// rectangle, the viewport and the states applied in the pixel epilogue (alpha test, sRGB write)
// are set by the draw path.
#pragma once

#include "platform/d3d/d3d9_types.h"
#include "platform/gl/gl_state_shadow.h"

// The glFrontFace the device sets once, and which D3DCULL value culls which GL face with it.
extern const GLenum kGlFrontFace;
void GlApplyRenderStates(const DWORD* rs, UINT depthBits, GlStateShadow& shadow);
// D3DCMPFUNC to GL (D3DCMP_ALWAYS for unknown values).
GLenum GlCompareFunc(DWORD func);
