/*
 * Keeps an array of equally sized render textures plus one depth surface, binds and clears them,
 * and blends a run of them into one. Create allocates the array and describes each texture; device
 * callbacks are then passed on to the textures, with Restore also finding a depth surface once the
 * allocated size is known. SetRenderTarget remembers the chosen texture in m_nCurrent, which
 * Combine takes as its default destination. Surfaces go on Invalidate, the array itself on
 * FinalCleanup.
 */
#include "hdr/render_tex_set.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "hdr/tex_util.h"

CRenderTexSet::CRenderTexSet(const char* pszName) : ID3DResourceManage(pszName) {
    SetDebugName("CRenderTexSet", pszName);
}

CRenderTexSet::~CRenderTexSet() { ReleaseAll(); }

HRESULT CRenderTexSet::FinalCleanup() {
    delete[] m_pTexture;
    m_pTexture = nullptr;
    m_nTexture = 0;
    m_dwFlags = 0;
    m_DepthFormat = m_DepthFormatUsed = D3DFMT_UNKNOWN;
    return ID3DResourceManage::FinalCleanup();
}

HRESULT CRenderTexSet::InitDeviceObjects(IDirect3DDevice9* pd3dDevice) {
    HRESULT hr = ID3DResourceManage::InitDeviceObjects(pd3dDevice);
    if (FAILED(hr)) return hr;
    if (!m_pd3dDevice || !m_pTexture) return S_OK;
    for (UINT i = 0; i < m_nTexture; ++i) {
        hr = m_pTexture[i].InitDeviceObjects(m_pd3dDevice);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CRenderTexSet::DeleteDeviceObjects() {
    for (UINT i = 0; i < m_nTexture; ++i) m_pTexture[i].DeleteDeviceObjects();
    return ID3DResourceManage::DeleteDeviceObjects();
}

HRESULT CRenderTexSet::RestoreDeviceObjects() {
    if (!m_pd3dDevice) return E_FAIL;
    // Texture 0 stands for the whole set: when it is built, the rest is taken as built too.
    if (!m_pTexture || (m_pTexture[0].GetTexture() && m_pTexture[0].GetSurface())) return S_OK;
    for (UINT i = 0; i < m_nTexture; ++i) {
        HRESULT hr = m_pTexture[i].RestoreDeviceObjects();
        if (FAILED(hr)) return hr;
    }
    const UINT nWidth = m_pTexture[0].GetTexWidth(), nHeight = m_pTexture[0].GetTexHeight();
    D3DFORMAT fmtCreate = m_DepthFormat;
    // Sharing the device's depth surface: 16-bit depth is the fallback if none is bound, and one
    // that is too small lends only its format to a surface of the set's own.
    if (m_DepthFormat == D3DFMT_FORCE_DWORD) {
        IDirect3DSurface9* pDeviceDepth = nullptr;
        fmtCreate = D3DFMT_D16;
        if (SUCCEEDED(m_pd3dDevice->GetDepthStencilSurface(&pDeviceDepth)) && pDeviceDepth) {
            D3DSURFACE_DESC desc{};
            pDeviceDepth->GetDesc(&desc);
            if (desc.Width >= nWidth && desc.Height >= nHeight) {
                // GetDepthStencilSurface added a reference; it is kept here and given up in
                // InvalidateDeviceObjects, just as for a created surface.
                m_pDepthSurface = pDeviceDepth;
            } else {
                fmtCreate = desc.Format;
                pDeviceDepth->Release();
            }
        }
    }
    if (!m_pDepthSurface && fmtCreate != D3DFMT_UNKNOWN) {
        HRESULT hr = m_pd3dDevice->CreateDepthStencilSurface(nWidth, nHeight, fmtCreate, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                             &m_pDepthSurface, nullptr);
        if (FAILED(hr)) return hr;
    }
    m_DepthFormatUsed = D3DFMT_UNKNOWN;
    if (m_pDepthSurface) {
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(m_pDepthSurface->GetDesc(&desc))) m_DepthFormatUsed = desc.Format;
    }
    ClearAll(0, 1.0f, 0);
    return ID3DResourceManage::RestoreDeviceObjects();
}

HRESULT CRenderTexSet::InvalidateDeviceObjects() {
    for (UINT i = 0; i < m_nTexture; ++i) m_pTexture[i].InvalidateDeviceObjects();
    SafeRelease(m_pDepthSurface);
    m_DepthFormatUsed = D3DFMT_UNKNOWN;
    return ID3DResourceManage::InvalidateDeviceObjects();
}

HRESULT CRenderTexSet::Create(UINT nCount, UINT nWidth, UINT nHeight, D3DFORMAT Format, D3DFORMAT DepthFormat,
                              DWORD dwFlags) {
    IDirect3DDevice9* pd3dDevice = m_pd3dDevice;
    ReleaseAll();
    m_dwFlags = dwFlags;
    m_nTexture = nCount;
    if (nCount == 0) return E_FAIL;
    m_pTexture = new (std::nothrow) CRenderTex[nCount];
    if (!m_pTexture) {
        m_nTexture = 0;
        return E_OUTOFMEMORY;
    }
    for (UINT i = 0; i < nCount; ++i) {
        char szName[64];
        std::snprintf(szName, sizeof szName, "CRenderTex CRenderTexSet::m_pTexture[%d]", int(i));
        m_pTexture[i].SetName(szName);
        // These textures have no device yet, so Create only stores the description;
        // InitDeviceObjects then hands them the device, and the Rebuild at the end creates the
        // actual surfaces.
        HRESULT hr = m_pTexture[i].Create(nWidth, nHeight, Format, dwFlags);
        if (FAILED(hr)) return hr;
        hr = m_pTexture[i].InitDeviceObjects(pd3dDevice);
        if (FAILED(hr)) return hr;
    }
    m_DepthFormat = DepthFormat;
    m_nCurrent = 0;
    m_Viewport = {0, 0, nWidth, nHeight, 0.0f, 1.0f};
    return Rebuild(pd3dDevice);
}

HRESULT CRenderTexSet::SetRenderTarget(bool bUseDepth, int nIndex, DWORD dwClearFlags, D3DCOLOR color, float z,
                                       DWORD stencil) {
    if (nIndex >= 0) m_nCurrent = nIndex;
    if (!m_pd3dDevice) return E_FAIL;
    CRenderTex* pTex = GetTexture(UINT(m_nCurrent));
    if (!pTex) return E_FAIL;
    IDirect3DSurface9* pDepth = bUseDepth ? m_pDepthSurface : nullptr;
    HRESULT hr = m_pd3dDevice->SetRenderTarget(0, pTex->GetSurface());
    if (FAILED(hr)) return hr;
    hr = m_pd3dDevice->SetDepthStencilSurface(pDepth);
    if (FAILED(hr)) return hr;
    const bool bPartial = pTex->GetTexWidth() != pTex->GetWidth() || pTex->GetTexHeight() != pTex->GetHeight();
    const RECT rect = {0, 0, LONG(pTex->GetWidth()), LONG(pTex->GetHeight())};
    // Binding target 0 reset the viewport to the whole surface, so the narrower one has to be set
    // afterwards. A 640 x 480 request held in 1024 x 512 is drawn and cleared only in its 640 x
    // 480 corner.
    if (bPartial) {
        hr = m_pd3dDevice->SetViewport(&m_Viewport);
        if (FAILED(hr)) return hr;
    }
    if (dwClearFlags == 0) return S_OK;
    // Clear fails for a depth buffer that is not bound, so that bit goes when pDepth is null; the
    // stencil bit is dropped either way. Depth plus stencil, 2 | 4, thus becomes 2 with a depth
    // surface and 0 without, where nothing is cleared.
    dwClearFlags &= pDepth ? ~D3DCLEAR_STENCIL : ~(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    if (dwClearFlags == 0) return S_OK;
    return m_pd3dDevice->Clear(bPartial ? 1 : 0, bPartial ? &rect : nullptr, dwClearFlags, color, z, stencil);
}

HRESULT CRenderTexSet::ClearAll(D3DCOLOR color, float z, DWORD stencil) {
    if (!m_pd3dDevice) return E_FAIL;
    IDirect3DSurface9* pOldTarget = nullptr;
    IDirect3DSurface9* pOldDepth = nullptr;
    // Both getters add a reference, released at the end. A missing depth surface is normal and is
    // put back as null.
    m_pd3dDevice->GetRenderTarget(0, &pOldTarget);
    if (FAILED(m_pd3dDevice->GetDepthStencilSurface(&pOldDepth))) pOldDepth = nullptr;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < m_nTexture && SUCCEEDED(hr); ++i) {
        hr = m_pd3dDevice->SetRenderTarget(0, m_pTexture[i].GetSurface());
        if (SUCCEEDED(hr)) hr = m_pd3dDevice->SetDepthStencilSurface(m_pDepthSurface);
        if (FAILED(hr)) break;
        // One depth surface serves all textures, so clearing it once is enough.
        const DWORD dwFlags = D3DCLEAR_TARGET | (i == 0 && m_pDepthSurface ? D3DCLEAR_ZBUFFER : 0);
        m_pd3dDevice->Clear(0, nullptr, dwFlags, color, z, stencil);
    }
    // Rebinding the old target also resets the viewport to its full size; a narrower one set by
    // the caller is not brought back.
    if (pOldTarget) m_pd3dDevice->SetRenderTarget(0, pOldTarget);
    m_pd3dDevice->SetDepthStencilSurface(pOldDepth);
    SafeRelease(pOldTarget);
    SafeRelease(pOldDepth);
    return hr;
}

HRESULT CRenderTexSet::Combine(int nDest, int nFirst, UINT nCount, int nPair, float fWeight, IDirect3DSurface9* pCopy) {
    if (!m_pd3dDevice) return E_FAIL;
    CRenderTex* pDest = GetTexture(UINT(nDest < 0 ? m_nCurrent : nDest));
    if (!pDest || nFirst < 0 || nCount == 0 || UINT(nFirst) + nCount > m_nTexture) return E_FAIL;
    CTexUtil* pTexUtil = CTexUtil::GetInstance();
    CTexUtil::ReleaseInstance();
    if (!pTexUtil) return E_FAIL;
    pTexUtil->SetPassState(nCount, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
    for (UINT i = 0; i < std::min(nCount, 8u); ++i)
        m_pd3dDevice->SetTextureStageState(i, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    m_pd3dDevice->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    m_pd3dDevice->SetRenderState(D3DRS_SRGBWRITEENABLE, FALSE);
    const CRenderTex& source = m_pTexture[nFirst];
    const float u = source.GetUsedU(), v = source.GetUsedV();
    HRESULT hr = m_pd3dDevice->SetRenderTarget(0, pDest->GetSurface());
    if (FAILED(hr)) return hr;
    D3DCAPS9 caps{};
    // The tests run left to right and binding slot 1 comes last, so the slot is taken only when
    // bTwice is true. It is emptied after the draw so that later passes do not write to pCopy.
    const bool bTwice = pCopy && SUCCEEDED(m_pd3dDevice->GetDeviceCaps(&caps)) && caps.NumSimultaneousRTs >= 2 &&
                        pTexUtil->HasMadTexturesTwice(nCount, nPair) &&
                        SUCCEEDED(m_pd3dDevice->SetRenderTarget(1, pCopy));
    // Four textures with fWeight 1 get 0.25 each, which makes the sum their average.
    const float w = fWeight / float(nCount);
    D3DXVECTOR4 aWeights[CTexUtil::MAX_SAMPLES];
    for (UINT i = 0; i < std::min(nCount, UINT(CTexUtil::MAX_SAMPLES)); ++i) aWeights[i] = D3DXVECTOR4(w, w, w, w);
    hr = pTexUtil->MadRenderTextures(TexQuad(*pDest, u, v), nCount, &m_pTexture[nFirst], aWeights, nPair,
                                     D3DXFX_DONOTSAVESTATE, bTwice);
    if (bTwice) m_pd3dDevice->SetRenderTarget(1, nullptr);
    // S_FALSE still passes SUCCEEDED; a caller that needs pCopy filled must compare the value
    // itself.
    return SUCCEEDED(hr) && pCopy && !bTwice ? S_FALSE : hr;
}
