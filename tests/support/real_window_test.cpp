/*
 * Plays a user at the real window: input goes out through the X server, then frames run until SDL
 * or the menus report it back. SetUp starts the display before it opens the XTEST connection, then
 * fills the scratch directory from which Start runs the program. Button, Key and MoveTo wait for
 * their effect, and MoveUntil and PointAt are built on MoveTo. Tap and Type only send, so the
 * caller must run the frames that take their keys.
 */
#include "tests/support/real_window_test.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "platform/ui/ui_host.h"
#include "tests/support/imgui_menu_probe.h"
#include "tests/support/run_frames_until.h"

namespace fs = std::filesystem;

std::vector<std::string> ScreenShotFiles(const std::string& strDir) {
    std::vector<std::string> names;
    if (!fs::is_directory(strDir)) return names;
    for (const auto& entry : fs::directory_iterator(strDir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void RealWindowTest::SetUp() {
    std::string whyNot;
    // The display comes first because it sets DISPLAY, which Open then reads to find the server.
    if (!m_display.Start(&whyNot)) GTEST_SKIP() << whyNot;
    if (!m_input.Open(&whyNot)) GTEST_SKIP() << whyNot;
    // Without its media the program would wait on its start-up error box.
    ASSERT_TRUE(fs::exists(std::string(GF_MEDIA_DIR) + "/grace.lem")) << "the media are not built";
    fs::create_directory(m_dir.File("media"));
    for (const auto& entry : fs::directory_iterator(GF_MEDIA_DIR)) {
        const std::string name = entry.path().filename().string();
        // Leaving out old screenshots means that a listing of the copy's folder shows only what
        // this test took.
        if (name == "ScreenShots") continue;
        fs::copy(entry.path(), m_dir.File("media/" + name), fs::copy_options::recursive);
    }
}

// cl is taken by value, so the media directory set here does not reach the caller's command line.
HRESULT RealWindowTest::Start(CRealWindowApp& app, CUiHost& ui, COMMANDLINE cl) {
    cl.strMediaDir = m_dir.File("media");
    app.ApplyCommandLine(cl);
    app.SetUiHost(&ui);
    return app.Create(nullptr);
}

std::string RealWindowTest::ShotPath(const char* pszName) { return std::string(GF_BINARY_DIR) + "/" + pszName; }

bool RealWindowTest::MoveTo(CRealWindowApp& app, float x, float y) {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(app.Window(), &wx, &wy);
    m_input.MoveTo(wx + (int)x, wy + (int)y);
    // The target is truncated just as the sent position is, so the exact comparison can succeed: x
    // = 10.7 sends the pointer to 10 and waits for 10.0. Comparing with 10.7 would run into the
    // deadline.
    const ImVec2 target((float)(int)x, (float)(int)y);
    return RunFramesUntil(app, [&] {
        const ImVec2 seen = ImGui::GetIO().MousePos;
        return seen.x == target.x && seen.y == target.y;
    });
}

bool RealWindowTest::Button(CRealWindowApp& app, bool bDown) {
    m_input.Button(1, bDown);
    return RunFramesUntil(app,
                          [bDown] { return ((SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0) == bDown; });
}

bool RealWindowTest::Key(CRealWindowApp& app, const char* pszKeysym, SDL_Scancode scancode, bool bDown) {
    m_input.Key(pszKeysym, bDown);
    return RunFramesUntil(app, [=] { return (SDL_GetKeyboardState(nullptr)[scancode] != 0) == bDown; });
}

void RealWindowTest::Tap(const char* pszKeysym) {
    m_input.Key(pszKeysym, true);
    m_input.Key(pszKeysym, false);
}

void RealWindowTest::Type(const std::string& strText) {
    struct Symbol {
        char c;
        const char* pszKeysym;
        bool bShift;
    };
    static const Symbol kSymbols[] = {{'/', "slash", false},
                                      {'.', "period", false},
                                      {'-', "minus", false},
                                      {'_', "minus", true}};
    for (char c : strText) {
        // X names a letter key by its lower-case letter, so 'A' becomes Shift_L down, a tap of
        // "a", Shift_L up. Digits are their own names, and the table below overrides both name and
        // shift for punctuation.
        const char szLetter[2] = {(char)std::tolower((unsigned char)c), 0};
        const char* pszKeysym = szLetter;
        bool bShift = std::isupper((unsigned char)c) != 0;
        for (const Symbol& symbol : kSymbols)
            if (symbol.c == c) pszKeysym = symbol.pszKeysym, bShift = symbol.bShift;
        if (bShift) m_input.Key("Shift_L", true);
        Tap(pszKeysym);
        if (bShift) m_input.Key("Shift_L", false);
    }
}

bool RealWindowTest::MoveUntil(CRealWindowApp& app, float x0, float y0, float x1, float y1,
                               const std::function<bool()>& bReached) {
    // The longer axis sets the count, so no step exceeds 3 pixels on either axis: (0, 0) to (30,
    // 12) gives 30 / 3 + 1 = 11 steps. The added 1 also keeps the division by nSteps valid when
    // both points coincide.
    const int nSteps = (int)(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) / 3.0f) + 1;
    for (int i = 0; i <= nSteps; ++i) {
        const float t = (float)i / (float)nSteps;
        if (!MoveTo(app, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)) return false;
        if (bReached()) return true;
    }
    return false;
}

bool RealWindowTest::PointAt(CRealWindowApp& app, unsigned uItem, float x0, float y0, float x1, float y1) {
    // An id of 0 fails at once, without moving the pointer.
    return uItem && MoveUntil(app, x0, y0, x1, y1, [uItem] { return HoveredItemId() == uItem; });
}
