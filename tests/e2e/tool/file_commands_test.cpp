// glimmerfall-tool's file commands, run as a user runs them.
#include "content/hdr_image.h"
#include "content/prim_data.h"
#include "tests/support/mesh_files.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs glimmerfall-tool's commands through a shell and checks what a user would see: the exit
// code, both output streams and the files left behind. Each test hands a command line to RunTool,
// which returns a ToolRun, and works in its fixture's scratch directory. Where a command writes a
// file, the test reads it back and compares it with what the content loaders give or with known
// counts. FileCommands reads stored test data, while MeshFileCommands writes its own inputs, and
// both skip when the tool is not built.
struct ToolRun {
    int code;
    std::string out, err;
};

std::string TestData(const std::string& name) { return std::string(GF_TESTDATA_DIR) + "/" + name; }

// args reaches the shell as it stands, so a caller must quote any path that may hold spaces. popen
// carries only stdout, so stderr goes to a file in dir that the next run overwrites.
ToolRun RunTool(const ScratchDir& dir, const std::string& args) {
    const std::string errPath = dir.File("stderr.txt");
    ToolRun run;
    FILE* pipe = popen(("'" + ToolPath() + "' " + args + " 2>'" + errPath + "'").c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    // Waits for the command to end, so stderr.txt is complete before it is read below. The pipe
    // was read to its end first, as a command blocked on a full pipe would never finish.
    const int status = pclose(pipe);
    // WEXITSTATUS means something only after a normal exit. Anything else becomes -1, which equals
    // neither the 0 nor the 1 that the tests expect.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errPath);
    std::stringstream ss;
    ss << err.rdbuf();
    run.err = ss.str();
    return run;
}

class FileCommands : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(ToolPath())) GTEST_SKIP() << "glimmerfall-tool is not built";
        if (!std::filesystem::is_directory(GF_TESTDATA_DIR)) GTEST_SKIP() << "no test data";
    }
    ScratchDir dir;
};

}  // namespace

TEST_F(FileCommands, ErrorsAreOneLineNamingTheFileWithExitCode1) {
    struct Case {
        std::string args, mention;
    };
    // Unreadable contents, missing files and a missing argument all have to give exit code 1. The
    // last case has no file to name, so its message must show the command's usage instead.
    const Case cases[] = {
        {"hdr-info " + TestData("hdr/oiio-bomb-40000.hdr"), "oiio-bomb-40000.hdr: "},
        {"hdr-info " + TestData("hdr/vips-t00740_tr1_segm.hdr"), "vips-t00740_tr1_segm.hdr: "},
        {"hdr-to-pfm " + dir.File("missing.hdr") + " " + dir.File("out.pfm"), "missing.hdr: "},
        {"dds-info " + TestData("dds/magnum-wrong-signature.dds"), "magnum-wrong-signature.dds"},
        {"mesh-info " + TestData("x/assimp-malformed_vertex_count.x"), "assimp-malformed_vertex_count.x: "},
        {"mesh-info " + dir.File("none.pvi"), "none.pvi: "},
        {"hdr-info", "hdr-info FILE"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(dir, c.args);
        EXPECT_EQ(run.code, 1) << c.args;
        ASSERT_FALSE(run.err.empty()) << c.args;
        // The first newline must be the last character, which means exactly one line. On empty
        // text both sides would be npos and compare equal, hence the assertion before it.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.args << ": " << run.err;
        EXPECT_NE(run.err.find(c.mention), std::string::npos) << run.err;
    }
}

TEST_F(FileCommands, HelpOnTheToolAndEachCommand) {
    for (const char* args : {"--help", "hdr-info --help", "hdr-to-pfm --help", "dds-info --help", "mesh-info --help",
                             "mesh-to-pvi --help"}) {
        const ToolRun run = RunTool(dir, args);
        EXPECT_EQ(run.code, 0) << args;
        EXPECT_NE(run.out.find("usage: glimmerfall-tool"), std::string::npos) << args;
    }
}

TEST_F(FileCommands, PfmHoldsTheFloatsLoadRadianceMakes) {
    const std::string picture = TestData("hdr/radiance-alberta.hdr");
    ASSERT_EQ(RunTool(dir, "hdr-to-pfm " + picture + " " + dir.File("a.pfm")).code, 0);
    CHDRImage image;
    ASSERT_EQ(image.LoadRadiance(picture.c_str()), S_OK);
    const std::vector<unsigned char> pfm = ReadFileBytes(dir.File("a.pfm"));
    // Colour, 150 wide and 231 high; the negative scale marks little-endian floats.
    const std::string header = "PF\n150 231\n-1.0\n";
    // Asserted, since the comparisons below index into the file by these sizes.
    ASSERT_EQ(pfm.size(), header.size() + (size_t)image.GetSize());
    EXPECT_EQ(std::string(pfm.begin(), pfm.begin() + header.size()), header);
    // Bottom row first.
    EXPECT_EQ(std::memcmp(pfm.data() + header.size(), image.GetPixel(0, 230), (size_t)image.GetPitch()), 0);
    // Row 0, the top one, fills the file's last pitch bytes.
    EXPECT_EQ(std::memcmp(pfm.data() + pfm.size() - image.GetPitch(), image.GetPixel(0, 0), (size_t)image.GetPitch()),
              0);
}

TEST_F(FileCommands, MeshInfoAndConversionCountAsTheProgramLoads) {
    const ToolRun info = RunTool(dir, "mesh-info " + TestData("x/assimp-Testwuson.X"));
    ASSERT_EQ(info.code, 0) << info.err;
    // Three indices a face: 3732 * 3 = 11196.
    EXPECT_NE(info.out.find("faces: 3732\nvertices: 3205\nindices: 11196\n"), std::string::npos) << info.out;
    ASSERT_EQ(RunTool(dir, "mesh-to-pvi " + TestData("x/assimp-test_cube_binary.x") + " " + dir.File("c.pvi")).code, 0);
    PRIMDATA data;
    ASSERT_EQ(ReadPVIFile(dir.File("c.pvi").c_str(), &data), S_OK);
    // Four vertices for each of the cube's 6 sides rather than 8 shared corners; two triangles a
    // side give 12 faces and 36 indices.
    EXPECT_EQ(data.dwNumVertices, 24u);
    EXPECT_EQ(data.dwNumFaces, 12u);
    EXPECT_EQ(data.dwNumIndices, 36u);
    EXPECT_EQ(data.dwStride, 24u);
    const ToolRun hdr = RunTool(dir, "hdr-info " + TestData("hdr/radiance-alberta.hdr"));
    // The counts add up to the picture's 231 rows: 12 + 219.
    EXPECT_NE(hdr.out.find("scanlines: 0 run-length, 12 flat, 219 flat with old-style repeats, 0 failed"),
              std::string::npos)
        << hdr.out;
    const ToolRun dds = RunTool(dir, "dds-info " + TestData("dds/magnum-rgba8unorm-cube.dds"));
    EXPECT_NE(dds.out.find("cube map: yes"), std::string::npos) << dds.out;
}

namespace {
class MeshFileCommands : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(ToolPath())) GTEST_SKIP() << "glimmerfall-tool is not built";
    }
    ScratchDir dir;
};
}  // namespace

TEST_F(MeshFileCommands, EveryMeshFormatIsCountedAndConvertedAndDamageIsOneLine) {
    for (const MeshFileCase& c : OctahedronFiles()) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.Write(c.name, c.bytes);
        const ToolRun info = RunTool(dir, "mesh-info '" + file + "'");
        ASSERT_EQ(info.code, 0) << info.err;
        // Compared from the start of the output, so "18 faces, " would not pass.
        EXPECT_EQ(info.out.compare(0, 9, "8 faces, "), 0) << info.out;
        const std::string pvi = dir.File(c.name + ".pvi");
        const ToolRun convert = RunTool(dir, "mesh-to-pvi '" + file + "' '" + pvi + "'");
        ASSERT_EQ(convert.code, 0) << convert.err;
        EXPECT_NE(convert.out.find(": 8 faces, "), std::string::npos) << convert.out;
        PRIMDATA data;
        ASSERT_EQ(ReadPVIFile(pvi.c_str(), &data), S_OK);
        EXPECT_EQ(data.dwNumFaces, 8u);
        EXPECT_EQ(data.dwStride, 24u);

        const ToolRun damaged = RunTool(dir, "mesh-info '" + dir.Write("damaged_" + c.name, c.damaged) + "'");
        EXPECT_EQ(damaged.code, 1);
        // Empty text would pass here, but not the check for the file's name that follows.
        EXPECT_EQ(damaged.err.find('\n'), damaged.err.size() - 1) << damaged.err;
        EXPECT_NE(damaged.err.find("damaged_" + c.name + ": "), std::string::npos) << damaged.err;
    }
    // More vertices than a .pvi file's 16-bit indices address: counted, not converted.
    const std::string big = dir.Write("dome.ply", DomeGridPly(300, 299));
    const ToolRun info = RunTool(dir, "mesh-info '" + big + "'");
    ASSERT_EQ(info.code, 0) << info.err;
    // 300 * 300 = 90000 vertices, and two triangles for each of 300 * 299 cells make 179400 faces.
    EXPECT_EQ(info.out.compare(0, 29, "179400 faces, 90000 vertices\n"), 0) << info.out;
    const ToolRun convert = RunTool(dir, "mesh-to-pvi '" + big + "' '" + dir.File("dome.pvi") + "'");
    EXPECT_EQ(convert.code, 1);
    EXPECT_NE(convert.err.find("90000 vertices: a .pvi file addresses at most 65536 with its 16-bit indices"),
              std::string::npos)
        << convert.err;
    // A refused conversion must not leave an output file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("dome.pvi")));
}
