/*
 * Turns the "Name=Value" states of effect files into pairs of Direct3D state id and DWORD value. A
 * state table, one for render states and one for sampler states, gives the id and the kind of
 * value for a name; the kind then picks a table of value names or a number parser. Names are
 * matched without regard to case. On failure the reason is put into a string for the caller, and
 * nothing here touches the device.
 */
#include "platform/d3dx/effect/effect_states.h"

#include <strings.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Tells ParseValue how to read the text of a state. Bool takes names or numbers, Number and Float
// take numbers, and the remaining kinds take names from their own table and no numbers.
enum class ValueKind { Bool, Number, Float, Cull, Cmp, Blend, BlendOp, StencilOp, Filter, Address };

struct NamedValue {
    const char* name;
    DWORD value;
};

const NamedValue kBoolValues[] = {{"false", 0}, {"true", 1}};
// The names say which winding is culled: CW drops clockwise triangles and keeps the
// counter-clockwise ones.
const NamedValue kCullValues[] = {{"None", D3DCULL_NONE}, {"CW", D3DCULL_CW}, {"CCW", D3DCULL_CCW}};
const NamedValue kCmpValues[] = {{"Never", D3DCMP_NEVER},
                                 {"Less", D3DCMP_LESS},
                                 {"Equal", D3DCMP_EQUAL},
                                 {"LessEqual", D3DCMP_LESSEQUAL},
                                 {"Greater", D3DCMP_GREATER},
                                 {"NotEqual", D3DCMP_NOTEQUAL},
                                 {"GreaterEqual", D3DCMP_GREATEREQUAL},
                                 {"Always", D3DCMP_ALWAYS}};
const NamedValue kBlendValues[] = {{"Zero", D3DBLEND_ZERO},
                                   {"One", D3DBLEND_ONE},
                                   {"SrcColor", D3DBLEND_SRCCOLOR},
                                   {"InvSrcColor", D3DBLEND_INVSRCCOLOR},
                                   {"SrcAlpha", D3DBLEND_SRCALPHA},
                                   {"InvSrcAlpha", D3DBLEND_INVSRCALPHA},
                                   {"DestAlpha", D3DBLEND_DESTALPHA},
                                   {"InvDestAlpha", D3DBLEND_INVDESTALPHA},
                                   {"DestColor", D3DBLEND_DESTCOLOR},
                                   {"InvDestColor", D3DBLEND_INVDESTCOLOR},
                                   {"SrcAlphaSat", D3DBLEND_SRCALPHASAT},
                                   {"BlendFactor", D3DBLEND_BLENDFACTOR},
                                   {"InvBlendFactor", D3DBLEND_INVBLENDFACTOR}};
const NamedValue kBlendOpValues[] = {{"Add", D3DBLENDOP_ADD},
                                     {"Subtract", D3DBLENDOP_SUBTRACT},
                                     {"RevSubtract", D3DBLENDOP_REVSUBTRACT},
                                     {"Min", D3DBLENDOP_MIN},
                                     {"Max", D3DBLENDOP_MAX}};
const NamedValue kStencilOpValues[] = {{"Keep", D3DSTENCILOP_KEEP},       {"Zero", D3DSTENCILOP_ZERO},
                                       {"Replace", D3DSTENCILOP_REPLACE}, {"IncrSat", D3DSTENCILOP_INCRSAT},
                                       {"DecrSat", D3DSTENCILOP_DECRSAT}, {"Invert", D3DSTENCILOP_INVERT},
                                       {"Incr", D3DSTENCILOP_INCR},       {"Decr", D3DSTENCILOP_DECR}};
// None is meant for MipFilter, where it turns mipmapping off.
const NamedValue kFilterValues[] = {{"None", D3DTEXF_NONE},
                                    {"Point", D3DTEXF_POINT},
                                    {"Linear", D3DTEXF_LINEAR},
                                    {"Anisotropic", D3DTEXF_ANISOTROPIC}};
const NamedValue kAddressValues[] = {{"Wrap", D3DTADDRESS_WRAP},
                                     {"Mirror", D3DTADDRESS_MIRROR},
                                     {"Clamp", D3DTADDRESS_CLAMP},
                                     {"Border", D3DTADDRESS_BORDER},
                                     {"MirrorOnce", D3DTADDRESS_MIRRORONCE}};

// One row per state that effect files may set. A new state needs a row here, and a new ValueKind
// only if no present kind reads its values.
struct StateName {
    const char* name;
    DWORD id;
    ValueKind kind;
};

// Searched from the top, so the order of rows does not matter as long as names differ by more than
// case. ColorWriteEnable is a bit mask given as a number: 7 writes red, green and blue (1 + 2 + 4)
// and leaves alpha alone.
const StateName kRenderStates[] = {
    {"ZEnable", D3DRS_ZENABLE, ValueKind::Bool},
    {"ZWriteEnable", D3DRS_ZWRITEENABLE, ValueKind::Bool},
    {"ZFunc", D3DRS_ZFUNC, ValueKind::Cmp},
    {"CullMode", D3DRS_CULLMODE, ValueKind::Cull},
    {"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE, ValueKind::Bool},
    {"SrcBlend", D3DRS_SRCBLEND, ValueKind::Blend},
    {"DestBlend", D3DRS_DESTBLEND, ValueKind::Blend},
    {"BlendOp", D3DRS_BLENDOP, ValueKind::BlendOp},
    {"SeparateAlphaBlendEnable", D3DRS_SEPARATEALPHABLENDENABLE, ValueKind::Bool},
    {"SrcBlendAlpha", D3DRS_SRCBLENDALPHA, ValueKind::Blend},
    {"DestBlendAlpha", D3DRS_DESTBLENDALPHA, ValueKind::Blend},
    {"BlendOpAlpha", D3DRS_BLENDOPALPHA, ValueKind::BlendOp},
    {"AlphaTestEnable", D3DRS_ALPHATESTENABLE, ValueKind::Bool},
    {"AlphaRef", D3DRS_ALPHAREF, ValueKind::Number},
    {"AlphaFunc", D3DRS_ALPHAFUNC, ValueKind::Cmp},
    {"ColorWriteEnable", D3DRS_COLORWRITEENABLE, ValueKind::Number},
    {"SRGBWriteEnable", D3DRS_SRGBWRITEENABLE, ValueKind::Bool},
    {"ScissorTestEnable", D3DRS_SCISSORTESTENABLE, ValueKind::Bool},
    {"StencilEnable", D3DRS_STENCILENABLE, ValueKind::Bool},
    {"StencilFunc", D3DRS_STENCILFUNC, ValueKind::Cmp},
    {"StencilPass", D3DRS_STENCILPASS, ValueKind::StencilOp},
    {"StencilFail", D3DRS_STENCILFAIL, ValueKind::StencilOp},
    {"StencilZFail", D3DRS_STENCILZFAIL, ValueKind::StencilOp},
    {"StencilRef", D3DRS_STENCILREF, ValueKind::Number},
    {"StencilMask", D3DRS_STENCILMASK, ValueKind::Number},
    {"StencilWriteMask", D3DRS_STENCILWRITEMASK, ValueKind::Number},
    {"DepthBias", D3DRS_DEPTHBIAS, ValueKind::Float},
    {"SlopeScaleDepthBias", D3DRS_SLOPESCALEDEPTHBIAS, ValueKind::Float},
    {"Lighting", D3DRS_LIGHTING, ValueKind::Bool},
    {"FogEnable", D3DRS_FOGENABLE, ValueKind::Bool},
    {"SpecularEnable", D3DRS_SPECULARENABLE, ValueKind::Bool},
};

// BorderColor is a packed ARGB number, so 0xff000000 is opaque black.
const StateName kSamplerStates[] = {
    {"AddressU", D3DSAMP_ADDRESSU, ValueKind::Address},
    {"AddressV", D3DSAMP_ADDRESSV, ValueKind::Address},
    {"AddressW", D3DSAMP_ADDRESSW, ValueKind::Address},
    {"BorderColor", D3DSAMP_BORDERCOLOR, ValueKind::Number},
    {"MagFilter", D3DSAMP_MAGFILTER, ValueKind::Filter},
    {"MinFilter", D3DSAMP_MINFILTER, ValueKind::Filter},
    {"MipFilter", D3DSAMP_MIPFILTER, ValueKind::Filter},
    {"MipMapLodBias", D3DSAMP_MIPMAPLODBIAS, ValueKind::Float},
    {"MaxMipLevel", D3DSAMP_MAXMIPLEVEL, ValueKind::Number},
    {"MaxAnisotropy", D3DSAMP_MAXANISOTROPY, ValueKind::Number},
    {"SRGBTexture", D3DSAMP_SRGBTEXTURE, ValueKind::Bool},
};

// N is deduced from the array, so a table can grow without a separate count. On a miss *pValue is
// left untouched, which lets ParseValue try a number next.
template <size_t N>
bool FindNamed(const NamedValue (&table)[N], const std::string& text, DWORD* pValue) {
    for (const NamedValue& v : table) {
        if (strcasecmp(v.name, text.c_str()) == 0) {
            *pValue = v.value;
            return true;
        }
    }
    return false;
}

// Reads an unsigned 32-bit number; base 0 makes strtoull take the 0x prefix, so "0x1F" gives 31.
bool ParseNumber(const std::string& text, DWORD* pValue) {
    // strtoull would accept a sign and wrap a negative number around to a large positive one, so
    // signs are refused first.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    // The parse is 64 bits wide so that a too large value can be seen: 4294967296 is refused
    // rather than cut to 0. The test of *end refuses trailing text such as "12px", and also text
    // with no digits, where end stays at the start.
    if (errno != 0 || *end != '\0' || v > 0xffffffffull) return false;
    *pValue = (DWORD)v;
    return true;
}

// Reads a float and returns its bit pattern, since the device takes float states through a DWORD
// parameter. "1.0" gives 0x3F800000 and "-0.5" gives 0xBF000000; unlike ParseNumber, this accepts
// a sign.
bool ParseFloatBits(const std::string& text, DWORD* pValue) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    float f = std::strtof(text.c_str(), &end);
    if (errno != 0 || *end != '\0') return false;
    // Copies the bits; a cast would convert the value and turn 0.5 into 0.
    std::memcpy(pValue, &f, sizeof f);
    return true;
}

bool ParseValue(ValueKind kind, const std::string& text, DWORD* pValue) {
    switch (kind) {
        case ValueKind::Bool:
            // Besides the names, 0 and 1 are accepted. For "2" the number is stored before the
            // range test refuses it, so *pValue means something only after a true result.
            return FindNamed(kBoolValues, text, pValue) || (ParseNumber(text, pValue) && *pValue <= 1);
        case ValueKind::Number: return ParseNumber(text, pValue);
        case ValueKind::Float: return ParseFloatBits(text, pValue);
        case ValueKind::Cull: return FindNamed(kCullValues, text, pValue);
        case ValueKind::Cmp: return FindNamed(kCmpValues, text, pValue);
        case ValueKind::Blend: return FindNamed(kBlendValues, text, pValue);
        case ValueKind::BlendOp: return FindNamed(kBlendOpValues, text, pValue);
        case ValueKind::StencilOp: return FindNamed(kStencilOpValues, text, pValue);
        case ValueKind::Filter: return FindNamed(kFilterValues, text, pValue);
        case ValueKind::Address: return FindNamed(kAddressValues, text, pValue);
    }
    return false;
}

// Looks up the name, then reads the value by the kind in that row. The word in what appears only
// in the message for an unknown name.
template <size_t N>
bool ParseState(const StateName (&table)[N], const char* what, const std::string& name, const std::string& value,
                EffectState* pState, std::string* pReason) {
    for (const StateName& s : table) {
        if (strcasecmp(s.name, name.c_str()) != 0) continue;
        // The message uses the table's spelling of the state: "zenable" with the value "maybe"
        // gives: bad value "maybe" for ZEnable. The search ends here, since the name was already
        // found.
        if (!ParseValue(s.kind, value, &pState->value)) {
            *pReason = "bad value \"" + value + "\" for " + s.name;
            return false;
        }
        // The id is written after the value was accepted. On failure it keeps its old content
        // while the value may have changed, so callers should use *pState only after a true
        // result.
        pState->id = s.id;
        return true;
    }
    *pReason = std::string("unknown ") + what + " \"" + name + "\"";
    return false;
}

}  // namespace

// Knows render states alone; a sampler state such as MinFilter is reported as an unknown render
// state.
bool ParseRenderState(const std::string& name, const std::string& value, EffectState* pState, std::string* pReason) {
    return ParseState(kRenderStates, "render state", name, value, pState, pReason);
}

// The counterpart for the states that follow a texture declaration. The stage is not part of the
// result; it comes from the texture parameter when the state is applied.
bool ParseSamplerState(const std::string& name, const std::string& value, EffectState* pState, std::string* pReason) {
    return ParseState(kSamplerStates, "sampler state", name, value, pState, pReason);
}
