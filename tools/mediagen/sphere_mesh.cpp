/*
 * Builds unit spheres as indexed triangle lists, either by splitting an icosahedron or from rings
 * of latitude. Both generators feed points and triangles to a local builder, which projects each
 * point onto the sphere, fixes each triangle's winding and finally writes out interleaved
 * vertices. The finished mesh can then be turned to face inwards and described for the .pvi
 * writer.
 */
#include "tools/mediagen/sphere_mesh.h"

#include "content/lightenv_build/vec3.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

struct Builder {
    std::vector<Vec3> points;
    std::vector<WORD> indices;

    // Returns the new point's index, in order of adding, which the generators rely on. Indices are
    // 16 bits, so a mesh must stay within 65536 points: six subdivisions give 40962, seven would
    // wrap.
    WORD Add(Vec3 p) {
        points.push_back(Normalize(p));
        return (WORD)(points.size() - 1);
    }
    // Adds a triangle, ordered so that it faces away from the centre.
    void Triangle(WORD a, WORD b, WORD c) {
        // The corner sum points from the centre through the triangle's middle. A normal against it
        // means inward winding, so callers may pass corners in either order.
        const Vec3 normal = Cross(points[b] - points[a], points[c] - points[a]);
        if (Dot(normal, points[a] + points[b] + points[c]) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    SphereMesh Finish() const {
        SphereMesh mesh;
        // On a unit sphere about the origin the normal equals the position, so the same three
        // numbers are written twice.
        for (const Vec3& p : points)
            mesh.vertices.insert(mesh.vertices.end(),
                                 {(float)p.x, (float)p.y, (float)p.z, (float)p.x, (float)p.y, (float)p.z});
        mesh.indices = indices;
        return mesh;
    }
};

}  // namespace

SphereMesh GeodesicSphere(int subdivisions) {
    Builder b;
    const double g = (1.0 + std::sqrt(5.0)) / 2.0;
    const Vec3 corners[12] = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                              {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    // Must keep the table's order, since the face list below refers to corners by index.
    for (const Vec3& c : corners) b.Add(c);
    std::vector<WORD> faces = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                               4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                               6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    for (int level = 0; level < subdivisions; ++level) {
        // Neighbouring triangles share an edge but may walk it in opposite directions. The sorted
        // key gives both the same midpoint, so no vertex is duplicated: one split turns 12 points
        // into 42, one more for each of 30 edges.
        std::map<std::pair<WORD, WORD>, WORD> midpoints;
        auto midpoint = [&](WORD i, WORD j) {
            const auto key = std::minmax(i, j);
            auto found = midpoints.find(key);
            if (found != midpoints.end()) return found->second;
            // The sum needs no halving, because Add normalises it.
            const WORD m = b.Add(b.points[i] + b.points[j]);
            midpoints.emplace(key, m);
            return m;
        };
        std::vector<WORD> finer;
        for (std::size_t k = 0; k < faces.size(); k += 3) {
            const WORD v0 = faces[k], v1 = faces[k + 1], v2 = faces[k + 2];
            const WORD a = midpoint(v0, v1), c = midpoint(v1, v2), d = midpoint(v2, v0);
            // Three corner triangles, then the middle one.
            finer.insert(finer.end(), {v0, a, d, v1, c, a, v2, d, c, a, c, d});
        }
        faces = std::move(finer);
    }
    for (std::size_t k = 0; k < faces.size(); k += 3) b.Triangle(faces[k], faces[k + 1], faces[k + 2]);
    return b.Finish();
}

SphereMesh LatLongSphere(int slices, int stacks) {
    Builder b;
    const WORD top = b.Add({0, 1, 0});
    for (int ring = 1; ring < stacks; ++ring) {
        const double polar = M_PI * ring / stacks;
        for (int s = 0; s < slices; ++s) {
            const double azimuth = 2.0 * M_PI * s / slices;
            b.Add({std::sin(polar) * std::sin(azimuth), std::cos(polar), std::sin(polar) * std::cos(azimuth)});
        }
    }
    const WORD bottom = b.Add({0, -1, 0});
    // Skips the top pole at index 0; the modulo closes the seam. With 8 slices, ring 2 and s = 8
    // give 1 + 8 + 0 = 9, that ring's first vertex. Needs at least 2 stacks, or there is no ring
    // to join.
    auto ringVertex = [&](int ring, int s) { return (WORD)(1 + (ring - 1) * slices + (s % slices)); };
    // Band by band from the top, so that a polar cap, or any band, is one run of the list.
    for (int s = 0; s < slices; ++s) b.Triangle(top, ringVertex(1, s), ringVertex(1, s + 1));
    for (int ring = 1; ring < stacks - 1; ++ring) {
        for (int s = 0; s < slices; ++s) {
            b.Triangle(ringVertex(ring, s), ringVertex(ring + 1, s), ringVertex(ring + 1, s + 1));
            b.Triangle(ringVertex(ring, s), ringVertex(ring + 1, s + 1), ringVertex(ring, s + 1));
        }
    }
    for (int s = 0; s < slices; ++s) b.Triangle(bottom, ringVertex(stacks - 1, s + 1), ringVertex(stacks - 1, s));
    return b.Finish();
}

void TurnInsideOut(SphereMesh& mesh) {
    // Swapping two corners reverses the winding, so a second call restores the mesh.
    for (std::size_t k = 0; k < mesh.indices.size(); k += 3) std::swap(mesh.indices[k + 1], mesh.indices[k + 2]);
    for (std::size_t v = 0; v < mesh.vertices.size(); v += 6)
        for (int i = 3; i < 6; ++i) mesh.vertices[v + i] = -mesh.vertices[v + i];
}

PVIMESHDESC PviDesc(const SphereMesh& mesh) {
    PVIMESHDESC desc;
    desc.dwFVF = D3DFVF_XYZ | D3DFVF_NORMAL;
    desc.dwStride = 24;
    desc.dwPrimType = D3DPT_TRIANGLELIST;
    desc.dwNumVertices = (DWORD)(mesh.vertices.size() / 6);
    desc.dwNumIndices = (DWORD)mesh.indices.size();
    desc.dwNumFaces = desc.dwNumIndices / 3;
    // Borrowed pointers: resizing either vector afterwards can leave them dangling.
    desc.pVertices = mesh.vertices.data();
    desc.pIndices = mesh.indices.data();
    return desc;
}
