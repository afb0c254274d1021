// The whole program in a real window under Xvfb, driven by the real X pointer and keyboard
// (XTEST): the menus read the pointer from the X server, the keyboard state reads held keys
// from it. The overlay fades in over the default scene, the mouse opens the menu and chooses a
// material, a key changes the glare type, a drag rotates the view, and a held C key writes
// screenshots. Screenshots of each state are kept in the build tree to look at. Every step waits
// for what it needs (the pointer seen where it was put, a button seen down, a value changed),
// never for a number of frames, so that a slow or busy machine only takes longer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/my_d3d_application.h"
#include "platform/os/file_system.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/ui_host.h"
#include "tests/support/imgui_menu_probe.h"
#include "tests/support/real_window_test.h"
#include "tests/support/run_frames_until.h"
#include "tests/support/window_screenshot.h"

namespace fs = std::filesystem;

namespace {
class AppWindowPointerTest : public RealWindowTest {};

bool Checked(const CUiHost& ui, UINT uId) {
    const MenuItem* p = ui.GetMenu()->FindItem(uId);
    return p && (p->uFlags & MF_CHECKED);
}

// The mean absolute difference of two screenshots' channels over the rows from nTop down.
double MeanDifference(const WindowScreenshot& a, const WindowScreenshot& b, int nTop) {
    double fSum = 0;
    size_t n = 0;
    for (size_t i = (size_t)nTop * a.width * 3; i < a.rgb.size() && i < b.rgb.size(); ++i, ++n)
        fSum += std::abs((int)a.rgb[i] - (int)b.rgb[i]);
    return n ? fSum / (double)n : 0.0;
}

TEST_F(AppWindowPointerTest, MouseChoosesAMaterialKeysChangeGlareADragRotatesAndHeldCSavesScreenshots) {
    CRealWindowApp app;
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    COMMANDLINE cl;
    cl.nSeed = 7;
    // Nothing moves by itself: every change below is the input's.
    cl.bStill = true;
    cl.bNoAutoDemo = true;
    ASSERT_EQ(Start(app, ui, cl), S_OK);
    SDL_Window* pWindow = app.Window();
    const int nBar = ui.GetMenuBarHeight();
    ASSERT_GT(nBar, 0);

    // The default scene; the overlay fades in.
    app.RunFrames(2);
    EXPECT_EQ(app.GetMaterial(), 0);
    EXPECT_EQ(app.GetGlareType(), 1);
    const float fEarly = app.GetInfoAlpha();
    EXPECT_LT(fEarly, 1.0f);
    ASSERT_TRUE(RunFramesUntil(app, [&] { return app.GetInfoAlpha() == 1.0f; })) << app.GetInfoAlpha();
    WindowScreenshot overlay;
    ASSERT_TRUE(TakeWindowScreenshot(pWindow, ShotPath("app_pointer_overlay.png"), &overlay));

    const float fStartYaw = app.Camera().m_fYaw;
    // A click on "Options" in the bar opens it and the menu loop sets the check marks.
    const unsigned uOptions = MenuBarItemId(1, "Options");
    ASSERT_NE(uOptions, 0u);
    ASSERT_TRUE(PointAt(app, uOptions, 2, nBar / 2.0f, 300, nBar / 2.0f)) << "no \"Options\" in the bar";
    EXPECT_FALSE(ui.IsInMenuLoop());  // hovering opens nothing
    ASSERT_TRUE(Click(app));
    ASSERT_TRUE(RunFramesUntil(app, [&] { return ui.IsInMenuLoop(); }));
    EXPECT_EQ(OpenMenuId(0), uOptions);
    EXPECT_TRUE(Checked(ui, ID_MATERIAL_BASE + 0));
    MenuRect options;
    ASSERT_TRUE(OpenMenuRect(0, &options));

    // Down the menu to "Material", whose submenu opens; across into it and down to "6: Gold".
    const float fInOptions = options.x + 12;
    // (Passing over "Glare Type" and "Depth Of Field" opens and closes their submenus; the open
    // submenu names the item it belongs to.)
    const unsigned uMaterial = OpenMenuItemId(0, 4, "Material");
    ASSERT_TRUE(MoveUntil(app, fInOptions, options.y + 2, fInOptions, options.y + options.h - 2, [uMaterial] {
        return OpenMenuId(1) == uMaterial;
    })) << "no \"Material\" in the menu";
    // A new popup finds its size and place in its first frames: the same rectangle twice.
    MenuRect material, previous;
    ASSERT_TRUE(RunFramesUntil(app, [&] {
        const bool bSame = OpenMenuRect(1, &material) && material.w > 0 && material.x == previous.x &&
                           material.y == previous.y && material.w == previous.w && material.h == previous.h;
        previous = material;
        return bSame;
    }));
    EXPECT_GE(material.x, options.x + options.w - 8);
    int px = 0, py = 0;
    SDL_GetMouseState(&px, &py);
    const float fInMaterial = material.x + 16;
    ASSERT_TRUE(MoveTo(app, fInMaterial, (float)py));
    ASSERT_TRUE(
        PointAt(app, OpenMenuItemId(1, 8, "6: Gold"), fInMaterial, (float)py, fInMaterial, material.y + material.h - 2))
        << "no \"6: Gold\" in the submenu";
    WindowScreenshot menu;
    ASSERT_TRUE(TakeWindowScreenshot(pWindow, ShotPath("app_pointer_material_menu.png"), &menu));
    ASSERT_TRUE(Click(app));
    EXPECT_TRUE(RunFramesUntil(app, [&] { return !ui.IsInMenuLoop() && app.GetMaterial() == 5; }))
        << "material " << app.GetMaterial();
    // The clicks on the menus never reached the picture as a drag.
    EXPECT_EQ(app.Camera().m_fYaw, fStartYaw);

    // A real G key: the next glare type.
    ASSERT_TRUE(Key(app, "g", SDL_SCANCODE_G, true));
    ASSERT_TRUE(Key(app, "g", SDL_SCANCODE_G, false));
    EXPECT_TRUE(RunFramesUntil(app, [&] { return app.GetGlareType() == 2; })) << app.GetGlareType();
    EXPECT_EQ(std::string(app.GetKeyValues()).rfind(": 2/12 Natural Bloom\n", 0), 0u) << app.GetKeyValues().GetString();
    WindowScreenshot before;
    ASSERT_TRUE(TakeWindowScreenshot(pWindow, ShotPath("app_pointer_before_drag.png"), &before));

    // A drag to the right with the left button on the picture turns the view about the model.
    int w = 0, h = 0;
    SDL_GetWindowSize(pWindow, &w, &h);
    const float fYaw = app.Camera().m_fYaw, fPitch = app.Camera().m_fPitch;
    ASSERT_TRUE(MoveTo(app, w * 0.3f, nBar + (h - nBar) * 0.5f));
    ASSERT_TRUE(Button(app, true));
    for (int i = 1; i <= 20; ++i) ASSERT_TRUE(MoveTo(app, w * 0.3f + i * 12.0f, nBar + (h - nBar) * 0.5f));
    ASSERT_TRUE(Button(app, false));
    // The smoothed drag comes to rest.
    float fLastYaw = app.Camera().m_fYaw;
    EXPECT_TRUE(RunFramesUntil(app, [&] {
        const float fNow = app.Camera().m_fYaw, fMoved = std::fabs(fNow - fLastYaw);
        fLastYaw = fNow;
        return fMoved < 1e-5f;
    }));
    EXPECT_GT(std::fabs(app.Camera().m_fYaw - fYaw), 0.1f);
    EXPECT_NEAR(app.Camera().m_fPitch, fPitch, 0.02f);
    EXPECT_EQ(app.GetMaterial(), 5);
    WindowScreenshot after;
    ASSERT_TRUE(TakeWindowScreenshot(pWindow, ShotPath("app_pointer_after_drag.png"), &after));
    EXPECT_GT(MeanDifference(before, after, nBar), 2.0);

    // While C is held every frame is saved as the next "_%03d.bmp" in ScreenShots; none after.
    const std::string strShots = app.MediaDir() + "/ScreenShots";
    EXPECT_EQ(strShots, m_dir.File("media/ScreenShots"));
    EXPECT_TRUE(ScreenShotFiles(strShots).empty());
    ASSERT_TRUE(Key(app, "c", SDL_SCANCODE_C, true));
    EXPECT_TRUE(RunFramesUntil(app, [&] { return ScreenShotFiles(strShots).size() >= 2; }));
    ASSERT_TRUE(Key(app, "c", SDL_SCANCODE_C, false));
    const std::vector<std::string> shots = ScreenShotFiles(strShots);
    ASSERT_GE(shots.size(), 2u);
    for (size_t i = 0; i < shots.size(); ++i) {
        char szName[16];
        std::snprintf(szName, sizeof szName, "_%03d.bmp", (int)i);
        EXPECT_EQ(shots[i], szName);
    }
    app.RunFrames(3);  // a few frames more with C up add none
    EXPECT_EQ(ScreenShotFiles(strShots).size(), shots.size());
    // Each is the back buffer: the client area below the menu bar.
    int bw = 0, bh = 0, n = 0;
    const std::vector<unsigned char> bmp = ReadFileBytes(strShots + "/" + shots[0]);
    ASSERT_TRUE(stbi_info_from_memory(bmp.data(), (int)bmp.size(), &bw, &bh, &n)) << shots[0];
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h - nBar);
    fs::copy_file(strShots + "/" + shots[0], ShotPath("app_pointer_held_c.bmp"), fs::copy_options::overwrite_existing);

    EXPECT_FALSE(app.IsClosed());
    app.SendMessage(WM_CLOSE, 0, 0);
}
}  // namespace
