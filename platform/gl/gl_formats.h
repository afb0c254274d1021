// The table of Direct3D formats the GL device supports and how each maps onto GL.
//
// What it is for: one row per D3DFORMAT with the GL internal format, the client-memory
// transfer format/type that reproduces the Direct3D memory layout byte for byte, the sampling
// swizzle (A8 samples as black with alpha, missing channels read as 1) and the properties the
// profiles and the device ask about.
// What it is not: a capability answer (that is gl_profiles, which also asks the driver).
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d/d3d9_types.h"

enum class GlFormatClass {
    Unorm8,   // 8-bit channels (A8R8G8B8 and relatives)
    Unorm16,  // A16B16G16R16
    Float,    // half and single float colour formats
    Small,    // A8, A4R4G4B4: textures only
    Depth,
};

struct GlFormatInfo {
    D3DFORMAT format;
    const char* name;
    GLenum internalFormat;
    GLenum transferFormat;  // client-memory layout for uploads and read-backs
    GLenum transferType;
    UINT bytesPerPixel;
    GLint swizzle[4];  // texture swizzle R, G, B, A
    GlFormatClass cls;
    bool colorRenderable;  // may be a render target
    bool hasStencil;
    UINT depthBits;
};

// Null for formats the device does not know.
const GlFormatInfo* FindGlFormat(D3DFORMAT format);
