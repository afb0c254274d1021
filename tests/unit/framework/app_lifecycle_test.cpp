/*
 * Runs the application framework on a fake device and checks which callbacks it makes, in what
 * order, and what it releases and reports. The recording app logs each callback by name; a test
 * creates it, sends window messages or runs frames, and compares the log taken since the last
 * check. Failures are staged through result codes set on the app or the device. Error boxes and
 * leftover resources are read from the debug output, which the fixture clears before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hdr/resource_manage.h"
#include "platform/framework/app_errors.h"
#include "platform/os/debug_output.h"
#include "tests/support/fake_device.h"
#include "tests/support/recording_base_layer_app.h"

namespace {
using Log = std::vector<std::string>;

// Keeps the debug output per test.
class AppLifecycle : public ::testing::Test {
protected:
    // Keeps expected error texts off stderr while the tests run; they are still collected for
    // DebugOutputTexts.
    void SetUp() override {
        SetDebugOutputToStderr(false);
        ClearDebugOutput();
    }
    void TearDown() override { SetDebugOutputToStderr(true); }
    // Looks for the heading that the framework writes when resources are still registered at
    // deletion; a later test checks its full text.
    static bool AnyWarning() {
        for (const std::string& text : DebugOutputTexts())
            if (text.rfind("WORN: ", 0) == 0) return true;
        return false;
    }
    // The error boxes' texts (the fake device has no effect files, so the shared texture
    // utilities report theirs too).
    static std::vector<std::string> ErrorBoxTexts() {
        std::vector<std::string> texts;
        for (const std::string& text : DebugOutputTexts())
            if (text.rfind("Recorder: ", 0) == 0) texts.push_back(text);
        return texts;
    }
    // A fixture member outlives the app each test declares locally, so the device is still there
    // when the app is destroyed.
    FakeDevice device;
};

TEST_F(AppLifecycle, CallbacksRunInOrderThroughStartResizeRecreationAndTeardown) {
    CRecordingBaseLayerApp app(&device);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    EXPECT_EQ(app.TakeLog(), (Log{"ConfirmDevice", "OneTimeSceneInit", "InitDeviceObjects", "RestoreDeviceObjects"}));
    EXPECT_STREQ(app.FrameStats(), "");

    EXPECT_EQ(app.RunFrames(2), 2);
    EXPECT_EQ(app.TakeLog(), (Log{"FrameMove", "Render", "FrameMove", "Render"}));
    EXPECT_EQ(device.CallCount("Present"), 2);

    // A new size keeps the device: objects are invalidated, the device is reset once and the
    // objects are restored, with no delete or init.
    app.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
    EXPECT_EQ(app.TakeLog(), (Log{"InvalidateDeviceObjects", "RestoreDeviceObjects"}));
    EXPECT_EQ(device.CallCount("Reset"), 1);
    EXPECT_EQ(app.BackBufferDesc().Width, 800u);
    EXPECT_EQ(app.BackBufferDesc().Height, 600u);
    app.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));  // same size: no reset
    EXPECT_TRUE(app.TakeLog().empty());

    // Changing the device goes through the full teardown and creation, but OneTimeSceneInit is not
    // repeated.
    app.SendMessage(WM_COMMAND, IDM_CHANGEDEVICE, 0);
    EXPECT_EQ(app.TakeLog(), (Log{"InvalidateDeviceObjects", "DeleteDeviceObjects", "ConfirmDevice",
                                  "InitDeviceObjects", "RestoreDeviceObjects"}));
    EXPECT_EQ(app.BackBufferDesc().Width, 800u);  // the new device keeps the window's size

    app.SendMessage(WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(app.TakeLog(), (Log{"InvalidateDeviceObjects", "DeleteDeviceObjects", "FinalCleanup"}));
    EXPECT_TRUE(app.IsClosed());
    // A closed app runs no more frames.
    EXPECT_EQ(app.RunFrames(1), 0);
    EXPECT_EQ(device.nLiveObjects, 0);  // back buffer and depth surface given back
    EXPECT_FALSE(AnyWarning());
}

TEST_F(AppLifecycle, HeadlessRunRendersItsFramesThenCloses) {
    CRecordingBaseLayerApp app(&device);
    // Three frames are asked for, which gives the three FrameMove and Render pairs below before
    // the app closes by itself.
    app.SetHeadlessRun(3, 0.05);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    app.TakeLog();
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.TakeLog(), (Log{"FrameMove", "Render", "FrameMove", "Render", "FrameMove", "Render",
                                  "InvalidateDeviceObjects", "DeleteDeviceObjects", "FinalCleanup"}));
}

TEST_F(AppLifecycle, FailingCreationCallbackShowsTheTextOfItsCodeAndUnwinds) {
    struct Case {
        HRESULT hrInit, hrRestore;
        const char* text;
        Log log;
    };
    // A failed init skips restore and invalidate, but DeleteDeviceObjects still runs, so it must
    // cope with objects that were only partly made. A failed restore is followed by
    // InvalidateDeviceObjects as well.
    const Log initFailed{"ConfirmDevice", "OneTimeSceneInit", "InitDeviceObjects", "DeleteDeviceObjects",
                         "FinalCleanup"};
    const Case cases[] = {
        {E_OUTOFMEMORY, S_OK, "Not enough memory.\n\nThis sample will now exit.", initFailed},
        {HRESULT_FILE_NOT_FOUND, S_OK, "Could not load required media.\n\nThis sample will now exit.", initFailed},
        {D3DAPPERR_MEDIANOTFOUND, S_OK, "Could not load required media.\n\nThis sample will now exit.", initFailed},
        {E_FAIL, S_OK,
         "Generic application error. Enable\ndebug output for detailed information.\n\nThis sample will now exit.",
         initFailed},
        {S_OK,
         E_OUTOFMEMORY,
         "Not enough memory.\n\nThis sample will now exit.",
         {"ConfirmDevice", "OneTimeSceneInit", "InitDeviceObjects", "RestoreDeviceObjects", "InvalidateDeviceObjects",
          "DeleteDeviceObjects", "FinalCleanup"}},
    };
    for (const Case& c : cases) {
        ClearDebugOutput();
        // A new device for each case keeps its count of live objects separate; it is declared
        // before the app so that it outlives it.
        FakeDevice fake;
        CRecordingBaseLayerApp app(&fake);
        app.hrInit = c.hrInit;
        app.hrRestore = c.hrRestore;
        // Init runs first, so its failure is the one returned; the restore code matters just when
        // init succeeds.
        HRESULT hrExpected = FAILED(c.hrInit) ? c.hrInit : c.hrRestore;
        EXPECT_EQ(app.Create(nullptr), hrExpected);
        EXPECT_EQ(app.TakeLog(), c.log);
        EXPECT_TRUE(app.IsClosed());
        // Comparing the whole list also shows that one failure brings up one box.
        EXPECT_EQ(ErrorBoxTexts(), std::vector<std::string>{std::string("Recorder: ") + c.text + "\n"});
        EXPECT_EQ(fake.nLiveObjects, 0);
    }
}

TEST_F(AppLifecycle, LostDeviceSkipsFramesUntilItCanBeReset) {
    CRecordingBaseLayerApp app(&device);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    app.TakeLog();
    // The loss is noticed through Present, so this frame still runs its callbacks; its log is
    // dropped below.
    device.hrPresent = D3DERR_DEVICELOST;
    app.RunFrames(1);
    device.hrPresent = D3D_OK;
    app.TakeLog();

    // While the device cannot be reset yet, frames pass without a callback.
    device.hrTestCooperativeLevel = D3DERR_DEVICELOST;
    app.RunFrames(2);
    EXPECT_TRUE(app.TakeLog().empty());
    // Now a reset is possible, and this frame is spent on it: objects are invalidated and
    // restored, but nothing is rendered.
    device.hrTestCooperativeLevel = D3DERR_DEVICENOTRESET;
    app.RunFrames(1);
    EXPECT_EQ(app.TakeLog(), (Log{"InvalidateDeviceObjects", "RestoreDeviceObjects"}));
    EXPECT_EQ(device.CallCount("Reset"), 1);
    device.hrTestCooperativeLevel = D3D_OK;
    app.RunFrames(2);
    EXPECT_EQ(app.TakeLog(), (Log{"FrameMove", "Render", "FrameMove", "Render"}));
    app.RunFrames(1);
    // Two queries while lost, one that finds the device ready for reset and one more before the
    // loss counts as over make 4; the frames after that add none.
    EXPECT_EQ(device.CallCount("TestCooperativeLevel"), 4);  // not asked once the loss is over
    app.SendMessage(WM_CLOSE, 0, 0);
}

TEST_F(AppLifecycle, FullScreenToggleResetsAndAFailedResetEndsTheProgram) {
    CRecordingBaseLayerApp app(&device);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    app.TakeLog();
    app.SendMessage(WM_COMMAND, IDM_TOGGLEFULLSCREEN, 0);
    EXPECT_EQ(app.TakeLog(), (Log{"InvalidateDeviceObjects", "RestoreDeviceObjects"}));
    EXPECT_FALSE(app.IsWindowed());
    EXPECT_EQ(device.present.Windowed, FALSE);
    // The second toggle is called directly, to get its result, and returns to the window.
    EXPECT_EQ(app.ToggleFullscreenOrExit(), S_OK);
    EXPECT_TRUE(app.IsWindowed());

    // From here each reset fails. The toggle then returns E_FAIL, not the device's own code, and
    // closes the app.
    device.hrReset = D3DERR_INVALIDCALL;
    // Drops the start-up texts, since the comparison below takes in the whole output.
    ClearDebugOutput();
    EXPECT_EQ(app.ToggleFullscreenOrExit(), E_FAIL);
    EXPECT_TRUE(app.IsClosed());
    EXPECT_EQ(DebugOutputTexts(),
              std::vector<std::string>{
                  "Recorder: Could not reset the Direct3D device.\n\nThis sample will now exit.\n"});
}

TEST_F(AppLifecycle, DeletingDeviceObjectsReportsResourcesLeftRegistered) {
    CRecordingBaseLayerApp app(&device);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    ClearDebugOutput();  // start-up reports (no font texture on the fake device) are not the subject
    // Initialised outside the app's own callbacks, so nothing in the app's teardown deletes it.
    ID3DResourceManage leaked("CMyD3DApplication::m_pForgotten");
    leaked.InitDeviceObjects(app.Device());
    app.SendMessage(WM_CLOSE, 0, 0);
    // The report is a line with the count, followed by one naming the resource by the text given
    // to its constructor.
    EXPECT_EQ(DebugOutputTexts(), (std::vector<std::string>{"WORN: 1 resource(s) are not unregistered.\n",
                                                            "ID3DResourceManage CMyD3DApplication::m_pForgotten\n"}));
    // Takes the resource off the register before it goes out of scope; the fixture's device is
    // still alive for this.
    leaked.DeleteDeviceObjects();
}

TEST_F(AppLifecycle, BackBufferBookkeepingAndUsageFlags) {
    // Accepts X8R8G8B8 render target surfaces unless the usage also asks for blending after the
    // pixel shader, so one of the usage queries fails.
    device.checkDeviceFormat = [](DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) {
        bool ok = type == D3DRTYPE_SURFACE && format == D3DFMT_X8R8G8B8 && (usage & D3DUSAGE_RENDERTARGET) &&
                  !(usage & D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING);
        return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
    };
    CRecordingBaseLayerApp app(&device);
    // Before Create there is no device to ask, and the call says so with E_NOTIMPL.
    EXPECT_EQ(app.CheckResourceFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8), E_NOTIMPL);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    // The sRGB write flag passed the check above and stays; the blending flag was refused and is
    // left out.
    EXPECT_EQ(app.BackBufferUsage(), D3DUSAGE_QUERY_SRGBWRITE);
    EXPECT_EQ(app.DepthStencilFormat(), D3DFMT_D24S8);
    EXPECT_EQ(device.nLiveObjects, 2);  // back buffer and depth surface held between restore and invalidate
    app.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 200));
    // Still two after the reset: the old surfaces were released before new ones were taken.
    EXPECT_EQ(device.nLiveObjects, 2);
    app.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(device.nLiveObjects, 0);
    // Closing also resets the remembered format, so it does not describe a surface that is gone.
    EXPECT_EQ(app.DepthStencilFormat(), D3DFMT_UNKNOWN);
}
}  // namespace
