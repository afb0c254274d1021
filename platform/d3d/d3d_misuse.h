// Named failures of the device layer: every call the GL device or the D3DX functions refuse
// because the caller misused them names what was wrong.
//
// One table holds every code with its fixed text. Misuse(code) writes the text (and an optional
// detail) to the debug output and returns D3DERR_INVALIDCALL, so a refusal reads
//     if (Width == 0) return Misuse(MisuseCode::ZeroSize, "%u x %u", Width, Height);
// The texts are for programmers reading the debug output; nothing but tests reads them back,
// and tests ask LastMisuse() for the code instead of parsing the text.
#pragma once

#include <iosfwd>

#include "platform/d3d/d3d9_types.h"

// X(code, text). Texts start with the layer that refuses ("GL device: ", "D3DX: ").
#define D3D_MISUSE_CODES(X) \
    /* arguments */ \
    X(NullArgument, "GL device: a pointer argument that must be given is null") \
    X(DeviceGone, "GL device: the object's device has been released") \
    X(UnknownProfile, "GL device: unknown device profile") \
    /* presentation and Reset */ \
    X(BackBufferFormat, "GL device: the back buffer must be X8R8G8B8 or A8R8G8B8") \
    X(BackBufferSize, "GL device: the back buffer has no size") \
    X(AutoDepthFormat, "GL device: the automatic depth-stencil format is not a depth format") \
    X(ResetWithDefaultPool, "GL device: Reset refused while default-pool objects are alive") \
    X(ResetWithBackBufferRef, \
      "GL device: Reset refused while the back buffer or the automatic depth surface is referenced") \
    X(BackBufferIndex, "GL device: there is one swap chain with one back buffer (index 0, 0)") \
    /* resource creation */ \
    X(UnknownFormat, "GL device: the device does not know the format") \
    X(ZeroSize, "GL device: a width, height or length of 0") \
    X(SizeBeyondLimit, "GL device: the size is beyond the device's largest texture") \
    X(RenderTargetPool, "GL device: a render-target texture must be in the default pool") \
    X(NonPow2Size, "GL device: the profile takes power-of-two texture sizes only") \
    X(FormatNotForUse, "GL device: the profile does not take the format for this use") \
    X(TooManyLevels, "GL device: more mip levels than the full chain of the size has") \
    X(IndexFormat, "GL device: the index format must be D3DFMT_INDEX16 or D3DFMT_INDEX32") \
    X(Index32NotAvailable, "GL device: the profile takes 16-bit indices only") \
    X(OffscreenPool, "GL device: an offscreen plain surface cannot be in the managed pool") \
    X(OffscreenDepth, "GL device: an offscreen plain surface cannot have a depth format") \
    X(DeclarationUnterminated, "GL device: the vertex declaration has no D3DDECL_END within 64 elements") \
    X(DeclarationUnreadable, "GL device: the vertex declaration has an element the device cannot read") \
    X(DeclarationArraySize, "GL device: the element array is smaller than the vertex declaration") \
    X(ShaderCompile, "GL device: shader compile error") \
    /* state */ \
    X(ViewportOutsideTarget, "GL device: the viewport is empty or reaches outside the render target") \
    X(ViewportDepthRange, "GL device: the viewport needs 0 <= MinZ <= MaxZ <= 1") \
    X(ScissorInverted, "GL device: the scissor rectangle's right or bottom lies before its left or top") \
    X(RenderStateRange, "GL device: the render state is beyond D3DRS_MAX") \
    X(SamplerRange, "GL device: the sampler index or sampler state is beyond the device's") \
    X(StageStateRange, "GL device: the texture stage or texture stage state is beyond the device's") \
    X(StreamRange, "GL device: the stream number is beyond the device's streams") \
    X(ShaderConstantRange, "GL device: the shader constants reach beyond the register file") \
    /* render targets and surface copies */ \
    X(RenderTargetIndex, "GL device: the render target index is beyond the profile's targets") \
    X(NotRenderTarget, "GL device: the surface is not a render target with an image") \
    X(RenderTargetSize, "GL device: a render target beyond index 0 must have target 0's size") \
    X(NotDepthSurface, "GL device: the depth-stencil surface is not a depth surface with an image") \
    X(ReadBackSurfaces, "GL device: GetRenderTargetData reads a render target into a lockable system-memory surface") \
    X(ReadBackMismatch, "GL device: GetRenderTargetData's surfaces differ in size or format") \
    X(StretchSurfaces, "GL device: StretchRect needs two different surfaces with images") \
    X(StretchDepthAndColor, "GL device: StretchRect between a depth and a colour surface") \
    X(RectOutsideSurface, "GL device: the rectangle is empty or reaches outside the surface") \
    X(FramebufferIncomplete, "GL device: the render targets do not make a complete framebuffer") \
    X(ColorFillSurface, "GL device: ColorFill needs a default-pool colour surface with an image") \
    X(ClearWithoutDepth, "GL device: Clear of depth or stencil without a depth-stencil surface") \
    X(ClearWithoutStencil, "GL device: Clear of stencil on a depth format without stencil") \
    X(ClearWithoutRects, "GL device: Clear with a rectangle count but no rectangles") \
    /* surfaces and textures */ \
    X(LockNotLockable, "GL device: LockRect on a render target or default-pool surface that cannot be locked") \
    X(DoubleLock, "GL device: LockRect on a surface that is already locked") \
    X(UnlockNotLocked, "GL device: UnlockRect on a surface that is not locked") \
    X(NoSuchLevel, "GL device: the texture has no such level or face") \
    /* draws */ \
    X(NoVertexFormat, "GL device: draw without a vertex format") \
    X(TextureIsTarget, "GL device: a texture bound to a stage is the current render target") \
    X(PrimitiveCount, "GL device: unknown primitive type or more primitives than a draw takes") \
    X(NoIndexBuffer, "GL device: DrawIndexedPrimitive without an index buffer") \
    X(IndexRange, "GL device: the draw reads indices beyond the index buffer") \
    X(ZeroStride, "GL device: a user-pointer draw with a vertex stride of 0") \
    X(VertexRange, "GL device: NumVertices or MinVertexIndex beyond the device's 0xFFFFFF") \
    X(ProgramLink, "GL device: the vertex and pixel shader do not link into a program") \
    /* queries */ \
    X(QueryIssueFlags, "GL device: Issue flags the query type does not take") \
    X(QueryNotIssued, "GL device: GetData on a query that was never issued") \
    X(QueryDataSize, "GL device: GetData's size does not fit the query's data") \
    /* buffers */ \
    X(BufferDoubleLock, "GL device: Lock on a buffer that is already locked") \
    X(BufferLockRange, "GL device: the Lock range reaches beyond the buffer") \
    X(BufferNotLocked, "GL device: Unlock on a buffer that is not locked") \
    /* D3DX functions */ \
    X(D3dxNullArgument, "D3DX: a pointer argument that must be given is null") \
    X(D3dxNotTexture, "D3DX: the object is neither a texture nor a cube texture") \
    X(D3dxFormat, "D3DX: the texel format is not one D3DX reads or writes") \
    X(D3dxImageMismatch, "D3DX: the image differs from the texture in format, shape, size or levels") \
    X(D3dxRectOutside, "D3DX: the rectangle is empty or reaches outside the surface") \
    X(D3dxFilter, "D3DX: the filter is not a D3DX_FILTER value") \
    X(D3dxSourceLevel, "D3DX: the source level is beyond the texture's levels") \
    X(D3dxMeshDoubleLock, "D3DX: the mesh buffer is already locked") \
    X(D3dxMeshNotLocked, "D3DX: the mesh buffer is not locked") \
    X(D3dxMeshSize, \
      "D3DX: a mesh needs faces, vertices, a vertex format with a position and indices that reach every vertex") \
    X(D3dxMeshNoNormals, "D3DX: the mesh's vertex format has no normal") \
    /* effects */ \
    X(EffectNoTechnique, "D3DX effect: no such technique") \
    X(EffectNoParameter, "D3DX effect: no parameter of that name and kind") \
    X(EffectArrayLength, "D3DX effect: more vectors than the parameter holds") \
    X(EffectTextureType, "D3DX effect: the texture's type (2D or cube) is not the parameter's") \
    X(EffectBegin, "D3DX effect: Begin without a technique or inside Begin") \
    X(EffectNotBegun, "D3DX effect: the call belongs between Begin and End") \
    X(EffectNoPass, "D3DX effect: no pass is open (BeginPass first)") \
    X(EffectPassIndex, "D3DX effect: the pass index is beyond the technique's passes")

enum class MisuseCode {
    None,
#define D3D_MISUSE_ENUM(code, text) code,
    D3D_MISUSE_CODES(D3D_MISUSE_ENUM)
#undef D3D_MISUSE_ENUM
};

// Writes the code's text, or "text: detail" with a printf-style detail, to the debug output,
// remembers the code for LastMisuse() and returns D3DERR_INVALIDCALL.
HRESULT Misuse(MisuseCode code);
HRESULT Misuse(MisuseCode code, const char* detailFormat, ...) __attribute__((format(printf, 2, 3)));

const char* MisuseText(MisuseCode code);
// The code's name as written in the table ("NullArgument"); "None" for none.
const char* MisuseName(MisuseCode code);

// The newest code Misuse reported on this thread since ClearLastMisuse (None if none): how
// tests see which check refused a call.
MisuseCode LastMisuse();
void ClearLastMisuse();

// Test frameworks print codes by name.
void PrintTo(MisuseCode code, std::ostream* os);
