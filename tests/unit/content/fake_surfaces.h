// Memory-only surfaces and cube textures for testing face copies without a device.
#pragma once

#include "platform/d3d/d3d9.h"

#include <memory>
#include <vector>

// The reference count is kept but frees nothing, so a surface may live on the stack or inside
// FakeCubeTexture and be released by the code under test without being deleted.
class FakeSurface : public IDirect3DSurface9 {
public:
    // The pitch is the row size plus `padding` bytes, so copies must honour it.
    FakeSurface(D3DFORMAT format, UINT width, UINT height, int padding);
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override { return --m_refs; }  // owned by the test, never deleted here
    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect() override;

    // Steps by the pitch, not the width. With padding 7 a row may start at an odd address, so read
    // wider values through memcpy.
    const BYTE* Pixel(UINT x, UINT y) const { return m_bytes.data() + y * m_pitch + x * m_bpp; }
    bool IsLocked() const { return m_locked; }
    // The result stays set for later locks too, so a test should do this after the copies that
    // must succeed.
    void FailLock(HRESULT hr) { m_lockResult = hr; }

private:
    D3DFORMAT m_format;
    UINT m_width, m_height, m_bpp;
    // Must stay declared before m_bytes, whose initializer multiplies the pitch by the height.
    int m_pitch;
    std::vector<BYTE> m_bytes;
    bool m_locked = false;
    HRESULT m_lockResult = S_OK;
    ULONG m_refs = 1;
};

class FakeCubeTexture : public IDirect3DCubeTexture9 {
public:
    FakeCubeTexture(D3DFORMAT format, UINT edge, UINT levels);
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return m_levels; }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level, IDirect3DSurface9** ppSurface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES, UINT, D3DLOCKED_RECT*, const RECT*, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRect(D3DCUBEMAP_FACES, UINT) override { return E_NOTIMPL; }

    // Takes the face first, unlike the stored order, and checks no range.
    FakeSurface& Surface(int face, int level) { return *m_surfaces[(size_t)level * 6 + face]; }

private:
    UINT m_levels;
    // Owns the surfaces; pointers given out by GetCubeMapSurface end with the texture, whatever
    // references they hold.
    std::vector<std::unique_ptr<FakeSurface>> m_surfaces;
};
