// DecodeHdrTexels: every render-target encoding decodes to the value the processor-side packers
// (or the float formats themselves) stored, within what the encoding keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "content/rgbe.h"
#include "hdr/hdr_picture.h"
#include "platform/d3dx/pixel_format.h"

namespace {
// The rows cover fractions, a zero channel beside bright ones, values far above 1 and plain black.
const float kValues[][3] = {{0.25f, 0.5f, 1.0f}, {12.0f, 3.0f, 0.0f}, {900.0f, 1500.0f, 40.0f}, {0, 0, 0}};

// Packs one texel the way each format stores it. The constants passed to the two packers must
// agree with what DecodeHdrTexels undoes, or the round trip below fails.
std::vector<BYTE> Encode(D3DFORMAT format, const float v[3]) {
    std::vector<BYTE> texel(BytesPerTexel(format));
    if (format == D3DFMT_A8R8G8B8) {
        EncodeE8R8G8B8(texel.data(), v[0], v[1], v[2], 1.08f, 128.0f);
    } else if (format == D3DFMT_A16B16G16R16) {
        WORD words[4];
        EncodeM16B16G16R16(words, v[0], v[1], v[2], 1.0f, 16384.0f);
        std::memcpy(texel.data(), words, sizeof words);
    } else {
        const D3DXVECTOR4 rgba(v[0], v[1], v[2], 1.0f);
        EncodeTexels(format, &rgba, 1, texel.data());
    }
    return texel;
}

struct FormatCase {
    D3DFORMAT format;
    // The tolerance scales with the brightest channel: for 900, 1500, 40 in D3DFMT_A8R8G8B8 it is
    // 0.01 x 1500 = 15 for each channel, even the dark one.
    float relative;  // of the largest channel
};
const FormatCase kFormats[] = {
    {D3DFMT_A32B32G32R32F, 0.0f},
    {D3DFMT_A16B16G16R16F, 0.001f},
    {D3DFMT_A16B16G16R16, 0.002f},  // RGBS16
    {D3DFMT_A8R8G8B8, 0.01f},       // RGBE8Q
};

TEST(HdrPicture, EachEncodingDecodesWhatWasStored) {
    for (const FormatCase& c : kFormats) {
        for (const auto& v : kValues) {
            SCOPED_TRACE(testing::Message()
                         << "format " << c.format << " value " << v[0] << " " << v[1] << " " << v[2]);
            const std::vector<BYTE> texel = Encode(c.format, v);
            // No expected value is negative, so a channel the decoder failed to write would be
            // noticed.
            float rgb[3] = {-1, -1, -1};
            ASSERT_TRUE(DecodeHdrTexels(c.format, texel.data(), 1, rgb));
            const float largest = std::fmax(v[0], std::fmax(v[1], v[2]));
            // The small constant leaves a margin where the relative part is zero, as for black.
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(rgb[i], v[i], c.relative * largest + 1e-6f) << i;
        }
    }
}

TEST(HdrPicture, FormatsWithoutAnEncodingAreRefused) {
    const BYTE texel[4] = {};
    float rgb[3];
    EXPECT_FALSE(DecodeHdrTexels(D3DFMT_X8R8G8B8, texel, 1, rgb));
    EXPECT_FALSE(DecodeHdrTexels(D3DFMT_A4R4G4B4, texel, 1, rgb));
}
}  // namespace
