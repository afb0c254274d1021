// The unattended demonstration's timers against a clock the test moves, and the focus sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/auto_demo.h"

namespace {
// Records what the timers ask for; a light-environment load takes fLoadSeconds.
class CFakeAutoDemoHost : public IAutoDemoHost {
public:
    double GetAbsoluteTime() override { return fNow; }
    void StartAutoDemo() override {
        events.push_back(At("start"));
        bAutoDemo = true;
        pTimes->fLightEnv = pTimes->fGlareType = pTimes->fMaterial = fNow;
    }
    void NextAutoDemoLightEnvironment() override {
        events.push_back(At("lightenv"));
        fNow += fLoadSeconds;
    }
    void NextAutoDemoGlareType() override { events.push_back(At("glare")); }
    void NextAutoDemoMaterial() override { events.push_back(At("material")); }

    // Frames of fStep seconds until fUntil, with a message at fLastMessage.
    void Run(double fUntil, double fStep) {
        while (fNow < fUntil - 1e-9) {
            fNow += fStep;
            RunAutoDemoTimers(bAutoDemo, fLastMessage, pTimes, this);
        }
    }

    double fNow = 0.0, fLastMessage = 0.0, fLoadSeconds = 0.0;
    bool bAutoDemo = true;
    AUTODEMOTIMES times = {0.0, 0.0, 0.0};
    AUTODEMOTIMES* pTimes = &times;
    std::vector<std::string> events;

private:
    std::string At(const char* what) const {
        return std::string(what) + "@" + std::to_string((long)std::lround(fNow * 100));
    }
};

// Steps of a quarter second keep the clock exact.
constexpr double kStep = 0.25;

TEST(AutoDemoTimersTest, AFreshDemonstrationChangesMaterialGlareAndEnvironmentOnSchedule) {
    CFakeAutoDemoHost host;
    host.Run(60.0, kStep);
    const std::vector<std::string> expected = {"material@1125", "glare@1925",    "material@2250",
                                               "material@3375", "glare@3850",    "material@4500",
                                               "lightenv@5125", "material@5625", "glare@5775"};
    EXPECT_EQ(host.events, expected);
}

TEST(AutoDemoTimersTest, AnEnvironmentChangeHoldsTheNextGlareAndMaterialChangesBack) {
    CFakeAutoDemoHost host;
    host.times = {0.0, 30.0, 40.0};
    host.fNow = 51.0;
    host.Run(70.0, kStep);
    // The next glare change 14 s after the environment change, the next material change 8.5 s.
    const std::vector<std::string> expected = {"lightenv@5125", "material@6000", "glare@6550"};
    EXPECT_EQ(host.events, expected);
}

TEST(AutoDemoTimersTest, ChangesAfterALoadAreTimedFromItsEnd) {
    CFakeAutoDemoHost host;
    host.fLoadSeconds = 3.0;
    host.times = {0.0, 50.0, 50.0};
    host.fNow = 51.0;
    host.Run(51.25, kStep);
    ASSERT_EQ(host.events, std::vector<std::string>{"lightenv@5125"});
    EXPECT_EQ(host.times.fLightEnv, 54.25);
    // Recent changes stay as they are.
    EXPECT_EQ(host.times.fGlareType, 50.0);
    EXPECT_EQ(host.times.fMaterial, 50.0);
}

TEST(AutoDemoTimersTest, AStoppedDemonstrationChangesNothingAndRestartsFifteenSecondsAfterTheLastMessage) {
    CFakeAutoDemoHost host;
    host.bAutoDemo = false;
    host.fLastMessage = 100.0;
    host.fNow = 100.0;
    host.times = {0.0, 0.0, 0.0};
    host.Run(115.0, kStep);
    EXPECT_TRUE(host.events.empty());
    host.Run(115.25, kStep);
    ASSERT_EQ(host.events, std::vector<std::string>{"start@11525"});
    // Its first light-environment change comes 51 s after the restart.
    host.Run(166.25, kStep);
    EXPECT_EQ(host.events.back(), "material@16025");
    host.Run(166.5, kStep);
    EXPECT_EQ(host.events.back(), "lightenv@16650");
}

TEST(SweepAutoDemoFocusTest, FocusGoesBehindThenInFrontAndThePhaseWraps) {
    const float D = 3.0f, d = 0.8f;
    struct Case {
        float phase, step;
        float expectedPhase, expectedFocus;
    } cases[] = {
        // Half way through the first half: the farthest point, log2((D + d) / D).
        {3.14159265f - 0.420624f, 1.0f, 3.14159265f, std::log2((D + d) / D)},
        // Half way through the second half: the nearest point, log2((D - d) / D).
        {3 * 3.14159265f - 0.420624f, 1.0f, 3 * 3.14159265f, std::log2((D - d) / D)},
        // 4 pi is taken off once reached.
        {12.566371f - 0.1f, 1.0f, 0.320624f, (0.5f - 0.5f * std::cos(0.320624f)) * std::log2((D + d) / D)},
        {0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        float phase = c.phase;
        const float focus = SweepAutoDemoFocus(&phase, c.step, D, d);
        EXPECT_NEAR(phase, c.expectedPhase, 1e-5f);
        EXPECT_NEAR(focus, c.expectedFocus, 2e-3f);
    }
}

TEST(SweepAutoDemoFocusTest, TheNearestFocusIsAFifthOfTheDistance) {
    // A depth beyond the camera: the focus stops at log2(0.2).
    float phase = 3 * 3.14159265f;
    EXPECT_NEAR(SweepAutoDemoFocus(&phase, 0.0f, 1.0f, 2.0f), std::log2(0.2f), 1e-5f);
}
}  // namespace
