/*
 * Finds the GL description of a Direct3D format by scanning one constant table. Rows are filled by
 * position, so the field order of GlFormatInfo and the values here must change together. Transfer
 * formats follow the bytes in memory: a little-endian A8R8G8B8 word lies as B, G, R, A and so
 * moves as GL_BGRA, while A8B8G8R8 moves as GL_RGBA. X8R8G8B8 shares the storage of A8R8G8B8 and
 * differs in its swizzle, which makes alpha read as one whatever the unused byte holds. The bytes
 * per pixel must agree with the transfer format and type, as with four half floats making 8.
 */
#include "platform/gl/gl_formats.h"

namespace {

// One row a format (clang-format would put every field on a line of its own).
// clang-format off
const GlFormatInfo g_aFormats[] = {
    {D3DFMT_A8R8G8B8, "A8R8G8B8", GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     GlFormatClass::Unorm8, true, false, 0},
    {D3DFMT_X8R8G8B8, "X8R8G8B8", GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     GlFormatClass::Unorm8, true, false, 0},
    {D3DFMT_A8B8G8R8, "A8B8G8R8", GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     GlFormatClass::Unorm8, true, false, 0},
    {D3DFMT_A16B16G16R16, "A16B16G16R16", GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, GlFormatClass::Unorm16, true, false, 0},
    {D3DFMT_A16B16G16R16F, "A16B16G16R16F", GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, GlFormatClass::Float, true, false, 0},
    {D3DFMT_A32B32G32R32F, "A32B32G32R32F", GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     GlFormatClass::Float, true, false, 0},
    {D3DFMT_R16F, "R16F", GL_R16F, GL_RED, GL_HALF_FLOAT, 2, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, GlFormatClass::Float,
     true, false, 0},
    {D3DFMT_G16R16F, "G16R16F", GL_RG16F, GL_RG, GL_HALF_FLOAT, 4, {GL_RED, GL_GREEN, GL_ONE, GL_ONE},
     GlFormatClass::Float, true, false, 0},
    {D3DFMT_R32F, "R32F", GL_R32F, GL_RED, GL_FLOAT, 4, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, GlFormatClass::Float, true,
     false, 0},
    {D3DFMT_G32R32F, "G32R32F", GL_RG32F, GL_RG, GL_FLOAT, 8, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, GlFormatClass::Float,
     true, false, 0},
    {D3DFMT_A8, "A8", GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, GlFormatClass::Small,
     false, false, 0},
    // 16-bit word A[15:12] R[11:8] G[7:4] B[3:0]: the reversed packing puts B in the low bits.
    {D3DFMT_A4R4G4B4, "A4R4G4B4", GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, GlFormatClass::Small, false, false, 0},
    {D3DFMT_D16, "D16", GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, GlFormatClass::Depth, false, false, 16},
    // Depth in the upper 24 bits, stencil in the low 8, as on Direct3D.
    {D3DFMT_D24S8, "D24S8", GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, GlFormatClass::Depth, false, true, 24},
    {D3DFMT_D24X8, "D24X8", GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, GlFormatClass::Depth, false, false, 24},
    {D3DFMT_D32, "D32", GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, GlFormatClass::Depth, false, false, 32},
};
// clang-format on
}  // namespace

// The result points into the static table, so it stays valid for the whole run, must not be freed,
// and is the same pointer for each lookup of one format.
const GlFormatInfo* FindGlFormat(D3DFORMAT format) {
    // The first matching row wins, so a second row for the same format would never be reached.
    for (const GlFormatInfo& info : g_aFormats)
        if (info.format == format) return &info;
    return nullptr;
}
