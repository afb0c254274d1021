// The Radiance reader against real pictures written by other programs.
#include "content/hdr_image.h"
#include "platform/os/debug_output.h"
#include "tests/support/scratch_dir.h"
#include "tests/unit/content/reference_rgbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string HdrDir() { return std::string(GF_TESTDATA_DIR) + "/hdr"; }

struct FileCase {
    const char* name;
    bool loads;
    unsigned width, height;  // scanline length, scanline count
};

// Rows that must fail carry 0, 0 as their size, which the test does not read.
const FileCase kFiles[] = {
    {"radiance-alberta.hdr", true, 150, 231},
    {"radiance-pine.hdr", true, 150, 150},
    {"radiance-richgrove.hdr", true, 152, 225},
    {"radiance-pinebark.hdr", true, 111, 169},
    {"radiance-podlife.hdr", true, 150, 150},
    {"radiance-rgbw.pic", true, 400, 100},
    {"radiance-macbeth_spec.pic", true, 512, 408},
    {"radiance-Earth.hdr", true, 512, 256},
    {"radiance-brickweave.hdr", true, 256, 256},
    {"radiance-v_gradient.hdr", true, 128, 128},
    {"radiance-dielectric_def.hdr", true, 128, 128},
    {"imagers-image1.hdr", true, 128, 85},
    {"imagers-rgbr4x4.hdr", true, 4, 4},
    {"imagers-scale.hdr", true, 256, 8},
    {"kde-orientation1.hdr", true, 480, 160},
    {"kde-orientation4.hdr", true, 480, 160},
    {"kde-orientation5.hdr", true, 160, 480},
    {"kde-orientation7.hdr", true, 160, 480},
    {"kde-rgb-landscape.hdr", true, 64, 32},
    {"kde-fake_earth.hdr", true, 32, 32},
    {"hdrify-blouberg_sunrise_2_1k.hdr", true, 1024, 512},
    {"hdrify-pedestrian_overpass_1k.hdr", true, 1024, 512},
    {"hdrify-rainbow.hdr", true, 16, 16},
    {"oiio-seed.hdr", true, 64, 64},
    {"imagers-overexposed_gradient.hdr", true, 20, 12},
    {"radiance-cloudEarth.hdr", true, 640, 320},
    {"oiio-bomb-40000.hdr", false, 0, 0},
    {"vips-t00740_tr1_segm.hdr", false, 0, 0},
};

}  // namespace

// Each file is decoded twice, by CHDRImage and from its raw bytes by the reference decoder, and
// the results are compared pixel by pixel. Files that must be refused are checked for their error
// code, an image still without a format, and a message naming the file.
TEST(RadianceFiles, EveryPictureDecodesAsAnIndependentDecoderReadsIt) {
    if (!std::filesystem::is_directory(HdrDir())) GTEST_SKIP() << "no test data at " << HdrDir();
    SetDebugOutputToStderr(false);
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.name);
        const std::string path = HdrDir() + "/" + c.name;
        CHDRImage image;
        // Messages gather across loads, so they are cleared here to make the checks below speak of
        // this file alone.
        ClearDebugOutput();
        const HRESULT hr = image.LoadRadiance(path.c_str());
        if (!c.loads) {
            EXPECT_EQ(hr, E_FAIL);
            EXPECT_EQ(image.GetFormat(), HDRFMT_NONE);
            ASSERT_FALSE(DebugOutputTexts().empty());
            EXPECT_NE(DebugOutputTexts().back().find(c.name), std::string::npos) << "the reason names the file";
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(DebugOutputTexts().empty()) << DebugOutputTexts().front();
        // Format and size are asserted rather than expected because the loop below indexes both
        // buffers by them.
        ASSERT_EQ(image.GetFormat(), HDRFMT_RGB32F);
        ASSERT_EQ(image.GetWidth(), c.width);
        ASSERT_EQ(image.GetHeight(), c.height);
        const ReferencePicture ref = DecodeReferenceRadiance(ReadFileBytes(path));
        ASSERT_TRUE(ref.ok);
        ASSERT_EQ(ref.width, c.width);
        ASSERT_EQ(ref.height, c.height);
        const float* px = (const float*)image.GetData();
        size_t mismatches = 0;
        // Pixel i starts at float 3 * i in the image but at byte 4 * i in the reference, which
        // keeps the shared exponent as a fourth byte.
        for (size_t i = 0; i < (size_t)c.width * c.height; ++i) {
            const std::uint8_t* q = &ref.rgbe[4 * i];
            // Exact comparison is fair: byte + 0.5 needs at most nine significant bits and the
            // rest is a power of two, so a float holds the result without rounding. The counter
            // rises only on a difference, and only the first five are reported one by one while
            // the total is still checked afterwards.
            for (int ch = 0; ch < 3; ++ch)
                if (px[3 * i + ch] != ReferenceChannel(q[ch], q[3]) && mismatches++ < 5)
                    ADD_FAILURE() << "pixel " << i << " channel " << ch;
        }
        EXPECT_EQ(mismatches, 0u);
    }
    SetDebugOutputToStderr(true);
}

TEST(RadianceFiles, BombFailsWithoutTouchingTheImage) {
    if (!std::filesystem::is_directory(HdrDir())) GTEST_SKIP() << "no test data at " << HdrDir();
    SetDebugOutputToStderr(false);
    CHDRImage image;
    // The image gets a size of its own first, so that a failed load which resets or resizes it
    // would show. A fresh image could not tell the two apart.
    ASSERT_EQ(image.Allocate(HDRFMT_RGB32F, 3, 2), S_OK);
    ClearDebugOutput();
    EXPECT_EQ(image.LoadRadiance((HdrDir() + "/oiio-bomb-40000.hdr").c_str()), E_FAIL);
    EXPECT_EQ(image.GetWidth(), 3u);  // left as it was
    EXPECT_EQ(image.GetHeight(), 2u);
    ASSERT_FALSE(DebugOutputTexts().empty());
    EXPECT_NE(DebugOutputTexts().back().find("the picture is larger than the reader allows"), std::string::npos);
    SetDebugOutputToStderr(true);
}
