// .pvi mesh writer: an indexed mesh as the memory image the .pvi reader relocates.
//
// What it is for: the media tools write meshes in the system's own format: a 48-byte header
// (version 0x00010001, total size, FVF, stride, vertex, index and face counts, primitive type,
// byte offsets of the vertex and index arrays, 8 reserved zero bytes), the vertex array at
// offset 48 and the 16-bit index array right after it, all little-endian.
// What it is not: a mesh builder or optimiser; the caller supplies finished arrays.
// How it is used: fill a PVIMESHDESC and call SavePVI (or EncodePVI for the bytes).
#pragma once

#include "platform/d3d/d3d9_types.h"

#include <cstdint>
#include <string>
#include <vector>

struct PVIMESHDESC {
    DWORD dwFVF = 0;
    DWORD dwStride = 0;    // bytes per vertex; the first three floats are the position
    DWORD dwPrimType = 4;  // D3DPT_TRIANGLELIST
    DWORD dwNumFaces = 0;  // reported only
    DWORD dwNumVertices = 0;
    DWORD dwNumIndices = 0;
    const void* pVertices = nullptr;  // dwNumVertices × dwStride bytes
    const WORD* pIndices = nullptr;   // dwNumIndices indices
};

constexpr DWORD PVI_VERSION = 0x00010001;
constexpr DWORD PVI_HEADER_SIZE = 48;

std::vector<std::uint8_t> EncodePVI(const PVIMESHDESC& mesh);
HRESULT SavePVI(const std::string& path, const PVIMESHDESC& mesh);
