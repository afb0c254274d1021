/*
 * Creates textures together with one GlSurface per face and level, and passes locking and level
 * queries on to those surfaces. The GL texture has immutable storage, which texture views require;
 * views of single levels are made on first request, kept by level and deleted with the texture.
 * System-memory textures have no GL texture, so their surfaces live in CPU memory alone and view
 * requests return 0. The functions at the end pick the concrete class behind a base interface
 * pointer.
 */
#include "platform/gl/gl_texture.h"

#include <initializer_list>

#include "platform/d3d/d3d_misuse.h"

// Halves the larger side until it reaches 1: 256 x 64 gives 9 levels, 5 x 3 gives 3 (5, 2, 1). A
// size of 0 still gives 1.
UINT GlFullMipCount(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT size = width > height ? width : height; size > 1; size >>= 1) ++levels;
    return levels;
}

template <class Interface>
GlTextureBase<Interface>::GlTextureBase(GlDevice* device, const GlTextureDesc& desc, const GlFormatInfo* format,
                                        UINT faces)
    : GlResource<Interface>(device, desc.pool == D3DPOOL_DEFAULT),
      m_desc(desc),
      m_pFormat(format),
      m_target(faces == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D) {
    if (desc.pool != D3DPOOL_SYSTEMMEM) {
        glCreateTextures(m_target, 1, &m_texture);
        glTextureStorage2D(m_texture, desc.levels, format->internalFormat, desc.width, desc.height);
        glTextureParameteriv(m_texture, GL_TEXTURE_SWIZZLE_RGBA, format->swizzle);
        // 0 marks a view that has not been made yet. The face array list stays empty for 2D
        // textures, so FaceArrayView returns 0 for them.
        m_levelViews.assign(desc.levels, 0);
        if (faces == 6) m_faceArrayViews.assign(desc.levels, 0);
    }
    // Lockable levels each keep a CPU copy. Default-pool textures get one only if they are dynamic
    // and not render targets.
    const bool lockable = desc.pool == D3DPOOL_MANAGED || desc.pool == D3DPOOL_SYSTEMMEM ||
                          desc.pool == D3DPOOL_SCRATCH ||
                          ((desc.usage & D3DUSAGE_DYNAMIC) && !(desc.usage & D3DUSAGE_RENDERTARGET));
    for (UINT face = 0; face < faces; ++face) {
        for (UINT level = 0; level < desc.levels; ++level) {
            D3DSURFACE_DESC sd{};
            sd.Format = desc.format;
            sd.Type = D3DRTYPE_SURFACE;
            sd.Usage = desc.usage;
            sd.Pool = desc.pool;
            // The shorter side runs out first and is held at 1: level 7 of 256 x 64 is 2 x 1, not
            // 2 x 0.
            sd.Width = desc.width >> level ? desc.width >> level : 1;
            sd.Height = desc.height >> level ? desc.height >> level : 1;
            GlImage image{m_texture, m_target, GLint(level), GLint(face)};
            // Stored face by face: with 9 levels, face 2 at level 3 has index 2 * 9 + 3 = 21. The
            // surfaces neither own the texture name nor count for a reset themselves; the texture
            // does both.
            m_surfaces.push_back(std::make_unique<GlSurface>(device, this, sd, format, image, false, lockable, false));
        }
    }
}

template <class Interface>
GlTextureBase<Interface>::~GlTextureBase() {
    this->MakeDeviceCurrent();
    m_surfaces.clear();  // before the texture, so that the device forgets their framebuffers first
    ReleaseGlObjects();
}

namespace {
// A view of one level (all its layers) of texture, its texels read as internalFormat.
GLuint MakeView(GLuint texture, GLenum target, GLenum internalFormat, UINT level, GLuint layers) {
    GLuint view = 0;
    glGenTextures(1, &view);  // a view needs a name that was never bound
    glTextureView(view, target, texture, internalFormat, level, 1, 0, layers);
    return view;
}

// A view of one level of `texture` as `target` (all its layers or faces), with the format's swizzle.
GLuint MakeLevelView(GLuint texture, GLenum target, const GlFormatInfo& format, UINT level, GLuint layers) {
    const GLuint view = MakeView(texture, target, format.internalFormat, level, layers);
    // Swizzle is a parameter of each texture object and is not taken over from the viewed texture,
    // so the view needs it set again.
    glTextureParameteriv(view, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
    return view;
}
}  // namespace

template <class Interface>
GLuint GlTextureBase<Interface>::LevelView(UINT level) {
    // Covers system-memory textures, released ones and levels out of range; callers have to expect
    // 0.
    if (!m_texture || level >= m_levelViews.size()) return 0;
    GLuint& view = m_levelViews[level];
    if (!view) view = MakeLevelView(m_texture, m_target, *m_pFormat, level, m_target == GL_TEXTURE_CUBE_MAP ? 6 : 1);
    return view;
}

template <class Interface>
GLuint GlTextureBase<Interface>::FaceArrayView(UINT level) {
    if (!m_texture || level >= m_faceArrayViews.size()) return 0;
    GLuint& view = m_faceArrayViews[level];
    if (!view) {
        // The texel's bits as one, two or four 32-bit words.
        const UINT bytes = m_pFormat->bytesPerPixel;
        // A view must keep the texel size of its texture, and only these sizes have a matching
        // format of 32-bit words. For other sizes the slot stays 0.
        if (bytes != 4 && bytes != 8 && bytes != 16) return 0;
        const GLenum words = bytes == 4 ? GL_R32UI : bytes == 8 ? GL_RG32UI : GL_RGBA32UI;
        // The six faces become array layers 0 to 5. No swizzle is set, so a reader gets the stored
        // words in their own order.
        view = MakeView(m_texture, GL_TEXTURE_2D_ARRAY, words, level, 6);
        // Integer textures are complete only with nearest filtering (read without a sampler object).
        glTextureParameteri(view, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTextureParameteri(view, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return view;
}

template <class Interface>
void GlTextureBase<Interface>::ReleaseGlObjects() {
    // Views are texture objects of their own that keep the shared storage alive, so they have to
    // be deleted along with the texture. Zeroing each name makes a repeated call do nothing here.
    for (std::vector<GLuint>* views : {&m_levelViews, &m_faceArrayViews}) {
        for (GLuint& view : *views) {
            if (view) glDeleteTextures(1, &view);
            view = 0;
        }
    }
    if (m_texture) glDeleteTextures(1, &m_texture);
    m_texture = 0;
    // Each surface holds its own copy of the texture name, which is stale from here on. In the
    // destructor the list is already empty.
    for (auto& surface : m_surfaces) surface->Orphan();
}

namespace {
HRESULT NoSuchLevel(UINT face, UINT level) { return Misuse(MisuseCode::NoSuchLevel, "face %u, level %u", face, level); }
}  // namespace

// Reads face 0 for cube maps too, since the faces of a level have the same description.
template <class Interface>
HRESULT GlTextureBase<Interface>::LevelDesc(UINT level, D3DSURFACE_DESC* pDesc) const {
    GlSurface* surface = Level(0, level);
    if (!pDesc) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (!surface) return NoSuchLevel(0, level);
    *pDesc = surface->Desc();
    return D3D_OK;
}

template class GlTextureBase<IDirect3DTexture9>;
template class GlTextureBase<IDirect3DCubeTexture9>;

HRESULT GlTexture::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) {
    GlSurface* surface = this->Level(0, Level);
    if (!ppSurfaceLevel) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (!surface) return NoSuchLevel(0, Level);
    // The caller gets a reference that it has to release. It is counted on the texture, the
    // container of this surface.
    surface->AddRef();
    *ppSurfaceLevel = surface;
    return D3D_OK;
}

HRESULT GlTexture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
    GlSurface* surface = this->Level(0, Level);
    return surface ? surface->LockRect(pLockedRect, pRect, Flags) : NoSuchLevel(0, Level);
}

HRESULT GlTexture::UnlockRect(UINT Level) {
    GlSurface* surface = this->Level(0, Level);
    return surface ? surface->UnlockRect() : NoSuchLevel(0, Level);
}

HRESULT GlCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level, IDirect3DSurface9** ppCubeMapSurface) {
    // The face is checked before it is used as an index; a bad face and a bad level both end in
    // NoSuchLevel.
    GlSurface* surface = FaceType < 6 ? this->Level(FaceType, Level) : nullptr;
    if (!ppCubeMapSurface) return Misuse(MisuseCode::NullArgument, "%s", __func__);
    if (!surface) return NoSuchLevel(UINT(FaceType), Level);
    surface->AddRef();
    *ppCubeMapSurface = surface;
    return D3D_OK;
}

HRESULT GlCubeTexture::LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                                DWORD Flags) {
    GlSurface* surface = FaceType < 6 ? this->Level(FaceType, Level) : nullptr;
    return surface ? surface->LockRect(pLockedRect, pRect, Flags) : NoSuchLevel(UINT(FaceType), Level);
}

HRESULT GlCubeTexture::UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) {
    GlSurface* surface = FaceType < 6 ? this->Level(FaceType, Level) : nullptr;
    return surface ? surface->UnlockRect() : NoSuchLevel(UINT(FaceType), Level);
}

GLuint GlTextureOf(IDirect3DBaseTexture9* texture) {
    if (!texture) return 0;
    // The cast must match the concrete class. Whatever is not a cube texture is taken for a
    // GlTexture, so another texture class would need its own branch.
    if (texture->GetType() == D3DRTYPE_CUBETEXTURE) return static_cast<GlCubeTexture*>(texture)->Name();
    return static_cast<GlTexture*>(texture)->Name();
}

// The first request for a level creates its view, so the GL context must be current here.
GLuint GlTextureLevelOf(IDirect3DBaseTexture9* texture, UINT level) {
    if (!texture) return 0;
    if (texture->GetType() == D3DRTYPE_CUBETEXTURE) return static_cast<GlCubeTexture*>(texture)->LevelView(level);
    return static_cast<GlTexture*>(texture)->LevelView(level);
}

GLuint GlCubeFacesOf(IDirect3DBaseTexture9* texture, UINT level) {
    // Only cube maps have faces to view as an array; null and 2D textures give 0.
    if (!texture || texture->GetType() != D3DRTYPE_CUBETEXTURE) return 0;
    return static_cast<GlCubeTexture*>(texture)->FaceArrayView(level);
}
