// Vertex layouts: an FVF code or a vertex declaration turned into GL attribute formats at the
// attribute locations of the GLSL contract (position 0, normal 1, colours 2 and 3, texture
// coordinates 4..11).
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d/d3d9_types.h"

enum GlAttributeLocation {
    kGlAttribPosition = 0,
    kGlAttribNormal = 1,
    kGlAttribColor0 = 2,
    kGlAttribColor1 = 3,
    kGlAttribTexCoord0 = 4,
    kGlAttribCount = 12,
};

struct GlVertexAttribute {
    GLint size;  // 1..4, or GL_BGRA for D3DCOLOR
    GLenum type;
    GLboolean normalized;
    UINT stream;
    UINT offset;
};

struct GlVertexLayout {
    bool present[kGlAttribCount] = {};
    GlVertexAttribute attributes[kGlAttribCount] = {};
    bool pretransformed = false;  // XYZRHW / POSITIONT: positions are pixels
    UINT fvfStride = 0;           // the vertex size of an FVF layout (0 for declarations)
};

// False for codes and declarations the device cannot draw (the reason is not reported here).
bool GlLayoutFromFVF(DWORD fvf, GlVertexLayout* pLayout);
bool GlLayoutFromDeclaration(const D3DVERTEXELEMENT9* pElements, GlVertexLayout* pLayout);
