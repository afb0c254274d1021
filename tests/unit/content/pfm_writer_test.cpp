// The PFM writer: the header, little-endian floats, and rows from the bottom to the top.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "content/pfm_writer.h"

namespace {
float FloatAt(const std::vector<std::uint8_t>& bytes, size_t offset) {
    const std::uint32_t bits = bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                               std::uint32_t(bytes[offset + 3]) << 24;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST(PfmWriter, HeaderThenLittleEndianRowsBottomFirst) {
    // 2 × 3 pixels, row 0 the top; each channel value names its row, column and channel.
    float rgb[3][2][3];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c) rgb[y][x][c] = 100.0f * y + 10.0f * x + c + 0.5f;
    const std::vector<std::uint8_t> bytes = EncodePfm(2, 3, &rgb[0][0][0]);
    const std::string header = "PF\n2 3\n-1.0\n";
    ASSERT_EQ(bytes.size(), header.size() + 2 * 3 * 3 * 4);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + header.size()), header);
    size_t at = header.size();
    for (int y = 2; y >= 0; --y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c, at += 4) EXPECT_EQ(FloatAt(bytes, at), rgb[y][x][c]) << y << x << c;
}

TEST(PfmWriter, EmptyPicturesAreRefused) {
    const float one[3] = {1, 1, 1};
    EXPECT_EQ(SavePfm("unused.pfm", 0, 1, one), E_INVALIDARG);
    EXPECT_EQ(SavePfm("unused.pfm", 1, 1, nullptr), E_INVALIDARG);
}
}  // namespace
