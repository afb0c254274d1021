/*
 * Fits a texture request to the device in a fixed order: size first, then the level count, which
 * depends on the final size, then the format. The caller's values are read into locals and written
 * back together at the end, so a failure leaves them unchanged.
 */
#include "platform/d3dx/texture_requirements.h"

#include "platform/d3dx/d3dx9_tex.h"
#include "platform/d3dx/texture_image.h"

namespace {

bool IsDefault(UINT v) { return v == 0 || v == D3DX_DEFAULT; }

// Neither A8R8G8B8 nor A32B32G32R32F has a replacement of its own, so the search that calls this
// ends after at most one substitution.
D3DFORMAT Fallback(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A8B8G8R8:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8:
        case D3DFMT_L8:
        case D3DFMT_R5G6B5:
        case D3DFMT_R8G8B8: return D3DFMT_A8R8G8B8;
        case D3DFMT_A16B16G16R16:
        case D3DFMT_A16B16G16R16F: return D3DFMT_A32B32G32R32F;
        default: return D3DFMT_UNKNOWN;
    }
}

}  // namespace

HRESULT CheckTextureRequirements(IDirect3DDevice9* pDevice, bool cube, DWORD usage, UINT* pWidth, UINT* pHeight,
                                 UINT* pLevels, D3DFORMAT* pFormat) {
    D3DCAPS9 caps{};
    HRESULT hr = pDevice->GetDeviceCaps(&caps);
    if (FAILED(hr)) return hr;

    UINT w = *pWidth, h = *pHeight;
    if (IsDefault(w) && IsDefault(h)) w = h = 256;
    if (IsDefault(w)) w = h;
    if (IsDefault(h)) h = w;
    UINT levels = IsDefault(*pLevels) ? 0 : *pLevels;
    const DWORD pow2Cap = cube ? D3DPTEXTURECAPS_CUBEMAP_POW2 : D3DPTEXTURECAPS_POW2;
    // A conditional device takes other sizes only for 2D textures with one level. There 300 x 200
    // stays as it is with levels 1, but becomes 512 x 256 with a full chain.
    const bool conditional = !cube && (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL);
    if ((caps.TextureCaps & pow2Cap) && !(conditional && levels == 1)) {
        w = NextPowerOfTwo(w);
        h = NextPowerOfTwo(h);
    }
    if (cube || (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY)) w = h = (w > h ? w : h);
    // A reported maximum of 0 counts as no limit given, and kMaxTextureDimension applies instead.
    const UINT maxW = caps.MaxTextureWidth ? caps.MaxTextureWidth : kMaxTextureDimension;
    const UINT maxH = caps.MaxTextureHeight ? caps.MaxTextureHeight : kMaxTextureDimension;
    if (w > maxW) w = maxW;
    if (h > maxH) h = maxH;
    // Clamping may have used different limits for the two sides; the smaller one makes the cube
    // square again within both.
    if (cube) w = h = (w < h ? w : h);

    const UINT fullChain = FullMipChainLength(w, h);
    const DWORD mipCap = cube ? D3DPTEXTURECAPS_MIPCUBEMAP : D3DPTEXTURECAPS_MIPMAP;
    if (levels == 0 || levels > fullChain) levels = fullChain;
    // Comes after the full-chain rule so that a device without mip maps overrides it.
    if (!(caps.TextureCaps & mipCap)) levels = 1;

    const D3DRESOURCETYPE type = cube ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
    D3DFORMAT format = *pFormat == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : *pFormat;
    while (format != D3DFMT_UNKNOWN && FAILED(pDevice->CheckDeviceFormat(usage, type, format)))
        format = Fallback(format);
    if (format == D3DFMT_UNKNOWN) return D3DERR_NOTAVAILABLE;

    *pWidth = w;
    *pHeight = h;
    *pLevels = levels;
    *pFormat = format;
    return S_OK;
}
