// D3DXSaveTextureToFileA and D3DXSaveSurfaceToFileA: read back, encode, replace the file.
#include <string>
#include <vector>

#include "platform/d3d/d3d_misuse.h"
#include "platform/d3dx/d3dx9_tex.h"
#include "platform/d3dx/d3dx_file_io.h"
#include "platform/d3dx/dds_file.h"
#include "platform/d3dx/image_file_write.h"
#include "platform/d3dx/texture_transfer.h"
#include "platform/os/debug_output.h"

namespace {

HRESULT EncodeAndReplace(const char* path, D3DXIMAGE_FILEFORMAT type, const TextureImage& image) {
    std::vector<BYTE> bytes;
    std::string reason = "this file type cannot be written";
    bool ok = false;
    if (type == D3DXIFF_DDS) ok = EncodeDds(image, &bytes, &reason);
    if (type == D3DXIFF_BMP) ok = EncodeBmp24(image, &bytes, &reason);
    if (type == D3DXIFF_PNG) ok = EncodePng(image, &bytes, &reason);
    if (!ok) {
        DebugPrintf("D3DX: cannot save \"%s\": %s", path, reason.c_str());
        return D3DERR_INVALIDCALL;
    }
    return ReplaceD3DXFile(path, bytes);
}

}  // namespace

HRESULT D3DXSaveTextureToFileA(const char* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat,
                               IDirect3DBaseTexture9* pSrcTexture, const PALETTEENTRY* pSrcPalette) {
    if (!pDestFile || !pSrcTexture) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    TextureImage image;
    HRESULT hr = ReadTextureImage(pSrcTexture, &image);
    if (FAILED(hr)) return hr;
    return EncodeAndReplace(pDestFile, DestFormat, image);
}

HRESULT D3DXSaveSurfaceToFileA(const char* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat, IDirect3DSurface9* pSrcSurface,
                               const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect) {
    if (!pDestFile || !pSrcSurface) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    TextureImage image;
    HRESULT hr = ReadSurfaceImage(pSrcSurface, pSrcRect, &image);
    if (FAILED(hr)) return hr;
    return EncodeAndReplace(pDestFile, DestFormat, image);
}
