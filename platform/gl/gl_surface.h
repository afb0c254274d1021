// Surfaces: one image of the device (a texture level or cube face, a render target, a depth
// stencil surface, the back buffer) or a system-memory surface with no GL image.
//
// Lockable surfaces keep a CPU copy in the Direct3D memory layout; UnlockRect uploads it. A
// system-memory surface receives GetRenderTargetData copies: an image drawn in an earlier scene
// is copied straight into the CPU copy (the driver only waits for that image, which is done);
// one drawn in the current scene goes through a pixel-pack buffer and a fence, and LockRect
// waits for that copy, or answers D3DERR_WASSTILLDRAWING with D3DLOCK_DONOTWAIT.
// Surfaces of a texture share the texture's reference count (AddRef/Release go to it).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/gl/gl_formats.h"
#include "platform/gl/gl_object.h"

// A GL texture image: level `level` of `texture`, layer `layer` (the cube face) for cube maps.
struct GlImage {
    GLuint texture = 0;
    GLenum target = GL_TEXTURE_2D;
    GLint level = 0;
    GLint layer = 0;
};

class GlSurface final : public GlResource<IDirect3DSurface9> {
public:
    // container null: a standalone surface with its own reference count (and, if ownsTexture,
    // the GL texture of its image). lockable: keeps a CPU copy.
    GlSurface(GlDevice* device, IUnknown* container, const D3DSURFACE_DESC& desc, const GlFormatInfo* format,
              const GlImage& image, bool ownsTexture, bool lockable, bool countsForReset);
    ~GlSurface() override;

    ULONG AddRef() override;
    ULONG Release() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect() override;

    const D3DSURFACE_DESC& Desc() const { return m_desc; }
    const GlFormatInfo* Format() const { return m_pFormat; }
    const GlImage& Image() const { return m_image; }
    bool HasImage() const { return m_image.texture != 0; }
    IUnknown* Container() const { return m_pContainer; }
    std::uint32_t Id() const { return m_nId; }

    // Copies `source` (same size and format) into this system-memory surface: at once when
    // `finished` (nothing pending draws into it), else asynchronously.
    HRESULT BeginReadBack(const GlSurface& source, bool finished);
    // The scene (the device's BeginScene count) in which this image was last drawn into.
    void MarkWritten(std::uint64_t scene) { m_nWrittenScene = scene; }
    std::uint64_t WrittenScene() const { return m_nWrittenScene; }
    void ReleaseGlObjects() override;

private:
    bool FinishReadBack(bool wait);  // false: still running
    void Upload();

    IUnknown* m_pContainer;
    D3DSURFACE_DESC m_desc;
    const GlFormatInfo* m_pFormat;
    GlImage m_image;
    bool m_bOwnsTexture;
    bool m_bLockable;
    bool m_bLocked = false;
    DWORD m_dwLockFlags = 0;
    std::vector<std::uint8_t> m_cpu;
    GLuint m_pbo = 0;
    GLsync m_fence = nullptr;
    std::uint64_t m_nWrittenScene = 0;
    std::uint32_t m_nId;
};
