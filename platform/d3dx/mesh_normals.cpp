/*
 * Works in two passes over an indexed triangle list. The first adds each face's unscaled cross
 * product to the running sums of its three corners, and the second scales each sum to unit length.
 * The sums are doubles, and positions are read by byte offset, so they may sit among other vertex
 * data.
 */
#include "platform/d3dx/mesh_normals.h"

#include <cmath>
#include <cstdint>
#include <cstring>

void ComputeVertexNormals(const void* positions, size_t stride, size_t numVertices, const void* indices,
                          size_t indexSize, size_t numIndices, std::vector<float>* pNormals) {
    const unsigned char* base = (const unsigned char*)positions;
    const unsigned char* idx = (const unsigned char*)indices;
    std::vector<double> sums(numVertices * 3, 0.0);
    auto position = [&](std::uint32_t v, int axis) {
        float f;
        std::memcpy(&f, base + v * stride + 4 * axis, 4);
        return (double)f;
    };
    for (size_t face = 0; face < numIndices / 3; ++face) {
        // Zeroed so that a 2-byte index leaves the upper half clear.
        std::uint32_t corner[3] = {};
        for (int k = 0; k < 3; ++k) std::memcpy(&corner[k], idx + (face * 3 + k) * indexSize, indexSize);
        // One bad index drops the whole face.
        if (corner[0] >= numVertices || corner[1] >= numVertices || corner[2] >= numVertices) continue;
        double e1[3], e2[3];
        for (int a = 0; a < 3; ++a) {
            e1[a] = position(corner[1], a) - position(corner[0], a);
            e2[a] = position(corner[2], a) - position(corner[0], a);
        }
        // Left-handed, clockwise front faces: the normal is e1 x e2, its length twice the area.
        const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) sums[(size_t)corner[k] * 3 + a] += n[a];
    }
    pNormals->assign(numVertices * 3, 0.0f);
    for (size_t v = 0; v < numVertices; ++v) {
        const double* s = &sums[v * 3];
        const double length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        // Unused vertices and sums that cancel out have length 0; they keep the zero normal
        // instead of being divided by zero.
        if (length > 0)
            for (int a = 0; a < 3; ++a) (*pNormals)[v * 3 + a] = (float)(s[a] / length);
    }
}
