// D3DXCreateEffectFromFileA / D3DXCreateEffect: reading the file and its includes, parsing,
// reporting errors, creating the effect object.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/d3d/d3d_misuse.h"
#include "platform/d3dx/d3dx9_effect.h"
#include "platform/d3dx/effect/effect_parser.h"
#include "platform/d3dx/effect/effect_runtime.h"
#include "platform/os/debug_output.h"
#include "platform/os/file_system.h"

namespace {

// Stands in for a path in error messages, as in "(effect in memory)(1): no technique". LoadInclude
// compares against it to know that there is no directory to start from.
const char kMemoryFileName[] = "(effect in memory)";

// LoadInclude looks for the last '/' only, so "fx\water.fx" has to become "fx/water.fx" before its
// directory can be cut off.
std::string WithForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Reads a whole file of at most kEffectMaxFileBytes; a failure code with a reason otherwise.
HRESULT ReadTextFile(const std::string& path, std::string* pText, std::string* pReason) {
    std::string why;
    FILE* file = OsOpenRegularFile(path.c_str(), &why);
    // A reason equal to the system's ENOENT text is left out of the message; any other is
    // appended. Either way the code differs from the D3DXERR_INVALIDDATA given for a file that
    // opened but could not be taken in.
    if (!file) {
        *pReason = why == std::strerror(ENOENT) ? "cannot open the file" : "cannot open the file: " + why;
        return HRESULT_FILE_NOT_FOUND;
    }
    pText->clear();
    char buffer[65536];
    size_t n = 0;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Tested before appending, so the text never grows past the limit; a file of exactly
        // kEffectMaxFileBytes still passes.
        if (pText->size() + n > kEffectMaxFileBytes) {
            *pReason = "the file is larger than " + std::to_string(kEffectMaxFileBytes) + " bytes";
            ok = false;
            break;
        }
        pText->append(buffer, n);
    }
    // fread returns 0 both at the end of the file and on an error, and only ferror tells them
    // apart. Skipped after the size failure so that its reason is kept.
    if (ok && std::ferror(file)) {
        *pReason = "read error";
        ok = false;
    }
    std::fclose(file);
    // The caller must not see the part that was read before a failure.
    if (!ok) pText->clear();
    return ok ? S_OK : D3DXERR_INVALIDDATA;
}

// Includes are named relative to the including file (to the current directory for an effect
// in memory).
bool LoadInclude(const std::string& name, const std::string& includingFile, std::string* pPath, std::string* pText,
                 std::string* pReason) {
    std::string relative = WithForwardSlashes(name);
    // Tested after the slashes are converted, so a leading backslash is refused as well.
    if (relative.empty() || relative[0] == '/') {
        *pReason = "include names must be relative";
        return false;
    }
    std::string directory;
    if (includingFile != kMemoryFileName) {
        // With "fx/water.fx" including "common.glsl" the directory is "fx/" and the result
        // "fx/common.glsl". The parser hands that path back as the including file for nested
        // includes. Without a slash the directory stays empty.
        size_t slash = includingFile.rfind('/');
        if (slash != std::string::npos) directory = includingFile.substr(0, slash + 1);
    }
    *pPath = directory + relative;
    return SUCCEEDED(ReadTextFile(*pPath, pText, pReason));
}

HRESULT ReportError(const std::string& error, ID3DXBuffer** ppErrors) {
    DebugPrintf("%s\n", error.c_str());
    // The extra byte holds the terminating NUL. If no buffer can be made, the message appears in
    // the debug output only and the return code is the same.
    if (ppErrors && SUCCEEDED(D3DXCreateBuffer((DWORD)error.size() + 1, ppErrors))) {
        std::memcpy((*ppErrors)->GetBufferPointer(), error.c_str(), error.size() + 1);
    }
    return D3DXERR_INVALIDDATA;
}

HRESULT CreateFromText(IDirect3DDevice9* pDevice, const std::string& fileName, const std::string& text,
                       const D3DXMACRO* pDefines, ID3DXEffect** ppEffect, ID3DXBuffer** ppErrors) {
    std::vector<EffectDefine> macros;
    // The array ends at the first entry with a null Name. A null or empty definition becomes "1",
    // the value a bare DEFINE gets in the effect file.
    for (const D3DXMACRO* d = pDefines; d && d->Name; ++d) {
        macros.emplace_back(d->Name, d->Definition && *d->Definition ? d->Definition : "1");
    }
    EffectDesc desc;
    std::string error;
    if (!ParseEffect(fileName, text, LoadInclude, &desc, &error)) return ReportError(error, ppErrors);
    return CreateEffectObject(pDevice, std::move(desc), std::move(macros), ppEffect);
}

}  // namespace

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* pDevice, const char* pSrcFile, const D3DXMACRO* pDefines,
                                  ID3DXInclude*, DWORD, ID3DXEffectPool*, ID3DXEffect** ppEffect,
                                  ID3DXBuffer** ppCompilationErrors) {
    // Both outputs are cleared as early as possible, so that no failure below leaves a stale
    // pointer with the caller.
    if (ppCompilationErrors) *ppCompilationErrors = nullptr;
    if (!ppEffect) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    *ppEffect = nullptr;
    if (!pDevice || !pSrcFile) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    std::string path = WithForwardSlashes(pSrcFile);
    std::string text, reason;
    HRESULT hr = ReadTextFile(path, &text, &reason);
    // The result of ReportError is ignored on purpose: the caller gets the code from ReadTextFile,
    // which tells a missing file from bad data.
    if (FAILED(hr)) {
        ReportError(path + ": " + reason, ppCompilationErrors);
        return hr;
    }
    return CreateFromText(pDevice, path, text, pDefines, ppEffect, ppCompilationErrors);
}

HRESULT D3DXCreateEffect(IDirect3DDevice9* pDevice, const void* pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines,
                         ID3DXInclude*, DWORD, ID3DXEffectPool*, ID3DXEffect** ppEffect,
                         ID3DXBuffer** ppCompilationErrors) {
    if (ppCompilationErrors) *ppCompilationErrors = nullptr;
    if (!ppEffect) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    *ppEffect = nullptr;
    // Null data is accepted with length 0; the empty text then fails in the parser with "no
    // technique".
    if (!pDevice || (!pSrcData && SrcDataLen)) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    // The length is explicit, so the data needs no terminator, and a NUL byte inside it reaches
    // the parser, which refuses it.
    std::string text((const char*)pSrcData, SrcDataLen);
    return CreateFromText(pDevice, kMemoryFileName, text, pDefines, ppEffect, ppCompilationErrors);
}
