// PRIMDATA: the mesh data block of a model, and reading it from a .pvi file.
//
// What it is for: the vertices and indices a CPrimitive draws, with the header fields of the
// system's own mesh format (.pvi: the little-endian memory image of this block with 16-bit
// indices, written by content/pvi_writer.h). Indices are held as 32-bit values so that meshes
// imported from other formats may have any number of vertices. The block owns its two arrays outright, whether it was read from a file
// or copied from a mesh, so no size or address decides who frees them.
// What it is not: a mesh editor; the block is filled once and read.
// How it is used: PRIMDATA data; if (SUCCEEDED(ReadPVIFile("sphere4.pvi", &data))) ...;
// ParsePVI does the same on bytes in memory (the fuzz target and the file tool use it).
#pragma once

#include "platform/d3d/d3d9_types.h"

#include <cstddef>
#include <string>
#include <vector>

// The header of a .pvi file: ten little-endian DWORDs and 8 reserved bytes.
constexpr DWORD PRIMDATA_VERSION = 0x00010001;
constexpr size_t PRIMDATA_HEADER_FIELDS_SIZE = 40;  // the fields a file must hold
constexpr size_t PRIMDATA_BLOCK_SIZE = 48;          // a block built in memory (dwSize)
// Largest .pvi file read (a mesh of 65536 vertices of 256 bytes and 1.5 million indices fits).
constexpr size_t GF_MAX_PVI_FILE_SIZE = 64u * 1024 * 1024;

struct PRIMDATA {
    DWORD dwVersion = PRIMDATA_VERSION;
    DWORD dwSize = (DWORD)PRIMDATA_BLOCK_SIZE;
    DWORD dwFVF = 0;
    DWORD dwStride = 0;
    DWORD dwNumVertices = 0;
    DWORD dwNumIndices = 0;
    DWORD dwNumFaces = 0;
    DWORD dwPrimType = 4;         // D3DPT_TRIANGLELIST
    std::vector<BYTE> aVertices;  // dwNumVertices × dwStride bytes
    std::vector<DWORD> aIndices;  // dwNumIndices indices (16-bit values in a .pvi file)
};

// Primitives one DrawIndexedPrimitive of the block draws: indices / 3 for a triangle list,
// indices - 2 for a strip or fan, 0 for any other type.
UINT GetPrimitiveCount(const PRIMDATA& data);

// E_FAIL with a fixed reason when the bytes are not a usable .pvi block: short header, version
// outside 1.x, size smaller than the header or different from the bytes given, arrays outside
// the block, a stride smaller than 12 bytes or than the vertex format's size, an index not below
// the vertex count, or an index count that does not fit the primitive type. *pData is only
// written on success.
HRESULT ParsePVI(const BYTE* bytes, size_t size, PRIMDATA* pData, const char** pReason);
// Reads and parses a file; a failure names the file and the reason ("FILE: not loaded: why") on
// the debug output and in *pReason (when given).
HRESULT ReadPVIFile(const char* path, PRIMDATA* pData, std::string* pReason = nullptr);
