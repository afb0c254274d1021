// GLSL source of one stage of one pass, following the device's shader contract.
//
// The source starts with the creation macros and the technique's defines, declares every
// numeric parameter as a variable of its GLSL type and every texture as its sampler (pixel
// stage), then a function that copies the parameters from their registers, the shared and stage
// code (functions the entry cannot reach blanked out, lines kept), and a main() that calls the
// copy and the entry function. The device reports compile errors by line of the source it was
// given; lineMap turns those lines back into file lines.
#pragma once

#include <string>
#include <vector>

#include "platform/d3dx/effect/effect_desc.h"

enum class EffectStage { Vertex, Pixel };

struct EffectStageProgram {
    std::string source;
    std::vector<size_t> params;    // numeric parameters the entry can reach (indices into params)
    std::vector<size_t> textures;  // textures the entry can reach (pixel stage only)
    // Per source line (index = line - 1): the file (index into EffectDesc::files, -1 for
    // generated lines) and the line in that file.
    std::vector<std::pair<int, int>> lineMap;
};

EffectStageProgram BuildEffectStage(const EffectDesc& desc, const EffectTechnique& technique, EffectStage stage,
                                    const std::string& entry, const std::vector<EffectDefine>& macros);
