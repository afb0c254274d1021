// Files dropped on the program's real window under Xvfb (SDL's drop event, as the window system
// delivers it): a model file becomes the model, a latitude-longitude picture the light
// environment, and anything else, or a damaged model, is refused with one line on the debug
// output and over the window while the scene stays. Screenshots of each state are kept in the
// build tree to look at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/my_d3d_application.h"
#include "content/radiance_writer.h"
#include "platform/os/debug_output.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/ui_host.h"
#include "tests/support/mesh_files.h"
#include "tests/support/run_frames_until.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/window_screenshot.h"
#include "tests/support/xvfb_display.h"

namespace {

class CDropApp : public CMyD3DApplication {
public:
    SDL_Window* Window() const { return (SDL_Window*)m_hWnd; }
    std::string ModelPath() const { return m_pModelLoader->GetModelPath().GetString(); }
    std::string LightEnvPath() const { return m_LightEnv.GetLightEnvPath().GetString(); }
};

class AppWindowDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        if (!m_display.Start(&whyNot)) GTEST_SKIP() << whyNot;
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg) m_xdg = xdg, m_bHadXdg = true;
        setenv("XDG_DATA_HOME", m_dir.File("userdata").c_str(), 1);
        ClearDebugOutput();
    }
    void TearDown() override {
        if (m_bHadXdg)
            setenv("XDG_DATA_HOME", m_xdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    static std::string ShotPath(const char* pszName) { return std::string(GF_BINARY_DIR) + "/" + pszName; }
    // What the window system sends when a file is dropped on the window.
    static void Drop(SDL_Window* pWindow, const std::string& path) {
        SDL_Event event{};
        event.type = SDL_DROPFILE;
        event.drop.file = SDL_strdup(path.c_str());
        event.drop.windowID = SDL_GetWindowID(pWindow);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    static bool DebugSays(const std::string& text) {
        for (const std::string& t : DebugOutputTexts())
            if (t.find(text) != std::string::npos) return true;
        return false;
    }
    // Pure white pixels along the middle row of the client area (below the menu bar): the
    // message box.
    static int WhiteInMiddleRow(const WindowScreenshot& shot, int nMenuBar) {
        int n = 0;
        for (int x = 0; x < shot.width; ++x) n += shot.At(x, nMenuBar + (shot.height - nMenuBar) / 2) == 0xFFFFFFFFu;
        return n;
    }
    XvfbDisplay m_display;
    ScratchDir m_dir;
    std::string m_xdg;
    bool m_bHadXdg = false;
};

TEST_F(AppWindowDropTest, DroppedModelAndPictureLoadAndOtherFilesAreRefused) {
    CDropApp app;
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    COMMANDLINE cl;
    cl.nSeed = 5;
    cl.bStill = true;
    cl.bNoAutoDemo = true;
    // A fixed exposure without glare, so that the screenshots show the scene from the start.
    cl.nGlareType = 0;
    cl.nDofType = 0;
    cl.bFixedExposure = true;
    cl.fExposureStops = -2.0f;
    app.ApplyCommandLine(cl);
    app.SetUiHost(&ui);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    SDL_Window* pWindow = app.Window();
    const int nBar = ui.GetMenuBarHeight();
    app.RunFrames(2);
    const std::string defaultModel = app.ModelPath(), defaultEnv = app.LightEnvPath();

    // A model file of an exchange format.
    const MeshFileCase glb = OctahedronFiles().back();
    const std::string model = m_dir.Write(glb.name, glb.bytes);
    Drop(pWindow, model);
    ASSERT_TRUE(RunFramesUntil(app, [&] { return app.ModelPath() == model; })) << app.ModelPath();
    EXPECT_NEAR(app.GetModelRadius(), kOctahedronRadius, 1e-3);
    EXPECT_TRUE(DebugSays("Faces: 8, "));
    app.RunFrames(2);
    WindowScreenshot shot;
    ASSERT_TRUE(TakeWindowScreenshot(pWindow, ShotPath("app_drop_model.png"), &shot));

    // A latitude-longitude picture: a warm sky above dark ground.
    std::vector<float> rgb(128 * 64 * 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            float* p = &rgb[(y * 128 + x) * 3];
            p[0] = y < 32 ? 3.0f : 0.1f, p[1] = y < 32 ? 1.5f : 0.1f, p[2] = y < 32 ? 0.4f : 0.1f;
        }
    const std::string picture = m_dir.File("warm sky.hdr");
    ASSERT_EQ(SaveRadiance(picture, 128, 64, rgb.data()), S_OK);
    Drop(pWindow, picture);
    ASSERT_TRUE(RunFramesUntil(app, [&] { return app.LightEnvPath() == picture; })) << app.LightEnvPath();
    EXPECT_TRUE(DebugSays("warm sky.hdr: converted into "));
    app.RunFrames(2);
    ASSERT_TRUE(TakeWindowScreenshot(pWindow, ShotPath("app_drop_picture.png"), &shot));
    EXPECT_EQ(WhiteInMiddleRow(shot, nBar), 0) << "no message is held after a load";

    // Neither model nor light environment, and a damaged model: refused, the scene stays.
    struct Refusal {
        const char* name;
        std::string bytes;
        const char* line;
    };
    const Refusal refusals[] = {
        {"notes.txt", "a shopping list\n", "notes.txt: not opened: neither a model nor a light environment"},
        {"broken.glb", glb.damaged, "broken.glb: cannot be loaded; the scene stays as it was"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        ClearDebugOutput();
        Drop(pWindow, m_dir.Write(r.name, r.bytes));
        ASSERT_TRUE(RunFramesUntil(app, [&] { return DebugSays(r.line); }));
        app.RunFrames(1);
        EXPECT_EQ(app.ModelPath(), model);
        EXPECT_EQ(app.LightEnvPath(), picture);
        ASSERT_TRUE(TakeWindowScreenshot(pWindow,
                                         ShotPath((std::string("app_drop_refused_") + r.name + ".png").c_str()),
                                         &shot));
        EXPECT_GT(WhiteInMiddleRow(shot, nBar), 40) << "the refusal is shown over the window";
    }
    EXPECT_NE(defaultModel, model);
    EXPECT_NE(defaultEnv, picture);
}

}  // namespace
