// Importing a .x file through the mesh importer library, isolated in a child process.
//
// What it is for: D3DXLoadMeshFromXA's reading step. The importer as the distribution ships it
// can crash or hang on malformed files, so it runs in a forked child with a time limit; the
// child hands back every mesh of the file in bind pose, flattened into one triangle list. A
// crash, a time-out or output that does not add up becomes an ordinary failure with a reason.
// What it is not: a material or animation reader.
// How it is used: XFILEMESH mesh; std::string reason;
// if (ImportXFileFlattened(path, &mesh, &reason)) ... else report reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XFILEMESH {
    std::vector<float> positions;          // 3 floats a vertex, left-handed as in the file
    std::vector<float> normals;            // 3 floats a vertex (zero when the file has none)
    std::vector<std::uint32_t> indices;    // 3 a triangle, clockwise front faces
};

// Largest mesh handed back (vertices and triangles each).
constexpr std::uint32_t GF_MAX_X_MESH_ELEMENTS = 16u * 1024 * 1024;
// Seconds the importer may take before the load fails.
constexpr int GF_X_IMPORT_TIME_LIMIT = 30;

bool ImportXFileFlattened(const char* path, XFILEMESH* pMesh, std::string* pReason);
