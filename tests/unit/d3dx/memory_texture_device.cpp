/*
 * Implements textures, cube textures and their surfaces over plain vectors, so that texture code
 * can run and its texels be inspected without a GPU. The device checks the arguments and creates a
 * texture, which holds one MemoryStorage with every face and level. Locks on a texture or on one
 * of its surfaces end in the same storage and return pointers straight into it. A surface keeps
 * its texture alive by a reference, and the device counts the textures not yet fully released.
 */
#include "tests/unit/d3dx/memory_texture_device.h"

#include "platform/d3dx/pixel_format.h"
#include "platform/d3dx/texture_image.h"

namespace {

// Levels lie face after face in one vector, at face * Levels() + level. In a cube texture with 3
// levels, level 1 of face 2 is entry 7.
class MemoryStorage {
public:
    MemoryStorage(IDirect3DDevice9* pDevice, UINT w, UINT h, UINT levels, UINT faces, DWORD usage, D3DFORMAT format,
                  D3DPOOL pool)
        : m_pDevice(pDevice), m_usage(usage), m_format(format), m_pool(pool), m_nFaces(faces) {
        for (UINT face = 0; face < faces; ++face)
            for (UINT level = 0; level < levels; ++level) {
                MemoryLevel l;
                l.width = MipDimension(w, level);
                l.height = MipDimension(h, level);
                // The pitch is 12 bytes more than the texels need: 4 texels of 4 bytes give 16 +
                // 12 = 28.
                l.pitch = (INT)(l.width * BytesPerTexel(format) + 12);
                // The fill value makes texels and padding that nobody wrote recognisable.
                l.bits.assign((size_t)l.pitch * l.height, 0xcd);
                m_levels.push_back(l);
            }
    }
    UINT Levels() const { return (UINT)m_levels.size() / m_nFaces; }
    MemoryLevel* Level(UINT face, UINT level) {
        // Null stands for a face or level that does not exist; Desc, Lock and Surface turn it into
        // D3DERR_INVALIDCALL.
        return face < m_nFaces && level < Levels() ? &m_levels[face * Levels() + level] : nullptr;
    }
    HRESULT Desc(UINT level, D3DSURFACE_DESC* p) {
        // Face 0 can answer for all, as the constructor gives every face the same sizes.
        MemoryLevel* l = Level(0, level);
        if (!l) return D3DERR_INVALIDCALL;
        *p = {m_format, D3DRTYPE_SURFACE, m_usage, m_pool, D3DMULTISAMPLE_NONE, 0, l->width, l->height};
        return D3D_OK;
    }
    HRESULT Lock(UINT face, UINT level, D3DLOCKED_RECT* p, const RECT* r) {
        MemoryLevel* l = Level(face, level);
        // Render targets refuse to be locked, so code under test has to reach their texels some
        // other way.
        if (!l || (m_usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
        p->Pitch = l->pitch;
        // Only the left and top of the rectangle are used. With a pitch of 28 and 4-byte texels,
        // left 2 and top 1 give 28 + 8 = byte 36. The pointer goes into the storage itself, so
        // unlocking has nothing to copy back.
        p->pBits = l->bits.data() + (r ? (size_t)r->top * l->pitch + (size_t)r->left * BytesPerTexel(m_format) : 0);
        return D3D_OK;
    }
    IDirect3DDevice9* m_pDevice;
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    UINT m_nFaces;
    // Filled only in the constructor, so pointers to levels and their bits stay good as long as
    // the storage does.
    std::vector<MemoryLevel> m_levels;
};

class MemorySurface final : public IDirect3DSurface9 {
public:
    MemorySurface(IUnknown* pOwner, MemoryStorage* pStorage, UINT face, UINT level)
        : m_pOwner(pOwner), m_pStorage(pStorage), m_face(face), m_level(level) {
        // The storage is a member of the owner, so this reference keeps m_pStorage valid even
        // after the caller has released the texture.
        m_pOwner->AddRef();
    }
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override {
        // The count is copied because the member is gone after delete this.
        const ULONG n = --m_nRefs;
        if (n == 0) {
            // This may destroy the texture and its storage, so nothing after it may use
            // m_pStorage.
            m_pOwner->Release();
            delete this;
        }
        return n;
    }
    HRESULT GetDevice(IDirect3DDevice9** pp) override {
        *pp = m_pStorage->m_pDevice;
        (*pp)->AddRef();
        return D3D_OK;
    }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* p) override { return m_pStorage->Desc(m_level, p); }
    HRESULT LockRect(D3DLOCKED_RECT* p, const RECT* r, DWORD) override {
        return m_pStorage->Lock(m_face, m_level, p, r);
    }
    HRESULT UnlockRect() override { return D3D_OK; }

private:
    IUnknown* m_pOwner;
    MemoryStorage* m_pStorage;
    UINT m_face, m_level;
    ULONG m_nRefs = 1;
};

template <class Interface>
class MemoryTextureBase : public Interface {
public:
    // A level count of 0 asks for the full mip chain, as in Direct3D.
    MemoryTextureBase(MemoryTextureDevice* pDevice, UINT w, UINT h, UINT levels, UINT faces, DWORD usage,
                      D3DFORMAT format, D3DPOOL pool)
        : m_storage(pDevice, w, h, levels ? levels : FullMipChainLength(w, h), faces, usage, format, pool),
          m_pDevice(pDevice) {
        // Counted until the last Release. A surface that is never released holds its texture and
        // so shows up here too.
        ++m_pDevice->nLiveTextures;
    }
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override {
        const ULONG n = --m_nRefs;
        if (n == 0) {
            --m_pDevice->nLiveTextures;
            delete this;
        }
        return n;
    }
    HRESULT GetDevice(IDirect3DDevice9** pp) override {
        *pp = m_pDevice;
        m_pDevice->AddRef();
        return D3D_OK;
    }
    DWORD GetLevelCount() override { return m_storage.Levels(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* p) override { return m_storage.Desc(level, p); }
    MemoryStorage m_storage;

protected:
    // Each call makes a new surface over the same texels, with one reference that belongs to the
    // caller. On failure the output pointer is left as it was.
    HRESULT Surface(UINT face, UINT level, IDirect3DSurface9** pp) {
        if (!m_storage.Level(face, level)) return D3DERR_INVALIDCALL;
        *pp = new MemorySurface(this, &m_storage, face, level);
        return D3D_OK;
    }

private:
    MemoryTextureDevice* m_pDevice;
    ULONG m_nRefs = 1;
};

class MemoryTexture final : public MemoryTextureBase<IDirect3DTexture9> {
public:
    using MemoryTextureBase::MemoryTextureBase;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** pp) override { return Surface(0, level, pp); }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* p, const RECT* r, DWORD) override {
        return m_storage.Lock(0, level, p, r);
    }
    HRESULT UnlockRect(UINT) override { return D3D_OK; }
};

class MemoryCubeTexture final : public MemoryTextureBase<IDirect3DCubeTexture9> {
public:
    using MemoryTextureBase::MemoryTextureBase;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** pp) override {
        // The cube face constants run from 0 to 5, so they serve directly as face indices.
        return Surface(face, level, pp);
    }
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* p, const RECT* r, DWORD) override {
        return m_storage.Lock(face, level, p, r);
    }
    HRESULT UnlockRect(D3DCUBEMAP_FACES, UINT) override { return D3D_OK; }
};

}  // namespace

MemoryTextureDevice::MemoryTextureDevice() {
    // No power-of-two flag is set, so textures of other sizes are allowed.
    caps.TextureCaps = D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
    caps.MaxTextureWidth = caps.MaxTextureHeight = 4096;
}

HRESULT MemoryTextureDevice::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                           D3DPOOL Pool, IDirect3DTexture9** ppTexture, HANDLE*) {
    // A format for which BytesPerTexel gives 0 has no row size to lay out.
    if (BytesPerTexel(Format) == 0 || Width == 0 || Height == 0) return D3DERR_INVALIDCALL;
    *ppTexture = new MemoryTexture(this, Width, Height, Levels, 1, Usage, Format, Pool);
    return D3D_OK;
}

HRESULT MemoryTextureDevice::CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                               D3DPOOL Pool, IDirect3DCubeTexture9** ppCubeTexture, HANDLE*) {
    if (BytesPerTexel(Format) == 0 || EdgeLength == 0) return D3DERR_INVALIDCALL;
    *ppCubeTexture = new MemoryCubeTexture(this, EdgeLength, EdgeLength, Levels, 6, Usage, Format, Pool);
    return D3D_OK;
}

// The casts hold only for textures made by this device, and the face and level must exist because
// the result is dereferenced unchecked. The reference is good only while the texture lives.
const MemoryLevel& MemoryTextureLevel(IDirect3DBaseTexture9* pTexture, UINT face, UINT level) {
    if (pTexture->GetType() == D3DRTYPE_CUBETEXTURE)
        return *static_cast<MemoryCubeTexture*>(pTexture)->m_storage.Level(face, level);
    return *static_cast<MemoryTexture*>(pTexture)->m_storage.Level(face, level);
}
