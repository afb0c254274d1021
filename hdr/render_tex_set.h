// CRenderTexSet: several render textures of one size, format and flags, with one depth surface
// (the device's own when it is large enough, else one of the set's own).
//
// What it is for: the scene's sub-frame textures and their average. What it is not: a swap
// chain; the set never chooses which texture to draw into by itself.
// How it is used: Create(count, width, height, format, D3DFMT_FORCE_DWORD, 0); per sub-frame
// SetRenderTarget(true, i, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0); then
// Combine(0, 1, n, pair, 1.0f) averages textures 1..n into texture 0.
#pragma once

#include "hdr/render_tex.h"

class CRenderTexSet : public ID3DResourceManage {
public:
    explicit CRenderTexSet(const char* pszName = nullptr);

    // Deletes the textures; count, flags and depth formats to 0.
    HRESULT FinalCleanup() override;
    ~CRenderTexSet() override;
    HRESULT InitDeviceObjects(IDirect3DDevice9* pd3dDevice) override;
    HRESULT DeleteDeviceObjects() override;
    // Restores the textures, then takes or creates the depth surface and clears everything.
    HRESULT RestoreDeviceObjects() override;
    HRESULT InvalidateDeviceObjects() override;

    // DepthFormat D3DFMT_FORCE_DWORD shares the device's depth surface when it is large enough;
    // 0 asks for none. A count of 0 fails with E_FAIL.
    HRESULT Create(UINT nCount, UINT nWidth, UINT nHeight, D3DFORMAT Format, D3DFORMAT DepthFormat, DWORD dwFlags);
    // Binds texture nIndex (negative: the current one) and makes it current, with the depth
    // surface when bUseDepth; clears what dwClearFlags asks within the requested size.
    HRESULT SetRenderTarget(bool bUseDepth, int nIndex, DWORD dwClearFlags, D3DCOLOR color, float z, DWORD stencil);
    // Clears every texture (and the depth surface with texture 0); the bound target is kept.
    HRESULT ClearAll(D3DCOLOR color, float z, DWORD stencil);
    // Texture nDest (negative: the current one) = the sum of nCount textures from nFirst, each
    // times fWeight / nCount. E_NOTIMPL for counts the texture passes do not support. pCopy (a
    // surface of texture nDest's size and format, not one of the set's) gets the same values in
    // the same draw where the device has two render targets and the effect that pass; S_FALSE
    // when only texture nDest was written.
    HRESULT Combine(int nDest, int nFirst, UINT nCount, int nPair, float fWeight, IDirect3DSurface9* pCopy = nullptr);

    CRenderTex* GetTexture(UINT i) const { return i < m_nTexture ? &m_pTexture[i] : nullptr; }
    UINT GetCount() const { return m_nTexture; }
    int GetCurrent() const { return m_nCurrent; }
    IDirect3DSurface9* GetDepthSurface() const { return m_pDepthSurface; }
    D3DFORMAT GetDepthFormatUsed() const { return m_DepthFormatUsed; }

protected:
    DWORD m_dwFlags = 0;
    UINT m_nTexture = 0;
    CRenderTex* m_pTexture = nullptr;
    D3DFORMAT m_DepthFormat = D3DFMT_UNKNOWN;
    D3DFORMAT m_DepthFormatUsed = D3DFMT_UNKNOWN;
    IDirect3DSurface9* m_pDepthSurface = nullptr;
    D3DVIEWPORT9 m_Viewport = {};
    int m_nCurrent = 0;
};
