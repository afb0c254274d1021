// The encoding numbers and pairs, the lighting variant rule, the render textures' allocated
// sizes and the Fresnel reflectance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hdr/fresnel.h"
#include "hdr/hdr_encoding.h"
#include "hdr/render_tex.h"

namespace {

// Checks the table in both directions: from the number to suffix, source and destination, and from
// the two encodings back to the number.
TEST(EncodingPairs, SuffixesAndEncodingsByNumber) {
    const struct {
        int pair;
        const char* suffix;
        int source, destination;
    } cases[] = {
        {0, "", HDR_ENC_RGB, HDR_ENC_RGB},
        {1, "_RGBS16_RGB", HDR_ENC_RGBS16, HDR_ENC_RGB},
        {2, "_RGBE8Q_RGBE8Q", HDR_ENC_RGBE8Q, HDR_ENC_RGBE8Q},
        {3, "_RGBE8Q_RGB", HDR_ENC_RGBE8Q, HDR_ENC_RGB},
        {4, "_RGB_RGBS16", HDR_ENC_RGB, HDR_ENC_RGBS16},
        {5, "_RGBS16_RGBS16", HDR_ENC_RGBS16, HDR_ENC_RGBS16},
    };
    for (const auto& c : cases) {
        // Wrapped in std::string to compare the characters; two const char pointers would be
        // compared by address.
        EXPECT_EQ(std::string(GetEncodingPairSuffix(c.pair)), c.suffix);
        EXPECT_EQ(GetEncodingPairSource(c.pair), c.source);
        EXPECT_EQ(GetEncodingPairDestination(c.pair), c.destination);
        EXPECT_EQ(FindEncodingPair(c.source, c.destination), c.pair);
    }
    // 6 is one past the last pair. Out of range, the suffix is null and an encoding is -1, so the
    // suffix must not be wrapped in a string here.
    EXPECT_EQ(GetEncodingPairSuffix(6), nullptr);
    EXPECT_EQ(GetEncodingPairSource(-1), -1);
    EXPECT_EQ(FindEncodingPair(HDR_ENC_RGB, HDR_ENC_RGBE8Q), -1);  // no pass writes RGBE8Q from float
}

// For a float target the environment format decides between variants 0 and 3. For the 16-bit
// integer target the variant is 1 with either environment.
TEST(EncodingPairs, LightingVariantFollowsTargetAndEnvironment) {
    const struct {
        D3DFORMAT target, environment;
        int variant;
        const char* suffix;
    } cases[] = {
        {D3DFMT_A16B16G16R16F, D3DFMT_A16B16G16R16, 0, ""},
        {D3DFMT_A32B32G32R32F, D3DFMT_A8R8G8B8, 3, "_RGBE8Q_RGB"},
        {D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16, 1, "_RGBS16"},
        {D3DFMT_A16B16G16R16, D3DFMT_A8R8G8B8, 1, "_RGBS16"},
        {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, 2, "_RGBE8Q"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SelectTechniqueVariant(c.target, c.environment), c.variant);
        EXPECT_EQ(std::string(GetTechniqueVariantSuffix(c.variant)), c.suffix);
    }
    EXPECT_EQ(GetFormatEncoding(D3DFMT_R32F), HDR_ENC_RGB);
    EXPECT_EQ(GetFormatEncoding(D3DFMT_X8R8G8B8), -1);
    // Four 16-bit channels alone do not make a float format; this one holds integers, unlike its
    // namesake ending in F.
    EXPECT_FALSE(IsFloatFormat(D3DFMT_A16B16G16R16));
}

// Sides are rounded up when the flag asks for it or when the device lacks non-power-of-two
// support. Each side is rounded separately, so 640 x 480 becomes 1024 x 512 and 1 x 3 becomes 1 x
// 4, while sides that are already powers of two stay as they are.
TEST(RenderTexSize, PowerOfTwoRule) {
    const struct {
        UINT w, h;
        bool pow2Flag, nonPow2Caps;
        UINT texW, texH;
    } cases[] = {
        {640, 480, false, false, 1024, 512}, {640, 480, false, true, 640, 480}, {640, 480, true, true, 1024, 512},
        {512, 256, false, false, 512, 256},  {512, 256, true, true, 512, 256},  {16, 16, true, false, 16, 16},
        {1, 3, false, false, 1, 4},
    };
    for (const auto& c : cases) {
        UINT texW = 0, texH = 0;
        CRenderTex::AllocatedSize(c.w, c.h, c.pow2Flag, c.nonPow2Caps, &texW, &texH);
        EXPECT_EQ(texW, c.texW) << c.w << "x" << c.h;
        EXPECT_EQ(texH, c.texH) << c.w << "x" << c.h;
    }
}

TEST(Fresnel, ReflectanceAtNormalGrazingAndTotalReflection) {
    EXPECT_NEAR(Fresnel(1.0f, 1.6f), 0.0532544f, 1e-6f);                // ((n - 1) / (n + 1))^2
    EXPECT_NEAR(Fresnel(-1.0f, 1.5f), 0.04f, 1e-6f);                    // |u|
    EXPECT_EQ(Fresnel(0.3f, 1.0f), 0.0f);                               // no interface
    // The term under the root, n^2 - 1 + u^2, is 0.444 - 1 + 0.01 = -0.546, so no refracted ray
    // exists. With u = 0.9 it is 0.254, and part of the light passes.
    EXPECT_EQ(Fresnel(0.1f, 1.0f / 1.5f), 1.0f);                        // beyond the critical angle
    EXPECT_NEAR(Fresnel(0.0f, 1.5f), 1.0f, 1e-6f);                      // grazing
    EXPECT_LT(Fresnel(0.9f, 1.0f / 1.5f), 1.0f);                        // inside, below critical
    // With these values g is about 1.009 and the expected reflectance about 0.059.
    const float u = 0.5f, n = 1.33f, g = std::sqrt(n * n - 1 + u * u);  // the unpolarised formula
    const float expected = 0.5f * std::pow((g - u) / (g + u), 2.0f) *
                           (1 + std::pow((u * (g + u) - 1) / (u * (g - u) + 1), 2.0f));
    EXPECT_NEAR(Fresnel(u, n), expected, 1e-6f);
}

}  // namespace
