// --screenshot FILE.pfm / FILE.hdr: the HDR scene (render texture 0) in linear float RGB. Every
// variant's encoding (float, RGBS16, RGBE8Q) decodes to the same scene; the .pfm rows run
// bottom to top and the .hdr rows top to bottom, so the two files agree only the right way up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "content/hdr_image.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

namespace {
constexpr int kWidth = 64, kHeight = 48;
const std::string kHeader = "PF\n64 48\n-1.0\n";

// Row 0 the top, as the program holds it; empty when the file is not a 64 × 48 PFM.
std::vector<float> ReadPfmTopFirst(const std::string& path) {
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    const size_t nFloats = size_t(kWidth) * kHeight * 3;
    if (bytes.size() != kHeader.size() + nFloats * 4 || std::string(bytes.begin(), bytes.begin() + 14) != kHeader)
        return {};
    std::vector<float> rgb(nFloats);
    for (int row = 0; row < kHeight; ++row)
        for (int i = 0; i < kWidth * 3; ++i) {
            const unsigned char* p = &bytes[kHeader.size() + (size_t(kHeight - 1 - row) * kWidth * 3 + i) * 4];
            const std::uint32_t bits = p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
            std::memcpy(&rgb[size_t(row) * kWidth * 3 + i], &bits, 4);
        }
    return rgb;
}

// The share of channels that differ by more than the relative tolerance (plus a small floor).
double ShareDiffering(const std::vector<float>& a, const std::vector<float>& b, double tolerance) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > tolerance * std::max(std::fabs(a[i]), std::fabs(b[i])) + 0.002) ++n;
    return double(n) / double(a.size());
}

class HdrScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(ProgramPath())) GTEST_SKIP() << "glimmerfall is not built";
    }
    // No depth of field: the packed variants have none, and the float one must show the same.
    ProgramRun Shoot(const std::string& profile, const std::string& file) const {
        return RunProgram(
            GF_BINARY_DIR,
            "--headless --size 64x48 --frames 8 --seed 1 --still --no-auto-demo --dof 0 --device-profile " + profile +
                " --screenshot '" + file + "'",
            m_dir.File("stderr.txt"));
    }
    ScratchDir m_dir;
};

TEST_F(HdrScreenshotTest, EveryEncodingDecodesToTheSameScene) {
    const std::string reference = m_dir.File("full-float.pfm");
    ASSERT_EQ(Shoot("full-float", reference).code, 0);
    const std::vector<float> expected = ReadPfmTopFirst(reference);
    ASSERT_FALSE(expected.empty());
    double sum = 0;
    for (float v : expected) {
        ASSERT_TRUE(std::isfinite(v) && v >= 0.0f) << v;
        sum += v;
    }
    EXPECT_GT(sum / expected.size(), 0.01);  // a lit scene, not a cleared target
    // RGBS16 keeps about 16 bits of the length; RGBE8Q's exponent steps are 8 %, its mantissas 1/256.
    const struct {
        const char* profile;
        double tolerance;
    } cases[] = {{"rgba16-only", 0.01}, {"rgba8-only", 0.03}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        const std::string file = m_dir.File(std::string(c.profile) + ".pfm");
        ASSERT_EQ(Shoot(c.profile, file).code, 0);
        const std::vector<float> actual = ReadPfmTopFirst(file);
        ASSERT_EQ(actual.size(), expected.size());
        EXPECT_LT(ShareDiffering(actual, expected, c.tolerance), 0.02);
    }
}

TEST_F(HdrScreenshotTest, RadiancePictureMatchesThePfmTheRightWayUp) {
    const std::string pfm = m_dir.File("scene.pfm"), hdr = m_dir.File("scene.hdr");
    ASSERT_EQ(Shoot("full-float", pfm).code, 0);
    ASSERT_EQ(Shoot("full-float", hdr).code, 0);
    const std::vector<float> top = ReadPfmTopFirst(pfm);
    ASSERT_FALSE(top.empty());
    CHDRImage image;
    ASSERT_TRUE(SUCCEEDED(image.LoadRadiance(hdr.c_str())));
    ASSERT_EQ(image.GetWidth(), UINT(kWidth));
    ASSERT_EQ(image.GetHeight(), UINT(kHeight));
    std::vector<float> radiance(top.size()), flipped(top.size());
    for (int y = 0; y < kHeight; ++y) {
        std::memcpy(&radiance[size_t(y) * kWidth * 3], image.GetPixel(0, UINT(y)), kWidth * 3 * sizeof(float));
        std::memcpy(&flipped[size_t(kHeight - 1 - y) * kWidth * 3], &top[size_t(y) * kWidth * 3],
                    kWidth * 3 * sizeof(float));
    }
    EXPECT_LT(ShareDiffering(radiance, top, 0.01), 0.001);    // RGBE keeps 8 bits of mantissa
    EXPECT_GT(ShareDiffering(radiance, flipped, 0.01), 0.2);  // the scene is not symmetric
}
}  // namespace
