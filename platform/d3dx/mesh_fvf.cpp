// D3DXGetFVFVertexSize: the bytes of each element a flexible vertex format names.
#include "platform/d3dx/d3dx9_mesh.h"

// Adds up the position, the flagged elements and the texture sets; 0 means the position type
// matches no case, whatever other flags are set, and callers here treat that as an unusable
// format.
UINT D3DXGetFVFVertexSize(DWORD fvf) {
    UINT size = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
        case D3DFVF_XYZ: size = 12; break;
        case D3DFVF_XYZRHW: size = 16; break;
        case D3DFVF_XYZW: size = 16; break;
        case 0x006: size = 16; break;  // XYZB1 .. XYZB5: position and 1 .. 5 blend weights
        case 0x008: size = 20; break;
        case 0x00a: size = 24; break;
        case 0x00c: size = 28; break;
        case 0x00e: size = 32; break;
        default: return 0;
    }
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_PSIZE) size += 4;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (UINT i = 0; i < sets && i < 8; ++i) {
        static const UINT kFloats[4] = {2, 3, 4, 1};  // D3DFVF_TEXTUREFORMAT2, 3, 4, 1
        // Each set has two bits from bit 16 up, so XYZ, a normal and one set with field 0 give 12
        // + 12 + 8 = 32.
        size += 4 * kFloats[(fvf >> (16 + 2 * i)) & 3];
    }
    return size;
}
