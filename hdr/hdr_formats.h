// The formats an HDR frame is drawn in, chosen from what a device can do.
//
// What it is for: one rule for the program and the tools: the best render-target format for the
// scene (float, else RGBS16 in 16-bit channels, else RGBE8Q in 8-bit ones), the glare renderer's
// work format that goes with it, the light environment's cube-map format and the lighting
// technique variant they imply.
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
