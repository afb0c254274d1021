// CPrimitive on a headless device and CModelLoader switching models.
#include "content/file_helpers.h"
#include "content/model_loader.h"
#include "content/pvi_writer.h"
#include "platform/os/debug_output.h"
#include "tests/support/headless_device.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A tetrahedron-like mesh of position-and-normal vertices spanning x in [-1, 3], y in [0, 2], z 0.
PVIMESHDESC SmallMesh(std::vector<float>& vertices, std::vector<WORD>& indices, DWORD primType = D3DPT_TRIANGLELIST) {
    // Six floats per vertex: position, then the normal (0, 0, -1). The fourth vertex, (1, 1, 0),
    // lies inside the outline of the others and does not widen the bounds.
    vertices = {-1, 0, 0, 0, 0, -1, 3, 0, 0, 0, 0, -1, 1, 2, 0, 0, 0, -1, 1, 1, 0, 0, 0, -1};
    // The list holds two triangles in 6 indices. The strip holds 10 indices, which draw 10 - 2 = 8
    // triangles, though dwNumFaces below stays 2 for both; the loader test relies on that
    // difference.
    indices = primType == D3DPT_TRIANGLELIST ? std::vector<WORD>{0, 2, 1, 0, 3, 2}
                                             : std::vector<WORD>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1};
    PVIMESHDESC d;
    d.dwFVF = D3DFVF_XYZ | D3DFVF_NORMAL;
    d.dwStride = 24;
    d.dwPrimType = primType;
    d.dwNumFaces = 2;
    d.dwNumVertices = 4;
    d.dwNumIndices = (DWORD)indices.size();
    // The description only points into the caller's vectors, so they must stay alive and unresized
    // until it has been encoded.
    d.pVertices = vertices.data();
    d.pIndices = indices.data();
    return d;
}

// Encodes the small mesh and writes it below the scratch directory, returning the path. The local
// vectors outlive the EncodePVI call that reads through the description.
std::string WriteMesh(const ScratchDir& dir, const std::string& name, DWORD primType = D3DPT_TRIANGLELIST) {
    std::vector<float> v;
    std::vector<WORD> i;
    const std::vector<std::uint8_t> bytes = EncodePVI(SmallMesh(v, i, primType));
    return dir.Write(name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

// Gives each test an empty primitive and quiet, freshly cleared debug output. The primitive is not
// tied to the device here; tests that need buffers call InitDeviceObjects themselves.
class PrimitiveTest : public HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        SetDebugOutputToStderr(false);
        ClearDebugOutput();
    }
    // The primitive lets go of its device objects before the base class takes the device down.
    void TearDown() override {
        prim.ReleaseAll();
        SetDebugOutputToStderr(true);
        HeadlessDeviceTest::TearDown();
    }
    // True if any captured debug line contains the text. Nothing clears the capture between the
    // steps of a test, so a match may come from any earlier load in it.
    bool DebugMentions(const std::string& text) const {
        for (const std::string& t : DebugOutputTexts())
            if (t.find(text) != std::string::npos) return true;
        return false;
    }
    ScratchDir dir;
    CPrimitive prim{"CMyD3DApplication::m_pPrimitive"};
};

// Records what the loader tells its host: the messages in order, and the flag, centre and radius
// of the latest load.
class TestModelHost : public IModelHost {
public:
    CStr FindMediaFile(const CStr& name, const CStr& dir) override { return ExistingFileIn(dir, name); }
    void ShowMessage(const char* text) override { messages.push_back(text); }
    void OnModelLoaded(bool bDefaultSphere, const D3DXVECTOR3& c, float r) override {
        defaultSphere = bDefaultSphere;
        centre = c;
        radius = r;
    }
    std::vector<std::string> messages;
    bool defaultSphere = false;
    D3DXVECTOR3 centre{0, 0, 0};
    float radius = -1;
};

}  // namespace

TEST_F(PrimitiveTest, LifecycleAndDrawHelpers) {
    // The name given to the constructor comes back with the class name in front.
    EXPECT_EQ(prim.GetName(), "CPrimitive CMyD3DApplication::m_pPrimitive");
    // Empty: every draw helper refuses.
    ASSERT_EQ(prim.InitDeviceObjects(m_pDevice), S_OK);
    ASSERT_EQ(prim.RestoreDeviceObjects(), S_OK);
    EXPECT_EQ(prim.ApplyFVF(), E_FAIL);
    EXPECT_EQ(prim.ApplyStreamSource(), E_FAIL);
    EXPECT_EQ(prim.ApplyIndices(), E_FAIL);
    EXPECT_EQ(prim.Draw(), E_FAIL);
    // Data set while a device is held: the buffers follow at once.
    ASSERT_EQ(prim.LoadPVI(WriteMesh(dir, "m.pvi").c_str()), S_OK);
    ASSERT_EQ(m_pDevice->BeginScene(), S_OK);
    EXPECT_EQ(prim.ApplyFVF(), S_OK);
    EXPECT_EQ(prim.ApplyStreamSource(), S_OK);
    EXPECT_EQ(prim.ApplyIndices(), S_OK);
    EXPECT_EQ(prim.Draw(), S_OK);
    m_pDevice->EndScene();
    // Device loss: the default-pool buffers go, so a reset can succeed; they come back after.
    ASSERT_EQ(prim.InvalidateDeviceObjects(), S_OK);
    // The mesh data was loaded, but without its buffers the primitive must refuse to draw until
    // RestoreDeviceObjects has run.
    EXPECT_EQ(prim.Draw(), E_FAIL);
    ASSERT_EQ(prim.RestoreDeviceObjects(), S_OK);
    EXPECT_EQ(prim.ApplyStreamSource(), S_OK);
    // A failed load leaves the primitive empty.
    EXPECT_EQ(prim.LoadPVI(dir.File("none.pvi").c_str()), E_FAIL);
    // The mesh loaded earlier must be gone too: LoadPVI on the primitive does not keep the old
    // one. Bringing back the previous model is tested on CModelLoader below.
    EXPECT_EQ(prim.GetMeshData(), nullptr);
    EXPECT_EQ(prim.Draw(), E_FAIL);
}

// Runs without InitDeviceObjects, so the bounds have to come from the mesh data and not from
// device buffers.
TEST_F(PrimitiveTest, BoundingBoxAndSphere) {
    D3DXVECTOR3 lo, hi, c;
    float r = 0;
    // With no mesh there is nothing to measure, and the call fails.
    EXPECT_EQ(prim.GetBoundingSphere(&c, &r), E_FAIL);
    ASSERT_EQ(prim.LoadPVI(WriteMesh(dir, "m.pvi").c_str()), S_OK);
    ASSERT_EQ(prim.GetBoundingBox(&lo, &hi), S_OK);
    EXPECT_EQ(lo.x, -1.0f);
    EXPECT_EQ(hi.x, 3.0f);
    EXPECT_EQ(hi.y, 2.0f);
    ASSERT_EQ(prim.GetBoundingSphere(&c, &r), S_OK);
    // The centre is the middle of the box: (-1 + 3) / 2 = 1 across and (0 + 2) / 2 = 1 up.
    EXPECT_EQ(c.x, 1.0f);
    EXPECT_EQ(c.y, 1.0f);
    EXPECT_FLOAT_EQ(r, std::sqrt(5.0f));  // (-1, 0) and (3, 0) from (1, 1)
}

TEST_F(PrimitiveTest, CreateFromMeshTakesWideMeshesAndRefusesWriteOnlyOnes) {
    ASSERT_EQ(prim.InitDeviceObjects(m_pDevice), S_OK);
    struct Case {
        DWORD options;
        HRESULT hr;
    };
    // Creating the D3DX mesh must succeed for all four options; only the copy into the primitive
    // is refused, and only for write-only buffers, whose contents are not meant to be read.
    const Case cases[] = {{D3DXMESH_SYSTEMMEM, S_OK},
                          {D3DXMESH_32BIT, S_OK},
                          {D3DXMESH_VB_WRITEONLY, E_NOTIMPL},
                          {D3DXMESH_IB_WRITEONLY, E_NOTIMPL}};
    for (const Case& c : cases) {
        ID3DXMesh* mesh = nullptr;
        ASSERT_EQ(D3DXCreateMeshFVF(2, 4, c.options, D3DFVF_XYZ | D3DFVF_NORMAL, m_pDevice, &mesh), S_OK);
        EXPECT_EQ(prim.CreateFromMesh(mesh), c.hr) << c.options;
        // Released ahead of the continue so that the refused cases drop their mesh as well.
        mesh->Release();
        if (c.hr != S_OK) continue;
        const PRIMDATA* d = prim.GetMeshData();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->dwSize, PRIMDATA_BLOCK_SIZE);
        EXPECT_EQ(d->dwVersion, PRIMDATA_VERSION);
        EXPECT_EQ(d->dwStride, 24u);
        // Two faces of three indices each, whether the source mesh had 16-bit or 32-bit indices.
        EXPECT_EQ(d->dwNumIndices, 6u);
        EXPECT_EQ(prim.ApplyIndices(), S_OK);
    }
}

TEST_F(PrimitiveTest, ModelLoaderSwitchesFallsBackAndBrowses) {
    ASSERT_EQ(prim.InitDeviceObjects(m_pDevice), S_OK);
    ASSERT_EQ(OsCreateDirectory(dir.File("a").c_str()), true);
    // Written as a strip and with capitals in the name; the checks after the load depend on both.
    const std::string sphere = WriteMesh(dir, "a/SPHERE4.pvi", D3DPT_TRIANGLESTRIP);
    TestModelHost host;
    CModelLoader loader(&host, &prim);
    loader.SetModelDir(dir.File("a").c_str());
    // Only sets the path; the load happens in ReloadModel.
    loader.SetModelPath(sphere.c_str());
    ASSERT_EQ(loader.ReloadModel(), S_OK);
    EXPECT_TRUE(host.defaultSphere);  // any letter case counts
    EXPECT_FLOAT_EQ(host.radius, std::sqrt(5.0f));
    EXPECT_TRUE(DebugMentions("Faces: 2, Verts: 4, Indices: 10\n"));
    // The primitive count follows the strip's 10 indices, not the face count of 2 in the message
    // above.
    EXPECT_EQ(GetPrimitiveCount(*prim.GetMeshData()), 8u);

    // A single .pvi (the current one) and no .x: browsing does nothing.
    EXPECT_EQ(loader.NextModel(), S_FALSE);
    // The file already loaded: no message.
    EXPECT_EQ(loader.LoadModel(sphere.c_str(), true), S_OK);
    EXPECT_TRUE(host.messages.empty());

    // A broken file: the previous model comes back.
    std::vector<unsigned char> broken(60, 0);
    broken[2] = 2;  // version 0x00020000
    const std::string bad = dir.Write("bad.pvi", broken);
    EXPECT_EQ(loader.LoadModel(bad.c_str(), true), E_FAIL);
    EXPECT_EQ(loader.GetModelPath(), sphere.c_str());
    // The bad file lies one directory up, so a failed load that kept its directory would show
    // here.
    EXPECT_EQ(loader.GetModelDir(), dir.File("a").c_str());
    ASSERT_NE(prim.GetMeshData(), nullptr);
    EXPECT_EQ(prim.GetMeshData()->dwNumIndices, 10u);
    // Exactly one message in the whole test so far: the broken file announced itself, while
    // reloading the sphere and putting it back stayed silent.
    EXPECT_EQ(host.messages, std::vector<std::string>{"Loading model... Please wait"});

    // Browsing lists the .x files first, then the .pvi files.
    WriteMesh(dir, "a/other.pvi");
    const std::string testX = std::string(GF_TESTDATA_DIR) + "/x/assimp-test_cube_text.x";
    // The sample may be absent. The expected cycle is SPHERE4.pvi, cube.X, other.pvi, so without
    // the cube the later NextModel still leads to other.pvi.
    if (std::filesystem::exists(testX)) {
        std::filesystem::copy_file(testX, dir.File("a/cube.X"));
        ASSERT_EQ(loader.NextModel(), S_OK);
        EXPECT_EQ(loader.GetModelPath(), dir.File("a/cube.X").c_str());  // ".X" goes the .x way
        const PRIMDATA* d = prim.GetMeshData();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->dwFVF, (DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL));
        // Four vertices for each of the six sides, 24 rather than 8; two triangles a side give 12
        // faces and 36 indices.
        EXPECT_EQ(d->dwNumVertices, 24u);
        EXPECT_EQ(d->dwNumFaces, 12u);
        EXPECT_EQ(d->dwNumIndices, 36u);
        EXPECT_FALSE(host.defaultSphere);
    }
    ASSERT_EQ(loader.NextModel(), S_OK);
    EXPECT_EQ(loader.GetModelPath(), dir.File("a/other.pvi").c_str());
    EXPECT_EQ(loader.GetModelDir(), dir.File("a").c_str());  // browsing keeps the directory
}

TEST_F(PrimitiveTest, XMeshBeyondSixteenBitIndicesLoadsWithThirtyTwoBitIndices) {
    ASSERT_EQ(prim.InitDeviceObjects(m_pDevice), S_OK);
    // 21846 separate triangles: 65538 distinct vertices.
    std::string x = "xof 0303txt 0032\nMesh big {\n65538;\n";
    // The x coordinate is the running number, so no two vertices are equal and merging duplicates
    // could not bring the count under the 65536 that 16-bit indices reach. The last entry closes
    // the list with a second semicolon instead of a comma.
    for (int i = 0; i < 65538; ++i)
        x += std::to_string(i) + ";" + std::to_string(i % 3) + ";" + std::to_string(i % 7) +
             (i + 1 < 65538 ? ";,\n" : ";;\n");
    x += "21846;\n";
    // Triangle t uses vertices 3t to 3t + 2, each vertex once. The last one, t = 21845, uses
    // 65535, 65536 and 65537, the latter two beyond 16 bits.
    for (int t = 0; t < 21846; ++t)
        x += "3;" + std::to_string(3 * t) + "," + std::to_string(3 * t + 1) + "," + std::to_string(3 * t + 2) +
             (t + 1 < 21846 ? ";,\n" : ";;\n");
    x += "}\n";
    TestModelHost host;
    CModelLoader loader(&host, &prim);
    loader.SetModelDir(dir.Path().c_str());
    loader.SetModelPath(dir.Write("big.x", x).c_str());
    ASSERT_EQ(loader.ReloadModel(), S_OK);
    EXPECT_TRUE(DebugMentions("Faces: 21846, Verts: 65538, Indices: 65538\n"));
    EXPECT_EQ(prim.GetIndexFormat(), D3DFMT_INDEX32);
    // One part means the mesh was kept whole with wide indices, not split into pieces that fit
    // narrow ones.
    EXPECT_EQ(prim.GetDrawParts().size(), 1u);
    ASSERT_EQ(prim.ApplyFVF(), S_OK);
    ASSERT_EQ(prim.ApplyStreamSource(), S_OK);
    ASSERT_EQ(prim.ApplyIndices(), S_OK);
    EXPECT_EQ(prim.Draw(), S_OK);
}
