/*
 * Wraps given GLSL in a preamble and an epilogue, compiles the result and reports errors. The
 * given main is renamed to gf_ShaderMain by a macro, and the epilogue removes the macro and
 * defines the real main, which calls it and then adjusts the result. For pixels the alpha test
 * comes first, on oC0 alone, and the sRGB conversion then changes the rgb of all four outputs but
 * no alpha. The source functions just join text; GlCompileStage takes the finished text and
 * touches GL.
 */
#include "platform/gl/gl_glsl_contract.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/d3d/d3d9.h"
#include "platform/d3d/d3d_misuse.h"
#include "platform/os/debug_output.h"

// A macro's number as a string literal, for the GLSL declarations.
#define GF_GLSL_TEXT(x) #x
// The extra step lets the argument expand before it is turned into text; using GF_GLSL_TEXT
// directly would yield the macro's name instead of its number.
#define GF_GLSL_NUMBER(x) GF_GLSL_TEXT(x)
// Turning a name into text succeeds even if no such macro exists, and the bare name would surface
// as a GLSL error at run time. Using both in an expression makes that a C++ error.
static_assert(D3D_VERTEX_SHADER_CONSTANTS > 0 && D3D_PIXEL_SHADER_CONSTANTS > 0, "the register counts are numbers");

namespace {
// The #version line must come first in the shader, so nothing may precede it in this string. The
// output locations have to match the inputs of kPixelPreamble: v0 and v1 sit at 8 and 9, so t8 to
// t15 continue at 10.
const char* const kVertexPreamble = R"(#version 450 core
layout(location = 0) in vec4 a_Position;
layout(location = 1) in vec4 a_Normal;
layout(location = 2) in vec4 a_Color0;
layout(location = 3) in vec4 a_Color1;
layout(location = 4) in vec4 a_TexCoord0;
layout(location = 5) in vec4 a_TexCoord1;
layout(location = 6) in vec4 a_TexCoord2;
layout(location = 7) in vec4 a_TexCoord3;
layout(location = 8) in vec4 a_TexCoord4;
layout(location = 9) in vec4 a_TexCoord5;
layout(location = 10) in vec4 a_TexCoord6;
layout(location = 11) in vec4 a_TexCoord7;
layout(location = 0) out vec4 t0;
layout(location = 1) out vec4 t1;
layout(location = 2) out vec4 t2;
layout(location = 3) out vec4 t3;
layout(location = 4) out vec4 t4;
layout(location = 5) out vec4 t5;
layout(location = 6) out vec4 t6;
layout(location = 7) out vec4 t7;
layout(location = 8) out vec4 v0;
layout(location = 9) out vec4 v1;
layout(location = 10) out vec4 t8;
layout(location = 11) out vec4 t9;
layout(location = 12) out vec4 t10;
layout(location = 13) out vec4 t11;
layout(location = 14) out vec4 t12;
layout(location = 15) out vec4 t13;
layout(location = 16) out vec4 t14;
layout(location = 17) out vec4 t15;
)" "uniform vec4 vc[" GF_GLSL_NUMBER(D3D_VERTEX_SHADER_CONSTANTS) "];" R"(
uniform vec4 gf_Viewport;
#define main gf_ShaderMain
#line 1
)";

// Direct3D 9 maps NDC -1 to the centre of pixel 0, GL to its left edge: shift by half a pixel
// right and down. Then Y is negated, so that the top of Direct3D clip space lands on GL window
// row 0, which is memory row 0 of every target.
const char* const kVertexEpilogue = R"(
#undef main
void main() {
    gf_ShaderMain();
    gl_Position.xy += gl_Position.w * vec2(1.0 / gf_Viewport.z, -1.0 / gf_Viewport.w);
    gl_Position.y = -gl_Position.y;
}
)";

// oC0 to oC3 are ordinary globals rather than outputs, so the epilogue can read and change them
// after the shader has run. A target the shader does not write receives opaque black.
const char* const kPixelPreamble = R"(#version 450 core
layout(location = 0) in vec4 t0;
layout(location = 1) in vec4 t1;
layout(location = 2) in vec4 t2;
layout(location = 3) in vec4 t3;
layout(location = 4) in vec4 t4;
layout(location = 5) in vec4 t5;
layout(location = 6) in vec4 t6;
layout(location = 7) in vec4 t7;
layout(location = 8) in vec4 v0;
layout(location = 9) in vec4 v1;
layout(location = 10) in vec4 t8;
layout(location = 11) in vec4 t9;
layout(location = 12) in vec4 t10;
layout(location = 13) in vec4 t11;
layout(location = 14) in vec4 t12;
layout(location = 15) in vec4 t13;
layout(location = 16) in vec4 t14;
layout(location = 17) in vec4 t15;
)" "uniform vec4 c[" GF_GLSL_NUMBER(D3D_PIXEL_SHADER_CONSTANTS) "];" R"(
layout(location = 0) out vec4 gf_FragColor;
layout(location = 1) out vec4 gf_FragColor1;
layout(location = 2) out vec4 gf_FragColor2;
layout(location = 3) out vec4 gf_FragColor3;
vec4 oC0 = vec4(0.0, 0.0, 0.0, 1.0);
vec4 oC1 = vec4(0.0, 0.0, 0.0, 1.0);
vec4 oC2 = vec4(0.0, 0.0, 0.0, 1.0);
vec4 oC3 = vec4(0.0, 0.0, 0.0, 1.0);
uniform float gf_AlphaRef;
)";
const char* const kPixelMainRename = R"(
#define main gf_ShaderMain
#line 1
)";

// gf_AlphaFunc is a D3DCMPFUNC, ALWAYS (8) while the alpha test is off.
const char* const kPixelEpilogue = R"(
#undef main
bool gf_AlphaPasses(float a) {
    switch (gf_AlphaFunc) {
    case 1: return false;
    case 2: return a < gf_AlphaRef;
    case 3: return a == gf_AlphaRef;
    case 4: return a <= gf_AlphaRef;
    case 5: return a > gf_AlphaRef;
    case 6: return a != gf_AlphaRef;
    case 7: return a >= gf_AlphaRef;
    default: return true;
    }
}
vec3 gf_LinearToSrgb(vec3 v) {
    v = clamp(v, 0.0, 1.0);
    return mix(v * 12.92, 1.055 * pow(v, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), v));
}
void main() {
    gf_ShaderMain();
    if (!gf_AlphaPasses(oC0.a)) discard;
    if (gf_SrgbWrite != 0) {
        oC0.rgb = gf_LinearToSrgb(oC0.rgb);
        oC1.rgb = gf_LinearToSrgb(oC1.rgb);
        oC2.rgb = gf_LinearToSrgb(oC2.rgb);
        oC3.rgb = gf_LinearToSrgb(oC3.rgb);
    }
    gf_FragColor = oC0;
    gf_FragColor1 = oC1;
    gf_FragColor2 = oC2;
    gf_FragColor3 = oC3;
}
)";

void ReportCompileLog(const char* what, const std::string& log, std::string* pCompileLog) {
    std::istringstream lines(log);
    std::string line;
    bool any = false;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        // %n does not count towards the result of sscanf, so consumed starts at 0 and proves that
        // the closing "): " was reached. It is also the offset of the message, 9 for "0:12(5): ".
        int file = 0, number = 0, column = 0, consumed = 0;
        // Mesa writes "0:LINE(COLUMN): error: text".
        const std::string message = std::sscanf(line.c_str(), "%d:%d(%d): %n", &file, &number, &column, &consumed) ==
                                                3 &&
                                            consumed > 0
                                        ? "line " + std::to_string(number) + ": " + (line.c_str() + consumed)
                                        : line;
        DebugPrintf("%s in %s: %s", MisuseText(MisuseCode::ShaderCompile), what, message.c_str());
        if (pCompileLog) *pCompileLog += message + "\n";
        any = true;
    }
    // A compile can fail with an empty log; the failure is still reported once, though pCompileLog
    // then gets nothing.
    if (!any) DebugPrintf("%s in %s", MisuseText(MisuseCode::ShaderCompile), what);
}
}  // namespace

// The source must be a non-null, terminated string without a #version of its own, since the
// preamble has already given one.
std::string GlVertexStageSource(const char* source) { return std::string(kVertexPreamble) + source + kVertexEpilogue; }

std::string GlPixelStageSource(const char* source, const GlPixelEpilogue& epilogue) {
    // The fixed text takes 53 characters and two 32-bit integers at most 11 each, so 96 bytes
    // cannot overflow.
    char constants[96];
    std::snprintf(constants, sizeof constants, "const int gf_AlphaFunc = %d;\nconst int gf_SrgbWrite = %d;",
                  int(epilogue.alphaFunc), int(epilogue.srgbWrite));
    return std::string(kPixelPreamble) + constants + kPixelMainRename + source + kPixelEpilogue;
}

// On success the caller owns the returned shader object and has to delete it.
GLuint GlCompileStage(GLenum stage, const std::string& fullSource, const char* what, std::string* pCompileLog) {
    GLuint shader = glCreateShader(stage);
    const char* text = fullSource.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte is allocated, so the log reads as an empty string when GL reports
    // length 0.
    std::vector<char> log(size_t(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    ReportCompileLog(what, log.data(), pCompileLog);
    glDeleteShader(shader);
    return 0;
}
