/*
 * Keeps the Direct3D sampler states as raw DWORDs per stage and translates them to GL only when a
 * stage is used. Set stores a value and marks the stage dirty; Apply writes the translated state
 * of a dirty stage to its sampler and returns the sampler's name. The constructor creates the
 * samplers first and then marks every stage dirty through ResetToDefaults, so the first Apply of a
 * stage writes its full state.
 */
#include "platform/gl/gl_samplers.h"

#include <cstring>

namespace {
GLenum AddressMode(DWORD mode) {
    switch (mode) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
        default: return GL_REPEAT;
    }
}

// Float states travel through the DWORD interface as bits, so they are reinterpreted, not
// converted: 0x3F800000 becomes 1.0f.
float AsFloat(DWORD bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// GL folds the minification and mip filters into one enum. Everything from D3DTEXF_LINEAR up,
// anisotropic included, counts as linear; linear with a point mip filter gives
// GL_LINEAR_MIPMAP_NEAREST.
GLenum MinFilter(DWORD min, DWORD mip) {
    const bool linear = min >= D3DTEXF_LINEAR;
    switch (mip) {
        case D3DTEXF_NONE: return linear ? GL_LINEAR : GL_NEAREST;
        case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        default: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
}
}  // namespace

GlSamplers::GlSamplers() {
    glCreateSamplers(kStages, m_samplers);
    ResetToDefaults();
}

void GlSamplers::ReleaseGlObjects() {
    // The names are created together, so the first stands for all; zeroing them lets the
    // destructor follow an explicit release.
    if (m_samplers[0]) glDeleteSamplers(kStages, m_samplers);
    std::memset(m_samplers, 0, sizeof m_samplers);
}

void GlSamplers::ResetToDefaults() {
    for (int stage = 0; stage < kStages; ++stage) {
        DWORD* s = m_states[stage];
        std::memset(s, 0, sizeof m_states[stage]);
        s[D3DSAMP_ADDRESSU] = s[D3DSAMP_ADDRESSV] = s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        s[D3DSAMP_BORDERCOLOR] = 0;
        s[D3DSAMP_MAGFILTER] = s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        s[D3DSAMP_MAXANISOTROPY] = 1;
        m_bDirty[stage] = true;
    }
}

void GlSamplers::Set(int stage, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (m_states[stage][type] == value) return;
    m_states[stage][type] = value;
    m_bDirty[stage] = true;
}

GLuint GlSamplers::Apply(int stage) {
    const GLuint sampler = m_samplers[stage];
    if (!m_bDirty[stage]) return sampler;
    m_bDirty[stage] = false;
    const DWORD* s = m_states[stage];
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(s[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(s[D3DSAMP_ADDRESSV]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressMode(s[D3DSAMP_ADDRESSW]));
    // A D3DCOLOR is packed as ARGB and GL takes RGBA floats: 0x80FF0000 becomes {1, 0, 0, 0.502}.
    const DWORD c = s[D3DSAMP_BORDERCOLOR];
    const float border[4] = {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                             float(c & 0xFF) / 255.0f, float(c >> 24) / 255.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                        s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, MinFilter(s[D3DSAMP_MINFILTER], s[D3DSAMP_MIPFILTER]));
    // MAXMIPLEVEL is the most detailed level Direct3D may use.
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(s[D3DSAMP_MAXMIPLEVEL]));
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, AsFloat(s[D3DSAMP_MIPMAPLODBIAS]));
    return sampler;
}
