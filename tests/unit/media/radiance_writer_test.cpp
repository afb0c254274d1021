#include "content/radiance_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(RadianceWriter, EncodesSharedExponentPixels) {
    const struct {
        float r, g, b;
        BYTE expected[4];
    } cases[] = {
        {1.0f, 0.5f, 0.25f, {128, 64, 32, 129}},
        {0.0f, 0.0f, 0.0f, {0, 0, 0, 0}},
        {-1.0f, 2.0f, 0.0f, {0, 128, 0, 130}},
        {12000.0f, 0.0f, 6000.0f, {187, 0, 93, 142}},
        {1e-33f, 0.0f, 0.0f, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        BYTE out[4];
        EncodeRGBE(out, c.r, c.g, c.b);
        EXPECT_EQ(std::memcmp(out, c.expected, 4), 0)
            << c.r << "," << c.g << "," << c.b << " -> " << (int)out[0] << " " << (int)out[1] << " " << (int)out[2] << " " << (int)out[3];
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
            EXPECT_EQ(line[2] * 256 + line[3], (int)c.width);
        } else {
            EXPECT_EQ(bytes.size(), header.size() + c.width * 2 * 4);
            EXPECT_EQ(line[0], 128);
        }
    }
}

}  // namespace
