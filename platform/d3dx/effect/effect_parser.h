// Parser of our text effect files.
//
// The file is a sequence of sections; a line starting with '@' opens the next one. Outside code
// sections, blank lines and lines starting with "//" are ignored, and "//" ends a line.
//
//   @parameters           one declaration per line: TYPE NAME or TYPE NAME[COUNT]
//                         TYPE: float float2 float3 float4 int bool (arrays allowed),
//                               float4x3 float4x4 (matrices, 4 registers each, no arrays),
//                               texture2D textureCUBE textureCUBEFaces, which may be followed
//                               by sampler states (MinFilter=Linear AddressU=Clamp ...); a
//                               texture without a state leaves that device sampler state as it
//                               is. textureCUBEFaces is a cube texture that the code reads as
//                               a usampler2DArray of its faces (layer = face, texelFetch of
//                               each texel's stored bits as 32-bit words).
//                         Numeric parameters get registers in declaration order, the same index
//                         in the vertex (vc[]) and pixel (c[]) files, one per vector or array
//                         element; textures get sampler stages 0..15 in declaration order.
//   @shared               GLSL seen by both stages (helper functions, #defines)
//   @vertex               GLSL of the vertex functions (void NAME(); write gl_Position, t0.., v0..)
//   @pixel                GLSL of the pixel functions (void NAME(); write oC0)
//   @variants SET         one variant per line: "SUFFIX" DEFINE[=VALUE] ... ("" is the plain name)
//   @technique NAME [: SET] [DEFINE[=VALUE] ...]
//                         followed by one line per pass:
//                         pass [vertex=FUNCTION] [pixel=FUNCTION] [RenderState=Value ...]
//                         With a variant set, one technique NAME+SUFFIX per variant is made,
//                         each with the technique's defines followed by the variant's.
//
// Code sections may repeat; "#include "name"" in code (and in included files) inserts a GLSL file
// named relative to the including file. A pass's program holds only the functions its entry can
// reach, so a function may use defines that only some techniques make; a pass binds and uploads
// only the parameters those functions use. Code uses the parameter names directly: numeric ones as
// variables of their GLSL type (float..vec4, int, bool, mat4x3, mat4), textures as samplers.
// Matrices are row-vector transforms: for "float4x4 m44_M", "m44_M * v" is v × M as D3DX
// multiplies; "float4x3 m43_M" gives "m43_M * v" = (v × M).xyz.
// State values are names (true, false, None, CW, CCW, One, SrcAlpha, Less, Linear, Clamp, ...)
// or numbers (decimal or 0x hex; floats for the depth-bias states).
#pragma once

#include <functional>
#include <string>

#include "platform/d3d/d3d9.h"
#include "platform/d3dx/effect/effect_desc.h"

// Finds an included file: name as written, the file that includes it; fills the file's path
// and text, or the reason it could not be read.
using EffectIncludeLoader = std::function<bool(const std::string& name, const std::string& includingFile,
                                               std::string* pPath, std::string* pText, std::string* pReason)>;

// Limits that keep hostile files small.
constexpr size_t kEffectMaxFileBytes = 4u << 20;
constexpr int kEffectMaxIncludeDepth = 8;
constexpr size_t kEffectMaxIncludedFiles = 64;
constexpr size_t kEffectMaxTechniques = 4096;
constexpr size_t kEffectMaxPasses = 16;
constexpr size_t kEffectMaxVariants = 64;
constexpr UINT kEffectMaxRegisters = D3D_PIXEL_SHADER_CONSTANTS;  // the pixel constant file
constexpr UINT kEffectMaxSamplers = 16;

// Parses text (the content of fileName). On failure returns false with
// "fileName(line): reason" in *pError and leaves *pDesc empty.
bool ParseEffect(const std::string& fileName, const std::string& text, const EffectIncludeLoader& loader,
                 EffectDesc* pDesc, std::string* pError);
