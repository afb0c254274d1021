// The device interfaces of our Direct3D-9-shaped API.
//
// What it is for: the objects the renderer draws with (device, textures, surfaces, buffers,
// shaders, vertex declarations), with the behaviour of the Direct3D 9 device the program was
// designed for. The OpenGL implementation lives in platform/gl/ and is created through
// platform/gl/gl_device_factory.h.
// What it is not: COM. Objects are reference counted with AddRef/Release; there is no
// QueryInterface and no aggregation.
//
// Conventions every implementation keeps (they are set in one place in the GL device):
// - Depth runs 0..1; texture row 0 and render-target row 0 are the top row; texture coordinate
//   (0, 0) is the top-left corner of texel (0, 0).
// - Pixel centres as on Direct3D 9: a pre-transformed (D3DFVF_XYZRHW) vertex at (x, y) lands on
//   screen position (x, y) where pixel (i, j) has its centre at (i, j); clip-space geometry maps
//   NDC -1 to the centre of pixel 0. The callers' "-0.5" offsets therefore land texel centres on
//   pixel centres.
// - Culling as Direct3D defines it for the vertices as given (D3DCULL_CCW culls triangles that
//   appear counter-clockwise on screen).
// - Without a vertex shader: XYZRHW vertices are in pixels of the current viewport; XYZ vertices
//   are taken as clip-space positions (world, view and projection are identity; this program
//   sets no fixed-function transforms).
// - Without a pixel shader: texture stages 0 and 1 evaluate the fixed-function subset
//   (DISABLE, SELECTARG1/2, MODULATE, MODULATE2X/4X, ADD, SUBTRACT over DIFFUSE, CURRENT, TEXTURE,
//   TFACTOR, with COMPLEMENT and ALPHAREPLICATE).
// - D3DPOOL_DEFAULT objects must be released before Reset: Reset fails with D3DERR_INVALIDCALL
//   while any default-pool object made by the caller is alive, or while the caller still holds
//   a reference to the back buffer or the automatic depth-stencil surface.
// - GetRenderTargetData starts an asynchronous copy into a system-memory surface; LockRect on
//   that surface with D3DLOCK_DONOTWAIT answers D3DERR_WASSTILLDRAWING until the copy arrived.
//   A target last drawn before the current BeginScene is copied at once.
// - Render targets 1 .. NumSimultaneousRTs - 1 (at most 3) stay bound until set to null, as on
//   Direct3D 9: they must have target 0's size, receive oC1..oC3, and Clear clears them too.
// - A stage whose D3DSAMP_MIPFILTER is D3DTEXF_NONE reads the one level D3DSAMP_MAXMIPLEVEL of
//   its texture (clamped to the last level); shaders see it as the texture's only level
//   (texelFetch(sN, p, 0), textureSize(sN, 0)). Beyond Direct3D 9, that stage may read a texture
//   while another of its levels is a render target (a reduction writing level k + 1 from level
//   k). A stage that can read a level being rendered to (its level, or any level with a mip
//   filter) is misuse and reported.
//
// Shader objects hold GLSL source (see the GLSL contract below) instead of token streams.
//
// GLSL contract for shader source given to CreateVertexShader / CreatePixelShader (the device
// adds "#version 450 core" and the declarations below; the source must not repeat them):
//   vertex stage:   inputs  a_Position (location 0), a_Normal (1), a_Color0 (2, diffuse),
//                           a_Color1 (3, specular), a_TexCoord0..a_TexCoord7 (4..11), all vec4
//                           (missing components read as 0, 0, 0, 1);
//                   constants  uniform vec4 vc[256]   (SetVertexShaderConstantF registers);
//                   outputs t0..t7 (vec4 texture coordinates), v0, v1 (vec4 colours), and
//                           gl_Position in Direct3D clip space (the device applies the pixel-
//                           centre and orientation conventions after main() returns); beyond
//                           Direct3D 9's eight, t8..t15 carry further interpolated coordinates
//                           (the multiple-target passes interpolate every tap's coordinate).
//   pixel stage:    inputs  t0..t15, v0, v1 (vec4); constants  uniform vec4 c[224];
//                   samplers: the source declares "uniform sampler2D sN;",
//                           "uniform samplerCube sN;" or "uniform usampler2DArray sN;" for
//                           N = 0..15 and the device binds sN to texture stage N; a
//                           usampler2DArray reads the cube texture of its stage as its six faces
//                           (layer = D3DCUBEMAP_FACES) of the one level D3DSAMP_MAXMIPLEVEL,
//                           whatever the filters, each texel as its stored bits: one 32-bit
//                           word (.x) for a 4-byte format, two (.xy, low bytes first) for an
//                           8-byte one, by texelFetch(sN, ivec3(x, y, face), 0);
//                   output: write vec4 oC0 (colour of target 0) and, for render targets 1..3
//                           (D3DCAPS9.NumSimultaneousRTs of the profile), oC1..oC3.
//                   Alpha test (on oC0) and sRGB writes (on every target) are applied by the
//                   device after main() returns.
#pragma once

#include <string>

#include "platform/d3d/d3d9_types.h"

// The constant registers of the two shader stages (the vc[] and c[] arrays of the contract
// above); macros, so that the GLSL declarations can spell the same numbers.
#define D3D_VERTEX_SHADER_CONSTANTS 256
#define D3D_PIXEL_SHADER_CONSTANTS 224

class IDirect3DDevice9;

class IUnknown {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

class IDirect3DResource9 : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual D3DRESOURCETYPE GetType() = 0;
};

class IDirect3DSurface9 : public IDirect3DResource9 {
public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC* pDesc) = 0;
    virtual HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

class IDirect3DBaseTexture9 : public IDirect3DResource9 {
public:
    virtual DWORD GetLevelCount() = 0;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
    virtual HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) = 0;
    virtual HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
    virtual HRESULT UnlockRect(UINT Level) = 0;
};

class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level, IDirect3DSurface9** ppCubeMapSurface) = 0;
    virtual HRESULT LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                             DWORD Flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) = 0;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
public:
    virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
public:
    virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) = 0;
};

class IDirect3DVertexDeclaration9 : public IUnknown {
public:
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) = 0;
};

class IDirect3DVertexShader9 : public IUnknown {};
class IDirect3DPixelShader9 : public IUnknown {};

// A device query. Issue(D3DISSUE_END) marks the point in the command stream; GetData answers
// S_FALSE until the device has reached it and S_OK with the answer afterwards (D3DGETDATA_FLUSH
// submits pending commands first, so that polling with it always ends). pData may be null with
// Size 0 to ask for readiness only. TIMESTAMPDISJOINT also takes D3DISSUE_BEGIN. GetData on a
// query never issued, or with Size below GetDataSize, answers D3DERR_INVALIDCALL.
class IDirect3DQuery9 : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual D3DQUERYTYPE GetType() = 0;
    virtual DWORD GetDataSize() = 0;
    virtual HRESULT Issue(DWORD dwIssueFlags) = 0;
    virtual HRESULT GetData(void* pData, DWORD dwSize, DWORD dwGetDataFlags) = 0;
};

class IDirect3DDevice9 : public IUnknown {
public:
    // -- device --
    virtual HRESULT GetDeviceCaps(D3DCAPS9* pCaps) = 0;
    // The IDirect3D9::CheckDeviceFormat question for this device's adapter and display format:
    // D3D_OK when the profile and the driver both support Format for Usage as RType.
    virtual HRESULT CheckDeviceFormat(DWORD Usage, D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) = 0;
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) = 0;
    virtual HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                            const void* pDirtyRegion) = 0;
    virtual HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                                  IDirect3DSurface9** ppBackBuffer) = 0;

    // -- resources --
    virtual HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) = 0;
    virtual HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                      IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle) = 0;
    virtual HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                       IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) = 0;
    virtual HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                      IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) = 0;
    virtual HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                       DWORD MultisampleQuality, BOOL Lockable, IDirect3DSurface9** ppSurface,
                                       HANDLE* pSharedHandle) = 0;
    virtual HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                              D3DMULTISAMPLE_TYPE MultiSample, DWORD MultisampleQuality, BOOL Discard,
                                              IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) = 0;
    virtual HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                                IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) = 0;
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                            IDirect3DVertexDeclaration9** ppDecl) = 0;
    // pFunction is GLSL source text (NUL-terminated) following the contract above. A compile
    // error returns D3DERR_INVALIDCALL; the compiler's messages go to the debug output and, when
    // pCompileLog is given, into it: one line each, "line N: text" where a message names line N
    // of pFunction.
    virtual HRESULT CreateVertexShader(const char* pFunction, IDirect3DVertexShader9** ppShader,
                                       std::string* pCompileLog = nullptr) = 0;
    virtual HRESULT CreatePixelShader(const char* pFunction, IDirect3DPixelShader9** ppShader,
                                      std::string* pCompileLog = nullptr) = 0;
    // D3DERR_NOTAVAILABLE for a type the device cannot answer; with ppQuery null only that
    // question is answered (D3D_OK when supported).
    virtual HRESULT CreateQuery(D3DQUERYTYPE Type, IDirect3DQuery9** ppQuery) = 0;

    // -- targets --
    virtual HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) = 0;
    virtual HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) = 0;
    virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) = 0;
    // D3DERR_NOTFOUND when no depth-stencil surface is bound.
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) = 0;
    virtual HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) = 0;
    virtual HRESULT StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                                IDirect3DSurface9* pDestSurface, const RECT* pDestRect,
                                D3DTEXTUREFILTERTYPE Filter) = 0;
    virtual HRESULT ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect, D3DCOLOR color) = 0;
    virtual HRESULT Clear(DWORD Count, const RECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) = 0;

    // -- state --
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // A named group of the calls that follow, until the matching EndDebugGroup (what D3DPERF
    // events are on Direct3D 9; GL debug groups here), so that a frame capture shows the frame's
    // stages and passes by name. pszName is kept only for the call. BeginDebugGroup returns the
    // level the group starts at (0 for the outermost), EndDebugGroup the number still open; -1
    // where a device has no groups (the default) or for an EndDebugGroup with none open.
    virtual int BeginDebugGroup(const char* pszName) { return -1; }
    virtual int EndDebugGroup() { return -1; }
    virtual HRESULT SetViewport(const D3DVIEWPORT9* pViewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* pViewport) = 0;
    virtual HRESULT SetScissorRect(const RECT* pRect) = 0;
    virtual HRESULT GetScissorRect(RECT* pRect) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) = 0;
    virtual HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) = 0;
    virtual HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) = 0;
    virtual HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) = 0;
    virtual HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) = 0;
    virtual HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) = 0;
    virtual HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) = 0;
    virtual HRESULT SetFVF(DWORD FVF) = 0;
    virtual HRESULT GetFVF(DWORD* pFVF) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) = 0;
    virtual HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                    UINT Stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) = 0;
    virtual HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) = 0;
    virtual HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) = 0;
    virtual HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) = 0;

    // -- drawing --
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                         UINT NumVertices, UINT StartIndex, UINT PrimCount) = 0;
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                    const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                           UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                           const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) = 0;
};

// Reference helper used throughout: releases and nulls.
template <class T>
inline void SafeRelease(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}
