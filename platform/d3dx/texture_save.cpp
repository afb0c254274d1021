// D3DXSaveTextureToFileA and D3DXSaveSurfaceToFileA: read back, encode, replace the file.
#include <string>
#include <vector>

#include "platform/d3d/d3d_misuse.h"
#include "platform/d3dx/d3dx9_tex.h"
#include "platform/d3dx/d3dx_file_io.h"
#include "platform/d3dx/dds_file.h"
#include "platform/d3dx/image_file_write.h"
#include "platform/d3dx/texture_transfer.h"

namespace {

// The whole file is encoded in memory before ReplaceD3DXFile is called, so a picture that cannot
// be encoded never reaches the existing file.
HRESULT EncodeAndReplace(const char* path, D3DXIMAGE_FILEFORMAT type, const TextureImage& image, std::string* pReason) {
    std::vector<BYTE> bytes;
    // This text stands when no encoder below matches the type; an encoder that runs gets the
    // string to put its own reason in.
    std::string reason = "this file type cannot be written";
    bool ok = false;
    if (type == D3DXIFF_DDS) ok = EncodeDds(image, &bytes, &reason);
    if (type == D3DXIFF_BMP) ok = EncodeBmp24(image, &bytes, &reason);
    if (type == D3DXIFF_PNG) ok = EncodePng(image, &bytes, &reason);
    if (!ok)
        return ReportD3DXFileFailure(D3DERR_INVALIDCALL, "cannot save \"" + std::string(path) + "\": " + reason,
                                     pReason);
    return ReplaceD3DXFile(path, bytes, pReason);
}

// The picture could not be read from the texture or surface (the device's refusal, on the debug
// output before this, says why).
HRESULT ReadBackFailure(HRESULT hr, const char* path, std::string* pReason) {
    // Passes the device's own error code on, whereas an encoding failure is reported as
    // D3DERR_INVALIDCALL.
    return ReportD3DXFileFailure(
        hr, "cannot save \"" + std::string(path) + "\": the picture cannot be read from the source", pReason);
}

}  // namespace

// Hands the encoder every face and mip level of the texture, in the texture's own format; what
// goes into the file is then decided by the encoder for DestFormat.
HRESULT D3DXSaveTextureToFileA(const char* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat,
                               IDirect3DBaseTexture9* pSrcTexture, const PALETTEENTRY* pSrcPalette,
                               std::string* pReason) {
    if (!pDestFile || !pSrcTexture) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    TextureImage image;
    HRESULT hr = ReadTextureImage(pSrcTexture, &image);
    if (FAILED(hr)) return ReadBackFailure(hr, pDestFile, pReason);
    // Reached only with a complete image, since ReadTextureImage delivers nothing when any level
    // fails.
    return EncodeAndReplace(pDestFile, DestFormat, image, pReason);
}

// The image has a single level of exactly the rectangle's size: a rectangle from (10, 20) to (74,
// 52) is saved as 64 x 32. A null pSrcRect saves the whole surface.
HRESULT D3DXSaveSurfaceToFileA(const char* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat, IDirect3DSurface9* pSrcSurface,
                               const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect, std::string* pReason) {
    if (!pDestFile || !pSrcSurface) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    TextureImage image;
    HRESULT hr = ReadSurfaceImage(pSrcSurface, pSrcRect, &image);
    if (FAILED(hr)) return ReadBackFailure(hr, pDestFile, pReason);
    return EncodeAndReplace(pDestFile, DestFormat, image, pReason);
}
