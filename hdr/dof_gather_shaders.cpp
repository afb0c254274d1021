#include "hdr/dof_gather_shaders.h"

#include "hdr/hdr_encoding_glsl.h"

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

// The reduction's arithmetic, one source texel at a time in the order (0, 0), (1, 0), (0, 1),
// (1, 1); the chain's levels and the atlas's are made by the same code, so they get the same bits.
#define DOF_REDUCE_FUNCTIONS \
    "uniform sampler2D s0;\n" \
    "struct DofSum { vec3 sum, plain; float weight, amount; };\n" \
    "void DofAdd(inout DofSum r, vec4 s) {\n" \
    "    float w = min(abs(s.a), c[0].x);\n" \
    "    r.sum += s.rgb * w;\n" \
    "    r.weight += w;\n" \
    "    r.plain += s.rgb;\n" \
    "    r.amount += s.a;\n" \
    "}\n" \
    "vec4 DofMean(DofSum r) {\n" \
    "    return vec4(r.weight > 0.0 ? r.sum / r.weight : 0.25 * r.plain, 0.25 * r.amount);\n" \
    "}\n" \
    "vec4 Level1(ivec2 p) { return texelFetch(s0, min(p, textureSize(s0, 0) - 1), 0); }\n"

// Reads the one level its stage is given (MAXMIPLEVEL, no mip filter) as level 0.
const char* const g_szDofReduce = DOF_REDUCE_FUNCTIONS
    "void main() {\n"
    "    ivec2 p = 2 * ivec2(gl_FragCoord.xy);\n"
    "    DofSum r = DofSum(vec3(0.0), vec3(0.0), 0.0, 0.0);\n"
    "    for (int j = 0; j < 2; ++j)\n"
    "        for (int i = 0; i < 2; ++i) DofAdd(r, Level1(p + ivec2(i, j)));\n"
    "    oC0 = DofMean(r);\n"
    "}\n";

// LevelN(q): texel q of the level N - 1 steps above the stage's level, each step's texels stored
// as the chain stores them (DOF_STORE), the texels below clamped to that level's last one,
// c[N - 1].xy. The texel a pixel draws is its texture coordinate, t0.xy.
#define DOF_ATLAS_LEVEL(n, below) \
    "vec4 Level" #n \
    "(ivec2 q) {\n" \
    "    DofSum r = DofSum(vec3(0.0), vec3(0.0), 0.0, 0.0);\n" \
    "    for (int j = 0; j < 2; ++j)\n" \
    "        for (int i = 0; i < 2; ++i) DofAdd(r, Level" #below "(min(2 * q + ivec2(i, j), ivec2(c[" #below \
    "].xy))));\n" \
    "    return DOF_STORE(DofMean(r));\n" \
    "}\n"
// Level 2 reads the stage's own level, clamped by its size.
#define DOF_ATLAS_LEVELS \
    "vec4 Level2(ivec2 q) {\n" \
    "    DofSum r = DofSum(vec3(0.0), vec3(0.0), 0.0, 0.0);\n" \
    "    for (int j = 0; j < 2; ++j)\n" \
    "        for (int i = 0; i < 2; ++i) DofAdd(r, Level1(2 * q + ivec2(i, j)));\n" \
    "    return DOF_STORE(DofMean(r));\n" \
    "}\n" DOF_ATLAS_LEVEL(3, 2) DOF_ATLAS_LEVEL(4, 3) \
        DOF_ATLAS_LEVEL(5, 4) "void main() { oC0 = DOF_ATLAS_TOP(ivec2(t0.xy)); }\n"

// A value as the chain stores it: half floats as the device rounds them (hdr_encoding.glsl).
#define DOF_STORE_HALF GF_HDR_ENCODING_GLSL "#define DOF_STORE(v) StoredHalf(v)\n"
#define DOF_STORE_FLOAT "#define DOF_STORE(v) (v)\n"
#define DOF_ATLAS(store, top) store DOF_REDUCE_FUNCTIONS "#define DOF_ATLAS_TOP Level" #top "\n" DOF_ATLAS_LEVELS

const char* const g_aszDofReduceAtlas[2][DOF_ATLAS_LEVELS_MAX] = {
    {DOF_ATLAS(DOF_STORE_HALF, 2), DOF_ATLAS(DOF_STORE_HALF, 3), DOF_ATLAS(DOF_STORE_HALF, 4),
     DOF_ATLAS(DOF_STORE_HALF, 5)},
    {DOF_ATLAS(DOF_STORE_FLOAT, 2), DOF_ATLAS(DOF_STORE_FLOAT, 3), DOF_ATLAS(DOF_STORE_FLOAT, 4),
     DOF_ATLAS(DOF_STORE_FLOAT, 5)},
};
