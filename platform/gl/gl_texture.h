// 2D and cube textures: a GL texture with immutable storage for every level (and face), and one
// GlSurface per level and face that carries the lock logic and serves as a render target.
//
// Managed, system-memory and dynamic textures keep a CPU copy per level (lockable); system-memory
// textures have no GL texture. Faces are in Direct3D order (+X, −X, +Y, −Y, +Z, −Z), each with
// row 0 at the top, which is also GL's layer order.
#pragma once

#include <memory>
#include <vector>

#include "platform/gl/gl_surface.h"

struct GlTextureDesc {
    UINT width;
    UINT height;
    UINT levels;  // already resolved (0 was turned into the full chain)
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
};

// Number of levels of a full chain down to 1 × 1.
UINT GlFullMipCount(UINT width, UINT height);

template <class Interface>
class GlTextureBase : public GlResource<Interface> {
public:
    DWORD GetLevelCount() override { return m_desc.levels; }
    GLuint Name() const { return m_texture; }
    GLenum Target() const { return m_target; }
    const GlTextureDesc& TextureDesc() const { return m_desc; }
    const GlFormatInfo* Format() const { return m_pFormat; }
    // A GL texture of one level alone (a view of this texture's storage, made on first use): a
    // stage bound to it reads no other level, so the others may be render targets meanwhile.
    GLuint LevelView(UINT level);
    // The six faces of one level of a cube texture as a 2D array texture (layer = face) of each
    // texel's stored bits as 32-bit words (formats of 4, 8 or 16 bytes), made on first use: a
    // program reads them by texelFetch(usampler, ivec3(x, y, face), 0). 0 for a 2D texture.
    GLuint FaceArrayView(UINT level);
    void ReleaseGlObjects() override;

protected:
    GlTextureBase(GlDevice* device, const GlTextureDesc& desc, const GlFormatInfo* format, UINT faces);
    ~GlTextureBase() override;
    GlSurface* Level(UINT face, UINT level) const {
        return level < m_desc.levels ? m_surfaces[face * m_desc.levels + level].get() : nullptr;
    }
    HRESULT LevelDesc(UINT level, D3DSURFACE_DESC* pDesc) const;

    GlTextureDesc m_desc;
    const GlFormatInfo* m_pFormat;
    GLenum m_target;
    GLuint m_texture = 0;
    std::vector<GLuint> m_levelViews;      // by level; 0 until made
    std::vector<GLuint> m_faceArrayViews;  // by level (cube textures); 0 until made
    std::vector<std::unique_ptr<GlSurface>> m_surfaces;
};

class GlTexture final : public GlTextureBase<IDirect3DTexture9> {
public:
    GlTexture(GlDevice* device, const GlTextureDesc& desc, const GlFormatInfo* format)
        : GlTextureBase(device, desc, format, 1) {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override { return LevelDesc(Level, pDesc); }
    HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;
};

class GlCubeTexture final : public GlTextureBase<IDirect3DCubeTexture9> {
public:
    GlCubeTexture(GlDevice* device, const GlTextureDesc& desc, const GlFormatInfo* format)
        : GlTextureBase(device, desc, format, 6) {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override { return LevelDesc(Level, pDesc); }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level, IDirect3DSurface9** ppCubeMapSurface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                     DWORD Flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) override;
};

// The GL texture behind a base texture made by this device (0 for none or a system-memory texture).
GLuint GlTextureOf(IDirect3DBaseTexture9* texture);
// The same for one level alone (GlTextureBase::LevelView).
GLuint GlTextureLevelOf(IDirect3DBaseTexture9* texture, UINT level);
// The faces of one level of a cube texture as a 2D array of words (GlTextureBase::FaceArrayView);
// 0 for anything else.
GLuint GlCubeFacesOf(IDirect3DBaseTexture9* texture, UINT level);
