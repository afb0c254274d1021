#include "glare/restore_glare_shaders.h"

// One program text; the variant is chosen by the defines in front of it. RGBE8Q texels are
// decoded as media/effect/hdr_encoding.glsl does (mantissa byte / 255.9999, exponent byte - 128).
//   SCENE_ENC  0 RGB, 1 RGBS16, 2 RGBE8Q: how s0 is decoded
//   GLARE_RGBE8Q  1: s1 and s2 are RGBE8Q, else plain
//   GAMMA  1: the output is C^(1/2.2), for targets without sRGB conversion on write
#define GF_RESTORE_GLARE_BODY                                                                   \
    "uniform sampler2D s0;\n"                                                                  \
    "uniform sampler2D s1;\n"                                                                  \
    "uniform sampler2D s2;\n"                                                                  \
    "vec3 DecodeRGBE8Q(vec4 t) {\n"                                                          \
    "    return t.rgb * (255.0 / 255.9999) * exp2((t.a * 255.0 - 128.0) * 0.111031309);\n"    \
    "}\n"                                                                                      \
    "vec3 DecodeScene(vec4 t) {\n"                                                             \
    "#if SCENE_ENC == 2\n"                                                                     \
    "    return DecodeRGBE8Q(t);\n"                                                            \
    "#elif SCENE_ENC == 1\n"                                                                   \
    "    return t.rgb * (t.a * 16384.0);\n"                                                    \
    "#else\n"                                                                                  \
    "    return t.rgb;\n"                                                                      \
    "#endif\n"                                                                                 \
    "}\n"                                                                                      \
    "vec3 DecodeWork(vec4 t) {\n"                                                              \
    "#if GLARE_RGBE8Q\n"                                                                       \
    "    return DecodeRGBE8Q(t);\n"                                                            \
    "#else\n"                                                                                  \
    "    return t.rgb;\n"                                                                      \
    "#endif\n"                                                                                 \
    "}\n"                                                                                      \
    "void main() {\n"                                                                          \
    "    vec3 C = DecodeScene(texture(s0, t0.xy)) * c[0].x\n"                                 \
    "           + DecodeWork(texture(s1, t1.xy)) * c[1].x\n"                                  \
    "           + DecodeWork(texture(s2, t1.xy)) * c[2].x;\n"                                 \
    "    float v = c[3].x - dot(t2.xy, t2.xy);\n"                                              \
    "    C *= v * v * v;\n"                                                                    \
    "#if GAMMA\n"                                                                              \
    "    C = mix(vec3(0.0), exp2(log2(max(C, vec3(1e-30))) * 0.454545468), greaterThan(C, vec3(0.0)));\n" \
    "#endif\n"                                                                                 \
    "    oC0 = vec4(C, 0.0);\n"                                                                \
    "}\n"

#define GF_RESTORE_GLARE(scene, glare, gamma) \
    "#define SCENE_ENC " #scene "\n#define GLARE_RGBE8Q " #glare "\n#define GAMMA " #gamma "\n" GF_RESTORE_GLARE_BODY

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
        {&set.m_pRG_RestoreGlare_RGBE8Q_RGB, "RG_SHADERSET::m_pRG_RestoreGlare_RGBE8Q_RGB",
         g_szRestoreGlareRGBE8Q_RGB},
        {&set.m_pRG_RestoreGlare_RGBE8Q_SRGB, "RG_SHADERSET::m_pRG_RestoreGlare_RGBE8Q_SRGB",
         g_szRestoreGlareRGBE8Q_SRGB},
        {&set.m_pRG_RestoreGlare_RGBS16_RGB, "RG_SHADERSET::m_pRG_RestoreGlare_RGBS16_RGB",
         g_szRestoreGlareRGBS16_RGB},
        {&set.m_pRG_RestoreGlare_RGBS16_SRGB, "RG_SHADERSET::m_pRG_RestoreGlare_RGBS16_SRGB",
         g_szRestoreGlareRGBS16_SRGB},
    };
    for (size_t i = 0; i < RG_SHADER_COUNT; ++i) aEntries[i] = entries[i];
}
