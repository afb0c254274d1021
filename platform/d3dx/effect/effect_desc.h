// The parsed form of an effect file: code chunks, parameters with their registers, techniques.
// Produced by ParseEffect (effect_parser.h), read by the program builder and the runtime.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/d3d/d3d9_types.h"

enum class EffectParamType {
    Float,
    Float2,
    Float3,
    Float4,
    Float4x3,
    Float4x4,
    Int,
    Bool,
    Texture2D,
    TextureCube,
    TextureCubeFaces
};

// One render or sampler state a pass or texture parameter sets.
struct EffectState {
    DWORD id;
    DWORD value;
};

using EffectDefine = std::pair<std::string, std::string>;

struct EffectParam {
    std::string name;
    EffectParamType type;
    UINT elements = 0;       // 0: not an array
    UINT firstRegister = 0;  // numeric parameters: same index in vc[] and c[]
    UINT registerCount = 0;
    UINT samplerStage = 0;  // textures
    std::vector<EffectState> samplerStates;
    int line = 0;
};

struct EffectPass {
    std::string vertexFunction;  // empty: the device's fixed-function vertex path
    std::string pixelFunction;   // empty: the device's fixed-function texture stages
    std::vector<EffectState> renderStates;
    int line = 0;
};

struct EffectTechnique {
    std::string name;  // base name + variant suffix
    std::vector<EffectDefine> defines;
    std::vector<EffectPass> passes;
    int line = 0;
};

// A run of GLSL lines from one file; firstLine is the file line of its first line.
struct EffectCodeChunk {
    int file = 0;  // index into EffectDesc::files
    int firstLine = 1;
    int lineCount = 0;
    std::string text;  // lineCount lines, each ended by '\n'
};

struct EffectDesc {
    std::vector<std::string> files;  // 0: the effect file, then included files
    std::vector<EffectParam> params;
    std::vector<EffectTechnique> techniques;
    std::vector<EffectCodeChunk> sharedCode, vertexCode, pixelCode;
    UINT registerCount = 0;  // registers used by numeric parameters
};

inline bool IsTextureParam(EffectParamType t) {
    return t == EffectParamType::Texture2D || t == EffectParamType::TextureCube ||
           t == EffectParamType::TextureCubeFaces;
}
