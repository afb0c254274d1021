// The .x path: D3DX meshes in processor memory, the isolated importer, normals.
#include "platform/d3d/d3d_misuse.h"
#include "platform/d3dx/d3dx9_mesh.h"
#include "platform/d3dx/mesh_file_import.h"
#include "platform/os/debug_output.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {
std::string XDir() { return std::string(GF_TESTDATA_DIR) + "/x"; }
}  // namespace

TEST(D3DXMesh, FVFVertexSizes) {
    struct Case {
        DWORD fvf;
        UINT size;
    };
    // Each size is the sum of its elements. XYZRHW takes 16 bytes, a colour 4 and a texture set 8
    // unless a TEXCOORDSIZE flag changes it, so the third case is 16 + 4 + 8 = 28. One-float
    // coordinates give 12 + 4 = 16. A format without a position has size 0.
    const Case cases[] = {
        {D3DFVF_XYZ, 12},
        {D3DFVF_XYZ | D3DFVF_NORMAL, 24},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1), 24 + 8 + 12},
        {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0), 16},
        {D3DFVF_XYZW | D3DFVF_SPECULAR | D3DFVF_PSIZE, 24},
        {0x00a, 24},  // position with two blend weights
        {D3DFVF_NORMAL, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(D3DXGetFVFVertexSize(c.fvf), c.size) << std::hex << c.fvf;
}

TEST(D3DXMesh, CreateRefusesWhatItsIndicesCannotAddress) {
    ID3DXMesh* mesh = nullptr;
    ClearLastMisuse();
    // A 16-bit index reaches at most 65535, so 65536 vertices are the most such a mesh can
    // address. One more is refused unless D3DXMESH_32BIT widens the indices.
    EXPECT_EQ(D3DXCreateMeshFVF(1, 65537, D3DXMESH_SYSTEMMEM, D3DFVF_XYZ, nullptr, &mesh), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::D3dxMeshSize);
    ASSERT_EQ(D3DXCreateMeshFVF(1, 65536, D3DXMESH_SYSTEMMEM, D3DFVF_XYZ, nullptr, &mesh), S_OK);
    mesh->Release();
    ASSERT_EQ(D3DXCreateMeshFVF(1, 65537, D3DXMESH_32BIT, D3DFVF_XYZ, nullptr, &mesh), S_OK);
    mesh->Release();
    // No faces at all, or a vertex format without a position, is refused with the same misuse code
    // as too many vertices.
    for (const auto& [faces, fvf] : {std::pair<DWORD, DWORD>{0, D3DFVF_XYZ}, {1, D3DFVF_NORMAL}}) {
        // Cleared in each round, so that the code left by the previous refusal cannot satisfy the
        // check below.
        ClearLastMisuse();
        EXPECT_EQ(D3DXCreateMeshFVF(faces, 3, 0, fvf, nullptr, &mesh), D3DERR_INVALIDCALL) << faces << " " << fvf;
        EXPECT_EQ(LastMisuse(), MisuseCode::D3dxMeshSize);
    }
}

TEST(D3DXMesh, CloneKeepsSharedElementsAndNormalsFaceTheViewerOfClockwiseTriangles) {
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_32BIT, D3DFVF_XYZ | D3DFVF_DIFFUSE, nullptr, &mesh), S_OK);
    float* v = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(0, (void**)&v), S_OK);
    const float positions[3][3] = {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}};  // clockwise seen from -z
    for (int i = 0; i < 3; ++i) {
        // A vertex here is 16 bytes, three floats and a colour, so vertex i starts at v + 4 * i.
        // The colour goes in with memcpy because its bits must arrive unchanged; assigning it
        // through the float pointer would convert the number.
        std::memcpy(v + 4 * i, positions[i], 12);
        const DWORD colour = 0xff102030u + i;
        std::memcpy(v + 4 * i + 3, &colour, 4);
    }
    mesh->UnlockVertexBuffer();
    DWORD* idx = nullptr;
    ASSERT_EQ(mesh->LockIndexBuffer(0, (void**)&idx), S_OK);
    idx[0] = 0, idx[1] = 1, idx[2] = 2;
    mesh->UnlockIndexBuffer();

    ID3DXMesh* clone = nullptr;
    // The clone changes three things at once: the colour is dropped, room for a normal is added,
    // and without D3DXMESH_32BIT the indices shrink to 16 bits. Position is the one element both
    // formats share, so it must be carried over.
    ASSERT_EQ(mesh->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL, nullptr, &clone), S_OK);
    ASSERT_EQ(D3DXComputeNormals(clone, nullptr), S_OK);
    EXPECT_EQ(clone->GetNumBytesPerVertex(), 24u);
    float* c = nullptr;
    ASSERT_EQ(clone->LockVertexBuffer(D3DLOCK_READONLY, (void**)&c), S_OK);
    EXPECT_EQ(c[6 + 1], 2.0f);  // vertex 1's y
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(c[6 * i + 3], 0.0f);
        // The edges from vertex 0 are (0, 2, 0) and (2, 0, 0). Their cross product is (0, 0, -4),
        // which normalises to -1 in z, towards a viewer on the -z side.
        EXPECT_FLOAT_EQ(c[6 * i + 5], -1.0f);
    }
    clone->UnlockVertexBuffer();
    // Read as WORD because the clone has 16-bit indices, while the source mesh was filled through
    // a DWORD pointer.
    WORD* w = nullptr;
    ASSERT_EQ(clone->LockIndexBuffer(D3DLOCK_READONLY, (void**)&w), S_OK);
    EXPECT_EQ(w[1], 1);
    EXPECT_EQ(w[2], 2);
    clone->UnlockIndexBuffer();
    clone->Release();
    mesh->Release();
}

TEST(XFiles, LoadWithTheCountsOfTheFiles) {
    if (!std::filesystem::is_directory(XDir())) GTEST_SKIP() << "no test data at " << XDir();
    struct Case {
        const char* name;
        DWORD vertices, faces;
        bool cube;  // the same cube, whose root frame swaps y and z
    };
    // For the files marked as the cube, 24 vertices are four for each of six sides, and 12 faces
    // are two triangles a side.
    const Case cases[] = {
        {"assimp-test_cube_text.x", 24, 12, true},
        {"assimp-test_cube_binary.x", 24, 12, true},
        {"assimp-test_cube_compressed.x", 24, 12, true},
        {"assimp-test.x", 24, 12, false},
        {"assimp-kwxport_test_cubewithvcolors.x", 24, 12, false},
        {"assimp-Testwuson.X", 3205, 3732, false},
    };
    for (const Case& c : cases) {
        ID3DXMesh* mesh = nullptr;
        ASSERT_EQ(D3DXLoadMeshFromXA((XDir() + "/" + c.name).c_str(), D3DXMESH_SYSTEMMEM, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, &mesh),
                  S_OK)
            << c.name;
        EXPECT_EQ(mesh->GetNumVertices(), c.vertices) << c.name;
        EXPECT_EQ(mesh->GetNumFaces(), c.faces) << c.name;
        // Position and normal are the expected layout for each of these files, which is why the
        // loop below can step six floats a vertex.
        EXPECT_EQ(mesh->GetFVF(), (DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL));
        EXPECT_EQ(mesh->GetOptions() & D3DXMESH_32BIT, 0u);
        if (c.cube) {
            // The file's first vertex (-1, -1, 1) through the frame: the file's own left-handed
            // coordinates with the frames applied.
            float* v = nullptr;
            ASSERT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&v), S_OK);
            // Swapping y and z turns (-1, -1, 1) into (-1, 1, -1). Without the root frame's
            // transform, y and z would come out with opposite signs.
            EXPECT_EQ(v[0], -1.0f) << c.name;
            EXPECT_EQ(v[1], 1.0f) << c.name;
            EXPECT_EQ(v[2], -1.0f) << c.name;
            mesh->UnlockVertexBuffer();
            ASSERT_EQ(D3DXComputeNormals(mesh, nullptr), S_OK);
            ASSERT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&v), S_OK);
            // The second lock sets v afresh, so the loop may advance it. Floats 3 to 5 are the
            // normal, whose squared length must be 1.
            for (DWORD i = 0; i < c.vertices; ++i, v += 6)
                EXPECT_NEAR(v[3] * v[3] + v[4] * v[4] + v[5] * v[5], 1.0f, 1e-5f) << c.name << " vertex " << i;
            mesh->UnlockVertexBuffer();
        }
        mesh->Release();
    }
}

TEST(XFiles, MalformedFilesFailWithAReason) {
    // The refusals below are expected, so their messages are kept off stderr and read back through
    // DebugOutputTexts.
    SetDebugOutputToStderr(false);
    ScratchDir dir;
    struct Case {
        std::string path;
        const char* reason;
    };
    // The text file is well formed except for its single face, which names vertex 7 although the
    // mesh has only three. The second file is 5000 bytes without any .x header.
    std::vector<Case> cases = {
        {dir.Write("text.x", "xof 0303txt 0032\nMesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }\n"),
         "mesh not loaded"},
        {dir.Write("junk.x", std::string(5000, '\x7f')), "mesh not loaded"},
        {dir.File("missing.x"), "the file cannot be opened"},
    };
    // These two come from the test data directory; the cases above write their own files and run
    // without it.
    if (std::filesystem::is_directory(XDir())) {
        cases.push_back({XDir() + "/assimp-empty.x", "mesh not loaded"});
        cases.push_back({XDir() + "/assimp-malformed_vertex_count.x", "mesh not loaded"});
    }
    for (const Case& c : cases) {
        ClearDebugOutput();
        // Starts as a non-null value that is never dereferenced, so the null check below proves
        // that the loader cleared the output on failure.
        ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(1);
        EXPECT_LT(D3DXLoadMeshFromXA(c.path.c_str(), D3DXMESH_SYSTEMMEM, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     &mesh),
                  0)
            << c.path;
        EXPECT_EQ(mesh, nullptr);
        ASSERT_FALSE(DebugOutputTexts().empty()) << c.path;
        // The last message must name the file and say that the mesh was not loaded; the second
        // search looks for the more specific reason, such as a file that cannot be opened.
        EXPECT_NE(DebugOutputTexts().back().find(c.path + ": mesh not loaded"), std::string::npos)
            << DebugOutputTexts().back();
        EXPECT_NE(DebugOutputTexts().back().find(c.reason), std::string::npos) << DebugOutputTexts().back();
    }
    SetDebugOutputToStderr(true);
}

// A 55-byte file whose vertex count asks for 2 GB: the importer child meets its memory limit,
// which grows with the file, and the reason names that limit.
TEST(XFiles, AHugeCountEndsTheImporterAtItsMemoryLimit) {
    SetDebugOutputToStderr(false);
    ScratchDir dir;
    // 178956970 vertices of 12 bytes are 2147483640 bytes, 8 short of 2^31, so the size still fits
    // a signed 32-bit integer and the request is really made.
    const std::string path = dir.Write("huge_count.x", "xof 0303txt 0032\nMesh m {\n 178956970;\n 0.0;0.0;0.0;;\n}\n");
    // Taken before the import, so it holds this process's own peak up to the point where the child
    // is started.
    rusage self;
    ASSERT_EQ(getrusage(RUSAGE_SELF, &self), 0);
    ClearDebugOutput();
    ID3DXMesh* mesh = nullptr;
    EXPECT_LT(D3DXLoadMeshFromXA(path.c_str(), D3DXMESH_SYSTEMMEM, nullptr, nullptr, nullptr, nullptr, nullptr, &mesh),
              0);
    EXPECT_EQ(mesh, nullptr);
    ASSERT_FALSE(DebugOutputTexts().empty());
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer's allocator ends the child with a report of its own
    EXPECT_NE(DebugOutputTexts().back().find(path + ": mesh not loaded: the importer passed its memory limit of"),
              std::string::npos)
        << DebugOutputTexts().back();
#endif
    // The child started as a copy of this process; its peak stays within that plus the allowance.
    rusage children;
    // RUSAGE_CHILDREN gives the peak of the largest child waited for so far, so earlier imports in
    // the same process count towards it too.
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
    // The shift turns bytes into KiB, the unit of ru_maxrss on Linux.
    const long allowanceKiB = (long)(ImportMemoryAllowance(std::filesystem::file_size(path)) >> 10);
    EXPECT_LT(children.ru_maxrss, self.ru_maxrss + allowanceKiB);
    SetDebugOutputToStderr(true);
}
