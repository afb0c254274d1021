// CHDRImage: copying faces into surfaces and building cube textures.
#include "content/hdr_image.h"

#include <cstring>

namespace {

D3DFORMAT TextureFormatOf(int format) {
    switch (format) {
        case HDRFMT_E8R8G8B8: return D3DFMT_A8R8G8B8;
        case HDRFMT_M16B16G16R16: return D3DFMT_A16B16G16R16;
        default: return D3DFMT_UNKNOWN;
    }
}

}  // namespace

// Only the two packed formats have a matching surface format, so a float RGB image is refused. The
// surface must have exactly the format and size of the face, as pixels are copied without
// conversion or scaling.
HRESULT CHDRImage::CopyToSurface(IDirect3DSurface9* pSurface, int level, int face) const {
    const D3DFORMAT fmt = TextureFormatOf(m_format);
    if (fmt == D3DFMT_UNKNOWN || !pSurface) return E_FAIL;
    HDRFACERECT rect;
    HRESULT hr = GetFaceRect(level, face, &rect);
    if (FAILED(hr)) return hr;
    D3DSURFACE_DESC desc;
    hr = pSurface->GetDesc(&desc);
    if (FAILED(hr)) return hr;
    if (desc.Format != fmt) return E_NOTIMPL;
    if ((int)desc.Width != rect.width || (int)desc.Height != rect.height) return E_FAIL;

    D3DLOCKED_RECT locked;
    hr = pSurface->LockRect(&locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    const size_t bpp = (size_t)m_bytesPerPixel;
    for (int i = 0; i < rect.height; ++i) {
        // A negative step walks the rows from the bottom up. In a 12 x 16 cross the -Z face starts
        // at (4, 12), so its first output row is image row 15 and its first pixel is column 7.
        const int row = rect.yStep > 0 ? rect.y + i : rect.y + rect.height - 1 - i;
        // The surface's own pitch is used because a locked row may be longer than its pixels.
        BYTE* dst = (BYTE*)locked.pBits + (ptrdiff_t)i * locked.Pitch;
        if (rect.xStep > 0) {
            std::memcpy(dst, GetPixel((UINT)rect.x, (UINT)row), bpp * (size_t)rect.width);
        } else {
            // Mirroring moves whole pixels, so the byte order inside each one is kept.
            for (int j = 0; j < rect.width; ++j)
                std::memcpy(dst + bpp * (size_t)j, GetPixel((UINT)(rect.x + rect.width - 1 - j), (UINT)row), bpp);
        }
    }
    return pSurface->UnlockRect();
}

HRESULT CHDRImage::CopyToCubeTexture(IDirect3DCubeTexture9* pCube) const {
    if (TextureFormatOf(m_format) == D3DFMT_UNKNOWN) return E_NOTIMPL;
    if (!pCube) return E_FAIL;
    const int levels = IsSquare() ? GetLevelCount() : (IsPlainCross() ? 1 : 0);
    if (levels <= 0) return E_FAIL;
    for (int level = 0; level < levels; ++level) {
        for (int face = 0; face < 6; ++face) {
            IDirect3DSurface9* surface = nullptr;
            HRESULT hr = pCube->GetCubeMapSurface((D3DCUBEMAP_FACES)face, (UINT)level, &surface);
            if (FAILED(hr) || !surface) return FAILED(hr) ? hr : E_FAIL;
            hr = CopyToSurface(surface, level, face);
            // GetCubeMapSurface hands out a reference, which is given back before the result is
            // tested so that a failed copy does not leak it.
            surface->Release();
            if (FAILED(hr)) return hr;
        }
    }
    return S_OK;
}

IDirect3DCubeTexture9* CHDRImage::CreateCubeTexture(IDirect3DDevice9* pDevice, DWORD usage, D3DPOOL pool) const {
    const D3DFORMAT fmt = TextureFormatOf(m_format);
    if (fmt == D3DFMT_UNKNOWN || !pDevice) return nullptr;
    const int levels = IsPlainCross() ? 1 : (IsSquare() ? GetLevelCount() : 0);
    if (levels <= 0 || m_height / 4 == 0) return nullptr;
    IDirect3DCubeTexture9* cube = nullptr;
    if (FAILED(pDevice->CreateCubeTexture(m_height / 4, (UINT)levels, usage, fmt, pool, &cube, nullptr)) || !cube)
        return nullptr;
    // A partly filled cube is released here, so the caller gets either a complete texture or null.
    if (FAILED(CopyToCubeTexture(cube))) {
        cube->Release();
        return nullptr;
    }
    return cube;
}
