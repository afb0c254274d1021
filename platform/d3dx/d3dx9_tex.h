// D3DX texture subset: creating, filling, filtering, loading and saving textures.
//
// What it is for: the texture helpers the program calls, working on any device through the
// IDirect3DDevice9 interfaces (CreateTexture, LockRect ...), with the published D3DX names and
// values. Files: .dds (ours: uncompressed 2D and cube textures with mip chains, see dds_file.h),
// .tga/.png/.bmp/.jpg read through stb_image, .bmp (24-bit) and .png written through
// stb_image_write.
// What it is not: the whole D3DX library. No palettes (the palette arguments are ignored), no
// volume textures, no block-compressed formats, no colour keying (the colour key is ignored).
// How it is used: as on Direct3D 9, e.g. D3DXCreateTextureFromFileExA(device, "logo.tga",
// D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
// D3DX_FILTER_NONE, 0, &info, nullptr, &texture). A file that cannot be used is reported on the
// debug output with its name and the reason; the call then fails and creates nothing.
// Textures are filled through LockRect, so those made or filled here must be lockable (managed,
// system-memory or dynamic); render targets are read back through GetRenderTargetData.
#pragma once

#include <string>

#include "platform/d3d/d3d9.h"
#include "platform/d3dx/d3dx9_math.h"

// Size and level arguments
constexpr UINT D3DX_DEFAULT = (UINT)-1;
constexpr UINT D3DX_DEFAULT_NONPOW2 = (UINT)-2;
constexpr UINT D3DX_FROM_FILE = (UINT)-3;
constexpr D3DFORMAT D3DFMT_FROM_FILE = (D3DFORMAT)-3;

// Filter flags: the low byte selects the filter, the high bits modify it.
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 0x00010000;
constexpr DWORD D3DX_FILTER_MIRROR_V = 0x00020000;
constexpr DWORD D3DX_FILTER_MIRROR_W = 0x00040000;
constexpr DWORD D3DX_FILTER_MIRROR = 0x00070000;
constexpr DWORD D3DX_FILTER_DITHER = 0x00080000;
constexpr DWORD D3DX_FILTER_DITHER_DIFFUSION = 0x00100000;
constexpr DWORD D3DX_FILTER_SRGB_IN = 0x00200000;
constexpr DWORD D3DX_FILTER_SRGB_OUT = 0x00400000;
constexpr DWORD D3DX_FILTER_SRGB = 0x00600000;

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_HDR = 7,
    D3DXIFF_PFM = 8,
    D3DXIFF_FORCE_DWORD = 0x7fffffff,
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

// Fill callback: pOut receives (red, green, blue, alpha) for the texel whose centre is at
// *pTexCoord (0..1 across the level) in a level whose texels are *pTexelSize wide and high.
using LPD3DXFILL2D = void (*)(D3DXVECTOR4* pOut, const D3DXVECTOR2* pTexCoord, const D3DXVECTOR2* pTexelSize,
                              void* pData);

// Adjusted to what the device supports (texture_requirements.h): a size of 0 or D3DX_DEFAULT
// takes the other side's (256 when both are), MipLevels 0 or D3DX_DEFAULT give the full chain down
// to 1 x 1, an unsupported format is replaced by the nearest supported one.
HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                          D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture);

// Calls pFunction for every texel of every level and stores the results in the texture's format.
HRESULT D3DXFillTexture(IDirect3DTexture9* pTexture, LPD3DXFILL2D pFunction, void* pData);

// Rebuilds every level below SrcLevel (D3DX_DEFAULT: 0) from the one above it. Filter D3DX_DEFAULT
// is a box filter; D3DX_FILTER_NONE leaves the levels as they are. 2D and cube textures.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* pBaseTexture, const PALETTEENTRY* pPalette, UINT SrcLevel,
                          DWORD Filter);

// The file's size, format, kind and levels (a picture's pixels are not decoded). A file that
// cannot be read or used is named with why on the debug output and in *pReason (when given).
HRESULT D3DXGetImageInfoFromFileA(const char* pSrcFile, D3DXIMAGE_INFO* pSrcInfo, std::string* pReason = nullptr);

// Width/Height: D3DX_DEFAULT (or 0) = the file's size rounded up to a power of two,
// D3DX_DEFAULT_NONPOW2 or D3DX_FROM_FILE = the file's size; another size scales the picture with
// Filter. MipLevels: 0 or D3DX_DEFAULT = full chain, D3DX_FROM_FILE = the file's levels; levels the
// file does not provide are built with MipFilter. Format D3DFMT_UNKNOWN or D3DFMT_FROM_FILE = the
// file's format. ColorKey and pPalette are ignored.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, const char* pSrcFile, UINT Width, UINT Height,
                                     UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                     DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                     PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture);
// Everything from the file, full mip chain, D3DPOOL_MANAGED.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, const char* pSrcFile, IDirect3DTexture9** ppTexture);

// Cube textures from .dds cube files (Size: D3DX_DEFAULT, 0 or D3DX_FROM_FILE = the file's).
HRESULT D3DXCreateCubeTextureFromFileExA(IDirect3DDevice9* pDevice, const char* pSrcFile, UINT Size, UINT MipLevels,
                                         DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                         D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                         IDirect3DCubeTexture9** ppCubeTexture);

// D3DXIFF_DDS: 2D and cube textures with all their levels, in A8R8G8B8, X8R8G8B8, A8B8G8R8,
// A4R4G4B4, A8, A16B16G16R16, A16B16G16R16F or A32B32G32R32F. D3DXIFF_BMP and D3DXIFF_PNG: level 0
// (of the +X face for cubes). Written to a temporary name in the same directory and renamed, so
// an interrupted save never leaves a broken file. A failure is named with the path on the debug
// output and in *pReason (when given).
HRESULT D3DXSaveTextureToFileA(const char* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat,
                               IDirect3DBaseTexture9* pSrcTexture, const PALETTEENTRY* pSrcPalette,
                               std::string* pReason = nullptr);

// D3DXIFF_BMP (24-bit, bottom-up rows), D3DXIFF_PNG (8-bit RGB or RGBA) or D3DXIFF_DDS, of the
// surface or of pSrcRect within it. Render targets and the back buffer are read back through
// GetRenderTargetData. Written through a temporary name, failures named, like
// D3DXSaveTextureToFileA.
HRESULT D3DXSaveSurfaceToFileA(const char* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat, IDirect3DSurface9* pSrcSurface,
                               const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect, std::string* pReason = nullptr);
