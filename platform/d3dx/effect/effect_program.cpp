/*
 * Builds the GLSL of one shader stage by joining text. The shared and stage code is gathered
 * first, because scanning it from the entry function decides which functions stay and which
 * parameters are copied from registers and listed for upload. The defines, declarations and copy
 * function are then put in front of that code, and a main() behind it. Source text and line map
 * grow together, one map entry per newline, so a line the compiler names can be traced back to its
 * file.
 */
#include "platform/d3dx/effect/effect_program.h"

#include <algorithm>

#include "platform/d3dx/effect/effect_code_scan.h"

namespace {

const char* GlslType(EffectParamType type) {
    switch (type) {
        case EffectParamType::Float: return "float";
        case EffectParamType::Float2: return "vec2";
        case EffectParamType::Float3: return "vec3";
        case EffectParamType::Float4: return "vec4";
        case EffectParamType::Float4x3: return "mat4x3";
        case EffectParamType::Float4x4: return "mat4";
        case EffectParamType::Int: return "int";
        case EffectParamType::Bool: return "bool";
        case EffectParamType::Texture2D: return "sampler2D";
        case EffectParamType::TextureCube: return "samplerCube";
        case EffectParamType::TextureCubeFaces: return "usampler2DArray";
    }
    // Reached only by a value outside the enum; the cases above have no default.
    return "";
}

// The value of one vector parameter (or array element) held in register expression reg.
std::string VectorValue(EffectParamType type, const std::string& reg) {
    switch (type) {
        case EffectParamType::Float: return reg + ".x";
        case EffectParamType::Float2: return reg + ".xy";
        case EffectParamType::Float3: return reg + ".xyz";
        case EffectParamType::Int: return "int(" + reg + ".x)";
        case EffectParamType::Bool: return "(" + reg + ".x != 0.0)";
        default: return reg;
    }
}

// A D3DX matrix goes into 4 registers row by row; as GLSL columns they make "M * v" = v x M.
std::string MatrixValue(EffectParamType type, const std::string& file, UINT first) {
    // A Float4x3 still fills 4 registers but reads three components of each. With first = 8 in
    // file "c" the result is mat4x3(c[8].xyz, c[9].xyz, c[10].xyz, c[11].xyz), which takes a vec4
    // and gives a vec3.
    std::string swizzle = type == EffectParamType::Float4x3 ? ".xyz" : "";
    std::string value = std::string(GlslType(type)) + "(";
    for (UINT i = 0; i < 4; ++i) {
        value += (i ? ", " : "") + file + "[" + std::to_string(first + i) + "]" + swizzle;
    }
    return value + ")";
}

// Gives one line of the copy function: a matrix, a single value (elements is 0) or a loop over an
// array. A Float2 array of 3 elements at register 5 becomes "for (int i_ = 0; i_ < 3; ++i_)
// name[i_] = c[5 + i_].xy;".
std::string CopyFromRegisters(const EffectParam& p, const std::string& file) {
    if (p.type == EffectParamType::Float4x3 || p.type == EffectParamType::Float4x4) {
        return "    " + p.name + " = " + MatrixValue(p.type, file, p.firstRegister) + ";\n";
    }
    if (p.elements == 0) {
        return "    " + p.name + " = " + VectorValue(p.type, file + "[" + std::to_string(p.firstRegister) + "]") +
               ";\n";
    }
    return "    for (int i_ = 0; i_ < " + std::to_string(p.elements) + "; ++i_) " + p.name +
           "[i_] = " + VectorValue(p.type, file + "[" + std::to_string(p.firstRegister) + " + i_]") + ";\n";
}

// Appends generated text, keeping the line map in step.
void AddGenerated(EffectStageProgram& program, const std::string& text) {
    program.source += text;
    // The text must end in a newline, since a last line without one would get no entry and shift
    // the entries that follow.
    program.lineMap.resize(program.lineMap.size() + std::count(text.begin(), text.end(), '\n'), {-1, 0});
}

}  // namespace

EffectStageProgram BuildEffectStage(const EffectDesc& desc, const EffectTechnique& technique, EffectStage stage,
                                    const std::string& entry, const std::vector<EffectDefine>& macros) {
    const bool pixel = stage == EffectStage::Pixel;
    const std::string file = pixel ? "c" : "vc";
    std::string code;
    std::vector<std::pair<int, int>> codeLines;
    // Shared code comes first, so that its helpers and #defines are known to the stage code. A
    // chunk's text must hold lineCount newlines, or the map slips for the chunks after it.
    for (const std::vector<EffectCodeChunk>* section : {&desc.sharedCode, pixel ? &desc.pixelCode : &desc.vertexCode}) {
        for (const EffectCodeChunk& chunk : *section) {
            code += chunk.text;
            for (int k = 0; k < chunk.lineCount; ++k) codeLines.emplace_back(chunk.file, chunk.firstLine + k);
        }
    }
    // The spans it returns are offsets into this joined string, so code must not change length
    // before they are blanked.
    EffectCodeReach reach = ScanReachableCode(code, entry);
    const std::set<std::string>& reached = reach.identifiers;
    // Unreachable functions become blank text: the lines keep their numbers.
    for (const auto& span : reach.unreachable) {
        for (size_t i = span.first; i < span.second; ++i) {
            if (code[i] != '\n') code[i] = ' ';
        }
    }

    EffectStageProgram program;
    std::string declarations, copies;
    // Macros and technique defines precede the effect's code, so its #if lines can test them.
    for (const EffectDefine& d : macros) declarations += "#define " + d.first + " " + d.second + "\n";
    for (const EffectDefine& d : technique.defines) declarations += "#define " + d.first + " " + d.second + "\n";
    for (size_t i = 0; i < desc.params.size(); ++i) {
        const EffectParam& p = desc.params[i];
        bool used = reached.count(p.name) != 0;
        if (IsTextureParam(p.type)) {
            // Textures get neither a sampler nor a list entry in the vertex stage.
            if (!pixel) continue;
            // The sampler is named by its stage and the parameter name becomes a macro for it: a
            // texture at stage 3 is declared as s3.
            std::string sampler = "s" + std::to_string(p.samplerStage);
            declarations += std::string("uniform ") + GlslType(p.type) + " " + sampler + ";\n#define " + p.name + " " +
                            sampler + "\n";
            if (used) program.textures.push_back(i);
            continue;
        }
        // Unreached parameters are declared too, but not copied or uploaded.
        declarations += std::string(GlslType(p.type)) + " " + p.name;
        declarations += p.elements ? "[" + std::to_string(p.elements) + "];\n" : ";\n";
        if (used) {
            program.params.push_back(i);
            copies += CopyFromRegisters(p, file);
        }
    }
    // The copies stand in a function before the effect's code, so that the compiler meets every
    // parameter's assignment before its first use (placed after the code, they made it warn that
    // the parameters were used uninitialized).
    AddGenerated(program, declarations + "void copyParameters_() {\n" + copies + "}\n");
    program.source += code;
    // Goes in right after the generated lines, at the same place as the code in the source.
    program.lineMap.insert(program.lineMap.end(), codeLines.begin(), codeLines.end());
    AddGenerated(program, "void main() {\n    copyParameters_();\n    " + entry + "();\n}\n");
    return program;
}
