// D3DXGetImageInfoFromFileA and the texture-from-file functions: read the file into a
// TextureImage, decide size, levels and format, then scale, build mips, convert and upload.
#include <string>
#include <vector>

#include "platform/d3d/d3d_misuse.h"
#include "platform/d3dx/d3dx9_tex.h"
#include "platform/d3dx/d3dx_file_io.h"
#include "platform/d3dx/dds_file.h"
#include "platform/d3dx/image_file.h"
#include "platform/d3dx/texture_filter.h"
#include "platform/d3dx/texture_requirements.h"
#include "platform/d3dx/texture_transfer.h"

namespace {

HRESULT Refuse(const char* path, const std::string& reason, std::string* pReason = nullptr) {
    return ReportD3DXFileFailure(D3DXERR_INVALIDDATA, "cannot use \"" + std::string(path) + "\": " + reason, pReason);
}

// Describes the picture as the file holds it, before any scaling, conversion or change of level
// count.
void FillInfo(const TextureImage& image, D3DXIMAGE_FILEFORMAT type, D3DXIMAGE_INFO* pInfo) {
    pInfo->Width = image.width;
    pInfo->Height = image.height;
    pInfo->Depth = 1;
    pInfo->MipLevels = image.levels;
    pInfo->Format = image.format;
    pInfo->ResourceType = image.cube ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
    pInfo->ImageFileFormat = type;
}

// The file as an image; pixel data is decoded only when pImage is given.
HRESULT ReadImageFile(const char* path, TextureImage* pImage, D3DXIMAGE_INFO* pInfo, std::string* pReason = nullptr) {
    // Neither *pImage nor *pInfo is written until the whole file has been read and accepted, so
    // both keep their old contents on failure.
    std::vector<BYTE> bytes;
    HRESULT hr = ReadWholeD3DXFile(path, &bytes, pReason);
    if (FAILED(hr)) return hr;
    D3DXIMAGE_FILEFORMAT type;
    if (!IdentifyImageFile(bytes.data(), bytes.size(), path, &type))
        return Refuse(path, "unrecognised file type", pReason);
    std::string reason;
    TextureImage image;
    // DDS files take the same path whether or not the caller wants pixels; only the other types
    // have a separate header-only read.
    if (type == D3DXIFF_DDS) {
        if (!ParseDds(bytes.data(), bytes.size(), &image, &reason)) return Refuse(path, reason, pReason);
    } else if (pImage) {
        if (!DecodePicture(bytes.data(), bytes.size(), type, &image, &reason)) return Refuse(path, reason, pReason);
    } else {
        if (!ReadPictureInfo(bytes.data(), bytes.size(), type, &image.width, &image.height, &image.format, &reason))
            return Refuse(path, reason, pReason);
        // The header-only read fills just width, height and format, so the level count that
        // FillInfo reports has to be set by hand.
        image.levels = 1;
    }
    FillInfo(image, type, pInfo);
    if (pImage) *pImage = std::move(image);
    return S_OK;
}

// For a file side of 300, a request of 0 or D3DX_DEFAULT gives 512, D3DX_FROM_FILE or
// D3DX_DEFAULT_NONPOW2 gives 300, and an explicit 128 stays 128. CheckTextureRequirements may
// still change the result to suit the device.
UINT SizeFromFile(UINT requested, UINT fileSize) {
    if (requested == 0 || requested == D3DX_DEFAULT) return NextPowerOfTwo(fileSize);
    if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE) return fileSize;
    return requested;
}

// Creates the texture the device can make for the request and fills it from the image.
HRESULT CreateFromImage(IDirect3DDevice9* pDevice, const char* path, const TextureImage& source, UINT width,
                        UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                        DWORD mipFilter, IDirect3DBaseTexture9** ppTexture) {
    // Filters are checked before anything is asked of the device. A plain 0 is refused too, as it
    // lies below D3DX_FILTER_NONE.
    if (!IsValidD3DXFilter(filter) || !IsValidD3DXFilter(mipFilter))
        return Misuse(MisuseCode::D3dxFilter, "filter 0x%x, mip filter 0x%x", unsigned(filter), unsigned(mipFilter));
    // The "from file" values must be replaced by real ones first, since CheckTextureRequirements
    // would take D3DX_FROM_FILE for an ordinary, very large level count and D3DFMT_UNKNOWN for
    // A8R8G8B8.
    if (levels == D3DX_FROM_FILE) levels = source.levels;
    if (format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE) format = source.format;
    // Rewrites width, height, levels and format in place; all later steps use the adjusted values.
    // A level request of 0 has become a real count here, which WithLevelCount needs because
    // Allocate refuses 0.
    HRESULT hr = CheckTextureRequirements(pDevice, source.cube, usage, &width, &height, &levels, &format);
    if (FAILED(hr)) return hr;

    // Scaling keeps only level 0; the chain is then rebuilt from it.
    TextureImage sized, chained, converted;
    const bool resize = width != source.width || height != source.height;
    if (resize && !ResizeImage(source, width, height, filter, &sized)) return Refuse(path, "cannot scale");
    // An unscaled source keeps its own mip levels and only missing ones are built; a scaled one
    // has a single level, so the others are all rebuilt. For example, a 300 x 200 file made 512 x
    // 256 with a full chain has 9 of its 10 levels built here. Conversion comes last, so scaling
    // and mip building work in the file's format.
    if (!WithLevelCount(resize ? sized : source, levels, mipFilter, &chained) ||
        !ConvertImage(chained, format, &converted))
        return Refuse(path, "cannot convert to the texture's format");

    IDirect3DBaseTexture9* pTexture = nullptr;
    if (source.cube) {
        IDirect3DCubeTexture9* pCube = nullptr;
        // The texture is created with the very size, level count and format of the converted
        // image, because WriteTextureImage refuses a mismatch.
        hr = pDevice->CreateCubeTexture(width, levels, usage, format, pool, &pCube, nullptr);
        pTexture = pCube;
    } else {
        IDirect3DTexture9* p2D = nullptr;
        hr = pDevice->CreateTexture(width, height, levels, usage, format, pool, &p2D, nullptr);
        pTexture = p2D;
    }
    if (FAILED(hr)) return hr;
    hr = WriteTextureImage(converted, pTexture);
    if (FAILED(hr)) {
        // The new texture has no other owner yet, so it must be released here or it would leak.
        pTexture->Release();
        return hr;
    }
    *ppTexture = pTexture;
    return S_OK;
}

}  // namespace

HRESULT D3DXGetImageInfoFromFileA(const char* pSrcFile, D3DXIMAGE_INFO* pSrcInfo, std::string* pReason) {
    if (!pSrcFile || !pSrcInfo) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    // A null image pointer asks ReadImageFile for the description alone.
    return ReadImageFile(pSrcFile, nullptr, pSrcInfo, pReason);
}

// *ppTexture is cleared once the arguments are accepted and set only on success, so a caller sees
// null after any later failure. *pSrcInfo is likewise written only on success, and describes the
// file: for a cube file it still reports a cube texture of the file's size.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, const char* pSrcFile, UINT Width, UINT Height,
                                     UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                     DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                     PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture) {
    if (!pDevice || !pSrcFile || !ppTexture) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    *ppTexture = nullptr;
    TextureImage image;
    D3DXIMAGE_INFO info;
    HRESULT hr = ReadImageFile(pSrcFile, &image, &info);
    if (FAILED(hr)) return hr;
    if (image.cube) {
        // A 2D texture from a cube file takes its first face.
        image.cube = false;
        // Surfaces are stored face by face, so the first image.levels entries are exactly face 0.
        // With 9 levels, 54 surfaces shrink to 9.
        image.surfaces.resize(image.levels);
    }
    IDirect3DBaseTexture9* pTexture = nullptr;
    // With image.cube false, CreateFromImage takes its 2D branch, which the downcast of pTexture
    // below depends on.
    hr = CreateFromImage(pDevice, pSrcFile, image, SizeFromFile(Width, image.width), SizeFromFile(Height, image.height),
                         MipLevels, Usage, Format, Pool, Filter, MipFilter, &pTexture);
    if (FAILED(hr)) return hr;
    *ppTexture = static_cast<IDirect3DTexture9*>(pTexture);
    if (pSrcInfo) *pSrcInfo = info;
    return S_OK;
}

// The defaults round each side up to a power of two, ask for a full mip chain, keep the file's
// format where the device takes it, and use the box filter for both scaling and mips.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, const char* pSrcFile, IDirect3DTexture9** ppTexture) {
    return D3DXCreateTextureFromFileExA(pDevice, pSrcFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, ppTexture);
}

// Works like the 2D function, but one Size serves both sides, and a file without cube faces is
// refused rather than adapted.
HRESULT D3DXCreateCubeTextureFromFileExA(IDirect3DDevice9* pDevice, const char* pSrcFile, UINT Size, UINT MipLevels,
                                         DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                         D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                         IDirect3DCubeTexture9** ppCubeTexture) {
    if (!pDevice || !pSrcFile || !ppCubeTexture) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    *ppCubeTexture = nullptr;
    TextureImage image;
    D3DXIMAGE_INFO info;
    HRESULT hr = ReadImageFile(pSrcFile, &image, &info);
    if (FAILED(hr)) return hr;
    if (!image.cube) return Refuse(pSrcFile, "not a cube map");
    const UINT size = SizeFromFile(Size, image.width);
    IDirect3DBaseTexture9* pTexture = nullptr;
    // The check above guarantees image.cube, so CreateFromImage makes a cube texture and the
    // downcast below matches it.
    hr = CreateFromImage(pDevice, pSrcFile, image, size, size, MipLevels, Usage, Format, Pool, Filter, MipFilter,
                         &pTexture);
    if (FAILED(hr)) return hr;
    *ppCubeTexture = static_cast<IDirect3DCubeTexture9*>(pTexture);
    if (pSrcInfo) *pSrcInfo = info;
    return S_OK;
}
