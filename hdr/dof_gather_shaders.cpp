#include "hdr/dof_gather_shaders.h"

// The shared body; each program defines DOF_TAPS and DOF_CENTRE (the centre's weight) first.
#define DOF_GATHER_BODY \
    "uniform sampler2D s0;\n" \
    "void main() {\n" \
    "    vec4 centre = texture(s0, t0.xy);\n" \
    "    float b0 = centre.a;\n" \
    "    vec2 r = b0 * c[0].xy;\n" \
    "    float weight = DOF_CENTRE;\n" \
    "    vec3 sum = centre.rgb * weight;\n" \
    "    for (int k = 1; k <= DOF_TAPS; ++k) {\n" \
    "        vec4 s = texture(s0, t0.xy + r * c[k].xy);\n" \
    "        float w = abs(min(s.a, b0));\n" \
    "        sum += s.rgb * w;\n" \
    "        weight += w;\n" \
    "    }\n" \
    "    oC0 = vec4(sum / weight, b0);\n" \
    "}\n"

#define DOF_CENTRE_BY_AMOUNT "#define DOF_CENTRE (max(abs(b0), 0.0001) * c[0].w)\n"

const char* const g_szDofGather6 = "#define DOF_TAPS 6\n" DOF_CENTRE_BY_AMOUNT DOF_GATHER_BODY;
const char* const g_szDofGather7 = "#define DOF_TAPS 7\n" DOF_CENTRE_BY_AMOUNT DOF_GATHER_BODY;
const char* const g_szDofGather8 = "#define DOF_TAPS 8\n" DOF_CENTRE_BY_AMOUNT DOF_GATHER_BODY;
// The centre hardly counts: the ring's gather is the neighbours' colour.
const char* const g_szDofGather8Ring = "#define DOF_TAPS 8\n#define DOF_CENTRE 0.0001\n" DOF_GATHER_BODY;
