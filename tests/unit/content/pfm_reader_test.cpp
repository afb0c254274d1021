// Portable float maps read: byte orders, grey maps, rows turned round, hostile headers refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "content/pfm_reader.h"
#include "content/pfm_writer.h"

namespace {

// Builds a file by hand, so the reader can be tried on headers and byte orders other than the
// writer's. The floats are copied in the machine's own order, taken to be little-endian, and
// reversed for big-endian files.
std::vector<BYTE> Bytes(const std::string& header, const std::vector<float>& values, bool bigEndian) {
    std::vector<BYTE> bytes(header.begin(), header.end());
    for (float v : values) {
        BYTE b[4];
        std::memcpy(b, &v, 4);
        if (bigEndian) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
        bytes.insert(bytes.end(), b, b + 4);
    }
    return bytes;
}

TEST(PfmReader, ReadsWhatTheWriterWritesTopRowFirst) {
    const std::vector<float> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 2 x 2, row 0 first
    // Distinct values expose a swapped row or channel: the writer stores the bottom row first and
    // the reader has to turn the rows back.
    const std::vector<BYTE> bytes = EncodePfm(2, 2, rgb.data());
    UINT w = 0, h = 0;
    std::vector<float> out;
    const char* reason = nullptr;
    ASSERT_EQ(DecodePfm(bytes.data(), bytes.size(), &w, &h, &out, &reason), S_OK);
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(out, rgb);
}

TEST(PfmReader, BigEndianAndGreyMapsAndUnusableValues) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // File rows run bottom to top: the last row of the file is the picture's top row.
    const std::vector<BYTE> big = Bytes("PF\n1 2\n1.0\n", {1, 2, 3, 4, 5, 6}, true);
    // A negative scale marks little-endian data and a positive one big-endian. Spaces may part the
    // header fields as well as line ends. Each grey value is repeated in three channels, so two
    // pixels give six floats.
    const std::vector<BYTE> grey = Bytes("Pf 2 1 -1\n", {0.5f, -2.0f}, false);
    const std::vector<BYTE> odd = Bytes("PF\n1 1\n-1\n", {inf, nan, 7}, false);
    UINT w, h;
    std::vector<float> out;
    const char* reason = nullptr;
    ASSERT_EQ(DecodePfm(big.data(), big.size(), &w, &h, &out, &reason), S_OK);
    EXPECT_EQ(out, (std::vector<float>{4, 5, 6, 1, 2, 3}));
    ASSERT_EQ(DecodePfm(grey.data(), grey.size(), &w, &h, &out, &reason), S_OK);
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 0.5f, 0, 0, 0})) << "negative values become 0";
    ASSERT_EQ(DecodePfm(odd.data(), odd.size(), &w, &h, &out, &reason), S_OK);
    EXPECT_EQ(out, (std::vector<float>{0, 0, 7})) << "infinities and NaN become 0";
}

TEST(PfmReader, BrokenFilesAreRefusedWithAReason) {
    // Each row breaks one thing. A width of 99999999 is refused as a dimension, whereas 16000000
    // passes that check and fails on the product of both sides. The header ending in "-1" lacks
    // the white space that must follow the scale. A 2 x 2 picture needs 12 floats, so 6 stop
    // short.
    const struct {
        std::vector<BYTE> bytes;
        const char* reason;
    } cases[] = {
        {Bytes("P6\n1 1\n255\n", {}, false), "not a portable float map (no PF or Pf header)"},
        {Bytes("PF\n0 1\n-1\n", {1, 2, 3}, false), "the header has no positive width and height"},
        {Bytes("PF\n1 x\n-1\n", {1, 2, 3}, false), "the header has no positive width and height"},
        {Bytes("PF\n99999999 1\n-1\n", {}, false), "the header has no positive width and height"},
        {Bytes("PF\n1 1\n0\n", {1, 2, 3}, false), "the header has no byte-order scale"},
        {Bytes("PF\n1 1\n-1", {}, false), "the file ends in the header"},
        {Bytes("PF\n2 2\n-1\n", {1, 2, 3, 4, 5, 6}, false), "the file ends before the last row"},
        {Bytes("PF\n16000000 16000000\n-1\n", {}, false), "the picture is larger than the reader allows"},
    };
    for (const auto& c : cases) {
        UINT w = 0, h = 0;
        // Must be left empty on failure, so no partial picture reaches a caller that overlooks the
        // result.
        std::vector<float> out;
        const char* reason = nullptr;
        EXPECT_EQ(DecodePfm(c.bytes.data(), c.bytes.size(), &w, &h, &out, &reason), E_FAIL) << c.reason;
        EXPECT_STREQ(reason, c.reason);
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
