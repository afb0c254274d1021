/*
 * Looks up the printable name of a D3DFORMAT in a fixed table, with or without its prefix.
 */
#include "platform/framework/format_names.h"

#include <cstring>

namespace {
struct FormatName {
    D3DFORMAT format;
    const char* name;
};
// Every name must start with D3DFMT_, because the short form is made by skipping that many
// characters unchecked.
const FormatName kNames[] = {
    {D3DFMT_UNKNOWN, "D3DFMT_UNKNOWN"},
    {D3DFMT_R8G8B8, "D3DFMT_R8G8B8"},
    {D3DFMT_A8R8G8B8, "D3DFMT_A8R8G8B8"},
    {D3DFMT_X8R8G8B8, "D3DFMT_X8R8G8B8"},
    {D3DFMT_R5G6B5, "D3DFMT_R5G6B5"},
    {D3DFMT_A4R4G4B4, "D3DFMT_A4R4G4B4"},
    {D3DFMT_A8, "D3DFMT_A8"},
    {D3DFMT_A8B8G8R8, "D3DFMT_A8B8G8R8"},
    {D3DFMT_G16R16, "D3DFMT_G16R16"},
    {D3DFMT_A16B16G16R16, "D3DFMT_A16B16G16R16"},
    {D3DFMT_L8, "D3DFMT_L8"},
    {D3DFMT_D32, "D3DFMT_D32"},
    {D3DFMT_D24S8, "D3DFMT_D24S8"},
    {D3DFMT_D24X8, "D3DFMT_D24X8"},
    {D3DFMT_D16, "D3DFMT_D16"},
    {D3DFMT_INDEX16, "D3DFMT_INDEX16"},
    {D3DFMT_INDEX32, "D3DFMT_INDEX32"},
    {D3DFMT_R16F, "D3DFMT_R16F"},
    {D3DFMT_G16R16F, "D3DFMT_G16R16F"},
    {D3DFMT_A16B16G16R16F, "D3DFMT_A16B16G16R16F"},
    {D3DFMT_R32F, "D3DFMT_R32F"},
    {D3DFMT_G32R32F, "D3DFMT_G32R32F"},
    {D3DFMT_A32B32G32R32F, "D3DFMT_A32B32G32R32F"},
};
// sizeof counts the terminator, so this is 8 - 1 = 7, and "D3DFMT_D16" shortens to "D16".
constexpr size_t kPrefixLength = sizeof("D3DFMT_") - 1;
}  // namespace

// The result points into a string literal, so callers must not free it. Unlisted formats give the
// same text whatever bWithPrefix says.
const char* D3DUtil_D3DFormatToString(D3DFORMAT format, bool bWithPrefix) {
    for (const FormatName& entry : kNames)
        if (entry.format == format) return bWithPrefix ? entry.name : entry.name + kPrefixLength;
    return "Unknown format";
}
