/*
 * Encodes float images as Radiance data and checks them at three levels: single pixels against
 * bytes worked out by hand, the header with the start of the first scanline, and whole images
 * saved to a scratch directory and loaded again through CHDRImage. The first two pin the byte
 * layout, the last shows that writer and reader agree on it.
 */
#include "content/radiance_writer.h"

#include "content/hdr_image.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The largest channel sets the shared exponent. 1.0 is 0.5 * 2^1, so the last byte is 1 + 128 =
// 129 and channels scale by 256 / 2: 128, 64, 32. 12000 lies below 2^14, which gives 142 and a
// scale of 1/64; 187.5 and 93.75 are cut to 187 and 93, not rounded. Negative channels become 0.
TEST(RadianceWriter, EncodesSharedExponentPixels) {
    const struct {
        float r, g, b;
        BYTE expected[4];
    } cases[] = {
        {1.0f, 0.5f, 0.25f, {128, 64, 32, 129}}, {0.0f, 0.0f, 0.0f, {0, 0, 0, 0}},
        {-1.0f, 2.0f, 0.0f, {0, 128, 0, 130}},   {12000.0f, 0.0f, 6000.0f, {187, 0, 93, 142}},
        {1e-33f, 0.0f, 0.0f, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        BYTE out[4];
        EncodeRGBE(out, c.r, c.g, c.b);
        EXPECT_EQ(std::memcmp(out, c.expected, 4), 0) << c.r << "," << c.g << "," << c.b << " -> " << (int)out[0] << " "
                                                      << (int)out[1] << " " << (int)out[2] << " " << (int)out[3];
    }
}

TEST(RadianceWriter, HeaderAndScanlineForms) {
    const struct {
        UINT width;
        bool separated;
    } cases[] = {{7, false}, {8, true}, {300, true}};
    for (const auto& c : cases) {
        std::vector<float> rgb(c.width * 2 * 3, 1.0f);
        const std::vector<std::uint8_t> bytes = EncodeRadiance(c.width, 2, rgb.data());
        const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X " + std::to_string(c.width) + "\n";
        ASSERT_GT(bytes.size(), header.size());
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + header.size()), header);
        const std::uint8_t* line = &bytes[header.size()];
        if (c.separated) {
            EXPECT_EQ(line[0], 2);
            EXPECT_EQ(line[1], 2);
            // The width is stored high byte first; 300 is 1 and 44, so this case needs both bytes.
            EXPECT_EQ(line[2] * 256 + line[3], (int)c.width);
        } else {
            EXPECT_EQ(bytes.size(), header.size() + c.width * 2 * 4);
            // A pixel of ones encodes as 128, 128, 128, 129, so a flat line starts with its red
            // byte and not with the marker 2.
            EXPECT_EQ(line[0], 128);
        }
    }
}

// Written and read back through the program's reader: flat scanlines (width 7), and run-length
// scanlines with long runs (over 127 equal bytes) and long literal stretches (over 128).
TEST(RadianceWriter, ReadsBackThroughTheRadianceReader) {
    ScratchDir dir;
    for (UINT width : {7u, 8u, 300u}) {
        const UINT height = 5;
        std::vector<float> rgb(width * height * 3);
        // Row 1 is constant and row 2 turns to zero past the middle, which gives the long runs at
        // width 300; the other rows vary from pixel to pixel.
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                for (UINT c = 0; c < 3; ++c)
                    rgb[(y * width + x) * 3 + c] = y == 1 ? 2.0f
                                                   : y == 2 && x > width / 2
                                                       ? 0.0f
                                                       : 0.001f +
                                                             (float)((x * 7 + y * 13 + c * 29) % 97) * (c + 1) * 30.0f;
        const std::string path = dir.File("w" + std::to_string(width) + ".hdr");
        ASSERT_EQ(SaveRadiance(path, width, height, rgb.data()), S_OK);
        CHDRImage image;
        ASSERT_EQ(image.LoadRadiance(path.c_str()), S_OK);
        ASSERT_EQ(image.GetWidth(), width);
        ASSERT_EQ(image.GetHeight(), height);
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                const float* read = reinterpret_cast<const float*>(image.GetPixel(x, y));
                const float* written = &rgb[(y * width + x) * 3];
                // All three channels share the exponent of the largest. Its mantissa is at least
                // one half, so one step of 1/256 is at most largest / 128, even for a much smaller
                // channel.
                const float largest = std::max(written[0], std::max(written[1], written[2]));
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(read[c], written[c], largest / 128.0f)
                        << width << ": " << x << "," << y << " channel " << c;
            }
    }
}

}  // namespace
