#include "glare/restore_glare_shaders.h"

#include "hdr/hdr_encoding_glsl.h"

// One program text behind the shared encoding functions; the variant is chosen by the defines
// in front of both.
//   SCENE_ENC  0 RGB, 1 RGBS16, 2 RGBE8Q: how s0 is decoded
//   GLARE_RGBE8Q  1: s1 and s2 are RGBE8Q, else plain
//   GAMMA  1: the output is C^(1/2.2), for targets without sRGB conversion on write
// Packed images are filtered after decoding: the glare and ghost images are magnified here.
#define GF_RESTORE_GLARE_BODY \
    "uniform sampler2D s0;\n" \
    "uniform sampler2D s1;\n" \
    "uniform sampler2D s2;\n" \
    "vec3 SampleScene(vec2 uv) {\n" \
    "#if SCENE_ENC == HDR_ENC_RGBE8Q\n" \
    "    return SampleRGBE8Q(s0, uv).rgb;\n" \
    "#elif SCENE_ENC == HDR_ENC_RGBS16\n" \
    "    return SampleRGBS16(s0, uv).rgb;\n" \
    "#else\n" \
    "    return DecodeRGB(texture(s0, uv)).rgb;\n" \
    "#endif\n" \
    "}\n" \
    "vec3 SampleWork(sampler2D tex, vec2 uv) {\n" \
    "#if GLARE_RGBE8Q\n" \
    "    return SampleRGBE8Q(tex, uv).rgb;\n" \
    "#else\n" \
    "    return DecodeRGB(texture(tex, uv)).rgb;\n" \
    "#endif\n" \
    "}\n" \
    "void main() {\n" \
    "    vec3 C = SampleScene(t0.xy) * c[0].x + SampleWork(s1, t1.xy) * c[1].x\n" \
    "           + SampleWork(s2, t1.xy) * c[2].x;\n" \
    "    float v = c[3].x - dot(t2.xy, t2.xy);\n" \
    "    C *= v * v * v;\n" \
    "#if GAMMA\n" \
    "    C = mix(vec3(0.0), exp2(log2(max(C, vec3(1e-30))) * 0.454545468), greaterThan(C, vec3(0.0)));\n" \
    "#endif\n" \
    "    oC0 = vec4(C, 0.0);\n" \
    "}\n"

#define GF_RESTORE_GLARE(scene, glare, gamma) \
    "#define SCENE_ENC " #scene "\n#define GLARE_RGBE8Q " #glare "\n#define GAMMA " #gamma \
    "\n" GF_HDR_ENCODING_GLSL GF_RESTORE_GLARE_BODY

namespace {
const char* const g_szRestoreGlareRGB_RGB = GF_RESTORE_GLARE(0, 0, 0);
const char* const g_szRestoreGlareRGB_SRGB = GF_RESTORE_GLARE(0, 0, 1);
const char* const g_szRestoreGlareRGBE8Q_RGB = GF_RESTORE_GLARE(2, 1, 0);
const char* const g_szRestoreGlareRGBE8Q_SRGB = GF_RESTORE_GLARE(2, 1, 1);
const char* const g_szRestoreGlareRGBS16_RGB = GF_RESTORE_GLARE(1, 0, 0);
const char* const g_szRestoreGlareRGBS16_SRGB = GF_RESTORE_GLARE(1, 0, 1);
}  // namespace

void RestoreGlareShaderEntries(RG_SHADERSET& set, PixelShaderSetEntry aEntries[RG_SHADER_COUNT]) {
    const PixelShaderSetEntry entries[RG_SHADER_COUNT] = {
        {&set.m_pRG_RestoreGlare_RGB_RGB, "RG_SHADERSET::m_pRG_RestoreGlare_RGB_RGB", g_szRestoreGlareRGB_RGB},
        {&set.m_pRG_RestoreGlare_RGB_SRGB, "RG_SHADERSET::m_pRG_RestoreGlare_RGB_SRGB", g_szRestoreGlareRGB_SRGB},
        {&set.m_pRG_RestoreGlare_RGBE8Q_RGB, "RG_SHADERSET::m_pRG_RestoreGlare_RGBE8Q_RGB", g_szRestoreGlareRGBE8Q_RGB},
        {&set.m_pRG_RestoreGlare_RGBE8Q_SRGB, "RG_SHADERSET::m_pRG_RestoreGlare_RGBE8Q_SRGB",
         g_szRestoreGlareRGBE8Q_SRGB},
        {&set.m_pRG_RestoreGlare_RGBS16_RGB, "RG_SHADERSET::m_pRG_RestoreGlare_RGBS16_RGB", g_szRestoreGlareRGBS16_RGB},
        {&set.m_pRG_RestoreGlare_RGBS16_SRGB, "RG_SHADERSET::m_pRG_RestoreGlare_RGBS16_SRGB",
         g_szRestoreGlareRGBS16_SRGB},
    };
    for (size_t i = 0; i < RG_SHADER_COUNT; ++i) aEntries[i] = entries[i];
}
