// The whole program, headless: the default start-up picture, the device profiles' pictures
// against the full-float one, and the command line's exit codes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/d3dx/image_file.h"
#include "tests/support/picture_compare.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/xvfb_display.h"

namespace {
// Runs the program in the build directory (its media directory is "media" there).
ProgramRun RunProgram(const ScratchDir& dir, const std::string& args) {
    return ::RunProgram(GF_BINARY_DIR, args, dir.File("stderr.txt"));
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(ProgramPath())) GTEST_SKIP() << "glimmerfall is not built";
    }
    ScratchDir dir;
};

TEST_F(ProgramTest, DefaultHeadlessRunShowsTheSphereInTheDefaultEnvironment) {
    const std::string shot = dir.File("out.png");
    ProgramRun run = RunProgram(dir, "--headless --frames 30 --screenshot '" + shot + "'");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err.find("WORN: "), std::string::npos) << run.err;
    Picture p = ReadPicture(shot);
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    // Exposed for the scene: neither black nor washed out.
    const double mean = p.Mean(0, 0, 640, 480);
    EXPECT_GT(mean, 40.0);
    EXPECT_LT(mean, 200.0);
    // The default sphere is the planet at the centre (still coming into focus after 1.5 s);
    // the corners show the surroundings, which differ from it.
    const double centre = p.Mean(280, 200, 360, 280);
    const double corner = p.Mean(0, 400, 60, 480);
    EXPECT_GT(std::fabs(centre - corner), 20.0) << centre << " " << corner;
    EXPECT_FALSE(std::filesystem::exists(shot + ".part"));
}

TEST_F(ProgramTest, WindowedRunRendersItsFramesAndSavesTheLastOne) {
    XvfbDisplay display;
    std::string whyNot;
    if (!display.Start(&whyNot)) GTEST_SKIP() << whyNot;
    const std::string shot = dir.File("window.bmp");
    ProgramRun run = RunProgram(dir, "--frames 10 --frame-step 0.05 --no-overlay --screenshot '" + shot + "'");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err.find("WORN: "), std::string::npos) << run.err;
    const std::vector<unsigned char> bytes = ReadFileBytes(shot);
    TextureImage image;
    std::string reason;
    ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), D3DXIFF_BMP, &image, &reason)) << reason;
    // The back buffer is the client area, below the menu bar.
    EXPECT_EQ(image.width, 640u);
    EXPECT_LT(image.height, 480u);
    EXPECT_GT(image.height, 440u);
}

TEST_F(ProgramTest, PackedEncodingsShowTheSamePictureAsFloatTargets) {
    auto Shoot = [&](const std::string& profile) {
        const std::string shot = dir.File(profile + ".png");
        // The packed variants have no depth of field; the orbits are seeded alike; the overlay
        // names each variant's formats and options, so it is left out.
        ProgramRun run =
            RunProgram(dir,
                       "--headless --size 320x240 --frames 30 --still --no-auto-demo --no-overlay --dof 0 --seed 7 "
                       "--device-profile " +
                           profile + " --screenshot '" + shot + "'");
        EXPECT_EQ(run.code, 0) << profile << ": " << run.err;
        EXPECT_EQ(run.err.find("WORN: "), std::string::npos) << run.err;
        return ReadPicture(shot);
    };
    const Picture reference = Shoot("full-float");
    ASSERT_EQ(reference.width, 320);
    // RGBS16 keeps about 16 bits within its range (only the brightest highlights clip); RGBE8Q
    // about 7 bits of mantissa, whose steps show after filtering and exposure as a few levels of
    // the 8-bit picture.
    struct Case {
        const char* profile;
        double maxMeanDiff;
        int maxLargeDiffPercent;  // pixels differing by more than 24 levels
    } cases[] = {{"rgba16-only", 0.5, 1}, {"rgba8-only", 4.0, 2}, {"float-no-rgba16-cube", 4.0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        const Picture p = Shoot(c.profile);
        ASSERT_EQ(p.rgb.size(), reference.rgb.size());
        double diff = 0;
        int large = 0;
        for (size_t i = 0; i < p.rgb.size(); ++i) {
            const int d = std::abs(int(p.rgb[i]) - int(reference.rgb[i]));
            diff += d;
            large += d > 24;
        }
        EXPECT_LT(diff / p.rgb.size(), c.maxMeanDiff);
        EXPECT_LE(100.0 * large / p.rgb.size(), c.maxLargeDiffPercent);
    }
}

TEST_F(ProgramTest, InformationalOptionsAndBadValuesExitWithTheirCodes) {
    struct Case {
        const char* args;
        int code;
        const char* out;  // a piece of standard output
        const char* err;  // a piece of standard error
    } cases[] = {
        {"--help", 0, "--headless", ""},
        {"--version", 0, "glimmerfall ", ""},
        {"--device-profile list", 0, "rgba8-only", ""},
        {"--material Bronze", 2, "", "glimmerfall: --material: 'Bronze' is not allowed"},
        {"--size 10x10", 2, "", "glimmerfall: --size: "},
        {"--frobnicate", 2, "", "unknown option '--frobnicate'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ProgramRun run = RunProgram(dir, c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        if (c.code == 2) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
    }
}

TEST_F(ProgramTest, AMissingModelOrEnvironmentKeepsTheDefaults) {
    const std::string shot = dir.File("fallback.png");
    ProgramRun run = RunProgram(dir,
                                "--headless --size 160x120 --frames 20 --model nowhere.pvi --environment "
                                "nowhere.lem --screenshot '" +
                                    shot + "'");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("--model: 'nowhere.pvi' cannot be loaded"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--environment: 'nowhere.lem' cannot be loaded"), std::string::npos) << run.err;
    EXPECT_GT(ReadPicture(shot).Mean(0, 0, 160, 120), 20.0);
}
}  // namespace
