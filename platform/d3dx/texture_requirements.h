// What the device can make of a texture request: the size, level count and format the D3DX
// creation functions actually use (D3DXCheckTextureRequirements' rules for this program's needs).
#pragma once

#include "platform/d3d/d3d9.h"

// Sizes: 0 or D3DX_DEFAULT take the other side's size, 256 when both are; rounded up to powers
// of two when the device requires them (and made square for SQUAREONLY or cube maps); clamped to
// the device's maximum. Levels: 0 or D3DX_DEFAULT = full chain, at most the full chain, 1 without
// mip-map support. Format: D3DFMT_UNKNOWN becomes A8R8G8B8; a format the device refuses is
// replaced by the nearest it takes (A8R8G8B8 for 8-bit and smaller formats, A32B32G32R32F for
// 16-bit channels); D3DERR_NOTAVAILABLE when none is taken.
HRESULT CheckTextureRequirements(IDirect3DDevice9* pDevice, bool cube, DWORD usage, UINT* pWidth, UINT* pHeight,
                                 UINT* pLevels, D3DFORMAT* pFormat);
