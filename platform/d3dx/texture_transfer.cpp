/*
 * Moves texels between Direct3D textures or surfaces and tightly packed TextureImages. Reading a
 * texture goes level by level through its surfaces, with a detour over system memory for render
 * targets, while writing locks the texture's levels directly. Both directions first call
 * GetTextureLevelDesc, which turns away anything but 2D and cube textures; the other helpers treat
 * whatever is not a cube as 2D and depend on that check. Read functions hand over their image only
 * when all of it has arrived.
 */
#include "platform/d3dx/texture_transfer.h"

#include <cstring>

#include "platform/d3d/d3d_misuse.h"
#include "platform/d3dx/pixel_format.h"

namespace {

bool IsCube(IDirect3DBaseTexture9* pTexture) { return pTexture->GetType() == D3DRTYPE_CUBETEXTURE; }

// Copies rows between a tight buffer and locked memory with its own pitch.
void CopyRows(BYTE* dst, size_t dstPitch, const BYTE* src, size_t srcPitch, size_t rowBytes, UINT rows) {
    // Each row is copied on its own because the pitch may exceed the row: 5 texels of 4 bytes are
    // 20 bytes, yet the next row may start 32 bytes on. Padding is neither read nor written.
    for (UINT y = 0; y < rows; ++y) std::memcpy(dst + y * dstPitch, src + y * srcPitch, rowBytes);
}

// The surface's texels, read through a lock or, for render targets, a system-memory copy.
HRESULT ReadLockable(IDirect3DSurface9* pSurface, const D3DSURFACE_DESC& desc, const RECT& r, BYTE* pOut) {
    // pOut must have room for rowBytes * rows bytes, since the rows are written without gaps.
    const size_t rowBytes = (size_t)(r.right - r.left) * BytesPerTexel(desc.Format);
    const UINT rows = (UINT)(r.bottom - r.top);
    D3DLOCKED_RECT locked;
    // Locking with a rectangle makes pBits point at its top left texel, so the copy needs no
    // offset for r.left and r.top.
    HRESULT hr = pSurface->LockRect(&locked, &r, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    CopyRows(pOut, rowBytes, static_cast<const BYTE*>(locked.pBits), (size_t)locked.Pitch, rowBytes, rows);
    // A failed unlock counts as a failed read, even though the texels have been copied.
    return pSurface->UnlockRect();
}

HRESULT ReadSurfaceTexels(IDirect3DSurface9* pSurface, const D3DSURFACE_DESC& desc, const RECT& r, BYTE* pOut) {
    // Render targets in the default pool are the case that needs a copy; other surfaces are locked
    // where they are.
    if (!(desc.Usage & D3DUSAGE_RENDERTARGET) || desc.Pool != D3DPOOL_DEFAULT)
        return ReadLockable(pSurface, desc, r, pOut);
    IDirect3DDevice9* pDevice = nullptr;
    IDirect3DSurface9* pCopy = nullptr;
    HRESULT hr = pSurface->GetDevice(&pDevice);
    if (SUCCEEDED(hr))
        hr = pDevice->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &pCopy,
                                                  nullptr);
    // GetRenderTargetData transfers whole surfaces of equal size and format, so the copy has the
    // full dimensions even if r is small; r is applied when the copy is locked.
    if (SUCCEEDED(hr)) hr = pDevice->GetRenderTargetData(pSurface, pCopy);
    if (SUCCEEDED(hr)) {
        D3DSURFACE_DESC copyDesc;
        hr = pCopy->GetDesc(&copyDesc);
        if (SUCCEEDED(hr)) hr = ReadLockable(pCopy, copyDesc, r, pOut);
    }
    // Runs on success and failure alike. GetDevice and the surface creation each handed out a
    // reference, and either pointer is still null if its step was not reached or failed.
    SafeRelease(pCopy);
    SafeRelease(pDevice);
    return hr;
}

// The surface comes with a reference that the caller must release. For a 2D texture face is
// ignored.
HRESULT GetLevelSurface(IDirect3DBaseTexture9* pTexture, UINT face, UINT level, IDirect3DSurface9** ppSurface) {
    if (IsCube(pTexture))
        return static_cast<IDirect3DCubeTexture9*>(pTexture)->GetCubeMapSurface((D3DCUBEMAP_FACES)face, level,
                                                                                ppSurface);
    return static_cast<IDirect3DTexture9*>(pTexture)->GetSurfaceLevel(level, ppSurface);
}

}  // namespace

HRESULT GetTextureLevelDesc(IDirect3DBaseTexture9* pTexture, UINT level, D3DSURFACE_DESC* pDesc) {
    if (IsCube(pTexture)) return static_cast<IDirect3DCubeTexture9*>(pTexture)->GetLevelDesc(level, pDesc);
    if (pTexture->GetType() == D3DRTYPE_TEXTURE)
        return static_cast<IDirect3DTexture9*>(pTexture)->GetLevelDesc(level, pDesc);
    return Misuse(MisuseCode::D3dxNotTexture, "resource type %u", unsigned(pTexture->GetType()));
}

// The null rectangle locks the whole level. Each successful lock needs an UnlockTextureLevel with
// the same face and level.
HRESULT LockTextureLevel(IDirect3DBaseTexture9* pTexture, UINT face, UINT level, D3DLOCKED_RECT* pLocked, DWORD flags) {
    if (IsCube(pTexture))
        return static_cast<IDirect3DCubeTexture9*>(pTexture)->LockRect((D3DCUBEMAP_FACES)face, level, pLocked, nullptr,
                                                                       flags);
    return static_cast<IDirect3DTexture9*>(pTexture)->LockRect(level, pLocked, nullptr, flags);
}

HRESULT UnlockTextureLevel(IDirect3DBaseTexture9* pTexture, UINT face, UINT level) {
    if (IsCube(pTexture))
        return static_cast<IDirect3DCubeTexture9*>(pTexture)->UnlockRect((D3DCUBEMAP_FACES)face, level);
    return static_cast<IDirect3DTexture9*>(pTexture)->UnlockRect(level);
}

HRESULT ReadTextureImage(IDirect3DBaseTexture9* pTexture, TextureImage* pImage) {
    D3DSURFACE_DESC desc;
    HRESULT hr = GetTextureLevelDesc(pTexture, 0, &desc);
    if (FAILED(hr)) return hr;
    TextureImage image;
    // The size of every level buffer is derived here from level 0, and the reads below fill those
    // buffers without checking their size again.
    if (!image.Allocate(desc.Format, IsCube(pTexture), desc.Width, desc.Height, pTexture->GetLevelCount())) {
        return Misuse(MisuseCode::D3dxFormat, "reading a texture in format %u", unsigned(desc.Format));
    }
    for (UINT face = 0; face < image.FaceCount(); ++face)
        for (UINT level = 0; level < image.levels; ++level) {
            IDirect3DSurface9* pSurface = nullptr;
            hr = GetLevelSurface(pTexture, face, level, &pSurface);
            D3DSURFACE_DESC levelDesc;
            if (SUCCEEDED(hr)) hr = pSurface->GetDesc(&levelDesc);
            if (SUCCEEDED(hr)) {
                const RECT all = {0, 0, (LONG)levelDesc.Width, (LONG)levelDesc.Height};
                hr = ReadSurfaceTexels(pSurface, levelDesc, all, image.Surface(face, level).data());
            }
            // Released before the error check, so that leaving early does not leak the level's
            // surface.
            SafeRelease(pSurface);
            if (FAILED(hr)) return hr;
        }
    *pImage = std::move(image);
    return S_OK;
}

HRESULT WriteTextureImage(const TextureImage& image, IDirect3DBaseTexture9* pTexture) {
    D3DSURFACE_DESC desc;
    HRESULT hr = GetTextureLevelDesc(pTexture, 0, &desc);
    if (FAILED(hr)) return hr;
    // The texture may have fewer levels than the image, in which case the surplus is not uploaded,
    // but not more, because the loop below runs over the texture's levels and would read surfaces
    // the image lacks.
    if (desc.Format != image.format || IsCube(pTexture) != image.cube || desc.Width != image.width ||
        desc.Height != image.height || pTexture->GetLevelCount() > image.levels)
        return Misuse(MisuseCode::D3dxImageMismatch,
                      "image %u x %u format %u%s %u levels, texture %u x %u format %u%s %u levels", image.width,
                      image.height, unsigned(image.format), image.cube ? " cube" : "", image.levels, desc.Width,
                      desc.Height, unsigned(desc.Format), IsCube(pTexture) ? " cube" : "",
                      unsigned(pTexture->GetLevelCount()));
    const UINT texelSize = BytesPerTexel(image.format);
    for (UINT face = 0; face < image.FaceCount(); ++face)
        for (UINT level = 0; level < pTexture->GetLevelCount(); ++level) {
            D3DLOCKED_RECT locked;
            hr = LockTextureLevel(pTexture, face, level, &locked, 0);
            // Levels are written straight into the texture, so a failure part of the way leaves
            // the earlier ones changed. CreateFromImage discards its texture in that case.
            if (FAILED(hr)) return hr;
            const size_t rowBytes = (size_t)image.LevelWidth(level) * texelSize;
            CopyRows(static_cast<BYTE*>(locked.pBits), (size_t)locked.Pitch, image.Surface(face, level).data(),
                     rowBytes, rowBytes, image.LevelHeight(level));
            hr = UnlockTextureLevel(pTexture, face, level);
            if (FAILED(hr)) return hr;
        }
    return S_OK;
}

HRESULT ReadSurfaceImage(IDirect3DSurface9* pSurface, const RECT* pRect, TextureImage* pImage) {
    D3DSURFACE_DESC desc;
    HRESULT hr = pSurface->GetDesc(&desc);
    if (FAILED(hr)) return hr;
    const RECT r = pRect ? *pRect : RECT{0, 0, (LONG)desc.Width, (LONG)desc.Height};
    // The order matters: once left and top are known not to be negative and right and bottom lie
    // beyond them, the casts to UINT cannot turn a negative value into a large one. Empty
    // rectangles are refused as well.
    if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top || (UINT)r.right > desc.Width ||
        (UINT)r.bottom > desc.Height)
        return Misuse(MisuseCode::D3dxRectOutside, "%ld, %ld to %ld, %ld of %u x %u", long(r.left), long(r.top),
                      long(r.right), long(r.bottom), desc.Width, desc.Height);
    TextureImage image;
    // The image takes the rectangle's size, not the surface's, which gives ReadSurfaceTexels
    // exactly the packed room it fills.
    if (!image.Allocate(desc.Format, false, (UINT)(r.right - r.left), (UINT)(r.bottom - r.top), 1)) {
        return Misuse(MisuseCode::D3dxFormat, "reading a surface in format %u", unsigned(desc.Format));
    }
    hr = ReadSurfaceTexels(pSurface, desc, r, image.Surface(0, 0).data());
    if (FAILED(hr)) return hr;
    *pImage = std::move(image);
    return S_OK;
}
