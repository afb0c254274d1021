// Sub-frames in whole frames: jittered sub-frames of a still view anti-alias the sphere's
// silhouette, and time-spread sub-frames of a moving view blur it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/gpu/scene/scene_frames.h"

namespace {
// The sphere's silhouette on the rows near the middle, left and right: the largest step
// between neighbouring pixels as a fraction of the step over three pixels around it. A hard
// edge makes the whole step at once (1); partly covered pixels share it (less).
double EdgeSteepness(const Picture& p) {
    const int cx = p.width / 2, cy = p.height / 2, r = p.width / 12;  // about the sphere's radius
    double sum = 0;
    int n = 0;
    for (int y = cy - r / 2; y <= cy + r / 2; ++y)
        for (int side : {-1, 1}) {
            int best = 0;
            double bestJump = -1;
            for (int d = r / 2; d < 2 * r; ++d) {
                const double jump = std::fabs(p.Luma(cx + side * (d + 1), y) - p.Luma(cx + side * d, y));
                if (jump > bestJump) bestJump = jump, best = d;
            }
            const double step = std::fabs(p.Luma(cx + side * (best + 2), y) - p.Luma(cx + side * (best - 1), y));
            if (step < 8) continue;  // no contrast to measure on this row
            sum += std::min(1.0, bestJump / step);
            ++n;
        }
    return n ? sum / n : 0;
}

class SubFrameTest : public SceneTest {
protected:
    // 320 x 240 after 30 frames of fFrameStep seconds; option 0 is one sample, 3 four sub-frames.
    Picture Frame(const char* material, int multisample, bool moving, double fFrameStep) {
        CSceneApp app;
        COMMANDLINE cl = FixedScene(320, 240);
        cl.nMaterial = MaterialIndex(material);
        cl.nMultisample = multisample;
        cl.bStill = !moving;
        EXPECT_EQ(Start(app, cl, fFrameStep), S_OK);
        EXPECT_EQ(app.RunFrames(30), 30);
        Picture p = Shoot(app);
        app.Run();
        return p;
    }
};

TEST_F(SubFrameTest, JitteredSubFramesAntiAliasTheSilhouette) {
    // The matte sphere, evenly lit, against the darker wall behind it. Measured: 0.99 with one
    // sample, 0.72 with four.
    EXPECT_GT(EdgeSteepness(Frame("Mat", 0, false, 0.05)), 0.95);
    EXPECT_LT(EdgeSteepness(Frame("Mat", 3, false, 0.05)), 0.85);
}

TEST_F(SubFrameTest, SubFramesOfAMovingViewBlurIt) {
    // The automatic view animation with long frame steps, so that one frame's motion spans
    // several pixels. The fine detail of the stained-glass windows in the top-left corner with
    // four sub-frames against one sample of the same view: measured 0.68 of it kept when still
    // (the jitter's softening), 0.21 when moving.
    auto Kept = [&](bool moving) {
        const Picture one = Frame("Marble", 0, moving, 0.25), four = Frame("Marble", 3, moving, 0.25);
        return four.DetailEnergy(0, 0, 80, 80) / one.DetailEnergy(0, 0, 80, 80);
    };
    EXPECT_GT(Kept(false), 0.5);
    EXPECT_LT(Kept(true), 0.4);
}
}  // namespace
