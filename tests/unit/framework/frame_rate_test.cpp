/*
 * Drives a recording application on a fake device with a fixed frame step, so the measured frame
 * rate and its text come out the same on each run. Creating the application and certain window
 * messages set a count of updates to skip; frames first use that count up and only then measure a
 * rate. The measured rate in turn gives the frame step, and the statistics text adds size, formats
 * and multisampling to it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/os/debug_output.h"
#include "tests/support/fake_device.h"
#include "tests/support/recording_base_layer_app.h"

namespace {
class FrameRate : public ::testing::Test {
protected:
    // The applications are locals of the test bodies and hold a pointer to this device, so as a
    // fixture member it outlives them.
    FakeDevice device;
};

TEST_F(FrameRate, FrameStepFollowsTheMeasuredRateWithAFloorOfTenFramesPerSecond) {
    CRecordingBaseLayerApp app(&device);
    // Before a rate is known the step is that of 60 frames per second.
    EXPECT_FLOAT_EQ(app.GetFrameStep(), 1.0f / 60.0f);
    struct Case {
        float fps, step;
    };
    // At 5 fps the true step would be 0.2 s, but it is held at 0.1 s, the value 10 fps gives
    // exactly. Zero and negative rates have no usable reciprocal and fall back to 1/60 s, though
    // FPS() still returns them unchanged.
    const Case cases[] = {
        {5.0f, 0.1f}, {10.0f, 0.1f}, {30.0f, 1.0f / 30.0f}, {0.0f, 1.0f / 60.0f}, {-3.0f, 1.0f / 60.0f}};
    for (const Case& c : cases) {
        app.SetFrameRate(c.fps);
        EXPECT_FLOAT_EQ(app.GetFrameStep(), c.step) << c.fps;
        EXPECT_FLOAT_EQ(app.FPS(), c.fps);
    }
}

TEST_F(FrameRate, StatisticsMeasureAfterTheSkippedUpdatesAndBuildTheText) {
    CRecordingBaseLayerApp app(&device, 0.05);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    EXPECT_EQ(app.GetStatsSkip(), 2);
    app.RunFrames(2);  // both only restart the measurement
    EXPECT_EQ(app.GetStatsSkip(), 0);
    EXPECT_STREQ(app.FrameStats(), "");
    app.RunFrames(6);
    EXPECT_STREQ(app.FrameStats(), "20.00 fps (640x480), X8R8G8B8 (D24S8)");
    EXPECT_FLOAT_EQ(app.GetFrameStep(), 0.05f);

    // Opening a menu disturbs the timing: the next two updates do not measure.
    app.SendMessage(WM_ENTERMENULOOP, 0, 0);
    EXPECT_EQ(app.GetStatsSkip(), 2);
    app.SetFixedFrameStep(0.2);
    // These two frames already take 0.2 s but are skipped, so the old 20 fps stands until the next
    // three are measured.
    app.RunFrames(2);
    EXPECT_FLOAT_EQ(app.FPS(), 20.0f);
    app.RunFrames(3);
    EXPECT_FLOAT_EQ(app.FPS(), 5.0f);
    // One frame at 5 fps lasts 0.2 s; the step is limited to 0.1 s.
    EXPECT_FLOAT_EQ(app.GetFrameStep(), 0.1f);
    EXPECT_STREQ(app.FrameStats(), "5.00 fps (640x480), X8R8G8B8 (D24S8)");
    app.SendMessage(WM_CLOSE, 0, 0);
}

TEST_F(FrameRate, StatisticsTextNamesDifferingFormatsAndMultisampling) {
    CRecordingBaseLayerApp app(&device, 0.05);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    D3DAppSettings settings = app.GetSettings();
    settings.AdapterFormat = D3DFMT_A8R8G8B8;
    settings.MultisampleType = D3DMULTISAMPLE_4_SAMPLES;
    ASSERT_EQ(app.ChangeDevice(settings), S_OK);
    device.backBufferFormat = D3DFMT_A16B16G16R16F;
    app.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 768));
    // Eight frames cover the two skipped updates and six measured ones, as in the test above.
    app.RunFrames(8);
    EXPECT_STREQ(app.FrameStats(),
                 "20.00 fps (1024x768), backbuf A16B16G16R16F, adapter A8R8G8B8 (D24S8) (4x Multisample)");
    app.SendMessage(WM_CLOSE, 0, 0);
}
}  // namespace

namespace {
// Counts the menu-state updates.
class CMenuCountingApp : public CRecordingBaseLayerApp {
public:
    using CRecordingBaseLayerApp::CRecordingBaseLayerApp;
    HRESULT UpdateMenuState() override {
        ++nMenuUpdates;
        return S_OK;
    }
    int nMenuUpdates = 0;
};

TEST_F(FrameRate, DisturbingMessagesRestartTheMeasurement) {
    CMenuCountingApp app(&device);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    struct Case {
        UINT uMsg;
        WPARAM wParam;
        int nSkip;
    };
    const Case cases[] = {
        {WM_ACTIVATEAPP, 1, 2},   {WM_COMMAND, 40100, 2}, {WM_ENTERMENULOOP, 0, 2},
        {WM_ENTERSIZEMOVE, 0, 2}, {WM_KEYDOWN, 'A', 0},   {WM_MOUSEMOVE, 0, 0},
    };
    for (const Case& c : cases) {
        app.RunFrames(2);
        ASSERT_EQ(app.GetStatsSkip(), 0);
        app.SendMessage(c.uMsg, c.wParam, 0);
        EXPECT_EQ(app.GetStatsSkip(), c.nSkip) << c.uMsg;
        // Pairs the enter message with its exit, so the next row does not start inside a size
        // move.
        if (c.uMsg == WM_ENTERSIZEMOVE) app.SendMessage(WM_EXITSIZEMOVE, 0, 0);
    }
    // The total includes Create as well as all six messages.
    EXPECT_EQ(app.nMenuUpdates, 1);
    app.SendMessage(WM_CLOSE, 0, 0);
}
}  // namespace
