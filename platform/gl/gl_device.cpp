// GlDevice: lifetime, context set-up with the Direct3D conventions, capabilities, Reset,
// Present and resource creation.
#include "platform/gl/gl_device.h"

#include <vector>

#include "platform/gl/gl_buffers.h"
#include "platform/gl/gl_glsl_contract.h"
#include "platform/gl/gl_misuse.h"
#include "platform/gl/gl_query.h"
#include "platform/gl/gl_render_states.h"
#include "platform/gl/gl_shader_objects.h"
#include "platform/gl/gl_texture.h"
#include "platform/os/debug_output.h"

namespace {
thread_local GlDevice* t_pCurrentDevice = nullptr;

#ifndef NDEBUG
void GLAPIENTRY ReportGlDebugMessage(GLenum source, GLenum type, GLuint, GLenum severity, GLsizei,
                                     const GLchar* message, const void*) {
    if (severity == GL_DEBUG_SEVERITY_NOTIFICATION) return;
    // The compiler's errors come back with the failed compile (GlCompileStage); its warnings
    // about the effect programs' parameter copies (globals filled at the start of main) are not
    // faults.
    if (source == GL_DEBUG_SOURCE_SHADER_COMPILER && type != GL_DEBUG_TYPE_ERROR) return;
    DebugPrintf("GL debug (%s): %s", type == GL_DEBUG_TYPE_ERROR ? "error" : "warning", message);
}
#endif

bool IsPow2(UINT n) { return n && !(n & (n - 1)); }
}  // namespace

// ---- Children ----------------------------------------------------------------------------------
GlDeviceChild::GlDeviceChild(GlDevice* device, bool countsForReset)
    : m_pDevice(device), m_bCountsForReset(countsForReset) {
    if (m_pDevice) m_pDevice->RegisterChild(this);
}

GlDeviceChild::~GlDeviceChild() {
    if (m_pDevice) m_pDevice->UnregisterChild(this);
}

void GlDeviceChild::MakeDeviceCurrent() const {
    if (m_pDevice) m_pDevice->MakeCurrent();
}

IDirect3DDevice9* GlDeviceInterface(GlDevice* device) { return device; }

// ---- Lifetime ----------------------------------------------------------------------------------
GlDevice::GlDevice(const GlProfile& profile, std::unique_ptr<GlContext> context)
    : m_pProfile(&profile), m_context(std::move(context)) {}

HRESULT GlDevice::Create(const GlProfile& profile, std::unique_ptr<GlContext> context, D3DPRESENT_PARAMETERS* pPresent,
                         GlDevice** ppDevice) {
    *ppDevice = nullptr;
    if (!context || !pPresent) return D3DERR_INVALIDCALL;
    GlDevice* device = new GlDevice(profile, std::move(context));
    if (!device->Init(*pPresent)) {
        device->Release();
        return D3DERR_NOTAVAILABLE;
    }
    *pPresent = device->m_present;
    *ppDevice = device;
    return D3D_OK;
}

bool GlDevice::Init(const D3DPRESENT_PARAMETERS& present) {
    MakeCurrent();
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 45) {
        DebugPrintf("GL device: OpenGL 4.5 is needed, the driver offers %d.%d", major, minor);
        return false;
    }
#ifndef NDEBUG
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(ReportGlDebugMessage, nullptr);
#endif
    glCreateVertexArrays(1, &m_vao);
    ApplyConventions();
    glVertexAttrib4f(kGlAttribColor0, 1.0f, 1.0f, 1.0f, 1.0f);  // no diffuse colour: white, as Direct3D
    if (!m_programs.Init()) return false;
    m_samplers = std::make_unique<GlSamplers>();
    m_strDescription = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + " - " +
                       m_pProfile->info.name;
    m_present = present;
    if (!CreateSwapChainSurfaces()) return false;
    ApplyPresentationInterval();
    ResetStateToDefaults();
    return true;
}

GlDevice::~GlDevice() {
    MakeCurrent();
    ReleaseBindings();
    SafeRelease(m_pBackBuffer);
    SafeRelease(m_pAutoDepth);
    // Objects the caller still holds keep their CPU data but lose their GL names.
    std::vector<GlDeviceChild*> survivors(m_children.begin(), m_children.end());
    for (GlDeviceChild* child : survivors) child->Orphan();
    m_children.clear();
    m_framebuffers.ReleaseAll();
    m_programs.ReleaseAll();
    m_samplers.reset();
    m_stream.ReleaseGlObjects();
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    m_context.reset();
    if (t_pCurrentDevice == this) t_pCurrentDevice = nullptr;
}

ULONG GlDevice::Release() {
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

void GlDevice::MakeCurrent() {
    if (t_pCurrentDevice == this) return;
    m_context->MakeCurrent();
    t_pCurrentDevice = this;
}

void GlDevice::InvalidateStateShadow() {
    m_shadow.Invalidate();
    m_bRenderStatesDirty = true;
    MakeCurrent();
    ApplyConventions();
}

// D3DPRESENT_INTERVAL_IMMEDIATE swaps at once; every other interval waits for the vertical blank.
void GlDevice::ApplyPresentationInterval() {
    m_context->SetVerticalSync(m_present.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
}

// The Direct3D conventions, set here only: depth 0..1 and the facing rule of
// gl_render_states.cpp. Row 0 at the top of every texture and target and the pixel centres come
// from the GLSL vertex epilogue, which turns Direct3D clip space upside down (so that the lower-
// left GL origin is the top-left Direct3D corner) and shifts by half a pixel. The flip is done
// there rather than with the upper-left clip origin because GL's tie rule for pixel centres on an
// edge then matches Direct3D's top-left rule.
void GlDevice::ApplyConventions() {
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glFrontFace(kGlFrontFace);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m_shadow.BindVertexArray(m_vao);
}

void GlDevice::OnSurfaceDestroyed(GlSurface* surface) {
    MakeCurrent();
    m_framebuffers.Forget(surface->Id());
}

// ---- Swap chain ----------------------------------------------------------------------------------
GlSurface* GlDevice::NewStandaloneSurface(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool,
                                          bool countsForReset) {
    const GlFormatInfo* info = FindGlFormat(format);
    D3DSURFACE_DESC desc{};
    desc.Format = format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = usage;
    desc.Pool = pool;
    desc.Width = width;
    desc.Height = height;
    GlImage image;
    const bool cpuOnly = pool == D3DPOOL_SYSTEMMEM || pool == D3DPOOL_SCRATCH;
    if (!cpuOnly) {
        glCreateTextures(GL_TEXTURE_2D, 1, &image.texture);
        glTextureStorage2D(image.texture, 1, info->internalFormat, width, height);
        glTextureParameteriv(image.texture, GL_TEXTURE_SWIZZLE_RGBA, info->swizzle);
    }
    return new GlSurface(this, nullptr, desc, info, image, !cpuOnly, cpuOnly, countsForReset);
}

bool GlDevice::CreateSwapChainSurfaces() {
    D3DPRESENT_PARAMETERS& p = m_present;
    if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (p.BackBufferFormat != D3DFMT_X8R8G8B8 && p.BackBufferFormat != D3DFMT_A8R8G8B8) {
        OutputDebugStringA("GL device: the back buffer must be X8R8G8B8 or A8R8G8B8");
        return false;
    }
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
        int w = 0, h = 0;
        m_context->GetDrawableSize(&w, &h);
        if (p.BackBufferWidth == 0) p.BackBufferWidth = UINT(w);
        if (p.BackBufferHeight == 0) p.BackBufferHeight = UINT(h);
    }
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
        OutputDebugStringA("GL device: the back buffer has no size");
        return false;
    }
    if (p.BackBufferCount == 0) p.BackBufferCount = 1;
    const GlFormatInfo* depth = p.EnableAutoDepthStencil ? FindGlFormat(p.AutoDepthStencilFormat) : nullptr;
    if (p.EnableAutoDepthStencil && (!depth || depth->cls != GlFormatClass::Depth)) {
        OutputDebugStringA("GL device: the automatic depth-stencil format is not a depth format");
        return false;
    }
    m_pBackBuffer = NewStandaloneSurface(p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat,
                                         D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, false);
    if (depth)
        m_pAutoDepth = NewStandaloneSurface(p.BackBufferWidth, p.BackBufferHeight, p.AutoDepthStencilFormat,
                                            D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
    return true;
}

// ---- Device -------------------------------------------------------------------------------------
HRESULT GlDevice::GetDeviceCaps(D3DCAPS9* pCaps) {
    if (!pCaps) return D3DERR_INVALIDCALL;
    MakeCurrent();
    GlFillDeviceCaps(*m_pProfile, pCaps);
    return D3D_OK;
}

HRESULT GlDevice::CheckDeviceFormat(DWORD Usage, D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) {
    MakeCurrent();
    return GlCheckDeviceFormat(*m_pProfile, m_present.BackBufferFormat, Usage, RType, CheckFormat);
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
    if (!pPresentationParameters) return D3DERR_INVALIDCALL;
    MakeCurrent();
    for (GlDeviceChild* child : m_children) {
        if (child->CountsForReset()) {
            OutputDebugStringA(kGlMisuseResetWithDefaultPool);
            return D3DERR_INVALIDCALL;
        }
    }
    auto extraRefs = [this](GlSurface* s) {
        if (!s) return false;
        ULONG held = 1 + (m_pRenderTarget == s ? 1 : 0) + (m_pDepthStencil == s ? 1 : 0);
        return s->RefCount() > held;
    };
    if (extraRefs(m_pBackBuffer) || extraRefs(m_pAutoDepth)) {
        OutputDebugStringA(kGlMisuseResetWithBackBufferRef);
        return D3DERR_INVALIDCALL;
    }
    ReleaseBindings();
    SafeRelease(m_pBackBuffer);
    SafeRelease(m_pAutoDepth);
    const D3DPRESENT_PARAMETERS previous = m_present;
    m_present = *pPresentationParameters;
    if (!CreateSwapChainSurfaces()) {
        m_present = previous;
        CreateSwapChainSurfaces();
        ResetStateToDefaults();
        return D3DERR_INVALIDCALL;
    }
    ApplyPresentationInterval();
    ResetStateToDefaults();
    *pPresentationParameters = m_present;
    return D3D_OK;
}

HRESULT GlDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    MakeCurrent();
    if (m_context->IsHeadless()) return D3D_OK;
    int drawableWidth = 0, drawableHeight = 0;
    m_context->GetDrawableSize(&drawableWidth, &drawableHeight);
    const GLint w = GLint(m_pBackBuffer->Desc().Width), h = GLint(m_pBackBuffer->Desc().Height);
    const GLuint source = m_framebuffers.Get(m_pBackBuffer, nullptr);
    m_shadow.Enable(GL_SCISSOR_TEST, false);
    m_shadow.BindDrawFramebuffer(0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    m_shadow.ColorMask(true, true, true, true);
    glClear(GL_COLOR_BUFFER_BIT);
    // Our row 0 is the top; the window's row 0 is the bottom. The picture sits at the bottom
    // left, leaving room for a menu bar above it.
    glBlitNamedFramebuffer(source, 0, 0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (m_overlay) {
        glViewport(0, 0, drawableWidth, drawableHeight);
        m_overlay(m_pOverlayUser);
        InvalidateStateShadow();
    }
    m_context->SwapBuffers();
    return D3D_OK;
}

HRESULT GlDevice::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface9** pp) {
    if (!pp || iSwapChain != 0 || iBackBuffer != 0) return D3DERR_INVALIDCALL;
    m_pBackBuffer->AddRef();
    *pp = m_pBackBuffer;
    return D3D_OK;
}

// ---- Resources ----------------------------------------------------------------------------------
bool GlDevice::CountsAsPow2Violation(UINT width, UINT height) const {
    return !m_pProfile->nonPow2 && (!IsPow2(width) || !IsPow2(height));
}

HRESULT GlDevice::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                IDirect3DTexture9** ppTexture, HANDLE*) {
    if (!ppTexture) return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    MakeCurrent();
    const GlFormatInfo* info = FindGlFormat(Format);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (!info || Width == 0 || Height == 0 || Width > UINT(maxSize) || Height > UINT(maxSize))
        return D3DERR_INVALIDCALL;
    if ((Usage & D3DUSAGE_RENDERTARGET) && Pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if (CountsAsPow2Violation(Width, Height)) return D3DERR_INVALIDCALL;
    if (GlCheckDeviceFormat(*m_pProfile, m_present.BackBufferFormat,
                            Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL), D3DRTYPE_TEXTURE,
                            Format) != D3D_OK)
        return D3DERR_INVALIDCALL;
    const UINT full = GlFullMipCount(Width, Height);
    if (Levels > full) return D3DERR_INVALIDCALL;
    *ppTexture = new GlTexture(this, {Width, Height, Levels ? Levels : full, Usage, Format, Pool}, info);
    return D3D_OK;
}

HRESULT GlDevice::CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DCubeTexture9** ppCubeTexture, HANDLE*) {
    if (!ppCubeTexture) return D3DERR_INVALIDCALL;
    *ppCubeTexture = nullptr;
    MakeCurrent();
    const GlFormatInfo* info = FindGlFormat(Format);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &maxSize);
    if (!info || EdgeLength == 0 || EdgeLength > UINT(maxSize)) return D3DERR_INVALIDCALL;
    if ((Usage & D3DUSAGE_RENDERTARGET) && Pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if (CountsAsPow2Violation(EdgeLength, EdgeLength)) return D3DERR_INVALIDCALL;
    if (GlCheckDeviceFormat(*m_pProfile, m_present.BackBufferFormat, Usage & D3DUSAGE_RENDERTARGET,
                            D3DRTYPE_CUBETEXTURE, Format) != D3D_OK)
        return D3DERR_INVALIDCALL;
    const UINT full = GlFullMipCount(EdgeLength, EdgeLength);
    if (Levels > full) return D3DERR_INVALIDCALL;
    *ppCubeTexture = new GlCubeTexture(this, {EdgeLength, EdgeLength, Levels ? Levels : full, Usage, Format, Pool},
                                       info);
    return D3D_OK;
}

HRESULT GlDevice::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                     IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE*) {
    if (!ppVertexBuffer || Length == 0) return D3DERR_INVALIDCALL;
    MakeCurrent();
    D3DVERTEXBUFFER_DESC desc{D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, Usage, Pool, Length, FVF};
    *ppVertexBuffer = new GlVertexBuffer(this, desc);
    return D3D_OK;
}

HRESULT GlDevice::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE*) {
    if (!ppIndexBuffer || Length == 0 || (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32) ||
        (Format == D3DFMT_INDEX32 && !m_pProfile->index32))
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    D3DINDEXBUFFER_DESC desc{Format, D3DRTYPE_INDEXBUFFER, Usage, Pool, Length};
    *ppIndexBuffer = new GlIndexBuffer(this, desc);
    return D3D_OK;
}

HRESULT GlDevice::CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                     IDirect3DSurface9** ppSurface, HANDLE*) {
    if (!ppSurface || Width == 0 || Height == 0) return D3DERR_INVALIDCALL;
    MakeCurrent();
    if (GlCheckDeviceFormat(*m_pProfile, m_present.BackBufferFormat, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, Format) !=
        D3D_OK)
        return D3DERR_INVALIDCALL;
    *ppSurface = NewStandaloneSurface(Width, Height, Format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, true);
    return D3D_OK;
}

HRESULT GlDevice::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                            IDirect3DSurface9** ppSurface, HANDLE*) {
    if (!ppSurface || Width == 0 || Height == 0) return D3DERR_INVALIDCALL;
    MakeCurrent();
    if (GlCheckDeviceFormat(*m_pProfile, m_present.BackBufferFormat, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, Format) !=
        D3D_OK)
        return D3DERR_INVALIDCALL;
    *ppSurface = NewStandaloneSurface(Width, Height, Format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, true);
    return D3D_OK;
}

HRESULT GlDevice::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                              IDirect3DSurface9** ppSurface, HANDLE*) {
    if (!ppSurface || Width == 0 || Height == 0 || Pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    const GlFormatInfo* info = FindGlFormat(Format);
    if (!info || info->cls == GlFormatClass::Depth) return D3DERR_INVALIDCALL;
    MakeCurrent();
    *ppSurface = NewStandaloneSurface(Width, Height, Format, 0, Pool, Pool == D3DPOOL_DEFAULT);
    return D3D_OK;
}

HRESULT GlDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                          IDirect3DVertexDeclaration9** ppDecl) {
    if (!pVertexElements || !ppDecl) return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> elements;
    for (const D3DVERTEXELEMENT9* e = pVertexElements;; ++e) {
        elements.push_back(*e);
        if (e->Stream == 0xFF) break;
        if (elements.size() > 64) return D3DERR_INVALIDCALL;
    }
    GlVertexLayout layout;
    if (!GlLayoutFromDeclaration(elements.data(), &layout)) return D3DERR_INVALIDCALL;
    *ppDecl = new GlVertexDeclaration(this, std::move(elements), layout);
    return D3D_OK;
}

HRESULT GlDevice::CreateVertexShader(const char* pFunction, IDirect3DVertexShader9** ppShader,
                                     std::string* pCompileLog) {
    if (!pFunction || !ppShader) return D3DERR_INVALIDCALL;
    MakeCurrent();
    GLuint shader = GlCompileStage(GL_VERTEX_SHADER, GlVertexStageSource(pFunction), "vertex shader", pCompileLog);
    if (!shader) return D3DERR_INVALIDCALL;
    *ppShader = new GlVertexShader(this, shader, ++m_nNextShaderId);
    return D3D_OK;
}

HRESULT GlDevice::CreatePixelShader(const char* pFunction, IDirect3DPixelShader9** ppShader, std::string* pCompileLog) {
    if (!pFunction || !ppShader) return D3DERR_INVALIDCALL;
    MakeCurrent();
    GLuint shader = GlCompileStage(GL_FRAGMENT_SHADER, GlPixelStageSource(pFunction), "pixel shader", pCompileLog);
    if (!shader) return D3DERR_INVALIDCALL;
    *ppShader = new GlPixelShader(this, shader, ++m_nNextShaderId);
    return D3D_OK;
}

HRESULT GlDevice::CreateQuery(D3DQUERYTYPE Type, IDirect3DQuery9** ppQuery) {
    if (!GlQueryTypeSupported(Type)) return D3DERR_NOTAVAILABLE;
    if (!ppQuery) return D3D_OK;
    MakeCurrent();
    *ppQuery = new GlQuery(this, Type);
    return D3D_OK;
}
