// Importing a .x file through the mesh importer library, isolated in a child process.
//
// What it is for: D3DXLoadMeshFromXA's reading step. The importer as the distribution ships it
// can crash, hang or allocate without bound on malformed files, so it runs in a forked child
// with a time limit and a memory limit that grows with the file's size; the child hands back
// every mesh of the file in bind pose, flattened into one triangle list. A crash, a time-out,
// the memory limit or output that does not add up becomes an ordinary failure whose reason says
// which of them it was.
// What it is not: a material or animation reader.
// How it is used: XFILEMESH mesh; std::string reason;
// if (ImportXFileFlattened(path, &mesh, &reason)) ... else report reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XFILEMESH {
    std::vector<float> positions;        // 3 floats a vertex, left-handed as in the file
    std::vector<float> normals;          // 3 floats a vertex (zero when the file has none)
    std::vector<std::uint32_t> indices;  // 3 a triangle, clockwise front faces
};

// Largest mesh handed back (vertices and triangles each).
constexpr std::uint32_t GF_MAX_X_MESH_ELEMENTS = 16u * 1024 * 1024;
// Seconds the importer may take before the load fails.
constexpr int GF_X_IMPORT_TIME_LIMIT = 30;
// Address space the importer child may take beyond what it inherited: a fixed allowance for the
// importer's own tables plus a multiple of the file's size (a text mesh takes a few times its
// size once parsed; compressed files unpack to several times theirs).
constexpr std::uint64_t GF_IMPORT_MEMORY_BASE = 128ull << 20;
constexpr std::uint64_t GF_IMPORT_MEMORY_PER_FILE_BYTE = 32;
constexpr std::uint64_t ImportMemoryAllowance(std::uint64_t fileBytes) {
    return GF_IMPORT_MEMORY_BASE + GF_IMPORT_MEMORY_PER_FILE_BYTE * fileBytes;
}

bool ImportXFileFlattened(const char* path, XFILEMESH* pMesh, std::string* pReason);
