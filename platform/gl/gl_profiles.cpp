/*
 * Answers what a modelled graphics card can do by combining a compile-time table of profiles with
 * live answers from the GL driver. A caller picks an entry with GlFindProfile or GlProfiles and
 * passes it to GlFillDeviceCaps and GlCheckDeviceFormat, which keep no state of their own. Both of
 * those query GL, so a context must be current when they run. The profile can only take abilities
 * away: a format check succeeds when the profile and the driver both allow it.
 */
#include "platform/gl/gl_profiles.h"

#include <epoxy/gl.h>

#include <cstring>

#include "platform/gl/gl_formats.h"

namespace {
// What a profile takes away from a device that has everything, and the quirks of the card it
// models.
enum : unsigned {
    NO_FLOAT_TARGETS = 1u << 0,
    NO_UNORM16_TARGETS = 1u << 1,
    NO_UNORM16_CUBE = 1u << 2,
    NO_BORDER = 1u << 3,
    POW2_ONLY = 1u << 4,
    NO_SRGB_BACKBUFFER = 1u << 5,
    INDEX16_ONLY = 1u << 6,
    QUIRK_NO_SRGBWRITE_PACKED_HDR = 1u << 7,
};

// Turns the flags that remove abilities into the positive fields of GlProfile. The initialiser is
// positional, so its order must follow the struct. With NO_FLOAT_TARGETS alone, floatTargets
// becomes false and the other bool fields stay true. The quirk bit is the exception: it is
// translated to a device quirk and not inverted.
constexpr GlProfile Profile(const char* name, const char* description, unsigned without, DWORD renderTargets = 4) {
    return GlProfile{{name, description},
                     !(without & NO_FLOAT_TARGETS),
                     !(without & NO_UNORM16_TARGETS),
                     !(without & NO_UNORM16_CUBE),
                     !(without & NO_BORDER),
                     !(without & POW2_ONLY),
                     !(without & NO_SRGB_BACKBUFFER),
                     !(without & INDEX16_ONLY),
                     renderTargets,
                     (without & QUIRK_NO_SRGBWRITE_PACKED_HDR) ? DEVICEQUIRK_NO_SRGBWRITE_PACKED_HDR : 0u};
}

// The first entry must stay first, because GlFindProfile returns it for a null name. Entries
// without unorm16 targets still keep unorm16Cube, so under "rgba8-only" a 16-bit cube texture can
// pass for sampling but not as a render target.
constexpr GlProfile g_aProfiles[] = {
    Profile("full-float", "float, 16-bit and 8-bit render targets, border addressing, any texture size", 0),
    Profile("rgba16-only", "16-bit unsigned render targets, no float render targets", NO_FLOAT_TARGETS),
    Profile("rgba8-only", "8-bit render targets only", NO_FLOAT_TARGETS | NO_UNORM16_TARGETS),
    Profile("float-no-rgba16-cube", "float render targets, no A16B16G16R16 cube textures", NO_UNORM16_CUBE),
    Profile("no-border", "no border texture addressing", NO_BORDER),
    Profile("pow2-only", "power-of-two texture sizes only", POW2_ONLY),
    Profile("no-srgb-backbuffer", "the back buffer cannot convert to sRGB", NO_SRGB_BACKBUFFER),
    Profile("index16-only", "16-bit indices only (at most 65536 vertices a draw)", INDEX16_ONLY),
    Profile("single-render-target", "one render target at a time (no multiple render targets)", 0, 1),
    Profile("rgba8-srgb-quirk", "8-bit render targets only, sRGB writes not used for the packed frame (GeForce FX)",
            NO_FLOAT_TARGETS | NO_UNORM16_TARGETS | QUIRK_NO_SRGBWRITE_PACKED_HDR),
};

// GL_INTERNALFORMAT_SUPPORTED is answered with true or false, the other properties with full,
// caveat or no support, hence the two tests. Caveat support counts as supported. The GL_NONE start
// value reads as unsupported if the query writes nothing.
bool DriverSupports(GLenum target, GLenum internalFormat, GLenum what) {
    GLint value = GL_NONE;
    glGetInternalformativ(target, internalFormat, what, 1, &value);
    if (what == GL_INTERNALFORMAT_SUPPORTED) return value == GL_TRUE;
    return value == GL_FULL_SUPPORT || value == GL_CAVEAT_SUPPORT;
}

bool ProfileAllowsTarget(const GlProfile& p, const GlFormatInfo& f) {
    switch (f.cls) {
        case GlFormatClass::Unorm8: return true;
        case GlFormatClass::Unorm16: return p.unorm16Targets;
        case GlFormatClass::Float: return p.floatTargets;
        // Depth and any other class are refused here, so they can never pass as colour targets.
        default: return false;
    }
}
}  // namespace

const GlProfile* GlProfiles(size_t* pCount) {
    *pCount = sizeof g_aProfiles / sizeof g_aProfiles[0];
    return g_aProfiles;
}

const GlProfile* GlFindProfile(const char* name) {
    if (!name) return &g_aProfiles[0];
    // Names must match exactly, including case.
    for (const GlProfile& p : g_aProfiles)
        if (std::strcmp(p.info.name, name) == 0) return &p;
    return nullptr;
}

void GlFillDeviceCaps(const GlProfile& profile, D3DCAPS9* pCaps) {
    GLint maxSize = 0, maxCube = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &maxCube);
    // Starts from zero, so a capability that is not set below is reported as absent.
    D3DCAPS9 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = 0;
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                       D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
    caps.TextureCaps |= profile.nonPow2 ? D3DPTEXTURECAPS_NONPOW2CONDITIONAL
                                        : D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_CUBEMAP_POW2;
    caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                              D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
    if (profile.border) caps.TextureAddressCaps |= D3DPTADDRESSCAPS_BORDER;
    caps.MaxTextureWidth = DWORD(maxSize);
    caps.MaxTextureHeight = DWORD(maxSize);
    caps.MaxSimultaneousTextures = 8;
    caps.MaxTextureBlendStages = 8;
    caps.NumSimultaneousRTs = profile.renderTargets;
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps.MaxVertexShaderConst = D3D_VERTEX_SHADER_CONSTANTS;
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps.MaxPrimitiveCount = 0xFFFFF;
    // Direct3D callers read a value above 0xFFFF as support for 32-bit indices. 0xFFFF is the
    // highest index, which allows 65536 vertices.
    caps.MaxVertexIndex = profile.index32 ? 0xFFFFFF : 0xFFFF;
    caps.MaxStreams = 16;
    *pCaps = caps;
}

HRESULT GlCheckDeviceFormat(const GlProfile& profile, D3DFORMAT backBufferFormat, DWORD usage, D3DRESOURCETYPE rtype,
                            D3DFORMAT format) {
    const GlFormatInfo* f = FindGlFormat(format);
    if (!f) return D3DERR_NOTAVAILABLE;
    if (rtype != D3DRTYPE_TEXTURE && rtype != D3DRTYPE_CUBETEXTURE && rtype != D3DRTYPE_SURFACE)
        return D3DERR_NOTAVAILABLE;
    const bool depth = f->cls == GlFormatClass::Depth;
    // Usage and format must agree both ways: a depth format asked for without the depth-stencil
    // usage is refused, and so is a colour format asked for with it.
    if (bool(usage & D3DUSAGE_DEPTHSTENCIL) != depth) return D3DERR_NOTAVAILABLE;
    if (depth && rtype == D3DRTYPE_CUBETEXTURE) return D3DERR_NOTAVAILABLE;
    if (rtype == D3DRTYPE_CUBETEXTURE && f->cls == GlFormatClass::Unorm16 && !profile.unorm16Cube)
        return D3DERR_NOTAVAILABLE;
    // Plain surfaces are checked as 2D textures.
    const GLenum target = rtype == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    if (!DriverSupports(target, f->internalFormat, GL_INTERNALFORMAT_SUPPORTED)) return D3DERR_NOTAVAILABLE;
    if (depth && !DriverSupports(target, f->internalFormat, GL_FRAMEBUFFER_RENDERABLE)) return D3DERR_NOTAVAILABLE;
    const bool isTarget = usage & D3DUSAGE_RENDERTARGET;
    if (isTarget) {
        if (!f->colorRenderable || !ProfileAllowsTarget(profile, *f)) return D3DERR_NOTAVAILABLE;
        if (!DriverSupports(target, f->internalFormat, GL_FRAMEBUFFER_RENDERABLE)) return D3DERR_NOTAVAILABLE;
    }
    if (usage & D3DUSAGE_QUERY_FILTER) {
        if (depth || !DriverSupports(target, f->internalFormat, GL_FILTER)) return D3DERR_NOTAVAILABLE;
    }
    if (usage & D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING) {
        // The target test is repeated because a caller may ask about blending without setting
        // D3DUSAGE_RENDERTARGET, which would skip the block above.
        if (!f->colorRenderable || !ProfileAllowsTarget(profile, *f)) return D3DERR_NOTAVAILABLE;
        if (!DriverSupports(target, f->internalFormat, GL_FRAMEBUFFER_BLEND)) return D3DERR_NOTAVAILABLE;
    }
    if (usage & D3DUSAGE_QUERY_SRGBWRITE) {
        // The device encodes sRGB in the pixel epilogue, for 8-bit targets as Direct3D 9 cards do.
        if (f->cls != GlFormatClass::Unorm8) return D3DERR_NOTAVAILABLE;
        // This limit touches the back-buffer format alone; another Unorm8 format still passes
        // under the same profile.
        if (!profile.srgbBackBuffer && format == backBufferFormat) return D3DERR_NOTAVAILABLE;
    }
    if (usage & D3DUSAGE_QUERY_SRGBREAD) return D3DERR_NOTAVAILABLE;  // sRGB sampling is not offered
    // Usage bits not tested above do not affect the answer.
    return D3D_OK;
}
