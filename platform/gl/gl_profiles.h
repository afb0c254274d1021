// Device profiles: named capability sets that model the kinds of graphics card the renderer
// chooses between. GetDeviceCaps and CheckDeviceFormat answer from the profile intersected with
// what the GL driver supports (decided from the GL version and glGetInternalformativ, not from
// the extension string).
#pragma once

#include "platform/d3d/device_quirks.h"
#include "platform/gl/gl_device_factory.h"

struct GlProfile {
    DeviceProfileInfo info;
    bool floatTargets;        // half and single float render targets
    bool unorm16Targets;      // A16B16G16R16 render targets
    bool unorm16Cube;         // A16B16G16R16 cube textures
    bool border;              // D3DTADDRESS_BORDER
    bool nonPow2;             // D3DPTEXTURECAPS_NONPOW2CONDITIONAL (else POW2 only)
    bool srgbBackBuffer;      // D3DUSAGE_QUERY_SRGBWRITE on the back-buffer format
    bool index32;             // D3DFMT_INDEX32 (else MaxVertexIndex 0xFFFF and 16-bit indices only)
    DWORD renderTargets = 4;  // D3DCAPS9.NumSimultaneousRTs: render-target indices 0 .. n - 1
    DWORD quirks = 0;         // DEVICEQUIRK_ bits (platform/d3d/device_quirks.h) of the card it models
};

const GlProfile* GlProfiles(size_t* pCount);
// Null name: the default profile. Unknown name: null.
const GlProfile* GlFindProfile(const char* name);

void GlFillDeviceCaps(const GlProfile& profile, D3DCAPS9* pCaps);
HRESULT GlCheckDeviceFormat(const GlProfile& profile, D3DFORMAT backBufferFormat, DWORD usage, D3DRESOURCETYPE rtype,
                            D3DFORMAT format);
