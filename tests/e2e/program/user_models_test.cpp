// Users' models on the command line: every exchange format renders the same octahedron fitted to
// the view, and big meshes load and draw, also on a device with 16-bit indices only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/mesh_files.h"
#include "tests/support/picture_compare.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

namespace {

class UserModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(ProgramPath())) GTEST_SKIP() << "glimmerfall is not built";
    }
    // Renders the model headless; the screenshot is `shot` in the scratch directory.
    ProgramRun Render(const std::string& model, const std::string& shot, const std::string& more = "") const {
        // An empty model leaves the option out, and the program shows its own sphere. `more` needs
        // no space at its end, since the texts that follow it begin with one.
        return RunProgram(
            GF_BINARY_DIR,
            "--headless --size 160x120 --frames 2 --still --no-auto-demo --no-overlay --seed 3 --glare 0 --dof 0 "
            "--exposure -2 " +
                more + (model.empty() ? "" : " --model '" + model + "'") + " --screenshot '" + dir.File(shot) + "'",
            dir.File("stderr.txt"));
    }
    ScratchDir dir;
};

TEST_F(UserModelsTest, EveryFormatShowsTheOctahedronFittedToTheView) {
    // The same octahedron at the origin with unit size: fitting the view makes both pictures one.
    std::vector<MeshFileCase> files = OctahedronFiles();
    // The first file must be text holding these six vertex lines. The check comes before the
    // replacement because replace throws when find returns npos.
    std::string unit = files[0].bytes;
    for (const char* axis :
         {"v 150 200 300", "v 50 200 300", "v 100 250 300", "v 100 150 300", "v 100 200 350", "v 100 200 250"})
        ASSERT_NE(unit.find(axis), std::string::npos) << axis;
    // The octahedron's centre is (100, 200, 300) and its radius 50, so x = 150 becomes (150 - 100)
    // / 50 = 1. The faces refer to vertices by position in the file, so replacing the lines in
    // place keeps them valid.
    const char* unitCorners[6][2] = {{"v 150 200 300", "v 1 0 0"}, {"v 50 200 300", "v -1 0 0"},
                                     {"v 100 250 300", "v 0 1 0"}, {"v 100 150 300", "v 0 -1 0"},
                                     {"v 100 200 350", "v 0 0 1"}, {"v 100 200 250", "v 0 0 -1"}};
    for (auto& corner : unitCorners) unit.replace(unit.find(corner[0]), std::string(corner[0]).size(), corner[1]);
    ProgramRun run = Render(dir.Write("unit.obj", unit), "unit.png");
    ASSERT_EQ(run.code, 0) << run.err;
    run = Render("", "sphere.png");
    ASSERT_EQ(run.code, 0) << run.err;
    // Shows that the measure can tell the two shapes apart: the smooth formats below must stay
    // under the same 1.0 that the sphere exceeds.
    EXPECT_GT(MeanPictureDifference(dir.File("unit.png"), dir.File("sphere.png")), 1.0)
        << "the octahedron is not the sphere";

    for (const MeshFileCase& c : files) {
        SCOPED_TRACE(c.what);
        const std::string shot = c.name + ".png";
        run = Render(dir.Write(c.name, c.bytes), shot);
        ASSERT_EQ(run.code, 0) << run.err;
        // The count shows that the given mesh was loaded. This matters most for the flat files,
        // whose picture limit of 6.0 is looser than the 1.0 the sphere is known to exceed.
        EXPECT_NE(run.err.find("Faces: 8, "), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("cannot be loaded"), std::string::npos) << run.err;
        // STL files carry one normal a face, so their octahedron is shaded flat.
        const bool flat = c.name.find(".stl") != std::string::npos || c.name.find(".STL") != std::string::npos;
        const double difference = MeanPictureDifference(dir.File(shot), dir.File("unit.png"));
        EXPECT_GE(difference, 0.0);
        EXPECT_LT(difference, flat ? 6.0 : 1.0);
    }
}

TEST_F(UserModelsTest, BigMeshesLoadAndDrawAlsoWithSixteenBitIndicesOnly) {
    struct Case {
        const char* what;
        int columns, rows;
        const char* counts;
    };
    // The grid has columns × (rows + 1) vertices and 2 × columns × rows triangles: 300 × 300 =
    // 90,000 and 2 × 300 × 299 = 179,400, with three indices a triangle making 538,200. Both cases
    // exceed the 65,536 vertices that 16-bit indices can address.
    const Case cases[] = {
        {"90,000 vertices", 300, 299, "Faces: 179400, Verts: 90000, Indices: 538200"},
        {"1,000,000 triangles", 1000, 500, "Faces: 1000000, Verts: 501000, Indices: 3000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string model = dir.Write(std::string("dome") + std::to_string(c.columns) + ".ply",
                                            DomeGridPly(c.columns, c.rows));
        ProgramRun run = Render(model, "wide.png");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.err.find(c.counts), std::string::npos) << run.err;
        // With the default device the mesh must not be split, so the message about parts has to be
        // absent.
        EXPECT_EQ(run.err.find("drawn in"), std::string::npos) << run.err;

        run = Render(model, "narrow.png", "--device-profile index16-only");
        ASSERT_EQ(run.code, 0) << run.err;
        // The counts are those of the whole mesh, the same as in the first run, although it is now
        // drawn in parts.
        EXPECT_NE(run.err.find(c.counts), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("CMyD3DApplication::m_pPrimitive: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("are more than this device's 16-bit indices address: drawn in "), std::string::npos)
            << run.err;
        // Both shots are overwritten in the next case, so they are compared before the loop goes
        // on. A part left out or joined to the wrong vertices would show as a difference.
        const double difference = MeanPictureDifference(dir.File("wide.png"), dir.File("narrow.png"));
        EXPECT_GE(difference, 0.0);
        EXPECT_LT(difference, 0.5) << "the parts draw the same mesh";
    }
}

}  // namespace
