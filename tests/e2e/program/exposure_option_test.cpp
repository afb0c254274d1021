// --exposure: a fixed exposure in stops replaces the automatic one from the first frame, so a
// stop more shows a brighter picture of the same scene; values outside the lens's range fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/d3dx/image_file.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

namespace {
// Mean 8-bit level of a saved PNG, -1 when it cannot be read.
double MeanLevel(const std::string& path) {
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    TextureImage image;
    // An unreadable or undecodable file gives -1, a level no real picture can have.
    std::string reason;
    if (bytes.empty() || !DecodePicture(bytes.data(), bytes.size(), D3DXIFF_PNG, &image, &reason)) return -1;
    const std::vector<BYTE>& texels = image.Surface(0, 0);
    double sum = 0;
    // Texels are four bytes each and the fourth is left out. One texel of 30, 60, 90 sums to 180,
    // and 180 / 3 gives a level of 60.
    for (size_t i = 0; i + 3 < texels.size(); i += 4) sum += texels[i] + texels[i + 1] + texels[i + 2];
    return sum / (3.0 * image.width * image.height);
}

class ExposureOptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests start the built program as a separate process, so they are skipped when it is
        // not there.
        if (!std::filesystem::exists(ProgramPath())) GTEST_SKIP() << "glimmerfall is not built";
    }
    ProgramRun Run(const std::string& args) const { return RunProgram(GF_BINARY_DIR, args, dir.File("stderr.txt")); }
    ScratchDir dir;
};

TEST_F(ExposureOptionTest, MoreStopsShowABrighterPicture) {
    // Starting at -1 makes the first picture's mean have to exceed 4. That also fails a picture
    // that could not be read, since its -1 is not above 4.
    double previous = -1;
    for (const char* stops : {"-4", "-2", "0"}) {
        SCOPED_TRACE(stops);
        const std::string shot = dir.File(std::string("exposure") + stops + ".png");
        // The still scene, fixed seed and missing overlay leave the exposure as the only
        // difference between the three runs.
        const ProgramRun run = Run(
            "--headless --size 96x72 --frames 6 --still --no-auto-demo --no-overlay --seed 2 "
            "--exposure " +
            std::string(stops) + " --screenshot '" + shot + "'");
        ASSERT_EQ(run.code, 0) << run.err;
        const double mean = MeanLevel(shot);
        // Each picture must be more than 5 levels brighter than the last, so a tiny difference
        // does not pass.
        EXPECT_GT(mean, previous + 5.0);
        previous = mean;
    }
}

TEST_F(ExposureOptionTest, ValuesOutsideTheLensRangeExitWithCodeTwo) {
    struct Case {
        const char* value;
        // Both ends of the range, -8 and 4, are accepted, and "auto" in either case. Refused are
        // values just outside the range, a word, and "1e", which starts like a number but is not a
        // whole one.
        int code;
    } cases[] = {{"auto", 0}, {"AUTO", 0}, {"4", 0}, {"-8", 0}, {"4.5", 2}, {"-9", 2}, {"bright", 2}, {"1e", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const ProgramRun run = Run(std::string("--headless --size 32x24 --frames 1 --exposure ") + c.value);
        EXPECT_EQ(run.code, c.code) << run.err;
        // Accepted values have no error text to look for.
        if (c.code != 2) continue;
        // The message must repeat the value as it was typed and name the allowed range. It is
        // searched for within the error output, so other lines there do not matter.
        const std::string expected = "glimmerfall: --exposure: '" + std::string(c.value) +
                                     "' is not allowed; use \"auto\" or stops -8..4";
        EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
    }
}
}  // namespace
