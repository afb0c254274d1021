// Models in the common exchange formats through the isolated importer, on a headless device.
#include "content/file_helpers.h"
#include "content/model_loader.h"
#include "content/pvi_writer.h"
#include "platform/os/debug_output.h"
#include "tests/support/headless_device.h"
#include "tests/support/mesh_files.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Loads mesh files of several formats through a CModelLoader into a CPrimitive and checks the
// faces, the fitted view, the normals and the refusal of bad files. The fixture owns the scratch
// directory, the primitive, the host and the loader, and the loader is built on the addresses of
// the host and the primitive. A load reports its centre and radius to the host, its mesh to the
// primitive and its messages to the captured debug output, and the tests compare all three.
// Clearing the debug output just before a load ties the lines found afterwards to that load.
class MeshHost : public IModelHost {
public:
    CStr FindMediaFile(const CStr& name, const CStr& dir) override { return ExistingFileIn(dir, name); }
    void ShowMessage(const char*) override {}
    void OnModelLoaded(bool, const D3DXVECTOR3& c, float r) override { centre = c, radius = r; }
    D3DXVECTOR3 centre{0, 0, 0};
    // Negative until a load reports, so a callback that never came cannot pass for a fitted
    // radius.
    float radius = -1;
};

class MeshFormatsTest : public HeadlessDeviceTest {
protected:
    // The base class goes first because the primitive is initialised with the device it creates.
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        SetDebugOutputToStderr(false);
        ClearDebugOutput();
        ASSERT_EQ(prim.InitDeviceObjects(m_pDevice), S_OK);
    }
    // The reverse of SetUp: the primitive gives up its device objects while the device still
    // exists.
    void TearDown() override {
        prim.ReleaseAll();
        SetDebugOutputToStderr(true);
        HeadlessDeviceTest::TearDown();
    }
    // Returns the first captured line containing the text, or an empty string, which is why
    // callers compare with "".
    std::string DebugLineWith(const std::string& text) const {
        for (const std::string& t : DebugOutputTexts())
            if (t.find(text) != std::string::npos) return t;
        return "";
    }
    // A triangle as a .pvi file: the model that must stay when a load fails.
    std::string WriteTrianglePvi() {
        // Six floats per vertex, position then normal (0, 0, -1), which makes the stride of 24
        // bytes.
        const float vertices[18] = {0, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, -1, 1, 0, 0, 0, 0, -1};
        const WORD indices[3] = {0, 1, 2};
        PVIMESHDESC d;
        d.dwFVF = D3DFVF_XYZ | D3DFVF_NORMAL;
        d.dwStride = 24;
        d.dwNumFaces = 1;
        d.dwNumVertices = 3;
        d.dwNumIndices = 3;
        d.pVertices = vertices;
        d.pIndices = indices;
        const std::vector<std::uint8_t> bytes = EncodePVI(d);
        return dir.Write("triangle.pvi", std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    // Members are destroyed in reverse order, so the host and primitive the loader points to
    // outlive it.
    ScratchDir dir;
    CPrimitive prim{"CMyD3DApplication::m_pPrimitive"};
    MeshHost host;
    CModelLoader loader{&host, &prim};
};

}  // namespace

TEST_F(MeshFormatsTest, EachFormatLoadsFitsAndDrawsAndADamagedOneLeavesThePreviousModel) {
    loader.SetModelDir(dir.Path().c_str());
    for (const MeshFileCase& c : OctahedronFiles()) {
        SCOPED_TRACE(c.what);
        // Starting each pass from a one-face model means the 8 faces counted below cannot be left
        // over from the previous format.
        const std::string triangle = WriteTrianglePvi();
        ASSERT_EQ(loader.LoadModel(triangle.c_str(), true), S_OK);

        ClearDebugOutput();
        const std::string file = dir.Write(c.name, c.bytes);
        ASSERT_EQ(loader.LoadModel(file.c_str(), true), S_OK) << DebugLineWith("not loaded");
        // The comma after the 8 makes the match exact; 80 faces would not fit it.
        EXPECT_NE(DebugLineWith("Faces: 8, "), "");
        ASSERT_NE(prim.GetMeshData(), nullptr);
        EXPECT_EQ(prim.GetMeshData()->dwNumFaces, 8u);
        // The view is fitted to the octahedron where it lies, mirrored into left-handed space.
        EXPECT_NEAR(host.centre.x, kOctahedronCentre[0], 1e-3);
        EXPECT_NEAR(host.centre.y, kOctahedronCentre[1], 1e-3);
        EXPECT_NEAR(host.centre.z, -kOctahedronCentre[2], 1e-3);
        EXPECT_NEAR(host.radius, kOctahedronRadius, 1e-3);
        EXPECT_EQ(prim.ApplyFVF(), S_OK);
        EXPECT_EQ(prim.ApplyStreamSource(), S_OK);
        EXPECT_EQ(prim.ApplyIndices(), S_OK);
        EXPECT_EQ(prim.Draw(), S_OK);
        // Normals point away from the centre (given by the file, or made smooth where it has none).
        const PRIMDATA& d = *prim.GetMeshData();
        for (DWORD v = 0; v < d.dwNumVertices; ++v) {
            // The stride counts bytes, so the vertex is located in the byte array first and then
            // read as floats: 0 to 2 position, 3 to 5 normal.
            const float* p = (const float*)&d.aVertices[(size_t)v * d.dwStride];
            // Dot product of the normal with the direction from the centre to the vertex. A vertex
            // at centre + (1, 0, 0) with normal (1, 0, 0) gives 1; a flipped normal gives -1.
            const float outward = (p[0] - host.centre.x) * p[3] + (p[1] - host.centre.y) * p[4] +
                                  (p[2] - host.centre.z) * p[5];
            EXPECT_GT(outward, 0.0f) << "vertex " << v;
        }

        ClearDebugOutput();
        const std::string damaged = dir.Write("damaged_" + c.name, c.damaged);
        std::string reason;
        EXPECT_EQ(loader.LoadModel(damaged.c_str(), true, &reason), E_FAIL);
        // Searching from position 0 backwards can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(reason.rfind(damaged + ": mesh not loaded: ", 0), 0u) << reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // The caller's reason and the debug line must be the same text, apart from the line end.
        EXPECT_EQ(DebugLineWith("mesh not loaded: "), reason + "\n");
        // The path must still name the intact file of this pass, and the mesh must still be its 8
        // faces.
        EXPECT_EQ(loader.GetModelPath(), file.c_str());
        ASSERT_NE(prim.GetMeshData(), nullptr);
        EXPECT_EQ(prim.GetMeshData()->dwNumFaces, 8u);
    }
}

TEST_F(MeshFormatsTest, PolygonsAreTriangulatedAndFilesWithoutTrianglesRefused) {
    loader.SetModelDir(dir.Path().c_str());
    // A unit cube of six quads, in capitals: twelve triangles.
    const std::string cube = dir.Write("CUBE.OBJ",
                                       "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                                       "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n");
    ASSERT_EQ(loader.LoadModel(cube.c_str(), true), S_OK);
    // Each quad splits into two triangles: 6 * 2 = 12.
    EXPECT_EQ(prim.GetMeshData()->dwNumFaces, 12u);
    // Half the space diagonal of a unit cube, from (0.5, 0.5, 0.5) to a corner, about 0.866.
    EXPECT_NEAR(host.radius, std::sqrt(3.0f) / 2, 1e-5);

    ClearDebugOutput();
    // Has vertices but only line elements, so nothing is left to draw as triangles.
    const std::string lines = dir.Write("lines.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nl 1 2\nl 2 3\n");
    EXPECT_EQ(loader.LoadModel(lines.c_str(), true), E_FAIL);
    EXPECT_NE(DebugLineWith("mesh not loaded: "), "");
    EXPECT_EQ(loader.GetModelPath(), cube.c_str());
}

TEST_F(MeshFormatsTest, UnknownExtensionIsRefusedNamingTheOnesThatAreRead) {
    loader.SetModelDir(dir.Path().c_str());
    struct Case {
        const char* name;
        const char* quoted;
    };
    const Case cases[] = {{"model.xyz", "\".xyz\" is not a model type"}, {"model", "a file without extension"}};
    for (const Case& c : cases) {
        ClearDebugOutput();
        // Both cases hold the same text, so the two different messages can only come from the file
        // name.
        const std::string file = dir.Write(c.name, "v 0 0 0\n");
        std::string reason;
        EXPECT_EQ(loader.LoadModel(file.c_str(), true, &reason), E_FAIL);
        EXPECT_EQ(reason.rfind(file + ": not loaded: ", 0), 0u) << reason;
        EXPECT_NE(reason.find(c.quoted), std::string::npos) << reason;
        EXPECT_EQ(DebugLineWith(c.quoted), reason + "\n");
        // The refusal has to list every extension here; a format dropped from the message fails
        // with its name.
        for (const char* ext : {".pvi", ".x", ".obj", ".ply", ".stl", ".off", ".gltf", ".glb", ".fbx", ".dae", ".3ds"})
            EXPECT_NE(reason.find(ext), std::string::npos) << ext;
    }
    // A name the lookup does not find is said to be missing (not to be of an unknown type).
    std::string reason;
    EXPECT_EQ(loader.LoadModel("none.obj", true, &reason), E_FAIL);
    EXPECT_EQ(reason, "none.obj: not loaded: there is no such file");
}
