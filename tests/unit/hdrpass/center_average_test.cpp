// The luminance meter's centre-weighted average of a read-back 16 x 16 image.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hdr/tex_intensity.h"

namespace {

constexpr UINT kSize = 16;
constexpr INT kPitch = 4 * kSize + 8;  // padded rows: the pitch, not the width, steps rows

struct Image {
    std::vector<BYTE> bytes = std::vector<BYTE>(kPitch * kSize, 0);
    void Set(UINT x, UINT y, BYTE b, BYTE g, BYTE r) {
        BYTE* p = &bytes[y * kPitch + 4 * x];
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = 0xA5;  // alpha is never read
    }
    D3DXVECTOR3 Average(float f = 0.8f) const {
        return CTexIntensity::CenterAverage(bytes.data(), kPitch, kSize, kSize, f);
    }
};

// The weight of texel (x, y) for f = 0.8 (sigma 6.4 texels) and the weight sum.
double Weight(UINT x, UINT y) {
    const double dx = 7.5 - x, dy = 7.5 - y;
    return std::exp(-(dx * dx + dy * dy) / 81.92);
}
double WeightSum() {
    double g = 0;
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x) g += Weight(x, y);
    return g;
}

TEST(CenterAverage, BlackIsZero) {
    Image image;
    const D3DXVECTOR3 avg = image.Average();
    EXPECT_EQ(avg.x, 0.0f);
    EXPECT_EQ(avg.y, 0.0f);
    EXPECT_EQ(avg.z, 0.0f);
    EXPECT_EQ(CTexIntensity::Luminance(avg), 0.0f);
}

TEST(CenterAverage, WhiteStaysBelow255Over256BecauseEachProductIsTruncated) {
    Image image;
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x) image.Set(x, y, 255, 255, 255);
    double truncated = 0;
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x) truncated += std::floor(255 * Weight(x, y));
    const D3DXVECTOR3 avg = image.Average();
    for (float c : {avg.x, avg.y, avg.z}) {
        EXPECT_LT(c, 255.0f / 256.0f);
        EXPECT_NEAR(c, truncated / (WeightSum() * 256), 1e-5);
    }
    EXPECT_NEAR(CTexIntensity::Luminance(avg), (0.298912 + 0.586611 + 0.114478) * avg.x, 1e-6);
}

TEST(CenterAverage, ChannelsComeFromTheirBytesAndWeighByDistance) {
    // A corner texel weighs e^(-112.5 / 81.92) = 0.253; a centre texel e^(-0.5 / 81.92).
    EXPECT_NEAR(Weight(0, 0), 0.2533, 1e-4);
    struct Case {
        UINT x, y;
        BYTE b, g, r;
    };
    const Case cases[] = {{0, 0, 0, 0, 200}, {7, 8, 40, 0, 0}, {15, 3, 0, 99, 0}, {8, 8, 3, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "texel " << c.x << "," << c.y);
        Image image;
        image.Set(c.x, c.y, c.b, c.g, c.r);
        const double w = Weight(c.x, c.y), divisor = WeightSum() * 256;
        const D3DXVECTOR3 avg = image.Average();
        EXPECT_NEAR(avg.x, std::floor(c.r * w) / divisor, 1e-7);
        EXPECT_NEAR(avg.y, std::floor(c.g * w) / divisor, 1e-7);
        EXPECT_NEAR(avg.z, std::floor(c.b * w) / divisor, 1e-7);
    }
}

TEST(CenterAverage, ASmallByteLosesItsFractionBeforeTheSum) {
    // Byte 3 at a centre texel: 3 x 0.9939 adds 2, not 2.98.
    Image image;
    image.Set(8, 8, 0, 0, 3);
    EXPECT_NEAR(image.Average().x, 2.0 / (WeightSum() * 256), 1e-7);
}

}  // namespace
