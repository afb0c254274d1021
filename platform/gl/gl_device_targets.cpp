// GlDevice: render targets and depth surfaces, Clear, ColorFill, StretchRect and the
// asynchronous GetRenderTargetData.
#include <algorithm>

#include "platform/d3d/d3d_misuse.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_surface.h"

namespace {
// Shrinks r to the part both rectangles share and tells whether any area is left. Right and bottom
// edges are exclusive, so rectangles that merely touch give false. r is altered even then, so
// callers must not use it after a false result.
bool Intersect(RECT& r, const RECT& with) {
    r.left = std::max(r.left, with.left);
    r.top = std::max(r.top, with.top);
    r.right = std::min(r.right, with.right);
    r.bottom = std::min(r.bottom, with.bottom);
    return r.left < r.right && r.top < r.bottom;
}

void ColorToFloats(D3DCOLOR color, float out[4]) {
    out[0] = float((color >> 16) & 0xFF) / 255.0f;
    out[1] = float((color >> 8) & 0xFF) / 255.0f;
    out[2] = float(color & 0xFF) / 255.0f;
    out[3] = float(color >> 24) / 255.0f;
}

bool IsDepthSurface(const GlSurface* s) { return s->Format()->cls == GlFormatClass::Depth; }
}  // namespace

// Makes the current colour targets and depth surface the draw framebuffer, and returns false
// without binding if no framebuffer can be had for them. The colour targets are stamped with the
// current scene here, before any drawing, so GetRenderTargetData treats them as written in this
// scene.
bool GlDevice::BindTargetFramebuffer() {
    // Empty extra slots stay in the list as null, so the target with index 2 remains attachment 2
    // even when index 1 is unset.
    const GlSurface* targets[GlFramebufferCache::kMaxColors] = {m_pRenderTarget, m_apExtraTargets[0],
                                                                m_apExtraTargets[1], m_apExtraTargets[2]};
    const GLuint fbo = m_framebuffers.GetMultiple(targets, m_pDepthStencil);
    if (!fbo) return false;
    m_shadow.BindDrawFramebuffer(fbo);
    m_pRenderTarget->MarkWritten(m_nScene);
    for (GlSurface* extra : m_apExtraTargets)
        if (extra) extra->MarkWritten(m_nScene);
    return true;
}

// Tells whether a texture is currently a colour target. A negative level matches any mip level;
// otherwise only that exact level counts. The depth surface is not considered.
bool GlDevice::IsBoundAsTarget(const IDirect3DBaseTexture9* texture, int level) const {
    const auto isLevel = [&](const GlSurface* s) {
        return s && s->Container() == texture && (level < 0 || s->Image().level == level);
    };
    if (isLevel(m_pRenderTarget)) return true;
    for (const GlSurface* extra : m_apExtraTargets)
        if (isLevel(extra)) return true;
    return false;
}

// Gives 0 when no depth surface is bound.
UINT GlDevice::DepthBits() const { return m_pDepthStencil ? m_pDepthStencil->Format()->depthBits : 0; }

HRESULT GlDevice::SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) {
    // The number of usable targets comes from the profile, so a valid index also depends on which
    // card is modelled.
    if (RenderTargetIndex >= m_pProfile->renderTargets)
        return Misuse(MisuseCode::RenderTargetIndex, "index %u, the profile has %u", unsigned(RenderTargetIndex),
                      unsigned(m_pProfile->renderTargets));
    auto* surface = static_cast<GlSurface*>(pRenderTarget);
    if (RenderTargetIndex > 0) {
        // Further targets receive the pixel shader's oC1 .. oC3; they must have target 0's size.
        GlSurface*& slot = m_apExtraTargets[RenderTargetIndex - 1];
        // Null is allowed for the further targets and empties the slot; target 0 refuses it below.
        if (surface) {
            const D3DSURFACE_DESC &d = surface->Desc(), &d0 = m_pRenderTarget->Desc();
            if (!surface->HasImage() || !(d.Usage & D3DUSAGE_RENDERTARGET))
                return Misuse(MisuseCode::NotRenderTarget, "index %u", unsigned(RenderTargetIndex));
            if (d.Width != d0.Width || d.Height != d0.Height)
                return Misuse(MisuseCode::RenderTargetSize, "index %u is %u x %u, target 0 %u x %u",
                              unsigned(RenderTargetIndex), d.Width, d.Height, d0.Width, d0.Height);
            // Referenced before the old surface is released, so setting the same surface again
            // cannot free it in between.
            surface->AddRef();
        }
        if (slot) slot->Release();
        slot = surface;
        return D3D_OK;
    }
    if (!surface) return Misuse(MisuseCode::NullArgument, "SetRenderTarget: render target 0");
    if (!surface->HasImage() || !(surface->Desc().Usage & D3DUSAGE_RENDERTARGET))
        return Misuse(MisuseCode::NotRenderTarget, "index 0");
    // Target 0 changes only after all checks have passed, so a failed call leaves the old target
    // and viewport in place.
    surface->AddRef();
    m_pRenderTarget->Release();
    m_pRenderTarget = surface;
    ResetViewportAndScissorTo(surface);  // as on Direct3D 9: the whole new target
    return D3D_OK;
}

HRESULT GlDevice::GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) {
    if (!ppRenderTarget) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (RenderTargetIndex > 0) {
        // Only three extra slots exist, so indices from 4 up must not reach the array.
        GlSurface* extra = RenderTargetIndex < 4 ? m_apExtraTargets[RenderTargetIndex - 1] : nullptr;
        *ppRenderTarget = extra;
        // An empty slot has two outcomes: an index beyond the profile's limit is a misuse, while
        // an unused index within it is an ordinary not-found result.
        if (!extra && RenderTargetIndex >= m_pProfile->renderTargets)
            return Misuse(MisuseCode::RenderTargetIndex, "index %u, the profile has %u", unsigned(RenderTargetIndex),
                          unsigned(m_pProfile->renderTargets));
        if (!extra) return D3DERR_NOTFOUND;
        extra->AddRef();
        return D3D_OK;
    }
    m_pRenderTarget->AddRef();
    *ppRenderTarget = m_pRenderTarget;
    return D3D_OK;
}

// Null unbinds the depth surface. Afterwards Clear refuses the depth and stencil flags, and
// DepthBits gives 0.
HRESULT GlDevice::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) {
    auto* surface = static_cast<GlSurface*>(pNewZStencil);
    if (surface && (!surface->HasImage() || !IsDepthSurface(surface))) return Misuse(MisuseCode::NotDepthSurface);
    if (surface) surface->AddRef();
    if (m_pDepthStencil) m_pDepthStencil->Release();
    m_pDepthStencil = surface;
    m_bRenderStatesDirty = true;  // the depth bias scale follows the depth format
    return D3D_OK;
}

HRESULT GlDevice::GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) {
    if (!ppZStencilSurface) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    *ppZStencilSurface = m_pDepthStencil;
    // The output has already been set to null at this point, so the caller does not see a stale
    // pointer.
    if (!m_pDepthStencil) return D3DERR_NOTFOUND;
    m_pDepthStencil->AddRef();
    return D3D_OK;
}

// Starts a copy from a render target into a system memory surface; the destination object carries
// it out. The flag passed on says whether the source was last written in an earlier scene. A
// target stamped in scene 7 gives true once scene 8 has begun, and false while scene 7 is current.
HRESULT GlDevice::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) {
    auto* source = static_cast<GlSurface*>(pRenderTarget);
    auto* dest = static_cast<GlSurface*>(pDestSurface);
    if (!source || !dest) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (!(source->Desc().Usage & D3DUSAGE_RENDERTARGET) || dest->Desc().Pool != D3DPOOL_SYSTEMMEM)
        return Misuse(MisuseCode::ReadBackSurfaces, "source usage 0x%x, destination pool %u",
                      unsigned(source->Desc().Usage), unsigned(dest->Desc().Pool));
    MakeCurrent();
    // A target last drawn in an earlier scene is complete: copying it cannot wait on this frame.
    return dest->BeginReadBack(*source, source->WrittenScene() < m_nScene);
}

HRESULT GlDevice::StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                              IDirect3DSurface9* pDestSurface, const RECT* pDestRect, D3DTEXTUREFILTERTYPE Filter) {
    auto* source = static_cast<GlSurface*>(pSourceSurface);
    auto* dest = static_cast<GlSurface*>(pDestSurface);
    if (!source || !dest) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    // A surface cannot be copied onto itself, not even between separate rectangles.
    if (source == dest || !source->HasImage() || !dest->HasImage()) return Misuse(MisuseCode::StretchSurfaces);
    const bool depth = IsDepthSurface(source);
    // Depth copies only to depth and colour only to colour. From here on, one flag selects the
    // attachment, the buffer mask and the filter.
    if (depth != IsDepthSurface(dest)) return Misuse(MisuseCode::StretchDepthAndColor);
    const D3DSURFACE_DESC &sd = source->Desc(), &dd = dest->Desc();
    const RECT s = pSourceRect ? *pSourceRect : RECT{0, 0, LONG(sd.Width), LONG(sd.Height)};
    const RECT d = pDestRect ? *pDestRect : RECT{0, 0, LONG(dd.Width), LONG(dd.Height)};
    // Both rectangles must be non-empty and lie fully inside their surfaces; unlike in ColorFill,
    // nothing is clipped. Inverted edges are refused too, which GL would otherwise take as a
    // request to mirror the image.
    if (s.left < 0 || s.top < 0 || s.right > LONG(sd.Width) || s.bottom > LONG(sd.Height) || s.left >= s.right ||
        s.top >= s.bottom || d.left < 0 || d.top < 0 || d.right > LONG(dd.Width) || d.bottom > LONG(dd.Height) ||
        d.left >= d.right || d.top >= d.bottom)
        return Misuse(MisuseCode::RectOutsideSurface,
                      "StretchRect from %ld, %ld to %ld, %ld of %u x %u into %ld, %ld to %ld, %ld of %u x %u",
                      long(s.left), long(s.top), long(s.right), long(s.bottom), sd.Width, sd.Height, long(d.left),
                      long(d.top), long(d.right), long(d.bottom), dd.Width, dd.Height);
    MakeCurrent();
    // A depth surface is attached as the depth part of a framebuffer without colour, a colour
    // surface the other way round.
    const GLuint from = depth ? m_framebuffers.Get(nullptr, source) : m_framebuffers.Get(source, nullptr);
    const GLuint to = depth ? m_framebuffers.Get(nullptr, dest) : m_framebuffers.Get(dest, nullptr);
    if (!from || !to) return Misuse(MisuseCode::FramebufferIncomplete, "StretchRect");
    // The scissor test also clips blits, so one left on by earlier drawing would cut off part of
    // the copy.
    m_shadow.Enable(GL_SCISSOR_TEST, false);
    // Both images have row 0 at the top, so rectangles map without flipping.
    const GLbitfield mask = depth ? (source->Format()->hasStencil && dest->Format()->hasStencil
                                         ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT
                                         : GL_DEPTH_BUFFER_BIT)
                                  : GL_COLOR_BUFFER_BIT;
    // GL accepts only nearest filtering for depth and stencil blits, so a linear request is
    // honoured for colour alone. Every other filter value also becomes nearest.
    const GLenum filter = !depth && Filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
    // Both framebuffers are named in the call, so the current framebuffer bindings stay as they
    // are. Stencil is copied only if both formats have it; otherwise the destination keeps its
    // own.
    glBlitNamedFramebuffer(from, to, s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, mask, filter);
    dest->MarkWritten(m_nScene);
    return D3D_OK;
}

HRESULT GlDevice::ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect, D3DCOLOR color) {
    auto* surface = static_cast<GlSurface*>(pSurface);
    if (!surface) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    // Only colour surfaces in the default pool can be filled.
    if (!surface->HasImage() || IsDepthSurface(surface) || surface->Desc().Pool != D3DPOOL_DEFAULT)
        return Misuse(MisuseCode::ColorFillSurface);
    const D3DSURFACE_DESC& d = surface->Desc();
    RECT r = pRect ? *pRect : RECT{0, 0, LONG(d.Width), LONG(d.Height)};
    // The rectangle is clipped to the surface, and only one with nothing left is refused. On a 64
    // x 64 surface, -10, 0 to 20, 20 becomes 0, 0 to 20, 20.
    if (!Intersect(r, RECT{0, 0, LONG(d.Width), LONG(d.Height)}))
        return Misuse(MisuseCode::RectOutsideSurface, "ColorFill on %u x %u", d.Width, d.Height);
    MakeCurrent();
    float rgba[4];
    ColorToFloats(color, rgba);
    const GlImage& image = surface->Image();
    // Writes to the texture directly, so no framebuffer is bound and neither scissor nor colour
    // mask applies. The layer serves as the z offset, with a depth of 1, so only this surface's
    // own layer changes.
    glClearTexSubImage(image.texture, image.level, r.left, r.top, image.layer, r.right - r.left, r.bottom - r.top, 1,
                       GL_RGBA, GL_FLOAT, rgba);
    surface->MarkWritten(m_nScene);
    return D3D_OK;
}

// Clears the requested buffers within the given rectangles, or within the whole allowed area when
// Count is 0. The flags are checked against the depth surface before any GL call, so a refused
// combination clears nothing.
HRESULT GlDevice::Clear(DWORD Count, const RECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) {
    if ((Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_pDepthStencil)
        return Misuse(MisuseCode::ClearWithoutDepth);
    // The check above guarantees a depth surface whenever the stencil flag is set, so it can be
    // dereferenced here.
    if ((Flags & D3DCLEAR_STENCIL) && !m_pDepthStencil->Format()->hasStencil)
        return Misuse(MisuseCode::ClearWithoutStencil);
    if (Count && !pRects) return Misuse(MisuseCode::ClearWithoutRects, "Count %u", unsigned(Count));
    MakeCurrent();
    if (!BindTargetFramebuffer()) return Misuse(MisuseCode::FramebufferIncomplete, "Clear");
    // Direct3D clears only inside the viewport, and inside the scissor rectangle when the
    // scissor test is on; colour write enables and depth write do not apply.
    RECT limit{LONG(m_viewport.X), LONG(m_viewport.Y), LONG(m_viewport.X + m_viewport.Width),
               LONG(m_viewport.Y + m_viewport.Height)};
    // Intersect narrows the limit to the scissor rectangle as a side effect. If nothing remains,
    // the call succeeds without clearing.
    if (m_renderStates[D3DRS_SCISSORTESTENABLE] && !Intersect(limit, m_scissor)) return D3D_OK;
    float rgba[4];
    ColorToFloats(Color, rgba);
    // GL clears obey the scissor test and the write masks. The scissor therefore confines each
    // clear to its rectangle, while the masks are opened fully so that the application's write
    // settings do not hold anything back.
    m_shadow.Enable(GL_SCISSOR_TEST, true);
    m_shadow.ColorMask(true, true, true, true);
    m_shadow.DepthMask(true);
    m_shadow.StencilMask(0xFFFFFFFF);
    // The scissor and masks just set no longer match the stored render states, so these have to be
    // applied again before the next draw.
    m_bRenderStatesDirty = true;
    // Without rectangles the loop runs once and uses the limit itself.
    const DWORD rectCount = Count ? Count : 1;
    for (DWORD i = 0; i < rectCount; ++i) {
        RECT r = Count ? pRects[i] : limit;
        // Rectangles are clipped to the limit and skipped if they fall outside it. With a limit of
        // 100, 100 to 200, 200, a rectangle from 150, 150 to 300, 300 clears 50 x 50 pixels at
        // 150, 150.
        if (!Intersect(r, limit)) continue;
        m_shadow.Scissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (Flags & D3DCLEAR_TARGET) {
            // As on Direct3D 9, every bound render target is cleared.
            glClearBufferfv(GL_COLOR, 0, rgba);
            for (int t = 0; t < 3; ++t)
                if (m_apExtraTargets[t]) glClearBufferfv(GL_COLOR, t + 1, rgba);
        }
        // Depth and stencil together go through one combined call, and each alone through its own,
        // so that the buffer not asked for keeps its contents. Only the low eight bits of the
        // stencil value are used: 0x1FF clears to 0xFF.
        const bool z = Flags & D3DCLEAR_ZBUFFER, stencil = Flags & D3DCLEAR_STENCIL;
        if (z && stencil)
            glClearBufferfi(GL_DEPTH_STENCIL, 0, Z, GLint(Stencil & 0xFF));
        else if (z)
            glClearBufferfv(GL_DEPTH, 0, &Z);
        else if (stencil) {
            const GLint s = GLint(Stencil & 0xFF);
            glClearBufferiv(GL_STENCIL, 0, &s);
        }
    }
    return D3D_OK;
}
