/*
 * Picks formats by walking candidate lists in order of preference and taking the first one the
 * caller's check accepts. The cube-map format is chosen first, then the render target, which may
 * force the cube map back to 8 bits. The lighting variant follows from the resulting two formats
 * and in turn decides which glare list applies. A separate predicate tells whether the composite's
 * program has to apply the gamma.
 */
#include "hdr/hdr_formats.h"

#include "hdr/hdr_encoding.h"
#include "platform/d3d/device_quirks.h"

namespace {
// Candidates of each choice, best first.
const D3DFORMAT g_afmtEnvMap[] = {D3DFMT_A16B16G16R16, D3DFMT_A8R8G8B8};
const D3DFORMAT g_afmtRenderTarget[] = {D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F, D3DFMT_A16B16G16R16,
                                        D3DFMT_A8R8G8B8};
const D3DFORMAT g_afmtGlare[] = {D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16F};
const D3DFORMAT g_afmtRGBE8Q[] = {D3DFMT_A8R8G8B8};

// N follows the length of the list passed in, so candidates can be added to a list without
// touching the calls. *pOut stays unchanged when no candidate passes.
template <size_t N>
HRESULT FirstSupported(const HdrFormatCheck& check, DWORD dwUsage, D3DRESOURCETYPE type, const D3DFORMAT (&afmt)[N],
                       D3DFORMAT* pOut) {
    for (D3DFORMAT fmt : afmt) {
        if (SUCCEEDED(check(dwUsage, type, fmt))) {
            *pOut = fmt;
            return S_OK;
        }
    }
    return E_NOTIMPL;
}
}  // namespace

HRESULT SelectHdrFormats(const HdrFormatCheck& check, HDRFORMATS* pOut) {
    HDRFORMATS& f = *pOut;
    if (FAILED(FirstSupported(check, 0, D3DRTYPE_CUBETEXTURE, g_afmtEnvMap, &f.fmtEnvMap))) return E_NOTIMPL;
    if (FAILED(FirstSupported(check, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, g_afmtRenderTarget, &f.fmtRenderTarget)))
        return E_NOTIMPL;
    // The RGBE8Q techniques decode their cube maps as RGBE8Q too, so 8-bit targets need 8-bit
    // cubes even where 16-bit ones exist.
    if (f.fmtRenderTarget == D3DFMT_A8R8G8B8 &&
        FAILED(FirstSupported(check, 0, D3DRTYPE_CUBETEXTURE, g_afmtRGBE8Q, &f.fmtEnvMap)))
        return E_NOTIMPL;
    f.nVariant = SelectTechniqueVariant(f.fmtRenderTarget, f.fmtEnvMap);
    // Only an A8R8G8B8 target yields the RGBE8Q variant, and its glare format must then be
    // A8R8G8B8 too. The other variants try 16-bit integer channels before half floats.
    const HRESULT hr = f.nVariant == HDR_VARIANT_RGBE8Q
                           ? FirstSupported(check, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, g_afmtRGBE8Q, &f.fmtGlare)
                           : FirstSupported(check, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, g_afmtGlare, &f.fmtGlare);
    return FAILED(hr) ? E_NOTIMPL : S_OK;
}

bool IsGammaInProgram(bool bBackBufferSrgbWrite, int nVariant, DWORD dwDeviceQuirks) {
    if (!bBackBufferSrgbWrite) return true;
    // The quirk counts only for the RGBE8Q variant; the others keep the device's sRGB write.
    return nVariant == HDR_VARIANT_RGBE8Q && (dwDeviceQuirks & DEVICEQUIRK_NO_SRGBWRITE_PACKED_HDR);
}
