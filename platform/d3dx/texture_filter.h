// Processor-side filtering of TextureImages: format conversion, resizing and mip-chain building.
//
// The filter arguments take the D3DX_FILTER_* values of d3dx9_tex.h (the low byte counts, the
// modifier bits are ignored): NONE copies without scaling (texels outside the source become
// transparent black), POINT takes the nearest texel, LINEAR, TRIANGLE and BOX (and D3DX_DEFAULT)
// average the source area each destination texel covers, which for a halving is the 2 x 2 box.
#pragma once

#include "platform/d3dx/texture_image.h"

// True for D3DX_DEFAULT and for NONE .. BOX in the low byte.
bool IsValidD3DXFilter(DWORD filter);

// The same texels in another format (all faces and levels); bit-exact copy when the formats match.
bool ConvertImage(const TextureImage& src, D3DFORMAT format, TextureImage* pOut);

// Level 0 of every face of src scaled to width x height, as a one-level image in src's format.
bool ResizeImage(const TextureImage& src, UINT width, UINT height, DWORD filter, TextureImage* pOut);

// Rebuilds every level below fromLevel from the level above it. D3DX_FILTER_NONE changes nothing.
void BuildMipLevels(TextureImage* pImage, UINT fromLevel, DWORD filter);

// A copy with `levels` levels: those src has are copied, the rest built with mipFilter.
bool WithLevelCount(const TextureImage& src, UINT levels, DWORD mipFilter, TextureImage* pOut);
