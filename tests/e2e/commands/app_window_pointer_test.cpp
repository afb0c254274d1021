// The whole program in a real window under Xvfb, driven by the real X pointer and keyboard
// (XTEST): the menus read the pointer from the X server, the keyboard state reads held keys
// from it. The overlay fades in over the default scene, the mouse opens the menu and chooses a
// material, a key changes the glare type, a drag rotates the view, and a held C key writes
// screenshots. Screenshots of each state are kept in the build tree to look at.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/my_d3d_application.h"
#include "platform/os/file_system.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/ui_host.h"
#include "support/imgui_menu_probe.h"
#include "support/scratch_dir.h"
#include "support/window_screenshot.h"
#include "support/x_test_input.h"
#include "support/xvfb_display.h"

namespace fs = std::filesystem;

namespace {
// The application with its window, camera and media directory at hand. The window is wide
// enough for submenus to open beside their menu instead of over it.
class CPointerApp : public CMyD3DApplication {
public:
    CPointerApp() { m_dwCreationWidth = 800, m_dwCreationHeight = 600; }
    SDL_Window* Window() const { return (SDL_Window*)m_hWnd; }
    const CViewCamera& Camera() const { return *m_pCamera; }
    const std::string& MediaDir() const { return m_strMediaDir; }
};

class AppWindowPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        if (!m_display.Start(&whyNot)) GTEST_SKIP() << whyNot;
        if (!m_input.Open(&whyNot)) GTEST_SKIP() << whyNot;
        // Without its media the program would wait on its start-up error box.
        ASSERT_TRUE(fs::exists(std::string(GF_MEDIA_DIR) + "/grace.lem")) << "the media are not built";
        // A copy of the media, so that the screenshots land in a directory of the test's own.
        fs::create_directory(m_dir.File("media"));
        for (const auto& entry : fs::directory_iterator(GF_MEDIA_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name == "CMakeFiles" || name == "cmake_install.cmake" || name == "ScreenShots") continue;
            fs::copy(entry.path(), m_dir.File("media/" + name), fs::copy_options::recursive);
        }
        m_cwd = OsGetCurrentDirectory();
        OsSetCurrentDirectory(m_dir.Path().c_str());
    }
    void TearDown() override {
        if (!m_cwd.empty()) OsSetCurrentDirectory(m_cwd.c_str());
    }
    static std::string ShotPath(const char* pszName) { return std::string(GF_BINARY_DIR) + "/" + pszName; }

    // The pointer to a point in the window's pixels; the program sees it in its next frames.
    void MoveTo(CPointerApp& app, float x, float y) {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(app.Window(), &wx, &wy);
        m_input.MoveTo(wx + (int)x, wy + (int)y);
        app.RunFrames(2);
    }
    void Click(CPointerApp& app) {
        m_input.Button(1, true);
        app.RunFrames(2);
        m_input.Button(1, false);
        app.RunFrames(2);
    }
    // Moves the pointer in small steps from (x0, y0) to (x1, y1) until bReached() holds.
    bool MoveUntil(CPointerApp& app, float x0, float y0, float x1, float y1, const std::function<bool()>& bReached) {
        const int nSteps = (int)(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) / 3.0f) + 1;
        for (int i = 0; i <= nSteps; ++i) {
            const float t = (float)i / (float)nSteps;
            MoveTo(app, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
            if (bReached()) return true;
        }
        return false;
    }
    bool PointAt(CPointerApp& app, unsigned uItem, float x0, float y0, float x1, float y1) {
        return uItem && MoveUntil(app, x0, y0, x1, y1, [uItem] { return HoveredItemId() == uItem; });
    }

    XvfbDisplay m_display;
    XTestInput m_input;
    ScratchDir m_dir;
    std::string m_cwd;
};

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

std::vector<std::string> ScreenShotFiles(const std::string& dir) {
    std::vector<std::string> names;
    if (!fs::is_directory(dir)) return names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(AppWindowPointerTest, MouseChoosesAMaterialKeysChangeGlareADragRotatesAndHeldCSavesScreenshots) {
    CPointerApp app;
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    COMMANDLINE cl;
    cl.nSeed = 7;
    // Nothing moves by itself: every change below is the input's.
    cl.bStill = true;
    cl.bNoDemo = true;
    app.ApplyCommandLine(cl);
    app.SetUiHost(&ui);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    SDL_Window* pWindow = app.Window();
    const int nBar = ui.GetMenuBarHeight();
    ASSERT_GT(nBar, 0);

    // The default scene; the overlay fades in.
    app.RunFrames(2);
    EXPECT_EQ(app.GetMaterial(), 0);
    EXPECT_EQ(app.GetGlareType(), 1);
    const float fEarly = app.GetInfoAlpha();
    app.RunFrames(40);
    EXPECT_LT(fEarly, 1.0f);
    EXPECT_EQ(app.GetInfoAlpha(), 1.0f);
    WindowScreenshot overlay;
    ASSERT_TRUE(TakeWindowScreenshot(pWindow, ShotPath("app_pointer_overlay.png"), &overlay));

    const float fStartYaw = app.Camera().m_fYaw;
    // A click on "Options" in the bar opens it and the menu loop sets the check marks.
    const unsigned uOptions = MenuBarItemId(1, "Options");
    ASSERT_NE(uOptions, 0u);
    ASSERT_TRUE(PointAt(app, uOptions, 2, nBar / 2.0f, 300, nBar / 2.0f)) << "no \"Options\" in the bar";
    EXPECT_FALSE(ui.IsInMenuLoop());  // hovering opens nothing
    Click(app);
    ASSERT_TRUE(ui.IsInMenuLoop());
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
    app.RunFrames(3);
    MenuRect material;
    ASSERT_TRUE(OpenMenuRect(1, &material));
    EXPECT_GE(material.x, options.x + options.w - 8);
    int px = 0, py = 0;
    SDL_GetMouseState(&px, &py);
    const float fInMaterial = material.x + 16;
    MoveTo(app, fInMaterial, (float)py);
    ASSERT_TRUE(
        PointAt(app, OpenMenuItemId(1, 8, "6: Gold"), fInMaterial, (float)py, fInMaterial, material.y + material.h - 2))
        << "no \"6: Gold\" in the submenu";
    WindowScreenshot menu;
    ASSERT_TRUE(TakeWindowScreenshot(pWindow, ShotPath("app_pointer_material_menu.png"), &menu));
    Click(app);
    app.RunFrames(3);
    EXPECT_FALSE(ui.IsInMenuLoop());
    EXPECT_EQ(app.GetMaterial(), 5);
    // The clicks on the menus never reached the picture as a drag.
    EXPECT_EQ(app.Camera().m_fYaw, fStartYaw);

    // A real G key: the next glare type.
    m_input.Key("g", true);
    app.RunFrames(2);
    m_input.Key("g", false);
    app.RunFrames(2);
    EXPECT_EQ(app.GetGlareType(), 2);
    EXPECT_EQ(std::string(app.GetKeyValues()).rfind(": 2/12 Natural Bloom\n", 0), 0u) << app.GetKeyValues().GetString();
    app.RunFrames(10);
    WindowScreenshot before;
    ASSERT_TRUE(TakeWindowScreenshot(pWindow, ShotPath("app_pointer_before_drag.png"), &before));

    // A drag to the right with the left button on the picture turns the view about the model.
    int w = 0, h = 0;
    SDL_GetWindowSize(pWindow, &w, &h);
    const float fYaw = app.Camera().m_fYaw, fPitch = app.Camera().m_fPitch;
    MoveTo(app, w * 0.3f, nBar + (h - nBar) * 0.5f);
    m_input.Button(1, true);
    for (int i = 1; i <= 20; ++i) MoveTo(app, w * 0.3f + i * 12.0f, nBar + (h - nBar) * 0.5f);
    m_input.Button(1, false);
    app.RunFrames(30);  // the smoothed drag comes to rest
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
    m_input.Key("c", true);
    app.RunFrames(3);
    m_input.Key("c", false);
    app.RunFrames(3);
    const std::vector<std::string> shots = ScreenShotFiles(strShots);
    ASSERT_GE(shots.size(), 2u);
    for (size_t i = 0; i < shots.size(); ++i) {
        char szName[16];
        std::snprintf(szName, sizeof szName, "_%03d.bmp", (int)i);
        EXPECT_EQ(shots[i], szName);
    }
    app.RunFrames(3);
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
