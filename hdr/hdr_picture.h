// HDR pictures out of render targets: a render texture read back and decoded from its encoding
// to linear float RGB.
//
// What it is for: saving the HDR scene as a picture (.pfm, .hdr) whatever encoding the variant
// stores it in: float formats as they are, A16B16G16R16 as RGBS16, A8R8G8B8 as RGBE8Q, with the
// shaders' own decode definitions (hdr_encoding.h). What it is not: a file writer.
// How it is used: ReadHdrPicture(device, renderTex.GetSurface(), renderTex.GetWidth(),
// renderTex.GetHeight(), &rgb) gives width × height × 3 floats, row 0 (the top) first.
#pragma once

#include <vector>

#include "platform/d3d/d3d9.h"

// The value of nCount texels of a render-target format; false for a format with no encoding.
bool DecodeHdrTexels(D3DFORMAT format, const BYTE* pTexels, UINT nCount, float* pRGB);

// The top-left nWidth × nHeight texels of the surface (which may be larger), waiting for the
// copy. E_INVALIDARG for a format with no encoding or a size beyond the surface's.
HRESULT ReadHdrPicture(IDirect3DDevice9* pDevice, IDirect3DSurface9* pSurface, UINT nWidth, UINT nHeight,
                       std::vector<float>* pRGB);
