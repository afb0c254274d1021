/*
 * Builds two spheres, a geodesic one seen from outside and a latitude-longitude one turned inside
 * out, and holds both to the same rules: unit radius, radial normals, triangles facing the viewer
 * and a closed surface. Each test builds its mesh afresh from the case's function, and the sign in
 * the case turns the direction checks round for the inner view. The last test compares the mesh
 * with the generated media file, which must already exist under GF_MEDIA_DIR.
 */
#include "tools/mediagen/sphere_mesh.h"

#include "content/prim_data.h"

#include "content/lightenv_build/vec3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace {

struct SphereCase {
    const char* name;
    std::function<SphereMesh()> build;
    double facing;  // +1: seen from outside, -1: seen from inside
    size_t minFaces, maxFaces;
    const char* file;  // the generated media file holding it
};

// A vertex is six floats, the position followed by the normal.
Vec3 Position(const SphereMesh& m, WORD i) { return {m.vertices[i * 6], m.vertices[i * 6 + 1], m.vertices[i * 6 + 2]}; }
Vec3 Normal(const SphereMesh& m, WORD i) {
    return {m.vertices[i * 6 + 3], m.vertices[i * 6 + 4], m.vertices[i * 6 + 5]};
}

class SphereMeshTest : public testing::TestWithParam<SphereCase> {};

TEST_P(SphereMeshTest, UnitRadiusNormalsAlongTheRadius) {
    const SphereMesh mesh = GetParam().build();
    const size_t count = mesh.vertices.size() / 6;
    // Indices are 16-bit, so a vertex beyond 65536 could not be addressed and the casts below
    // would wrap.
    ASSERT_LE(count, 65536u);
    for (size_t i = 0; i < count; ++i) {
        const Vec3 p = Position(mesh, (WORD)i), n = Normal(mesh, (WORD)i);
        EXPECT_NEAR(Length(p), 1.0, 1e-6);
        EXPECT_NEAR(Length(n), 1.0, 1e-6);
        // Both vectors have length 1, so the dot product is the cosine between them: +1 for a
        // normal pointing outwards, -1 for one pointing to the centre.
        EXPECT_NEAR(Dot(p, n), GetParam().facing, 1e-6) << "vertex " << i;
    }
}

// Front faces are clockwise on screen for D3DCULL_CCW; in left-handed coordinates that is
// (v1 − v0) × (v2 − v0) pointing at the viewer: outwards for the model, inwards for the sky.
TEST_P(SphereMeshTest, EveryTriangleFacesTheViewer) {
    const SphereMesh mesh = GetParam().build();
    const size_t faces = mesh.indices.size() / 3;
    EXPECT_GE(faces, GetParam().minFaces);
    EXPECT_LE(faces, GetParam().maxFaces);
    for (size_t k = 0; k < mesh.indices.size(); k += 3) {
        const Vec3 a = Position(mesh, mesh.indices[k]), b = Position(mesh, mesh.indices[k + 1]),
                   c = Position(mesh, mesh.indices[k + 2]);
        const Vec3 normal = Cross(b - a, c - a);
        ASSERT_GT(Length(normal), 0.0) << "degenerate triangle " << k / 3;
        // The sum of the corners is three times the centroid and points away from the centre. For
        // the sky the triangle normal points inwards, the product is negative, and facing -1 makes
        // it positive.
        EXPECT_GT(Dot(normal, a + b + c) * GetParam().facing, 0.0) << "triangle " << k / 3;
    }
}

// A closed surface with consistent winding uses every directed edge exactly once, and its
// reverse exactly once.
TEST_P(SphereMeshTest, ClosedWithConsistentWinding) {
    const SphereMesh mesh = GetParam().build();
    // Edges are keyed by vertex index, not by position: a seam or pole with duplicated vertices
    // would leave edges without a reverse.
    std::map<std::pair<WORD, WORD>, int> edges;
    for (size_t k = 0; k < mesh.indices.size(); k += 3)
        for (int e = 0; e < 3; ++e) ++edges[{mesh.indices[k + e], mesh.indices[k + (e + 1) % 3]}];
    for (const auto& [edge, uses] : edges) {
        // A second use of the same direction means that two neighbouring triangles wind opposite
        // ways.
        EXPECT_EQ(uses, 1);
        const auto reverse = edges.find({edge.second, edge.first});
        EXPECT_TRUE(reverse != edges.end() && reverse->second == 1);
    }
}

// The generated file, read by the program's .pvi reader, holds exactly this mesh.
TEST_P(SphereMeshTest, GeneratedFileReadsBackAsTheMesh) {
    const SphereMesh mesh = GetParam().build();
    PRIMDATA data;
    ASSERT_EQ(ReadPVIFile((std::string(GF_MEDIA_DIR) + "/" + GetParam().file).c_str(), &data), S_OK);
    EXPECT_EQ(data.dwVersion, 0x00010001u);
    EXPECT_EQ(data.dwFVF, (DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL));
    EXPECT_EQ(data.dwStride, 24u);
    EXPECT_EQ(data.dwPrimType, (DWORD)D3DPT_TRIANGLELIST);
    EXPECT_EQ(data.dwNumFaces, mesh.indices.size() / 3);
    EXPECT_EQ(GetPrimitiveCount(data), mesh.indices.size() / 3);
    ASSERT_EQ(data.aVertices.size(), mesh.vertices.size() * sizeof(float));
    // Compared byte for byte, with no tolerance: the file must keep the floats exactly.
    EXPECT_EQ(std::memcmp(data.aVertices.data(), mesh.vertices.data(), data.aVertices.size()), 0);
    // The reader delivers 32-bit indices, so the mesh's 16-bit ones are widened before the
    // comparison.
    EXPECT_EQ(data.aIndices, std::vector<DWORD>(mesh.indices.begin(), mesh.indices.end()));
}

SphereMesh Sky() {
    SphereMesh m = LatLongSphere(64, 32);
    TurnInsideOut(m);
    return m;
}

INSTANTIATE_TEST_SUITE_P(Spheres, SphereMeshTest,
                         testing::Values(SphereCase{"model", [] { return GeodesicSphere(4); }, 1.0, 2000, 8000,
                                                    "sphere4.pvi"},
                                         SphereCase{"sky", Sky, -1.0, 3800, 4200, "sphere_rv_4k.pvi"}),
                         [](const testing::TestParamInfo<SphereCase>& info) { return std::string(info.param.name); });

}  // namespace
