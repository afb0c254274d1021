/*
 * Checks the bytes of a mesh block and copies them into a PRIMDATA that owns its arrays.
 * ReadPVIFile loads the whole file and passes it to ParsePVI, which tests the header and the array
 * bounds before it allocates or copies. The block is built in a local and moved out at the end, so
 * a failed parse leaves the caller's data as it was.
 */
#include "content/prim_data.h"

#include "content/not_loaded.h"
#include "platform/d3dx/d3dx9_mesh.h"
#include "platform/os/file_system.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

DWORD GetDword(const BYTE* at) { return (DWORD)at[0] | (DWORD)at[1] << 8 | (DWORD)at[2] << 16 | (DWORD)at[3] << 24; }

// True when count elements of elementSize bytes at offset lie within a block of size bytes.
bool ArrayFits(DWORD offset, DWORD count, size_t elementSize, size_t size) {
    if (count == 0) return true;
    if (offset == 0) return false;  // "none" cannot hold elements
    // The 64-bit sum keeps a large count from wrapping. At offset 48, 3 elements of 24 bytes end
    // at 120, which fits a block of 120 bytes but not one of 119.
    const std::uint64_t end = (std::uint64_t)offset + (std::uint64_t)count * elementSize;
    return end <= size;
}

bool IndexCountFits(DWORD primType, DWORD numIndices) {
    switch (primType) {
        case D3DPT_TRIANGLELIST: return numIndices % 3 == 0;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: return numIndices == 0 || numIndices >= 3;
        default: return true;  // drawn as 0 primitives
    }
}

}  // namespace

UINT GetPrimitiveCount(const PRIMDATA& data) {
    switch (data.dwPrimType) {
        case D3DPT_TRIANGLELIST: return data.dwNumIndices / 3;
        case D3DPT_TRIANGLESTRIP:
        // With 0 or 1 index the unsigned subtraction would wrap to a huge count.
        case D3DPT_TRIANGLEFAN: return data.dwNumIndices >= 2 ? data.dwNumIndices - 2 : 0;
        default: return 0;
    }
}

HRESULT ParsePVI(const BYTE* bytes, size_t size, PRIMDATA* pData, const char** pReason) {
    if (size < 8) return *pReason = "the file is shorter than the header", E_FAIL;
    const DWORD version = GetDword(bytes), blockSize = GetDword(bytes + 4);
    if (version < 0x00010000 || version > 0x0001FFFF) return *pReason = "the version is not 1.x", E_FAIL;
    // Together with the next check this guarantees 40 readable bytes, enough for the last header
    // field read below, at offset 36.
    if (blockSize < PRIMDATA_HEADER_FIELDS_SIZE) return *pReason = "the block size is smaller than the header", E_FAIL;
    if (blockSize > size) return *pReason = "the file is shorter than its block size", E_FAIL;

    PRIMDATA data;
    data.dwVersion = version;
    data.dwSize = blockSize;
    data.dwFVF = GetDword(bytes + 8);
    data.dwStride = GetDword(bytes + 12);
    data.dwNumVertices = GetDword(bytes + 16);
    data.dwNumIndices = GetDword(bytes + 20);
    data.dwNumFaces = GetDword(bytes + 24);
    data.dwPrimType = GetDword(bytes + 28);
    const DWORD vertexOffset = GetDword(bytes + 32), indexOffset = GetDword(bytes + 36);

    // Offsets are tested against blockSize rather than size, so bytes after the block are accepted
    // but not used.
    if (!ArrayFits(vertexOffset, data.dwNumVertices, data.dwStride, blockSize))
        return *pReason = "the vertex array lies outside the block", E_FAIL;
    if (!ArrayFits(indexOffset, data.dwNumIndices, 2, blockSize))
        return *pReason = "the index array lies outside the block", E_FAIL;
    // The stride matters only when there are vertices. Its floor of 12 bytes covers the three
    // position floats that CPrimitive's bounding box and sphere read from each vertex.
    if (data.dwNumVertices > 0 && (data.dwStride < 12 || data.dwStride < D3DXGetFVFVertexSize(data.dwFVF)))
        return *pReason = "the stride is smaller than the vertex format", E_FAIL;
    if (!IndexCountFits(data.dwPrimType, data.dwNumIndices))
        return *pReason = "the index count does not fit the primitive type", E_FAIL;

    try {
        if (data.dwNumVertices)
            data.aVertices.assign(bytes + vertexOffset,
                                  bytes + vertexOffset + (size_t)data.dwNumVertices * data.dwStride);
        data.aIndices.resize(data.dwNumIndices);
    } catch (const std::bad_alloc&) {
        return *pReason = "the mesh does not fit in memory", E_FAIL;
    }
    for (DWORD i = 0; i < data.dwNumIndices; ++i) {
        const BYTE* at = bytes + indexOffset + 2 * (size_t)i;
        data.aIndices[i] = (WORD)(at[0] | at[1] << 8);
        // Later code uses indices as subscripts into per-vertex arrays, so each must be in range.
        // Without vertices, the first index already fails here.
        if (data.aIndices[i] >= data.dwNumVertices) return *pReason = "an index is not below the vertex count", E_FAIL;
    }
    *pData = std::move(data);
    return S_OK;
}

HRESULT ReadPVIFile(const char* path, PRIMDATA* pData, std::string* pReason) {
    if (!path) return ReportNotLoaded("(no name)", "the file cannot be opened", pReason);
    std::string why;
    std::FILE* file = OsOpenRegularFile(path, &why);
    if (!file) return ReportNotLoaded(path, "the file cannot be opened: " + why, pReason);
    // Stays null until a step fails; the chain then skips the remaining steps, and the file is
    // closed once for all outcomes. An empty file gets a 1-byte buffer and is then refused by
    // ParsePVI as too short.
    const char* reason = nullptr;
    std::unique_ptr<BYTE[]> bytes;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
        reason = "cannot be read";
    else if ((size_t)size > GF_MAX_PVI_FILE_SIZE)
        reason = "is larger than the reader allows";
    else if (!(bytes.reset(new (std::nothrow) BYTE[size ? (size_t)size : 1]), bytes))
        reason = "does not fit in memory";
    else if (std::fread(bytes.get(), 1, (size_t)size, file) != (size_t)size)
        reason = "cannot be read";
    std::fclose(file);
    if (reason) return ReportNotLoaded(path, std::string("the file ") + reason, pReason);
    if (FAILED(ParsePVI(bytes.get(), (size_t)size, pData, &reason))) return ReportNotLoaded(path, reason, pReason);
    return S_OK;
}
