// A device whose textures live in processor memory, for testing the D3DX texture functions
// without a GPU. Rows are padded beyond their width so that pitch mistakes show.
#pragma once

#include <memory>
#include <vector>

#include "tests/support/fake_device.h"

class MemoryTextureDevice : public FakeDevice {
public:
    MemoryTextureDevice();
    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture9** ppTexture, HANDLE*) override;
    HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DCubeTexture9** ppCubeTexture, HANDLE*) override;
    int nLiveTextures = 0;
};

// Level storage of a memory texture, for tests that look at the texels directly.
struct MemoryLevel {
    UINT width = 0, height = 0;
    INT pitch = 0;
    std::vector<BYTE> bits;
    const BYTE* Row(UINT y) const { return bits.data() + (size_t)y * pitch; }
};
const MemoryLevel& MemoryTextureLevel(IDirect3DBaseTexture9* pTexture, UINT face, UINT level);
