// The program's menus and dialogs in a real window under Xvfb, with the real X keyboard and
// pointer (XTEST): what the interface takes stays there. A held C typed into the open model
// dialog saves no screenshot, arrow keys, PageUp and End in an open dialog or menu leave the
// exposure and the focus alone, Esc closes the dialog or the menu and nothing else, a menu left
// open keeps the unattended demonstration off, the light-environment dialog goes up through its
// parent entry, Backspace and typed paths, and the start-up message is on the screen before the
// first frame. Keys are tapped as a quick user taps them: down and up before the next frame.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/my_d3d_application.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/ui_host.h"
#include "tests/support/real_window_test.h"
#include "tests/support/run_frames_until.h"
#include "tests/support/window_screenshot.h"

namespace {
class AppWindowInterfaceTest : public RealWindowTest {
protected:
    // Nothing moves by itself: every change is the input's.
    static COMMANDLINE Still() {
        COMMANDLINE cl;
        cl.nSeed = 7;
        cl.bStill = true;
        cl.bNoAutoDemo = true;
        return cl;
    }
    // Ctrl (or Alt) held while a key is tapped, until bOpened() holds.
    bool Chord(CRealWindowApp& app, const char* pszModifier, SDL_Scancode modifier, const char* pszKey,
               const std::function<bool()>& bOpened) {
        if (!Key(app, pszModifier, modifier, true)) return false;
        Tap(pszKey);
        const bool bDone = RunFramesUntil(app, bOpened);
        return Key(app, pszModifier, modifier, false) && bDone;
    }
    // A key held until bDone() holds (or for a few frames with none), then released.
    bool Hold(CRealWindowApp& app, const char* pszKeysym, SDL_Scancode scancode,
              const std::function<bool()>& bDone = nullptr) {
        if (!Key(app, pszKeysym, scancode, true)) return false;
        const bool bSeen = bDone ? RunFramesUntil(app, bDone) : app.RunFrames(3) == 3;
        return Key(app, pszKeysym, scancode, false) && bSeen;
    }
    // Types once the name field has kept the keyboard for two frames (it lets go after Enter).
    void TypeIntoField(CRealWindowApp& app, const std::string& strText) {
        int nFrames = 0;
        EXPECT_TRUE(
            RunFramesUntil(app, [&] { return (nFrames = ImGui::GetIO().WantTextInput ? nFrames + 1 : 0) >= 2; }));
        Type(strText);
    }
    static void ExpectLensUntouched(const CRealWindowApp& app) {
        const CExposureLens& lens = app.GetExposureLens();
        EXPECT_TRUE(lens.m_bAutoExposure);
        EXPECT_EQ(lens.m_fFocusTarget, 0.0f);
        EXPECT_EQ(lens.m_fApertureTarget, 0.0f);
        EXPECT_EQ(lens.m_fGlareLevelTarget, 0.0f);
    }
};

TEST_F(AppWindowInterfaceTest, KeysHeldInTheOpenDialogStayThereAndEscClosesOnlyTheDialog) {
    CRealWindowApp app;
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    ASSERT_EQ(Start(app, ui, Still()), S_OK);
    const CFileOpenDialog& dialog = ui.GetFileDialog();
    ASSERT_TRUE(Chord(app, "Control_L", SDL_SCANCODE_LCTRL, "o", [&] { return dialog.IsOpen(); }));
    const CFileBrowser& browser = *dialog.GetBrowser();

    // A held C types into the name field and saves no screenshot.
    ASSERT_TRUE(Hold(app, "c", SDL_SCANCODE_C, [&] { return browser.Name().rfind('c', 0) == 0; })) << browser.Name();
    EXPECT_TRUE(ScreenShotFiles(app.MediaDir() + "/ScreenShots").empty());
    // Up moves the selection, PageUp pages it to the top, End moves the field's cursor: none of
    // them reaches the exposure or the focus.
    ASSERT_TRUE(Hold(app, "Up", SDL_SCANCODE_UP, [&] { return browser.NameIsSelection(); })) << browser.Name();
    ASSERT_TRUE(Hold(app, "Prior", SDL_SCANCODE_PAGEUP, [&] { return browser.Selected() == 0; }));
    ASSERT_TRUE(Hold(app, "End", SDL_SCANCODE_END));
    ASSERT_TRUE(Hold(app, "Shift_L", SDL_SCANCODE_LSHIFT));
    ExpectLensUntouched(app);

    // Esc closes the dialog and nothing else.
    Tap("Escape");
    EXPECT_TRUE(RunFramesUntil(app, [&] { return !dialog.IsOpen(); }));
    EXPECT_FALSE(app.IsClosed());
    EXPECT_EQ(app.RunFrames(3), 3);
    ExpectLensUntouched(app);

    // With the dialog gone the keys are the scene's again: Up turns the automatic exposure off.
    ASSERT_TRUE(Hold(app, "Up", SDL_SCANCODE_UP, [&] { return !app.GetExposureLens().m_bAutoExposure; }));
    // And Esc with nothing open ends the program.
    Tap("Escape");
    RunFramesUntil(app, [&] { return app.IsClosed(); });
    EXPECT_TRUE(app.IsClosed());
}

TEST_F(AppWindowInterfaceTest, ArrowKeysInAnOpenMenuLeaveTheExposureAloneAndEscClosesOnlyTheMenu) {
    CRealWindowApp app;
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    ASSERT_EQ(Start(app, ui, Still()), S_OK);
    // Alt and the mnemonic open "&Options".
    ASSERT_TRUE(Chord(app, "Alt_L", SDL_SCANCODE_LALT, "o", [&] { return ui.IsInMenuLoop(); }));

    // Down moves through the menu's items.
    const ImGuiID startItem = ImGui::GetCurrentContext()->NavId;
    ASSERT_TRUE(Hold(app, "Down", SDL_SCANCODE_DOWN, [&] { return ImGui::GetCurrentContext()->NavId != startItem; }));
    ASSERT_TRUE(Hold(app, "Up", SDL_SCANCODE_UP));
    ASSERT_TRUE(Hold(app, "Next", SDL_SCANCODE_PAGEDOWN));
    ASSERT_TRUE(Hold(app, "End", SDL_SCANCODE_END));
    EXPECT_TRUE(ui.IsInMenuLoop());
    ExpectLensUntouched(app);

    Tap("Escape");
    EXPECT_TRUE(RunFramesUntil(app, [&] { return !ui.IsInMenuLoop(); }));
    EXPECT_EQ(app.RunFrames(3), 3);
    EXPECT_FALSE(app.IsClosed());
    ExpectLensUntouched(app);
    app.SendMessage(WM_CLOSE, 0, 0);
}

TEST_F(AppWindowInterfaceTest, AMenuLeftOpenKeepsTheDemonstrationOff) {
    CRealWindowApp app;
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    COMMANDLINE cl;
    cl.nSeed = 7;
    cl.fFrameStep = 1.0;  // the program's clock moves a second per frame
    ASSERT_EQ(Start(app, ui, cl), S_OK);
    ASSERT_TRUE(RunFramesUntil(app, [&] { return app.IsAutoDemo(); }));
    // Anybody there stops the demonstration.
    int w = 0, h = 0;
    SDL_GetWindowSize(app.Window(), &w, &h);
    // (Away from the middle, where the pointer starts.)
    ASSERT_TRUE(MoveTo(app, w * 0.3f, h * 0.6f));
    ASSERT_TRUE(RunFramesUntil(app, [&] { return !app.IsAutoDemo(); }));

    ASSERT_TRUE(Chord(app, "Alt_L", SDL_SCANCODE_LALT, "o", [&] { return ui.IsInMenuLoop(); }));
    const double fOpened = app.AbsoluteTime();
    ASSERT_TRUE(RunFramesUntil(app, [&] { return app.AbsoluteTime() - fOpened > 20.0 || app.IsAutoDemo(); }));
    EXPECT_FALSE(app.IsAutoDemo()) << "after " << app.AbsoluteTime() - fOpened << " s with the menu open";
    EXPECT_TRUE(ui.IsInMenuLoop());

    // Left alone with the menu closed, the demonstration starts again after 15 s.
    Tap("Escape");
    ASSERT_TRUE(RunFramesUntil(app, [&] { return !ui.IsInMenuLoop(); }));
    const double fClosed = app.AbsoluteTime();
    ASSERT_TRUE(RunFramesUntil(app, [&] { return app.IsAutoDemo(); }));
    // (The clock moves in whole seconds, and a message carries the time of the frame before.)
    EXPECT_GE(app.AbsoluteTime() - fClosed, 13.0);
    app.SendMessage(WM_CLOSE, 0, 0);
}

TEST_F(AppWindowInterfaceTest, TheDialogGoesUpThroughItsParentEntryBackspaceAndTypedPaths) {
    CRealWindowApp app;
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    ASSERT_EQ(Start(app, ui, Still()), S_OK);
    const CFileOpenDialog& dialog = ui.GetFileDialog();
    ASSERT_TRUE(Chord(app, "Control_L", SDL_SCANCODE_LCTRL, "l", [&] { return dialog.IsOpen(); }));
    const CFileBrowser& browser = *dialog.GetBrowser();
    const std::string strMedia = m_dir.File("media");
    EXPECT_EQ(browser.Directory(), strMedia);
    ASSERT_FALSE(browser.Entries().empty());
    EXPECT_EQ(browser.Entries()[0].strName, "..");
    EXPECT_EQ(browser.Name(), "grace.lem");
    WindowScreenshot shot;
    EXPECT_TRUE(TakeWindowScreenshot(app.Window(), ShotPath("app_dialog_parent_entry.png"), &shot));

    // Backspace while the field shows the listing's entry goes up, the folder left selected.
    const auto inFolder = [&](const std::string& strDir, const std::string& strName) {
        return RunFramesUntil(app, [&] { return browser.Directory() == strDir && browser.Name() == strName; });
    };
    Tap("BackSpace");
    ASSERT_TRUE(inFolder(m_dir.Path(), "media/")) << browser.Directory() << " " << browser.Name();
    // Enter opens the selected entry; Down from no selection selects the parent entry, Enter goes up.
    Tap("Return");
    ASSERT_TRUE(inFolder(strMedia, "")) << browser.Directory() << " " << browser.Name();
    Tap("Down");
    ASSERT_TRUE(inFolder(strMedia, "../")) << browser.Name();
    Tap("Return");
    ASSERT_TRUE(inFolder(m_dir.Path(), "media/")) << browser.Directory() << " " << browser.Name();

    // A typed path opens a folder: absolute, or relative to the dialog's folder.
    TypeIntoField(app, "/");
    ASSERT_TRUE(RunFramesUntil(app, [&] { return browser.Name() == "/"; })) << browser.Name();
    Tap("Return");
    ASSERT_TRUE(inFolder("/", "")) << browser.Directory() << " " << browser.Name();
    TypeIntoField(app, strMedia + "/effect");
    ASSERT_TRUE(RunFramesUntil(app, [&] { return browser.Name() == strMedia + "/effect"; })) << browser.Name();
    Tap("Return");
    ASSERT_TRUE(inFolder(strMedia + "/effect", "")) << browser.Directory();
    // With the field empty, Backspace goes up.
    Tap("BackSpace");
    ASSERT_TRUE(inFolder(strMedia, "effect/")) << browser.Directory() << " " << browser.Name();

    // A typed relative path to a file chooses it (the default extension completes it).
    TypeIntoField(app, "../media/night");
    ASSERT_TRUE(RunFramesUntil(app, [&] { return browser.Name() == "../media/night"; })) << browser.Name();
    Tap("Return");
    ASSERT_TRUE(RunFramesUntil(app, [&] { return !dialog.IsOpen(); }));
    EXPECT_TRUE(RunFramesUntil(app, [&] { return app.LightEnvPath() == strMedia + "/night.lem"; }))
        << app.LightEnvPath();
    EXPECT_FALSE(app.IsClosed());
    app.SendMessage(WM_CLOSE, 0, 0);
}

// The start-up message is on the screen once the device exists, while the first media load and
// before the first frame is drawn.
class CStartupShotApp : public CRealWindowApp {
public:
    HRESULT RestoreDeviceObjects() override {
        if (!m_bShot) m_bShot = TakeWindowScreenshot(Window(), RealWindowShot(), &m_shot);
        return CRealWindowApp::RestoreDeviceObjects();
    }
    static std::string RealWindowShot() { return std::string(GF_BINARY_DIR) + "/app_startup_message.png"; }
    bool m_bShot = false;
    WindowScreenshot m_shot;
};

TEST_F(AppWindowInterfaceTest, TheStartUpMessageIsShownWhileTheFirstMediaLoad) {
    CStartupShotApp app;
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    ASSERT_EQ(Start(app, ui, Still()), S_OK);
    ASSERT_TRUE(app.m_bShot) << CStartupShotApp::RealWindowShot();
    // Black text on a white box in the middle of the client area, centred both ways.
    const int nBar = ui.GetMenuBarHeight();
    const int nMiddle = nBar + (app.m_shot.height - nBar) / 2;
    const auto colour = [&](int x, int y) { return app.m_shot.At(x, y) & 0xFFFFFF; };
    int nWhite = 0, nBlack = 0, nLeft = app.m_shot.width, nRight = -1;
    for (int y = nMiddle - 6; y <= nMiddle + 6; ++y)
        for (int x = 0; x < app.m_shot.width; ++x)
            if (colour(x, y) == 0xFFFFFF) ++nWhite, nLeft = std::min(nLeft, x), nRight = std::max(nRight, x);
    for (int y = nMiddle - 6; y <= nMiddle + 6; ++y)
        for (int x = nLeft; x <= nRight; ++x) nBlack += colour(x, y) == 0x000000;
    EXPECT_GT(nWhite, 200);
    EXPECT_GT(nBlack, 20);
    EXPECT_NEAR((nLeft + nRight) / 2.0, app.m_shot.width / 2.0, 8.0);
    app.SendMessage(WM_CLOSE, 0, 0);
}
}  // namespace
