/*
 * Checks the conversions between float colours and three packed forms: RGBE decoding, and encoding
 * to E8R8G8B8 with an exponent base of 1.08 and to M16B16G16R16 with a shared multiplier. Fixed
 * tables pin exact bytes and the limits at black, very small and very large values. The round-trip
 * test decodes the packed values itself and bounds the error by the step size of each format.
 */
#include "content/rgbe.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Rgbe, DecodeRgbe) {
    struct Case {
        BYTE rgbe[4];
        float expected[3];
    };
    const Case cases[] = {
        {{128, 64, 32, 128}, {0.501953125f, 0.251953125f, 0.126953125f}},
        {{255, 0, 1, 0}, {0, 0, 0}},  // exponent 0 is black
        {{0, 0, 0, 1}, {0.5f * std::ldexp(1.0f, -135), 0.5f * std::ldexp(1.0f, -135), 0.5f * std::ldexp(1.0f, -135)}},
        {{255, 255, 255, 255},
         {255.5f * std::ldexp(1.0f, 119), 255.5f * std::ldexp(1.0f, 119), 255.5f * std::ldexp(1.0f, 119)}},
    };
    for (const Case& c : cases) {
        float out[3];
        DecodeRGBE(out, c.rgbe);
        // The expected values are exact in a float, as in 128.5 / 256 = 0.501953125, so no
        // tolerance is needed.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], c.expected[i]) << (int)c.rgbe[3];
    }
}

TEST(Rgbe, EncodeE8R8G8B8Bytes) {
    struct Case {
        float rgb[3];
        BYTE expected[4];  // blue, green, red, exponent
    };
    // For the first colour the exponent is 129 - 128 = 1, so red is 255.9999 / 1.08 = 237.04, cut
    // to 237. Green comes to 118.5 and is cut to 118.
    const Case cases[] = {
        {{1.0f, 0.5f, 0.25f}, {59, 118, 237, 129}},
        {{0.00001f, 0, 0}, {0, 0, 48, 0}},  // p held at -bias: exponent byte 0
        {{0, 0, 0}, {0, 0, 0, 0}},
        {{1e-33f, 1e-33f, 1e-33f}, {0, 0, 0, 0}},  // at or below 1e-32 is black
        {{-5.0f, -1.0f, -2.0f}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        BYTE out[4];
        EncodeE8R8G8B8(out, c.rgb[0], c.rgb[1], c.rgb[2], 1.08f, 128.0f);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.expected[i]) << c.rgb[0] << " byte " << i;
    }
    BYTE huge[4];
    EncodeE8R8G8B8(huge, 1e30f, 1e30f, 0, 1.08f, 128.0f);
    EXPECT_EQ(huge[3], 255);  // p held at 255 - bias
    EXPECT_EQ(huge[2], 255);  // and the mantissa saturates
}

TEST(Rgbe, PackersRoundTripWithinTheirPrecision) {
    const float colours[][3] = {{1, 0.5f, 0.25f}, {3000, 20, 0.1f}, {0.02f, 0.03f, 0.01f}, {7, 7, 7}, {0.3f, 0, 0}};
    for (const auto& c : colours) {
        const float largest = std::fmax(c[0], std::fmax(c[1], c[2]));
        BYTE e8[4];
        EncodeE8R8G8B8(e8, c[0], c[1], c[2], 1.08f, 128.0f);
        WORD m16[4];
        EncodeM16B16G16R16(m16, c[0], c[1], c[2], 1.0f, 16384.0f);
        // One step of the stored mantissa; for M16 one step of the word and of the multiplier.
        const float e8Step = std::pow(1.08f, (float)e8[3] - 128.0f) / 255.9999f;
        const float s = m16[3] / 512.0f;
        // A channel is (word / 512) * s. One step of the word changes it by s / 512 and one step
        // of the multiplier by (largest / s) / 512, and the bound is their sum.
        const float m16Step = (largest / s + s) / 512.0f;
        for (int ch = 0; ch < 3; ++ch) {
            // Bytes are stored blue first, so channel 0, red, is byte 2.
            const float fromE8 = e8[2 - ch] * e8Step;
            EXPECT_NEAR(fromE8, c[ch], e8Step * 1.001f) << c[0] << " ch " << ch;
            EXPECT_LE(fromE8, c[ch] * 1.0001f) << "E8 truncates, never rounds up";
            const float fromM16 = m16[ch] * (float)m16[3] / 262144.0f;
            EXPECT_NEAR(fromM16, c[ch], m16Step * 1.001f) << c[0] << " ch " << ch;
        }
    }
}

TEST(Rgbe, EncodeM16B16G16R16Words) {
    WORD out[4];
    EncodeM16B16G16R16(out, 1.0f, 0.0f, 0.0f, 1.0f, 16384.0f);
    EXPECT_EQ(out[0], 512);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 512);  // 512 * 512 / 262144 = 1
    EncodeM16B16G16R16(out, 0.0f, 0.0f, 0.0f, 1.0f, 16384.0f);
    EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0);
    // Beyond the maximum the length is held at maximum * 0.99999.
    EncodeM16B16G16R16(out, 1e9f, 0.0f, 0.0f, 1.0f, 16384.0f);
    EXPECT_NEAR(out[0] * (float)out[3] / 262144.0f, 16384.0f * 0.99999f, 16.0f);
    // 2.0 * 0.5 = 1.0, so the words match the first case.
    EncodeM16B16G16R16(out, 2.0f, 0.0f, 0.0f, 0.5f, 16384.0f);  // scale applies first
    EXPECT_EQ(out[0], 512);
}
