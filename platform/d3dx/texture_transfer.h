// Moving TextureImages to and from device textures and surfaces through LockRect.
//
// What it is for: the D3DX texture functions, which work on any IDirect3DDevice9 implementation.
// Render targets, which cannot be locked, are read back through GetRenderTargetData into a
// system-memory surface first.
// What it is not: format conversion (texture_filter.h); images and textures must agree in format.
#pragma once

#include "platform/d3d/d3d9.h"
#include "platform/d3dx/texture_image.h"

// Level desc, lock and unlock of face `face` (0 for 2D textures) of a 2D or cube texture.
HRESULT GetTextureLevelDesc(IDirect3DBaseTexture9* pTexture, UINT level, D3DSURFACE_DESC* pDesc);
HRESULT LockTextureLevel(IDirect3DBaseTexture9* pTexture, UINT face, UINT level, D3DLOCKED_RECT* pLocked, DWORD flags);
HRESULT UnlockTextureLevel(IDirect3DBaseTexture9* pTexture, UINT face, UINT level);

// Every face and level; D3DERR_INVALIDCALL (reported) for formats pixel_format.h does not handle.
HRESULT ReadTextureImage(IDirect3DBaseTexture9* pTexture, TextureImage* pImage);

// Writes the image's levels into the texture, which must have the image's format, kind and size.
HRESULT WriteTextureImage(const TextureImage& image, IDirect3DBaseTexture9* pTexture);

// The surface (or pRect within it) as a one-level 2D image.
HRESULT ReadSurfaceImage(IDirect3DSurface9* pSurface, const RECT* pRect, TextureImage* pImage);
