// Render textures: HDR images that travel between passes, and sets of them sharing a depth
// surface.
//
// What it is for: CRenderTex is one default-pool texture usable as render target and as shader
// input, allocated at the requested size or, where the device (or the caller, with flag bit 0)
// needs it, at the next power of two; passes read only the used part (GetUsedU/GetUsedV).
// CRenderTexSet (render_tex_set.h) keeps several of one size.
// What it is not: an encoder. What the texels mean is the encoding chosen with the format
// (hdr/hdr_encoding.h).
// How it is used: Create(640, 480, D3DFMT_A16B16G16R16F, 0) at any time; the framework
// callbacks (Init/Restore/Invalidate/Delete) build and release the texture; SetRenderTarget(0, 1)
// binds it, with a one-texel scissor border where the device has no border addressing.
#pragma once

#include "hdr/resource_manage.h"

// Creation flag: allocate power-of-two sizes even where the device accepts others.
constexpr DWORD RENDERTEX_POW2 = 1;
// SetRenderTarget flag: keep the outermost texels untouched (scissor) when the device cannot
// address a border colour.
constexpr DWORD RENDERTEX_BORDER = 1;

class CRenderTex : public ID3DResourceManage {
public:
    explicit CRenderTex(const char* pszName = nullptr);

    // Clears the description (sizes, format, flags).
    HRESULT FinalCleanup() override;
    ~CRenderTex() override;
    HRESULT InitDeviceObjects(IDirect3DDevice9* pd3dDevice) override;
    HRESULT DeleteDeviceObjects() override;
    // Creates the texture and its surface unless both exist or no format was given.
    HRESULT RestoreDeviceObjects() override;
    // Unbinds every texture stage, then releases the surface and the texture.
    HRESULT InvalidateDeviceObjects() override;

    // Stores the description and rebuilds against the device held before the call.
    HRESULT Create(UINT nWidth, UINT nHeight, D3DFORMAT Format, DWORD dwFlags);
    HRESULT ColorFill(D3DCOLOR color);
    HRESULT SetRenderTarget(DWORD nIndex, DWORD dwFlags = 0);

    IDirect3DTexture9* GetTexture() const { return m_pTexture; }
    IDirect3DSurface9* GetSurface() const { return m_pSurface; }
    UINT GetWidth() const { return m_nWidth; }
    UINT GetHeight() const { return m_nHeight; }
    UINT GetTexWidth() const { return m_nTexWidth; }
    UINT GetTexHeight() const { return m_nTexHeight; }
    D3DFORMAT GetFormat() const { return m_Format; }
    DWORD GetFlags() const { return m_dwFlags; }
    // The used part of the texture in texture coordinates: requested / allocated size.
    float GetUsedU() const { return m_nTexWidth ? float(m_nWidth) / float(m_nTexWidth) : 0.0f; }
    float GetUsedV() const { return m_nTexHeight ? float(m_nHeight) / float(m_nTexHeight) : 0.0f; }

    // The allocated size for a requested one: the request itself when both sides are powers of
    // two, or when bPow2 is false and the device takes other sizes; else each side rounded up.
    static void AllocatedSize(UINT nWidth, UINT nHeight, bool bPow2, bool bNonPow2Caps, UINT* pnTexWidth,
                              UINT* pnTexHeight);

protected:
    UINT m_nWidth = 0;
    UINT m_nHeight = 0;
    D3DFORMAT m_Format = D3DFMT_UNKNOWN;
    UINT m_nTexWidth = 0;
    UINT m_nTexHeight = 0;
    DWORD m_dwFlags = 0;
    IDirect3DTexture9* m_pTexture = nullptr;
    IDirect3DSurface9* m_pSurface = nullptr;
};
