// Tests of the whole program in a real window under a private Xvfb, driven by the real X pointer
// and keyboard (XTEST): the menus read the pointer from the X server, the keyboard state reads
// held keys from it. Every helper waits for what it needs (the pointer seen by the menus where it
// was put, a button or key seen down or up), never for a number of frames.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "app/my_d3d_application.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_test_input.h"
#include "tests/support/xvfb_display.h"

class CUiHost;

// The names of the files in a directory, sorted; none when it is not there.
std::vector<std::string> ScreenShotFiles(const std::string& strDir);

// The application with its window, camera, clock and media directory at hand. The window is
// wide enough for submenus to open beside their menu instead of over it.
class CRealWindowApp : public CMyD3DApplication {
public:
    CRealWindowApp() { m_dwCreationWidth = 800, m_dwCreationHeight = 600; }
    SDL_Window* Window() const { return (SDL_Window*)m_hWnd; }
    const CViewCamera& Camera() const { return *m_pCamera; }
    const std::string& MediaDir() const { return m_strMediaDir; }
    double AbsoluteTime() { return m_timer.GetAbsoluteTime(); }
    std::string LightEnvPath() const { return m_LightEnv.GetLightEnvPath().GetString(); }
};

class RealWindowTest : public ::testing::Test {
protected:
    // Skips without Xvfb or XTEST; makes a copy of the media, so that screenshots and caches
    // land in a directory of the test's own.
    void SetUp() override;
    // The application on cl and the copy of the media, with the program's menus and dialogs.
    HRESULT Start(CRealWindowApp& app, CUiHost& ui, COMMANDLINE cl);
    // A file in the build tree, kept to look at.
    static std::string ShotPath(const char* pszName);

    // The pointer to a point in the window's pixels, until a frame of the menus has seen it there.
    bool MoveTo(CRealWindowApp& app, float x, float y);
    // The left button down or up, until the window has seen it so.
    bool Button(CRealWindowApp& app, bool bDown);
    bool Click(CRealWindowApp& app) { return Button(app, true) && Button(app, false); }
    // A key ("c", "Escape", "Control_L") down or up, until the window's keyboard state has it so.
    bool Key(CRealWindowApp& app, const char* pszKeysym, SDL_Scancode scancode, bool bDown);
    // A quick tap: down and up at once, as the program may see both in one frame.
    void Tap(const char* pszKeysym);
    // Taps the keys that type the text (letters, digits, "/._-"), with Shift where it needs one.
    void Type(const std::string& strText);
    // Moves the pointer in small steps from (x0, y0) to (x1, y1) until bReached() holds.
    bool MoveUntil(CRealWindowApp& app, float x0, float y0, float x1, float y1, const std::function<bool()>& bReached);
    // Moves until the menu item with that id is hovered.
    bool PointAt(CRealWindowApp& app, unsigned uItem, float x0, float y0, float x1, float y1);

    XvfbDisplay m_display;
    XTestInput m_input;
    ScratchDir m_dir;
};
