// The OpenGL implementation of IDirect3DDevice9.
//
// What it is for: everything d3d9.h promises, on an OpenGL 4.5 core context (EGL surfaceless or
// an SDL window), with the Direct3D conventions set in one place (gl_device.cpp: clip control,
// pixel centres in the GLSL epilogue, culling in gl_render_states.cpp).
// What it is not: created directly; use gl_device_factory.h.
// Sources: gl_device.cpp (lifetime, capabilities, Reset, Present, resource creation),
// gl_device_targets.cpp (render targets, Clear, ColorFill, StretchRect, read-back),
// gl_device_state.cpp (state setters and getters, defaults), gl_device_draw.cpp (draws).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "platform/gl/gl_context.h"
#include "platform/gl/gl_device_factory.h"
#include "platform/gl/gl_fixed_function.h"
#include "platform/gl/gl_framebuffer_cache.h"
#include "platform/gl/gl_profiles.h"
#include "platform/gl/gl_program_cache.h"
#include "platform/gl/gl_samplers.h"
#include "platform/gl/gl_state_shadow.h"
#include "platform/gl/gl_stream_buffer.h"
#include "platform/gl/gl_vertex_layout.h"

// Keeps Direct3D's state in plain members and turns it into GL state when something is drawn. A
// draw checks its arguments, makes the context current and has PrepareDraw read those members: the
// vertex layout, render states, viewport, textures, shaders and constants. The results go through
// m_shadow, and the GL draw call follows. Programs come from m_programs under a key made of shader
// ids and some states, and user-pointer data travels through m_stream. Objects made by the device
// enter themselves in m_children.
class GlDeviceChild;
struct GlFormatInfo;
class GlSurface;
class GlVertexBuffer;
class GlIndexBuffer;
class GlVertexDeclaration;
// One template covers both shader kinds. ApplyProgram relies on two members of it: Id(), which
// goes into the program key, and Shader(), the GL name to link with.
template <class Interface>
class GlShaderObject;
using GlVertexShader = GlShaderObject<IDirect3DVertexShader9>;
using GlPixelShader = GlShaderObject<IDirect3DPixelShader9>;

// Constructor and destructor are private, so outside code can neither put a device on the stack
// nor delete one. It comes from Create and its lifetime is managed with AddRef and Release.
class GlDevice final : public IDirect3DDevice9 {
public:
    // Takes the context over for good through the unique_ptr, so the caller's pointer is empty
    // once it has been moved in. The static function exists because a constructor cannot return an
    // HRESULT.
    static HRESULT Create(const GlProfile& profile, std::unique_ptr<GlContext> context, D3DPRESENT_PARAMETERS* pPresent,
                          GlDevice** ppDevice);

    // The count is a plain ULONG, not an atomic one, so AddRef and Release calls from several
    // threads need a lock around them.
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override;

    // -- device --
    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
    HRESULT CheckDeviceFormat(DWORD Usage, D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override;
    // A lost device is not modelled: the answer is D3D_OK in every state, so a caller's loop that
    // waits for the device to come back goes straight on.
    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const void* pDirtyRegion) override;
    HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                          IDirect3DSurface9** ppBackBuffer) override;

    // -- resources --
    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
    HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                               DWORD MultisampleQuality, BOOL Lockable, IDirect3DSurface9** ppSurface,
                               HANDLE* pSharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                      DWORD MultisampleQuality, BOOL Discard, IDirect3DSurface9** ppSurface,
                                      HANDLE* pSharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                        IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                    IDirect3DVertexDeclaration9** ppDecl) override;
    // pFunction is character data, where stock Direct3D 9 takes DWORD tokens. The log pointer may
    // be left out; it defaults to null.
    HRESULT CreateVertexShader(const char* pFunction, IDirect3DVertexShader9** ppShader,
                               std::string* pCompileLog = nullptr) override;
    HRESULT CreatePixelShader(const char* pFunction, IDirect3DPixelShader9** ppShader,
                              std::string* pCompileLog = nullptr) override;
    HRESULT CreateQuery(D3DQUERYTYPE Type, IDirect3DQuery9** ppQuery) override;

    // -- targets --
    HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) override;
    HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) override;
    HRESULT StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect, IDirect3DSurface9* pDestSurface,
                        const RECT* pDestRect, D3DTEXTUREFILTERTYPE Filter) override;
    HRESULT ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect, D3DCOLOR color) override;
    HRESULT Clear(DWORD Count, const RECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;

    // -- state --
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    int BeginDebugGroup(const char* pszName) override;
    int EndDebugGroup() override;
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;
    HRESULT SetScissorRect(const RECT* pRect) override;
    HRESULT GetScissorRect(RECT* pRect) override;
    // Value is a raw DWORD for every state. By Direct3D's convention, float states arrive as their
    // bit pattern: a depth bias of 0.5f is passed as 0x3F000000, not converted to an integer.
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;
    HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override;
    // Stage states shape a draw only while no pixel shader is set: ApplyProgram reads them just in
    // that case.
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
    HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
    HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override;
    // CurrentLayout prefers a vertex declaration, so the FVF decides the vertex format only while
    // m_pDecl is null.
    HRESULT SetFVF(DWORD FVF) override;
    HRESULT GetFVF(DWORD* pFVF) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override;
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                            UINT Stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override;
    // StartRegister and Vector4fCount count registers of four floats, not floats: start 4 with
    // count 2 means floats 16 to 23 of the constant array.
    HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) override;
    HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override;

    // -- drawing --
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                 UINT NumVertices, UINT StartIndex, UINT PrimCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void* pVertexStreamZeroData,
                            UINT VertexStreamZeroStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                   UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                   const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) override;

    // -- for the objects and the factory --
    void MakeCurrent();
    // The set holds raw pointers and does not keep a child alive, so a child has to unregister
    // before it is freed. Registering twice leaves one entry, and erasing an unknown pointer does
    // nothing.
    void RegisterChild(GlDeviceChild* child) { m_children.insert(child); }
    void UnregisterChild(GlDeviceChild* child) { m_children.erase(child); }
    void OnSurfaceDestroyed(GlSurface* surface);
    // ApplyProgram looks programs up by shader id, so the cache has to hear when an id goes out of
    // use.
    void OnShaderDestroyed(std::uint32_t id) { m_programs.ForgetShader(id); }
    const GlProfile& Profile() const { return *m_pProfile; }
    // The pointer leads into m_strDescription: it is good while the device lives and the string is
    // not changed.
    const char* Description() const { return m_strDescription.c_str(); }
    // The profile's quirks and those known for the GL renderer's name.
    DWORD Quirks() const { return m_dwQuirks; }
    // The framebuffer figure comes from the shadow, the other two from CountDraw. Draws that were
    // refused or had zero primitives are not in them.
    DeviceCounters Counters() const { return {m_shadow.FramebufferChanges(), m_nDraws, m_nPrimitives}; }
    // Callback and user pointer are replaced together. The device does not own what user points
    // to, so it must stay valid for as long as the callback is set.
    void SetOverlay(PresentOverlayCallback callback, void* user) {
        m_overlay = callback;
        m_pOverlayUser = user;
    }
    // Draws set GL state through m_shadow. Code that calls GL directly leaves the shadow's record
    // out of step with the driver and needs this afterwards.
    void InvalidateStateShadow();

private:
    GlDevice(const GlProfile& profile, std::unique_ptr<GlContext> context);
    ~GlDevice();
    // Separate from the constructor so that a failure can be returned to Create.
    bool Init(const D3DPRESENT_PARAMETERS& present);
    void ApplyConventions();
    void ApplyPresentationInterval();

    // gl_device.cpp
    HRESULT CreateSwapChainSurfaces();
    GlSurface* NewStandaloneSurface(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool,
                                    bool countsForReset);
    // The checks every texture creation shares (format, size, pool, profile, levels); *ppInfo is
    // the format's entry when they pass. MakeCurrent first.
    HRESULT CheckTextureRequest(D3DRESOURCETYPE type, UINT width, UINT height, UINT levels, DWORD usage,
                                D3DFORMAT format, D3DPOOL pool, const GlFormatInfo** ppInfo) const;
    // The checks of CreateRenderTarget and CreateDepthStencilSurface (usage: the one they make).
    HRESULT CheckTargetSurfaceRequest(UINT width, UINT height, DWORD usage, D3DFORMAT format) const;
    // An index format the profile draws: for index buffers and user-pointer indices.
    HRESULT CheckIndexFormat(D3DFORMAT format) const;

    // gl_device_state.cpp
    void ResetStateToDefaults();
    void ReleaseBindings();
    void ResetViewportAndScissorTo(const GlSurface* target);

    // gl_device_draw.cpp
    HRESULT PrepareDraw(bool userPointer, GLintptr upVertexOffset, UINT upStride);
    // Called after the GL draw call has been issued, which keeps draws that failed in PrepareDraw
    // out of the totals.
    void CountDraw(UINT primitives) {
        ++m_nDraws;
        m_nPrimitives += primitives;
    }
    // Binds every stage's texture; the stages in faceArrayStages (bits) get a cube's faces as a 2D
    // array of words.
    void ApplyTextures(unsigned faceArrayStages);
    // The GL texture a stage reads of its texture; *pReadsTarget when that can be a level being
    // rendered to.
    GLuint StageTexture(int stage, IDirect3DBaseTexture9* texture, bool bFaceArray, bool* pReadsTarget) const;
    // The draw's program, in use and up to date; null if it cannot be made.
    const GlProgram* ApplyProgram(bool pretransformed);
    void ApplyVertexInput(const GlVertexLayout& layout, bool userPointer, GLintptr upVertexOffset, UINT upStride);
    const GlVertexLayout* CurrentLayout() const;

    // gl_device_targets.cpp
    bool BindTargetFramebuffer();
    // Whether level `level` of the texture (any level for -1) is a current render target.
    bool IsBoundAsTarget(const IDirect3DBaseTexture9* texture, int level) const;
    UINT DepthBits() const;

    // Starts at 1: the reference that belongs to whoever called Create.
    ULONG m_nRef = 1;
    // Not owned, so the profile has to outlive the device.
    const GlProfile* m_pProfile;
    // Declared ahead of the shadow, caches, samplers and stream buffer. Members are destroyed in
    // reverse order, so the context still exists while those are torn down. Keep it above them.
    std::unique_ptr<GlContext> m_context;
    std::string m_strDescription;
    DWORD m_dwQuirks = 0;
    D3DPRESENT_PARAMETERS m_present{};
    GlSurface* m_pBackBuffer = nullptr;
    GlSurface* m_pAutoDepth = nullptr;
    std::unordered_set<GlDeviceChild*> m_children;
    PresentOverlayCallback m_overlay = nullptr;
    void* m_pOverlayUser = nullptr;
    // ApplyProgram writes id 0 into the key for "no shader", so a real shader must not be given 0.
    std::uint32_t m_nNextShaderId = 0;
    int m_nDebugGroups = 0;  // open debug groups

    GlStateShadow m_shadow;
    GlFramebufferCache m_framebuffers;
    GlProgramCache m_programs;
    // Sampler states are kept in here rather than in an array of the device; StageTexture reads
    // the mip filter and top level back with Get.
    std::unique_ptr<GlSamplers> m_samplers;
    // Holds the vertices and indices of the user-pointer draws. Its GL buffer is bound as stream 0
    // and, for indexed ones, as the index buffer too.
    GlStreamBuffer m_stream;
    // The one vertex array object that the draws use. Its attributes, vertex buffers and index
    // buffer are edited from draw to draw instead of keeping an object for each layout.
    GLuint m_vao = 0;

    // Direct3D state
    static constexpr int kStages = 16;
    // ApplyVertexInput keeps one bit per stream in an unsigned, so this cannot grow past 32
    // without changing that mask.
    static constexpr int kStreams = 16;
    // Neither this array nor m_stageStates has an initialiser, unlike the members around them:
    // both must be filled before the first draw reads them.
    DWORD m_renderStates[D3DRS_MAX];
    // Eight fixed-function stages, against sixteen texture slots in m_apTextures. Stage 12 can
    // hold a texture but has no row here, so the two need separate range checks.
    DWORD m_stageStates[8][D3DTSS_MAX];
    // True from the start so that the first draw sends the whole set. PrepareDraw clears it;
    // whatever changes m_renderStates has to set it again.
    bool m_bRenderStatesDirty = true;
    IDirect3DBaseTexture9* m_apTextures[kStages] = {};
    GlSurface* m_pRenderTarget = nullptr;           // index 0
    GlSurface* m_apExtraTargets[3] = {};            // indices 1 .. 3, bound while the profile allows them
    std::uint64_t m_nScene = 0;                     // BeginScene count: surfaces remember the scene that last drew them
    std::uint64_t m_nDraws = 0, m_nPrimitives = 0;  // sent to the driver, for Counters()
    GlSurface* m_pDepthStencil = nullptr;
    // Used twice by each draw: as the GL viewport and depth range, and as a program input in
    // ApplyProgram.
    D3DVIEWPORT9 m_viewport{};
    RECT m_scissor{};
    DWORD m_dwFVF = 0;
    GlVertexLayout m_fvfLayout;
    // While this is false m_fvfLayout must not be used; CurrentLayout then reports no layout
    // unless a declaration is set.
    bool m_bFvfValid = false;
    GlVertexDeclaration* m_pDecl = nullptr;
    // Offset and stride are in bytes. A null buffer is bound as GL buffer 0.
    struct Stream {
        GlVertexBuffer* buffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
    } m_streams[kStreams];
    GlIndexBuffer* m_pIndices = nullptr;
    GlVertexShader* m_pVertexShader = nullptr;
    GlPixelShader* m_pPixelShader = nullptr;
    // Flat storage, four floats to a register: register n starts at element n * 4.
    float m_vertexConstants[D3D_VERTEX_SHADER_CONSTANTS * 4] = {};
    float m_pixelConstants[D3D_PIXEL_SHADER_CONSTANTS * 4] = {};
    // Handed to GlProgram::Update beside the constants. In GL each program has its own uniform
    // values, so one that was not in use may hold old ones; code that writes an array must advance
    // its generation to make that visible.
    std::uint64_t m_nVertexGeneration = 0, m_nPixelGeneration = 0;
    UINT m_nVertexCount = 0, m_nPixelCount = 0;
    D3DMATERIAL9 m_material{};
};
