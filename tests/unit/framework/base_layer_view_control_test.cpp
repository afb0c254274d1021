// The base layer's wiring of the mouse controller and the camera: button messages, the resets
// of the view, and which camera step each frame takes.
#include <gtest/gtest.h>

#include <string>

#include "hdr/tex_util.h"
#include "platform/os/debug_output.h"
#include "platform/os/file_system.h"
#include "platform/os/show_message.h"
#include "tests/support/fake_device.h"
#include "tests/support/recording_base_layer_app.h"

namespace {

class ViewControlApp : public CRecordingBaseLayerApp {
public:
    using CRecordingBaseLayerApp::CRecordingBaseLayerApp;
    CViewCamera* Camera() const { return m_pCamera; }
    CMouseController* Mouse() const { return m_pMouse; }
    bool AutoAnimate() const { return m_bAutoAnimate; }
};

class BaseLayerViewControl : public ::testing::Test {
protected:
    void SetUp() override {
        SetDebugOutputToStderr(false);
        ASSERT_EQ(app.Create(nullptr), S_OK);
        ASSERT_NE(app.Camera(), nullptr);
        ASSERT_NE(app.Mouse(), nullptr);
    }
    void TearDown() override { SetDebugOutputToStderr(true); }
    bool AnyButton() const { return app.Mouse()->m_bLeft || app.Mouse()->m_bRight || app.Mouse()->m_bMiddle; }

    FakeDevice device;
    ViewControlApp app{&device};
};

TEST_F(BaseLayerViewControl, StartsAnimatedWithTheDefaultView) {
    EXPECT_TRUE(app.AutoAnimate());
    EXPECT_FLOAT_EQ(app.Camera()->m_fDefaultDistance, 1.0f);
    EXPECT_FLOAT_EQ(app.Camera()->m_fFov, D3DX_PI / 4.0f);
}

TEST_F(BaseLayerViewControl, ButtonDownsAddUpAnyButtonReleasesAll) {
    app.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    app.SendMessage(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 0);
    EXPECT_TRUE(app.Mouse()->m_bLeft);
    EXPECT_TRUE(app.Mouse()->m_bRight);
    EXPECT_FALSE(app.Mouse()->m_bMiddle);
    app.SendMessage(WM_RBUTTONUP, MK_LBUTTON, 0);  // the left one is let go with it
    EXPECT_FALSE(AnyButton());

    app.SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, 0);
    EXPECT_TRUE(app.Mouse()->m_bMiddle);
    app.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(AnyButton());
}

TEST_F(BaseLayerViewControl, InterruptionsReleaseTheButtons) {
    for (UINT uMsg : {WM_ACTIVATEAPP, WM_COMMAND, WM_ENTERMENULOOP, WM_ENTERSIZEMOVE}) {
        app.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
        app.RunFrames(1);
        app.SendMessage(uMsg, 0, 0);
        EXPECT_FALSE(AnyButton()) << uMsg;
        EXPECT_EQ(app.Mouse()->m_nUpdates, 0) << uMsg;
    }
}

TEST_F(BaseLayerViewControl, AnimationRunsUntilTheFirstDragThenTheMouseStepsTheView) {
    const float fYaw = app.Camera()->m_fYaw;
    app.RunFrames(2);
    EXPECT_TRUE(app.AutoAnimate());
    EXPECT_GT(app.Camera()->m_fYaw, fYaw);

    // Headless there is no cursor, so a held button drags by nothing but still takes over.
    app.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    app.RunFrames(1);
    EXPECT_FALSE(app.AutoAnimate());
    app.SendMessage(WM_LBUTTONUP, 0, 0);
    const float fStill = app.Camera()->m_fYaw;
    app.RunFrames(3);
    EXPECT_FLOAT_EQ(app.Camera()->m_fYaw, fStill);

    app.SendMessage(WM_KEYDOWN, VK_PAUSE, 0);
    app.RunFrames(1);
    EXPECT_TRUE(app.AutoAnimate());
    EXPECT_NE(app.Camera()->m_fYaw, fStill);
}

TEST_F(BaseLayerViewControl, HomeResetsCameraAndMouseKeepingDistanceAndFieldOfView) {
    app.RunFrames(5);
    app.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    app.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    const CViewCamera& camera = *app.Camera();
    EXPECT_FALSE(AnyButton());
    EXPECT_EQ(camera.m_fYaw, 0.0f);
    EXPECT_EQ(camera.m_fPitch, 0.0f);
    EXPECT_EQ(camera.m_fZoom, 1.0f);
    EXPECT_EQ(camera.m_vTarget, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(camera.m_fBaseDistance, 1.0f);
    EXPECT_FLOAT_EQ(camera.m_fFov, D3DX_PI / 4.0f);
    EXPECT_NEAR(camera.m_matModel._11, -1.0f, 1e-6f);  // turned by pi about y
    EXPECT_NEAR(camera.m_matModel._33, -1.0f, 1e-6f);
}

// An application destroyed without its final clean-up leaves nothing of itself in process-wide
// state: it is no longer the message hook (the next start-up message would reach the freed object;
// the sanitizer build reports it), and the shared texture utilities with their objects of its
// device are gone.
TEST(BaseLayerTeardown, DestroyedApplicationLeavesNoSharedStateBehind) {
    FakeDevice device;
    auto* pApp = new CRecordingBaseLayerApp(&device);
    ASSERT_EQ(pApp->Create(nullptr), S_OK);
    CTexUtil* pTexUtil = CTexUtil::GetInstance();
    ASSERT_NE(pTexUtil, nullptr);
    ASSERT_NE(pTexUtil->GetEffect(), nullptr);
    CTexUtil::ReleaseInstance();
    delete pApp;
    OsShowMessage(nullptr, "Loading...");
    pTexUtil = CTexUtil::GetInstance();
    EXPECT_EQ(pTexUtil->GetEffect(), nullptr);
    CTexUtil::ReleaseInstance();
}

}  // namespace
