// The sampler states of the 16 texture stages, each stage with its own GL sampler object;
// changed states are pushed to GL when the stage is next used by a draw.
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d/d3d9_types.h"

class GlSamplers {
public:
    static constexpr int kStages = 16;
    GlSamplers();
    ~GlSamplers() { ReleaseGlObjects(); }
    void ResetToDefaults();
    DWORD Get(int stage, D3DSAMPLERSTATETYPE type) const { return m_states[stage][type]; }
    void Set(int stage, D3DSAMPLERSTATETYPE type, DWORD value);
    // The GL sampler of the stage, brought up to date.
    GLuint Apply(int stage);
    void ReleaseGlObjects();

private:
    DWORD m_states[kStages][D3DSAMP_MAX];
    bool m_bDirty[kStages];
    GLuint m_samplers[kStages] = {};
};
