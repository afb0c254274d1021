// Test support: small mesh files in the common exchange formats, written by the tests.
//
// What it is for: the same octahedron (8 faces, 6 corners, smooth normals along the corners'
// directions) in every format the importer reads, placed off the origin and scaled so that a
// loader that does not fit the view to it, or that drops a node transform, shows; a damaged copy
// of each; and big meshes of a given size in binary PLY.
// What it is not: a mesh writer of the program (content/pvi_writer.h writes .pvi files).
// How it is used: for (const MeshFileCase& c : OctahedronFiles()) dir.Write(c.name, c.bytes);
#pragma once

#include <string>
#include <vector>

// Where the octahedron lies in the files' own right-handed coordinates: corners at centre ±
// radius along each axis. Loaded into the renderer's left-handed space, z is mirrored.
constexpr float kOctahedronCentre[3] = {100.0f, 200.0f, 300.0f};
constexpr float kOctahedronRadius = 50.0f;

struct MeshFileCase {
    std::string what;     // e.g. "PLY binary"
    std::string name;     // file name with its extension
    std::string bytes;    // the intact file
    std::string damaged;  // the same kind of file, damaged
    std::string reason;   // a text the importer's reason for refusing the damaged file holds
};

// The octahedron as OBJ, PLY ascii and binary, STL ascii and binary, OFF, glTF with an embedded
// buffer and GLB (the glTF ones place it with their node's translation and scale).
std::vector<MeshFileCase> OctahedronFiles();

// A binary PLY grid of `columns` × `rows` quads (two triangles each) on a unit-radius dome, closed
// round its axis: columns × (rows + 1) vertices, 2 × columns × rows triangles, no normals.
std::string DomeGridPly(int columns, int rows);
