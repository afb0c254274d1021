// The whole program in a real window under Xvfb: the overlay fades in over the default scene,
// keys change the glare type, the menu shows the selections' check marks and chooses a material.
// Screenshots of each state are kept in the build tree to look at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "app/command_ids.h"
#include "app/my_d3d_application.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/ui_host.h"
#include "tests/support/sdl_input.h"
#include "tests/support/window_screenshot.h"
#include "tests/support/xvfb_display.h"

namespace {
// The application with its window at hand for screenshots.
class CWindowedApp : public CMyD3DApplication {
public:
    SDL_Window* Window() const { return (SDL_Window*)m_hWnd; }
};

class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        if (!m_display.Start(&whyNot)) GTEST_SKIP() << whyNot;
    }
    static std::string ShotPath(const char* pszName) { return std::string(GF_BINARY_DIR) + "/" + pszName; }
    XvfbDisplay m_display;
};

bool Checked(const CUiHost& ui, UINT uId) {
    const MenuItem* p = ui.GetMenu()->FindItem(uId);
    return p && (p->uFlags & MF_CHECKED);
}

TEST_F(AppWindowTest, KeysAndTheMenuChangeWhatTheOverlayShows) {
    CWindowedApp app;
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    COMMANDLINE cl;
    cl.nSeed = 7;
    app.ApplyCommandLine(cl);
    app.SetUiHost(&ui);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    SDL_Window* pWindow = app.Window();

    // The overlay fades in over the default sphere.
    app.RunFrames(2);
    const float fEarly = app.GetInfoAlpha();
    app.RunFrames(40);
    EXPECT_LT(fEarly, app.GetInfoAlpha());
    EXPECT_EQ(app.GetInfoAlpha(), 1.0f);
    WindowScreenshot shot;
    ASSERT_TRUE(TakeWindowScreenshot(pWindow, ShotPath("app_window_overlay.png"), &shot));

    // G is the next glare type's accelerator, Shift+G the previous one's.
    ASSERT_EQ(app.GetGlareType(), 1);
    PressKey(app, SDL_SCANCODE_G, SDLK_g);
    app.RunFrames(2);
    EXPECT_EQ(app.GetGlareType(), 2);
    EXPECT_EQ(std::string(app.GetKeyValues()).rfind(": 2/12 Natural Bloom\n", 0), 0u) << app.GetKeyValues().GetString();
    PressKey(app, SDL_SCANCODE_G, SDLK_g, KMOD_LSHIFT);
    PressKey(app, SDL_SCANCODE_G, SDLK_g, KMOD_LSHIFT);
    app.RunFrames(2);
    EXPECT_EQ(app.GetGlareType(), 0);
    EXPECT_FALSE(app.IsAutoDemo());

    // Alt+O opens "&Options"; the menu loop sets the check marks.
    PressKey(app, SDL_SCANCODE_O, SDLK_o, KMOD_LALT);
    app.RunFrames(3);
    ASSERT_TRUE(ui.IsInMenuLoop());
    EXPECT_TRUE(Checked(ui, ID_GLARETYPE_BASE));
    EXPECT_TRUE(Checked(ui, ID_MATERIAL_BASE + app.GetMaterial()));
    EXPECT_TRUE(Checked(ui, IDM_AUTOEXPOSURE));
    // Down to "Material", into it, and down to "4: Coted Vermilion".
    for (int i = 0; i < 3; ++i) PressKey(app, SDL_SCANCODE_DOWN, SDLK_DOWN);
    PressKey(app, SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    for (int i = 0; i < 5; ++i) PressKey(app, SDL_SCANCODE_DOWN, SDLK_DOWN);
    app.RunFrames(2);
    ASSERT_TRUE(TakeWindowScreenshot(pWindow, ShotPath("app_window_material_menu.png"), &shot));
    PressKey(app, SDL_SCANCODE_RETURN, SDLK_RETURN);
    app.RunFrames(3);
    EXPECT_FALSE(ui.IsInMenuLoop());
    EXPECT_EQ(app.GetMaterial(), 3);
    // The default sphere runs the planet demonstration: the material line stays empty.
    ASSERT_TRUE(app.IsPlanetDemo());
    EXPECT_NE(std::string(app.GetKeyValues()).find(": Auto"), std::string::npos);
    app.RunFrames(20);
    ASSERT_TRUE(TakeWindowScreenshot(pWindow, ShotPath("app_window_after_commands.png"), &shot));
    EXPECT_FALSE(app.IsClosed());
    app.SendMessage(WM_CLOSE, 0, 0);
}
}  // namespace
