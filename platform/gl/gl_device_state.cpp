// GlDevice: Direct3D state kept as given (every id is accepted and read back), its defaults,
// and the objects bound to the device (each binding holds a reference).
#include <algorithm>
#include <cstring>

#include "platform/d3d/d3d_misuse.h"
#include "platform/gl/gl_buffers.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_shader_objects.h"
#include "platform/gl/gl_surface.h"

namespace {
// Render states are DWORDs, yet some carry a float. Copying the bytes keeps the bit pattern where
// a cast would convert the number: 1.0f becomes 0x3F800000, not 1.
DWORD FloatBits(float f) {
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}

// Replaces a counted binding. The new object gains its reference before the old one loses its own,
// in case releasing the old one would drop the last reference to the new. Rebinding the same
// pointer leaves the counts alone, and null unbinds.
template <class T>
void Rebind(T*& slot, T* value) {
    if (slot == value) return;
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}

// Registers start .. start + count - 1 of a bank of `capacity` 4-float registers: stores them,
// raises the bank's count of registers in use, and counts the change for the programs' uploads.
HRESULT StoreConstants(const char* pszCaller, const char* pszKind, float* pBank, UINT capacity, UINT* pUsed,
                       std::uint64_t* pGeneration, UINT start, const float* pData, UINT count) {
    if (!pData) return Misuse(MisuseCode::NullArgument, "%s", pszCaller);
    // Comparing against capacity - start keeps a huge start or count from wrapping past the check.
    // With a capacity of 256, start 250 and count 10, 10 exceeds the 6 registers left and nothing
    // is stored.
    if (start > capacity || count > capacity - start)
        return Misuse(MisuseCode::ShaderConstantRange, "%s shader registers %u + %u of %u", pszKind, start, count,
                      capacity);
    // A register is four floats, so register 5 begins at float 20 and three registers copy 12
    // floats.
    std::memcpy(pBank + 4 * start, pData, sizeof(float) * 4 * count);
    *pUsed = std::max(*pUsed, start + count);
    // Raised on every successful store, even if the values are the same as before, because nothing
    // is compared.
    ++*pGeneration;
    return D3D_OK;
}
}  // namespace

// Drops the device's reference on each bound object. The pointers are nulled so that a later
// Rebind does not release them again. This leaves render target 0 null, which SetViewport,
// SetRenderTarget and others dereference, so a device that stays in use needs a target bound
// again, as ResetStateToDefaults does.
void GlDevice::ReleaseBindings() {
    for (auto& texture : m_apTextures) SafeRelease(texture);
    for (auto& stream : m_streams) {
        if (stream.buffer) stream.buffer->Release();
        // Clears the offset and stride along with the buffer pointer.
        stream = Stream{};
    }
    if (m_pIndices) m_pIndices->Release();
    if (m_pDecl) m_pDecl->Release();
    if (m_pVertexShader) m_pVertexShader->Release();
    if (m_pPixelShader) m_pPixelShader->Release();
    if (m_pRenderTarget) m_pRenderTarget->Release();
    for (auto& extra : m_apExtraTargets) SafeRelease(extra);
    if (m_pDepthStencil) m_pDepthStencil->Release();
    m_pIndices = nullptr;
    m_pDecl = nullptr;
    m_pVertexShader = nullptr;
    m_pPixelShader = nullptr;
    m_pRenderTarget = nullptr;
    m_pDepthStencil = nullptr;
}

// Puts the state tables, shader constants and bindings back to their starting values. The back
// buffer must already exist, because it becomes render target 0 and gives the viewport its size.
void GlDevice::ResetStateToDefaults() {
    DWORD* rs = m_renderStates;
    std::memset(m_renderStates, 0, sizeof m_renderStates);
    // Depth testing starts on only if the device has an automatic depth surface.
    rs[D3DRS_ZENABLE] = m_pAutoDepth ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    // Source times one plus destination times zero: the blend factors start out as a plain
    // overwrite.
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = 1;   // D3DMCS_COLOR1
    rs[D3DRS_SPECULARMATERIALSOURCE] = 2;  // D3DMCS_COLOR2
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    // One bit per channel: red 1, green 2, blue 4 and alpha 8, together 0xF.
    rs[D3DRS_COLORWRITEENABLE] = rs[D3DRS_COLORWRITEENABLE1] = rs[D3DRS_COLORWRITEENABLE2] =
        rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_BLENDOP] = rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    // The table was written directly, without SetRenderState, so the flag has to be raised by
    // hand.
    m_bRenderStatesDirty = true;

    std::memset(m_stageStates, 0, sizeof m_stageStates);
    for (DWORD stage = 0; stage < 8; ++stage) {
        DWORD* t = m_stageStates[stage];
        // Only stage 0 is active at first. It multiplies the texture colour with the current
        // colour and takes alpha from the texture alone; the disabled stages after it add nothing.
        t[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        // Each stage starts with the texture coordinate set of its own number.
        t[D3DTSS_TEXCOORDINDEX] = stage;
    }
    m_samplers->ResetToDefaults();

    ReleaseBindings();
    m_dwFVF = 0;
    m_bFvfValid = false;
    std::memset(m_vertexConstants, 0, sizeof m_vertexConstants);
    std::memset(m_pixelConstants, 0, sizeof m_pixelConstants);
    // The generations move forward instead of returning to zero, so a number remembered from
    // before the reset does not match the zeroed constants.
    ++m_nVertexGeneration;
    ++m_nPixelGeneration;
    m_nVertexCount = m_nPixelCount = 0;
    m_material = D3DMATERIAL9{};
    // Must follow ReleaseBindings, which nulled the slot, and precede the viewport reset, which
    // reads the target's size. The depth surface below may be null; Rebind accepts that.
    Rebind(m_pRenderTarget, m_pBackBuffer);
    Rebind(m_pDepthStencil, m_pAutoDepth);
    ResetViewportAndScissorTo(m_pRenderTarget);
}

// Covers the whole target with the full 0 to 1 depth range. The target must not be null.
void GlDevice::ResetViewportAndScissorTo(const GlSurface* target) {
    const D3DSURFACE_DESC& d = target->Desc();
    m_viewport = D3DVIEWPORT9{0, 0, d.Width, d.Height, 0.0f, 1.0f};
    m_scissor = RECT{0, 0, LONG(d.Width), LONG(d.Height)};
}

// The scene number is the clock for read-backs: writes stamp a surface with it, and
// GetRenderTargetData compares that stamp with the current number.
HRESULT GlDevice::BeginScene() {
    ++m_nScene;
    return D3D_OK;
}
HRESULT GlDevice::EndScene() { return D3D_OK; }

// Returns the level of the group it opened, counted from 0, or -1 if none was opened. With the
// default group in place 63 more fit, so the count may reach 63 but not pass it.
int GlDevice::BeginDebugGroup(const char* pszName) {
    // The driver's stack holds at least 64 groups, the default one among them.
    if (!pszName || m_nDebugGroups >= 63) return -1;
    MakeCurrent();
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, pszName);
    return m_nDebugGroups++;
}

// Returns the level of the group it closed, the same number BeginDebugGroup gave for it. With no
// group open it returns -1 and leaves the driver's stack alone.
int GlDevice::EndDebugGroup() {
    if (m_nDebugGroups == 0) return -1;
    MakeCurrent();
    glPopDebugGroup();
    return --m_nDebugGroups;
}

// Accepts only a non-empty viewport that lies inside render target 0; a rejected one leaves the
// old viewport in force. On a 640 x 480 target, X 600 with Width 100 ends at 700 and is refused.
HRESULT GlDevice::SetViewport(const D3DVIEWPORT9* pViewport) {
    if (!pViewport) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    const D3DSURFACE_DESC& d = m_pRenderTarget->Desc();
    const D3DVIEWPORT9& v = *pViewport;
    if (v.Width == 0 || v.Height == 0 || v.X + v.Width > d.Width || v.Y + v.Height > d.Height)
        return Misuse(MisuseCode::ViewportOutsideTarget, "%u x %u at %u, %u on a %u x %u target", v.Width, v.Height,
                      v.X, v.Y, d.Width, d.Height);
    // The condition is stated positively and then negated so that a NaN, which fails every
    // comparison, is rejected too. Equal MinZ and MaxZ are allowed.
    if (!(v.MinZ >= 0.0f && v.MaxZ <= 1.0f && v.MinZ <= v.MaxZ))
        return Misuse(MisuseCode::ViewportDepthRange, "MinZ %g, MaxZ %g", double(v.MinZ), double(v.MaxZ));
    m_viewport = v;
    return D3D_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT9* pViewport) {
    if (!pViewport) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    *pViewport = m_viewport;
    return D3D_OK;
}

HRESULT GlDevice::SetScissorRect(const RECT* pRect) {
    if (!pRect) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    // Equal edges pass, giving an empty rectangle that lets nothing through. The rectangle is not
    // compared with the target, so it may reach beyond it.
    if (pRect->left > pRect->right || pRect->top > pRect->bottom)
        return Misuse(MisuseCode::ScissorInverted, "%ld, %ld to %ld, %ld", long(pRect->left), long(pRect->top),
                      long(pRect->right), long(pRect->bottom));
    m_scissor = *pRect;
    return D3D_OK;
}

HRESULT GlDevice::GetScissorRect(RECT* pRect) {
    if (!pRect) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    *pRect = m_scissor;
    return D3D_OK;
}

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    if (State >= D3DRS_MAX) return Misuse(MisuseCode::RenderStateRange, "state %u", unsigned(State));
    // Setting a state to the value it already has does not raise the dirty flag, so redundant
    // calls cause no extra work later.
    if (m_renderStates[State] != Value) {
        m_renderStates[State] = Value;
        m_bRenderStatesDirty = true;
    }
    return D3D_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
    if (!pValue) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (State >= D3DRS_MAX) return Misuse(MisuseCode::RenderStateRange, "state %u", unsigned(State));
    *pValue = m_renderStates[State];
    return D3D_OK;
}

HRESULT GlDevice::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
    if (Sampler >= DWORD(kStages) || Type >= D3DSAMP_MAX)
        return Misuse(MisuseCode::SamplerRange, "sampler %u of %d, state %u", unsigned(Sampler), kStages,
                      unsigned(Type));
    // Sampler states live in their own object rather than in a table here; the range check above
    // guards the index passed to it.
    m_samplers->Set(int(Sampler), Type, Value);
    return D3D_OK;
}

HRESULT GlDevice::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) {
    if (!pValue) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (Sampler >= DWORD(kStages) || Type >= D3DSAMP_MAX)
        return Misuse(MisuseCode::SamplerRange, "sampler %u of %d, state %u", unsigned(Sampler), kStages,
                      unsigned(Type));
    *pValue = m_samplers->Get(int(Sampler), Type);
    return D3D_OK;
}

HRESULT GlDevice::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
    if (Stage >= 8 || Type >= D3DTSS_MAX)
        return Misuse(MisuseCode::StageStateRange, "stage %u of 8, state %u", unsigned(Stage), unsigned(Type));
    // Stored without comparing and without raising the render state flag.
    m_stageStates[Stage][Type] = Value;
    return D3D_OK;
}

HRESULT GlDevice::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) {
    if (!pValue) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (Stage >= 8 || Type >= D3DTSS_MAX)
        return Misuse(MisuseCode::StageStateRange, "stage %u of 8, state %u", unsigned(Stage), unsigned(Type));
    *pValue = m_stageStates[Stage][Type];
    return D3D_OK;
}

HRESULT GlDevice::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
    if (Stage >= DWORD(kStages))
        return Misuse(MisuseCode::SamplerRange, "texture stage %u of %d", unsigned(Stage), kStages);
    // The binding keeps the texture referenced until it is replaced or the bindings are released,
    // so the caller may release its own reference.
    Rebind(m_apTextures[Stage], pTexture);
    return D3D_OK;
}

HRESULT GlDevice::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) {
    if (!ppTexture) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (Stage >= DWORD(kStages))
        return Misuse(MisuseCode::SamplerRange, "texture stage %u of %d", unsigned(Stage), kStages);
    *ppTexture = m_apTextures[Stage];
    // The caller receives a reference of its own and must release it. An empty stage still
    // succeeds, with a null result.
    if (*ppTexture) (*ppTexture)->AddRef();
    return D3D_OK;
}

HRESULT GlDevice::SetMaterial(const D3DMATERIAL9* pMaterial) {
    if (!pMaterial) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    m_material = *pMaterial;  // kept; this program draws without fixed-function lighting
    return D3D_OK;
}

HRESULT GlDevice::SetFVF(DWORD FVF) {
    m_dwFVF = FVF;
    // Zero is never a valid FVF, and for it the layout is left as it was. Other codes are
    // translated once here; one that cannot be translated is still stored, with the flag false.
    m_bFvfValid = FVF != 0 && GlLayoutFromFVF(FVF, &m_fvfLayout);
    // The template argument is spelled out because a bare nullptr gives the compiler no pointer
    // type to deduce.
    Rebind<GlVertexDeclaration>(m_pDecl, nullptr);  // as on Direct3D 9, the FVF replaces the declaration
    return D3D_OK;
}

// Reports 0 while a vertex declaration is bound, since the declaration then takes the place of the
// FVF.
HRESULT GlDevice::GetFVF(DWORD* pFVF) {
    if (!pFVF) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    *pFVF = m_pDecl ? 0 : m_dwFVF;
    return D3D_OK;
}

HRESULT GlDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) {
    // The stored FVF is not touched, so unbinding the declaration with null makes GetFVF report
    // the earlier code again.
    Rebind(m_pDecl, static_cast<GlVertexDeclaration*>(pDecl));
    return D3D_OK;
}

HRESULT GlDevice::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                  UINT Stride) {
    if (StreamNumber >= UINT(kStreams))
        return Misuse(MisuseCode::StreamRange, "stream %u of %d", StreamNumber, kStreams);
    Stream& s = m_streams[StreamNumber];
    // Rebind returns early for the same buffer, but offset and stride are still updated below, so
    // one buffer can be reused at another position.
    Rebind(s.buffer, static_cast<GlVertexBuffer*>(pStreamData));
    s.offset = OffsetInBytes;
    s.stride = Stride;
    return D3D_OK;
}

HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
    Rebind(m_pIndices, static_cast<GlIndexBuffer*>(pIndexData));
    return D3D_OK;
}

HRESULT GlDevice::SetVertexShader(IDirect3DVertexShader9* pShader) {
    Rebind(m_pVertexShader, static_cast<GlVertexShader*>(pShader));
    return D3D_OK;
}

HRESULT GlDevice::SetPixelShader(IDirect3DPixelShader9* pShader) {
    Rebind(m_pPixelShader, static_cast<GlPixelShader*>(pShader));
    return D3D_OK;
}

HRESULT GlDevice::GetPixelShader(IDirect3DPixelShader9** ppShader) {
    if (!ppShader) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    *ppShader = m_pPixelShader;
    // As in GetTexture, the returned shader carries a reference for the caller.
    if (*ppShader) (*ppShader)->AddRef();
    return D3D_OK;
}

// Vertex and pixel constants have separate banks, used counts and generations, so a change to one
// does not mark the other as changed.
HRESULT GlDevice::SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) {
    return StoreConstants(__func__, "vertex", m_vertexConstants, D3D_VERTEX_SHADER_CONSTANTS, &m_nVertexCount,
                          &m_nVertexGeneration, StartRegister, pConstantData, Vector4fCount);
}

HRESULT GlDevice::SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) {
    return StoreConstants(__func__, "pixel", m_pixelConstants, D3D_PIXEL_SHADER_CONSTANTS, &m_nPixelCount,
                          &m_nPixelGeneration, StartRegister, pConstantData, Vector4fCount);
}
