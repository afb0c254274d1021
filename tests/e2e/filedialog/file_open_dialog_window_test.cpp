/*
 * Drives the file-open dialog through real key presses in a window on a private X display. The
 * fixture fills a scratch folder with files and subfolders and starts a program that owns the menu
 * host. Each test opens the dialog with a callback bound to an Outcome, presses keys, and reads
 * the browser's listing, name and folder between presses. The program also logs the key and
 * command messages that reach it, so an empty log shows that the dialog kept the input to itself.
 * A last test asks for the dialog without a window.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/framework/sdl_messages.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/ui_host.h"
#include "tests/support/recording_base_layer_app.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sdl_input.h"
#include "tests/support/window_screenshot.h"
#include "tests/support/xvfb_display.h"

namespace {
// Blue is well above red here (160 against 40), which the check of the dimmed corner relies on.
constexpr D3DCOLOR kPicture = D3DCOLOR_XRGB(40, 80, 160);

// The start folder and initial name are empty here; Request() fills them in for each test. The
// last field is the default extension: "lem" completes a typed name, while the model request has
// none.
const FileOpenRequest kLightEnvRequest{"Open LightEnvMap File", "LightEnvMap Files(*.lem)|*.lem||", "", "", "lem"};
const FileOpenRequest kModelRequest{"Open Model File (*.x/*.pvi)", "Mesh Files (*.x;*.pvi)|*.x;*.pvi||", "", "", ""};

// A program with the real menu and accelerators that records the messages reaching it.
class CDialogApp : public CRecordingBaseLayerApp {
public:
    // The host gets a pointer to this program while it is still being constructed. The size set
    // here fixes the 640x480 picture whose pixel positions the screenshot check uses.
    CDialogApp() : CRecordingBaseLayerApp(false), ui(this, IDR_MAINMENU, IDR_MAINACCEL) {
        m_dwCreationWidth = 640, m_dwCreationHeight = 480;
    }

    CUiHost ui;
    std::vector<WindowMessage> messages;

    // The base class logs the call first; then the whole target is cleared to one flat colour, so
    // any other colour in a screenshot comes from what is drawn over it.
    HRESULT Render() override {
        CRecordingBaseLayerApp::Render();
        m_pd3dDevice->BeginScene();
        m_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kPicture, 1.0f, 0);
        m_pd3dDevice->EndScene();
        return S_OK;
    }
    LRESULT MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        // Recorded before the base class handles it, so a message counts as having arrived
        // whatever is done with it afterwards.
        if (uMsg == WM_KEYDOWN || uMsg == WM_COMMAND || uMsg == WM_CHAR) messages.push_back({uMsg, wParam, lParam});
        return CRecordingBaseLayerApp::MsgProc(hWnd, uMsg, wParam, lParam);
    }
};

// What the callback was given, and how often.
struct Outcome {
    int nCalls = 0;
    bool bChosen = false;
    std::string strPath;
    // The callback writes through this pointer, so the Outcome must outlive the dialog it was
    // given to. The count tells a callback that never came from one that came with an empty path.
    FileOpenCallback Callback() {
        return [this](bool bChosenNow, const std::string& strPathNow) {
            ++nCalls;
            bChosen = bChosenNow;
            strPath = strPathNow;
        };
    }
};

bool NearColour(D3DCOLOR a, D3DCOLOR b) {
    // Blue, green and red are compared in turn and alpha is ignored. A difference of 12 in a
    // channel still passes; 13 does not.
    for (int shift : {0, 8, 16})
        if (std::abs((int)((a >> shift) & 0xff) - (int)((b >> shift) & 0xff)) > 12) return false;
    return true;
}

// Copies the names in the order the browser holds them, so the tests check sorting and filtering
// together.
std::vector<std::string> Listing(const CUiHost& ui) {
    std::vector<std::string> names;
    for (const FileBrowserEntry& entry : ui.GetFileDialog().GetBrowser()->Entries()) names.push_back(entry.strName);
    return names;
}

void Press(CD3DApplication& app, SDL_Scancode scancode, SDL_Keycode sym) {
    PressKey(app, scancode, sym);
    app.RunFrames(2);  // the name field takes the keyboard back a frame after Enter
}

class FileOpenDialogWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        // A skip here still runs TearDown, which is why m_bCreated guards the closing message
        // there.
        if (!m_display.Start(&whyNot)) GTEST_SKIP() << whyNot;
        // The names cover an extension in capitals, a type neither filter accepts, a hidden file
        // with a matching extension, and two model files. The contents do not matter, as the tests
        // only choose paths.
        for (const char* name : {"b_grace.lem", "a_Night.LEM", "notes.txt", ".hidden.lem", "ball.X", "sphere4.pvi"})
            m_dir.Write(name, "x");
        for (const char* name : {"sub", "zz_more"}) ::mkdir(m_dir.File(name).c_str(), 0755);
        m_dir.Write("sub/inner.lem", "x");
        ASSERT_EQ(m_app.Create(nullptr), S_OK);
        m_bCreated = true;
        m_app.RunFrames(3);
    }
    void TearDown() override {
        if (m_bCreated && !m_app.IsClosed()) m_app.SendMessage(WM_CLOSE, 0, 0);
    }
    // Takes the request by value, so the shared constants keep their empty folder and name.
    FileOpenRequest Request(FileOpenRequest request, const std::string& strDir, const std::string& strName) const {
        request.strStartDir = strDir;
        request.strInitialName = strName;
        return request;
    }
    // Members are destroyed in reverse order, so the display declared first outlives the program
    // whose window is on it.
    XvfbDisplay m_display;
    ScratchDir m_dir;
    CDialogApp m_app;
    bool m_bCreated = false;
};

TEST_F(FileOpenDialogWindow, TheArrowsAndEnterBrowseIntoAFolderAndChooseAFile) {
    Outcome outcome;
    ASSERT_TRUE(m_app.ui.OpenFileDialog(Request(kLightEnvRequest, m_dir.Path(), "b_grace.lem"), outcome.Callback()));
    m_app.RunFrames(3);
    ASSERT_TRUE(m_app.ui.GetFileDialog().IsOpen());
    const CFileBrowser& browser = *m_app.ui.GetFileDialog().GetBrowser();
    // Folders come before files, and the parent entry before both. "a_Night.LEM" matches *.lem
    // despite its capitals; the hidden file, the text file and the models are left out.
    EXPECT_EQ(Listing(m_app.ui), std::vector<std::string>({"..", "sub", "zz_more", "a_Night.LEM", "b_grace.lem"}));
    EXPECT_EQ(browser.Name(), "b_grace.lem");

    Press(m_app, SDL_SCANCODE_UP, SDLK_UP);
    EXPECT_EQ(browser.Name(), "a_Night.LEM");
    const std::string shotPath = std::string(GF_BINARY_DIR) + "/file_open_dialog_window.png";
    WindowScreenshot shot;
    ASSERT_TRUE(TakeWindowScreenshot((SDL_Window*)m_app.Window(), shotPath, &shot)) << shotPath;
    // The dialog is drawn over the middle of the picture, not over all of it. The modal window
    // dims the rest by an amount that grows with the time between frames, so the corner is
    // only known to stay the picture's blue, unlike the dialog.
    ASSERT_EQ(shot.height, 480);
    // (320, 240) is the middle of the 640x480 window, under the dialog; (4, 470) is near the
    // bottom left, outside it.
    const D3DCOLOR centre = shot.At(320, 240), corner = shot.At(4, 470);
    EXPECT_FALSE(NearColour(centre, kPicture));
    EXPECT_FALSE(NearColour(corner, centre));
    // The low byte is blue and bits 16 to 23 are red. Dimming scales both down but keeps their
    // order, so this holds however far the fade has got.
    EXPECT_GT(corner & 0xff, (corner >> 16) & 0xff) << std::hex << corner;

    // From "a_Night.LEM" the first press reaches "zz_more" and the second "sub", whose name is
    // shown with a slash.
    Press(m_app, SDL_SCANCODE_UP, SDLK_UP);
    Press(m_app, SDL_SCANCODE_UP, SDLK_UP);
    EXPECT_EQ(browser.Name(), "sub/");
    Press(m_app, SDL_SCANCODE_RETURN, SDLK_RETURN);
    EXPECT_EQ(browser.Directory(), m_dir.File("sub"));
    // Past the parent entry to the file.
    Press(m_app, SDL_SCANCODE_DOWN, SDLK_DOWN);
    EXPECT_EQ(browser.Name(), "../");
    Press(m_app, SDL_SCANCODE_DOWN, SDLK_DOWN);
    EXPECT_EQ(browser.Name(), "inner.lem");
    // Entering a folder is not a choice, so the callback has not run yet.
    EXPECT_EQ(outcome.nCalls, 0);
    Press(m_app, SDL_SCANCODE_RETURN, SDLK_RETURN);

    EXPECT_EQ(outcome.nCalls, 1);
    EXPECT_TRUE(outcome.bChosen);
    EXPECT_EQ(outcome.strPath, m_dir.File("sub/inner.lem"));
    EXPECT_FALSE(m_app.ui.GetFileDialog().IsOpen());
    // No key went past the dialog to the program.
    EXPECT_TRUE(m_app.messages.empty());
    // More frames after closing would show a callback that was repeated.
    m_app.RunFrames(2);
    EXPECT_EQ(outcome.nCalls, 1);
}

TEST_F(FileOpenDialogWindow, BackspaceGoesUpAndATypedNameIsChosen) {
    Outcome outcome;
    ASSERT_TRUE(m_app.ui.OpenFileDialog(Request(kLightEnvRequest, m_dir.File("sub"), "inner.lem"), outcome.Callback()));
    m_app.RunFrames(3);
    const CFileBrowser& browser = *m_app.ui.GetFileDialog().GetBrowser();
    // The name field still holds the name from the listing, so Backspace goes to the parent folder
    // and selects the folder just left. Later in this test, after typing, the same key deletes a
    // character instead.
    Press(m_app, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    EXPECT_EQ(browser.Directory(), m_dir.Path());
    EXPECT_EQ(browser.Name(), "sub/");

    // Typing replaces the listing's name; a name that is not there keeps the dialog open.
    TypeText(m_app, "nothing");
    Press(m_app, SDL_SCANCODE_RETURN, SDLK_RETURN);
    EXPECT_TRUE(m_app.ui.GetFileDialog().IsOpen());
    EXPECT_EQ(browser.Message(), "\"nothing\" was not found.");
    EXPECT_EQ(outcome.nCalls, 0);
    const std::string shotPath = std::string(GF_BINARY_DIR) + "/file_open_dialog_not_found.png";
    WindowScreenshot shot;
    EXPECT_TRUE(TakeWindowScreenshot((SDL_Window*)m_app.Window(), shotPath, &shot)) << shotPath;

    // The default extension completes a typed name.
    TypeText(m_app, "b_gracX");
    // Removes the X from "b_gracX"; the "e" typed next makes it "b_grace".
    Press(m_app, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    TypeText(m_app, "e");
    EXPECT_EQ(browser.Name(), "b_grace");
    Press(m_app, SDL_SCANCODE_RETURN, SDLK_RETURN);
    EXPECT_EQ(outcome.nCalls, 1);
    EXPECT_TRUE(outcome.bChosen);
    // No file is called "b_grace", so the request's "lem" is added and gives "b_grace.lem".
    EXPECT_EQ(outcome.strPath, m_dir.File("b_grace.lem"));
    EXPECT_TRUE(m_app.messages.empty());
}

TEST_F(FileOpenDialogWindow, EscapeCancelsWithoutReachingTheProgram) {
    Outcome outcome;
    ASSERT_TRUE(m_app.ui.OpenFileDialog(Request(kModelRequest, m_dir.Path(), "sphere4.pvi"), outcome.Callback()));
    m_app.RunFrames(3);
    // The model filter holds two patterns, *.x and *.pvi; "ball.X" matches the first despite its
    // capital.
    EXPECT_EQ(Listing(m_app.ui), std::vector<std::string>({"..", "sub", "zz_more", "ball.X", "sphere4.pvi"}));
    // A second dialog waits for the first one.
    EXPECT_FALSE(m_app.ui.OpenFileDialog(kLightEnvRequest, Outcome().Callback()));

    Press(m_app, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    // Cancelling also calls back, once, with false and an empty path.
    EXPECT_EQ(outcome.nCalls, 1);
    EXPECT_FALSE(outcome.bChosen);
    EXPECT_EQ(outcome.strPath, "");
    EXPECT_FALSE(m_app.ui.GetFileDialog().IsOpen());
    // Escape is also the program's exit accelerator: the dialog kept it.
    EXPECT_FALSE(m_app.IsClosed());
    EXPECT_TRUE(m_app.messages.empty());

    // Afterwards keys reach the program again.
    PressKey(m_app, SDL_SCANCODE_H, SDLK_h);
    m_app.RunFrames(1);
    // The log was empty just before, so this key-down can only come from the press after the
    // dialog closed.
    EXPECT_TRUE(std::any_of(m_app.messages.begin(), m_app.messages.end(),
                            [](const WindowMessage& m) { return m.uMsg == WM_KEYDOWN && m.wParam == 'H'; }));
}

// Without a window there is nothing to show: the request is refused and no callback comes.
TEST(FileOpenDialogHeadless, IsRefused) {
    CRecordingBaseLayerApp app(true);
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    ASSERT_EQ(app.Create(nullptr), S_OK);
    Outcome outcome;
    EXPECT_FALSE(ui.OpenFileDialog(kLightEnvRequest, outcome.Callback()));
    app.RunFrames(2);
    EXPECT_FALSE(ui.GetFileDialog().IsOpen());
    EXPECT_EQ(outcome.nCalls, 0);
    app.SendMessage(WM_CLOSE, 0, 0);
}
}  // namespace
