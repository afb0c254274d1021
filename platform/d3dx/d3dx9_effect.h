// ID3DXEffect: techniques, passes and named parameters over text effect files.
//
// What it is for: drawing with the program's two effect files. An effect file holds GLSL code,
// its parameters and a table of techniques (the file format is described in
// platform/d3dx/effect/effect_parser.h). The runtime sits on top of IDirect3DDevice9: parameters
// live in vertex/pixel constant registers and texture stages it assigns, and each pass sets its
// shaders, render states, sampler states, textures and constants through the device.
// What it is not: an HLSL compiler or a reader of compiled effect binaries; there are no
// annotations, state blocks, pools or parameter structures.
// How it is used: D3DXCreateEffectFromFileA, then handles from GetParameterByName(0, name) and
// GetTechniqueByName(name) (a name the file does not list gives a null handle; a name string
// may also be passed wherever a handle is expected), then per draw SetTechnique, Set*,
// Begin(&passes, flags), Pass(i) (or BeginPass(i)/EndPass) around each draw, End.
#pragma once

#include "platform/d3d/d3d9.h"
#include "platform/d3dx/d3dx9_buffer.h"
#include "platform/d3dx/d3dx9_math.h"

// Null means "not found"; otherwise a handle from this effect or a parameter/technique name.
using D3DXHANDLE = const char*;

struct D3DXMACRO {
    const char* Name;
    const char* Definition;
};

// Begin flags.
constexpr DWORD D3DXFX_DONOTSAVESTATE = 1;
constexpr DWORD D3DXFX_DONOTSAVESHADERSTATE = 2;
constexpr DWORD D3DXFX_DONOTSAVESAMPLERSTATE = 4;

struct D3DXEFFECT_DESC {
    const char* Creator;
    UINT Parameters;
    UINT Techniques;
    UINT Functions;
};

struct D3DXTECHNIQUE_DESC {
    const char* Name;
    UINT Passes;
    UINT Annotations;
};

class ID3DXEffectPool;
class ID3DXInclude;

class ID3DXEffect : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual HRESULT GetDesc(D3DXEFFECT_DESC* pDesc) = 0;
    virtual HRESULT GetTechniqueDesc(D3DXHANDLE hTechnique, D3DXTECHNIQUE_DESC* pDesc) = 0;

    // Parameters have no members: hParent must be null.
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE hParent, const char* pName) = 0;
    virtual D3DXHANDLE GetTechniqueByName(const char* pName) = 0;
    // Techniques in file order (variants of one declaration follow each other); null past the end.
    virtual D3DXHANDLE GetTechnique(UINT Index) = 0;

    virtual HRESULT SetTechnique(D3DXHANDLE hTechnique) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;

    // Numeric setters write the parameter's registers (a matrix fills 4 registers row by row;
    // SetVector writes the parameter's components from x on). D3DERR_INVALIDCALL for a null or
    // foreign handle and for a value that does not fit the parameter's type.
    virtual HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) = 0;
    virtual HRESULT SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) = 0;
    virtual HRESULT SetVectorArray(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector, UINT Count) = 0;
    virtual HRESULT SetFloat(D3DXHANDLE hParameter, FLOAT f) = 0;
    virtual HRESULT SetInt(D3DXHANDLE hParameter, INT n) = 0;
    virtual HRESULT SetBool(D3DXHANDLE hParameter, BOOL b) = 0;
    // Holds a reference until another texture (or null) is set or the effect is released.
    virtual HRESULT SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) = 0;
    virtual HRESULT GetVector(D3DXHANDLE hParameter, D3DXVECTOR4* pVector) = 0;
    virtual HRESULT GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) = 0;

    // Without D3DXFX_DONOTSAVESTATE, End restores the render states, sampler states, textures
    // and pixel shader the technique's passes changed (the vertex shader is reset to none).
    virtual HRESULT Begin(UINT* pPasses, DWORD Flags) = 0;
    virtual HRESULT BeginPass(UINT Pass) = 0;
    // The older name of BeginPass; a pass needs no EndPass before the next one.
    virtual HRESULT Pass(UINT Pass) = 0;
    // Sends the active pass's parameter values and textures to the device again (after Set*
    // calls inside a pass).
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;

    // Shaders live in no default pool, so nothing needs releasing around a reset.
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

// Reads the effect file pSrcFile (a path; "\" is accepted as separator). pDefines (an array
// ended by a null Name, or null) are added to every program. pInclude, Flags and pPool are
// ignored. Parse errors ("file(line): reason") go to the debug output and, when
// ppCompilationErrors is given, into a NUL-terminated text buffer. Shader programs compile on
// first use; their errors go to the debug output.
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* pDevice, const char* pSrcFile, const D3DXMACRO* pDefines,
                                  ID3DXInclude* pInclude, DWORD Flags, ID3DXEffectPool* pPool, ID3DXEffect** ppEffect,
                                  ID3DXBuffer** ppCompilationErrors);
// The same from text in memory; #include names are resolved against the current directory.
HRESULT D3DXCreateEffect(IDirect3DDevice9* pDevice, const void* pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines,
                         ID3DXInclude* pInclude, DWORD Flags, ID3DXEffectPool* pPool, ID3DXEffect** ppEffect,
                         ID3DXBuffer** ppCompilationErrors);
