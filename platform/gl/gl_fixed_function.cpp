/*
 * Supplies the GLSL for drawing without a given shader and packs texture-stage state into the form
 * the pixel shader takes. GlMakeFixedFunctionStages gathers the states into 16 numbers, and
 * GlFixedFunctionPixelSource prints them as gf_Stages ahead of a fixed body. In that body stage 0
 * starts from the vertex colour v0 and hands its clamped result to stage 1; a colour op of 1 at
 * stage 0 outputs v0 as it is and skips both stages. Names such as a_Position, t0 and oC0 come
 * from the stage preambles, so neither source compiles until wrapped in them.
 */
#include "platform/gl/gl_fixed_function.h"

#include <string>

// For pre-transformed vertices a_Position.w holds 1/w, so w is recovered and multiplied in for the
// perspective divide to cancel. With a 640x480 viewport at the origin, pixel (480, 120) gives ndc
// (0.5, 0.5); a stored 0.5 gives w = 2 and clip xy (1, 1).
const char* const kGlFixedFunctionVertexSource = R"(
uniform int gf_PreTransformed;
void main() {
    if (gf_PreTransformed != 0) {
        float w = a_Position.w != 0.0 ? 1.0 / a_Position.w : 1.0;
        vec2 ndc = vec2((a_Position.x - gf_Viewport.x) * 2.0 / gf_Viewport.z - 1.0,
                        1.0 - (a_Position.y - gf_Viewport.y) * 2.0 / gf_Viewport.w);
        gl_Position = vec4(ndc * w, a_Position.z * w, w);
    } else {
        gl_Position = a_Position;
    }
    t0 = a_TexCoord0; t1 = a_TexCoord1; t2 = a_TexCoord2; t3 = a_TexCoord3;
    t4 = a_TexCoord4; t5 = a_TexCoord5; t6 = a_TexCoord6; t7 = a_TexCoord7;
    v0 = a_Color0;
    v1 = a_Color1;
}
)";

namespace {
// Ops and arguments use the D3DTOP / D3DTA values; gf_Stages is declared in front of it.
const char* const kFixedFunctionPixelBody = R"(
uniform sampler2D s0;
uniform sampler2D s1;
uniform vec4 gf_TextureFactor;
vec4 gf_Coord(int index) {
    vec4 t[8] = vec4[8](t0, t1, t2, t3, t4, t5, t6, t7);
    return t[clamp(index, 0, 7)];
}
vec4 gf_Arg(int arg, vec4 current, vec4 tex) {
    int select = arg & 15;
    vec4 v = current;
    if (select == 0) v = v0;
    else if (select == 2) v = tex;
    else if (select == 3) v = gf_TextureFactor;
    else if (select == 4) v = v1;
    if ((arg & 16) != 0) v = 1.0 - v;
    if ((arg & 32) != 0) v = vec4(v.a);
    return v;
}
vec4 gf_Op(ivec4 s, vec4 current, vec4 tex) {
    vec4 a = gf_Arg(s.y, current, tex);
    vec4 b = gf_Arg(s.z, current, tex);
    switch (s.x) {
    case 2: return a;
    case 3: return b;
    case 4: return a * b;
    case 5: return 2.0 * a * b;
    case 6: return 4.0 * a * b;
    case 7: return a + b;
    case 8: return a + b - 0.5;
    case 10: return a - b;
    default: return current;
    }
}
vec4 gf_Stage(int stage, vec4 current, vec4 tex) {
    ivec4 color = gf_Stages[stage * 2];
    ivec4 alpha = gf_Stages[stage * 2 + 1];
    vec3 rgb = clamp(gf_Op(color, current, tex).rgb, 0.0, 1.0);
    float a = alpha.x == 1 ? current.a : clamp(gf_Op(alpha, current, tex).a, 0.0, 1.0);
    return vec4(rgb, a);
}
void main() {
    vec4 current = v0;
    if (gf_Stages[0].x != 1) {
        vec4 tex0 = gf_Stages[1].w != 0 ? texture(s0, gf_Coord(gf_Stages[0].w).xy) : vec4(1.0);
        current = gf_Stage(0, current, tex0);
        if (gf_Stages[2].x != 1) {
            vec4 tex1 = gf_Stages[3].w != 0 ? texture(s1, gf_Coord(gf_Stages[2].w).xy) : vec4(1.0);
            current = gf_Stage(1, current, tex1);
        }
    }
    oC0 = current;
}
)";
}  // namespace

std::string GlFixedFunctionPixelSource(const std::int32_t (&ops)[GL_FIXED_FUNCTION_OPS]) {
    std::string source = "const ivec4 gf_Stages[4] = ivec4[4](";
    for (int i = 0; i < GL_FIXED_FUNCTION_OPS; ++i) {
        // Every fourth number starts a new ivec4, so ops 4, 2, 0, 0 print as "ivec4(4, 2, 0, 0".
        // The last vector is closed by the return below.
        if (i % 4 == 0) source += i ? "), ivec4(" : "ivec4(";
        source += std::to_string(ops[i]);
        if (i % 4 != 3) source += ", ";
    }
    return source + "));" + kFixedFunctionPixelBody;
}

GlFixedFunctionStages GlMakeFixedFunctionStages(const DWORD (*stageStates)[D3DTSS_MAX], DWORD textureFactor,
                                                unsigned textureMask) {
    GlFixedFunctionStages s{};
    for (int stage = 0; stage < 2; ++stage) {
        const DWORD* t = stageStates[stage];
        // Stage 1 starts at ops[8], which the shader reads as gf_Stages[2] for colour and
        // gf_Stages[3] for alpha.
        std::int32_t* color = s.ops + stage * 8;
        color[0] = std::int32_t(t[D3DTSS_COLOROP]);
        color[1] = std::int32_t(t[D3DTSS_COLORARG1]);
        color[2] = std::int32_t(t[D3DTSS_COLORARG2]);
        // The upper half of this state carries coordinate-generation flags; 0x20001 becomes index
        // 1.
        color[3] = std::int32_t(t[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
        color[4] = std::int32_t(t[D3DTSS_ALPHAOP]);
        color[5] = std::int32_t(t[D3DTSS_ALPHAARG1]);
        color[6] = std::int32_t(t[D3DTSS_ALPHAARG2]);
        color[7] = (textureMask >> stage) & 1;
    }
    // The colour is packed as ARGB and the shader wants RGBA: 0x80FF4000 becomes about (1.0,
    // 0.251, 0.0, 0.502).
    s.textureFactor[0] = float((textureFactor >> 16) & 0xFF) / 255.0f;
    s.textureFactor[1] = float((textureFactor >> 8) & 0xFF) / 255.0f;
    s.textureFactor[2] = float(textureFactor & 0xFF) / 255.0f;
    s.textureFactor[3] = float(textureFactor >> 24) / 255.0f;
    return s;
}
