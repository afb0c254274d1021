// --environment with an HDR picture: a latitude-longitude panorama lights the scene as its
// make-lem conversion does, is converted once into the user's data directory, and again only
// when the picture changes; a picture of no known layout is refused.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/radiance_writer.h"
#include "tests/support/picture_compare.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

namespace {

// A 2:1 panorama: blue sky brightening towards the zenith, a small sun far brighter than the
// sky, brown ground. `sunColumn` moves the sun round the horizon.
void WritePanorama(const std::string& path, int width, int height, int sunColumn) {
    std::vector<float> rgb((size_t)width * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float* p = &rgb[((size_t)y * width + x) * 3];
            const bool sky = y < height / 2;
            // The factor falls from 1 in row 0 towards 0 at the horizon: with height 128, row 32
            // gives 1 - 32/64 = 0.5 and red 0.2 + 0.15 = 0.35. Below the horizon it is zero or
            // negative, but the ground colours do not use it.
            const float up = 1.0f - (float)y / (height / 2);
            p[0] = sky ? 0.2f + 0.3f * up : 0.25f;
            p[1] = sky ? 0.35f + 0.4f * up : 0.16f;
            p[2] = sky ? 0.9f + 0.6f * up : 0.08f;
            const int dx = x - sunColumn, dy = y - height / 3;
            // A disc of radius 2, 13 texels, written over the sky colour. With height 128 its
            // centre is row 42, above the horizon at row 64. dx does not wrap round, so a column
            // within 2 of the edge would cut the disc.
            if (dx * dx + dy * dy <= 4) p[0] = 4000.0f, p[1] = 3600.0f, p[2] = 3000.0f;
        }
    // ASSERT_EQ needs a function returning void, and a failure here leaves only this helper: the
    // calling test goes on.
    ASSERT_EQ(SaveRadiance(path, (UINT)width, (UINT)height, rgb.data()), S_OK);
}

// The program inherits this process's environment, so an XDG_DATA_HOME inside the scratch
// directory sends its conversions there. GoogleTest builds a new fixture for every test, so no
// test sees another's conversions.
class PictureEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(ProgramPath())) GTEST_SKIP() << "glimmerfall is not built";
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // The text is copied because setenv may invalidate the pointer getenv returned. The flag
        // tells an unset variable from an empty one.
        if (xdg) m_xdg = xdg, m_hadXdg = true;
        setenv("XDG_DATA_HOME", dir.File("userdata").c_str(), 1);
    }
    void TearDown() override {
        if (m_hadXdg)
            setenv("XDG_DATA_HOME", m_xdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    // The fixed seed and still scene leave the light as the difference between two shots. The
    // single quotes let a path contain spaces, as "Sky Panorama.HDR" does.
    ProgramRun Render(const std::string& environment, const std::string& shot) const {
        return RunProgram(GF_BINARY_DIR,
                          "--headless --size 128x96 --frames 2 --still --no-auto-demo --no-overlay --seed 4 --glare 0 "
                          "--dof 0 --exposure -3 --environment '" +
                              environment + "' --screenshot '" + dir.File(shot) + "'",
                          dir.File("stderr.txt"));
    }
    std::vector<std::filesystem::path> Conversions() const {
        std::vector<std::filesystem::path> lems;
        const std::filesystem::path where = dir.File("userdata/glimmerfall/LightEnvironments");
        // directory_iterator throws on a missing directory, so that case gives an empty list
        // instead. The order of entries is unspecified: index the result only when it holds a
        // single file.
        if (std::filesystem::is_directory(where))
            for (const auto& entry : std::filesystem::directory_iterator(where))
                if (entry.path().extension() == ".lem") lems.push_back(entry.path());
        return lems;
    }
    ScratchDir dir;
    std::string m_xdg;
    bool m_hadXdg = false;
};

TEST_F(PictureEnvironmentTest, PanoramaLightsTheSceneAsItsMakeLemConversionAndIsConvertedOnce) {
    const std::string picture = dir.File("Sky Panorama.HDR");
    WritePanorama(picture, 256, 128, 96);

    ProgramRun run = Render(picture, "direct.png");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("Sky Panorama.HDR: converted into "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("cannot be loaded"), std::string::npos) << run.err;
    std::vector<std::filesystem::path> lems = Conversions();
    ASSERT_EQ(lems.size(), 1u);
    // Compared after the second open, to show that the file was not written again.
    const auto written = std::filesystem::last_write_time(lems[0]);

    // The same picture through the tool, loaded as a .lem file: the same light.
    const std::string tool = std::string(GF_BINARY_DIR) + "/tools/glimmerfall-tool";
    // The tool's file goes beside the user data directory, not into it, so Conversions() does not
    // count it.
    ASSERT_EQ(std::system(
                  ("'" + tool + "' make-lem '" + picture + "' -o '" + dir.File("sky.lem") + "' >/dev/null").c_str()),
              0);
    run = Render(dir.File("sky.lem"), "tool.png");
    ASSERT_EQ(run.code, 0) << run.err;
    const double difference = MeanPictureDifference(dir.File("direct.png"), dir.File("tool.png"));
    // The upper limit alone would accept a negative result, so that is ruled out first.
    EXPECT_GE(difference, 0.0);
    EXPECT_LT(difference, 0.5);
    // ... and not the default light environment's.
    run =
        RunProgram(GF_BINARY_DIR,
                   "--headless --size 128x96 --frames 2 --still --no-auto-demo --no-overlay --seed 4 --glare 0 --dof 0 "
                   "--exposure -3 --screenshot '" +
                       dir.File("default.png") + "'",
                   dir.File("stderr.txt"));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_GT(MeanPictureDifference(dir.File("direct.png"), dir.File("default.png")), 5.0);

    // A second open reuses the conversion.
    run = Render(picture, "again.png");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("Sky Panorama.HDR: converted before, using " + lems[0].string()), std::string::npos)
        << run.err;
    EXPECT_EQ(std::filesystem::last_write_time(lems[0]), written);
    EXPECT_LT(MeanPictureDifference(dir.File("direct.png"), dir.File("again.png")), 0.5);

    // A changed picture is converted anew.
    WritePanorama(picture, 256, 128, 200);
    // Sets the picture's time five seconds past the first conversion's, so that it is the later
    // one however quickly the test got here.
    std::filesystem::last_write_time(picture, written + std::chrono::seconds(5));
    run = Render(picture, "moved.png");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("Sky Panorama.HDR: converted into "), std::string::npos) << run.err;
    // The new conversion stands beside the old one instead of replacing it.
    EXPECT_EQ(Conversions().size(), 2u);
}

// At 100 × 77 the picture is not 2:1. The refusal is not fatal: the program still exits with 0,
// names the picture in its messages and leaves no .lem file behind.
TEST_F(PictureEnvironmentTest, PictureOfNoKnownLayoutIsRefusedAndTheDefaultStays) {
    const std::string picture = dir.File("odd.hdr");
    WritePanorama(picture, 100, 77, 10);
    const ProgramRun run = Render(picture, "odd.png");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("odd.hdr: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--environment: '" + picture + "' cannot be loaded; the default environment is shown"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(Conversions().empty());
}

}  // namespace
