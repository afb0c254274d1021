/*
 * Implements Direct3D surfaces over a byte vector, so that face copies can be checked without a
 * device. A surface hands out its whole memory under a lock and refuses a second lock or a partial
 * rectangle. The cube texture builds its surfaces level by level, six faces to a level, and lends
 * them out with a reference added.
 */
#include "tests/unit/content/fake_surfaces.h"

namespace {
UINT BytesPerPixel(D3DFORMAT f) { return f == D3DFMT_A16B16G16R16 ? 8 : 4; }
}  // namespace

FakeSurface::FakeSurface(D3DFORMAT format, UINT width, UINT height, int padding)
    : m_format(format),
      m_width(width),
      m_height(height),
      m_bpp(BytesPerPixel(format)),
      m_pitch((int)(width * BytesPerPixel(format)) + padding),
      m_bytes((size_t)m_pitch * height, 0xcd) {}

HRESULT FakeSurface::GetDesc(D3DSURFACE_DESC* d) {
    *d = {};
    d->Format = m_format;
    d->Type = D3DRTYPE_SURFACE;
    d->Width = m_width;
    d->Height = m_height;
    return S_OK;
}

HRESULT FakeSurface::LockRect(D3DLOCKED_RECT* pLocked, const RECT* pRect, DWORD) {
    if (FAILED(m_lockResult)) return m_lockResult;
    if (m_locked || pRect) return D3DERR_INVALIDCALL;
    m_locked = true;
    pLocked->pBits = m_bytes.data();
    pLocked->Pitch = m_pitch;
    return S_OK;
}

HRESULT FakeSurface::UnlockRect() {
    if (!m_locked) return D3DERR_INVALIDCALL;
    m_locked = false;
    return S_OK;
}

// The edge halves at each level and stops at 1, so an edge of 16 with 3 levels gives 16, 8 and 4.
// The level is the outer loop because lookups use level * 6 + face.
FakeCubeTexture::FakeCubeTexture(D3DFORMAT format, UINT edge, UINT levels) : m_levels(levels) {
    for (UINT l = 0; l < levels; ++l)
        for (int f = 0; f < 6; ++f)
            m_surfaces.push_back(
                std::make_unique<FakeSurface>(format, edge >> l ? edge >> l : 1, edge >> l ? edge >> l : 1, 4));
}

HRESULT FakeCubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* d) {
    return level < m_levels ? m_surfaces[level * 6]->GetDesc(d) : D3DERR_INVALIDCALL;
}

HRESULT FakeCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** pp) {
    if (level >= m_levels || (int)face > 5) return D3DERR_INVALIDCALL;
    *pp = m_surfaces[level * 6 + face].get();
    (*pp)->AddRef();
    return S_OK;
}
