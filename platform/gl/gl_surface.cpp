/*
 * Moves pixels between a CPU copy and a GL image. LockRect hands out a pointer into the CPU copy
 * and UnlockRect sends the copy to GL if the surface has an image. In the other direction
 * BeginReadBack fills the CPU copy of a surface without an image, either directly or through a
 * buffer and a fence. A fence that is set means that a copy is pending, and the next LockRect has
 * to finish it before giving out the pointer.
 */
#include "platform/gl/gl_surface.h"

#include "platform/d3d/d3d_misuse.h"
#include "platform/gl/gl_device.h"

namespace {
// Counts up from 1, so a new surface is told apart from a destroyed one even if its address or GL
// name is reused.
std::uint32_t NextSurfaceId() {
    static std::uint32_t s_nNext = 0;
    return ++s_nNext;
}
}  // namespace

GlSurface::GlSurface(GlDevice* device, IUnknown* container, const D3DSURFACE_DESC& desc, const GlFormatInfo* format,
                     const GlImage& image, bool ownsTexture, bool lockable, bool countsForReset)
    : GlResource(device, countsForReset),
      m_pContainer(container),
      m_desc(desc),
      m_pFormat(format),
      m_image(image),
      m_bOwnsTexture(ownsTexture),
      m_bLockable(lockable),
      m_nId(NextSurfaceId()) {
    if (lockable) m_cpu.assign(size_t(desc.Width) * desc.Height * format->bytesPerPixel, 0);
}

GlSurface::~GlSurface() {
    MakeDeviceCurrent();
    // The device is told before the GL objects go, while the image's texture name is still set.
    if (m_pDevice) m_pDevice->OnSurfaceDestroyed(this);
    ReleaseGlObjects();
}

void GlSurface::ReleaseGlObjects() {
    if (m_fence) glDeleteSync(m_fence);
    if (m_pbo) glDeleteBuffers(1, &m_pbo);
    // Surfaces of a texture don't own the name and merely forget it. Either way HasImage() is
    // false afterwards, which keeps UnlockRect from uploading.
    if (m_bOwnsTexture && m_image.texture) glDeleteTextures(1, &m_image.texture);
    m_fence = nullptr;
    m_pbo = 0;
    m_image.texture = 0;
}

// A texture destroys its surfaces along with itself, so a reference to such a surface has to keep
// the whole texture alive.
ULONG GlSurface::AddRef() { return m_pContainer ? m_pContainer->AddRef() : GlResource::AddRef(); }
ULONG GlSurface::Release() { return m_pContainer ? m_pContainer->Release() : GlResource::Release(); }

HRESULT GlSurface::GetDesc(D3DSURFACE_DESC* pDesc) {
    if (!pDesc) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    *pDesc = m_desc;
    return D3D_OK;
}

HRESULT GlSurface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
    if (!pLockedRect) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (!m_bLockable) return Misuse(MisuseCode::LockNotLockable);
    if (m_bLocked) return Misuse(MisuseCode::DoubleLock);
    RECT r = pRect ? *pRect : RECT{0, 0, LONG(m_desc.Width), LONG(m_desc.Height)};
    if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > LONG(m_desc.Width) ||
        r.bottom > LONG(m_desc.Height))
        return Misuse(MisuseCode::RectOutsideSurface, "LockRect %ld, %ld to %ld, %ld of %u x %u", long(r.left),
                      long(r.top), long(r.right), long(r.bottom), m_desc.Width, m_desc.Height);
    // When a copy is still running under D3DLOCK_DONOTWAIT, this returns before m_bLocked is set,
    // so the caller can simply try again.
    if (m_fence && !FinishReadBack(!(Flags & D3DLOCK_DONOTWAIT))) return D3DERR_WASSTILLDRAWING;
    const size_t pitch = size_t(m_desc.Width) * m_pFormat->bytesPerPixel;
    pLockedRect->Pitch = INT(pitch);
    // With 4 bytes per pixel and a width of 64 the pitch is 256, so a rectangle starting at left
    // 2, top 3 begins at byte 3 * 256 + 2 * 4 = 776.
    pLockedRect->pBits = m_cpu.data() + size_t(r.top) * pitch + size_t(r.left) * m_pFormat->bytesPerPixel;
    m_bLocked = true;
    m_dwLockFlags = Flags;
    return D3D_OK;
}

HRESULT GlSurface::UnlockRect() {
    if (!m_bLocked) return Misuse(MisuseCode::UnlockNotLocked);
    m_bLocked = false;
    // Uploads the whole image, whatever rectangle was locked.
    if (!(m_dwLockFlags & D3DLOCK_READONLY) && HasImage() && m_pDevice) Upload();
    return D3D_OK;
}

void GlSurface::Upload() {
    MakeDeviceCurrent();
    // Direct state access addresses a cube face as a z offset, hence the 3D call with a depth of
    // 1.
    if (m_image.target == GL_TEXTURE_CUBE_MAP)
        glTextureSubImage3D(m_image.texture, m_image.level, 0, 0, m_image.layer, m_desc.Width, m_desc.Height, 1,
                            m_pFormat->transferFormat, m_pFormat->transferType, m_cpu.data());
    else
        glTextureSubImage2D(m_image.texture, m_image.level, 0, 0, m_desc.Width, m_desc.Height,
                            m_pFormat->transferFormat, m_pFormat->transferType, m_cpu.data());
}

HRESULT GlSurface::BeginReadBack(const GlSurface& source, bool finished) {
    if (!m_bLockable || HasImage() || m_bLocked || !source.HasImage())
        return Misuse(MisuseCode::ReadBackSurfaces, "the destination is locked, not lockable or has a GL image");
    if (source.m_desc.Width != m_desc.Width || source.m_desc.Height != m_desc.Height ||
        source.m_desc.Format != m_desc.Format)
        return Misuse(MisuseCode::ReadBackMismatch, "%u x %u format %u into %u x %u format %u", source.m_desc.Width,
                      source.m_desc.Height, unsigned(source.m_desc.Format), m_desc.Width, m_desc.Height,
                      unsigned(m_desc.Format));
    const GLsizei size = GLsizei(m_cpu.size());
    const GlImage& src = source.m_image;
    const GLint layer = src.target == GL_TEXTURE_CUBE_MAP ? src.layer : 0;
    // A new copy replaces a pending one. The checks come first, so a rejected call leaves the
    // earlier copy pending.
    if (m_fence) glDeleteSync(m_fence);
    m_fence = nullptr;
    if (finished) {
        glGetTextureSubImage(src.texture, src.level, 0, 0, layer, m_desc.Width, m_desc.Height, 1,
                             m_pFormat->transferFormat, m_pFormat->transferType, size, m_cpu.data());
        return D3D_OK;
    }
    if (!m_pbo) {
        glCreateBuffers(1, &m_pbo);
        glNamedBufferStorage(m_pbo, size, nullptr, GL_CLIENT_STORAGE_BIT);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_pbo);
    glGetTextureSubImage(src.texture, src.level, 0, 0, layer, m_desc.Width, m_desc.Height, 1, m_pFormat->transferFormat,
                         m_pFormat->transferType, size, nullptr);
    // While a pack buffer is bound, GL reads the pointer argument as an offset into it, which
    // would break the direct copy into m_cpu above.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    m_fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Submits the copy and its fence now, so that they can complete without further GL calls.
    glFlush();
    return D3D_OK;
}

bool GlSurface::FinishReadBack(bool wait) {
    if (!m_pDevice) return true;
    MakeDeviceCurrent();
    // A zero timeout makes this a poll; only a waiting caller goes on to the loop.
    GLenum status = glClientWaitSync(m_fence, GL_SYNC_FLUSH_COMMANDS_BIT, 0);
    while (wait && status == GL_TIMEOUT_EXPIRED) status = glClientWaitSync(m_fence, 0, 1000000000ull);
    if (status == GL_TIMEOUT_EXPIRED) return false;
    glDeleteSync(m_fence);
    m_fence = nullptr;
    glGetNamedBufferSubData(m_pbo, 0, GLsizeiptr(m_cpu.size()), m_cpu.data());
    return true;
}
