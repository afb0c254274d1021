// Importing a mesh file through the mesh importer library, isolated in a child process.
//
// What it is for: reading the users' mesh files (.x and the common exchange formats, chosen by
// extension in any letter case). The importer as the distribution ships it can crash, hang or
// allocate without bound on malformed files, so it runs in a forked child with a time limit and a
// memory limit that grows with the file's size; the child hands back every mesh of the file with
// its node transforms applied, flattened into one triangle list (polygons triangulated, points,
// lines and degenerate triangles dropped), and the parent makes smooth normals where the file has
// none. A crash, a time-out, the memory limit or output that does not add up becomes an ordinary
// failure whose reason says which of them it was.
// What it is not: a material or animation reader, nor the reader of the system's own .pvi files.
// How it is used: IMPORTEDMESH mesh; std::string reason;
// if (IsImportedMeshFile(path) && ImportMeshFileFlattened(path, &mesh, &reason)) ... else report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IMPORTEDMESH {
    std::vector<float> positions;        // 3 floats a vertex, left-handed
    std::vector<float> normals;          // 3 floats a vertex (zero where none could be made)
    std::vector<std::uint32_t> indices;  // 3 a triangle, clockwise front faces
};

// Largest mesh handed back (vertices and triangles each).
constexpr std::uint32_t GF_MAX_IMPORTED_MESH_ELEMENTS = 16u * 1024 * 1024;
// Seconds the importer may take before the load fails.
constexpr int GF_MESH_IMPORT_TIME_LIMIT = 30;
// Address space the importer child may take beyond what it inherited: a fixed allowance for the
// importer's own tables plus a multiple of the file's size (a text mesh takes a few times its
// size once parsed; compressed files unpack to several times theirs).
constexpr std::uint64_t GF_IMPORT_MEMORY_BASE = 128ull << 20;
constexpr std::uint64_t GF_IMPORT_MEMORY_PER_FILE_BYTE = 32;
constexpr std::uint64_t ImportMemoryAllowance(std::uint64_t fileBytes) {
    return GF_IMPORT_MEMORY_BASE + GF_IMPORT_MEMORY_PER_FILE_BYTE * fileBytes;
}

// The extensions read through the importer, lower case with their dots: ".x", ".obj", ...
const std::vector<std::string>& ImportedMeshExtensions();
// Whether the file's extension (any letter case) is one of them.
bool IsImportedMeshFile(const std::string& path);

// The file's meshes in one position-and-normal triangle list, or false with the reason. Right-
// handed formats come out mirrored into left-handed coordinates with their winding turned, so
// they look as their authors saw them; .x files keep their own left-handed coordinates.
bool ImportMeshFileFlattened(const char* path, IMPORTEDMESH* pMesh, std::string* pReason);
