// Shader sets: groups of CPixelShader pointers owned by one object (single members and arrays
// indexed by encoding numbers), built, forwarded and released by one rule.
//
// What it is for: an owner describes its set once as a table of entries (where the pointer
// lives, its debug instance name, its program or none) and uses these functions for building,
// the four device callbacks and release, so every set behaves the same.
// What it is not: a choice of shader; a pass picks the member matching the encodings it reads
// and writes.
// How it is used:
//   const PixelShaderSetEntry aSet[] = {{&m_set.pCopy, "CTexUtil::m_pCopy", s_szCopy}, ...};
//   hr = BuildPixelShaderSet(aSet, n);   ... ForwardPixelShaderSet(aSet, n, &CPixelShader::...) ...
//   DeletePixelShaderSet(aSet, n);
#pragma once

#include <cstddef>

#include "hdr/pixel_shader.h"

struct PixelShaderSetEntry {
    CPixelShader** ppShader;  // the member pointer in the owner's structure
    const char* pszName;      // debug instance name, or null
    const char* pszFunction;  // NUL-terminated GLSL source, or null for a member without program
};

// Constructs every member first, in table order; then gives each member with a program its
// program, in table order. The first failure stops the building and is returned; the members
// built so far stay (DeletePixelShaderSet releases them).
HRESULT BuildPixelShaderSet(const PixelShaderSetEntry* pEntries, size_t nCount);

// Forwards InitDeviceObjects to every present member; the first failure stops and is returned.
HRESULT InitPixelShaderSet(const PixelShaderSetEntry* pEntries, size_t nCount, IDirect3DDevice9* pd3dDevice);
// Forwards one of the argument-less device callbacks (Delete, Restore, Invalidate) the same way.
HRESULT ForwardPixelShaderSet(const PixelShaderSetEntry* pEntries, size_t nCount,
                              HRESULT (CPixelShader::*pfnCallback)());

// Deletes every member and nulls its pointer; each deletion unbinds and releases its shader.
void DeletePixelShaderSet(const PixelShaderSetEntry* pEntries, size_t nCount);
