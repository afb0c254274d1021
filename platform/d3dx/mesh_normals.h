// Vertex normals of a triangle list, shared by D3DXComputeNormals and the mesh importer.
//
// What it is for: each vertex's normal as the normalised sum of the normals of the faces around
// it, each face weighted by its area; left-handed coordinates with clockwise front faces, so a
// closed mesh gets outward normals. A vertex no face uses gets a zero normal.
// What it is not: a smoothing-group or crease-angle tool; faces meet smoothly wherever they share
// a vertex.
// How it is used: std::vector<float> normals; ComputeVertexNormals(positions, stride, count,
// indices, 4, numIndices, &normals) (3 floats a vertex).
#pragma once

#include <cstddef>
#include <vector>

// positions: the first of three floats of each vertex, `stride` bytes apart; indices: 2 or 4
// bytes each, three a face; indices past the vertices are skipped.
void ComputeVertexNormals(const void* positions, size_t stride, size_t numVertices, const void* indices,
                          size_t indexSize, size_t numIndices, std::vector<float>* pNormals);
