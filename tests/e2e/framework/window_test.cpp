/*
 * Runs the application framework from creation to clean-up, once on a headless device and once in
 * a real window. A recording program logs its lifecycle callbacks, and TakeLog is called before a
 * step so that the next log holds that step's callbacks alone. Both tests end by checking that no
 * warning reached the debug output, which the fixture clears before each test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/os/debug_output.h"
#include "tests/support/recording_base_layer_app.h"
#include "tests/support/xvfb_display.h"

namespace {
using Log = std::vector<std::string>;

// Keeps the debug texts that begin with the prefix; searching backwards from position 0 can match
// only at the start of the text.
std::vector<std::string> Warnings() {
    std::vector<std::string> warnings;
    for (const std::string& text : DebugOutputTexts())
        if (text.rfind("WORN: ", 0) == 0) warnings.push_back(text);
    return warnings;
}

class FrameworkRun : public ::testing::Test {
protected:
    void SetUp() override { ClearDebugOutput(); }
};

TEST_F(FrameworkRun, HeadlessDeviceRunsTheWholeLifecycle) {
    CRecordingBaseLayerApp app(true);
    // The 5 is the number of frames Run() renders before it ends by itself, counted in the log
    // below.
    app.SetHeadlessRun(5, 0.05);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    EXPECT_NE(std::string(app.DeviceStats()), "");
    // The width is in the low word and the height in the high word, so this resizes to 96x64.
    app.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(96, 64));
    EXPECT_EQ(app.BackBufferDesc().Width, 96u);
    app.SendMessage(WM_COMMAND, IDM_CHANGEDEVICE, 0);
    // The device change command must keep the size set by the resize.
    EXPECT_EQ(app.BackBufferDesc().Width, 96u);
    // Drops what creation and resizing logged, so the count of renders covers Run() alone.
    app.TakeLog();
    EXPECT_EQ(app.Run(), 0);
    Log log = app.TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Render"), 5);
    EXPECT_EQ(log.back(), "FinalCleanup");
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

TEST_F(FrameworkRun, RealWindowRunsResizesAndClosesWithoutWarnings) {
    XvfbDisplay display;
    std::string whyNot;
    if (!display.Start(&whyNot)) GTEST_SKIP() << whyNot;

    CRecordingBaseLayerApp app(false);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    ASSERT_NE(app.Window(), nullptr);
    EXPECT_EQ(app.BackBufferDesc().Width, 640u);
    EXPECT_EQ(app.BackBufferDesc().Height, 480u);
    EXPECT_EQ(app.RunFrames(15), 15);

    app.TakeLog();
    SDL_SetWindowSize((SDL_Window*)app.Window(), 800, 600);
    // The size change arrives as an event; frames go on meanwhile.
    EXPECT_EQ(app.RunFrames(15), 15);
    Log log = app.TakeLog();
    // A new window size resets the device, and the restore callback in the log is the sign of it.
    EXPECT_NE(std::find(log.begin(), log.end(), "RestoreDeviceObjects"), log.end());
    EXPECT_EQ(app.BackBufferDesc().Width, 800u);
    EXPECT_EQ(app.BackBufferDesc().Height, 600u);

    // Desktop full screen covers the private server's whole screen; back again restores the size.
    app.SendMessage(WM_COMMAND, IDM_TOGGLEFULLSCREEN, 0);
    EXPECT_EQ(app.RunFrames(10), 10);
    EXPECT_FALSE(app.IsWindowed());
    EXPECT_EQ(app.BackBufferDesc().Width, 1280u);
    EXPECT_EQ(app.BackBufferDesc().Height, 1024u);
    app.SendMessage(WM_COMMAND, IDM_TOGGLEFULLSCREEN, 0);
    EXPECT_EQ(app.RunFrames(10), 10);
    EXPECT_TRUE(app.IsWindowed());
    EXPECT_EQ(app.BackBufferDesc().Width, 800u);
    EXPECT_EQ(app.BackBufferDesc().Height, 600u);

    app.TakeLog();
    app.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.IsClosed());
    // The whole log is compared, so the order matters and no further frame may be rendered while
    // closing.
    EXPECT_EQ(app.TakeLog(), (Log{"InvalidateDeviceObjects", "DeleteDeviceObjects", "FinalCleanup"}));
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}
}  // namespace
