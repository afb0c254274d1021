// GlDevice: lifetime, context set-up with the Direct3D conventions, capabilities, Reset,
// Present and resource creation.
#include "platform/gl/gl_device.h"

#include <vector>

#include "platform/d3d/d3d_misuse.h"
#include "platform/gl/gl_buffers.h"
#include "platform/gl/gl_glsl_contract.h"
#include "platform/gl/gl_query.h"
#include "platform/gl/gl_render_states.h"
#include "platform/gl/gl_shader_objects.h"
#include "platform/gl/gl_texture.h"
#include "platform/os/debug_output.h"

namespace {
// The device whose context this thread made current last. A GL context is current per thread, so
// each thread keeps its own pointer, and MakeCurrent can skip the driver call when it already
// matches.
thread_local GlDevice* t_pCurrentDevice = nullptr;

#ifndef NDEBUG
void GLAPIENTRY ReportGlDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                                     const void*) {
    // Notifications are driver chatter and are dropped; whatever is not an error is labelled a
    // warning.
    if (severity == GL_DEBUG_SEVERITY_NOTIFICATION) return;
    DebugPrintf("GL debug (%s): %s", type == GL_DEBUG_TYPE_ERROR ? "error" : "warning", message);
}
#endif

// A power of two has a single bit set, so clearing the lowest bit leaves 0: 8 & 7 is 0, while 6 &
// 5 is 4. Zero is refused explicitly.
bool IsPow2(UINT n) { return n && !(n & (n - 1)); }
}  // namespace

// ---- Children ----------------------------------------------------------------------------------
GlDeviceChild::GlDeviceChild(GlDevice* device, bool countsForReset)
    : m_pDevice(device), m_bCountsForReset(countsForReset) {
    // Registration lets the device find its children later: Reset asks each whether it blocks, and
    // the device's destructor orphans those still alive.
    if (m_pDevice) m_pDevice->RegisterChild(this);
}

GlDeviceChild::~GlDeviceChild() {
    if (m_pDevice) m_pDevice->UnregisterChild(this);
}

void GlDeviceChild::MakeDeviceCurrent() const {
    // Without a device there is no context to bind, and the call does nothing.
    if (m_pDevice) m_pDevice->MakeCurrent();
}

IDirect3DDevice9* GlDeviceInterface(GlDevice* device) { return device; }

// ---- Lifetime ----------------------------------------------------------------------------------
GlDevice::GlDevice(const GlProfile& profile, std::unique_ptr<GlContext> context)
    : m_pProfile(&profile), m_context(std::move(context)) {}

// Builds the device in two steps, since the constructor cannot report failure. *ppDevice is null
// on every failure return, and the context is taken over even if Init fails. On success *pPresent
// gets back the parameters with the defaults and sizes that were filled in.
HRESULT GlDevice::Create(const GlProfile& profile, std::unique_ptr<GlContext> context, D3DPRESENT_PARAMETERS* pPresent,
                         GlDevice** ppDevice) {
    *ppDevice = nullptr;
    if (!context || !pPresent) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    GlDevice* device = new GlDevice(profile, std::move(context));
    if (!device->Init(*pPresent)) {
        // Releasing runs the destructor on a partly built device, so the destructor has to cope
        // with Init stopping at any step.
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
    // Version 4.5 becomes 45 and 4.4 becomes 44, so one comparison covers both parts; it relies on
    // minor versions below 10.
    if (major * 10 + minor < 45) {
        DebugPrintf("GL device: OpenGL 4.5 is needed, the driver offers %d.%d", major, minor);
        return false;
    }
#ifndef NDEBUG
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous output calls back inside the GL call that caused the message, so a breakpoint in
    // the callback shows that call on the stack.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(ReportGlDebugMessage, nullptr);
#endif
    // A core context cannot draw without a vertex array object. This one must exist before
    // ApplyConventions, which binds it.
    glCreateVertexArrays(1, &m_vao);
    ApplyConventions();
    glVertexAttrib4f(kGlAttribColor0, 1.0f, 1.0f, 1.0f, 1.0f);  // no diffuse colour: white, as Direct3D
    if (!m_programs.Init()) return false;
    m_samplers = std::make_unique<GlSamplers>();
    const char* pszRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_strDescription = std::string(pszRenderer) + " - " + m_pProfile->info.name;
    // The quirks of the chosen profile and those of the actual adapter are combined; neither
    // replaces the other.
    m_dwQuirks = m_pProfile->quirks | DeviceQuirksOfAdapter(pszRenderer);
    m_present = present;
    // The surfaces come after the profile and m_present are in place, and before the state
    // defaults. Reset keeps the same order.
    if (FAILED(CreateSwapChainSurfaces())) return false;
    ApplyPresentationInterval();
    ResetStateToDefaults();
    return true;
}

GlDevice::~GlDevice() {
    // The GL names below can be deleted only in this device's context, so it is bound first and
    // destroyed after all of them.
    MakeCurrent();
    ReleaseBindings();
    SafeRelease(m_pBackBuffer);
    SafeRelease(m_pAutoDepth);
    // Objects the caller still holds keep their CPU data but lose their GL names.
    std::vector<GlDeviceChild*> survivors(m_children.begin(), m_children.end());
    // The loop runs over a copy, so a child that leaves m_children while being orphaned cannot
    // upset the iteration.
    for (GlDeviceChild* child : survivors) child->Orphan();
    m_children.clear();
    m_framebuffers.ReleaseAll();
    m_programs.ReleaseAll();
    m_samplers.reset();
    m_stream.ReleaseGlObjects();
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    m_context.reset();
    // A later device could be allocated at the same address. A stale pointer would then match it,
    // and MakeCurrent would skip binding its context.
    if (t_pCurrentDevice == this) t_pCurrentDevice = nullptr;
}

ULONG GlDevice::Release() {
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    // n is a local copy because the members are gone after delete.
    return n;
}

void GlDevice::MakeCurrent() {
    // The shortcut trusts that contexts are switched through this method; code that binds another
    // context on this thread directly leaves the pointer out of date.
    if (t_pCurrentDevice == this) return;
    m_context->MakeCurrent();
    t_pCurrentDevice = this;
}

// For use after foreign code has changed GL state, as the overlay does in Present. The shadow is
// forgotten before ApplyConventions, because that binds the vertex array through it.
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
    // GL's default alignment of 4 pads rows: a row of 5 one-byte pixels would take 8 bytes. With 1
    // the rows in memory are tightly packed.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m_shadow.BindVertexArray(m_vao);
}

void GlDevice::OnSurfaceDestroyed(GlSurface* surface) {
    MakeCurrent();
    // Framebuffers are cached by surface id, so those made with this surface are dropped before
    // its entry can go stale.
    m_framebuffers.Forget(surface->Id());
}

// ---- Swap chain ----------------------------------------------------------------------------------
GlSurface* GlDevice::NewStandaloneSurface(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool,
                                          bool countsForReset) {
    // info is used without a test, so callers must have checked the format. They do so by
    // comparing it with known formats, by FindGlFormat or by CheckTargetSurfaceRequest.
    const GlFormatInfo* info = FindGlFormat(format);
    D3DSURFACE_DESC desc{};
    desc.Format = format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = usage;
    desc.Pool = pool;
    desc.Width = width;
    desc.Height = height;
    GlImage image;
    // Surfaces in these two pools live in CPU memory alone and get no GL texture; image stays as
    // constructed.
    const bool cpuOnly = pool == D3DPOOL_SYSTEMMEM || pool == D3DPOOL_SCRATCH;
    if (!cpuOnly) {
        glCreateTextures(GL_TEXTURE_2D, 1, &image.texture);
        // The storage is immutable and has a single level: size and format are fixed from here on,
        // so a resize means a new surface.
        glTextureStorage2D(image.texture, 1, info->internalFormat, width, height);
        glTextureParameteriv(image.texture, GL_TEXTURE_SWIZZLE_RGBA, info->swizzle);
    }
    return new GlSurface(this, nullptr, desc, info, image, !cpuOnly, cpuOnly, countsForReset);
}

HRESULT GlDevice::CreateSwapChainSurfaces() {
    // p is a reference, so each default filled in below lands in m_present, from where Create and
    // Reset copy it back to the caller.
    D3DPRESENT_PARAMETERS& p = m_present;
    if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (p.BackBufferFormat != D3DFMT_X8R8G8B8 && p.BackBufferFormat != D3DFMT_A8R8G8B8)
        return Misuse(MisuseCode::BackBufferFormat, "format %u", unsigned(p.BackBufferFormat));
    // A missing dimension is taken from the drawable, each on its own: width 0 and height 600 on
    // an 800 x 620 drawable give 800 x 600. A headless context reports 0 x 0, so there a missing
    // dimension ends in the error below.
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
        int w = 0, h = 0;
        m_context->GetDrawableSize(&w, &h);
        if (p.BackBufferWidth == 0) p.BackBufferWidth = UINT(w);
        if (p.BackBufferHeight == 0) p.BackBufferHeight = UINT(h);
    }
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0)
        return Misuse(MisuseCode::BackBufferSize, "%u x %u", p.BackBufferWidth, p.BackBufferHeight);
    if (p.BackBufferCount == 0) p.BackBufferCount = 1;
    // depth is null both when no depth buffer is wanted and when its format is unknown; the next
    // test tells the two apart.
    const GlFormatInfo* depth = p.EnableAutoDepthStencil ? FindGlFormat(p.AutoDepthStencilFormat) : nullptr;
    if (p.EnableAutoDepthStencil && (!depth || depth->cls != GlFormatClass::Depth))
        return Misuse(MisuseCode::AutoDepthFormat, "format %u", unsigned(p.AutoDepthStencilFormat));
    // The device's own surfaces are created with countsForReset false, otherwise they would
    // themselves block every Reset.
    m_pBackBuffer = NewStandaloneSurface(p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat,
                                         D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, false);
    if (depth)
        m_pAutoDepth = NewStandaloneSurface(p.BackBufferWidth, p.BackBufferHeight, p.AutoDepthStencilFormat,
                                            D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
    return D3D_OK;
}

// ---- Device -------------------------------------------------------------------------------------
HRESULT GlDevice::GetDeviceCaps(D3DCAPS9* pCaps) {
    if (!pCaps) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    MakeCurrent();
    GlFillDeviceCaps(*m_pProfile, pCaps);
    return D3D_OK;
}

HRESULT GlDevice::CheckDeviceFormat(DWORD Usage, D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) {
    MakeCurrent();
    return GlCheckDeviceFormat(*m_pProfile, m_present.BackBufferFormat, Usage, RType, CheckFormat);
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
    if (!pPresentationParameters) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    MakeCurrent();
    // Both refusal checks come before anything is released, so a refused Reset leaves the device
    // as it was.
    for (GlDeviceChild* child : m_children) {
        if (child->CountsForReset()) return Misuse(MisuseCode::ResetWithDefaultPool);
    }
    auto extraRefs = [this](GlSurface* s) {
        if (!s) return false;
        // The references the device itself accounts for: its own pointer plus one for each
        // binding. A back buffer bound as render target may have 2; a caller still holding it from
        // GetBackBuffer makes 3, and Reset is refused.
        ULONG held = 1 + (m_pRenderTarget == s ? 1 : 0) + (m_pDepthStencil == s ? 1 : 0);
        return s->RefCount() > held;
    };
    if (extraRefs(m_pBackBuffer) || extraRefs(m_pAutoDepth)) return Misuse(MisuseCode::ResetWithBackBufferRef);
    // The bindings hold references too, so they go first; the releases after them then drop the
    // last ones.
    ReleaseBindings();
    SafeRelease(m_pBackBuffer);
    SafeRelease(m_pAutoDepth);
    const D3DPRESENT_PARAMETERS previous = m_present;
    m_present = *pPresentationParameters;
    const HRESULT hr = CreateSwapChainSurfaces();  // names what was wrong
    if (FAILED(hr)) {
        // Falls back to the old parameters, whose sizes and formats were already filled in. The
        // surfaces are new, so their earlier contents are lost, and the caller still gets the
        // error.
        m_present = previous;
        CreateSwapChainSurfaces();
        ResetStateToDefaults();
        return hr;
    }
    ApplyPresentationInterval();
    ResetStateToDefaults();
    *pPresentationParameters = m_present;
    return D3D_OK;
}

HRESULT GlDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    MakeCurrent();
    // A headless frame simply stays in the back buffer, where it can be read.
    if (m_context->IsHeadless()) return D3D_OK;
    int drawableWidth = 0, drawableHeight = 0;
    m_context->GetDrawableSize(&drawableWidth, &drawableHeight);
    const GLint w = GLint(m_pBackBuffer->Desc().Width), h = GLint(m_pBackBuffer->Desc().Height);
    const GLuint source = m_framebuffers.Get(m_pBackBuffer, nullptr);
    // The scissor test would clip both the clear and the blit, and the clear obeys the colour
    // mask, so state left by the last draw is overridden here. The changes go through the shadow,
    // which keeps it in step.
    m_shadow.Enable(GL_SCISSOR_TEST, false);
    m_shadow.BindDrawFramebuffer(0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    m_shadow.ColorMask(true, true, true, true);
    // The picture may be smaller than the window; the clear blackens what it does not cover.
    glClear(GL_COLOR_BUFFER_BIT);
    // Our row 0 is the top; the window's row 0 is the bottom. The picture sits at the bottom
    // left, leaving room for a menu bar above it.
    glBlitNamedFramebuffer(source, 0, 0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (m_overlay) {
        // The overlay gets the whole drawable, including the strip above the picture. It runs
        // before the swap so that it appears in the same frame, and its own GL calls make the
        // shadow outdated.
        glViewport(0, 0, drawableWidth, drawableHeight);
        m_overlay(m_pOverlayUser);
        InvalidateStateShadow();
    }
    m_context->SwapBuffers();
    return D3D_OK;
}

HRESULT GlDevice::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface9** pp) {
    if (!pp) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    // There is one swap chain with one back buffer, whatever BackBufferCount was asked for, so
    // index 0 is the sole valid one.
    if (iSwapChain != 0 || iBackBuffer != 0)
        return Misuse(MisuseCode::BackBufferIndex, "swap chain %u, back buffer %u", iSwapChain, iBackBuffer);
    // The caller owns this reference and must release it before Reset.
    m_pBackBuffer->AddRef();
    *pp = m_pBackBuffer;
    return D3D_OK;
}

// ---- Resources ----------------------------------------------------------------------------------
HRESULT GlDevice::CheckTextureRequest(D3DRESOURCETYPE type, UINT width, UINT height, UINT levels, DWORD usage,
                                      D3DFORMAT format, D3DPOOL pool, const GlFormatInfo** ppInfo) const {
    // Shared by 2D and cube textures. The checks run from the format to the size and then to the
    // use, and *ppInfo is written on success alone. It queries GL limits, so the caller must have
    // made the context current.
    const GlFormatInfo* info = FindGlFormat(format);
    if (!info) return Misuse(MisuseCode::UnknownFormat, "format %u", unsigned(format));
    if (width == 0 || height == 0) return Misuse(MisuseCode::ZeroSize, "%u x %u", width, height);
    GLint maxSize = 0;
    glGetIntegerv(type == D3DRTYPE_CUBETEXTURE ? GL_MAX_CUBE_MAP_TEXTURE_SIZE : GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width > UINT(maxSize) || height > UINT(maxSize))
        return Misuse(MisuseCode::SizeBeyondLimit, "%u x %u, largest %d", width, height, maxSize);
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT)
        return Misuse(MisuseCode::RenderTargetPool, "pool %u", unsigned(pool));
    // Both sides must be powers of two when the profile lacks other sizes: 256 x 64 passes, 256 x
    // 100 does not.
    if (!m_pProfile->nonPow2 && (!IsPow2(width) || !IsPow2(height)))
        return Misuse(MisuseCode::NonPow2Size, "%u x %u", width, height);
    // Cube textures are asked about as render targets only (the profile has no depth cubes).
    const DWORD targetUsage = type == D3DRTYPE_CUBETEXTURE ? D3DUSAGE_RENDERTARGET
                                                           : D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL;
    // Just the target bits are passed on, so other usage flags do not affect the answer.
    if (GlCheckDeviceFormat(*m_pProfile, m_present.BackBufferFormat, usage & targetUsage, type, format) != D3D_OK)
        return Misuse(MisuseCode::FormatNotForUse, "format %u, usage 0x%x", unsigned(format), unsigned(usage));
    const UINT full = GlFullMipCount(width, height);
    // A count of 0 passes here; the callers replace it with the full chain.
    if (levels > full)
        return Misuse(MisuseCode::TooManyLevels, "%u levels, %u x %u has %u", levels, width, height, full);
    *ppInfo = info;
    return D3D_OK;
}

HRESULT GlDevice::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                IDirect3DTexture9** ppTexture, HANDLE*) {
    if (!ppTexture) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    *ppTexture = nullptr;
    MakeCurrent();
    const GlFormatInfo* info = nullptr;
    const HRESULT hr = CheckTextureRequest(D3DRTYPE_TEXTURE, Width, Height, Levels, Usage, Format, Pool, &info);
    if (FAILED(hr)) return hr;
    // The texture is given the real number of levels, so 0 does not reach it.
    const UINT levels = Levels ? Levels : GlFullMipCount(Width, Height);
    *ppTexture = new GlTexture(this, {Width, Height, levels, Usage, Format, Pool}, info);
    return D3D_OK;
}

HRESULT GlDevice::CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DCubeTexture9** ppCubeTexture, HANDLE*) {
    if (!ppCubeTexture) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    *ppCubeTexture = nullptr;
    MakeCurrent();
    const GlFormatInfo* info = nullptr;
    // A cube face is square, so the edge length serves as both width and height.
    const HRESULT hr = CheckTextureRequest(D3DRTYPE_CUBETEXTURE, EdgeLength, EdgeLength, Levels, Usage, Format, Pool,
                                           &info);
    if (FAILED(hr)) return hr;
    const UINT levels = Levels ? Levels : GlFullMipCount(EdgeLength, EdgeLength);
    *ppCubeTexture = new GlCubeTexture(this, {EdgeLength, EdgeLength, levels, Usage, Format, Pool}, info);
    return D3D_OK;
}

HRESULT GlDevice::CheckTargetSurfaceRequest(UINT width, UINT height, DWORD usage, D3DFORMAT format) const {
    // The size is not compared with the GL limit here, unlike for textures.
    if (width == 0 || height == 0) return Misuse(MisuseCode::ZeroSize, "%u x %u", width, height);
    if (GlCheckDeviceFormat(*m_pProfile, m_present.BackBufferFormat, usage, D3DRTYPE_SURFACE, format) != D3D_OK)
        return Misuse(MisuseCode::FormatNotForUse, "format %u, usage 0x%x", unsigned(format), unsigned(usage));
    return D3D_OK;
}

HRESULT GlDevice::CheckIndexFormat(D3DFORMAT format) const {
    // Both failures have their own code: a format that is no index format, and 32-bit indices on a
    // profile without them.
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)
        return Misuse(MisuseCode::IndexFormat, "format %u", unsigned(format));
    if (format == D3DFMT_INDEX32 && !m_pProfile->index32) return Misuse(MisuseCode::Index32NotAvailable);
    return D3D_OK;
}

HRESULT GlDevice::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                     IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE*) {
    if (!ppVertexBuffer) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (Length == 0) return Misuse(MisuseCode::ZeroSize, "vertex buffer length 0");
    MakeCurrent();
    // The FVF code is stored for GetDesc; the buffer itself is plain bytes, and Usage has no
    // effect on the GL storage.
    D3DVERTEXBUFFER_DESC desc{D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, Usage, Pool, Length, FVF};
    *ppVertexBuffer = new GlVertexBuffer(this, desc);
    return D3D_OK;
}

HRESULT GlDevice::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE*) {
    if (!ppIndexBuffer) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (Length == 0) return Misuse(MisuseCode::ZeroSize, "index buffer length 0");
    // The format is checked before any GL work, and on failure *ppIndexBuffer is left untouched.
    const HRESULT hr = CheckIndexFormat(Format);
    if (FAILED(hr)) return hr;
    MakeCurrent();
    D3DINDEXBUFFER_DESC desc{Format, D3DRTYPE_INDEXBUFFER, Usage, Pool, Length};
    *ppIndexBuffer = new GlIndexBuffer(this, desc);
    return D3D_OK;
}

HRESULT GlDevice::CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                     IDirect3DSurface9** ppSurface, HANDLE*) {
    if (!ppSurface) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    MakeCurrent();
    // The unnamed parameters, multisampling among them, are ignored. Unlike the swap chain's
    // surfaces, this one is created with countsForReset true and must be released before Reset.
    const HRESULT hr = CheckTargetSurfaceRequest(Width, Height, D3DUSAGE_RENDERTARGET, Format);
    if (FAILED(hr)) return hr;
    *ppSurface = NewStandaloneSurface(Width, Height, Format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, true);
    return D3D_OK;
}

HRESULT GlDevice::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                            IDirect3DSurface9** ppSurface, HANDLE*) {
    if (!ppSurface) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    MakeCurrent();
    const HRESULT hr = CheckTargetSurfaceRequest(Width, Height, D3DUSAGE_DEPTHSTENCIL, Format);
    if (FAILED(hr)) return hr;
    *ppSurface = NewStandaloneSurface(Width, Height, Format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, true);
    return D3D_OK;
}

HRESULT GlDevice::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                              IDirect3DSurface9** ppSurface, HANDLE*) {
    if (!ppSurface) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (Width == 0 || Height == 0) return Misuse(MisuseCode::ZeroSize, "%u x %u", Width, Height);
    // Offscreen surfaces may be in the default pool, with a GL texture and counting for Reset, or
    // in system or scratch memory, with CPU data alone. The managed pool is refused.
    if (Pool == D3DPOOL_MANAGED) return Misuse(MisuseCode::OffscreenPool);
    const GlFormatInfo* info = FindGlFormat(Format);
    if (!info) return Misuse(MisuseCode::UnknownFormat, "format %u", unsigned(Format));
    if (info->cls == GlFormatClass::Depth) return Misuse(MisuseCode::OffscreenDepth, "format %u", unsigned(Format));
    MakeCurrent();
    *ppSurface = NewStandaloneSurface(Width, Height, Format, 0, Pool, Pool == D3DPOOL_DEFAULT);
    return D3D_OK;
}

HRESULT GlDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                          IDirect3DVertexDeclaration9** ppDecl) {
    if (!pVertexElements || !ppDecl) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    std::vector<D3DVERTEXELEMENT9> elements;
    // The array has no length, so it is copied up to and including the end mark, stream 0xFF. At
    // most 64 elements and the mark are accepted: a 65th entry that is not the mark ends the loop
    // with an error, which bounds the reading of an unterminated array.
    for (const D3DVERTEXELEMENT9* e = pVertexElements;; ++e) {
        elements.push_back(*e);
        if (e->Stream == 0xFF) break;
        if (elements.size() > 64) return Misuse(MisuseCode::DeclarationUnterminated);
    }
    GlVertexLayout layout;
    // The layout is worked out before elements is moved into the new object, as the vector must
    // not be read afterwards.
    if (!GlLayoutFromDeclaration(elements.data(), &layout)) return Misuse(MisuseCode::DeclarationUnreadable);
    *ppDecl = new GlVertexDeclaration(this, std::move(elements), layout);
    return D3D_OK;
}

HRESULT GlDevice::CreateVertexShader(const char* pFunction, IDirect3DVertexShader9** ppShader,
                                     std::string* pCompileLog) {
    if (!pFunction || !ppShader) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    MakeCurrent();
    // The caller's text is wrapped by GlVertexStageSource before compiling. Vertex and pixel
    // shaders take their ids from one counter, so an id names a single shader of either kind.
    GLuint shader = GlCompileStage(GL_VERTEX_SHADER, GlVertexStageSource(pFunction), "vertex shader", pCompileLog);
    if (!shader) return Misuse(MisuseCode::ShaderCompile, "the vertex shader was not created");
    *ppShader = new GlVertexShader(this, shader, ++m_nNextShaderId);
    return D3D_OK;
}

HRESULT GlDevice::CreatePixelShader(const char* pFunction, IDirect3DPixelShader9** ppShader, std::string* pCompileLog) {
    if (!pFunction || !ppShader) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    MakeCurrent();
    // Compiled here with a default epilogue, so errors in the caller's source show at creation.
    GLuint shader = GlCompileStage(GL_FRAGMENT_SHADER, GlPixelStageSource(pFunction, GlPixelEpilogue{}), "pixel shader",
                                   pCompileLog);
    if (!shader) return Misuse(MisuseCode::ShaderCompile, "the pixel shader was not created");
    *ppShader = new GlPixelShader(this, shader, ++m_nNextShaderId);
    // The counter was raised when the shader was made, so it now equals that shader's id: from 4
    // it went to 5, and the source is filed under 5. Another increment in between would break the
    // match.
    m_programs.AddPixelSource(m_nNextShaderId, pFunction);
    return D3D_OK;
}

HRESULT GlDevice::CreateQuery(D3DQUERYTYPE Type, IDirect3DQuery9** ppQuery) {
    if (!GlQueryTypeSupported(Type)) return D3DERR_NOTAVAILABLE;
    // A null ppQuery just asks whether the type is supported, as in Direct3D 9. The type is tested
    // first, so the answer is right in that case too.
    if (!ppQuery) return D3D_OK;
    MakeCurrent();
    *ppQuery = new GlQuery(this, Type);
    return D3D_OK;
}
