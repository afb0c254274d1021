#include "hdr/dof_gather_shaders.h"

// The shared part; each program defines DOF_TAPS, DOF_CENTRE (the centre's weight) and how it
// reads the colours: DOF_LEVEL (the mip level, from the clamped amount b), DOF_READ(uv) (a
// colour sample) and DOF_CENTRE_COLOUR. The centre texel (whose alpha is b0) is the pixel's own
// texel of level 0, read unfiltered: the passes draw texel centres on pixel centres.
// DOF_GATHER(colour, centre weight, first offset register, taps) is one gather.
#define DOF_GATHER_HEAD \
    "uniform sampler2D s0;\n" \
    "#define DOF_GATHER(colour, centreWeight, first, taps) { float weight = centreWeight; " \
    "vec3 sum = DOF_CENTRE_COLOUR * weight; for (int k = first; k < first + taps; ++k) { " \
    "vec4 s = DOF_READ(t0.xy + r * c[k].xy); float w = abs(clamp(min(s.a, b0), -bound, bound)); " \
    "sum += s.rgb * w; weight += w; } colour = sum / weight; }\n" \
    "void main() {\n" \
    "    vec4 centre = texelFetch(s0, ivec2(gl_FragCoord.xy), 0);\n" \
    "    float b0 = centre.a;\n" \
    "    float bound = c[0].z;\n" \
    "    float b = clamp(b0, -bound, bound);\n" \
    "    vec2 r = b * c[0].xy;\n" \
    "    DOF_LEVEL\n"
#define DOF_GATHER_BODY \
    DOF_GATHER_HEAD \
    "    vec3 colour;\n" \
    "    DOF_GATHER(colour, DOF_CENTRE, 1, DOF_TAPS)\n" \
    "    oC0 = vec4(colour, b0);\n" \
    "}\n"

#define DOF_LEVEL_0 \
    "#define DOF_LEVEL\n" \
    "#define DOF_READ(uv) texture(s0, uv)\n" \
    "#define DOF_CENTRE_COLOUR centre.rgb\n"
#define DOF_LEVEL_OF_SPACING \
    "#define DOF_LEVEL float level = ceil(log2(max(abs(b) * c[9].x, 1.0)));\n" \
    "#define DOF_READ(uv) textureLod(s0, uv, level)\n" \
    "#define DOF_CENTRE_COLOUR DOF_READ(t0.xy).rgb\n"

#define DOF_CENTRE_BY_AMOUNT "#define DOF_CENTRE (max(abs(b), 0.0001) * c[0].w)\n"
// The centre hardly counts: the ring's gather is the neighbours' colour.
#define DOF_CENTRE_RING_WEIGHT "0.0001"
#define DOF_CENTRE_RING "#define DOF_CENTRE " DOF_CENTRE_RING_WEIGHT "\n"

const char* const g_szDofGather6 = "#define DOF_TAPS 6\n" DOF_CENTRE_BY_AMOUNT DOF_LEVEL_0 DOF_GATHER_BODY;
const char* const g_szDofGather7 = "#define DOF_TAPS 7\n" DOF_CENTRE_BY_AMOUNT DOF_LEVEL_0 DOF_GATHER_BODY;
const char* const g_szDofGather8 = "#define DOF_TAPS 8\n" DOF_CENTRE_BY_AMOUNT DOF_LEVEL_0 DOF_GATHER_BODY;
const char* const g_szDofGather8Ring = "#define DOF_TAPS 8\n" DOF_CENTRE_RING DOF_LEVEL_0 DOF_GATHER_BODY;
const char* const g_szDofGather6Prefiltered =
    "#define DOF_TAPS 6\n" DOF_CENTRE_BY_AMOUNT DOF_LEVEL_OF_SPACING DOF_GATHER_BODY;
const char* const g_szDofGather7Prefiltered =
    "#define DOF_TAPS 7\n" DOF_CENTRE_BY_AMOUNT DOF_LEVEL_OF_SPACING DOF_GATHER_BODY;
const char* const g_szDofGather8Prefiltered =
    "#define DOF_TAPS 8\n" DOF_CENTRE_BY_AMOUNT DOF_LEVEL_OF_SPACING DOF_GATHER_BODY;
const char* const g_szDofGather8RingPrefiltered =
    "#define DOF_TAPS 8\n" DOF_CENTRE_RING DOF_LEVEL_OF_SPACING DOF_GATHER_BODY;

const char* const g_szDofGather7And8RingPrefiltered = DOF_CENTRE_BY_AMOUNT DOF_LEVEL_OF_SPACING DOF_GATHER_HEAD
    "    vec3 colour, ring;\n"
    "    DOF_GATHER(colour, DOF_CENTRE, 1, 7)\n"
    "    DOF_GATHER(ring, " DOF_CENTRE_RING_WEIGHT
    ", 10, 8)\n"
    "    oC0 = vec4(colour, b0);\n"
    "    oC1 = vec4(ring, b0);\n"
    "}\n";

// Reads the one level its stage is given (MAXMIPLEVEL, no mip filter) as level 0.
const char* const g_szDofReduce =
    "uniform sampler2D s0;\n"
    "void main() {\n"
    "    ivec2 last = textureSize(s0, 0) - 1;\n"
    "    ivec2 p = 2 * ivec2(gl_FragCoord.xy);\n"
    "    vec3 sum = vec3(0.0), plain = vec3(0.0);\n"
    "    float weight = 0.0, amount = 0.0;\n"
    "    for (int j = 0; j < 2; ++j)\n"
    "        for (int i = 0; i < 2; ++i) {\n"
    "            vec4 s = texelFetch(s0, min(p + ivec2(i, j), last), 0);\n"
    "            float w = min(abs(s.a), c[0].x);\n"
    "            sum += s.rgb * w;\n"
    "            weight += w;\n"
    "            plain += s.rgb;\n"
    "            amount += s.a;\n"
    "        }\n"
    "    oC0 = vec4(weight > 0.0 ? sum / weight : 0.25 * plain, 0.25 * amount);\n"
    "}\n";
