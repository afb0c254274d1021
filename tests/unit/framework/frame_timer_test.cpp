/*
 * Steps a timer by a fixed amount instead of the real clock, so elapsed, application and absolute
 * time can be checked as exact sums.
 */
#include "platform/framework/frame_timer.h"

#include <gtest/gtest.h>

namespace {
TEST(FrameTimer, FixedStepAdvancesEveryTimeByTheStepAndStopsWhilePaused) {
    CFrameTimer timer;
    timer.SetFixedStep(0.25);
    timer.Start();
    double start = timer.GetAbsoluteTime();
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.25);
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.25);
    EXPECT_DOUBLE_EQ(timer.GetAppTime(), 0.5);
    EXPECT_DOUBLE_EQ(timer.GetAbsoluteTime() - start, 0.5);

    timer.Stop();
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.0);
    timer.Advance();  // single step while stopped
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.1);
    // 0.5 s from the two running steps plus the 0.1 s single step; the stop itself adds nothing.
    EXPECT_DOUBLE_EQ(timer.GetAppTime(), 0.6);
    timer.Start();
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.25);
    EXPECT_DOUBLE_EQ(timer.GetAppTime(), 0.85);
}
}  // namespace
