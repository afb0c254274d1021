#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/framework/sdl_messages.h"
#include "platform/gl/gl_device_factory.h"
#include "platform/os/debug_output.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/ui_host.h"
#include "tests/support/recording_base_layer_app.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sdl_input.h"
#include "tests/support/window_screenshot.h"
#include "tests/support/xvfb_display.h"

namespace {
using Log = std::vector<std::string>;

constexpr D3DCOLOR kPicture = D3DCOLOR_XRGB(40, 80, 160);
constexpr D3DCOLOR kTopRows = D3DCOLOR_XRGB(255, 0, 0);  // the picture's first rows

// A program with the real menu: it fills its menu from a table, sets the check marks when a
// menu opens and records the messages that reach it.
class CMenuApp : public CRecordingBaseLayerApp {
public:
    CMenuApp() : CRecordingBaseLayerApp(false), ui(this, IDR_MAINMENU, IDR_MAINACCEL) {
        m_dwCreationWidth = 640, m_dwCreationHeight = 480;
    }

    CUiHost ui;
    std::vector<WindowMessage> messages;
    int nMenuUpdates = 0;

    HRESULT OneTimeSceneInit() override {
        CMenu* pMultisample = ui.GetMenu()->FindSubMenu("Multisample");
        pMultisample->AppendItem(MF_SEPARATOR, 0, nullptr);
        const char* names[] = {"None", "2x Multisample", "3x Multisample", "4x Multisample"};
        for (int i = 0; i < 4; ++i) {
            char text[64];
            std::snprintf(text, sizeof text, "%s\t%d", names[i], i + 1);
            pMultisample->AppendItem(MF_STRING, 60400 + i, text);
        }
        return CRecordingBaseLayerApp::OneTimeSceneInit();
    }
    HRESULT UpdateMenuState() override {
        ++nMenuUpdates;
        ui.GetMenu()->CheckItem(40017, true);
        ui.GetMenu()->CheckItem(60402, true);
        ui.GetMenu()->EnableItem(40022, MF_GRAYED);
        return S_OK;
    }
    HRESULT Render() override {
        CRecordingBaseLayerApp::Render();
        m_pd3dDevice->BeginScene();
        m_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kPicture, 1.0f, 0);
        const RECT top{0, 0, (LONG)m_d3dsdBackBuffer.Width, 4};
        m_pd3dDevice->Clear(1, &top, D3DCLEAR_TARGET, kTopRows, 1.0f, 0);
        m_pd3dDevice->EndScene();
        return S_OK;
    }
    LRESULT MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg != WM_MOUSEMOVE && uMsg != WM_PAINT) messages.push_back({uMsg, wParam, lParam});
        return CRecordingBaseLayerApp::MsgProc(hWnd, uMsg, wParam, lParam);
    }
    std::vector<WindowMessage> TakeMessages() {
        std::vector<WindowMessage> taken;
        taken.swap(messages);
        return taken;
    }
};

void PushClick(int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
}

bool Has(const std::vector<WindowMessage>& messages, UINT uMsg, WPARAM wParam) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const WindowMessage& m) { return m.uMsg == uMsg && m.wParam == wParam; });
}
bool HasMessage(const std::vector<WindowMessage>& messages, UINT uMsg) {
    return std::any_of(messages.begin(), messages.end(), [&](const WindowMessage& m) { return m.uMsg == uMsg; });
}

class UiWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        if (!m_display.Start(&whyNot)) GTEST_SKIP() << whyNot;
        ClearDebugOutput();
    }
    XvfbDisplay m_display;
};

TEST_F(UiWindow, MenuBarSitsAboveThePictureAndDrivesTheProgram) {
    CMenuApp app;
    ASSERT_EQ(app.Create(nullptr), S_OK);
    const int nBar = app.ui.GetMenuBarHeight();
    ASSERT_GT(nBar, 0);
    // The back buffer is the client area below the menu bar.
    EXPECT_EQ(app.BackBufferDesc().Width, 640u);
    EXPECT_EQ(app.BackBufferDesc().Height, 480u - nBar);
    EXPECT_EQ(app.RunFrames(5), 5);

    // Alt and the mnemonic open "&Options": the menu loop begins, nothing is paused, and the
    // application sets its check marks before the items are drawn.
    app.TakeMessages();
    PressKey(app, SDL_SCANCODE_O, SDLK_o, KMOD_LALT);
    EXPECT_EQ(app.RunFrames(3), 3);
    EXPECT_TRUE(app.ui.IsInMenuLoop());
    std::vector<WindowMessage> seen = app.TakeMessages();
    EXPECT_TRUE(HasMessage(seen, WM_ENTERMENULOOP));
    EXPECT_FALSE(HasMessage(seen, WM_KEYDOWN));
    EXPECT_EQ(app.nMenuUpdates, 1);
    EXPECT_EQ(app.ui.GetMenu()->FindItem(40022)->uFlags & MF_GRAYED, MF_GRAYED);

    // Into the "Multisample" submenu with the keyboard, for the picture.
    for (int i = 0; i < 4; ++i) {
        PressKey(app, SDL_SCANCODE_DOWN, SDLK_DOWN);
        app.RunFrames(2);
    }
    PressKey(app, SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    app.RunFrames(3);
    const std::string shotPath = std::string(GF_BINARY_DIR) + "/ui_menu_window.png";
    WindowScreenshot shot;
    ASSERT_TRUE(TakeWindowScreenshot((SDL_Window*)app.Window(), shotPath, &shot)) << shotPath;
    ASSERT_EQ(shot.height, 480);
    // The picture starts right below the bar: its first rows are not covered by it.
    EXPECT_EQ(shot.At(630, nBar), kTopRows);
    EXPECT_NE(shot.At(630, nBar - 1), kTopRows);
    EXPECT_EQ(shot.At(630, 470), kPicture);

    // Keys in the menu stay in the menu; Escape closes it (and does not exit).
    for (int i = 0; i < 3 && app.ui.IsInMenuLoop(); ++i) {
        PressKey(app, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
        app.RunFrames(2);
    }
    EXPECT_FALSE(app.ui.IsInMenuLoop());
    seen = app.TakeMessages();
    EXPECT_TRUE(HasMessage(seen, WM_EXITMENULOOP));
    EXPECT_FALSE(HasMessage(seen, WM_COMMAND));
    EXPECT_FALSE(app.IsClosed());

    // An accelerator becomes the command, not a key press; a greyed item's accelerator is swallowed.
    PressKey(app, SDL_SCANCODE_G, SDLK_g, KMOD_LSHIFT);
    PressKey(app, SDL_SCANCODE_D, SDLK_d);
    PressKey(app, SDL_SCANCODE_H, SDLK_h);
    app.RunFrames(2);
    seen = app.TakeMessages();
    EXPECT_TRUE(Has(seen, WM_COMMAND, 40060 | (1u << 16)));
    EXPECT_FALSE(Has(seen, WM_COMMAND, 40022 | (1u << 16)));
    EXPECT_FALSE(Has(seen, WM_KEYDOWN, 'G'));
    EXPECT_FALSE(Has(seen, WM_KEYDOWN, 'D'));
    EXPECT_TRUE(Has(seen, WM_KEYDOWN, 'H'));

    // A click on the menu bar never reaches the application; one on the picture arrives in
    // client coordinates.
    PushClick(600, nBar / 2);
    PushClick(600, nBar + 10);
    app.RunFrames(2);
    seen = app.TakeMessages();
    ASSERT_EQ(std::count_if(seen.begin(), seen.end(), [](const WindowMessage& m) { return m.uMsg == WM_LBUTTONDOWN; }),
              1);
    const auto down = std::find_if(seen.begin(), seen.end(),
                                   [](const WindowMessage& m) { return m.uMsg == WM_LBUTTONDOWN; });
    EXPECT_EQ((short)HIWORD((std::uintptr_t)down->lParam), 10);
    EXPECT_EQ(LOWORD((std::uintptr_t)down->lParam), 600);
    app.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.IsClosed());
}
// The lifecycle callbacks in a log, without the frames.
Log Lifecycle(const Log& log) {
    Log calls;
    for (const std::string& call : log)
        if (call != "Render" && call != "FrameMove") calls.push_back(call);
    return calls;
}

TEST_F(UiWindow, SettingsWindowAppliesAnotherProfileThroughTheWholeLifecycleOrCancels) {
    CMenuApp app;
    ASSERT_EQ(app.Create(nullptr), S_OK);
    app.RunFrames(3);
    const std::string strStartProfile = GetDeviceProfileName(app.Device());

    struct Case {
        const char* name;
        SDL_Scancode close;
        SDL_Keycode closeSym;
        bool bApplied;
    };
    const Case cases[] = {{"Escape cancels", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false},
                          {"Enter applies", SDL_SCANCODE_RETURN, SDLK_RETURN, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.TakeLog();
        app.TakeMessages();
        // F2 is the accelerator of "Config &Display...".
        PressKey(app, SDL_SCANCODE_F2, SDLK_F2);
        app.RunFrames(2);
        ASSERT_TRUE(app.ui.GetSettingsWindow().IsOpen());
        EXPECT_TRUE(Has(app.TakeMessages(), WM_COMMAND, 40002 | (1u << 16)));
        // The arrow keys move through the profile list; the window keeps the keyboard.
        const std::string strBefore = GetDeviceProfileName(app.Device());
        for (int i = 0; i < 8 && app.ui.GetSettingsWindow().GetChoice().strDeviceProfile == strBefore; ++i)
            PressKey(app, SDL_SCANCODE_DOWN, SDLK_DOWN);
        const std::string strChosen = app.ui.GetSettingsWindow().GetChoice().strDeviceProfile;
        EXPECT_NE(strChosen, strBefore);
        EXPECT_FALSE(HasMessage(app.TakeMessages(), WM_KEYDOWN));
        WindowScreenshot shot;
        ASSERT_TRUE(TakeWindowScreenshot((SDL_Window*)app.Window(),
                                         std::string(GF_BINARY_DIR) + "/ui_settings_window.png", &shot));

        PressKey(app, c.close, c.closeSym);
        app.RunFrames(3);
        EXPECT_FALSE(app.ui.GetSettingsWindow().IsOpen());
        const Log calls = Lifecycle(app.TakeLog());
        if (c.bApplied) {
            EXPECT_EQ(calls, (Log{"InvalidateDeviceObjects", "DeleteDeviceObjects", "ConfirmDevice",
                                  "InitDeviceObjects", "RestoreDeviceObjects"}));
            EXPECT_EQ(GetDeviceProfileName(app.Device()), strChosen);
        } else {
            EXPECT_EQ(calls, Log{});
            EXPECT_EQ(GetDeviceProfileName(app.Device()), strStartProfile);
        }
        // The menu bar and the picture below it survive the new device.
        EXPECT_EQ(app.BackBufferDesc().Height, 480u - app.ui.GetMenuBarHeight());
        EXPECT_EQ(app.RunFrames(3), 3);
    }
    app.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.IsClosed());
}
}  // namespace
