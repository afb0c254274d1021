// Fuzz target: the effect-file parser on arbitrary text. Bytes before the first NUL are the effect
// file; the bytes after it (if any) are what every #include reads, so nesting and include limits
// are reached too. Without a NUL every include is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/d3dx/effect/effect_parser.h"

namespace {

bool CodeChunksAreWhole(const EffectDesc& desc, const std::vector<EffectCodeChunk>& chunks) {
    for (const EffectCodeChunk& chunk : chunks) {
        if (chunk.file < 0 || (size_t)chunk.file >= desc.files.size()) return false;
        size_t lines = 0;
        for (char c : chunk.text) lines += c == '\n';
        if (lines != (size_t)chunk.lineCount || (!chunk.text.empty() && chunk.text.back() != '\n')) return false;
    }
    return true;
}

// What the runtime relies on in an accepted file: registers and stages within the device's files,
// the technique and pass limits kept, code chunks naming a known file.
bool IsConsistent(const EffectDesc& desc) {
    if (desc.files.empty() || desc.files.size() > kEffectMaxIncludedFiles + 1) return false;
    if (desc.registerCount > kEffectMaxRegisters || desc.techniques.size() > kEffectMaxTechniques) return false;
    for (const EffectParam& param : desc.params) {
        if (IsTextureParam(param.type) ? param.samplerStage >= kEffectMaxSamplers
                                       : param.firstRegister + param.registerCount > desc.registerCount)
            return false;
    }
    for (const EffectTechnique& technique : desc.techniques) {
        if (technique.passes.empty() || technique.passes.size() > kEffectMaxPasses) return false;
    }
    return CodeChunksAreWhole(desc, desc.sharedCode) && CodeChunksAreWhole(desc, desc.vertexCode) &&
           CodeChunksAreWhole(desc, desc.pixelCode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t nul = bytes.find('\0');
    const std::string text = bytes.substr(0, nul);
    const bool bIncludes = nul != std::string::npos;
    const std::string included = bIncludes ? bytes.substr(nul + 1) : std::string();
    const EffectIncludeLoader loader = [&](const std::string& name, const std::string&, std::string* pPath,
                                           std::string* pText, std::string* pReason) {
        if (!bIncludes) {
            *pReason = "no such file";
            return false;
        }
        *pPath = "inc/" + name;
        *pText = included;
        return true;
    };
    EffectDesc desc;
    std::string error;
    if (!ParseEffect("fuzz.fx", text, loader, &desc, &error)) {
        // Every refusal names the file and line, and nothing parsed halfway is kept.
        if (error.empty() || !desc.files.empty() || !desc.techniques.empty() || !desc.params.empty()) std::abort();
        return 0;
    }
    if (!IsConsistent(desc)) std::abort();
    return 0;
}
