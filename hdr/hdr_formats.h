// The formats an HDR frame is drawn in, chosen from what a device can do.
//
// What it is for: one rule for the program and the tools: the best render-target format for the
// scene (float, else RGBS16 in 16-bit channels, else RGBE8Q in 8-bit ones), the glare renderer's
// work format that goes with it, the light environment's cube-map format and the lighting
// technique variant they imply; and whether the final composite applies the display gamma itself.
// What it is not: a capability query of its own; the caller's check answers for the device.
// How it is used: HDRFORMATS f; if (FAILED(SelectHdrFormats(check, &f))) the device cannot draw
// the frame; otherwise create the render textures and CRenderGlare with f's formats.
#pragma once

#include <functional>

#include "platform/d3d/d3d9_types.h"

struct HDRFORMATS {
    D3DFORMAT fmtEnvMap = D3DFMT_UNKNOWN;
    D3DFORMAT fmtRenderTarget = D3DFMT_UNKNOWN;
    D3DFORMAT fmtGlare = D3DFMT_UNKNOWN;
    int nVariant = 0;
};

// Answers whether the device takes a format for a usage and resource type (a success code) or not.
using HdrFormatCheck = std::function<HRESULT(DWORD dwUsage, D3DRESOURCETYPE type, D3DFORMAT format)>;

// E_NOTIMPL when one of the choices has no supported candidate (*pOut then partly filled).
HRESULT SelectHdrFormats(const HdrFormatCheck& check, HDRFORMATS* pOut);

// Gamma 1/2.2 in the composite's program instead of the device's sRGB write: where the back
// buffer cannot convert to sRGB, and in the RGBE8Q variant on a device whose sRGB writes are not
// to be used for a packed frame (DEVICEQUIRK_NO_SRGBWRITE_PACKED_HDR, platform/d3d/device_quirks.h).
bool IsGammaInProgram(bool bBackBufferSrgbWrite, int nVariant, DWORD dwDeviceQuirks);
