// The composite's display gamma: the device's sRGB write where the back buffer has one, the
// program's own gamma where it has not, and in the RGBE8Q variant on a device whose sRGB writes
// are not to be used for a packed frame (the rgba8-srgb-quirk profile models such a card).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "hdr/hdr_encoding.h"
#include "tests/gpu/scene/scene_frames.h"
#include "tests/support/display_curves.h"

namespace {
class CompositeGammaTest : public SceneTest {};

// Mean level difference of a picture written through the device's sRGB encoding and one written
// with the program's gamma, the latter's levels carried over to the sRGB curve (gamma 1/2.2 lifts
// the darkest levels far more than sRGB does, so the pictures differ by several levels as saved).
double MeanDifferenceOnTheSrgbCurve(const Picture& srgb, const Picture& gamma) {
    double sum = 0;
    for (size_t i = 0; i < srgb.rgb.size(); ++i) {
        const float linear = std::pow(gamma.rgb[i] / 255.0f, 2.2f);
        sum += std::abs(srgb.rgb[i] - 255.0f * SrgbEncode(linear));
    }
    return sum / srgb.rgb.size();
}

TEST_F(CompositeGammaTest, APackedFrameOnTheQuirkyDeviceGetsTheProgramsGammaAndNearlyTheSamePicture) {
    const struct {
        const char* profile;
        int variant;
        bool gammaInProgram;
    } cases[] = {
        {"full-float", HDR_VARIANT_FLOAT, false},
        {"no-srgb-backbuffer", HDR_VARIANT_FLOAT, true},
        {"rgba8-only", HDR_VARIANT_RGBE8Q, false},
        {"rgba8-srgb-quirk", HDR_VARIANT_RGBE8Q, true},
    };
    Picture shots[4];
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].profile);
        CSceneApp app;
        COMMANDLINE cl = FixedScene(160, 120);
        cl.strDeviceProfile = cases[i].profile;
        ASSERT_EQ(Start(app, cl), S_OK);
        EXPECT_EQ(app.GetVariant(), cases[i].variant);
        EXPECT_EQ(app.IsGammaInProgram(), cases[i].gammaInProgram);
        ASSERT_EQ(app.RunFrames(30), 30);  // the exposure settles
        shots[i] = Shoot(app);
        app.Run();
        ASSERT_EQ(shots[i].width, 160);
    }
    // Each pair differs only in where the display transfer is applied.
    EXPECT_LT(MeanDifferenceOnTheSrgbCurve(shots[0], shots[1]), 1.0);
    EXPECT_LT(MeanDifferenceOnTheSrgbCurve(shots[2], shots[3]), 1.0);
}
}  // namespace
