/*
 * Copies a render target into a system-memory surface, locks that copy and decodes the wanted
 * rectangle row by row into tightly packed floats. The texel decoder handles RGBE8Q with its own
 * routine and sends the other encodings through the general unpacker, rescaling RGBS16 afterwards.
 */
#include "hdr/hdr_picture.h"

#include "hdr/hdr_encoding.h"
#include "platform/d3dx/pixel_format.h"

bool DecodeHdrTexels(D3DFORMAT format, const BYTE* pTexels, UINT nCount, float* pRGB) {
    const int nEncoding = GetFormatEncoding(format);
    const UINT nBytes = BytesPerTexel(format);
    // Refused before anything is written to pRGB.
    if (nEncoding < 0 || nBytes == 0) return false;
    for (UINT i = 0; i < nCount; ++i, pTexels += nBytes, pRGB += 3) {
        if (nEncoding == HDR_ENC_RGBE8Q) {
            DecodeRGBE8QTexel(pTexels, pRGB);
            continue;
        }
        D3DXVECTOR4 v;
        DecodeTexels(format, pTexels, 1, &v);
        // RGBS16 stores (L / s, s) with L = value / 16384: the value is rgb x s x 16384.
        const float fScale = nEncoding == HDR_ENC_RGBS16 ? v.w * HDR_RGBS16_MAXIMUM : 1.0f;
        // An RGBS16 texel with red 0.5 and s = 0.25 gives 0.5 x 0.25 x 16384 = 2048.
        pRGB[0] = v.x * fScale;
        pRGB[1] = v.y * fScale;
        pRGB[2] = v.z * fScale;
    }
    return true;
}

HRESULT ReadHdrPicture(IDirect3DDevice9* pDevice, IDirect3DSurface9* pSurface, UINT nWidth, UINT nHeight,
                       std::vector<float>* pRGB) {
    if (!pDevice || !pSurface || !pRGB) return E_POINTER;
    D3DSURFACE_DESC desc;
    HRESULT hr = pSurface->GetDesc(&desc);
    if (FAILED(hr)) return hr;
    if (GetFormatEncoding(desc.Format) < 0 || nWidth == 0 || nHeight == 0 || nWidth > desc.Width ||
        nHeight > desc.Height)
        return E_INVALIDARG;
    IDirect3DSurface9* pMemory = nullptr;
    // GetRenderTargetData needs a destination of the same size and format, so the whole surface is
    // copied even when a smaller rectangle is wanted.
    hr = pDevice->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &pMemory,
                                              nullptr);
    if (FAILED(hr)) return hr;
    D3DLOCKED_RECT locked;
    // hr takes the result of whichever call fails first, and the memory surface is released on
    // either path. The caller's vector is resized only once the lock has succeeded.
    if (SUCCEEDED(hr = pDevice->GetRenderTargetData(pSurface, pMemory)) &&
        SUCCEEDED(hr = pMemory->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        pRGB->assign(size_t(nWidth) * nHeight * 3, 0.0f);
        // Source rows advance by Pitch, which can exceed nWidth texels, while output rows follow
        // each other without gaps.
        for (UINT y = 0; y < nHeight; ++y)
            DecodeHdrTexels(desc.Format, static_cast<const BYTE*>(locked.pBits) + size_t(y) * locked.Pitch, nWidth,
                            pRGB->data() + size_t(y) * nWidth * 3);
        pMemory->UnlockRect();
    }
    pMemory->Release();
    return hr;
}
