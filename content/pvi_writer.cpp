/*
 * Packs a mesh description into one block of header, vertices and 16-bit indices, in the layout
 * ParsePVI reads. SavePVI checks the pointers first, because EncodePVI reads through them
 * unchecked, then passes the bytes to ReplaceD3DXFile.
 */
#include "content/pvi_writer.h"

#include "platform/d3dx/d3dx_file_io.h"

#include <cstring>

namespace {

void PutDword(std::uint8_t* at, DWORD value) {
    for (int i = 0; i < 4; ++i) at[i] = (std::uint8_t)(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> EncodePVI(const PVIMESHDESC& mesh) {
    const std::size_t vertexBytes = (std::size_t)mesh.dwNumVertices * mesh.dwStride;
    const std::size_t indexBytes = (std::size_t)mesh.dwNumIndices * 2;
    // An empty array gets offset 0. Otherwise the indices directly follow the vertices: 3 vertices
    // of 24 bytes put them 72 bytes after the header.
    const DWORD vertexOffset = vertexBytes ? PVI_HEADER_SIZE : 0;
    const DWORD indexOffset = indexBytes ? (DWORD)(PVI_HEADER_SIZE + vertexBytes) : 0;
    std::vector<std::uint8_t> out(PVI_HEADER_SIZE + vertexBytes + indexBytes, 0);

    // The order must match the offsets ParsePVI reads: field i lies at byte 4 * i.
    const DWORD header[10] = {PVI_VERSION,       (DWORD)out.size(), mesh.dwFVF,      mesh.dwStride, mesh.dwNumVertices,
                              mesh.dwNumIndices, mesh.dwNumFaces,   mesh.dwPrimType, vertexOffset,  indexOffset};
    for (int i = 0; i < 10; ++i) PutDword(&out[i * 4], header[i]);
    if (vertexBytes) std::memcpy(&out[PVI_HEADER_SIZE], mesh.pVertices, vertexBytes);
    for (DWORD i = 0; i < mesh.dwNumIndices; ++i) {
        out[indexOffset + 2 * i] = (std::uint8_t)(mesh.pIndices[i] & 0xff);
        out[indexOffset + 2 * i + 1] = (std::uint8_t)(mesh.pIndices[i] >> 8);
    }
    return out;
}

HRESULT SavePVI(const std::string& path, const PVIMESHDESC& mesh) {
    // A null pointer is accepted when its count is 0.
    if ((mesh.dwNumVertices && !mesh.pVertices) || (mesh.dwNumIndices && !mesh.pIndices)) return E_INVALIDARG;
    const std::vector<std::uint8_t> bytes = EncodePVI(mesh);
    return ReplaceD3DXFile(path.c_str(), bytes);
}
