// Texel layouts of the formats the D3DX texture helpers read, write and convert.
//
// Texels convert through RGBA floats (x = red, y = green, z = blue, w = alpha): unsigned
// normalised channels map 0..max to 0..1, rounding to nearest and clamping on the way back;
// half and single floats are taken as they are.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d9_types.h"
#include "platform/d3dx/d3dx9_math.h"

// Bytes per texel, or 0 for a format these helpers do not handle.
UINT BytesPerTexel(D3DFORMAT format);

void DecodeTexels(D3DFORMAT format, const BYTE* pSrc, UINT count, D3DXVECTOR4* pOut);
void EncodeTexels(D3DFORMAT format, const D3DXVECTOR4* pSrc, UINT count, BYTE* pOut);

// IEEE half precision, round to nearest even; overflow becomes infinity.
float HalfToFloat(std::uint16_t h);
std::uint16_t FloatToHalf(float f);
