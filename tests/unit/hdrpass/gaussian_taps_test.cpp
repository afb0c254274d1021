// The three Gaussian tap builders against the kernel's formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "hdr/gaussian_taps.h"

namespace {

// Reference kernel in double precision. The gamma term only multiplies the Gaussian by the
// constant e^(-gamma / 2), so it cancels once weights are divided by their total.
double K(double x, double sigma, double gamma) {
    return std::exp(-(x * x + gamma * sigma * sigma) / (2 * sigma * sigma));
}

TEST(GaussianTaps, KernelIsTheShiftedGaussian) {
    for (float sigma : {0.5f, 1.0f, 6.0f})
        for (float x : {0.0f, 1.0f, 3.5f}) EXPECT_NEAR(GaussianKernel(x, sigma, 4.0f), K(x, sigma, 4.0), 1e-6);
}

TEST(GaussianTaps, FilteredPairsSitBetweenTexelsWeighedByTheKernel) {
    struct Case {
        const char* name;
        // Both builders share this signature, so one loop can check the 15-tap and the 9-tap
        // version.
        UINT (*build)(float*, float*, UINT, float, float, float);
        UINT pairs;
    };
    const Case cases[] = {{"15", MakeGaussianTaps15, 7}, {"9", MakeGaussianTaps9, 4}};
    const UINT n = 256;
    const double sigma = 3.0, gamma = 4.0, delta = 1.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float offset[15], weight[15];
        // Fatal on a wrong count, because the checks below read exactly this many entries: 15 for
        // 7 pairs, 9 for 4.
        ASSERT_EQ(c.build(offset, weight, n, float(sigma), float(gamma), float(delta)), 1 + 2 * c.pairs);
        // The total covers the halved centre and one side only. Each side's pairs then get half
        // their share, so centre and both sides together sum to 1.
        double total = 0.5 * K(0, sigma, gamma);
        for (UINT i = 0; i < c.pairs; ++i) total += K(2 * i + 1, sigma, gamma) + K(2 * i + 2, sigma, gamma);
        EXPECT_EQ(offset[0], 0.0f);
        EXPECT_NEAR(weight[0], 0.5 * K(0, sigma, gamma) / total, 1e-6);
        for (UINT i = 0; i < c.pairs; ++i) {
            const double a = K(2 * i + 1, sigma, gamma), b = K(2 * i + 2, sigma, gamma);
            // One bilinear fetch stands for two texels, so it sits nearer the heavier one. For i =
            // 0 and sigma 3, a / (a + b) is 0.542 and the tap lies at 1.458 texels.
            const double p = 2 * i + 2 - a / (a + b);  // 2 - r, 4 - r, ... texels
            EXPECT_NEAR(offset[1 + i] * n, p, 1e-4);
            // The mirrored taps follow all the positive ones, so the partner of entry 1 + i is
            // c.pairs places further on.
            EXPECT_NEAR(offset[1 + c.pairs + i] * n, -p, 1e-4);
            EXPECT_NEAR(weight[1 + i], 0.5 * (a + b) / total, 1e-6);
            EXPECT_EQ(weight[1 + i], weight[1 + c.pairs + i]);
        }
        EXPECT_NEAR(std::accumulate(weight, weight + 1 + 2 * c.pairs, 0.0), 1.0, 1e-6);
    }
}

TEST(GaussianTaps, UnitSigmaFirstPairSitsAtOnePlusK2OverK1PlusK2) {
    float offset[15], weight[15];
    MakeGaussianTaps15(offset, weight, 1, 1.0f, 4.0f, 1.0f);
    const double k1 = K(1, 1, 4), k2 = K(2, 1, 4);
    // With size 1 the offsets are in texels. k2 / k1 is e^(-1.5) = 0.223, which puts the tap at
    // about 1.182.
    EXPECT_NEAR(offset[1], 1 + k2 / (k1 + k2), 1e-5);
    double total = 0.5 * K(0, 1, 4);
    for (int i = 0; i < 7; ++i) total += K(2 * i + 1, 1, 4) + K(2 * i + 2, 1, 4);
    EXPECT_NEAR(weight[0], 0.5 * K(0, 1, 4) / total, 1e-6);
}

TEST(GaussianTaps, PointTapsSampleTexelCentresWithAHalfWeightCentre) {
    const UINT n = 64;
    const double sigma = 2.0, gamma = 4.0, delta = 1.0;
    float offset[15], weight[15];
    ASSERT_EQ(MakeGaussianTapsPoint15(offset, weight, n, float(sigma), float(gamma), float(delta)), 15u);
    double total = 0.5 * K(0, sigma, gamma);
    // Here both sides enter the total, hence the factor 2, and the side weights below are not
    // halved.
    for (int i = 1; i <= 7; ++i) total += 2 * K(i, sigma, gamma);
    EXPECT_NEAR(weight[0], 0.5 * K(0, sigma, gamma) / total, 1e-6);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(offset[1 + i], float(i + 1) / n);
        EXPECT_FLOAT_EQ(offset[8 + i], -float(i + 1) / n);
        EXPECT_NEAR(weight[1 + i], K(i + 1, sigma, gamma) / total, 1e-6);
        EXPECT_EQ(weight[1 + i], weight[8 + i]);
    }
}

TEST(GaussianTaps, DeltaStretchesWhereTheKernelIsEvaluated) {
    float offset[15], weight[15];
    MakeGaussianTaps9(offset, weight, 1, 2.0f, 0.0f, 2.0f);
    // Delta changes the weights, not the texel spacing. Here a = e^(-0.5) and b = e^(-2), so the
    // tap lands at about 1.182 texels.
    const double a = K(2, 2, 0), b = K(4, 2, 0);  // texels 1 and 2 at 2 delta and 4 delta
    EXPECT_NEAR(offset[1], 2 - a / (a + b), 1e-5);
}

}  // namespace
